#include "platform/qt/ConsumerEditDialog.h"

#include <exception>

#include <QFormLayout>

namespace consumidor::platform::qt {

ConsumerEditDialog::ConsumerEditDialog(QWidget* parent, const Metrics& metrics,
                                       ConsumerRecord record, Save save)
    : TouchDialog(parent, metrics, QStringLiteral("Editar Dados do Consumidor")),
      record_(std::move(record)),
      save_(std::move(save)),
      error_(new QLabel(this)) {
    setObjectName(QStringLiteral("consumerEdit"));
    auto* code = new QLabel(QStringLiteral("Consumidor %1 do cliente %2")
                                .arg(QString::fromStdString(record_.consumer()),
                                     QString::fromStdString(record_.client())),
                            this);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(metrics.px(6));
    for (std::size_t i = 0; i < ConsumerRecord::kFieldCount; ++i) {
        const ConsumerRecord::Field& field = ConsumerRecord::fields()[i];
        auto* edit = new QLineEdit(QString::fromStdString(record_.value(i)), this);
        edit->setObjectName(QString::fromLatin1(field.column));
        edit->setMaxLength(field.maxLength);
        edit->setMinimumHeight(metrics.px(30));
        edit->setMinimumWidth(metrics.px(380));
        form->addRow(QString::fromUtf8(field.caption), edit);
        edits_[i] = edit;
    }
    error_->setObjectName(QStringLiteral("error"));
    error_->setStyleSheet(QStringLiteral("color: #b00020;"));
    error_->setWordWrap(true);
    error_->hide();
    content().addWidget(code);
    content().addLayout(form);
    content().addWidget(error_);

    QPushButton& ok = addButton(QStringLiteral("Gravar"), QStringLiteral("ok"));
    QPushButton& cancel = addButton(QStringLiteral("Cancelar"), QStringLiteral("cancel"));
    connect(&ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(&cancel, &QPushButton::clicked, this, &QDialog::reject);
    edits_[0]->setFocus();
}

void ConsumerEditDialog::done(int result) {
    if (result == QDialog::Accepted) {
        for (std::size_t i = 0; i < ConsumerRecord::kFieldCount; ++i) {
            record_.value(i) = edits_[i]->text().trimmed().toStdString();
        }
        try {
            save_(record_);
        } catch (const std::exception& e) {
            error_->setText(
                QStringLiteral("Não foi possível gravar: %1").arg(QString::fromUtf8(e.what())));
            error_->show();
            return;
        }
    }
    TouchDialog::done(result);
}

bool ConsumerEditDialog::edit() {
    return exec() == QDialog::Accepted;
}

}  // namespace consumidor::platform::qt
