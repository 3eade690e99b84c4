#include "features/analytics/ui/components/kept_picture.h"

#include "shared/widgets/drawn_texts.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace cw {

void KeptPicture::dropOn(const QEvent* e) {
  const QEvent::Type t = e->type();
  if (t == QEvent::FontChange || t == QEvent::PaletteChange || t == QEvent::StyleChange) drop();
}

void KeptPicture::paint(QWidget* w, const std::function<void(QPainter&)>& draw) {
  QPainter p(w);
  // Read for its texts (a figure picked, a reader's check): drawn as it is.
  if (paintsForReading(p)) {
    draw(p);
    return;
  }
  const qreal dpr = w->devicePixelRatioF();
  const QSize size = w->size() * dpr;
  if (size.isEmpty()) return;
  if (pixmap_.isNull() || pixmap_.size() != size || pixmap_.devicePixelRatio() != dpr) {
    pixmap_ = QPixmap(size);
    pixmap_.setDevicePixelRatio(dpr);
    pixmap_.fill(Qt::transparent);
    QPainter into(&pixmap_);
    draw(into);
  }
  p.drawPixmap(0, 0, pixmap_);
}

}  // namespace cw
