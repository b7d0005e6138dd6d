// Badge readers on a pseudo-terminal, the interface a serial or USB-serial reader presents.

#include "platform/peripherals/SerialBadgeReaders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/PseudoTerminal.h"

namespace consumidor::platform::peripherals {
namespace {

using namespace std::chrono_literals;
using test::PseudoTerminal;

// readers_ is declared after pty_, so it is destroyed first and releases the port while the
// pseudo-terminal still exists.
class SerialBadgeReadersTest : public ::testing::Test {
protected:
    // Reads through the function set until a frame comes or a few seconds pass.
    std::optional<std::string> readFrame() {
        // The attempt count caps how long a test waits; readProximity returns nothing until a
        // whole frame has arrived.
        for (int attempt = 0; attempt < 30; ++attempt) {
            if (auto frame = readers_.readProximity("1", pty_.device(), 9600)) {
                return frame;
            }
        }
        return std::nullopt;
    }

    PseudoTerminal pty_;
    SerialBadgeReaders readers_;
};

TEST_F(SerialBadgeReadersTest, AFrameKeepsItsTerminatorAndBadgesQueueInOrder) {
    readers_.open("1");
    EXPECT_FALSE(readers_.readProximity("1", pty_.device(), 9600)) << "nothing sent yet";
    pty_.send("12345\r\n\x12");
    EXPECT_EQ(readFrame(), "12345\r\n\x12");
    // One send with two badges gives two reads, in order, each keeping its own terminator.
    pty_.send("111\r222\r\n");
    EXPECT_EQ(readFrame(), "111\r");
    EXPECT_EQ(readFrame(), "222\r\n");
    readers_.close("1");
}

TEST_F(SerialBadgeReadersTest, BytesAreHandedOnAsSent) {
    readers_.open("1");
    // The length is passed explicitly because the literal starts with a NUL byte that would
    // otherwise end the string; NUL and high bytes must arrive unchanged, and the final \r closes
    // the frame.
    const std::string bytes{"\0\xE9\xFF\x80 9\r", 7};
    pty_.send(bytes);
    EXPECT_EQ(readFrame(), bytes);
}

TEST_F(SerialBadgeReadersTest, TenKilobytesWithoutTerminatorAreNoBadgeAndTheNextBadgeIsRead) {
    readers_.open("1");
    EXPECT_FALSE(readers_.readProximity("1", pty_.device(), 9600));  // the port is open
    // 10 KiB with no terminator must not come back as a badge. The message dereferences frame, but
    // Google Test builds it only when the assertion fails, that is when frame holds a value.
    pty_.send(std::string(10 * 1024, '9'));
    for (int read = 0; read < 5; ++read) {
        const std::optional<std::string> frame = readers_.readProximity("1", pty_.device(), 9600);
        ASSERT_FALSE(frame) << "noise taken for a badge of " << frame->size() << " bytes";
    }
    pty_.send("4321\r\n");
    // After the noise, a properly terminated badge is read normally.
    EXPECT_EQ(readFrame(), "4321\r\n");
}

TEST_F(SerialBadgeReadersTest, AReaderUnpluggedReadsNothingWithoutSpinning) {
    readers_.open("1");
    pty_.send("1");
    EXPECT_EQ(readFrame(), "1");
    const std::string device = pty_.device();
    // Once hung up, the device still exists by path but cannot be read; three empty reads taking
    // at least 200 ms show each failed read pauses.
    pty_.hangUp();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(readers_.readProximity("1", device, 9600));
    }
    // Each read of a port that cannot be had pauses, so the reader loop does not spin.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    readers_.close("1");
}

TEST_F(SerialBadgeReadersTest, KindFiveReadsUpToFiftyOneBytesOnceAndDropsTheRest) {
    // Without open, readSerialPort reads once: of the 60 bytes plus \r\n, the first 51 come back.
    // The rest are dropped, since the next read returns only the newly sent text.
    pty_.send(std::string(60, 'A') + "\r\n");
    EXPECT_EQ(readers_.readSerialPort(pty_.device(), 9600), std::string(51, 'A'));
    pty_.send("ABCDEF123X");
    EXPECT_EQ(readers_.readSerialPort(pty_.device(), 9600), "ABCDEF123X");
    EXPECT_FALSE(readers_.readSerialPort(pty_.device(), 9600)) << "nothing within a second";
}

TEST_F(SerialBadgeReadersTest, KindFiveOpensThePortExclusively) {
    // While open holds the port, readSerialPort gets nothing; after close, the bytes sent in
    // between are still waiting and are read.
    readers_.open("1");
    pty_.send("1\r");
    ASSERT_EQ(readFrame(), "1\r");  // the function set now holds the port
    pty_.send("ABCDEF123X");
    EXPECT_FALSE(readers_.readSerialPort(pty_.device(), 9600));
    readers_.close("1");
    EXPECT_EQ(readers_.readSerialPort(pty_.device(), 9600), "ABCDEF123X");
}

TEST_F(SerialBadgeReadersTest, APortThatCannotBeOpenedOrASpeedNotOfferedIsSaid) {
    // A missing device gives an empty result from both read functions, while an unsupported speed
    // such as 12345 throws instead.
    EXPECT_FALSE(readers_.readSerialPort("/dev/nonexistent-reader", 9600));
    EXPECT_THROW(readers_.readSerialPort(pty_.device(), 12345), std::invalid_argument);
    readers_.open("1");
    EXPECT_FALSE(readers_.readProximity("1", "/dev/nonexistent-reader", 9600));
    EXPECT_THROW(readers_.readProximity("1", pty_.device(), 12345), std::invalid_argument);
}

TEST_F(SerialBadgeReadersTest, NoDecodingLibraryIsNotConfigured) {
    // Decoding throws NotConfigured both with no library path and with a path to a library that
    // does not exist.
    EXPECT_THROW(readers_.decode("/tmp", "123"), NotConfigured);
    SerialBadgeReaders missing("/nonexistent/libdecoder.so");
    EXPECT_THROW(missing.decode("/tmp", "123"), NotConfigured);
}

}  // namespace
}  // namespace consumidor::platform::peripherals
