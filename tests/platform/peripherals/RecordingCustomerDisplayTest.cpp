/*
 * RecordingCustomerDisplay turns each clear or write call into one text line, kept in memory and,
 * when given a file, appended to it. A write is recorded as "write", then its four numeric
 * arguments in call order, then the text. The helper showClosedTill drives any CustomerDisplay and
 * returns the lines that this format predicts, so the tests compare against the same expectations.
 */
#include "platform/peripherals/RecordingCustomerDisplay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/PlatformTestSupport.h"

namespace consumidor::platform::peripherals {
namespace {

std::vector<std::string> showClosedTill(CustomerDisplay& display) {
    display.clear();
    display.write("CAIXA FECHADO", 1, 1, 1, 0);
    display.write("01/02/2024", 2, 5, 0, 0);
    return {"clear", "write 1 1 1 0 CAIXA FECHADO", "write 2 5 0 0 01/02/2024"};
}

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(RecordingCustomerDisplayTest, RecordsEveryCallInOrder) {
    RecordingCustomerDisplay display;
    const auto expected = showClosedTill(display);
    EXPECT_EQ(display.lines(), expected);
}

TEST(RecordingCustomerDisplayTest, AppendsEveryLineToTheFile) {
    testing::TempDir dir;
    // The file already has a line, and the expected content keeps it first, which shows the
    // display appends rather than truncates.
    const auto file = dir.write("display.txt", "earlier\n");
    RecordingCustomerDisplay display(file);
    const auto expected = showClosedTill(display);
    std::string content = "earlier\n";
    for (const std::string& line : expected) {
        content += line + "\n";
    }
    EXPECT_EQ(contentOf(file), content);
}

TEST(RecordingCustomerDisplayTest, KeepsEachCallOnOneLine) {
    RecordingCustomerDisplay display;
    // Newline and ESC are written as \x0A and \x1B, and the backslash is doubled, so a call stays
    // on one line and an escape cannot be mistaken for a literal backslash.
    display.write("a\nb\\c\x1B", 1, 1, 1, 0);
    EXPECT_EQ(display.lines(), std::vector<std::string>{"write 1 1 1 0 a\\x0Ab\\\\c\\x1B"});
}

TEST(RecordingCustomerDisplayTest, FileThatCannotBeWrittenIsAnError) {
    testing::TempDir dir;
    // A directory path cannot be written as a file; the failure only shows on the first call, and
    // its message must contain the path.
    RecordingCustomerDisplay display(dir.path());
    try {
        display.clear();
        ADD_FAILURE() << "wrote to a directory";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(dir.path().string()), std::string::npos);
    }
}

}  // namespace
}  // namespace consumidor::platform::peripherals
