/*
 * Drives three home tiles from live database queries. A constructor works out the month bounds
 * once, draws the tile without data and then subscribes; a query callback stores its result in an
 * optional member and calls rebuild(), which throws the old body away through freshBody() and lays
 * out a new one. An unset optional therefore stands for "no result yet", which differs from a
 * result that has arrived but is empty. The tiles share no state with one another.
 */
#include "features/dashboard/ui/widgets/spending_tiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/widgets/tinted_label.h"
#include "shared/widgets/spending_radar_painter.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/share_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr MaterialIcon kSpendingRadarIcon = MaterialIcon(0xe8e1);    // track_changes
constexpr MaterialIcon kIconSavings = MaterialIcon(0xe2eb);  // savings (piggy bank)
// Used for saved money and for a category whose spending did not rise.
const QColor kSpendingGreen(0xFF4CAF50);

QLabel* spendingSemiBold(const QString& text, TextRole role, const char* name) {
  QLabel* label = summarySemiBold(text, role);
  label->setObjectName(QLatin1String(name));
  return label;
}

// The shape without labels: this month's values only.
class MiniRadar : public QWidget {
 public:
  // Takes the current value of each axis and leaves the compared month's values behind. The widget
  // has no way to take new data later: rebuild() makes a fresh one for each result.
  explicit MiniRadar(const RadarComparisonData& radar) {
    setObjectName(QStringLiteral("miniRadar"));
    auto axes = std::make_shared<std::vector<RadarAxisData>>();
    for (const auto& a : radar.axes) axes->push_back({QString(), a.current});
    // The vector is filled while it can still be changed and only then handed to the painter; the
    // local pointer is empty from here on.
    painter_.axes = std::move(axes);
    painter_.spendColor = appColors().primary;
    painter_.gridColor = appColors().outlineVariant;
    painter_.labelStyle.pixelSize = 0;
    // The spinner and the empty note of the shape tile are also 140 high, so the card keeps its
    // height when one state replaces another.
    setFixedHeight(140);
  }
  const SpendingRadarPainter& painter() const { return painter_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    painter_.paint(p, QSizeF(size()));
  }

 private:
  SpendingRadarPainter painter_;
};

}  // namespace

// SpendingShapeWidget -------------------------------------------------------

SpendingShapeWidget::SpendingShapeWidget(AppDatabase& db, QWidget* parent)
    : SummaryTile(kSpendingRadarIcon, QStringLiteral("Spending Shape"), parent),
      month_(summary::MonthBounds::of(nowMs())) {
  setObjectName(QStringLiteral("spendingShapeWidget"));
  titleRow()->addWidget(new IconView(MaterialIcon::ChevronRight, 18, appColors().onSurfaceVariant));
  card()->setOnTap([this] { open(); });
  // Draws the spinner, because data_ is still unset. The query below takes last month's bounds
  // first and this month's second; thisStart closes the one and opens the other.
  rebuild();
  // A failing run keeps the spinner or the last shape.
  subscription_ = analyticsDao(db).watchRadarComparison(
      month_.lastStart, month_.thisStart, month_.thisStart, month_.nextStart,
      [this](const RadarComparisonData& d) {
        data_ = d;
        rebuild();
      },
      logStreamError("Spending shape tile", "radar comparison"));
}

// Also callable without a tap. With no root navigator it does nothing.
void SpendingShapeWidget::open() {
  // A new page above the current one, not the shell's Analytics tab.
  if (AppNavigator* nav = AppNavigator::root()) nav->push(ScreenRegistry::buildScreen(QStringLiteral("AnalyticsScreen"), {}));
}

void SpendingShapeWidget::rebuild() {
  QVBoxLayout* v = freshBody();
  v->addWidget(summaryNote(QStringLiteral("This month"), "shapeCaption"));
  // Unset means that the query has not delivered yet; a month without spending is a delivered
  // result and gets its own note below.
  if (!data_) {
    v->addWidget(summarySpinner(140));
    return;
  }
  if (data_->isEmpty()) {
    QLabel* none = summaryNote(QStringLiteral("No spending this month."), "shapeEmpty");
    none->setAlignment(Qt::AlignCenter);
    none->setFixedHeight(140);
    v->addWidget(none);
    return;
  }
  v->addWidget(new MiniRadar(*data_));
}

// SpendingComparisonWidget ----------------------------------------------------

SpendingComparisonWidget::SpendingComparisonWidget(AppDatabase& db, QWidget* parent)
    : SummaryTile(MaterialIcon::BarChart, QStringLiteral("Spending Comparison"), parent) {
  setObjectName(QStringLiteral("spendingComparisonWidget"));
  const summary::MonthBounds m = summary::MonthBounds::of(nowMs());
  rebuild();
  // Here the current month is passed first and last month second, the reverse of the radar query's
  // order. Swapping the pairs would still compile, but would turn the comparison round.
  subscription_ = analyticsDao(db).watchAnalyticsBreakdown(
      m.thisStart, m.nextStart, m.lastStart, m.thisStart,
      [this](const std::vector<CategoryBreakdown>& all) {
        // Keeps the head of the list in the order the query delivers, so which categories count as
        // the largest depends on that order. The min keeps the end inside the vector: with two
        // categories it copies two.
        rows_ = std::vector<CategoryBreakdown>(all.begin(),
                                               all.begin() + std::min<std::size_t>(all.size(), summary::kComparisonRows));
        rebuild();
      },
      logStreamError("Spending comparison tile", "analytics breakdown"));
}

void SpendingComparisonWidget::rebuild() {
  QVBoxLayout* v = freshBody();
  v->addWidget(summaryNote(QStringLiteral("This month vs last month"), "comparisonCaption"));
  // An unset rows_ shows the spinner, an empty vector the note.
  if (!rows_) {
    v->addWidget(summarySpinner(24));
    return;
  }
  if (rows_->empty()) {
    v->addWidget(summaryNote(QStringLiteral("No spending data yet."), "comparisonEmpty"));
    return;
  }
  const QColor muted = appColors().outline;
  for (const auto& r : *rows_) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("comparisonRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // fromRgba keeps the alpha of the parsed value, which the plain QColor constructor for a QRgb
    // would ignore.
    const QColor dot = QColor::fromRgba(parseCategoryColor(r.catColor, muted.rgba()));
    auto* swatch = new QLabel;
    swatch->setObjectName(QStringLiteral("comparisonDot"));
    swatch->setFixedSize(8, 8);
    // A radius of 4 is half of the 8 pixel side, which makes the square a round dot.
    swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(cssColor(dot)));
    line->addWidget(swatch, 0, Qt::AlignVCenter);
    auto* name = new ElidedLabel(r.catName);
    name->setObjectName(QStringLiteral("comparisonName"));
    // Without this Qt guesses the format, and a category name that looks like markup would be
    // rendered instead of shown as typed.
    name->setTextFormat(Qt::PlainText);
    line->addWidget(name, 1);
    line->addWidget(spendingSemiBold(formatCurrency(r.total), TextRole::BodySmall, "comparisonTotal"));
    // The change label is left out when there is no change text to show. More spending than last
    // month takes the error colour, equal or less takes green: 120 against 100 is in the error
    // colour, 80 against 100 green.
    if (const auto change = summary::comparisonChange(r.total, r.priorTotal)) {
      QLabel* c = tintLabel(makeLabel(*change, TextRole::LabelSmall),
                            r.total > r.priorTotal ? appColors().error : kSpendingGreen);
      c->setObjectName(QStringLiteral("comparisonChange"));
      line->addWidget(c);
    }
    v->addWidget(row);
  }
}

// SavingsRateWidget -----------------------------------------------------------

SavingsRateWidget::SavingsRateWidget(AppDatabase& db, QWidget* parent)
    : SummaryTile(kIconSavings, QStringLiteral("Savings Rate"), parent) {
  setObjectName(QStringLiteral("savingsRateWidget"));
  titleRow()->addWidget(summaryNote(QStringLiteral("This month"), "savingsCaption"));
  const summary::MonthBounds m = summary::MonthBounds::of(nowMs());
  rebuild();
  // The two queries report independently and either may come first, so both callbacks redraw. If
  // income arrives first, the tile still shows its empty note until saved_ is set.
  flow_ = savingsDao(db).watchGoalAccountNetFlow(
      m.thisStart, m.nextStart,
      [this](double saved) {
        saved_ = saved;
        rebuild();
      },
      logStreamError("Savings rate tile", "goal account net flow"));
  summary_ = analyticsDao(db).watchMonthlySummary(
      m.thisStart, m.nextStart,
      [this](const MonthlySummary& s) {
        income_ = s.income;
        rebuild();
      },
      logStreamError("Savings rate tile", "monthly summary"));
}

void SavingsRateWidget::rebuild() {
  QVBoxLayout* v = freshBody();
  // Tests for presence, not for the amount: a delivered 0 is shown as an amount.
  if (!saved_) {
    v->addWidget(summaryNote(QStringLiteral("No savings data yet."), "savingsEmpty"));
    return;
  }
  QLabel* amount = tintLabel(makeBoldLabel(formatCurrency(*saved_), TextRole::HeadlineSmall), kSpendingGreen);
  amount->setObjectName(QStringLiteral("savedAmount"));
  v->addWidget(amount);
  const std::optional<double> rate = summary::savingsRate(saved_, income_);
  // Stops at the amount when no rate can be given. The last line below dereferences income_, so it
  // relies on savingsRate returning nothing while income_ is unset.
  if (!rate) return;
  auto* barRow = new QHBoxLayout;
  barRow->setSpacing(8);
  auto* bar = new ShareBar(*rate, kSpendingGreen, 6, appColors().surfaceContainerHighest);
  bar->setObjectName(QStringLiteral("savingsBar"));
  barRow->addWidget(bar, 1, Qt::AlignVCenter);
  barRow->addWidget(
      tintLabel(spendingSemiBold(summary::ratePercent(*rate), TextRole::BodySmall, "savingsPercent"), kSpendingGreen));
  v->addLayout(barRow);
  v->addWidget(summaryNote(QStringLiteral("of ") + formatCurrency(*income_) + QStringLiteral(" earned"), "savingsEarned"));
}

}  // namespace cw
