#include "platform/qt/QtApplication.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <QApplication>
#include <QThread>

namespace consumidor::platform::qt {

namespace {

// QApplication keeps references to argc and argv for its whole life.
int applicationArgc = 1;
char applicationName[] = "consumidor";
char* applicationArgv[] = {applicationName, nullptr};

void requireUsable(const QCoreApplication& instance) {
    if (qobject_cast<const QApplication*>(&instance) == nullptr) {
        throw std::runtime_error(
            "o programa hospedeiro criou uma aplicação Qt sem janelas (QCoreApplication): a "
            "tela do consumidor precisa de uma QApplication");
    }
    if (QThread::currentThread() != instance.thread()) {
        throw std::runtime_error(
            "a tela do consumidor deve ser aberta na thread da interface do programa hospedeiro");
    }
}

// Whether a Unix socket accepts a connection; an abstract name starts with a zero byte.
bool socketAccepts(const std::string& name, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (name.size() + offset >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path + offset, name.data(), name.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());
    const bool accepted = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return accepted;
}

const char* environmentValue(const char* name) {
    return std::getenv(name);
}

// Qt aborts the process when the X server DISPLAY names cannot be reached and nothing else
// was asked for, so a local display is tried first.
std::optional<std::string> unreachableDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* display = std::getenv("DISPLAY");
    const bool chosen =
        (platform != nullptr && *platform != '\0') || (wayland != nullptr && *wayland != '\0');
    if (chosen || display == nullptr || xDisplayReachable(display)) {
        return std::nullopt;
    }
    return std::string("a tela ") + display +
           " (DISPLAY) não responde: verifique o servidor gráfico, ou defina CONSUMIDOR_SCRIPT "
           "para operar sem tela";
}

}  // namespace

bool xDisplayReachable(const std::string& display) {
    const auto colon = display.rfind(':');
    const std::string host = colon == std::string::npos ? "" : display.substr(0, colon);
    if (colon == std::string::npos || (!host.empty() && host != "unix")) {
        return true;  // remote, or a form this check does not know: left to Qt
    }
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    const std::string path = "/tmp/.X11-unix/X" + number;
    return socketAccepts(path, true) || socketAccepts(path, false);
}

std::optional<std::string> missingDisplay(const EnvironmentLookup& lookup) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = lookup(name);
        if (value != nullptr && *value != '\0') {
            return std::nullopt;
        }
    }
    return "nenhuma tela disponível: defina DISPLAY ou WAYLAND_DISPLAY (ou QT_QPA_PLATFORM, "
           "como offscreen), ou CONSUMIDOR_SCRIPT para operar sem tela";
}

void ensureApplication() {
    if (const QCoreApplication* instance = QCoreApplication::instance()) {
        requireUsable(*instance);
        return;
    }
    if (const auto problem = missingDisplay(environmentValue)) {
        throw std::runtime_error(*problem);
    }
    if (const auto problem = unreachableDisplay()) {
        throw std::runtime_error(*problem);
    }
    // Made once and never destroyed: the host may call again, and Qt stays loaded.
    new QApplication(applicationArgc, applicationArgv);
}

}  // namespace consumidor::platform::qt
