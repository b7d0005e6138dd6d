#pragma once
// The IdBio reader library's entry points, as package-wide function-pointer variables named
// exactly like the library's functions. They are empty until the library is loaded and bound
// (platform/IdBioLibrary.h); the plug-in exports them, so a host sees what is bound.
//
// Every entry point is a plain C function: texts are zero-terminated 8-bit strings, template
// ids signed 64-bit integers, the rest 32-bit integers; a status is 0 for success and
// negative for an error. Buffers the library fills are the library's and go back to it
// through the matching CIDBIO_Free* function.

#include <cstdint>

// X(result, name, arguments): the 27 entry points in binding order.
#define CONSUMIDOR_CIDBIO_ENTRY_POINTS(X)                                                         \
    X(std::int32_t, SetSerialCommPort, (const char* port))                                        \
    X(std::int32_t, Init, ())                                                                     \
    X(std::int32_t, Terminate, ())                                                                \
    X(std::int32_t, CaptureImage,                                                                 \
      (std::uint8_t * *image, std::int32_t * width, std::int32_t * height))                       \
    X(std::int32_t, CaptureImageAndTemplate,                                                      \
      (char** templ, std::uint8_t** image, std::int32_t* width, std::int32_t* height,             \
       std::int32_t* quality))                                                                    \
    X(std::int32_t, CaptureAndEnroll, (std::int64_t id))                                          \
    X(std::int32_t, CaptureAndIdentify,                                                           \
      (std::int64_t * id, std::int32_t * score, std::int32_t * quality))                          \
    X(std::int32_t, CaptureAndMatch,                                                              \
      (std::int64_t id, std::int32_t * score, std::int32_t * quality))                            \
    X(std::int32_t, CheckFingerprint,                                                             \
      (std::uint8_t * *image, std::int32_t * width, std::int32_t * height))                       \
    X(std::int32_t, CancelCapture, ())                                                            \
    X(std::int32_t, ExtractTemplateFromImage,                                                     \
      (std::int32_t width, std::int32_t height, const std::uint8_t* image, char** templ,          \
       std::int32_t* quality))                                                                    \
    X(std::int32_t, MergeTemplates,                                                               \
      (const char* t1, const char* t2, const char* t3, char** merged))                            \
    X(std::int32_t, MatchTemplates, (const char* t1, const char* t2, std::int32_t* score))        \
    X(std::int32_t, MatchTemplateByID, (std::int64_t id, const char* templ, std::int32_t* score)) \
    X(std::int32_t, GetTemplateIDs, (std::int64_t * *ids, std::int32_t * count))                  \
    X(std::int32_t, GetTemplate, (std::int64_t id, char** templ))                                 \
    X(std::int32_t, SaveTemplate, (std::int64_t id, const char* templ))                           \
    X(std::int32_t, DeleteTemplate, (std::int64_t id))                                            \
    X(std::int32_t, DeleteAllTemplates, ())                                                       \
    X(std::int32_t, SetParameter, (std::int32_t param, const char* value))                        \
    X(std::int32_t, GetParameter, (std::int32_t param, char** value))                             \
    X(std::int32_t, GetDeviceInfo, (char** version, char** serialNumber, char** model))           \
    X(std::int32_t, UpdateFirmware, (const char* path))                                           \
    X(std::int32_t, GetErrorMessage, (std::int32_t code, char** message))                         \
    X(void, FreeByteArray, (std::uint8_t * buffer))                                               \
    X(void, FreeString, (char* text))                                                             \
    X(void, FreeIDArray, (std::int64_t * ids))

// The function-pointer types, CIDBIO_Init_t and so on.
#define CONSUMIDOR_CIDBIO_POINTER_TYPE(result, name, args) using CIDBIO_##name##_t = result(*) args;
CONSUMIDOR_CIDBIO_ENTRY_POINTS(CONSUMIDOR_CIDBIO_POINTER_TYPE)
#undef CONSUMIDOR_CIDBIO_POINTER_TYPE

// The variables, defined (and exported) by platform/IdBioEntryPoints.cpp. A library that
// implements the entry points (the simulator) takes the types only.
#ifndef CONSUMIDOR_CIDBIO_TYPES_ONLY
extern "C" {
#define CONSUMIDOR_CIDBIO_VARIABLE(result, name, args) extern CIDBIO_##name##_t CIDBIO_##name;
CONSUMIDOR_CIDBIO_ENTRY_POINTS(CONSUMIDOR_CIDBIO_VARIABLE)
#undef CONSUMIDOR_CIDBIO_VARIABLE
}
#endif

namespace consumidor::platform {

// Loads the reader library and binds the variables above.
class IdBioLibrary {
public:
    virtual ~IdBioLibrary() = default;
    // True when the library is loaded and its entry points bound (a missing name leaves its
    // variable empty); false when it cannot be loaded, the variables then keeping what they
    // held. A later call reuses the library already loaded and binds again.
    virtual bool StartLeitorIdBio() = 0;
};

}  // namespace consumidor::platform
