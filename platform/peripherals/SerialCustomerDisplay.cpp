/*
 * Drives the two-line display over a SerialPort. The constructor sends the reset and code-page
 * selection once. write checks the position, converts the text to the chosen code page, clips it
 * to the line and sends a cursor move and the text in a single port write.
 */
#include "platform/peripherals/SerialCustomerDisplay.h"

#include <algorithm>
#include <stdexcept>

namespace consumidor::platform::peripherals {

namespace {

constexpr char kEscape = 0x1B;
constexpr char kClearScreen = 0x0C;  // also homes the cursor
constexpr char kUnitSeparator = 0x1F;

std::string initialiseCommand(DisplayCodePage page) {
    // Reset first, then table selection with whatever byte characterTable gives for the page.
    return {kEscape, '@', kEscape, 't', static_cast<char>(characterTable(page))};
}

std::string moveCursorCommand(int line, int column) {
    // The column byte comes before the line byte, and both are 1-based as write receives them.
    return {kUnitSeparator, '$', static_cast<char>(column), static_cast<char>(line)};
}

void requireOnDisplay(int line, int column) {
    if (line < 1 || line > SerialCustomerDisplay::kLines || column < 1 ||
        column > SerialCustomerDisplay::kColumns) {
        throw std::invalid_argument("customer display has no line " + std::to_string(line) +
                                    ", column " + std::to_string(column));
    }
}

}  // namespace

SerialCustomerDisplay::SerialCustomerDisplay(const std::string& device, int baud,
                                             DisplayCodePage codePage)
    : port_(device, baud), codePage_(codePage) {
    port_.write(initialiseCommand(codePage_));
}

void SerialCustomerDisplay::clear() {
    port_.write(std::string(1, kClearScreen));
}

void SerialCustomerDisplay::write(const std::string& text, int line, int column, int, int) {
    requireOnDisplay(line, column);
    std::string shown = toDisplayCodePage(text, codePage_);
    // Past the last column the display would wrap onto the next line.
    shown.resize(std::min(shown.size(), static_cast<std::size_t>(kColumns - column + 1)));
    port_.write(moveCursorCommand(line, column) + shown);
}

}  // namespace consumidor::platform::peripherals
