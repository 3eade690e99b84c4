#include "shared/widgets/painted_text.h"

#include <QFontMetrics>
#include <QPainter>

namespace cw {

PaintedText::PaintedText(QString text, QFont font, QColor ink, Qt::Alignment textAlignment)
    : text_(std::move(text)),
      font_(std::move(font)),
      ink_(std::move(ink)),
      alignment_(textAlignment),
      hint_(labelSize(text_, font_, textAlignment)) {}

QSize PaintedText::labelSize(const QString& text, const QFont& font, Qt::Alignment alignment) {
  // As a label measures plain text: one layout of it, unwrapped.
  const int flags = int(alignment & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
  return QFontMetrics(font).boundingRect(0, 0, 2000, 2000, flags, text).size();
}

QString PaintedText::shownText() const {
  return elided_ ? QFontMetrics(font_).elidedText(text_, Qt::ElideRight, rect_.width()) : text_;
}

void PaintedText::paint(QPainter& p, const QColor& ink) const {
  p.setFont(font_);
  p.setPen(ink_.isValid() ? ink_ : ink);
  p.drawText(rect_, int(alignment_), shownText());
}

}  // namespace cw
