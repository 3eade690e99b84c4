/*
 * Makes the shared pieces of the analytics views' top area: the title bar, its bold heading and a
 * waiting indicator. Each function returns a new widget without a parent, which the caller has to
 * place or own.
 */
#include "features/analytics/ui/components/analytics_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

QWidget* makeAnalyticsAppBar(const QString& caption, const QList<QWidget*>& heading, std::function<void()> onBack,
                             const QList<QWidget*>& actions, QLabel** captionLabel) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("cwAppBar"));
  bar->setMinimumHeight(60);
  auto* row = new QHBoxLayout(bar);
  // Tests onBack before it is moved from below; a later test could find it empty.
  row->setContentsMargins(onBack ? 4 : 16, 4, actions.isEmpty() ? 16 : 8, 4);
  row->setSpacing(8);
  if (onBack) {
    QToolButton* back = makeIconButton(MaterialIcon::ArrowBack, QStringLiteral("Back"), false, appColors().onSurface);
    back->setObjectName(QStringLiteral("screenBack"));
    // The bar is the connection's context, so the callback is not run once the bar is gone.
    QObject::connect(back, &QToolButton::clicked, bar, [cb = std::move(onBack)] { cb(); });
    row->addWidget(back);
  }
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  QLabel* small = makeLabel(caption, TextRole::LabelSmall, true);
  small->setObjectName(QStringLiteral("appBarCaption"));
  titles->addWidget(small);
  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  // An ElidedLabel takes the spare width and is cut when there is too little; other widgets get no
  // stretch.
  for (QWidget* w : heading) line->addWidget(w, qobject_cast<ElidedLabel*>(w) ? 1 : 0);
  titles->addLayout(line);
  row->addLayout(titles, 1);
  for (QWidget* a : actions) row->addWidget(a);
  // Lets the caller change the caption later. The label belongs to the bar, so the pointer is
  // valid no longer than the bar.
  if (captionLabel) *captionLabel = small;
  return bar;
}

ElidedLabel* analyticsHeading(const QString& text) {
  auto* label = new ElidedLabel(text);
  // Markup characters in the text are shown as they are.
  label->setTextFormat(Qt::PlainText);
  QFont f = textFont(TextRole::TitleMedium);
  f.setWeight(QFont::Bold);
  label->setFont(f);
  return label;
}

QWidget* analyticsSpinner(const QString& objectName, int sideMargin) {
  auto* wait = new QWidget;
  wait->setObjectName(objectName);
  auto* box = new QVBoxLayout(wait);
  // sideMargin changes the left and right space; above and below it stays 48.
  box->setContentsMargins(sideMargin, 48, sideMargin, 48);
  box->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignHCenter);
  return wait;
}

}  // namespace cw
