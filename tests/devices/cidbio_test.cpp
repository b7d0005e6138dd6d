// CIDBio over entry points that misbehave as a library might: null buffers, negative
// counts, a 1 MB template, statuses nobody documented, an entry point the library lacks,
// and the texts it hands over as null or as empty strings.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

#include "devices/CIDBio.h"
#include "platform/IdBioEntryPoints.h"

namespace consumidor {
namespace {

using devices::ByteArray;
using devices::CIDBio;
using devices::Int64Array;

// What the fake library saw and released.
struct Seen {
    // Counts calls to the fake CIDBIO_FreeByteArray. Tests expect 1 when the library handed out a
    // buffer and 0 when it handed out none, so a missed or doubled release shows up.
    int freedBytes = 0;
    int freedTexts = 0;
    int freedIds = 0;
    // Pointer that the last text-taking fake received. It is reset to "untouched" before each
    // empty-text case, so a call that never reaches the fake fails both the null check and the
    // empty-string check.
    const char* text = "untouched";
} seen;

// Static arrays handed out as library buffers. The fake release functions only count calls and
// never delete, because these arrays were not allocated.
std::int64_t idBuffer[3] = {11, 22, 33};
std::uint8_t imageBuffer[6] = {1, 2, 3, 4, 5, 6};
// 1 << 20 is 1,048,576 'x' characters, a one-megabyte template.
std::string bigTemplate(1 << 20, 'x');

// Heap copy of the text including its terminating NUL (size + 1 bytes), released by the fake
// CIDBIO_FreeString with delete[]. Each copy must therefore be released through CIDBio for
// freedTexts to match.
char* libraryText(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Each test replaces library entry points with fakes. The constructor saves every pointer listed
// by CONSUMIDOR_CIDBIO_ENTRY_POINTS and the destructor puts them back, so fakes never carry over
// into later tests.
class CIDBioOverAFakeLibrary : public ::testing::Test {
protected:
    CIDBioOverAFakeLibrary() {
        // seen is a global shared by the captureless fakes, so its counters are zeroed before
        // every test.
        seen = Seen{};
// X-macro: for each (result, name, args) entry this expands to saved_.name = CIDBIO_name;.
#define SAVE(result, name, args) saved_.name = CIDBIO_##name;
        CONSUMIDOR_CIDBIO_ENTRY_POINTS(SAVE)
#undef SAVE
        CIDBIO_FreeByteArray = [](std::uint8_t*) { ++seen.freedBytes; };
        CIDBIO_FreeString = [](char* text) {
            ++seen.freedTexts;
            // delete[] matches the new[] in libraryText.
            delete[] text;
        };
        CIDBIO_FreeIDArray = [](std::int64_t*) { ++seen.freedIds; };
    }
    // Restores every entry point, including ones a test set to nullptr or to its own fake.
    ~CIDBioOverAFakeLibrary() override {
#define RESTORE(result, name, args) CIDBIO_##name = saved_.name;
        CONSUMIDOR_CIDBIO_ENTRY_POINTS(RESTORE)
#undef RESTORE
    }

private:
    // One member per entry point, of that entry point's CIDBIO_<name>_t type, starting as nullptr.
    struct Saved {
#define FIELD(result, name, args) CIDBIO_##name##_t name = nullptr;
        CONSUMIDOR_CIDBIO_ENTRY_POINTS(FIELD)
#undef FIELD
    } saved_;
};

// The capture fails with -5, writes 640x480, but leaves the image pointer unset. CIDBio must still
// return -5, empty the caller's prefilled image, and release nothing.
TEST_F(CIDBioOverAFakeLibrary, AFailedCaptureThatLeftNoBufferGivesAnEmptyImage) {
    CIDBIO_CaptureImage = [](std::uint8_t**, std::int32_t* w, std::int32_t* h) {
        *w = 640;
        *h = 480;
        return -5;
    };
    // Prefilled with one byte so the test shows the wrapper clears the output rather than leaving
    // it as it was.
    ByteArray image{9};
    std::int32_t width = 0;
    std::int32_t height = 0;
    EXPECT_EQ(CIDBio().CaptureImage(image, width, height), -5);
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(seen.freedBytes, 0);
}

// Status -4 together with a 3x2 buffer: all 6 bytes are still copied out, and the buffer is
// released exactly once.
TEST_F(CIDBioOverAFakeLibrary, BuffersAreCopiedAlsoAfterAFailedStatusAndReleasedOnce) {
    CIDBIO_CaptureImage = [](std::uint8_t** image, std::int32_t* w, std::int32_t* h) {
        *image = imageBuffer;
        *w = 3;
        *h = 2;
        return -4;
    };
    ByteArray image;
    std::int32_t width = 0;
    std::int32_t height = 0;
    EXPECT_EQ(CIDBio().CaptureImage(image, width, height), -4);
    EXPECT_EQ(image, (ByteArray{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(seen.freedBytes, 1);
}

// A count of -3 and a width of -3 yield empty outputs instead of copies, yet each library buffer
// is still released once.
TEST_F(CIDBioOverAFakeLibrary, NegativeCountsGiveEmptyArraysAndStillReleaseTheBuffer) {
    CIDBIO_GetTemplateIDs = [](std::int64_t** ids, std::int32_t* count) {
        *ids = idBuffer;
        *count = -3;
        return 0;
    };
    CIDBIO_CaptureImage = [](std::uint8_t** image, std::int32_t* w, std::int32_t* h) {
        *image = imageBuffer;
        *w = -3;
        *h = 2;
        return 0;
    };
    // Prefilled so an empty result proves the array was cleared.
    Int64Array ids{1};
    std::int32_t count = 0;
    EXPECT_EQ(CIDBio().GetTemplateIDs(ids, count), 0);
    EXPECT_TRUE(ids.empty());
    ByteArray image{1};
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Width -3 with height 2: the image comes back empty rather than sized from the negative
    // dimension.
    CIDBio().CaptureImage(image, width, height);
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(seen.freedIds, 1);
    EXPECT_EQ(seen.freedBytes, 1);
}

// Status 12345 appears in no list and is returned unchanged. The whole 1 MB text is copied, and
// the library copy is released once.
TEST_F(CIDBioOverAFakeLibrary, AMegabyteTemplateAndUndocumentedStatusesPassThrough) {
    CIDBIO_GetTemplate = [](std::int64_t, char** text) {
        *text = libraryText(bigTemplate);
        return 12345;
    };
    std::string templ;
    EXPECT_EQ(CIDBio().GetTemplate(1, templ), 12345);
    EXPECT_EQ(templ, bigTemplate);
    EXPECT_EQ(seen.freedTexts, 1);
}

// With GetTemplate unbound only that call throws UnboundEntryPoint, while DeleteTemplate still
// works, so binding is checked per operation.
TEST_F(CIDBioOverAFakeLibrary, AnEntryPointTheLibraryLacksRaisesOnlyForItsOperation) {
    CIDBIO_GetTemplate = nullptr;
    CIDBIO_DeleteTemplate = [](std::int64_t) { return 0; };
    std::string templ;
    EXPECT_THROW(CIDBio().GetTemplate(1, templ), devices::UnboundEntryPoint);
    EXPECT_EQ(CIDBio().DeleteTemplate(1), 0);
}

// The library fails with -1 yet hands over a text. The message comes back as "", and the text is
// still released.
TEST_F(CIDBioOverAFakeLibrary, AnErrorMessageTheLibraryCannotGiveIsEmpty) {
    CIDBIO_GetErrorMessage = [](std::int32_t, char** text) {
        *text = libraryText("half a message");
        return -1;
    };
    EXPECT_EQ(CIDBio::GetErrorMessage(-18), "");
    EXPECT_EQ(seen.freedTexts, 1);
}

// Empty texts reach the library as null pointers for some operations and as empty strings
// for others.
struct EmptyTextCase {
    // Name printed with a failing expectation so the failing case can be identified.
    const char* operation;
    std::function<void()> call;
    // True when an empty text must reach the library as nullptr, false when it must arrive as "".
    bool asNull;
};

TEST_F(CIDBioOverAFakeLibrary, EmptyTextsAreHandedOverAsNullOrAsEmptyStrings) {
    // Comma operator: stores the received pointer in seen.text, then returns status 0.
    CIDBIO_SetSerialCommPort = [](const char* t) { return seen.text = t, 0; };
    CIDBIO_MatchTemplates = [](const char* t, const char*, std::int32_t*) {
        return seen.text = t, 0;
    };
    CIDBIO_MatchTemplateByID = [](std::int64_t, const char* t, std::int32_t*) {
        return seen.text = t, 0;
    };
    CIDBIO_SetParameter = [](std::int32_t, const char* t) { return seen.text = t, 0; };
    CIDBIO_UpdateFirmware = [](const char* t) { return seen.text = t, 0; };
    CIDBIO_MergeTemplates = [](const char* t, const char*, const char*, char**) {
        return seen.text = t, 0;
    };
    CIDBIO_SaveTemplate = [](std::int64_t, const char* t) { return seen.text = t, 0; };
    std::int32_t score = 0;
    std::string merged;
    // Seven cases: the first five expect nullptr, and MergeTemplates and SaveTemplate expect an
    // empty string.
    const std::array<EmptyTextCase, 7> cases = {{
        {"SetSerialCommPort", [] { CIDBio::SetSerialCommPort(""); }, true},
        {"MatchTemplates", [&] { CIDBio().MatchTemplates("", "", score); }, true},
        {"MatchTemplateByID", [&] { CIDBio().MatchTemplateByID(1, "", score); }, true},
        {"SetParameter", [] { CIDBio().SetParameter(4, ""); }, true},
        {"UpdateFirmware", [] { CIDBio().UpdateFirmware(""); }, true},
        {"MergeTemplates", [&] { CIDBio().MergeTemplates("", "", "", merged); }, false},
        {"SaveTemplate", [] { CIDBio().SaveTemplate(1, ""); }, false},
    }};
    for (const auto& c : cases) {
        seen.text = "untouched";
        c.call();
        if (c.asNull) {
            EXPECT_EQ(seen.text, nullptr) << c.operation;
        } else {
            // ASSERT stops the test before EXPECT_STREQ could dereference a null pointer.
            ASSERT_NE(seen.text, nullptr) << c.operation;
            EXPECT_STREQ(seen.text, "") << c.operation;
        }
    }
}

}  // namespace
}  // namespace consumidor
