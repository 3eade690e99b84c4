/*
 * Draws the application icon from its SVG resource, both as a QIcon for windows and above the name
 * in a badge. Each entry point calls ensureIconFont() before touching the resource path.
 */
#include "shared/widgets/app_lock_badge.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

// Renders the SVG anew on each paint instead of scaling a bitmap, so it stays sharp on dense
// screens. The fixed square size keeps the drawing from being stretched.
class IconImage : public QWidget {
 public:
  IconImage() : renderer_(QString::fromLatin1(kAppIconPath)) { setFixedSize(96, 96); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    renderer_.render(&p, QRectF(rect()));
  }

 private:
  QSvgRenderer renderer_;
};

}  // namespace

QIcon appIcon() {
  ensureIconFont();  // registers the resources as well
  return QIcon(QString::fromLatin1(kAppIconPath));
}

AppLockBadge::AppLockBadge(QWidget* parent) : QWidget(parent) {
  // Has to precede IconImage, whose renderer loads the resource as soon as it is constructed.
  ensureIconFont();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(new IconImage, 0, Qt::AlignHCenter);
  auto* name = new QLabel(QStringLiteral("Coinwren"));
  QFont f = textFont(TextRole::HeadlineSmall);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  name->setFont(f);
  name->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
  name->setAlignment(Qt::AlignCenter);
  name->setObjectName(QStringLiteral("appLockBadgeName"));
  column->addWidget(name);
}

}  // namespace cw
