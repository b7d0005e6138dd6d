#pragma once
// A shape of the form: a rounded box filled with the form's brush colour, under the label
// that shows a field's text.

#include <QColor>
#include <QWidget>

namespace consumidor::platform::qt {

class RoundedShape : public QWidget {
public:
    explicit RoundedShape(QWidget* parent);

    void setBrush(const QColor& colour);
    const QColor& brush() const { return brush_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush_ = Qt::white;
};

}  // namespace consumidor::platform::qt
