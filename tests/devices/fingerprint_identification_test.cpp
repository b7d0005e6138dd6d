// A consumer identified by a finger through the whole form: the till starts the simulated
// reader, synchronises its templates, and the reader loop captures while the script places
// fingers and presses keys on the virtual clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/fingerprint/SimulatedNBioBsp.h"
#include "support/FormFixture.h"
#include "support/ReaderSimulator.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The consumer code is 21 digits ending in 123, so reader id 123 must be matched to it despite the
// leading zeros. The two templates are the ones kind-6 captures match against.
const std::string kFingerConsumer =
    "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, IDSITCONSUMI,"
    " CDTIPOCONS, DIGICONSUMIDOR, DIGICONSUMIDOR2) VALUES ('000001', '000000000000000000123',"
    " '000123', 'Bia Digital', '1', '01', 'TPL-BIA', 'TPL-BIA-2');";

class FingerprintTill : public test::FormFixture {
protected:
    // IDTIPOPROX "8" runs the simulated IdBio reader. IDCONFBIO "S" makes a finger identification
    // set output 1 to "S", as the tests check.
    FingerprintTill() {
        sql(test::testDataText("identification.sql"));
        sql(kFingerConsumer);
        params.IDTIPOPROX = "8";
        params.IDCONFBIO = "S";
        idBioLibrary = &reader.library;
        nbioBsp = &nbio;
    }

    // The notices and questions shown, without the waiting window of the synchronisation.
    std::vector<std::string> messages() const {
        // rfind(prefix, 0) == 0 is a prefix test: only lines starting with "progress:" are
        // dropped.
        std::vector<std::string> shown;
        for (const std::string& line : dialogs()) {
            if (line.rfind("progress:", 0) != 0) {
                shown.push_back(line);
            }
        }
        return shown;
    }

    test::ReaderSimulator reader{home.path()};
    platform::fingerprint::SimulatedNBioBsp nbio;
};

// A finger for id 123 at 500 ms identifies the consumer. The last two checks require every reader
// buffer to be released, with no bad releases.
TEST_F(FingerprintTill, AFingerIdentifiesTheConsumerWhoseCodeHasLeadingZeros) {
    start("@500 finger 123");
    const auto r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000000123");
    EXPECT_EQ(r.output(6), "Bia Digital");
    EXPECT_EQ(r.output(1), "S");
    EXPECT_THAT(messages(), IsEmpty());
    EXPECT_EQ(reader.allocations(), reader.releases());
    EXPECT_EQ(reader.badReleases(), 0);
}

TEST_F(FingerprintTill, WithoutConfirmationByFingerOutputOneStaysNo) {
    params.IDCONFBIO = "N";
    start("@500 finger 123");
    const auto r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(1), "N");
}

// Three failed captures produce only two notices, so not every status is announced. The reader
// keeps looping, and the finger at 1200 ms still identifies.
TEST_F(FingerprintTill, UnregisteredAndUndetectedFingersAreToldAndTheReaderGoesOn) {
    start(
        "@400 finger status -18\n@700 finger status -21\n@900 finger status -5\n"
        "@1200 finger 123");
    const auto r = call();
    EXPECT_TRUE(r.result);
    EXPECT_THAT(messages(), ElementsAre("message: Digital do Consumidor não cadastrada.",
                                        "message: Digital não foi detectada."));
}

// The reader holds template 8888, which no consumer here owns. Its capture yields one message
// naming 8888, then finger 123 identifies normally.
TEST_F(FingerprintTill, AFingerOfNoConsumerIsRejectedAndTheReaderKeepsReading) {
    // Template 8888 sits in the reader, sent by another register, for no consumer here.
    sql("INSERT INTO CADBIOMETRIA (CDCADBIOMETRIA, CDFILIAL, CDCAIXA, CDLOJA, CDCONSUMIDOR)"
        " VALUES ('1', '0001', '002', '01', 'X');");
    reader.control.append("# reader memory");
    {
        // The simulator reads stored templates from this file beside its control file, one
        // "id<TAB>template" per line.
        std::ofstream store(reader.control.file().string() + ".templates");
        store << "8888\tTPL-NOBODY\n";
    }
    start("@400 finger 8888\n@900 finger 123");
    const auto r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000000123");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], ::testing::HasSubstr("8888"));
}

// Typing 1234 and Enter at 450 ms ends the reader loop. The finger scheduled at 3000 ms is never
// used, the code is zero-padded to 21 digits, and output 1 stays "N".
TEST_F(FingerprintTill, AKeyWhileTheReaderWaitsEndsTheLoopAndTypingGoesOn) {
    start("@400 type 1234\n+50 key Enter\n@3000 finger 123");
    const auto r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000001234");
    EXPECT_EQ(r.output(1), "N");
}

// "finger hang" makes a capture never return. Escape at 600 ms must still end the form,
// unsuccessfully and without messages.
TEST_F(FingerprintTill, AReaderHangingInACaptureStillLetsTheOperatorCancel) {
    start("finger hang\n@600 key Escape");
    const auto r = call();
    EXPECT_FALSE(r.result);
    EXPECT_THAT(messages(), IsEmpty());
}

TEST_F(FingerprintTill, WithoutTheReaderLibraryTheFormWorksByKeypad) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a process that never loaded a library
    // The child process exits with 0 only if keypad identification succeeded while the library
    // file was absent.
    EXPECT_EXIT(
        {
            platform::fingerprint::DlopenIdBioLibrary absent("libcidbio-absent-here.so");
            idBioLibrary = &absent;
            start("@100 type 1234\n+50 key Enter");
            const auto r = call();
            std::exit(r.result && r.output(5) == "000000000000000001234" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Kind "6": the NBioBSP component captures, the form matches every stored template.
struct ComponentCase {
    const char* name;
    std::string script;
    bool result;
    std::vector<std::string> dialogs;
};

// Adds the ComponentCase parameter to FingerprintTill, so each case runs on a fresh form and
// reader.
class NBioBspTill : public FingerprintTill, public ::testing::WithParamInterface<ComponentCase> {};

TEST_P(NBioBspTill, MatchesTheCaptureAgainstEveryTemplateInOrder) {
    params.IDTIPOPROX = "6";
    start(GetParam().script);
    const auto r = call();
    EXPECT_EQ(r.result, GetParam().result);
    // Outputs are only checked when a template matched. Otherwise the case is judged by its result
    // and dialogs.
    if (r.result) {
        EXPECT_EQ(r.output(5), "000000000000000000123");
        EXPECT_EQ(r.output(1), "S");
    }
    EXPECT_EQ(messages(), GetParam().dialogs);
}

// The first two cases match the first and second stored template. The third matches neither, so
// Escape ends the form after one notice.
INSTANTIATE_TEST_SUITE_P(
    Captures, NBioBspTill,
    ::testing::Values(ComponentCase{"first_template", "@300 sample TPL-BIA", true, {}},
                      ComponentCase{"second_template", "@300 sample TPL-BIA-2", true, {}},
                      ComponentCase{"no_template_matches",
                                    "@300 sample OTHER\n@900 key Escape",
                                    false,
                                    {"message: Digital do consumidor não encontrada."}}),
    [](const auto& test) { return std::string(test.param.name); });

// With both template columns null, the kind-6 capture has nothing to match: no notice is shown and
// Escape leaves the form unsuccessful.
TEST_F(FingerprintTill, KindSixWithNoStoredTemplateShowsNothing) {
    sql("UPDATE CONSUMIDOR SET DIGICONSUMIDOR = NULL, DIGICONSUMIDOR2 = NULL;");
    params.IDTIPOPROX = "6";
    start("@300 sample TPL-BIA\n@900 key Escape");
    const auto r = call();
    EXPECT_FALSE(r.result);
    EXPECT_THAT(messages(), IsEmpty());
}

}  // namespace
}  // namespace consumidor
