/*
 * Supplies parts for list pages: a row that opens its route with its id as the argument, a message
 * for an empty list, and a box that centres a widget. The two functions return widgets without a
 * parent, so the caller has to place them in a layout or own them.
 */
#include "shared/widgets/list_page_parts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

RouteRow::RouteRow(QString route, QString id, const QString& objectName, QWidget* parent)
    : QWidget(parent), route_(std::move(route)), id_(std::move(id)) {
  setObjectName(objectName);
  setProperty("rowId", id_);
  setCursor(Qt::PointingHandCursor);
}

void RouteRow::mouseReleaseEvent(QMouseEvent* e) {
  // Only a left release inside the row opens the route; without a root navigator the click does
  // nothing.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
    if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(route_, id_);
  QWidget::mouseReleaseEvent(e);
}

QWidget* makeListEmptyState(MaterialIcon glyph, const QString& title, const QString& text, const QString& objectName) {
  auto* box = new QWidget;
  box->setObjectName(objectName);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(32, 32, 32, 32);
  column->addStretch();
  column->addWidget(new IconView(glyph, 64, appColors().outline), 0, Qt::AlignHCenter);
  QLabel* head = makeLabel(title, TextRole::TitleMedium);
  head->setAlignment(Qt::AlignCenter);
  column->addWidget(head);
  QLabel* body = makeWrappedLabel(text, TextRole::BodySmall, true);
  body->setAlignment(Qt::AlignCenter);
  column->addWidget(body);
  column->addStretch();
  return box;
}

QWidget* centredInBox(QWidget* w) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->addStretch();
  // The alignment keeps the widget at its preferred width instead of stretching it across the box.
  column->addWidget(w, 0, Qt::AlignHCenter);
  column->addStretch();
  return box;
}

}  // namespace cw
