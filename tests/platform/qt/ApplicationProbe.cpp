// Asks the plug-in's Qt user interface for its application in a process without one, and
// says what happened: "ok", or the error's message with exit status 1.

#include <cstdio>
#include <exception>

#include "platform/qt/QtApplication.h"

int main() {
    try {
        consumidor::platform::qt::ensureApplication();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::puts("ok");
    return 0;
}
