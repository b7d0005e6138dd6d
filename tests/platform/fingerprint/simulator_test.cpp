// The simulator library as the binding meets it: loaded with dlopen, its entry points bound
// to the exported variables, and behaving as a reader: captures wait for a finger, queued
// outcomes come in order, a hanging capture ends when cancelled, buffers come back once.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devices/CIDBio.h"
#include "platform/fingerprint/simulator/CidbioSimulator.h"
#include "support/ReaderSimulator.h"
#include "support/TempDir.h"

namespace consumidor {
namespace {

namespace sim = platform::fingerprint::simulated;
using devices::CIDBio;

// Each test gets a fresh temporary directory and reader simulator, with the library loaded and the
// reader opened before the test body runs and closed after it.
class Simulator : public ::testing::Test {
protected:
    void SetUp() override {
        // If loading fails, the ASSERT ends SetUp and Google Test skips the body, so no test calls
        // entry points that were never bound.
        ASSERT_TRUE(reader.library.StartLeitorIdBio());
        ASSERT_EQ(CIDBio::Init(), 0);
    }
    void TearDown() override { CIDBio::Terminate(); }

    // One identification on a thread of its own, as the form captures.
    std::int32_t identify(std::int64_t& id) {
        std::int32_t score = 0;
        std::int32_t quality = 0;
        // A temporary CIDBio is enough because the reader state lives in the simulator; score and
        // quality are read into locals and thrown away, so only the status and the id are checked.
        return CIDBio().CaptureAndIdentify(id, score, quality);
    }

    test::TempDir dir;
    // dir is declared before reader because members are built in declaration order, and reader is
    // built from dir.path().
    test::ReaderSimulator reader{dir.path()};
};

TEST(IdBioBinding, AnAbsentLibraryReturnsFalseAndLeavesTheVariablesAsTheyWere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a process that never loaded a library
    // The child reports through its exit code: 0 only if the load failed and both CIDBIO_Init and
    // CIDBIO_FreeIDArray are still null, as they were before.
    EXPECT_EXIT(
        {
            const auto before = CIDBIO_Init;
            const bool started =
                platform::fingerprint::StartLeitorIdBio("libcidbio-absent-here.so");
            std::exit(!started && before == nullptr && CIDBIO_Init == nullptr &&
                              CIDBIO_FreeIDArray == nullptr
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Simulator, EveryEntryPointIsBoundAndAStartAgainRebindsTheSameAddresses) {
    // SetUp already started the library once, so this is the second start.
    ASSERT_TRUE(reader.library.StartLeitorIdBio());
// The entry-point list expands this once per entry point and compares the bound variable with the
// address the simulator resolves for the symbol "CIDBIO_" plus the name; the result and args
// parameters are unused.
#define EXPECT_BOUND(result, name, args)                                                    \
    EXPECT_EQ(reinterpret_cast<void*>(CIDBIO_##name),                                       \
              reinterpret_cast<void*>(reader.function<CIDBIO_##name##_t>("CIDBIO_" #name))) \
        << "CIDBIO_" #name;
    CONSUMIDOR_CIDBIO_ENTRY_POINTS(EXPECT_BOUND)
#undef EXPECT_BOUND
}

TEST_F(Simulator, TemplateIdsAreCopiedAndTheirBufferReleasedOnce) {
    CIDBio idBio;
    // 9'000'000'000 is beyond the 32-bit range, so it shows that ids travel as 64-bit values.
    for (const std::int64_t id : {5LL, 7LL, 9'000'000'000LL}) {
        ASSERT_EQ(idBio.SaveTemplate(id, "T" + std::to_string(id)), 0);
    }
    devices::Int64Array ids;
    std::int32_t count = 0;
    ASSERT_EQ(idBio.GetTemplateIDs(ids, count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ids, (devices::Int64Array{5, 7, 9'000'000'000}));
    std::string text;
    ASSERT_EQ(idBio.GetTemplate(7, text), 0);
    EXPECT_EQ(text, "T7");
    // Two buffers are expected, one from GetTemplateIDs and one from GetTemplate; each must be
    // released exactly once, and no release may name a buffer the simulator did not hand out.
    EXPECT_EQ(reader.allocations(), 2);
    EXPECT_EQ(reader.releases(), 2);
    EXPECT_EQ(reader.badReleases(), 0);
}

TEST_F(Simulator, ErrorMessagesOfKnownStatusesAndNoneOfOthers) {
    EXPECT_EQ(CIDBio::GetErrorMessage(sim::kNotRegistered), "Digital não cadastrada");
    // An unknown status gives an empty message; the next line checks that any buffer handed out
    // for messages was also released.
    EXPECT_EQ(CIDBio::GetErrorMessage(-999), "");
    EXPECT_EQ(reader.allocations(), reader.releases());
}

TEST_F(Simulator, ACaptureWaitsForAFingerPlacedLater) {
    ASSERT_EQ(CIDBio().SaveTemplate(42, "T42"), 0);
    ASSERT_EQ(CIDBio().SetParameter(7, "5000"), 0);
    // The finger arrives about 100 ms after the capture starts, so the capture has to wait for it
    // rather than fail at once.
    std::thread consumer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reader << "finger 42";
    });
    const auto start = std::chrono::steady_clock::now();
    std::int64_t id = 0;
    EXPECT_EQ(identify(id), 0);
    EXPECT_EQ(id, 42);
    // The bound is 90 ms rather than 100 to leave slack for timer granularity.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    consumer.join();
}

TEST_F(Simulator, ACaptureWithoutAFingerEndsAtItsTimeLimit) {
    ASSERT_EQ(CIDBio().SetParameter(7, "30"), 0);
    std::int64_t id = 0;
    EXPECT_EQ(identify(id), sim::kTimeout);
}

TEST_F(Simulator, QueuedOutcomesComeInOrder) {
    ASSERT_EQ(CIDBio().SaveTemplate(42, "T42"), 0);
    // Each identify takes the next queued line. Statuses come back as given, even -77, which has
    // no name. Finger 99 has no saved template, so it gives kNotRegistered, and finger 42 matches.
    for (const char* line : {"status -18", "status -21", "finger 99", "status -77", "finger 42"}) {
        reader << line;
    }
    std::int64_t id = 0;
    for (const std::int32_t expected :
         {sim::kNotRegistered, sim::kNotDetected, sim::kNotRegistered, -77, sim::kOk}) {
        EXPECT_EQ(identify(id), expected);
    }
    EXPECT_EQ(id, 42);
}

TEST_F(Simulator, AHangingCaptureEndsWhenCancelled) {
    // "hang" makes the next capture block until CancelCapture, which another thread calls after 50
    // ms, so identify returns kCancelled.
    reader << "hang";
    std::thread cashier([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CIDBio().CancelCapture();
    });
    std::int64_t id = 0;
    EXPECT_EQ(identify(id), sim::kCancelled);
    cashier.join();
}

TEST_F(Simulator, AnUnpluggedReaderDoesNotOpenAndAChosenSaveIsRejected) {
    // Only the save of id 2 is refused. While the reader is unplugged, both Init and SaveTemplate
    // return kNotConnected, and plugging it back lets Init succeed again.
    reader << "reject-save 2";
    CIDBio idBio;
    EXPECT_EQ(idBio.SaveTemplate(1, "A"), 0);
    EXPECT_EQ(idBio.SaveTemplate(2, "B"), sim::kRejected);
    EXPECT_EQ(idBio.SaveTemplate(3, "C"), 0);
    reader << "plugged no";
    EXPECT_EQ(CIDBio::Init(), sim::kNotConnected);
    EXPECT_EQ(idBio.SaveTemplate(4, "D"), sim::kNotConnected);
    reader << "plugged yes";
    EXPECT_EQ(CIDBio::Init(), 0);
}

}  // namespace
}  // namespace consumidor
