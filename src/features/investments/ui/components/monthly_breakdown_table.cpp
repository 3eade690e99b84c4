/*
 * Turns check-ins and flows into rows of start, net money in, end and gain, then lays them out as
 * a grid with the newest first. buildRows() does the arithmetic, cells() turns a row into texts,
 * and the constructor filters by year and places the labels. Missing figures stay empty optionals
 * up to the text helpers, which write "--". The order of the texts from cells() has to match the
 * constructor's headings and stretches, because all three are read by the same column number.
 */
#include "features/investments/ui/components/monthly_breakdown_table.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "features/investments/ui/components/investment_activity_chart.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

QString gainText(const std::optional<double>& v) {
  if (!v) return QStringLiteral("--");
  return (*v >= 0 ? QStringLiteral("+") : QString()) + formatCurrency(*v);
}

QString pctText(const std::optional<double>& v) {
  if (!v) return QStringLiteral("--");
  // The minus comes from the number itself, so only the plus is added: 12.34 gives "+12.3%", -2.5
  // gives "-2.5%" and 0 gives "+0.0%".
  return (*v >= 0 ? QStringLiteral("+") : QString()) + QString::number(*v, 'f', 1) + QLatin1Char('%');
}

std::optional<QColor> breakdownSignColor(const std::optional<double>& v) {
  // No figure means no colour, and the cell keeps the one its text role gave it. Zero is coloured
  // as a gain.
  if (!v) return std::nullopt;
  return *v >= 0 ? QColor(kSuccessGreen) : appColors().error;
}

}  // namespace

std::vector<InvestmentMonthlyBreakdown::Row> InvestmentMonthlyBreakdown::buildRows(
    const std::vector<InvestmentSnapshot>& checkins, const std::vector<InvestmentFlow>& flows) {
  std::vector<Row> rows;
  if (checkins.empty()) {
    // Before a first check-in each month holds what was put in by then;
    // nothing says what the market did.
    double total = 0;
    std::optional<double> previous;
    // Each month starts from the total of the one before, so this needs the months oldest first.
    // Net flows of 100 in January and 50 in February give January no start and an end of 100, and
    // February a start of 100 and an end of 150.
    for (const auto& [month, in] : monthlyNetFlows(flows)) {
      Row r;
      r.date = QDateTime(QDate(month.first, month.second, 1), QTime(0, 0));
      r.start = previous;
      total += in;
      r.end = total;
      r.netIn = in;
      rows.push_back(r);
      previous = total;
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
  }
  // Works on a sorted copy, because each row takes its start from the check-in before it and the
  // last element has to be the newest.
  auto ordered = checkins;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.snapshotDate < b.snapshotDate; });
  const auto net = monthlyNetFlows(flows);
  const qint64 newest = ordered.back().snapshotDate;
  const QDate newestDay = QDateTime::fromMSecsSinceEpoch(newest).date();
  // Both sums cover flows later than the newest check-in: afterSum has all of them,
  // afterOutsideMonth only those from other months.
  double afterSum = 0, afterOutsideMonth = 0;
  for (const auto& f : flows) {
    if (f.dateMs <= newest) continue;
    afterSum += f.amount;
    const QDate d = QDateTime::fromMSecsSinceEpoch(f.dateMs).date();
    // A flow in the newest check-in's month is in its monthly net already.
    if (d.year() != newestDay.year() || d.month() != newestDay.month()) afterOutsideMonth += f.amount;
  }
  for (size_t i = 0; i < ordered.size(); ++i) {
    Row r;
    r.date = QDateTime::fromMSecsSinceEpoch(ordered[i].snapshotDate);
    if (i > 0) r.start = ordered[i - 1].balance;
    r.end = ordered[i].balance;
    r.netIn = monthlyNetFlowsOf(net, ordered[i].snapshotDate);
    // The newest row is carried forward by the later flows. Say the balance went from 1000 to 1100
    // on 10 June, with flows of 50 on 5 June, 30 on 20 June and 20 on 2 July. June's net is 80,
    // the end becomes 1100 + 50 = 1150 and the net in 80 + 20 = 100, which leaves a gain of 1150 -
    // 1000 - 100 = 50.
    if (i + 1 == ordered.size() && afterSum != 0) {
      r.end += afterSum;
      r.netIn += afterOutsideMonth;
    }
    // The oldest check-in has no start, so its gain stays empty.
    if (r.start) r.gainLoss = r.end - *r.start - r.netIn;
    // A start of zero gets no percentage, as it would be the divisor.
    if (r.start && *r.start > 0) r.pct = (r.end - *r.start) / *r.start * 100;
    rows.push_back(r);
  }
  std::reverse(rows.begin(), rows.end());
  return rows;
}

// A month without net movement shows "--" rather than a zero amount. Withdrawals are formatted as
// a positive amount behind a written minus.
QString InvestmentMonthlyBreakdown::inLabel(double amount) {
  if (amount == 0) return QStringLiteral("--");
  if (amount > 0) return formatCurrency(amount);
  return QStringLiteral("-") + formatCurrency(std::abs(amount));
}

QStringList InvestmentMonthlyBreakdown::cells(const Row& row, bool compact) {
  const QString month = formatMonthYear(row.date.toMSecsSinceEpoch());
  // The compact form leaves out the start and the percentage; its balance is the same row.end that
  // the full form shows as the end.
  if (compact) return {month, formatCurrency(row.end), inLabel(row.netIn), gainText(row.gainLoss)};
  return {month,
          row.start ? formatCurrency(*row.start) : QStringLiteral("--"),
          inLabel(row.netIn),
          formatCurrency(row.end),
          gainText(row.gainLoss),
          pctText(row.pct)};
}

InvestmentMonthlyBreakdown::InvestmentMonthlyBreakdown(const std::vector<InvestmentSnapshot>& checkins,
                                                       const std::vector<InvestmentFlow>& flows, bool compact,
                                                       QWidget* parent, std::optional<int> year)
    : QWidget(parent) {
  setObjectName(QStringLiteral("monthlyBreakdown"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto rows = buildRows(checkins, flows);
  // Filtering comes after the rows are built, so the first row of a year still has its start from
  // the check-in before it, even one in the previous year.
  if (year) std::erase_if(rows, [&](const Row& r) { return r.date.date().year() != *year; });
  // Without rows the widget stays empty, with neither title nor card.
  if (rows.empty()) return;
  const auto& c = appColors();
  column->addWidget(makeBoldLabel(tr("Monthly Breakdown"), TextRole::TitleSmall));
  auto* card = new CardFrame;
  card->setRadius(12);
  card->setFill(c.surfaceContainerLowest);
  card->setBorder(c.outlineVariant, 1);
  column->addWidget(card);
  auto* grid = new QGridLayout(card);
  grid->setContentsMargins(16, 10, 16, 10);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(10);

  const QStringList headings = compact ? QStringList{tr("Month"), tr("Balance"), tr("Net in"), tr("Gain / Loss")}
                                       : QStringList{tr("Month"), tr("Start"), tr("Net in"), tr("End"),
                                                     tr("Gain / Loss"), tr("%")};
  const QList<int> stretch = compact ? QList<int>{3, 3, 3, 3} : QList<int>{3, 3, 2, 3, 3, 2};
  for (int col = 0; col < headings.size(); ++col) {
    auto* h = makeLabel(headings[col], TextRole::LabelSmall, true);
    h->setObjectName(QStringLiteral("breakdownHeading"));
    h->setAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(h, 0, col);
    grid->setColumnStretch(col, stretch[col]);
  }
  auto* divider = makeDivider();
  grid->addWidget(divider, 1, 0, 1, int(headings.size()));

  // Grid rows 0 and 1 hold the headings and the divider.
  int line = 2;
  for (const auto& row : rows) {
    const QStringList texts = cells(row, compact);
    for (int col = 0; col < texts.size(); ++col) {
      const QString& head = headings[col];
      QLabel* cell;
      std::optional<QColor> colour;
      if (col == 0) {
        cell = makeLabel(texts[col], TextRole::BodySmall);
      } else if (head == tr("Start") || head == tr("Net in")) {
        cell = makeLabel(texts[col], TextRole::BodySmall, true);
      } else if (head == tr("End") || head == tr("Balance")) {
        cell = makeLabel(texts[col], TextRole::BodySmall);
        QFont f = cell->font();
        f.setWeight(QFont::DemiBold);
        cell->setFont(f);
      } else {
        cell = makeLabel(texts[col], TextRole::BodySmall);
        QFont f = cell->font();
        f.setWeight(QFont::Medium);
        cell->setFont(f);
        // The percentage takes its colour from its own value, so it can stay uncoloured beside a
        // coloured gain when there is no percentage.
        colour = breakdownSignColor(head == tr("%") ? row.pct : row.gainLoss);
      }
      if (colour) setOwnStyleSheet(cell, QStringLiteral("color: %1;").arg(cssColor(*colour)));
      cell->setObjectName(QStringLiteral("breakdownCell"));
      cell->setAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
      grid->addWidget(cell, line, col);
    }
    ++line;
  }
}

}  // namespace cw
