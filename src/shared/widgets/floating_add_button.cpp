/*
 * A button of fixed size that sits in no layout and positions itself as a child of its page. An
 * event filter on the page calls place() again whenever the page is resized or shown.
 */
#include "shared/widgets/floating_add_button.h"

#include <QEvent>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"

namespace cw {

FloatingAddButton::FloatingAddButton(QWidget* page, const QString& tooltip) : QPushButton(page) {
  setObjectName(QStringLiteral("floatingAdd"));
  setToolTip(tooltip);
  setAccessibleName(tooltip);
  const ColorScheme& c = appColors();
  setIcon(materialIcon(MaterialIcon::Add, c.onPrimaryContainer));
  setIconSize(QSize(24, 24));
  setFixedSize(kSide, kSide);
  setCursor(Qt::PointingHandCursor);
  setStyleSheet(QStringLiteral("QPushButton{background:%1;border-radius:16px;border:none;}"
                               "QPushButton:hover{background:%2;}")
                    .arg(cssColor(c.primaryContainer), cssColor(c.primaryContainer.darker(106))));
  page->installEventFilter(this);
  place();
}

bool FloatingAddButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
  return QPushButton::eventFilter(watched, event);
}

void FloatingAddButton::place() {
  auto* page = parentWidget();
  // On a page of 400 by 800 the corner lands at 328, 728, which leaves 16 pixels to the right and
  // below.
  move(page->width() - kSide - kMargin, page->height() - kSide - kMargin);
  // Raised again because children added to the page later would otherwise cover it.
  raise();
}

}  // namespace cw
