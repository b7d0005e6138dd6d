#include "platform/qt/QtApplication.h"

#include <cstdlib>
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

}  // namespace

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
    if (const auto problem = missingDisplay([](const char* name) { return std::getenv(name); })) {
        throw std::runtime_error(*problem);
    }
    // Made once and never destroyed: the host may call again, and Qt stays loaded.
    new QApplication(applicationArgc, applicationArgv);
}

}  // namespace consumidor::platform::qt
