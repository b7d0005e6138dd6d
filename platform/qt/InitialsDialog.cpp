/*
 * Builds the initials prompt: a line edit limited to kMaxLength characters, an on-screen keyboard
 * with a digit row whose keys type into that edit, and OK and Cancelar buttons. The screen code
 * comes from the request's values when they reach that far. ask() runs the dialog and puts the
 * typed initials in the answer slot the form reads.
 */
#include "platform/qt/InitialsDialog.h"

#include "platform/qt/KeyGrid.h"

namespace consumidor::platform::qt {

InitialsDialog::InitialsDialog(QWidget* parent, const Metrics& metrics,
                               const std::vector<std::string>& values)
    : TouchDialog(parent, metrics, QStringLiteral("Pesquisar Consumidor")),
      initials_(new QLineEdit(this)) {
    auto* prompt = new QLabel(
        QStringLiteral("Informe as iniciais do nome do consumidor, ou o final do código ou do "
                       "CPF:"),
        this);
    prompt->setWordWrap(true);
    initials_->setObjectName(QStringLiteral("initials"));
    initials_->setFont(metrics.font(20, true));
    initials_->setMinimumHeight(metrics.px(40));
    initials_->setMaxLength(kMaxLength);
    content().addWidget(prompt);
    content().addWidget(initials_);
    // Ten keys a row: narrower and lower than the numeric keypad's, still large enough to
    // touch, so that the dialog fits the screen.
    content().addWidget(
        new KeyGrid(this, metrics, KeyGrid::alphabeticRows(true),
                    [this](const QString& key) { KeyGrid::typeInto(*initials_, key); }, {48, 40}));
    // A shorter values list leaves the screen code unset instead of reading past its end.
    if (values.size() > kScreenCodeValue) {
        setScreenCode(QString::fromStdString(values[kScreenCodeValue]));
    }
    QPushButton& ok = addButton(QStringLiteral("OK"), QStringLiteral("ok"));
    QPushButton& cancel = addButton(QStringLiteral("Cancelar"), QStringLiteral("cancel"));
    ok.setDefault(true);
    connect(&ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(&cancel, &QPushButton::clicked, this, &QDialog::reject);
    initials_->setFocus();
}

std::optional<std::vector<std::string>> InitialsDialog::ask() {
    // Cancelar, or closing the dialog any other way than OK, gives no answers at all.
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // All other answers stay empty strings; only kInitialsAnswer carries text.
    std::vector<std::string> answers(kAnswers);
    answers[kInitialsAnswer] = initials_->text().toStdString();
    return answers;
}

}  // namespace consumidor::platform::qt
