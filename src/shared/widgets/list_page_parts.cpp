#include "shared/widgets/list_page_parts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/navigator_lookup.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

RouteRow::RouteRow(QString route, QString id, const QString& objectName, QWidget* parent)
    : QWidget(parent), route_(std::move(route)), id_(std::move(id)) {
  setObjectName(objectName);
  setProperty("rowId", id_);
  setCursor(Qt::PointingHandCursor);
}

void RouteRow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
    openNamedInFront(this, route_, id_);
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
  column->addWidget(w, 0, Qt::AlignHCenter);
  column->addStretch();
  return box;
}

void ListScreenFrame::attach(QWidget* screen, const QString& title) {
  auto* page = new QVBoxLayout(screen);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(makeScreenAppBar(screen, title, true));
  auto* host = new QWidget;
  slot_ = new QVBoxLayout(host);
  slot_->setContentsMargins(0, 0, 0, 0);
  page->addWidget(host, 1);
  content_ = centredInBox(new BusySpinner(32, appColors().primary));
  slot_->addWidget(content_);
}

void ListScreenFrame::replaceContent(QWidget* content) {
  loaded_ = true;
  discardWidget(content_);
  content_ = content;
  slot_->addWidget(content_);
}

void ListScreenFrame::showEmpty(MaterialIcon glyph, const QString& title, const QString& text,
                                const QString& objectName) {
  replaceContent(makeListEmptyState(glyph, title, text, objectName));
}

QVBoxLayout* ListScreenFrame::showList(int bottomMargin) {
  replaceContent(new QWidget);
  return addScrollColumn(content_, QMargins(0, 8, 0, bottomMargin));
}

}  // namespace cw
