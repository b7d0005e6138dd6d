#pragma once
// The additional-information dialog as the form uses it: it asks for the consumer's initials
// (the start of the name, or the end of a code or CPF) before a very large list is searched.
// Its answers are ten texts, the initials at index 7, where the form reads them.

#include <optional>
#include <string>
#include <vector>

#include <QLineEdit>

#include "platform/qt/TouchDialog.h"

namespace consumidor::platform::qt {

class InitialsDialog : public TouchDialog {
public:
    static constexpr std::size_t kAnswers = 10;
    static constexpr std::size_t kInitialsAnswer = 7;
    // The input value that carries the screen code.
    static constexpr std::size_t kScreenCodeValue = 6;
    static constexpr int kMaxLength = 21;

    // values: the fifteen input values of the request.
    InitialsDialog(QWidget* parent, const Metrics& metrics, const std::vector<std::string>& values);

    // Empty when cancelled.
    std::optional<std::vector<std::string>> ask();

private:
    QLineEdit* initials_;
};

}  // namespace consumidor::platform::qt
