#pragma once
// A push button for fingers: it never takes the keyboard focus (the form reads every key
// itself), and its caption is fitted to the button (line breaks kept, wrapped, elided).

#include <QPushButton>

namespace consumidor::platform::qt {

class TouchButton : public QPushButton {
public:
    explicit TouchButton(QWidget* parent);

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QString caption_;
};

}  // namespace consumidor::platform::qt
