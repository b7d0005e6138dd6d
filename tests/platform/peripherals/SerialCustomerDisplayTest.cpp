#include "platform/peripherals/SerialCustomerDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/PlatformTestSupport.h"

namespace consumidor::platform::peripherals {
namespace {

const std::string kInit850{"\x1B@\x1Bt\x02"};

// A pseudo-terminal: the display writes to its device side and the test reads what a real
// display would have received on the other.
class PseudoTerminal {
public:
    PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            throw std::runtime_error("no pseudo-terminal available");
        }
        device_ = ptsname(master_);
    }
    ~PseudoTerminal() { close(master_); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& device() const { return device_; }

    // The next `count` bytes sent; fewer only if the display stops sending.
    std::string received(std::size_t count) const {
        std::string bytes;
        while (bytes.size() < count) {
            pollfd ready{master_, POLLIN, 0};
            // The wait only keeps a broken display from hanging the test run.
            if (poll(&ready, 1, 5000) != 1) {
                break;
            }
            char buffer[256];
            const ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
            if (n <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }

private:
    int master_;
    std::string device_;
};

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
        SerialCustomerDisplay display(pty_.device(), 19200);
        display.write(c.text, c.line, c.column, 1, 0);
        EXPECT_EQ(pty_.received(kInit850.size() + c.sent.size()), kInit850 + c.sent) << c.text;
    }
}

TEST_F(SerialCustomerDisplayTest, RefusesPositionsOffTheDisplay) {
    SerialCustomerDisplay display(pty_.device(), 9600);
    for (const auto& [line, column] :
         {std::pair{0, 1}, std::pair{3, 1}, std::pair{1, 0}, std::pair{1, 21}}) {
        EXPECT_THROW(display.write("x", line, column, 0, 0), std::invalid_argument);
    }
}

TEST(SerialCustomerDisplayOpenTest, FailuresNameTheDevice) {
    testing::TempDir dir;
    const std::string missing = (dir.path() / "ttyMissing").string();
    const std::string notATerminal = dir.write("plain-file", "").string();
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
    EXPECT_THROW(SerialCustomerDisplay(pty_.device(), 9601), std::invalid_argument);
}

}  // namespace
}  // namespace consumidor::platform::peripherals
