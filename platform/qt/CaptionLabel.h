#pragma once
// A label that draws its caption fitted to its box (line breaks kept, wrapped, elided), in
// its own colours when the form gives them.

#include <optional>

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace consumidor::platform::qt {

class CaptionLabel : public QWidget {
public:
    explicit CaptionLabel(QWidget* parent,
                          Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    void setColours(std::optional<QColor> background, std::optional<QColor> text);
    // The lines as drawn at the label's present size.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    Qt::Alignment alignment_;
    std::optional<QColor> background_;
    std::optional<QColor> text_;
};

}  // namespace consumidor::platform::qt
