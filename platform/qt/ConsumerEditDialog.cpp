/*
 * Builds the dialog from a ConsumerEditRequest: one QLineEdit per field in a form layout, with the
 * heading above and the error label below. The inputs are kept in edits_ in the request's order.
 * ask runs the dialog modally and reads the inputs back in that same order.
 */
#include "platform/qt/ConsumerEditDialog.h"

#include <QFormLayout>
#include <QLabel>

namespace consumidor::platform::qt {

ConsumerEditDialog::ConsumerEditDialog(QWidget* parent, const Metrics& metrics,
                                       const ConsumerEditRequest& request)
    : TouchDialog(parent, metrics, QStringLiteral("Editar Dados do Consumidor")) {
    setObjectName(QStringLiteral("consumerEdit"));
    auto* heading = new QLabel(
        QStringLiteral("Consumidor %1 do cliente %2")
            .arg(QString::fromStdString(request.consumer), QString::fromStdString(request.client)),
        this);
    heading->setObjectName(QStringLiteral("heading"));
    auto* form = new QFormLayout;
    form->setVerticalSpacing(metrics.px(4));
    for (const ConsumerField& field : request.fields) {
        auto* edit = new QLineEdit(QString::fromStdString(field.value), this);
        edit->setObjectName(QString::fromStdString(field.column));
        // A zero or negative length leaves the input's default limit in place.
        if (field.maxLength > 0) {
            edit->setMaxLength(field.maxLength);
        }
        edit->setMinimumHeight(metrics.px(26));
        edit->setMinimumWidth(metrics.px(380));
        form->addRow(QString::fromStdString(field.caption), edit);
        // edits_ follows request.fields, which lets ask return values by field position.
        edits_.push_back(edit);
    }
    auto* error = new QLabel(QString::fromStdString(request.error), this);
    error->setObjectName(QStringLiteral("error"));
    error->setStyleSheet(QStringLiteral("color: #b00020;"));
    error->setWordWrap(true);
    // The label always exists; without an error it is only hidden.
    error->setVisible(!request.error.empty());
    content().addWidget(heading);
    content().addLayout(form);
    content().addWidget(error);

    QPushButton& ok = addButton(QStringLiteral("Gravar"), QStringLiteral("ok"));
    QPushButton& cancel = addButton(QStringLiteral("Cancelar"), QStringLiteral("cancel"));
    connect(&ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(&cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Focus goes to the first input when the request has any field.
    if (!edits_.empty()) {
        edits_.front()->setFocus();
    }
}

std::optional<std::vector<std::string>> ConsumerEditDialog::ask() {
    // Any close other than the Gravar button rejects the dialog and yields no values.
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    std::vector<std::string> values;
    values.reserve(edits_.size());
    for (const QLineEdit* edit : edits_) {
        values.push_back(edit->text().toStdString());
    }
    return values;
}

}  // namespace consumidor::platform::qt
