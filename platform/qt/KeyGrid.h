#pragma once
// A block of on-screen keys for the dialogs: rows of captions, each key a large touch button
// that reports its caption when pressed.

#include <functional>

#include <QList>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include "platform/qt/Metrics.h"

namespace consumidor::platform::qt {

class KeyGrid : public QWidget {
public:
    // Keys 56 x 48 form units, as large as the form's keypad keys.
    static constexpr QSize kKeyUnits{56, 48};

    // keyUnits: a key's smallest size in form units, smaller for grids with many keys so that
    // the dialog still fits the screen.
    KeyGrid(QWidget* parent, const Metrics& metrics, const QList<QStringList>& rows,
            std::function<void(const QString& key)> onKey, QSize keyUnits = kKeyUnits);
};

}  // namespace consumidor::platform::qt
