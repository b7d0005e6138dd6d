#pragma once
// A block of on-screen keys for the dialogs: rows of captions, each key a large touch button
// that reports its caption when pressed.

#include <functional>

#include <QList>
#include <QStringList>
#include <QWidget>

#include "platform/qt/Metrics.h"

namespace consumidor::platform::qt {

class KeyGrid : public QWidget {
public:
    KeyGrid(QWidget* parent, const Metrics& metrics, const QList<QStringList>& rows,
            std::function<void(const QString& key)> onKey);
};

}  // namespace consumidor::platform::qt
