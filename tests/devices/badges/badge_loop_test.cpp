// A badge on a reader on a port identifies a consumer through the whole form: the reader is a
// pseudo-terminal (what a serial or USB-serial reader presents), read by the real adapter;
// the lookups run on an SQLite central database.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devices/BadgeLoop.h"
#include "platform/peripherals/SerialBadgeReaders.h"
#include "support/FormFixture.h"
#include "support/PseudoTerminal.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Consumers whose codes are the badges of these tests.
const char* const kBadgeConsumers = R"(
INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, IDSITCONSUMI,
    IDCONSUMIDOR, CDTIPOCONS, CDCCUSCLIE, IDTPVENDACONS, IDVERSALDCON, IDIMPCPFCUPOM,
    VRLIMDEBCONS, VRMAXDEBCONS, VRAVIDEBCONS, VRLIMCREDCONS, VRMAXCREDCONS, VRAVICREDCONS)
VALUES
    ('000001', '000000000000000012345', '12345', 'Crachá Serial', '1', 'C', '01', 'ADM', '1',
     'N', 'N', 1.0, 1.0, 1.0, 0.0, 0.0, 0.0),
    ('000001', '000000000000000000123', '123', 'Crachá Tipo Cinco', '1', 'C', '01', 'ADM', '1',
     'N', 'N', 1.0, 1.0, 1.0, 0.0, 0.0, 0.0);
)";

std::string notFound(const std::string& code) {
    return "message: Código do consumidor inválido ou não cadastrado. Código " + code;
}

class BadgeLoopTest : public test::FormFixture {
protected:
    BadgeLoopTest() {
        sql(test::testDataText("identification.sql"));
        sql(kBadgeConsumers);
        params.IDTIPOPROX = "1";
        params.CDPORTAPROX = pty.device();
        params.NRVELOCPROX = "9600";
        badgeReaders = &readers;
    }

    test::PseudoTerminal pty;
    platform::peripherals::SerialBadgeReaders readers;
};

struct TerminatorCase {
    std::string name;
    std::string frame;
};

void PrintTo(const TerminatorCase& c, std::ostream* os) {
    *os << c.name;
}

class BadgeTerminatorTest : public BadgeLoopTest,
                            public ::testing::WithParamInterface<TerminatorCase> {};

TEST_P(BadgeTerminatorTest, TheBadgeIdentifiesTheConsumer) {
    pty.send(GetParam().frame);
    start();
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000012345");
    EXPECT_EQ(r.output(6), "Crachá Serial");
    EXPECT_THAT(dialogs(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BadgeTerminatorTest,
    ::testing::Values(TerminatorCase{"CrLf12", "12345\r\n\x12"},
                      TerminatorCase{"CrLf", "12345\r\n"}, TerminatorCase{"Cr", "12345\r"},
                      TerminatorCase{"None", "12345"},
                      TerminatorCase{"ZeroByteEndsTheText", std::string("12345\0\xFF", 7)}),
    [](const auto& row) { return row.param.name; });

TEST_F(BadgeLoopTest, KindFiveDropsTheFirstSixAndTheLastCharacter) {
    params.IDTIPOPROX = "5";
    pty.send("ABCDEF123X");
    start();
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000000123");
}

TEST_F(BadgeLoopTest, AnUnknownBadgeIsNotFoundAndTheReaderWaitsForTheNext) {
    pty.send("7070\r\n");
    // The next badge comes while the form waits; the cancel only if it is never read.
    std::thread reader([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        pty.send("12345\r\n");
    });
    start("@100000 click sbtcancelar");
    const test::CallResult r = call();
    reader.join();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000012345");
    EXPECT_THAT(dialogs(), ElementsAre(notFound("7070")));
}

TEST_F(BadgeLoopTest, BytesOutsideAsciiReachTheFormAsUtf8) {
    pty.send("\xE9\xFF\r\n");
    start("click sbtcancelar");
    const test::CallResult r = call();
    EXPECT_FALSE(r.result);
    EXPECT_THAT(dialogs(), ElementsAre(notFound("\uFFFD\uFFFD")));
}

// A zero byte first leaves nothing to look up: the read counts as none and the reader goes
// on waiting, so the next badge is read.
TEST_F(BadgeLoopTest, AZeroByteFirstIsNoBadge) {
    pty.send(
        std::string("\0"
                    "12345\r\n",
                    8));
    start("click sbtcancelar");
    const test::CallResult r = call();
    EXPECT_FALSE(r.result);
    EXPECT_THAT(dialogs(), IsEmpty());
}

// The reader gone (the pseudo-terminal closed) or never there: the loop keeps letting events
// run, so the operator's cancel closes the form.
TEST_F(BadgeLoopTest, AReaderUnpluggedNeverFreezesTheForm) {
    for (const std::string kind : {"1", "5"}) {
        SCOPED_TRACE(kind);
        params.IDTIPOPROX = kind;
        pty.hangUp();
        start("click sbtcancelar");
        const test::CallResult r = call();
        EXPECT_FALSE(r.result);
        EXPECT_TRUE(form->callState().CancelaSolicitado);
    }
}

TEST_F(BadgeLoopTest, ASpeedThatIsNoNumberIsSaid) {
    params.NRVELOCPROX = "rápido";
    start("click sbtcancelar");
    call();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_THAT(dialogs()[0], ::testing::HasSubstr("NRVELOCPROX 'rápido'"));
}

TEST(BadgeLoopDispatchTest, ReadsBadgesForEveryKindButNoneAndFingerprints) {
    form::TerminalParameters p;
    p.CDPORTAPROX = "/dev/ttyUSB0";
    p.NRVELOCPROX = "9600";
    for (const std::string kind : {"1", "2", "5", "7", "9"}) {
        p.IDTIPOPROX = kind;
        EXPECT_TRUE(devices::BadgeLoop::readsBadges(p)) << kind;
    }
    for (const std::string kind : {"", "0", "6", "8"}) {
        p.IDTIPOPROX = kind;
        EXPECT_FALSE(devices::BadgeLoop::readsBadges(p)) << kind;
    }
    p.IDTIPOPROX = "1";
    p.NRVELOCPROX.clear();
    EXPECT_FALSE(devices::BadgeLoop::readsBadges(p));
    p.NRVELOCPROX = "9600";
    p.CDPORTAPROX.clear();
    EXPECT_FALSE(devices::BadgeLoop::readsBadges(p));
}

TEST(BadgeCodeTest, TrimsByKind) {
    EXPECT_EQ(devices::badgeCode("5", "ABCDEF123X"), "123");
    EXPECT_EQ(devices::badgeCode("5", "ABCDEFX"), "");
    EXPECT_EQ(devices::badgeCode("5", "AB"), "");
    EXPECT_EQ(devices::badgeCode("1", "12345\r\n\x12"), "12345");
    EXPECT_EQ(devices::badgeCode("1", "12345\n\x12"), "12345\n\x12");
    EXPECT_EQ(devices::badgeCode("1", "12345\r\r"), "12345\r");
    EXPECT_EQ(devices::badgeCode("9", "\r"), "");
}

}  // namespace
}  // namespace consumidor
