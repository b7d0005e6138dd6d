#include "platform/IdBioEntryPoints.h"

// Exported from the plug-in (plugin/exports.map), hence the default visibility.
extern "C" {
#define CONSUMIDOR_CIDBIO_DEFINITION(result, name, args) \
    __attribute__((visibility("default"))) CIDBIO_##name##_t CIDBIO_##name = nullptr;
CONSUMIDOR_CIDBIO_ENTRY_POINTS(CONSUMIDOR_CIDBIO_DEFINITION)
#undef CONSUMIDOR_CIDBIO_DEFINITION
}
