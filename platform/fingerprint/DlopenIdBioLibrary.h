#pragma once
// The IdBio reader library loaded at run time with dlopen, never linked: the Linux build of
// the vendor's library (libcidbio.so) by default, or the file a setting names.

#include <string>

#include "platform/IdBioEntryPoints.h"

namespace consumidor::platform::fingerprint {

// The vendor's library, found through the system's library search order.
inline constexpr const char* kDefaultIdBioLibrary = "libcidbio.so";

class DlopenIdBioLibrary final : public IdBioLibrary {
public:
    explicit DlopenIdBioLibrary(std::string libraryName = kDefaultIdBioLibrary);
    bool StartLeitorIdBio() override;

private:
    std::string libraryName_;
};

// The package-wide start: loads libraryName once per process (the handle is kept for the
// process's life, since bound pointers must stay valid) and binds the 27 variables.
bool StartLeitorIdBio(const std::string& libraryName);

}  // namespace consumidor::platform::fingerprint
