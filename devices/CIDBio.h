#pragma once
// The IdBio reader library seen as the package's own types: each operation calls the bound
// entry point (platform/IdBioEntryPoints.h) and copies what the library allocated into a
// string or an array, handing the library's buffer back at once. Nothing else in the package
// calls the library.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace consumidor::devices {

using ByteArray = std::vector<std::uint8_t>;
using Int64Array = std::vector<std::int64_t>;

// An operation whose entry point the loaded library does not have (or no library is loaded).
class UnboundEntryPoint : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CIDBio {
public:
    // Class-level operations -------------------------------------------------------------
    static std::int32_t SetSerialCommPort(const std::string& port);
    static std::int32_t Init();
    static std::int32_t Terminate();
    // The library's text for a status; empty when the library cannot describe it.
    static std::string GetErrorMessage(std::int32_t status);
    // Copies and release the library's buffer; a null pointer gives an empty result and
    // releases nothing. A negative length or count gives an empty result too.
    static std::string CopyAndDeleteString(char* text);
    static ByteArray CopyAndDeleteBytes(std::uint8_t* buffer, std::int64_t length);
    static Int64Array CopyAndDeleteIds(std::int64_t* ids, std::int64_t count);

    // Instance operations ----------------------------------------------------------------
    std::int32_t CaptureImage(ByteArray& image, std::int32_t& width, std::int32_t& height);
    std::int32_t CaptureImageAndTemplate(std::string& templ, ByteArray& image, std::int32_t& width,
                                         std::int32_t& height, std::int32_t& quality);
    std::int32_t CaptureAndEnroll(std::int64_t id);
    std::int32_t CaptureAndIdentify(std::int64_t& id, std::int32_t& score, std::int32_t& quality);
    std::int32_t CaptureAndMatch(std::int64_t id, std::int32_t& score, std::int32_t& quality);
    std::int32_t CheckFingerprint(ByteArray& image, std::int32_t& width, std::int32_t& height);
    std::int32_t CancelCapture();
    std::int32_t ExtractTemplateFromImage(std::int32_t width, std::int32_t height,
                                          const ByteArray& image, std::string& templ,
                                          std::int32_t& quality);
    std::int32_t MergeTemplates(const std::string& t1, const std::string& t2, const std::string& t3,
                                std::string& merged);
    std::int32_t MatchTemplates(const std::string& t1, const std::string& t2, std::int32_t& score);
    std::int32_t MatchTemplateByID(std::int64_t id, const std::string& templ, std::int32_t& score);
    std::int32_t GetTemplateIDs(Int64Array& ids, std::int32_t& count);
    std::int32_t GetTemplate(std::int64_t id, std::string& templ);
    std::int32_t SaveTemplate(std::int64_t id, const std::string& templ);
    std::int32_t DeleteTemplate(std::int64_t id);
    std::int32_t DeleteAllTemplates();
    std::int32_t SetParameter(std::int32_t number, const std::string& value);
    std::int32_t GetParameter(std::int32_t number, std::string& value);
    std::int32_t GetDeviceInfo(std::string& version, std::string& serialNumber, std::string& model);
    std::int32_t UpdateFirmware(const std::string& path);
};

}  // namespace consumidor::devices
