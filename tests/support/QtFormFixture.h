#pragma once
// A till whose form is shown by the Qt user interface, offscreen: the FormFixture's till with
// the production window instead of a script. A test drives the real widgets with the actions
// of support/QtActions.h, queued before the call.

#include <memory>
#include <string>

#include "platform/qt/QtUi.h"
#include "support/FormFixture.h"
#include "support/QtActions.h"

namespace consumidor::test {

class QtFormFixture : public FormFixture {
protected:
    // Starts the till on the Qt window.
    void startQt() {
        qtUi = std::make_unique<platform::qt::QtUi>();
        startWith(*qtUi);
    }

    QWidget& window() { return *qtUi->formWindow(); }

    template <class W = QWidget>
    W& widget(const char* control) {
        W* w = window().findChild<W*>(control);
        if (w == nullptr) {
            throw std::out_of_range(std::string("no widget ") + control);
        }
        return *w;
    }

    void clickOn(const char* control) { QTest::mouseClick(&widget(control), Qt::LeftButton); }

    std::unique_ptr<platform::qt::QtUi> qtUi;
};

}  // namespace consumidor::test
