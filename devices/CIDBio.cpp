/*
 * Wraps each IdBio library entry point in a method that checks it is bound before calling it.
 * Results come back as status codes plus out-parameters. Whenever the library hands back a string,
 * byte buffer or id array, the wrapper copies it into a std::string or vector and then releases
 * the original through the library's matching free entry point. Class-level methods cover port
 * setup, Init/Terminate and error texts. The instance methods carry no state, so a temporary
 * CIDBio object is enough to call them, once Init has succeeded.
 */
#include "devices/CIDBio.h"

#include <algorithm>

#include "platform/IdBioEntryPoints.h"

namespace consumidor::devices {

namespace {

// Calls a bound entry point; raises instead of calling an empty one.
template <typename Pointer, typename... Args>
auto call(Pointer entryPoint, const char* name, Args... args) {
    // An entry point the loaded library lacks is null. It raises UnboundEntryPoint carrying the
    // CIDBIO_ name rather than being called.
    if (entryPoint == nullptr) {
        throw UnboundEntryPoint(std::string("leitor biométrico: ") + name + " não carregada");
    }
    return entryPoint(args...);
}
// __VA_OPT__ adds the comma only when there are arguments: CIDBIO_CALL(Init) becomes
// call(CIDBIO_Init, "CIDBIO_Init").
#define CIDBIO_CALL(name, ...) call(CIDBIO_##name, "CIDBIO_" #name __VA_OPT__(, ) __VA_ARGS__)

// The texts some operations hand over as a null pointer when empty.
const char* nullWhenEmpty(const std::string& text) {
    // The pointer lives only as long as the string, which holds for these calls because the
    // library receives it within the same full expression.
    return text.empty() ? nullptr : text.c_str();
}

// Width times height as a buffer length; nothing for a negative dimension.
std::int64_t area(std::int32_t width, std::int32_t height) {
    // The product is taken in 64 bits so that two large 32-bit sides cannot overflow. For example,
    // 256 × 288 gives 73728, and a width of −1 gives 0.
    return std::max<std::int64_t>(width, 0) * std::max<std::int64_t>(height, 0);
}

}  // namespace

std::string CIDBio::CopyAndDeleteString(char* text) {
    if (text == nullptr) {
        return {};
    }
    // Copied before the free; after FreeString the library's memory may no longer be read.
    std::string copy(text);
    CIDBIO_CALL(FreeString, text);
    return copy;
}

ByteArray CIDBio::CopyAndDeleteBytes(std::uint8_t* buffer, std::int64_t length) {
    if (buffer == nullptr) {
        return {};
    }
    // A negative length still releases the buffer but copies nothing.
    ByteArray copy(buffer, buffer + std::max<std::int64_t>(length, 0));
    CIDBIO_CALL(FreeByteArray, buffer);
    return copy;
}

Int64Array CIDBio::CopyAndDeleteIds(std::int64_t* ids, std::int64_t count) {
    if (ids == nullptr) {
        return {};
    }
    Int64Array copy(ids, ids + std::max<std::int64_t>(count, 0));
    CIDBIO_CALL(FreeIDArray, ids);
    return copy;
}

std::int32_t CIDBio::SetSerialCommPort(const std::string& port) {
    return CIDBIO_CALL(SetSerialCommPort, nullWhenEmpty(port));
}

std::int32_t CIDBio::Init() {
    return CIDBIO_CALL(Init);
}

std::int32_t CIDBio::Terminate() {
    return CIDBIO_CALL(Terminate);
}

std::string CIDBio::GetErrorMessage(std::int32_t status) {
    char* message = nullptr;
    const std::int32_t result = CIDBIO_CALL(GetErrorMessage, status, &message);
    std::string text = CopyAndDeleteString(message);
    // The library's text is copied and released even when the status is negative, and then
    // discarded in that case.
    return result < 0 ? std::string() : text;
}

std::int32_t CIDBio::CaptureImage(ByteArray& image, std::int32_t& width, std::int32_t& height) {
    std::uint8_t* buffer = nullptr;
    // Zeroed first so that if the library leaves them untouched, area gives 0 and nothing is
    // copied.
    width = height = 0;
    const std::int32_t status = CIDBIO_CALL(CaptureImage, &buffer, &width, &height);
    // The copy length is width times height bytes; for example, 300 × 400 copies 120000.
    image = CopyAndDeleteBytes(buffer, area(width, height));
    return status;
}

std::int32_t CIDBio::CaptureImageAndTemplate(std::string& templ, ByteArray& image,
                                             std::int32_t& width, std::int32_t& height,
                                             std::int32_t& quality) {
    char* text = nullptr;
    std::uint8_t* buffer = nullptr;
    // All three outputs are zeroed for the same reason, so a failed capture leaves no stale size
    // or quality.
    width = height = quality = 0;
    const std::int32_t status =
        CIDBIO_CALL(CaptureImageAndTemplate, &text, &buffer, &width, &height, &quality);
    // Both buffers are released whatever the status, the template first.
    templ = CopyAndDeleteString(text);
    image = CopyAndDeleteBytes(buffer, area(width, height));
    return status;
}

std::int32_t CIDBio::CaptureAndEnroll(std::int64_t id) {
    return CIDBIO_CALL(CaptureAndEnroll, id);
}

std::int32_t CIDBio::CaptureAndIdentify(std::int64_t& id, std::int32_t& score,
                                        std::int32_t& quality) {
    // The library writes id, score and quality straight into the caller's variables.
    return CIDBIO_CALL(CaptureAndIdentify, &id, &score, &quality);
}

std::int32_t CIDBio::CaptureAndMatch(std::int64_t id, std::int32_t& score, std::int32_t& quality) {
    return CIDBIO_CALL(CaptureAndMatch, id, &score, &quality);
}

std::int32_t CIDBio::CheckFingerprint(ByteArray& image, std::int32_t& width, std::int32_t& height) {
    std::uint8_t* buffer = nullptr;
    width = height = 0;
    const std::int32_t status = CIDBIO_CALL(CheckFingerprint, &buffer, &width, &height);
    image = CopyAndDeleteBytes(buffer, area(width, height));
    return status;
}

std::int32_t CIDBio::CancelCapture() {
    return CIDBIO_CALL(CancelCapture);
}

std::int32_t CIDBio::ExtractTemplateFromImage(std::int32_t width, std::int32_t height,
                                              const ByteArray& image, std::string& templ,
                                              std::int32_t& quality) {
    char* text = nullptr;
    const std::int32_t status =
        CIDBIO_CALL(ExtractTemplateFromImage, width, height, image.data(), &text, &quality);
    templ = CopyAndDeleteString(text);
    return status;
}

std::int32_t CIDBio::MergeTemplates(const std::string& t1, const std::string& t2,
                                    const std::string& t3, std::string& merged) {
    char* text = nullptr;
    const std::int32_t status =
        CIDBIO_CALL(MergeTemplates, t1.c_str(), t2.c_str(), t3.c_str(), &text);
    merged = CopyAndDeleteString(text);
    return status;
}

std::int32_t CIDBio::MatchTemplates(const std::string& t1, const std::string& t2,
                                    std::int32_t& score) {
    // An empty template is handed over as a null pointer.
    return CIDBIO_CALL(MatchTemplates, nullWhenEmpty(t1), nullWhenEmpty(t2), &score);
}

std::int32_t CIDBio::MatchTemplateByID(std::int64_t id, const std::string& templ,
                                       std::int32_t& score) {
    return CIDBIO_CALL(MatchTemplateByID, id, nullWhenEmpty(templ), &score);
}

std::int32_t CIDBio::GetTemplateIDs(Int64Array& ids, std::int32_t& count) {
    std::int64_t* buffer = nullptr;
    // The int32 count the library writes widens to int64 for the copy; a negative count copies
    // nothing.
    count = 0;
    const std::int32_t status = CIDBIO_CALL(GetTemplateIDs, &buffer, &count);
    ids = CopyAndDeleteIds(buffer, count);
    return status;
}

std::int32_t CIDBio::GetTemplate(std::int64_t id, std::string& templ) {
    char* text = nullptr;
    const std::int32_t status = CIDBIO_CALL(GetTemplate, id, &text);
    templ = CopyAndDeleteString(text);
    return status;
}

std::int32_t CIDBio::SaveTemplate(std::int64_t id, const std::string& templ) {
    // The template always goes as its C string, even when empty.
    return CIDBIO_CALL(SaveTemplate, id, templ.c_str());
}

std::int32_t CIDBio::DeleteTemplate(std::int64_t id) {
    return CIDBIO_CALL(DeleteTemplate, id);
}

std::int32_t CIDBio::DeleteAllTemplates() {
    return CIDBIO_CALL(DeleteAllTemplates);
}

std::int32_t CIDBio::SetParameter(std::int32_t number, const std::string& value) {
    return CIDBIO_CALL(SetParameter, number, nullWhenEmpty(value));
}

std::int32_t CIDBio::GetParameter(std::int32_t number, std::string& value) {
    char* text = nullptr;
    const std::int32_t status = CIDBIO_CALL(GetParameter, number, &text);
    value = CopyAndDeleteString(text);
    return status;
}

std::int32_t CIDBio::GetDeviceInfo(std::string& version, std::string& serialNumber,
                                   std::string& model) {
    char* versionText = nullptr;
    char* serialText = nullptr;
    char* modelText = nullptr;
    // Three separate library strings, each copied and released in turn; any that is null gives an
    // empty string.
    const std::int32_t status = CIDBIO_CALL(GetDeviceInfo, &versionText, &serialText, &modelText);
    version = CopyAndDeleteString(versionText);
    serialNumber = CopyAndDeleteString(serialText);
    model = CopyAndDeleteString(modelText);
    return status;
}

std::int32_t CIDBio::UpdateFirmware(const std::string& path) {
    return CIDBIO_CALL(UpdateFirmware, nullWhenEmpty(path));
}

}  // namespace consumidor::devices
