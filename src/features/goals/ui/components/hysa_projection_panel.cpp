/*
 * Stacks the parts of a savings projection: chart, explanatory card, summary tiles, monthly table
 * and a comparison of earned with projected interest. The panel computes the months once and hands
 * the same list to the tiles and the table, so their figures agree. The chart and the comparison
 * work from the snapshots instead. Everything is built in the constructors, so changed figures
 * need a new panel.
 */
#include "features/goals/ui/components/hysa_projection_panel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <numeric>

#include "core/clock.h"
#include "features/goals/ui/components/hysa_projection_chart.h"
#include "features/goals/ui/components/hysa_projection_table.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {
// Starts from the label's present font, so the size and weight of its text role survive, while the
// slant is always set to the given value. Returns the same label so that calls can be nested.
QLabel* hysaInked(QLabel* l, const QColor& color, bool italic = false) {
  QFont f = l->font();
  f.setItalic(italic);
  l->setFont(f);
  setOwnStyleSheet(l, QStringLiteral("color: %1;").arg(cssColor(color)));
  return l;
}

// The tile is made without a parent and gets one when the strip's layout takes it in. The
// "tileLabel" property and the "tileValue" object name are what valueOf() searches by, so they
// must change together with it.
QWidget* summaryTile(const QString& label, const QString& value, const QColor& color,
                     const QString& note = QString()) {
  auto* tile = new QWidget;
  tile->setProperty("tileLabel", label);
  auto* col = new QVBoxLayout(tile);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* v = hysaInked(makeBoldLabel(value, TextRole::TitleSmall), color);
  v->setObjectName(QStringLiteral("tileValue"));
  col->addWidget(v);
  col->addWidget(makeWrappedLabel(label, TextRole::LabelSmall, true));
  if (!note.isEmpty()) col->addWidget(hysaInked(makeLabel(note, TextRole::LabelSmall), appColors().outline, true));
  // Takes up the spare height, so that values line up at the top although only some tiles have a
  // note.
  col->addStretch(1);
  return tile;
}
}  // namespace

HysaSummaryStrip::HysaSummaryStrip(double apyPercent, double monthlyContribution,
                                   const std::vector<MonthProjection>& months, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("hysaSummaryStrip"));
  const ColorScheme& c = appColors();
  const QColor green(kSuccessGreen);
  // Sums the interest of the months given; an empty list gives 0.
  const double yearInterest =
      std::accumulate(months.begin(), months.end(), 0.0, [](double s, const auto& m) { return s + m.interest; });
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  // Without months the first tile reads "--", because front() needs an element. The contributions
  // come from the monthly amount and not from the list: 250 a month shows as 3000.
  const QWidget* tiles[] = {
      summaryTile(QStringLiteral("Monthly Interest"),
                  months.empty() ? QStringLiteral("--") : formatCurrency(months.front().interest), green),
      summaryTile(QStringLiteral("Year Interest"), formatCurrency(yearInterest), green),
      summaryTile(QStringLiteral("Time to Double"), timeToDoubleText(apyPercent), c.primary,
                  QStringLiteral("Rule of 72")),
      summaryTile(QStringLiteral("Year Contributions"), formatCurrency(monthlyContribution * 12), c.onSurface)};
  // The layout needs non-const pointers and makes each tile a child of the strip. Equal stretch
  // shares the width evenly.
  for (const QWidget* t : tiles) row->addWidget(const_cast<QWidget*>(t), 1);
}

// Looks only at direct children, which the tiles are once the row has taken them in. The label
// must match exactly; an unknown one gives an empty string.
QString HysaSummaryStrip::valueOf(const QString& label) const {
  for (QWidget* tile : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (tile->property("tileLabel").toString() == label)
      return tile->findChild<QLabel*>(QStringLiteral("tileValue"))->text();
  return {};
}

ActualVsProjectedInterest::ActualVsProjectedInterest(const std::vector<MonthlyNet>& monthlyInterest,
                                                     const std::vector<BankSnapshotEntry>& snapshots,
                                                     double apyPercent, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("actualVsProjectedInterest"));
  const ColorScheme& c = appColors();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  const auto months = recentInterestMonths(monthlyInterest);
  // Leaves before the heading is made, so the widget stays empty and rowCount() is 0.
  if (months.empty()) return;
  col->addWidget(makeBoldLabel(QStringLiteral("Actual vs Projected Interest"), TextRole::TitleSmall));
  // The month counts from 1 and must lie within 1 to 12, as it indexes the name list less one:
  // month 3 reads entry 2.
  for (const MonthlyNet& m : months) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* label =
        hysaInked(makeLabel(QStringLiteral("%1 %2").arg(QLatin1String(kShortMonthNames[m.month - 1])).arg(m.year),
                            TextRole::LabelSmall),
                  c.outline);
    // A fixed width makes the earned amounts start at the same place in each row.
    label->setFixedWidth(64);
    row->addWidget(label);
    auto* earned = hysaInked(makeLabel(QStringLiteral("earned: ") + formatCurrency(m.amount), TextRole::BodySmall),
                             QColor(kSuccessGreen));
    QFont f = earned->font();
    f.setWeight(QFont::Medium);
    earned->setFont(f);
    earned->setObjectName(QStringLiteral("earnedInterest"));
    row->addWidget(earned);
    row->addSpacing(12);
    // The one given rate is applied to each month, past ones included; what differs between rows
    // is the month looked up in the snapshots.
    auto* projected = hysaInked(makeLabel(QStringLiteral("projected: ") + formatCurrency(projectedInterestForMonth(
                                                                              snapshots, m.year, m.month, apyPercent)),
                                          TextRole::BodySmall),
                                c.outline, true);
    projected->setObjectName(QStringLiteral("projectedInterest"));
    row->addWidget(projected);
    row->addStretch(1);
    col->addLayout(row);
    ++rows_;
  }
}

HysaProjectionPanel::HysaProjectionPanel(double currentAmount, double targetAmount, double apyPercent,
                                         double monthlyContribution, const std::vector<MonthlyNet>& monthlyInterest,
                                         const std::vector<BankSnapshotEntry>& snapshots, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("hysaProjectionPanel"));
  // The current date is taken from the clock here, and the tiles and table below share this one
  // result.
  const auto months =
      buildProjections(apyPercent, monthlyContribution, currentAmount, QDateTime::fromMSecsSinceEpoch(nowMs()).date());
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // Without snapshots the chart, its divider and the spacing are all left out and chart_ stays
  // null, so callers of chart() must check it.
  if (!snapshots.empty()) {
    chart_ = new HysaBalanceChart(snapshots, currentAmount, apyPercent);
    col->addWidget(chart_);
    col->addSpacing(20);
    col->addWidget(makeDivider());
    col->addSpacing(16);
  }
  col->addWidget(new HysaMindsetCard);
  col->addSpacing(16);

  auto* heading = new QHBoxLayout;
  heading->addWidget(makeBoldLabel(QStringLiteral("12-Month Projection"), TextRole::TitleSmall), 1);
  // Two decimals at all times: a rate of 4.5 reads "4.50% APY".
  auto* apy = hysaInked(makeBoldLabel(QStringLiteral("%1% APY").arg(apyPercent, 0, 'f', 2), TextRole::LabelSmall),
                        QColor(kSuccessGreen));
  heading->addWidget(apy);
  col->addLayout(heading);
  col->addSpacing(12);

  summary_ = new HysaSummaryStrip(apyPercent, monthlyContribution, months);
  col->addWidget(summary_);
  col->addSpacing(12);
  table_ = new HysaProjectionTable(months, targetAmount);
  col->addWidget(table_);

  // Tests the full list, while the widget shows only its recent months. If none of them qualifies,
  // actual_ is set but has no rows.
  if (!monthlyInterest.empty()) {
    col->addSpacing(16);
    actual_ = new ActualVsProjectedInterest(monthlyInterest, snapshots, apyPercent);
    col->addWidget(actual_);
  }
}

}  // namespace cw
