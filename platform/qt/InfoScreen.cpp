/*
 * Builds a titled screen showing a word-wrapped description at least 360 form units wide. Its
 * single Fechar button is the default and accepts the dialog.
 */
#include "platform/qt/InfoScreen.h"

namespace consumidor::platform::qt {

InfoScreen::InfoScreen(QWidget* parent, const Metrics& metrics, const QString& title,
                       const QString& description)
    : TouchDialog(parent, metrics, title) {
    setObjectName(QStringLiteral("infoScreen"));
    auto* text = new QLabel(description, this);
    text->setObjectName(QStringLiteral("text"));
    text->setWordWrap(true);
    text->setMinimumWidth(metrics.px(360));
    content().addWidget(text);
    QPushButton& close = addButton(QStringLiteral("Fechar"), QStringLiteral("close"));
    close.setDefault(true);
    connect(&close, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace consumidor::platform::qt
