#pragma once
// The common two-line, twenty-column customer display on a serial port, driven with the
// Epson ESC/POS customer-display command set.

#include <string>

#include "platform/Peripherals.h"
#include "platform/peripherals/DisplayCodePage.h"
#include "platform/peripherals/SerialPort.h"

namespace consumidor::platform::peripherals {

class SerialCustomerDisplay : public CustomerDisplay {
public:
    static constexpr int kLines = 2;
    static constexpr int kColumns = 20;

    // Opens the device and resets the display to the given code page; throws
    // std::runtime_error naming the device when it cannot.
    SerialCustomerDisplay(const std::string& device, int baud,
                          DisplayCodePage codePage = DisplayCodePage::Cp850);

    void clear() override;
    // Shows the text from line and column (both from 1), clipped at the line's end. The
    // protocol flags ask nothing of this display. Throws std::invalid_argument for a
    // position off the display.
    void write(const std::string& text, int line, int column, int flagA, int flagB) override;

private:
    SerialPort port_;
    DisplayCodePage codePage_;
};

}  // namespace consumidor::platform::peripherals
