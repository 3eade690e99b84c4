#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QMovie>
#include <QPicture>
#include <QStyle>
#include <QTextDocument>

namespace cw {

TextLabel::TextLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

bool TextLabel::plainText() const {
  if (wordWrap() || buddy() || movie() || !pixmap().isNull() || !picture().isNull()) return false;
  // QLabel keeps how it showed a mnemonic across buddy changes: its own.
  if (text().contains(u'&')) return false;
  if (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable))
    return false;
  const Qt::TextFormat format = textFormat();
  return format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text()));
}

// QLabel's size of a text label laid out without wrapping: the text's
// bounding box with the margin, the indent and the contents margins, at
// least the minimum size. Unwrapped, the box is the same for any width, so
// the one layout answers both hints. Kept as QLabel keeps its own: worked
// out again when what it reads or the font or the contents rectangle
// changes (the minimum hint also when the size policy does), so a later
// change of the minimum size alone is no more seen than by QLabel.
QSize TextLabel::plainSize(bool forMinimumHint) const {
  const Inputs now{text(), font(), alignment(), indent(), margin(), contentsMargins(), frameWidth()};
  if (!valid_ || !(now == cachedFor_)) {
    const QFontMetrics fm = fontMetrics();
    int hextra = 2 * now.margin;
    int vextra = hextra;
    const int align = int(QStyle::visualAlignment(now.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight,
                                                  now.alignment));
    int m = now.indent;
    if (m < 0 && now.frameWidth) m = fm.horizontalAdvance(u'x') - now.margin * 2;
    if (m > 0) {
      if ((align & Qt::AlignLeft) || (align & Qt::AlignRight)) hextra += m;
      if ((align & Qt::AlignTop) || (align & Qt::AlignBottom)) vextra += m;
    }
    const QSize margins(now.contents.left() + now.contents.right(), now.contents.top() + now.contents.bottom());
    const int flags = (align & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
    const int w = (minimumWidth() > 0 ? minimumWidth() : 2000) - hextra - margins.width();
    const QRect br = fm.boundingRect(0, 0, w, 2000, flags, now.text);
    content_ = QSize(br.width() + hextra, br.height() + vextra) + margins;
    cachedFor_ = now;
    valid_ = true;
    minimumThen_ = minimumSize();
    policyThen_ = sizePolicy();
  } else if (forMinimumHint && sizePolicy() != policyThen_) {
    minimumThen_ = minimumSize();
    policyThen_ = sizePolicy();
  }
  return content_.expandedTo(minimumThen_);
}

QSize TextLabel::sizeHint() const {
  ensurePolished();
  return plainText() ? plainSize(false) : QLabel::sizeHint();
}

QSize TextLabel::minimumSizeHint() const {
  ensurePolished();
  return plainText() ? plainSize(true) : QLabel::minimumSizeHint();
}

bool TextLabel::event(QEvent* e) {
  // QLabel works its hints out again on these.
  switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::ContentsRectChange:
      valid_ = false;
      break;
    default:
      break;
  }
  return QLabel::event(e);
}

}  // namespace cw
