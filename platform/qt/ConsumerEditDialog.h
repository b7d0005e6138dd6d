#pragma once
// The consumer registration screen: the consumer's fields in large inputs, each taking no
// more than its field's width, under a heading naming the consumer and its client. When the
// request carries an error (the last confirmation could not be stored), it is shown in red
// above the buttons. "Gravar" confirms with what the inputs hold; "Cancelar" leaves.

#include <optional>
#include <string>
#include <vector>

#include <QLineEdit>

#include "platform/Ui.h"
#include "platform/qt/TouchDialog.h"

namespace consumidor::platform::qt {

class ConsumerEditDialog : public TouchDialog {
public:
    ConsumerEditDialog(QWidget* parent, const Metrics& metrics, const ConsumerEditRequest& request);

    // The inputs' texts, one per field in the request's order, when confirmed; empty when
    // cancelled.
    std::optional<std::vector<std::string>> ask();

private:
    std::vector<QLineEdit*> edits_;
};

}  // namespace consumidor::platform::qt
