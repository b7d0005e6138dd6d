/*
 * Builds the notice and question dialogs on TouchDialog: the request picks the title, icon and
 * buttons, the text sits beside the icon, and ask runs the dialog and turns its result into an
 * answer according to whether it was a question.
 */
#include "platform/qt/MessageDialog.h"

#include <QStyle>

namespace consumidor::platform::qt {

namespace {

QString titleOf(const MessageRequest& request) {
    // A question takes the question title whatever its kind; otherwise only Error gets a different
    // title from the informational one.
    if (request.question) {
        return QStringLiteral("Confirmação");
    }
    return request.kind == MessageKind::Error ? QStringLiteral("Atenção")
                                              : QStringLiteral("Informação");
}

QStyle::StandardPixmap iconOf(const MessageRequest& request) {
    if (request.question) {
        return QStyle::SP_MessageBoxQuestion;
    }
    return request.kind == MessageKind::Error ? QStyle::SP_MessageBoxCritical
                                              : QStyle::SP_MessageBoxInformation;
}

}  // namespace

MessageDialog::MessageDialog(QWidget* parent, const Metrics& metrics, const MessageRequest& request)
    : TouchDialog(parent, metrics, titleOf(request)), question_(request.question) {
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const int iconSize = metrics.px(40);
    icon->setPixmap(style()->standardIcon(iconOf(request)).pixmap(iconSize, iconSize));
    // Top alignment keeps the icon level with the first line of text when the text wraps onto
    // several lines.
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(QString::fromStdString(request.text), this);
    text->setObjectName(QStringLiteral("text"));
    text->setWordWrap(true);
    // The text is between 300 and 520 form units wide, so a long message wraps instead of widening
    // the dialog; the stretch of 1 below gives the text any spare width.
    text->setMinimumWidth(metrics.px(300));
    text->setMaximumWidth(metrics.px(520));
    text->setFont(metrics.font(15));
    row->addWidget(icon);
    row->addWidget(text, 1);
    content().addLayout(row);
    setScreenCode(QString::fromStdString(request.screenCode));

    if (question_) {
        QPushButton& yes = addButton(QStringLiteral("Sim"), QStringLiteral("yes"));
        QPushButton& no = addButton(QStringLiteral("Não"), QStringLiteral("no"));
        // The default button answers Enter.
        yes.setDefault(true);
        connect(&yes, &QPushButton::clicked, this, &QDialog::accept);
        connect(&no, &QPushButton::clicked, this, &QDialog::reject);
    } else {
        QPushButton& ok = addButton(QStringLiteral("OK"), QStringLiteral("ok"));
        ok.setDefault(true);
        connect(&ok, &QPushButton::clicked, this, &QDialog::accept);
    }
}

bool MessageDialog::ask() {
    const bool accepted = exec() == QDialog::Accepted;
    // A notice gives true even when it is rejected, for instance by Escape.
    return accepted || !question_;
}

}  // namespace consumidor::platform::qt
