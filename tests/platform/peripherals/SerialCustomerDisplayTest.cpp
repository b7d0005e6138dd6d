/*
 * Checks SerialCustomerDisplay against a pseudo-terminal that captures every byte it sends.
 * Opening always sends a reset followed by a code page choice, which differs only in its last byte
 * (2 for the default CP850, 3 for CP860). A write sends a cursor command with the column byte
 * before the line byte, then the text converted to the code page and clipped to the 20-column
 * line. Bad positions, unknown baud rates and devices that are missing or not terminals throw.
 */
#include "platform/peripherals/SerialCustomerDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/PlatformTestSupport.h"
#include "support/PseudoTerminal.h"

namespace consumidor::platform::peripherals {
namespace {

// The five bytes every display sends when opened with the default code page; each received string
// starts with them.
const std::string kInit850{"\x1B@\x1Bt\x02"};

using test::PseudoTerminal;

class SerialCustomerDisplayTest : public ::testing::Test {
protected:
    PseudoTerminal pty_;
};

TEST_F(SerialCustomerDisplayTest, OpeningResetsTheDisplayToItsCodePage) {
    SerialCustomerDisplay cp850(pty_.device(), 9600);
    EXPECT_EQ(pty_.received(5), kInit850);
    SerialCustomerDisplay cp860(pty_.device(), 9600, DisplayCodePage::Cp860);
    EXPECT_EQ(pty_.received(5), std::string("\x1B@\x1Bt\x03"));
}

TEST_F(SerialCustomerDisplayTest, ClearSendsTheClearCommand) {
    SerialCustomerDisplay display(pty_.device(), 9600);
    display.clear();
    // Clearing adds one byte after the opening sequence.
    EXPECT_EQ(pty_.received(6), kInit850 + "\x0C");
}

TEST_F(SerialCustomerDisplayTest, WritesAtThePositionClippedToTheLine) {
    const struct {
        std::string text;
        int line;
        int column;
        std::string sent;
    } cases[] = {
        {"Inf Consumidor:", 1, 1, std::string("\x1F$\x01\x01") + "Inf Consumidor:"},
        {"01/02/2024", 2, 5, std::string("\x1F$\x05\x02") + "01/02/2024"},
        {"Identificação", 1, 1, std::string("\x1F$\x01\x01") + "Identifica\x87\xC6o"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, 1, std::string("\x1F$\x01\x01") + "ABCDEFGHIJKLMNOPQRST"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 2, 5, std::string("\x1F$\x05\x02") + "ABCDEFGHIJKLMNOP"},
        {"çççççççççççççççççççççç", 2, 20, std::string("\x1F$\x14\x02") + "\x87"},
    };
    for (const auto& c : cases) {
        // A new display is opened for each case, so every case receives the opening sequence again
        // before its write.
        SerialCustomerDisplay display(pty_.device(), 19200);
        display.write(c.text, c.line, c.column, 1, 0);
        EXPECT_EQ(pty_.received(kInit850.size() + c.sent.size()), kInit850 + c.sent) << c.text;
    }
}

TEST_F(SerialCustomerDisplayTest, RefusesPositionsOffTheDisplay) {
    SerialCustomerDisplay display(pty_.device(), 9600);
    for (const auto& [line, column] :
         {std::pair{0, 1}, std::pair{3, 1}, std::pair{1, 0}, std::pair{1, 21}}) {
        // Lines outside 1..2 and columns outside 1..20 are refused before anything is sent.
        EXPECT_THROW(display.write("x", line, column, 0, 0), std::invalid_argument);
    }
}

TEST(SerialCustomerDisplayOpenTest, FailuresNameTheDevice) {
    testing::TempDir dir;
    const std::string missing = (dir.path() / "ttyMissing").string();
    const std::string notATerminal = dir.write("plain-file", "").string();
    // A missing path and a regular file that is not a terminal both fail at construction, and the
    // message must name the device.
    for (const std::string& device : {missing, notATerminal}) {
        try {
            SerialCustomerDisplay display(device, 9600);
            ADD_FAILURE() << "opened " << device;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(device), std::string::npos) << e.what();
        }
    }
}

TEST_F(SerialCustomerDisplayTest, RefusesAnUnknownBaudRate) {
    // 9601 is not an offered rate, so the constructor throws instead of picking a nearby speed.
    EXPECT_THROW(SerialCustomerDisplay(pty_.device(), 9601), std::invalid_argument);
}

}  // namespace
}  // namespace consumidor::platform::peripherals
