// The entry point as a host sees it: modes, the form kept across calls, outputs, the
// customer display and the error guard.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "support/FormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class EntryPoint : public test::FormFixture {};

// The recharge mode returns true without ever building the form, and the outputs come back exactly
// as the host filled them, so this mode writes none of them.
TEST_F(EntryPoint, RechargeModeNeedsNoFormAndLeavesTheOutputs) {
    start();
    // Filling every output with "host" first makes any write by the entry point show up as a
    // difference from hostOutputs.
    hostOutputs.fill("host");
    const test::CallResult r = call("RECARGADUZIRUZAV");
    EXPECT_TRUE(r.result);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(r.outputs, hostOutputs);
}

// A cancel clears outputs 2 to 27 even though the host had filled them, sets output 1 to "N",
// marks CancelaSolicitado and still brings the window to the front.
TEST_F(EntryPoint, ACancelledCallReturnsFalseAndEmptiesTheOutputs) {
    start("click sbtcancelar");
    hostOutputs.fill("host");
    const test::CallResult r = call();
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.output(1), "N");
    // Output 28 is left out here because it is kept from call to call, as the next test checks.
    for (int n = 2; n <= 27; ++n) {
        EXPECT_EQ(r.output(n), "") << "output " << n;
    }
    EXPECT_TRUE(form->callState().CancelaSolicitado);
    EXPECT_THAT(ui->windowEvents(), ::testing::Contains("front"));
}

// The second call reuses the same form, so it reads neither the rewritten parameter file nor the
// emptied client rows; only the first call's load is seen.
TEST_F(EntryPoint, TheFormIsKeptAndLoadsParametersAndClientsOnce) {
    params.CDFILIAL = "0001";
    start("click sbtcancelar\n+100 click sbtcancelar");
    call();
    TfrmInfConsumidor* first = form;
    params.CDFILIAL = "9999";
    // With the file now saying "9999", a reload on the second call would make the CDFILIAL check
    // fail.
    writeParameters();
    // Clearing the client rows proves cdsCliDeb's two records came from the first call only.
    clients.rows.clear();
    // Output 28 is set on the form between calls, and the second call's result must still carry
    // it.
    form->Saida(28) = "S";
    const test::CallResult second = call();
    EXPECT_EQ(form, first);
    EXPECT_EQ(form->parameters().CDFILIAL, "0001");
    EXPECT_EQ(form->packageState().cdsCliDeb.recordCount(), 2);
    EXPECT_EQ(second.output(28), "S") << "output 28 survives from call to call";
}

// A file with the fields but no rows loads nothing, so CDFILIAL stays empty and the next call
// reads the file again, now finding "0001".
TEST_F(EntryPoint, AParameterFileWithoutRecordsIsReadAgainOnEveryCall) {
    start("click sbtcancelar\n+100 click sbtcancelar");
    db::saveDataPacket(core::DataSet(toParameterFile(params).fields()), home / kParameterFileName);
    call();
    EXPECT_EQ(form->parameters().CDFILIAL, "");
    writeParameters();
    call();
    EXPECT_EQ(form->parameters().CDFILIAL, "0001");
}

// Each case breaks the file in its own way. The failing call records one screen "002" message
// naming the problem. A good file then loads on the very next call, so a failure is never kept.
TEST_F(EntryPoint, AnUnusableParameterFileEndsTheCallAndTheNextCallTriesAgain) {
    const struct {
        const char* name;
        const char* content;  // nullptr: no file at all
        const char* error;
    } cases[] = {
        {"missing", nullptr, "PARAMETROSKVO.CDS"},
        {"empty", "", "PARAMETROSKVO.CDS"},
        {"truncated", "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA>",
         "PARAMETROSKVO.CDS"},
        {"column missing",
         "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
         "<FIELD attrname=\"IDESQUEMA\" fieldtype=\"string\" WIDTH=\"3\"/></FIELDS><PARAMS/>"
         "</METADATA><ROWDATA><ROW IDESQUEMA=\"400\"/></ROWDATA></DATAPACKET>",
         "IDTIPOIMPFIS"},
        {"unknown field type",
         "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
         "<FIELD attrname=\"IDESQUEMA\" fieldtype=\"blob.xyz\"/></FIELDS><PARAMS/>"
         "</METADATA><ROWDATA/></DATAPACKET>",
         "blob.xyz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start("+100 click sbtcancelar");
        const auto file = home / kParameterFileName;
        // Removing the file first makes the "missing" case have no file at all, while the empty
        // case still creates one with no content.
        std::filesystem::remove(file);
        if (c.content != nullptr) {
            std::ofstream(file) << c.content;
        }
        const test::CallResult failed = call();
        EXPECT_FALSE(failed.result);
        ASSERT_EQ(ui->records().size(), 1u);
        EXPECT_EQ(ui->records()[0].screenCode, "002");
        EXPECT_THAT(ui->records()[0].text, HasSubstr(c.error));

        writeParameters();
        call();
        EXPECT_EQ(form->parameters().CDFILIAL, "0001");
    }
}

// One call clears the display and writes the prompt. Card load adds nothing. The balance mode
// clears and writes the prompt, then clears again and writes the closed-till line and a second
// line. The three scripted cancels end one call each.
TEST_F(EntryPoint, TheDisplayShowsTheCallAndTheClosedTill) {
    params.DISPLAYOK = true;
    start("click sbtcancelar\n+100 click sbtcancelar\n+100 click sbtcancelar");
    call();
    EXPECT_THAT(display.lines(), ElementsAre("clear", "write 1 1 1 0 Inf Consumidor:"));
    EXPECT_TRUE(displayOk);
    call(messages.Msg("Carga"));
    EXPECT_EQ(display.lines().size(), 2u) << "card load writes nothing";
    call(messages.Msg("SaldExt"));
    EXPECT_THAT(display.lines(),
                ElementsAre("clear", "write 1 1 1 0 Inf Consumidor:", "clear",
                            "write 1 1 1 0 Inf Consumidor:", "clear", "write 1 1 1 0 CAIXA FECHADO",
                            "write 2 5 0 0 01/01/2026"));
}

// A display that fails as an unplugged serial one does, counting what it was asked.
class FailingDisplay : public platform::CustomerDisplay {
public:
    // Both overrides count the attempt before throwing, so attempts counts every request that
    // reached the display.
    void clear() override {
        ++attempts;
        throw std::runtime_error("/dev/ttyUSB9: No such device");
    }
    void write(const std::string&, int, int, int, int) override {
        ++attempts;
        throw std::runtime_error("/dev/ttyUSB9: No such device");
    }
    // The test expects 2 over two calls, so after the first throw a call asks the display for
    // nothing else.
    int attempts = 0;
};

// Both calls still identify the consumer with no dialog. The captured stderr holds a single line,
// so only the first of the two failures is logged, and displayOk stays true.
TEST_F(EntryPoint, AFailingDisplayIsLoggedOnceAndTheConsumerIsIdentified) {
    sql(test::testDataText("identification.sql"));
    params.DISPLAYOK = true;
    FailingDisplay failing;
    // otherDisplay puts the failing double in place of the fixture's recording display for these
    // calls.
    otherDisplay = &failing;
    // The script holds one typed code and Enter for each of the two calls.
    start("type 1234\n+10 key Enter\n+100 type 1234\n+10 key Enter");
    ::testing::internal::CaptureStderr();
    const test::CallResult first = call();
    const test::CallResult second = call();
    const std::string log = ::testing::internal::GetCapturedStderr();
    for (const test::CallResult* r : {&first, &second}) {
        EXPECT_TRUE(r->result);
        EXPECT_EQ(r->output(5), "000000000000000001234");
    }
    EXPECT_EQ(failing.attempts, 2) << "each call tries the display once";
    EXPECT_THAT(dialogs(), IsEmpty());
    EXPECT_EQ(log,
              "consumidor: falha no visor do cliente, a identificação segue sem ele: "
              "/dev/ttyUSB9: No such device\n");
    EXPECT_TRUE(displayOk);
}

// With DISPLAYOK false, no mode writes a line, including the recharge call, which needs no
// scripted cancel.
TEST_F(EntryPoint, WithoutADisplayNoModeTouchesIt) {
    params.DISPLAYOK = false;
    start("click sbtcancelar\n+100 click sbtcancelar\n+100 click sbtcancelar");
    for (const char* key : {"Carga", "SaldExt", "Canc"}) {
        call(messages.Msg(key));
    }
    call("RECARGADUZIRUZAV");
    EXPECT_THAT(display.lines(), IsEmpty());
}

// A 100000-byte text followed by a NUL, quotes, a semicolon, CR, LF and accented letters must
// reach stCliInformado unchanged, even though the call itself fails.
TEST_F(EntryPoint, HostTextsOfAnyLengthAndContentAreCopied) {
    start("click sbtcancelar");
    std::string odd(100000, 'x');
    // The explicit length keeps the embedded NUL, which the constructor taking a plain C string
    // would stop at.
    odd += std::string("\0'\";\r\nçã", 11);
    // The first client row is given the same text, so the odd value is also stored in the client
    // data.
    clients.rows[0][0] = odd;
    const test::CallResult r = call("VENDA", "2", "", odd);
    EXPECT_FALSE(r.result);
    EXPECT_EQ(form->callState().stCliInformado, odd);
}

}  // namespace
}  // namespace consumidor
