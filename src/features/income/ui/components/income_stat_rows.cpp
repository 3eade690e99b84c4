/*
 * Builds the small figures shown for a paycheck and the rows of a signed breakdown. Amounts arrive
 * as plain numbers and pass through formatCurrency here, while PaycheckMiniStat takes text that is
 * already formatted. Object names are set on the parts so that they can be found or styled one by
 * one.
 */
#include "features/income/ui/components/income_stat_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/utils/currency_formatter.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QLabel* statLabel(const QString& text, bool bold, const QColor& color) {
  QLabel* l = makeLabel(text, TextRole::BodyMedium);
  // Without this, a label containing markup could be rendered as rich text instead of being shown
  // literally.
  l->setTextFormat(Qt::PlainText);
  // One sheet for both, so the colour does not replace the weight.
  l->setStyleSheet(QStringLiteral("color: %1;%2").arg(cssColor(color), bold ? QStringLiteral(" font-weight: bold;") : QString()));
  return l;
}

}  // namespace

PaycheckMiniStat::PaycheckMiniStat(const QString& label, const QString& value, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("paycheckMiniStat"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QLabel* l = makeLabel(label, TextRole::LabelSmall);
  l->setObjectName(QStringLiteral("miniStatLabel"));
  l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
  column->addWidget(l, 0, Qt::AlignLeft);
  QLabel* v = makeLabel(value, TextRole::BodyMedium);
  v->setObjectName(QStringLiteral("miniStatValue"));
  column->addWidget(v, 0, Qt::AlignLeft);
  // Maximum makes the size hint the upper limit on width, so a stat does not stretch when its row
  // has room to spare.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

QWidget* makePaycheckStatsRow(double gross, double net) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("paycheckStats"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(16);
  line->addWidget(new PaycheckMiniStat(QStringLiteral("Gross"), formatCurrency(gross)));
  // Withheld is derived, not passed in: a gross of 2000 and a net of 1500 show 500.
  line->addWidget(new PaycheckMiniStat(QStringLiteral("Withheld"), formatCurrency(gross - net)));
  // Takes up the spare width, keeping both stats at the left.
  line->addStretch(1);
  return row;
}

SafeZoneBreakdownRow::SafeZoneBreakdownRow(const QString& sign, const QString& label, double amount, const QColor& color,
                                           const QString& explanation, bool bold, QWidget* parent)
    : QWidget(parent) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 4, 0, 4);
  line->setSpacing(0);
  sign_ = statLabel(sign, bold, color);
  sign_->setObjectName(QStringLiteral("breakdownSign"));
  // The fixed width lines up the labels of stacked rows, whichever sign each one has.
  sign_->setFixedWidth(20);
  sign_->setAlignment(Qt::AlignCenter);
  line->addWidget(sign_);
  line->addSpacing(6);
  QLabel* text = statLabel(label, bold, appColors().onSurface);
  text->setObjectName(QStringLiteral("breakdownLabel"));
  // The label alone stretches, which pushes the amount and the info button to the right edge.
  line->addWidget(text, 1);
  amount_ = statLabel(formatCurrency(amount), bold, color);
  amount_->setObjectName(QStringLiteral("breakdownAmount"));
  line->addWidget(amount_);
  line->addSpacing(2);
  info_ = makeIconButton(MaterialIcon::Info, explanation, true, appColors().outline);
  info_->setObjectName(QStringLiteral("breakdownInfo"));
  info_->setIconSize(QSize(16, 16));
  // The button keeps at least 28 by 28 pixels to click on, although its icon is only 16.
  info_->setMinimumSize(28, 28);
  line->addWidget(info_);
}

}  // namespace cw
