/*
 * Builds four dashboard tiles: budgets, safe-to-spend, next paycheck and savings goals. The budget
 * and goal tiles subscribe to a query, store what it delivers and redraw on each delivery. The
 * other two queue a single database read from their constructors and redraw when it succeeds; the
 * paycheck tile also redraws after a failed read. In all four, rebuild() works only from the
 * stored members, so state must be set before it is called. Each constructor draws once before any
 * data is stored, which puts up the spinner.
 */
#include "features/dashboard/ui/widgets/home_summary_tiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/dashboard/summary_tiles_logic.h"
#include "shared/widgets/tinted_label.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/share_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr MaterialIcon kSummaryPieChartIcon = MaterialIcon(0xe6c4);
constexpr MaterialIcon kIconShield = MaterialIcon(0xe9e0);
constexpr MaterialIcon kIconFlag = MaterialIcon(0xe153);
// Fixed colours, the same in every theme; the others are asked from appColors() while a row is
// built.
const QColor kSummaryGreen(kSuccessGreen);
const QColor kAmber700(0xFF, 0xA0, 0x00);
const QColor kOrange(0xF5, 0x7C, 0x00);

// A row's name; `wrap`: it wraps in a narrow tile rather than lose its end,
// else it elides with its whole text on hover.
QLabel* summaryPlainName(const QString& text, const char* name, bool wrap = false) {
  // Names are stored data, so plain text keeps one like "<b>Rent</b>" from being rendered as
  // markup. The parent comes later, when the row's layout takes the label.
  QLabel* label = wrap ? new QLabel(text) : new ElidedLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  label->setObjectName(QLatin1String(name));
  label->setFont(textFont(TextRole::BodyMedium));
  return label;
}

QWidget* bar(double share, const QColor& color, int height, const char* name) {
  auto* b = new ShareBar(share, color, height, appColors().surfaceContainerHighest);
  b->setObjectName(QLatin1String(name));
  return b;
}

QWidget* budgetRow(const BudgetProgressItem& item) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("budgetRow"));
  auto* v = new QVBoxLayout(row);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  auto* top = new QHBoxLayout;
  top->setSpacing(6);
  // fromRgba() keeps the alpha channel, which the QColor(QRgb) constructor would drop.
  const QColor dot = QColor::fromRgba(parseCategoryColor(item.color, appColors().outline.rgba()));
  auto* swatch = new QLabel;
  // A radius of 4 on an 8 by 8 box gives a round dot.
  swatch->setFixedSize(8, 8);
  swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(cssColor(dot)));
  top->addWidget(swatch, 0, Qt::AlignVCenter);
  // The stretch of 1 gives the name all spare width, so the two amounts sit at the right edge and
  // a long name is the part that gets cut.
  top->addWidget(summaryPlainName(item.name, "budgetName"), 1);
  QLabel* spent = summarySemiBold(formatCurrency(item.spent), TextRole::BodySmall);
  spent->setObjectName(QStringLiteral("budgetSpent"));
  top->addWidget(spent);
  // An item without a budget amount reads as "/ " and a formatted zero.
  QLabel* of = makeLabel(QStringLiteral("/ ") + formatCurrency(item.budgetAmount.value_or(0)), TextRole::LabelSmall, true);
  of->setObjectName(QStringLiteral("budgetOf"));
  top->addWidget(of);
  v->addLayout(top);
  // Over budget is tested first, so it wins should an item also count as near its limit.
  const QColor color = item.isOverBudget() ? appColors().error
                       : item.isNearLimit() ? kAmber700
                                                    : kSummaryGreen;
  // The share is capped at a full bar: a ratio of 1.3 is drawn as 1.0, and the overspend shows in
  // the colour and the amounts instead.
  v->addWidget(bar(std::min(item.ratio(), 1.0), color, 5, "budgetBar"));
  return row;
}

QWidget* miniStat(const QString& label, double amount, const QColor& color) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("miniStat"));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  QLabel* caption = makeLabel(label, TextRole::LabelSmall, true);
  // font() gives the label's own font; a changed copy has to be set back for the size to take
  // effect.
  QFont f = caption->font();
  f.setPixelSize(10);
  caption->setFont(f);
  v->addWidget(caption);
  QLabel* value = tintLabel(summarySemiBold(formatCurrency(amount), TextRole::BodySmall), color);
  value->setObjectName(QStringLiteral("miniStatValue"));
  v->addWidget(value);
  return box;
}

}  // namespace

// BudgetProgressWidget ------------------------------------------------------

BudgetProgressWidget::BudgetProgressWidget(AppDatabase& db, QWidget* parent)
    : SummaryTile(kSummaryPieChartIcon, QStringLiteral("Budget Progress"), parent) {
  setObjectName(QStringLiteral("budgetProgressWidget"));
  QPushButton* all = makeButton(QStringLiteral("View All"), ButtonVariant::Text);
  all->setObjectName(QStringLiteral("budgetViewAll"));
  connect(all, &QPushButton::clicked, this, [this] { openAll(); });
  titleRow()->addWidget(all);
  // Drawn before subscribing, so the spinner is in place whenever the first result arrives.
  rebuild();
  // A failed run keeps the last list.
  subscription_ = analyticsDao(db).watchBudgetProgress(
      [this](const std::vector<BudgetProgressItem>& items) {
        // From here on items_ holds a value even when the list is empty, which is how rebuild()
        // tells "no budgets" from "not read yet". The subscription is a member because this
        // callback uses the tile.
        items_ = items;
        rebuild();
      },
      logStreamError("Budget tile", "budget progress"));
}

void BudgetProgressWidget::openAll() {
  // Without a root navigator the click does nothing, and the screen is not even built.
  if (AppNavigator* nav = AppNavigator::root()) nav->push(ScreenRegistry::buildScreen(QStringLiteral("BudgetProgressScreen"), {}));
}

void BudgetProgressWidget::rebuild() {
  QVBoxLayout* v = freshBody();
  v->addWidget(summaryNote(QStringLiteral("This month vs monthly budget"), "budgetCaption"));
  if (!items_) {
    v->addWidget(summarySpinner(40));
    return;
  }
  // The empty test below looks at the picked rows, not at items_, so a result that yields no row
  // also ends in the note.
  const std::vector<BudgetProgressItem> rows = summary::budgetRows(*items_);
  if (rows.empty()) {
    v->addWidget(summaryNote(QStringLiteral("No budgets set. Go to Accounts > Budget Groups to set monthly limits."),
                             "budgetEmpty"));
    return;
  }
  for (const BudgetProgressItem& item : rows) v->addWidget(budgetRow(item));
}

// SafeToSpendWidget ---------------------------------------------------------

SafeToSpendWidget::SafeToSpendWidget(AppDatabase& db, QWidget* parent)
    : SummaryTile(kIconShield, QStringLiteral("Safe to Spend"), parent), db_(db) {
  setObjectName(QStringLiteral("safeToSpendWidget"));
  titleRow()->addWidget(new IconView(MaterialIcon::ChevronRight, 18, appColors().onSurfaceVariant));
  // The handler captures nothing, so it doesn't depend on this tile's state.
  card()->setOnTap([] {
    if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(QStringLiteral("/income/safe-zone"));
  });
  rebuild();
  // A zero timer runs load() once control is back in the event loop, so creating the tile doesn't
  // wait for the query. With `this` as context the call is dropped if the tile is destroyed first.
  QTimer::singleShot(0, this, [this] { load(); });
}

void SafeToSpendWidget::load() {
  try {
    result_ = incomeDao(db_).computeSafeZone();
  } catch (const std::exception& e) {
    // The spinner stays; the tile shows nothing else.
    AppErrorLogger::log(QStringLiteral("Safe to spend tile"), e);
    return;
  }
  // Cleared only after a successful read, and before rebuild(), which would otherwise draw the
  // spinner again.
  loading_ = false;
  rebuild();
}

void SafeToSpendWidget::rebuild() {
  QVBoxLayout* v = freshBody();
  if (loading_) {
    v->addWidget(summarySpinner(40));
    return;
  }
  // Guards the dereference below; with no result the body stays empty.
  if (!result_) return;
  const SafeZoneResult& r = *result_;
  // Without income neither status nor used share is computed; the note replaces the headline, bar
  // and figures.
  if (!r.hasIncome) {
    v->addWidget(summaryNote(QStringLiteral("Log income to see your spending budget."), "safeNoIncome"));
    return;
  }
  // One status picks both colour and icon. The last branch of each choice takes whatever is
  // neither healthy nor tight, so a new status would appear as an error until it is handled in
  // both.
  const summary::SafeStatus status = summary::safeStatus(r);
  const QColor color = status == summary::SafeStatus::healthy ? kSummaryGreen
                       : status == summary::SafeStatus::tight ? kOrange
                                                              : appColors().error;
  const MaterialIcon icon = status == summary::SafeStatus::healthy ? MaterialIcon::CheckCircle
                            : status == summary::SafeStatus::tight ? MaterialIcon::Warning
                                                                   : MaterialIcon::ErrorOutline;
  auto* headline = new QHBoxLayout;
  headline->setSpacing(8);
  auto* mark = new IconView(icon, 22, color);
  mark->setObjectName(QStringLiteral("safeStatusIcon"));
  // Exposes the status as a number on the icon; reordering the enum changes what a reader of this
  // property gets.
  mark->setProperty("status", int(status));
  headline->addWidget(mark, 0, Qt::AlignVCenter);
  QLabel* amount = tintLabel(makeBoldLabel(formatCurrency(r.safeToSpend), TextRole::HeadlineSmall), color);
  amount->setObjectName(QStringLiteral("safeAmount"));
  // Baseline alignment lets the large amount and the small words after it stand on one line of
  // text.
  headline->addWidget(amount, 0, Qt::AlignBaseline);
  headline->addWidget(makeLabel(QStringLiteral("safe to spend"), TextRole::BodySmall, true), 0, Qt::AlignBaseline);
  headline->addStretch(1);
  v->addLayout(headline);
  v->addWidget(bar(summary::safeUsedShare(r), color, 6, "safeBar"));
  v->addWidget(summaryNote(summary::safeUsedText(r), "safeUsedText"));
  auto* stats = new QHBoxLayout;
  stats->setSpacing(16);
  stats->addWidget(miniStat(QStringLiteral("Spent"), r.spentThisMonth, appColors().onSurfaceVariant));
  stats->addWidget(miniStat(QStringLiteral("Bills"), r.billsTotal, appColors().onSurfaceVariant));
  // The stretch keeps Spent and Bills at the left and pushes Income to the right edge.
  stats->addStretch(1);
  stats->addWidget(miniStat(QStringLiteral("Income"), r.income, appColors().primary));
  v->addLayout(stats);
}

// IncomeSummaryWidget -------------------------------------------------------

IncomeSummaryWidget::IncomeSummaryWidget(AppDatabase& db, QWidget* parent)
    : SummaryTile(MaterialIcon::Payments, QStringLiteral("Income Summary"), parent), db_(db) {
  setObjectName(QStringLiteral("incomeSummaryWidget"));
  rebuild();
  // Queued for the same reasons as in the safe-to-spend tile: the constructor returns first, and a
  // destroyed tile is never loaded.
  QTimer::singleShot(0, this, [this] { load(); });
}

void IncomeSummaryWidget::load() {
  try {
    prediction_ = incomeDao(db_).getLatestPrediction();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Income summary tile"), e);
    // A failed read is treated as no prediction, so the tile ends in the "Not enough income data"
    // note rather than on a spinner.
    prediction_.reset();
  }
  // Set after success and failure alike; it means the read has finished, not that a prediction
  // exists.
  loaded_ = true;
  rebuild();
}

void IncomeSummaryWidget::rebuild() {
  QVBoxLayout* v = freshBody();
  if (!loaded_) {
    v->addWidget(summarySpinner(24));
    return;
  }
  if (!prediction_) {
    v->addWidget(summaryNote(QStringLiteral("Not enough income data to predict yet."), "incomeNoPrediction"));
    return;
  }
  QLabel* from = makeLabel(QStringLiteral("From: ") + prediction_->source, TextRole::BodySmall, true);
  // The source is stored data, and QLabel would otherwise guess whether it is rich text.
  from->setTextFormat(Qt::PlainText);
  from->setObjectName(QStringLiteral("incomeFrom"));
  v->addWidget(from);
  QLabel* line = summarySemiBold(summary::paycheckLine(*prediction_), TextRole::BodyMedium);
  line->setObjectName(QStringLiteral("incomeLine"));
  v->addWidget(line);
  // The clock is read while drawing, so the count of days stays as it was at the last rebuild().
  v->addWidget(summaryNote(summary::daysAwayText(prediction_->nextDateMs, nowMs()), "incomeDaysAway"));
}

// GoalProgressWidget --------------------------------------------------------

GoalProgressWidget::GoalProgressWidget(AppDatabase& db, QWidget* parent)
    : SummaryTile(kIconFlag, QStringLiteral("Goal Progress"), parent) {
  setObjectName(QStringLiteral("goalProgressWidget"));
  rebuild();
  subscription_ = savingsDao(db).watchActiveGoals(
      [this](const std::vector<FinanceGoal>& goals) {
        // Stores a copy, since rebuild() reads the goals from the member. An empty list still sets
        // goals_, which ends the spinner and brings up the "No active goals" note.
        goals_ = goals;
        rebuild();
      },
      logStreamError("Goal tile", "goals"));
}

void GoalProgressWidget::rebuild() {
  QVBoxLayout* v = freshBody();
  if (!goals_) {
    v->addWidget(summarySpinner(24));
    return;
  }
  if (goals_->empty()) {
    v->addWidget(summaryNote(QStringLiteral("No active goals. Add one in Savings."), "goalsEmpty"));
    return;
  }
  // Takes goals in the order the query delivers them and stops at kGoalRows or at the end of the
  // list, whichever comes first; with two goals, two rows are drawn.
  for (std::size_t i = 0; i < goals_->size() && int(i) < summary::kGoalRows; ++i) {
    const FinanceGoal& g = (*goals_)[i];
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("goalRow"));
    auto* rv = new QVBoxLayout(row);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(4);
    auto* top = new QHBoxLayout;
    // Goal names wrap, unlike budget names, so a long one makes its row taller instead of being
    // cut.
    QLabel* name = summaryPlainName(g.name, "goalName", true);
    QFont f = name->font();
    f.setWeight(QFont::Medium);
    name->setFont(f);
    top->addWidget(name, 1);
    QLabel* amounts = makeLabel(summary::goalAmounts(g), TextRole::LabelSmall, true);
    amounts->setObjectName(QStringLiteral("goalAmounts"));
    top->addWidget(amounts);
    rv->addLayout(top);
    // Goal bars keep the primary colour at any progress; there is no warning colour as with
    // budgets.
    rv->addWidget(bar(summary::goalProgress(g), appColors().primary, 6, "goalBar"));
    v->addWidget(row);
  }
}

}  // namespace cw
