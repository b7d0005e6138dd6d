/*
 * Checks the transcript a ScriptedUi keeps of its dialogs. Each dialog and each note becomes one
 * JSON object with its kind, text, screen code, message kind, answer and simulated time, and the
 * array can be written to a file. Writing to a path that cannot be opened throws
 * std::runtime_error naming that path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/scripted/ScriptedUi.h"

namespace consumidor::platform::scripted {
namespace {

// After 250 ms of sleep, the scripted yes answers the question. The keypad finds no answer left,
// so it is recorded as cancelled and followed by a note: three records, each stamped 12:00:00.250.
ScriptedUi sessionWithTwoRecords() {
    ScriptedUi ui(Script::parse("clock 2026-03-02 12:00:00\nanswer yes"));
    ui.sleep(Millis{250});
    ui.message({"Confirma?", true, MessageKind::Information, "3"});
    std::string value;
    ui.numericKeypad({"Senha", "", "", 6, true}, value);
    return ui;
}

TEST(Transcript, IsAJsonArrayOfDialogRecords) {
    const nlohmann::json json = sessionWithTwoRecords().transcriptJson();
    // Records that are not messages carry messageKind -1, while Information is written as 0.
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"kind": "question", "text": "Confirma?", "screenCode": "3", "messageKind": 0,
         "answer": "yes", "at": "2026-03-02 12:00:00.250"},
        {"kind": "keypad", "text": "Senha", "screenCode": "", "messageKind": -1,
         "answer": "cancel", "at": "2026-03-02 12:00:00.250"},
        {"kind": "note", "text": "unanswered keypad", "screenCode": "", "messageKind": -1,
         "answer": "", "at": "2026-03-02 12:00:00.250"}
    ])");
    EXPECT_EQ(json, expected);
}

TEST(Transcript, WritesItsJsonToAFile) {
    const ScriptedUi ui = sessionWithTwoRecords();
    const auto dir = std::filesystem::temp_directory_path() / "scripted_ui_transcript";
    std::filesystem::create_directories(dir);
    const auto path = dir / "transcript.json";
    ui.writeTranscript(path);
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(path)), ui.transcriptJson());
    // A path inside a folder that does not exist cannot be written, and the error names that path.
    const auto unwritable = dir / "missing" / "transcript.json";
    try {
        ui.writeTranscript(unwritable);
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(unwritable.string()), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

// A dialog may quote bytes that are not UTF-8: the file holds U+FFFD for each and parses.
TEST(Transcript, WritesValidJsonWhateverTheDialogsQuote) {
    ScriptedUi ui(Script::parse(""));
    ui.message(
        {"C\xF3"
         "digo 12\xFF",
         false, MessageKind::Information, "3"});
    const auto dir = std::filesystem::temp_directory_path() / "scripted_ui_transcript_bytes";
    std::filesystem::create_directories(dir);
    const auto path = dir / "transcript.json";
    ui.writeTranscript(path);
    const nlohmann::json written = nlohmann::json::parse(std::ifstream(path));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]["text"],
              "C\xEF\xBF\xBD"
              "digo 12\xEF\xBF\xBD");
    std::filesystem::remove_all(dir);
}

TEST(Transcript, TimestampsShowMillisecondsTruncated) {
    using namespace std::chrono;
    const core::DateTime at =
        local_days{year{2026} / December / 31} + hours{23} + minutes{59} + microseconds{59'999'999};
    EXPECT_EQ(timestampText(at), "2026-12-31 23:59:59.999");
    EXPECT_EQ(timestampText(local_days{year{2026} / January / 1}), "2026-01-01 00:00:00.000");
}

}  // namespace
}  // namespace consumidor::platform::scripted
