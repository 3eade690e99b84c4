#include "features/analytics/ui/components/insight_tiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <utility>

#include "features/analytics/insight_figures.h"
#include "features/analytics/ui/components/analytics_charts.h"
#include "features/analytics/ui/components/analytics_colors.h"
#include "features/analytics/ui/components/analytics_icons.h"
#include "features/analytics/ui/components/category_row.h"
#include "features/analytics/ui/components/radar_section.h"
#include "features/analytics/ui/components/ratio_bar.h"
#include "features/analytics/ui/components/tag_spend_section.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/painted_part.h"

namespace cw {

namespace {

constexpr MaterialIcon kIconPie = MaterialIcon(0xe6c4);          // pie_chart
constexpr MaterialIcon kIconCreditScore = MaterialIcon(0xeff1);  // credit_score
constexpr MaterialIcon kIconTag = MaterialIcon(0xe54e);          // local_offer

QColor green() { return QColor::fromRgba(kAnalyticsGreen); }

QString insightColorCss(const QColor& c) { return QStringLiteral("color: %1;").arg(cssColor(c)); }

// A tile body: a column without margins the card pads.
QVBoxLayout* insightColumn(QWidget* body, int spacing = 0) {
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(spacing);
  return col;
}

QLabel* note(const QString& text) {
  QLabel* l = makeLabel(text, TextRole::BodySmall, true);
  l->setTextFormat(Qt::PlainText);
  return l;
}

QWidget* budgetBar(const QString& label, double actual, double target, const QColor& color, bool savings,
                   const QString& name) {
  const ColorScheme& c = appColors();
  const BudgetBarFigures f = budgetBarFigures(actual, target, savings);
  auto* box = new QWidget;
  box->setObjectName(name);
  box->setProperty("over", f.over);
  box->setProperty("fill", f.fill);
  QVBoxLayout* col = insightColumn(box, 4);
  col->addWidget(insightLine(label, formatCurrencyCompact(actual) + QStringLiteral(" / ") + formatCurrencyCompact(target),
                             f.over ? c.error : QColor(), name + QStringLiteral("Line")));
  auto* bar = new RatioBar(f.fill, f.over ? c.error : color, c.surfaceContainerHighest, 8);
  bar->setObjectName(name + QStringLiteral("Bar"));
  col->addWidget(bar);
  col->addSpacing(8);
  return box;
}

QWidget* monthlyBody(const std::vector<MonthlyExpenseTotal>& months) {
  auto* body = new QWidget;
  QVBoxLayout* col = insightColumn(body);
  const MonthlySpendingFigures f = monthlySpendingFigures(months);
  QLabel* avg = nullptr;
  if (f.average > 0) {
    avg = new QLabel(QStringLiteral("avg ") + formatCurrencyCompact(f.average));
    avg->setObjectName(QStringLiteral("monthlyAverage"));
  }
  col->addWidget(new TileLabel(MaterialIcon::BarChart,
                               QStringLiteral("Monthly spending · last ") + pluralCount(f.months, QStringLiteral("month")),
                               std::nullopt, avg));
  col->addSpacing(10);
  MonthBars::Options o;
  for (const auto& m : months) {
    o.values.push_back(m.total);
    o.labels << m.month;
  }
  o.color = appColors().primary;
  o.height = 210;
  o.lastIsRunning = f.lastIsRunning;
  o.showAverage = true;
  auto* bars = new MonthBars(std::move(o));
  bars->setObjectName(QStringLiteral("monthBars"));
  col->addWidget(bars);
  return body;
}

QWidget* shapeHeading(QWidget* context) {
  QToolButton* info = makeIconButton(MaterialIcon::InfoOutline, QStringLiteral("How to read this chart"), true);
  info->setObjectName(QStringLiteral("radarInfoButton"));
  info->setIconSize(QSize(18, 18));
  QObject::connect(info, &QToolButton::clicked, context, [context] { RadarInfoSheet::show(context); });
  return new TileLabel(kIconRadar, QStringLiteral("Spending shape"), std::nullopt, info);
}

QWidget* incomeBody(const IncomeAnalyticsSummary& s, double income, double savings) {
  auto* body = new QWidget;
  QVBoxLayout* col = insightColumn(body, 4);
  col->addWidget(new TileLabel(MaterialIcon::Payments, QStringLiteral("Income")));
  col->addSpacing(2);
  QLabel* big = insightBig(formatCurrency(income), green());
  big->setObjectName(QStringLiteral("incomeBig"));
  col->addWidget(big);
  col->addWidget(insightLine(QStringLiteral("Paychecks (") + QString::number(s.paycheckCount) + QStringLiteral(")"),
                             formatCurrency(s.netTotal), QColor(), QStringLiteral("incomePaychecks")));
  if (s.grossTotal - s.netTotal > 0)
    col->addWidget(insightLine(QStringLiteral("Taken out of pay"), formatCurrency(s.grossTotal - s.netTotal), QColor(),
                               QStringLiteral("incomeTakenOut")));
  col->addWidget(insightLine(QStringLiteral("Other income"), formatCurrency(s.moneyReceivedTotal), QColor(),
                             QStringLiteral("incomeOther")));
  if (s.cardCreditsTotal > 0)
    col->addWidget(insightLine(QStringLiteral("Card credits"), formatCurrency(s.cardCreditsTotal), QColor(),
                               QStringLiteral("incomeCredits")));
  const int rate = income > 0 ? wholePercent(savings / income) : 0;
  col->addWidget(insightLine(QStringLiteral("Savings rate"), QString::number(rate) + QStringLiteral("%"), QColor(),
                             QStringLiteral("incomeSavingsRate")));
  col->addStretch(1);
  return body;
}

QWidget* splitBody(const BudgetGroupTotals& t) {
  const ColorScheme& c = appColors();
  auto* body = new QWidget;
  QVBoxLayout* col = insightColumn(body);
  col->addWidget(new TileLabel(kIconPie, QStringLiteral("50 / 30 / 20")));
  col->addSpacing(8);
  const double income = t.income;
  const QColor wants = c.tertiary.isValid() ? c.tertiary : c.secondary;
  col->addWidget(budgetBar(QStringLiteral("Needs · 50%"), t.needs, 0.5 * income, c.primary, false,
                           QStringLiteral("needsBar")));
  col->addWidget(budgetBar(QStringLiteral("Wants · 30%"), t.wants, 0.3 * income, wants, false,
                           QStringLiteral("wantsBar")));
  col->addWidget(budgetBar(QStringLiteral("Savings · 20%"), t.savings, 0.2 * income, green(), true,
                           QStringLiteral("savingsBar")));
  col->addWidget(note(QStringLiteral("Based on income of ") + formatCurrency(income)));
  col->addStretch(1);
  return body;
}

QWidget* debtBody(const LoanAnalyticsSummary& s, const QString& periodLabel) {
  const ColorScheme& c = appColors();
  auto* body = new QWidget;
  QVBoxLayout* col = insightColumn(body, 4);
  col->addWidget(new TileLabel(kIconCreditScore, QStringLiteral("Debt")));
  col->addSpacing(2);
  col->addWidget(insightBig(formatCurrency(s.totalBalance)));
  QLabel* count = note(QStringLiteral("remaining on ") + countOf(int(s.loans.size()), QStringLiteral("loan")));
  count->setObjectName(QStringLiteral("debtNote"));
  col->addWidget(count);
  col->addSpacing(6);
  col->addWidget(insightLine(QStringLiteral("Paid in ") + periodLabel, formatCurrency(s.paymentsTotal),
                             s.paymentsTotal > 0 ? green() : QColor(), QStringLiteral("debtPaid")));
  for (size_t i = 0; i < s.loans.size() && i < 3; ++i) {
    const LoanProgressItem& loan = s.loans[i];
    const double share = loanPaidShare(loan);
    col->addWidget(insightLine(loan.name, QString::number(wholePercent(share)) + QStringLiteral("% paid"), QColor(),
                               QStringLiteral("loanLine")));
    auto* bar = new RatioBar(share, green(), c.surfaceContainerHighest, 5);
    bar->setObjectName(QStringLiteral("loanBar"));
    col->addWidget(bar);
  }
  col->addStretch(1);
  return body;
}

QWidget* investmentsBody(const InvestmentAnalyticsSummary& s, const QString& periodLabel) {
  auto* body = new QWidget;
  QVBoxLayout* col = insightColumn(body, 4);
  col->addWidget(new TileLabel(MaterialIcon::TrendingUp, QStringLiteral("Investments")));
  col->addSpacing(2);
  col->addWidget(insightBig(formatCurrency(s.totalBalance)));
  QLabel* count = note(QStringLiteral("across ") + countOf(s.accountCount, QStringLiteral("account")));
  count->setObjectName(QStringLiteral("investmentsNote"));
  col->addWidget(count);
  col->addSpacing(6);
  col->addWidget(insightLine(QStringLiteral("Added in ") + periodLabel, formatCurrency(s.contributionsTotal),
                             s.contributionsTotal > 0 ? green() : QColor(), QStringLiteral("investmentsAdded")));
  col->addStretch(1);
  return body;
}

QWidget* tagsBody(const AnalyticsPeriod& month) {
  auto* body = new QWidget;
  QVBoxLayout* col = insightColumn(body);
  col->addWidget(new TileLabel(kIconTag, QStringLiteral("Tags · ") + month.shortLabel(clockNow())));
  col->addSpacing(4);
  col->addStretch(1);
  return body;
}

QColor yearInk() {
  const ColorScheme& c = appColors();
  return c.onSecondaryContainer.isValid() ? c.onSecondaryContainer : c.onSecondary;
}

QWidget* yearBody(const YearSoFar& y) {
  const QColor ink = yearInk();
  auto* body = new QWidget;
  QVBoxLayout* col = insightColumn(body, 4);
  col->addWidget(new TileLabel(MaterialIcon::AutoAwesome, QString::number(y.year) + QStringLiteral(" so far"), ink));
  col->addSpacing(2);
  col->addWidget(insightBig(formatCurrency(y.total) + QStringLiteral(" spent"), ink));
  QString across = QStringLiteral("across ") + countOf(y.monthsWithSpending, QStringLiteral("month"));
  if (y.peakMonth) across += QStringLiteral(" · biggest month: ") + *y.peakMonth;
  QLabel* small = makeLabel(across, TextRole::BodySmall);
  small->setObjectName(QStringLiteral("yearSoFarNote"));
  QColor faded = ink;
  faded.setAlphaF(0.85f);
  setOwnStyleSheet(small, insightColorCss(faded));
  col->addWidget(small);
  col->addSpacing(6);
  col->addWidget(new TileLink(QStringLiteral("Open Year in Review"), {}, ink));
  col->addStretch(1);
  return body;
}

QColor yearFill() {
  const ColorScheme& c = appColors();
  return c.secondaryContainer.isValid() ? c.secondaryContainer : c.secondary;
}

}  // namespace

namespace {

constexpr int kLineGap = 8;  // the gap the two labels' row kept

}  // namespace

InsightLine::InsightLine(QString label, QString value, QColor valueColor, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), value_(std::move(value)), valueColor_(std::move(valueColor)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setAccessibleName(label_ + QStringLiteral(", ") + value_);
}

QColor InsightLine::valueColor() const { return valueColor_.isValid() ? valueColor_ : appColors().onSurface; }

// As the labels' fonts were once polished: the role's font in the sheet's family.
QFont InsightLine::labelFont() const { return textFont(TextRole::BodyMedium).resolve(font()); }

QFont InsightLine::valueFont() const {
  QFont f = labelFont();
  f.setWeight(QFont::DemiBold);
  return f;
}

void InsightLine::measure() const {
  if (valueWidth_ >= 0 && measuredFor_ == font()) return;
  measuredFor_ = font();
  const QSize value = plainLabelSize(value_, valueFont());
  valueWidth_ = value.width();
  height_ = std::max(plainLabelSize(label_, labelFont()).height(), value.height());
}

QSize InsightLine::sizeHint() const {
  ensurePolished();
  measure();
  // The label gave up its width (ignored across), the value kept its own.
  return {kLineGap + valueWidth_, height_};
}

// The label's minimum was ignored across as well.
QSize InsightLine::minimumSizeHint() const { return sizeHint(); }

void InsightLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  measure();
  const int valueW = std::min(valueWidth_, width());
  const QRect labelRect(0, 0, std::max(0, width() - kLineGap - valueW), height());
  const QFont lf = labelFont();
  p.setFont(lf);
  p.setPen(appColors().onSurfaceVariant);
  const QString shown = QFontMetrics(lf).elidedText(label_, Qt::ElideRight, labelRect.width());
  p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
  // A cut label can be read whole on hover.
  const QString tip = shown != label_ ? label_ : QString();
  if (toolTip() != tip) setToolTip(tip);
  p.setFont(valueFont());
  p.setPen(valueColor());
  p.drawText(QRect(width() - valueW, 0, valueW, height()), Qt::AlignLeft | Qt::AlignVCenter, value_);
}

InsightLine* insightLine(const QString& label, const QString& value, const QColor& valueColor, const QString& objectName) {
  auto* line = new InsightLine(label, value, valueColor);
  if (!objectName.isEmpty()) line->setObjectName(objectName);
  return line;
}

QLabel* insightBig(const QString& text, const QColor& color) {
  auto* big = new FitLabel(text);
  QFont f = textFont(TextRole::HeadlineSmall);
  f.setWeight(QFont::ExtraBold);
  big->setFont(f);
  setOwnStyleSheet(big, insightColorCss(color.isValid() ? color : appColors().onSurface));
  return big;
}

DeferredBodyTile::DeferredBodyTile(std::function<QWidget*()> makeBody, int bodyHeight, std::function<void()> onTap,
                                   std::optional<QColor> background, QWidget* parent)
    : BentoCard(new QWidget, std::move(onTap), background, std::nullopt, parent), make_(std::move(makeBody)) {
  // The body's room is held by a spacer asking what the card's empty body
  // widget asked (its height at least, any width), so a tile below the fold
  // costs no widget for it.
  delete layout()->itemAt(0)->widget();
  layout()->addItem(new QSpacerItem(0, bodyHeight, QSizePolicy::Preferred, QSizePolicy::Minimum));
  // Only a board places a tile in a parent and looks out for its view.
  if (!parent) buildBody();
}

QString DeferredBodyTile::spokenName() const {
  if (!bodyBuilt() && isTappable()) const_cast<DeferredBodyTile*>(this)->buildBody();
  return BentoCard::spokenName();
}

void DeferredBodyTile::buildBody() {
  if (!make_) return;
  const auto make = std::exchange(make_, {});
  QWidget* body = make();
  delete layout()->takeAt(0);
  layout()->addWidget(body);
  body->show();
}

MonthlySpendingTile::MonthlySpendingTile(const std::vector<MonthlyExpenseTotal>& months, QWidget* parent)
    : DeferredBodyTile([months] { return monthlyBody(months); }, 230, {}, std::nullopt, parent) {
  setObjectName(QStringLiteral("monthlySpendingTile"));
}

SpendingShapeTile::SpendingShapeTile(const AnalyticsPeriod& period, QWidget* parent)
    : SpendingShapeTile(parent, [&] { return new AnalyticsRadarSection(RadarSectionArgs::forPeriod(period, clockNow())); }) {}

SpendingShapeTile::SpendingShapeTile(const AnalyticsPeriod& period, std::optional<RadarComparisonData> given,
                                     QWidget* parent)
    : SpendingShapeTile(parent, [&] {
        return new AnalyticsRadarSection(RadarSectionArgs::forPeriod(period, clockNow()), std::move(given));
      }) {}

SpendingShapeTile::SpendingShapeTile(QWidget* parent, const std::function<AnalyticsRadarSection*()>& makeSection)
    : BentoCard(new QWidget, {}, std::nullopt, std::nullopt, parent) {
  setObjectName(QStringLiteral("spendingShapeTile"));
  QWidget* body = layout()->itemAt(0)->widget();
  QVBoxLayout* col = insightColumn(body);
  col->addWidget(shapeHeading(this));
  col->addSpacing(8);
  section_ = makeSection();
  col->addWidget(section_);
}

void SpendingShapeTile::setPeriod(const AnalyticsPeriod& period) {
  section_->setArgs(RadarSectionArgs::forPeriod(period, clockNow()));
}

void SpendingShapeTile::setGiven(const AnalyticsPeriod& period, std::optional<RadarComparisonData> given) {
  section_->setGiven(RadarSectionArgs::forPeriod(period, clockNow()), std::move(given));
}

IncomeTile::IncomeTile(const IncomeAnalyticsSummary& summary, double income, double savings, QWidget* parent)
    : DeferredBodyTile([summary, income, savings] { return incomeBody(summary, income, savings); }, 150, {}, std::nullopt,
                       parent) {
  setObjectName(QStringLiteral("incomeTile"));
}

BudgetSplitTile::BudgetSplitTile(const BudgetGroupTotals& totals, QWidget* parent)
    : DeferredBodyTile([totals] { return splitBody(totals); }, 150, {}, std::nullopt, parent) {
  setObjectName(QStringLiteral("budgetSplitTile"));
}

DebtTile::DebtTile(const LoanAnalyticsSummary& summary, const QString& periodLabel, QWidget* parent)
    : DeferredBodyTile([summary, periodLabel] { return debtBody(summary, periodLabel); }, 140, {}, std::nullopt, parent) {
  setObjectName(QStringLiteral("debtTile"));
}

InvestmentsTile::InvestmentsTile(const InvestmentAnalyticsSummary& summary, const QString& periodLabel,
                                 QWidget* parent)
    : DeferredBodyTile([summary, periodLabel] { return investmentsBody(summary, periodLabel); }, 110, {}, std::nullopt,
                       parent) {
  setObjectName(QStringLiteral("investmentsTile"));
}

AnalyticsPeriod TagsTile::monthOf(const AnalyticsPeriod& period) { return AnalyticsPeriod::month(period.start()); }

TagsTile::TagsTile(const AnalyticsPeriod& period, QWidget* parent)
    : BentoCard(tagsBody(monthOf(period)), {}, std::nullopt, std::nullopt, parent), month_(monthOf(period)) {
  setObjectName(QStringLiteral("tagsTile"));
  column_ = static_cast<QVBoxLayout*>(layout()->itemAt(0)->widget()->layout());
}

void TagsTile::paintEvent(QPaintEvent* e) {
  BentoCard::paintEvent(e);
  // Not while painting: the section changes the tile's size.
  if (!section_ && !std::exchange(sectionDue_, true)) QTimer::singleShot(0, this, [this] { buildSection(); });
}

void TagsTile::buildSection() {
  if (section_) return;
  QWidget* body = column_->parentWidget();
  const QDate d = month_.start().date();
  // Above the stretch that ends the column.
  section_ = new TagSpendSection(d.year(), d.month(), body);
  column_->insertWidget(column_->count() - 1, section_);
  section_->show();
}

YearSoFarTile::YearSoFarTile(const YearSoFar& year, std::function<void()> onTap, QWidget* parent)
    : DeferredBodyTile([year] { return yearBody(year); }, 110, std::move(onTap), yearFill(), parent) {
  setObjectName(QStringLiteral("yearSoFarTile"));
}

}  // namespace cw
