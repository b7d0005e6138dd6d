// What the module shows on the customer display is the operator's and the database's text
// (consumer and client names). On the serial line it becomes the display's frames: a cursor
// move and the text in the display's code page. Whatever the text and position, a frame is
// exactly that: a position off the display is refused with std::invalid_argument, the text
// never holds a control byte that the display would take for a command, and it never runs past
// the line's end.
//
// Input: a byte for the line, a byte for the column, a byte for the code page, then the text.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

#include "fuzz/FuzzCheck.h"
#include "platform/peripherals/SerialCustomerDisplay.h"

using namespace consumidor;
namespace peripherals = consumidor::platform::peripherals;

namespace {

using fuzz::require;
constexpr char kClear = 0x0C;

// The display's end of the line: a pseudo-terminal whose other side the fuzzer reads.
struct Line {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    std::string device = grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : "";

    // What the display received up to the clear-screen byte that the fuzzer sends after each
    // frame, looked for from `from` on (a cursor move's column may be that byte): a pty
    // delivers its bytes a little later, and a frame's text holds no control byte.
    std::string receivedUpToClear(std::size_t from) const {
        std::string bytes;
        char buffer[256];
        while (bytes.find(kClear, from) == std::string::npos) {
            pollfd ready{master, POLLIN, 0};
            require(poll(&ready, 1, 5000) == 1, "the display receives what was sent");
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) {
                bytes.append(buffer, static_cast<std::size_t>(n));
            }
        }
        bytes.resize(bytes.find(kClear, from));
        return bytes;
    }
};

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    static Line line;
    static peripherals::SerialCustomerDisplay cp850(line.device, 9600,
                                                    peripherals::DisplayCodePage::Cp850);
    static peripherals::SerialCustomerDisplay cp860(line.device, 9600,
                                                    peripherals::DisplayCodePage::Cp860);

    const int row = data[0] % 4;
    const int column = data[1] % 24;
    auto& display = data[2] % 2 == 0 ? cp850 : cp860;
    const std::string text(fuzz::asText(data + 3, size - 3));
    static const bool startedClear = (cp850.clear(), line.receivedUpToClear(0), true);
    (void)startedClear;
    try {
        display.write(text, row, column, 0, 0);
    } catch (const std::invalid_argument&) {
        require(row < 1 || row > 2 || column < 1 || column > 20, "a position on the display");
        return 0;
    }
    display.clear();
    const std::string frame = line.receivedUpToClear(4);
    require(frame.size() >= 4, "a frame starts with a cursor move");
    require(frame.compare(0, 2, "\x1F$") == 0 && frame[2] == column && frame[3] == row,
            "the cursor move names the position");
    const std::string shown = frame.substr(4);
    require(shown.size() <= static_cast<std::size_t>(21 - column), "clipped at the line's end");
    for (char c : shown) {
        require(!isControl(c), "no control byte in the text");
    }
    return 0;
}
