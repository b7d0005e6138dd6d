// The keyboard alone, against a fake of the form: what each key asks of the form.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "consumer/Keyboard.h"
#include "core/Text.h"
#include "support/SubsystemFixture.h"

namespace consumidor::consumer {
namespace {

using ::testing::_;
using ::testing::HasSubstr;
namespace vk = platform::vk;

class KeyboardAlone : public test::SubsystemFixture {
protected:
    KeyboardAlone() {
        params.IDPERDIGCONS = "N";
        params.IDHABCPFPINPAD = "N";
        params.IDIMPMERCBOCA = "S";
    }
    devices::IdentificationReaders readers{parts};
    loyalty::Loyalty loyalty{parts};
    loyalty::QuickRegistration quickRegistration{parts, loyalty};
    Keyboard keyboard{parts, loyalty, quickRegistration, readers};
};

TEST_F(KeyboardAlone, TypedCharactersFillTheEntryUpToTwentyOne) {
    for (const char c : std::string("ab-1.2/3,x y") + std::string(20, '9')) {
        keyboard.FormKeyPress(c);
    }
    EXPECT_EQ(call.stCodigo, "AB-1.2/3,X Y999999999");
    EXPECT_EQ(controls.lblInforma.caption(), call.stCodigo);
    keyboard.FormKeyPress('\x07');
    EXPECT_EQ(call.stCodigo.size(), 21u) << "control characters are not typed";
}

// Typed characters arrive one byte at a time, so only ASCII is typed: the bytes of an
// accented letter, of a Latin-1 keyboard or of a stray byte never enter the code, which stays
// valid UTF-8 whatever the keyboard sends.
TEST_F(KeyboardAlone, BytesOutsideAsciiAreNotTyped) {
    struct Case {
        std::string bytes;
        std::string code;
    };
    // Digits and letters after a hex escape are escaped too: \x32 is "2", \x35 "5", \x41 "A".
    const Case cases[] = {
        {"1\xC3\xA9\x32", "12"},    // "é" in UTF-8
        {"1\xE9\x32", "12"},        // "é" in Latin-1
        {"\xFF\x80\x41\xC3", "A"},  // stray and truncated bytes
        {"\xE2\x82\xAC\x35", "5"},  // "€"
    };
    for (const Case& c : cases) {
        call.stCodigo.clear();
        for (const char byte : c.bytes) {
            keyboard.FormKeyPress(byte);
        }
        EXPECT_EQ(call.stCodigo, c.code);
        EXPECT_TRUE(core::validUtf8(call.stCodigo));
    }
}

TEST_F(KeyboardAlone, EnterOnACodeAsksTheFormForAnEnter) {
    call.stCodigo = "1234";
    EXPECT_CALL(form, tcbEnterClick());
    keyboard.FormKeyDown(vk::Enter, {});
}

TEST_F(KeyboardAlone, EnterWithoutACodeWhereOneIsRequiredIsANotice) {
    call.stConsObrig = "A";
    EXPECT_CALL(form, tcbEnterClick()).Times(0);
    EXPECT_CALL(form, Aviso(HasSubstr("Consumidor"), _));
    keyboard.FormKeyDown(vk::Enter, {});
}

TEST_F(KeyboardAlone, EscapeCancelsAndF9SearchesThroughTheForm) {
    EXPECT_CALL(form, sbtCancelarClick());
    keyboard.FormKeyDown(vk::Escape, {});
    EXPECT_CALL(form, click("tcbPesquisa"));
    keyboard.FormKeyDown(vk::F9, {});
}

TEST_F(KeyboardAlone, ThePosKeyboardShiftsEscapeWithUp) {
    services.peripherals.terminalKeyboard = true;
    EXPECT_CALL(form, sbtCancelarClick()).Times(0);
    keyboard.FormKeyDown(vk::Escape, {});
    ::testing::Mock::VerifyAndClearExpectations(&form);
    EXPECT_CALL(form, sbtCancelarClick());
    keyboard.FormKeyDown(vk::Up, {});
    keyboard.FormKeyDown(vk::Escape, {});
}

TEST_F(KeyboardAlone, CancelLeavesNothingAcceptedAndClosesTheForm) {
    call.ConsumidorValidado = true;
    package.TipoPesquisa = 1;
    EXPECT_CALL(form, Close());
    keyboard.sbtCancelarClick();
    EXPECT_TRUE(call.CancelaSolicitado);
    EXPECT_FALSE(call.ConsumidorValidado);
    EXPECT_EQ(package.TipoPesquisa, 2);
}

}  // namespace
}  // namespace consumidor::consumer
