// The loyalty refresh through the whole form: the importer's copies ended, a fresh one
// started for this terminal, the wait on its working file (bounded, with the time shown) and
// the result told to the operator. The importer is a double that acts on the signal files as
// the real one would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/FormFixture.h"

namespace consumidor {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// An importer that, when started, leaves the signal files as configured.
class FakeImporter : public platform::Processes {
public:
    explicit FakeImporter(fs::path home) : signals_(std::move(home) / "Dados" / "Kvo_Fid") {}

    int running = 0;            // copies found running
    bool keepsWorking = false;  // never removes its working file
    bool fails = false;         // leaves the error file
    bool cannotStart = false;
    std::vector<std::string> calls;

    int terminate(const std::string& name) override {
        calls.push_back("terminate " + name);
        return std::exchange(running, 0);
    }
    void start(const fs::path& program, const std::vector<std::string>& arguments) override {
        std::string call = "start " + program.string();
        for (const auto& a : arguments) {
            call += " " + a;
        }
        calls.push_back(call);
        if (cannotStart) {
            throw std::runtime_error("Não foi possível iniciar " + program.string());
        }
        fs::create_directories(signals_);
        if (keepsWorking) {
            std::ofstream(signals_ / "cdsImpTemp.cds") << "working";
        }
        if (fails) {
            std::ofstream(signals_ / "cdsImpErro.cds") << "error";
        }
    }

private:
    fs::path signals_;
};

class LoyaltyRefresh : public test::FormFixture {
protected:
    LoyaltyRefresh() : importerDouble(home.path()) {
        params.IDCONSCAMPFIDEL = "S";
        params.CDFILIAL = "1";
        params.CDCAIXA = "2";
        params.CDLOJA = "3";
        params.CDOPERADORLOGIN = "ABC";
        params.DSDIRCAD = "/opt/kvo dados/";
        processes = &importerDouble;
        importer.limit = std::chrono::seconds(60);
    }

    std::vector<std::string> recorded(const std::string& kind) const {
        std::vector<std::string> texts;
        for (const auto& r : ui->records()) {
            if (r.kind == kind) {
                texts.push_back(r.text);
            }
        }
        return texts;
    }

    FakeImporter importerDouble;
    const std::string kDone = "Atualização realizada com sucesso.";
    const std::string kFailed =
        "Atualização não pode ser realizada, por favor informe ao gerente para verificar a "
        "conexão com a internet e tente novamente, se o problema persistir peça ao gerente "
        "abrir um chamado com o suporte.";
};

TEST_F(LoyaltyRefresh, EndsRunningCopiesAndStartsTheImporterForThisTerminal) {
    const struct {
        const char* name;
        int running;
        bool fails;
        bool staleErrorFile;
        std::string notice;
    } cases[] = {
        {"no importer running", 0, false, false, kDone},
        {"two copies running", 2, false, false, kDone},
        {"the import failed", 0, true, false, kFailed},
        {"an error file left by an earlier run", 0, false, true, kFailed},
    };
    for (const auto& c : cases) {
        fs::remove_all(home.path() / "Dados" / "Kvo_Fid");
        if (c.staleErrorFile) {
            fs::create_directories(home.path() / "Dados" / "Kvo_Fid");
            std::ofstream(home.path() / "Dados" / "Kvo_Fid" / "cdsImpErro.cds") << "old";
        }
        importerDouble.running = c.running;
        importerDouble.fails = c.fails;
        importerDouble.calls.clear();
        start("click sbtAualizar");
        call();
        EXPECT_THAT(importerDouble.calls,
                    ElementsAre("terminate KvoFid.exe",
                                "start /opt/kvo dados/KvoFid.exe IMPTABELAS_1_2_3_ABC_MANUAL_"))
            << c.name;
        EXPECT_THAT(recorded("message"), ElementsAre(c.notice)) << c.name;
        EXPECT_EQ(importerDouble.running, 0) << c.name;
    }
}

// The importer never removes its working file: the wait ends at its limit, the time gone by
// was shown all along, and the form kept taking keys.
TEST_F(LoyaltyRefresh, AnImporterThatNeverFinishesEndsAtTheLimit) {
    importerDouble.keepsWorking = true;
    start("click sbtAualizar\n+10000 type 42");
    call();
    EXPECT_THAT(recorded("message"), ElementsAre(kFailed));
    const auto progress = recorded("progress");
    EXPECT_THAT(progress, Contains("Atualizando dados fidelidade... 0 s"));
    EXPECT_THAT(progress, Contains("Atualizando dados fidelidade... 59 s"));
    EXPECT_THAT(progress, ::testing::Not(Contains("Atualizando dados fidelidade... 61 s")));
    EXPECT_EQ(form->callState().stCodigo, "42");
}

TEST_F(LoyaltyRefresh, AnImporterThatCannotStartIsNamed) {
    importerDouble.cannotStart = true;
    start("click sbtAualizar");
    call();
    EXPECT_THAT(recorded("message"),
                ElementsAre("Não foi possível iniciar /opt/kvo dados/KvoFid.exe"));
}

TEST_F(LoyaltyRefresh, TheImportersNameComesFromTheConfiguration) {
    importer.program = "importador-fidelidade";
    start("click sbtAualizar");
    call();
    EXPECT_THAT(importerDouble.calls, ElementsAre("terminate importador-fidelidade",
                                                  "start /opt/kvo dados/importador-fidelidade "
                                                  "IMPTABELAS_1_2_3_ABC_MANUAL_"));
}

TEST_F(LoyaltyRefresh, TheButtonIsThereOnlyAtLoyaltyBranches) {
    params.IDCONSCAMPFIDEL = "N";
    start("click sbtAualizar");
    call();
    EXPECT_TRUE(importerDouble.calls.empty());
}

}  // namespace
}  // namespace consumidor
