#pragma once
// A block of on-screen keys for the dialogs: rows of captions, each key a large touch button
// that reports its caption when pressed. A key named by a word (Corrigir, Espaço) is two keys
// wide, so that its caption is read whole.

#include <functional>

#include <QLineEdit>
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
    static const QString kCorrect;
    static const QString kSpace;

    // keyUnits: a key's smallest size in form units, smaller for grids with many keys so that
    // the dialog still fits the screen.
    KeyGrid(QWidget* parent, const Metrics& metrics, const QList<QStringList>& rows,
            std::function<void(const QString& key)> onKey, QSize keyUnits = kKeyUnits);

    // The letters of an alphabetic keyboard with Corrigir and Espaço, under a row of digits
    // when withDigits.
    static QList<QStringList> alphabeticRows(bool withDigits);
    // What a key of those rows does to the line: Corrigir erases a character, Espaço types a
    // blank, any other key types its caption.
    static void typeInto(QLineEdit& line, const QString& key);
};

}  // namespace consumidor::platform::qt
