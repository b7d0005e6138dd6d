#pragma once
// The process's QApplication. A host written with Qt has its own, which the plug-in uses and
// never destroys; any other host gets one made by the plug-in and kept for the life of the
// process (Qt is never unloaded). Without a display Qt would abort the whole host while
// making it, so the environment is checked first.

#include <functional>
#include <optional>
#include <string>

namespace consumidor::platform::qt {

// Reads an environment variable; null when unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// Why a QApplication cannot be made in this environment: none of DISPLAY, WAYLAND_DISPLAY
// and QT_QPA_PLATFORM is set. Empty when one is.
std::optional<std::string> missingDisplay(const EnvironmentLookup& lookup);

// Whether a display named by DISPLAY (":0", "unix:1.0", or a remote "host:0") may be reached:
// a local X server must accept a connection on its socket; a remote one is not checked.
bool xDisplayReachable(const std::string& display);

// Makes sure a QApplication exists and may be used from the calling thread; throws
// std::runtime_error with a message for the operator when it cannot.
void ensureApplication();

}  // namespace consumidor::platform::qt
