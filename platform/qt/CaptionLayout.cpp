#include "platform/qt/CaptionLayout.h"

#include <algorithm>

namespace consumidor::platform::qt {

namespace {

// One paragraph broken at spaces into lines no wider than the box; a word wider than the box
// stands alone on its line, elided later.
QStringList wrap(const QString& paragraph, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
    }
    lines << line;
    return lines;
}

}  // namespace

QStringList fitCaption(const QString& caption, const QFontMetrics& metrics, QSize box) {
    const int width = std::max(1, box.width());
    const int maxLines = std::max(1, box.height() / std::max(1, metrics.lineSpacing()));
    QStringList lines;
    for (const QString& paragraph : caption.split(u'\n')) {
        lines << wrap(paragraph, metrics, width);
    }
    const bool cut = lines.size() > maxLines;
    if (cut) {
        lines.resize(maxLines);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i == lines.size() - 1;
        // The last line shown stands for the lines cut after it.
        const QString text = last && cut ? lines[i] + QStringLiteral(" …") : lines[i];
        lines[i] = metrics.elidedText(text, Qt::ElideRight, width);
    }
    return lines;
}

}  // namespace consumidor::platform::qt
