#include "platform/qt/KeyGrid.h"

#include <QGridLayout>

#include "platform/qt/TouchButton.h"

namespace consumidor::platform::qt {

namespace {

// Keys are as large as the form's keypad keys: 70 x 56 form units at most, 44 at least.
constexpr int kKeyWidth = 56;
constexpr int kKeyHeight = 48;

}  // namespace

KeyGrid::KeyGrid(QWidget* parent, const Metrics& metrics, const QList<QStringList>& rows,
                 std::function<void(const QString& key)> onKey)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(metrics.px(4));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString caption = rows[r][c];
            auto* key = new TouchButton(this);
            key->setObjectName(QStringLiteral("key_") + caption);
            key->setFont(metrics.font(caption.size() == 1 ? 20 : 12, true));
            key->setMinimumSize(metrics.px(kKeyWidth), metrics.px(kKeyHeight));
            key->setCaption(caption);
            connect(key, &QPushButton::clicked, [onKey, caption] { onKey(caption); });
            grid->addWidget(key, r, c);
        }
    }
}

}  // namespace consumidor::platform::qt
