#include "platform/qt/KeypadDialog.h"

#include <QRegularExpressionValidator>

#include "platform/qt/KeyGrid.h"

namespace consumidor::platform::qt {

KeypadDialog::KeypadDialog(QWidget* parent, const Metrics& metrics, const KeypadRequest& request,
                           const std::string& initial)
    : TouchDialog(parent, metrics, QString::fromStdString(request.title)),
      value_(new QLineEdit(this)),
      required_(new QLabel(this)),
      requiredText_(QString::fromStdString(request.requiredText)) {
    auto* prompt = new QLabel(QString::fromStdString(request.prompt), this);
    prompt->setObjectName(QStringLiteral("prompt"));
    prompt->setWordWrap(true);
    prompt->setFont(metrics.font(15));  // read at arm's length, like the form's captions
    value_->setObjectName(QStringLiteral("value"));
    value_->setFont(metrics.font(20, true));
    value_->setMinimumHeight(metrics.px(40));
    value_->setMinimumWidth(metrics.px(200));
    value_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), value_));
    if (request.maxLength > 0) {
        value_->setMaxLength(request.maxLength);
    }
    value_->setEchoMode(request.masked ? QLineEdit::Password : QLineEdit::Normal);
    value_->setText(QString::fromStdString(initial));
    required_->setObjectName(QStringLiteral("required"));
    required_->setStyleSheet(QStringLiteral("color: #b00020;"));
    required_->hide();

    // The prompt and the value beside the keys, not above them: the screen is wide and not
    // tall, and the keys keep their full size with the dialog well inside the screen's height.
    auto* typed = new QVBoxLayout;
    typed->setSpacing(metrics.px(8));
    typed->addWidget(prompt);
    typed->addWidget(value_);
    typed->addWidget(required_);
    typed->addStretch();
    auto* row = new QHBoxLayout;
    row->setSpacing(metrics.px(12));
    row->addLayout(typed, 1);
    row->addWidget(
        new KeyGrid(this, metrics,
                    {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {KeyGrid::kCorrect, "0"}},
                    [this](const QString& key) { press(key); }));
    content().addLayout(row);

    QPushButton& ok = addButton(QStringLiteral("OK"), QStringLiteral("ok"));
    QPushButton& cancel = addButton(QStringLiteral("Cancelar"), QStringLiteral("cancel"));
    ok.setDefault(true);
    connect(&ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(&cancel, &QPushButton::clicked, this, &QDialog::reject);
    value_->setFocus();
}

void KeypadDialog::press(const QString& key) {
    KeyGrid::typeInto(*value_, key);
    required_->hide();
}

// Confirming an empty value where one is required shows why and stays open.
void KeypadDialog::done(int result) {
    if (result == QDialog::Accepted && value_->text().isEmpty() && !requiredText_.isEmpty()) {
        required_->setText(requiredText_);
        required_->show();
        return;
    }
    TouchDialog::done(result);
}

std::optional<std::string> KeypadDialog::ask() {
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return value_->text().toStdString();
}

}  // namespace consumidor::platform::qt
