// fingerprint_bench: template synchronisation as a till opening its form meets it, on an
// SQLite central database of 10,000 consumers with templates and the reader simulator
// (libcidbiosim.so): every template new to the till's reader, then a synchronisation with
// nothing to do. Beside them, the same number of indexed point queries of consumers on the
// same database, measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "db/StatementText.h"
#include "db/datapacket/DataPacket.h"
#include "db/sqlite/SqliteConnection.h"
#include "db/sqlite/SqliteDriver.h"
#include "include/consumidor/PesqConsumidor.h"
#include "platform/crypto/Crypto.h"
#include "platform/fingerprint/DlopenIdBioLibrary.h"
#include "platform/fingerprint/SimulatorControl.h"
#include "platform/scripted/ScriptedUi.h"
#include "wiring/Till.h"

namespace {

using namespace consumidor;
namespace fs = std::filesystem;

constexpr int kTemplates = 10'000;

// A till of kind "8" in a directory of its own, with a central database of kTemplates
// consumers that have a template.
class FingerprintTill {
public:
    FingerprintTill() : home_(makeHome()), library_(CIDBIO_SIMULATOR) {
        setenv(platform::fingerprint::kSimulatorControlVariable, (home_ / "leitor.txt").c_str(), 1);
        db::SqliteConnection central((home_ / "central.db").string(),
                                     db::SqliteConnection::OpenMode::CreateWhenMissing);
        central.executeScript(std::string(db::schemaScript(db::Dialect::SQLite)));
        central.executeScript(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(kTemplates) +
            ") INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, IDSITCONSUMI,"
            " DIGICONSUMIDOR, DTULTATUCSUM) SELECT '000001', printf('%021d', i),"
            " printf('%010d', i), '1', 'TEMPLATE-' || i || '-' || hex(randomblob(200)),"
            " '2026-01-01 08:00:00' FROM n;");
        form::TerminalParameters p;
        p.IDESQUEMA = "400";
        p.IDTIPOPROX = "8";
        p.CDFILIAL = "0001";
        p.CDCAIXA = "001";
        p.CDLOJA = "01";
        db::saveDataPacket(form::toParameterFile(p), home_ / form::kParameterFileName);
    }
    ~FingerprintTill() { fs::remove_all(home_); }

    // One opening of the form, left at once: the synchronisation runs at its set-up.
    void openAndLeave() {
        platform::scripted::ScriptedUi ui(platform::scripted::Script::parse("key Escape"));
        db::Database database({std::make_shared<db::SqliteDriver>()},
                              [this] { return "sqlite:" + (home_ / "central.db").string(); });
        TfrmInfConsumidor* form = nullptr;
        bool displayOk = false;
        wiring::Till till({.ui = ui,
                           .database = database,
                           .messages = messages_,
                           .scrambler = scrambler_,
                           .home = home_,
                           .applicationTitle = "fingerprint_bench",
                           .idBioLibrary = &library_},
                          form, displayOk);
        std::array<std::string, kOutputCount> outputs;
        std::array<std::string*, kOutputCount> out;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = &outputs[i];
        }
        ClientTable clients;
        till.package().PesqConsumidor({"VENDA", &clients, "", "1", outputs[4], outputs[7]}, out);
    }

    // Forgets what was sent: the next opening finds every template new.
    void forgetTheReader() {
        db::SqliteConnection((home_ / "central.db").string())
            .executeScript("DELETE FROM CADBIOMETRIA; DELETE FROM CODIGOSEQ;");
        fs::remove(home_ / "leitor.txt.templates");
    }

    const fs::path& home() const { return home_; }

private:
    static fs::path makeHome() {
        std::string pattern = (fs::temp_directory_path() / "fingerprint-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        return pattern;
    }

    fs::path home_;
    platform::fingerprint::DlopenIdBioLibrary library_;
    form::TMessages messages_;
    platform::crypto::AesScrambler scrambler_{"bench-secret"};
};

FingerprintTill& till() {
    static FingerprintTill instance;
    return instance;
}

void BM_Sync_10000NewTemplates(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        till().forgetTheReader();
        state.ResumeTiming();
        till().openAndLeave();
    }
    state.counters["templates"] = kTemplates;
}
BENCHMARK(BM_Sync_10000NewTemplates)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Sync_NothingToDo(benchmark::State& state) {
    till().openAndLeave();  // everything sent
    for (auto _ : state) {
        till().openAndLeave();
    }
}
BENCHMARK(BM_Sync_NothingToDo)->Unit(benchmark::kMillisecond);

// The baseline: as many consumers fetched by their primary key as there are templates.
void BM_PointQueries_10000(benchmark::State& state) {
    db::Database database({std::make_shared<db::SqliteDriver>()},
                          [] { return "sqlite:" + (till().home() / "central.db").string(); });
    const std::string sql =
        "SELECT NMCONSUMIDOR FROM CONSUMIDOR WHERE CDCLIENTE = :A AND CDCONSUMIDOR = :B";
    for (auto _ : state) {
        for (int i = 1; i <= kTemplates; ++i) {
            char code[32];
            std::snprintf(code, sizeof code, "%021d", i);
            benchmark::DoNotOptimize(database.connection().query(
                sql, {{"A", std::string("000001")}, {"B", std::string(code)}}));
        }
    }
}
BENCHMARK(BM_PointQueries_10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
