#pragma once
// Fits a caption into a control's box: its own line breaks kept, each line wrapped at word
// boundaries to the box's width, and what still does not fit elided with "…", so a long
// name or message never spills out of its control.

#include <QFontMetrics>
#include <QSize>
#include <QString>
#include <QStringList>

namespace consumidor::platform::qt {

// The lines to draw; at most as many as the box's height holds (at least one).
QStringList fitCaption(const QString& caption, const QFontMetrics& metrics, QSize box);

}  // namespace consumidor::platform::qt
