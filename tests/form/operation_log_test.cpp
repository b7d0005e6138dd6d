/*
 * Tests OperationLog, which appends lines to two daily log files under a home directory, with time
 * taken from a FixedClock so that names and stamps are predictable. The consumer log lives under
 * dados/Consumidor/Consumidor<year>/Consumidor<ddmmyy>.txt and the badge log under
 * Dados/LogRev00400/LogRev00400_<year>/Rev00400_<ddmm>.txt. Each line is "dd/mm/yyyy hh:mm:ss -
 * text" ended by CR LF. The tests cover a year change, a file removed or renamed while the log is
 * in use, escaping of control characters, and which of the two logs reports write failures.
 */
#include "form/OperationLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "support/FixedClock.h"
#include "support/TempDir.h"

namespace consumidor::form {
namespace {

using test::at;

std::string readAll(const std::filesystem::path& file) {
    // Opened in binary mode so the CR LF endings are compared byte for byte.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class OperationLogTest : public ::testing::Test {
protected:
    test::TempDir home;
    // The members are initialised in declaration order, so home and clock exist before log takes
    // them.
    test::FixedClock clock{at(2026, 12, 7, 10, 30, 5)};
    OperationLog log{home.path(), clock};
};

TEST_F(OperationLogTest, FilesAreNamedAfterTheDay) {
    EXPECT_EQ(log.consumerLogFile(),
              home.path() / "dados/Consumidor/Consumidor2026/Consumidor071226.txt");
    EXPECT_EQ(log.hrBadgeLogFile(),
              home.path() / "Dados/LogRev00400/LogRev00400_2026/Rev00400_0712.txt");
}

TEST_F(OperationLogTest, LinesAreAppendedWithTimeAndCrLf) {
    log.consumer("Validando os Dados do Consumidor... ");
    // A time given without seconds stamps as :00 in the second line.
    clock.set(at(2026, 12, 7, 10, 31));
    log.consumer("Retorno: 1234");
    EXPECT_EQ(readAll(log.consumerLogFile()),
              "07/12/2026 10:30:05 - Validando os Dados do Consumidor... \r\n"
              "07/12/2026 10:31:00 - Retorno: 1234\r\n");
}

TEST_F(OperationLogTest, ANewYearGetsItsOwnDirectory) {
    clock.set(at(2026, 12, 31, 23, 59, 59));
    log.consumer("old");
    clock.set(at(2027, 1, 1, 0, 0, 1));
    log.consumer("new");
    log.hrBadge("new");
    // The line written before midnight stays in the old year's directory; the next one goes to a
    // new directory named for the new year.
    EXPECT_TRUE(std::filesystem::exists(home.path() /
                                        "dados/Consumidor/Consumidor2026/Consumidor311226.txt"));
    EXPECT_EQ(readAll(home.path() / "dados/Consumidor/Consumidor2027/Consumidor010127.txt"),
              "01/01/2027 00:00:01 - new\r\n");
    EXPECT_TRUE(std::filesystem::exists(home.path() /
                                        "Dados/LogRev00400/LogRev00400_2027/Rev00400_0101.txt"));
}

// The day's file stays open between lines: a file removed meanwhile (an operator clearing
// the logs) does not swallow the lines after it, nor does one moved aside a while ago.
TEST_F(OperationLogTest, ARemovedOrMovedFileIsWrittenAgainUnderItsName) {
    log.consumer("first");
    const auto file = log.consumerLogFile();
    std::filesystem::remove_all(home.path() / "dados");
    // After the whole directory tree is removed, the next line recreates it and the file holds
    // only that line.
    log.consumer("second");
    EXPECT_EQ(readAll(file), "07/12/2026 10:30:05 - second\r\n");

    std::filesystem::rename(file, file.string() + ".old");
    // Lets more than a second of real time pass before writing; the fixed clock still stamps the
    // same time.
    std::this_thread::sleep_for(std::chrono::milliseconds{1100});
    log.consumer("third");
    // The renamed file keeps its old content, and the new line goes to a fresh file under the
    // original name.
    EXPECT_EQ(readAll(file.string() + ".old"), "07/12/2026 10:30:05 - second\r\n");
    EXPECT_EQ(readAll(file), "07/12/2026 10:30:05 - third\r\n");
}

TEST_F(OperationLogTest, AMessageStaysOnOneLine) {
    // CR, LF and the 0x01 byte are written as the escapes \r, \n and \x01, so one message is one
    // record.
    log.hrBadge("P_XML = <a>\r\n<b/>\n</a>\x01");
    EXPECT_EQ(readAll(log.hrBadgeLogFile()),
              "07/12/2026 10:30:05 - P_XML = <a>\\r\\n<b/>\\n</a>\\x01\r\n");
}

TEST_F(OperationLogTest, AnUnwritablePlaceIsSwallowedOnlyByTheConsumerLog) {
    // A plain file where the log directory should be blocks it, even for root.
    std::ofstream(home.path() / "dados") << "not a directory";
    std::ofstream(home.path() / "Dados") << "not a directory";
    // The consumer log ignores the failure, while the badge log lets it out as an exception.
    EXPECT_NO_THROW(log.consumer("lost quietly"));
    EXPECT_THROW(log.hrBadge("reported"), std::exception);
}

}  // namespace
}  // namespace consumidor::form
