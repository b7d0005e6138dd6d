#include "platform/qt/KeyGrid.h"

#include <QGridLayout>

#include "platform/qt/TouchButton.h"

namespace consumidor::platform::qt {

KeyGrid::KeyGrid(QWidget* parent, const Metrics& metrics, const QList<QStringList>& rows,
                 std::function<void(const QString& key)> onKey, QSize keyUnits)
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
            key->setMinimumSize(metrics.px(keyUnits.width()), metrics.px(keyUnits.height()));
            key->setCaption(caption);
            connect(key, &QPushButton::clicked, [onKey, caption] { onKey(caption); });
            grid->addWidget(key, r, c);
        }
    }
}

}  // namespace consumidor::platform::qt
