/*
 * Builds small label-and-value widgets without a parent, so the layout that takes one in also
 * takes ownership. The row builders start from rowHost, which names the host and stores label and
 * value as properties; detailRowValue later finds rows by that name and reads the properties, not
 * the painted labels. Theme colours are written into the style sheets while a widget is built, so
 * a palette change shows only after it is built again.
 */
#include "shared/widgets/detail_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The object name and both property names are a contract with detailRowValue: change one here
// alone and the lookup there finds nothing.
QWidget* rowHost(const QString& label, const QString& value) {
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("detailRow"));
  host->setProperty("detailLabel", label);
  host->setProperty("detailValue", value);
  return host;
}

QLabel* detailOutlineLabel(const QString& text, TextRole role) {
  QLabel* l = makeLabel(text, role);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
  return l;
}

}  // namespace

QWidget* makeDetailRow(const QString& label, const QString& value, int labelWidth, int verticalPadding,
                       const std::optional<QColor>& dot) {
  QWidget* host = rowHost(label, value);
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, verticalPadding, 0, verticalPadding);
  row->setSpacing(6);
  QLabel* l = detailOutlineLabel(label, TextRole::LabelMedium);
  l->setFixedWidth(labelWidth);
  row->addWidget(l, 0, Qt::AlignTop);
  // Without a dot no gap is kept for it. With labelWidth 100 and the spacing of 6 the value starts
  // at x = 106; a dot 10 pixels wide moves it to 122.
  if (dot) {
    auto* d = new QLabel;
    d->setPixmap(colorDotIcon(*dot, 10).pixmap(10, 10));
    row->addWidget(d, 0, Qt::AlignVCenter);
  }
  auto* v = makeWrappedLabel(value, TextRole::BodyMedium);
  v->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(v, 1, Qt::AlignTop);
  return host;
}

QWidget* makeIconDetailRow(MaterialIcon icon, const QString& label, const QString& value) {
  QWidget* host = rowHost(label, value);
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(new IconView(icon, 16, appColors().outline), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(detailOutlineLabel(label, TextRole::LabelSmall));
  texts->addWidget(makeWrappedLabel(value, TextRole::BodySmall));
  row->addLayout(texts, 1);
  return host;
}

QWidget* makeSummaryRow(const QString& label, const QString& value, const std::optional<QColor>& valueColor,
                        bool bold) {
  QWidget* host = rowHost(label, value);
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 2, 0, 2);
  // The stretch gives the label all spare width, which pushes the value to the right edge.
  row->addWidget(makeLabel(label, TextRole::BodyMedium), 1);
  QLabel* v = makeLabel(value, TextRole::BodyMedium);
  v->setObjectName(QStringLiteral("summaryValue"));
  // Weight and colour are joined into one string because a second setStyleSheet call would replace
  // the first.
  QString css = bold ? QStringLiteral("font-weight: 700;") : QString();
  if (valueColor) css += QStringLiteral(" color: %1;").arg(cssColor(*valueColor));
  v->setStyleSheet(css);
  row->addWidget(v);
  return host;
}

QString detailRowValue(const QWidget* view, const QString& label) {
  // The search goes through nested children too, but `view` itself is not tested and must not be
  // null. If two rows share a label, the first one found answers.
  for (const QWidget* w : view->findChildren<QWidget*>(QStringLiteral("detailRow")))
    if (w->property("detailLabel").toString() == label) return w->property("detailValue").toString();
  return {};
}

QWidget* makeInfoRow(const QString& label, const QString& value) {
  QWidget* host = rowHost(label, value);
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 8, 0, 8);
  row->setSpacing(0);
  QLabel* l = detailOutlineLabel(label, TextRole::BodySmall);
  // The fixed width makes the values of stacked rows start at the same x.
  l->setFixedWidth(110);
  row->addWidget(l, 0, Qt::AlignTop);
  row->addWidget(makeWrappedLabel(value, TextRole::BodyMedium), 1, Qt::AlignTop);
  return host;
}

QWidget* makeCaptionTitle(const QString& caption, const QString& subtitle) {
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("captionTitle"));
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QLabel* top = makeLabel(caption, TextRole::BodySmall);
  top->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().onSurfaceVariant)));
  column->addWidget(top);
  auto* title = new ElidedLabel(subtitle);
  title->setObjectName(QStringLiteral("captionSubtitle"));
  setTextRole(title, TextRole::HeadlineSmall);
  title->setStyleSheet(QStringLiteral("font-weight: 700;"));
  column->addWidget(title);
  return host;
}

}  // namespace cw
