#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace cw {

// One run of text a widget draws itself, where it draws it (the widget's
// coordinates).
struct DrawnText {
  QString text;
  QRectF rect;
  QFont font;
};

// The texts `widget` draws in its own paint, children left out, in the
// order it draws them. The widget is painted once onto a device that keeps
// only the texts: asked when needed (a double click, a check), never at
// every paint. Icon glyphs count as text here; see `readableText`.
QList<DrawnText> drawnTexts(QWidget* widget);

// `text` without the icon font's glyphs (the private use area) and trimmed:
// what a reader would read of it.
QString readableText(const QString& text);

// True while `painter` paints for `drawnTexts`: a widget that copies a
// cached picture of a text (a chip) draws the text itself then, so it is
// found.
bool paintsForReading(const QPainter& painter);

}  // namespace cw
