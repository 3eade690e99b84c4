/*
 * Builds the performance and monthly views of an investment account from the data its provider
 * holds. performanceKpis and performanceSourceRows turn computed figures into text and colour, and
 * local builders make tiles and cards of them. InvestmentPerformanceTab rebuilds all its content
 * when the provider changes or another year is chosen, but passes a new highlight straight to the
 * existing journey chart. That chart is added last, into a slot that rebuild() reserves in the
 * column. InvestmentMonthlyTab reads the provider once in its constructor and keeps no link to it.
 */
#include "features/investments/ui/account_page/components/investment_performance_tab.h"

#include "shared/widgets/discard_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "features/investments/investment_page_provider.h"
#include "features/investments/ui/components/investment_activity_chart.h"
#include "features/investments/ui/components/investment_dual_chart.h"
#include "shared/widgets/investment_style.h"
#include "features/investments/ui/components/journey_chart.h"
#include "features/investments/ui/components/monthly_breakdown_table.h"
#include "features/investments/ui/components/performance_monthly_chart.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

// Zero counts as a gain and is green.
QColor performanceSignColor(double v) { return v >= 0 ? QColor(kPerformanceGainGreen) : appColors().error; }

// Without a colour the label's own style is left untouched, which is how entries with no colour
// keep the default look.
void colorPerformanceLabel(QLabel* label, const std::optional<QColor>& color) {
  if (color) setOwnStyleSheet(label, QStringLiteral("color: %1;").arg(cssColor(*color)));
}

QWidget* kpiTile(const KpiEntry& entry) {
  const auto& c = appColors();
  auto* tile = new CardFrame;
  tile->setObjectName(QStringLiteral("kpiTile"));
  tile->setFixedWidth(190);
  tile->setRadius(12);
  tile->setFill(c.surfaceContainerLowest);
  tile->setBorder(c.outlineVariant, 1);
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(4);
  auto* label = makeBoldLabel(entry.label, TextRole::LabelSmall);
  label->setObjectName(QStringLiteral("kpiLabel"));
  colorPerformanceLabel(label, c.onSurfaceVariant);
  auto* value = new QLabel;
  value->setObjectName(QStringLiteral("kpiValue"));
  QFont f = textFont(TextRole::TitleMedium);
  f.setWeight(QFont::ExtraBold);
  value->setFont(f);
  // 28 is the left and right margin of 14 each, so the text gets 162 of the tile's 190 pixels. It
  // is measured with the same font the label was given; another font would cut it at the wrong
  // place.
  value->setText(QFontMetrics(f).elidedText(entry.value, Qt::ElideRight, 190 - 28));
  value->setToolTip(entry.value);
  // Holds the uncut value, since text() may return the shortened one.
  value->setProperty("fullText", entry.value);
  colorPerformanceLabel(value, entry.color);
  column->addWidget(label);
  column->addWidget(value);
  return tile;
}

QWidget* sectionTitle(const QString& title, const QString& hint) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("sectionTitle"));
  // The title as passed in; the label shows it in capitals.
  row->setProperty("title", title);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(makeBoldLabel(title.toUpper(), TextRole::LabelMedium));
  h->addStretch();
  h->addWidget(makeLabel(hint, TextRole::LabelSmall, true));
  return row;
}

QWidget* sourceCard(const std::vector<PerformanceRow>& rows) {
  const auto& c = appColors();
  auto* card = new CardFrame;
  card->setObjectName(QStringLiteral("moneySourceCard"));
  card->setRadius(12);
  card->setFill(c.surfaceContainerLowest);
  card->setBorder(c.outlineVariant, 1);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(10);
  column->addWidget(makeBoldLabel(QObject::tr("Where the money came from"), TextRole::TitleSmall));
  column->addWidget(makeDivider());
  for (const auto& r : rows) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("sourceRow"));
    line->setProperty("label", r.label);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    auto* label = makeLabel(r.label, TextRole::BodyMedium);
    colorPerformanceLabel(label, c.outline);
    auto* value = makeLabel(r.value, TextRole::BodyMedium);
    value->setObjectName(QStringLiteral("sourceValue"));
    // Starts from the font the text role gave the label, so only the weight differs from the row's
    // caption.
    QFont f = value->font();
    f.setWeight(QFont::DemiBold);
    value->setFont(f);
    colorPerformanceLabel(value, r.color);
    h->addWidget(label);
    h->addStretch();
    h->addWidget(value);
    column->addWidget(line);
  }
  return card;
}

}  // namespace

std::vector<KpiEntry> performanceKpis(const InvestmentPerformanceData& d) {
  const auto& c = appColors();
  std::vector<KpiEntry> out;
  // The percent is 0 without money put in, so the gain's sign colours it.
  out.push_back({QObject::tr("TOTAL RETURN"), signedPct(d.totalReturnPct), performanceSignColor(d.marketGain)});
  // The annual rate is a fraction and is multiplied by 100, so 0.08 is passed on as 8; the total
  // return is already a percentage. Without a rate the tile stays and explains why, which keeps
  // the number of tiles at four.
  if (d.annualized)
    out.push_back({QObject::tr("ANNUALIZED"), signedPct(*d.annualized * 100), performanceSignColor(*d.annualized)});
  else
    out.push_back({QObject::tr("ANNUALIZED"), QObject::tr("Need 6+ months"), c.outline});
  out.push_back({QObject::tr("BEST MONTH"),
                 d.bestMonthPct ? d.bestMonthLabel.value_or(QString()) + QLatin1Char(' ') + signedPct(*d.bestMonthPct)
                                : QStringLiteral("--"),
                 std::nullopt});
  // The sign is written here and the amount formatted without one, so a gain of -250 gives "-"
  // followed by the text for 250 and cannot carry two signs. Zero gets a plus.
  out.push_back(
      {QObject::tr("MARKET GAIN"),
       (d.marketGain >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + formatCurrency(std::abs(d.marketGain)),
       performanceSignColor(d.marketGain)});
  return out;
}

// With 600 from payroll, no match, 400 from the bank and 100 withdrawn, the rows are payroll,
// bank, withdrawn, net and months. The net figure is taken from the data as it is, not added up
// from the rows above it.
std::vector<PerformanceRow> performanceSourceRows(const InvestmentPerformanceData& d) {
  const auto& c = appColors();
  std::vector<PerformanceRow> out;
  if (d.payrollContributions > 0)
    out.push_back({QObject::tr("Your payroll contributions"), formatCurrency(d.payrollContributions), std::nullopt});
  if (d.employerMatch > 0) out.push_back({QObject::tr("Employer match"), formatCurrency(d.employerMatch), std::nullopt});
  if (d.bankTransfers > 0) out.push_back({QObject::tr("Bank transfers"), formatCurrency(d.bankTransfers), std::nullopt});
  if (d.withdrawn > 0) out.push_back({QObject::tr("Withdrawn"), QStringLiteral("-") + formatCurrency(d.withdrawn), c.error});
  out.push_back({QObject::tr("Net put in"), formatCurrency(d.netPutIn), c.primary});
  out.push_back({QObject::tr("Months positive / negative"),
                 QStringLiteral("%1 / %2").arg(d.positiveMonths).arg(d.negativeMonths), std::nullopt});
  return out;
}

// Returned without a parent; the caller takes it over by adding it to a layout.
QWidget* performanceMessage(const QString& text) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("performanceMessage"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(32, 32, 32, 32);
  auto* label = makeWrappedLabel(text, TextRole::BodyMedium);
  label->setObjectName(QStringLiteral("performanceMessageText"));
  label->setAlignment(Qt::AlignCenter);
  colorPerformanceLabel(label, appColors().outline);
  column->addWidget(label);
  return box;
}

// The provider is held by reference and must outlive the tab. The outer layout has to exist before
// the first rebuild(), which adds the content to it.
InvestmentPerformanceTab::InvestmentPerformanceTab(InvestmentPageProvider& provider, std::optional<int> year,
                                                   bool embedded, QWidget* parent)
    : QWidget(parent), provider_(provider), year_(year), embedded_(embedded) {
  setObjectName(QStringLiteral("investmentPerformanceTab"));
  outer_ = new QVBoxLayout(this);
  outer_->setContentsMargins(0, 0, 0, 0);
  connect(&provider_, &InvestmentPageProvider::changed, this, &InvestmentPerformanceTab::rebuild);
  rebuild();
}

void InvestmentPerformanceTab::setYear(std::optional<int> year) {
  // Two absent years compare equal, so choosing the same range again does not rebuild the charts.
  if (year == year_) return;
  year_ = year;
  rebuild();
}

void InvestmentPerformanceTab::selectCheckin(std::optional<int> index) {
  if (index == highlighted_) return;
  // Stored even when no chart exists, so the next journey chart starts with this highlight.
  highlighted_ = index;
  // Redrawn in place: the chart that asked is still in its own signal.
  if (journey_) journey_->setHighlighted(index);
}

// Throws the old content away and builds it anew in one pass. The content is either the message or
// the full column, and the journey chart follows once the column is in place.
void InvestmentPerformanceTab::rebuild() {
  discardWidget(content_);
  // Both lived inside the content just discarded. Cleared here, they keep rebuildJourney() from
  // discarding that chart again or filling the old slot, and leave selectCheckin() with no chart
  // to redraw when the message is shown.
  journey_ = nullptr;
  journeySlot_ = nullptr;
  const auto& snapshots = provider_.snapshots();
  // Counts the whole history, not the selected year; a year with fewer than two check-ins still
  // gets the tiles and the money card.
  if (snapshots.size() < 2) {
    content_ = performanceMessage(tr("Add a second check-in to see performance."));
    outer_->addWidget(content_);
    return;
  }

  const auto totals = provider_.totals();
  const double netPutIn = totals ? totals->investedBase() : 0.0;
  const double current = totals ? totals->currentValue.value_or(0.0) : 0.0;
  // Takes the unfiltered lists, so the headline figures do not move when the year changes. The
  // ranges below serve the charts.
  const auto perf = InvestmentPerformanceData::compute(provider_.contributions(), provider_.flows(), snapshots,
                                                       current, netPutIn);
  const auto rangeCheckins = provider_.snapshotsIn(year_);
  const auto rangeFlows = provider_.flowsIn(year_);

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  // Embedded content has neither the 16 pixel margin nor a scroll area of its own.
  column->setContentsMargins(embedded_ ? 0 : 16, embedded_ ? 0 : 16, embedded_ ? 0 : 16, embedded_ ? 0 : 16);
  column->setSpacing(12);

  auto* tiles = new QWidget;
  tiles->setObjectName(QStringLiteral("kpiTiles"));
  auto* flow = new FlowLayout(tiles, 10, 10);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const auto& k : performanceKpis(perf)) flow->addWidget(kpiTile(k));
  column->addWidget(tiles);

  // A balance line needs two points within the selected range. With fewer no slot is made, and
  // rebuildJourney() returns at once.
  if (rangeCheckins.size() >= 2) {
    column->addSpacing(8);
    column->addWidget(sectionTitle(tr("Balance history"), tr("dots are check-ins")));
    auto* slot = new QVBoxLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(slot);
    journeySlot_ = slot;
  }
  if (!perf.monthly.empty()) {
    std::vector<MonthlyReturn> returns;
    // Periods are chosen by the year of their own date; with no year selected all of them are
    // kept.
    for (const auto& r : perf.monthly)
      if (!year_ || r.date.date().year() == *year_) returns.push_back(r);
    column->addSpacing(8);
    column->addWidget(sectionTitle(tr("Monthly return"), tr("market gain or loss each period")));
    column->addWidget(new PerformanceMonthlyChart(returns));
  }
  // One check-in is enough here, but the test must stay because back() on an empty list is
  // undefined.
  if (!rangeCheckins.empty()) {
    column->addSpacing(8);
    column->addWidget(sectionTitle(tr("Net put in vs value"), tr("the gap is market gain")));
    column->addWidget(new InvestmentDualChart(rangeCheckins, rangeFlows, rangeCheckins.back().balance));
  }
  column->addSpacing(8);
  column->addWidget(sourceCard(performanceSourceRows(perf)));
  column->addStretch();

  if (embedded_) {
    content_ = body;
  } else {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("performanceScroll"));
    // Lets the body follow the width of the viewport, so the tiles wrap to it; sideways scrolling
    // is switched off below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    content_ = scroll;
  }
  outer_->addWidget(content_);
  rebuildJourney();
}

// Replaces only the chart and leaves the rest of the column alone. The stored highlight is passed
// in, so a selection survives a provider change or a new year.
void InvestmentPerformanceTab::rebuildJourney() {
  if (!journeySlot_) return;
  discardWidget(journey_);
  journey_ = new InvestmentJourneyChart(provider_.snapshotsIn(year_), highlighted_,
                                        [this](std::optional<int> i) { selectCheckin(i); }, provider_.flowsIn(year_));
  journeySlot_->addWidget(journey_);
}

InvestmentMonthlyTab::InvestmentMonthlyTab(const InvestmentPageProvider& provider, std::optional<int> year,
                                           bool embedded, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("investmentMonthlyTab"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  const std::vector<InvestmentSnapshot> checkins = provider.snapshotsIn(year);
  // Before a first check-in the months list what was put in, counted from
  // the first money of every year.
  const bool noCheckIn = provider.snapshots().empty();
  const std::vector<InvestmentFlow> flows = noCheckIn ? provider.flows() : provider.flowsIn(year);
  // The message appears in two cases: there are check-ins but none in this year, or there are none
  // at all and no money moved in the year either. An account with no check-in but with flows in
  // the year goes on to the breakdown.
  if (checkins.empty() && (!noCheckIn || provider.flowsIn(year).empty())) {
    outer->addWidget(performanceMessage(year ? QStringLiteral("No check-ins in ") + QString::number(*year) +
                                                   QStringLiteral(".")
                                             : QStringLiteral("No check-ins yet.")));
    // Keeps the message at the top of a tab taller than it.
    if (!embedded) outer->addStretch(1);
    return;
  }
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(embedded ? 0 : 16, embedded ? 0 : 16, embedded ? 0 : 16, embedded ? 0 : 16);
  column->setSpacing(0);
  if (checkins.size() >= 2) {
    column->addWidget(new InvestmentActivityChart(checkins, flows));
    column->addSpacing(20);
  }
  // Before a first check-in the flows cover all years, so the selected year goes along with them.
  // Otherwise both lists are already limited to it and no year is passed.
  column->addWidget(
      new InvestmentMonthlyBreakdown(checkins, flows, embedded, nullptr, noCheckIn ? year : std::nullopt));
  if (embedded) {
    outer->addWidget(body);
    return;
  }
  // Takes up the spare height when the viewport is taller than the content, so the table stays at
  // the top.
  column->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("monthlyScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(body);
  outer->addWidget(scroll);
}

}  // namespace cw
