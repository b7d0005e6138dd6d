#pragma once
// The consumer registration screen: the consumer's name, telephones, e-mail, address and
// postcode in large fields. "Gravar" stores them; a failed save shows the database's message
// and keeps the screen open with what was typed.

#include <array>
#include <functional>

#include <QLabel>
#include <QLineEdit>

#include "platform/qt/ConsumerRecord.h"
#include "platform/qt/TouchDialog.h"

namespace consumidor::platform::qt {

class ConsumerEditDialog : public TouchDialog {
  public:
    // save stores a record and throws on failure.
    using Save = std::function<void(const ConsumerRecord&)>;

    ConsumerEditDialog(QWidget* parent, const Metrics& metrics, ConsumerRecord record, Save save);

    // True when the consumer was saved.
    bool edit();

  protected:
    void done(int result) override;

  private:
    ConsumerRecord record_;
    Save save_;
    std::array<QLineEdit*, ConsumerRecord::kFieldCount> edits_{};
    QLabel* error_;
};

}  // namespace consumidor::platform::qt
