/*
 * Loads the IdBio reader library with dlopen and fills each entry-point variable from the symbol
 * it exports. The handle and the binding are shared by every DlopenIdBioLibrary in the process and
 * guarded by one mutex.
 */
#include "platform/fingerprint/DlopenIdBioLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace consumidor::platform::fingerprint {

namespace {

// The one handle of the loaded library; never closed.
void* libraryHandle = nullptr;
std::mutex bindingMutex;

template <typename Pointer>
void bind(void* handle, Pointer& variable, const char* name) {
    // dlsym gives null for an absent symbol, which leaves that variable null.
    variable = reinterpret_cast<Pointer>(dlsym(handle, name));
}

void bindEntryPoints(void* handle) {
// Expands to one bind per listed entry point, pairing the variable CIDBIO_x with the symbol
// "CIDBIO_x".
#define CONSUMIDOR_CIDBIO_BIND(result, name, args) bind(handle, CIDBIO_##name, "CIDBIO_" #name);
    CONSUMIDOR_CIDBIO_ENTRY_POINTS(CONSUMIDOR_CIDBIO_BIND)
#undef CONSUMIDOR_CIDBIO_BIND
}

}  // namespace

bool StartLeitorIdBio(const std::string& libraryName) {
    const std::lock_guard lock(bindingMutex);
    // Only the first successful load opens a file; later calls, even ones naming another library,
    // rebind from that handle.
    if (libraryHandle == nullptr) {
        libraryHandle = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (libraryHandle == nullptr) {
        return false;
    }
    bindEntryPoints(libraryHandle);
    return true;
}

DlopenIdBioLibrary::DlopenIdBioLibrary(std::string libraryName)
    : libraryName_(std::move(libraryName)) {}

bool DlopenIdBioLibrary::StartLeitorIdBio() {
    return fingerprint::StartLeitorIdBio(libraryName_);
}

}  // namespace consumidor::platform::fingerprint
