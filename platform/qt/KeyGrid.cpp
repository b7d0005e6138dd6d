/*
 * Lays out on-screen keys in a grid, one TouchButton per caption, and each click passes its
 * caption to onKey. alphabeticRows supplies a letter layout and typeInto turns those captions into
 * edits of a line, so a dialog joins the two through its onKey callback.
 */
#include "platform/qt/KeyGrid.h"

#include <QGridLayout>

#include "platform/qt/TouchButton.h"

namespace consumidor::platform::qt {

const QString KeyGrid::kCorrect = QStringLiteral("Corrigir");
const QString KeyGrid::kSpace = QStringLiteral("Espaço");

KeyGrid::KeyGrid(QWidget* parent, const Metrics& metrics, const QList<QStringList>& rows,
                 std::function<void(const QString& key)> onKey, QSize keyUnits)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(metrics.px(4));
    for (int r = 0; r < rows.size(); ++r) {
        int column = 0;
        for (const QString& caption : rows[r]) {
            // A caption of more than one character is a word key: it spans two columns and uses
            // the smaller font.
            const bool word = caption.size() > 1;
            auto* key = new TouchButton(this);
            key->setObjectName(QStringLiteral("key_") + caption);
            key->setFont(metrics.font(word ? 14 : 20, true));
            key->setMinimumSize(metrics.px(keyUnits.width()), metrics.px(keyUnits.height()));
            key->setCaption(caption);
            // The caption is copied into the slot, so each button reports its own key.
            connect(key, &QPushButton::clicked, [onKey, caption] { onKey(caption); });
            const int span = word ? 2 : 1;
            grid->addWidget(key, r, column, 1, span);
            // For example, in the second alphabetic row nine letters take columns 0 to 8 and
            // Corrigir takes 9 and 10, so that grid has eleven columns.
            column += span;
        }
    }
    // Every column a key wide, also one that only a word key's second half reaches.
    for (int c = 0; c < grid->columnCount(); ++c) {
        grid->setColumnMinimumWidth(c, metrics.px(keyUnits.width()));
    }
}

QList<QStringList> KeyGrid::alphabeticRows(bool withDigits) {
    QList<QStringList> rows = {
        {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"},
        {"A", "S", "D", "F", "G", "H", "J", "K", "L", kCorrect},
        {"Z", "X", "C", "V", "B", "N", "M", kSpace},
    };
    if (withDigits) {
        // The digit row goes first, above the letters.
        rows.prepend({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"});
    }
    return rows;
}

void KeyGrid::typeInto(QLineEdit& line, const QString& key) {
    if (key == kCorrect) {
        // Corrigir is checked before any insert, so its caption is never typed.
        line.backspace();
    } else {
        // The line's maximum length and validator hold for keys as for typing.
        line.insert(key == kSpace ? QStringLiteral(" ") : key);
    }
}

}  // namespace consumidor::platform::qt
