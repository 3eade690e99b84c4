/*
 * Shows how much of the predicted income is free to spend, with the sums behind it. refresh() puts
 * up a spinner and queues load(), which asks the income DAO for a result and stores either that or
 * an error text; render() then redraws the body from loading_, error_ and result_. The free
 * functions each build one card from the values handed to them and keep no state. The amounts
 * arrive computed, so the cards only format them and choose colours and wording.
 */
#include "features/income/ui/spending_safe_zone_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/income/safe_zone_logic.h"
#include "features/income/ui/components/income_screen_parts.h"
#include "features/income/ui/components/income_stat_rows.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/share_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr auto kSafeZoneTipIcon = MaterialIcon(0xe90f);
// Fixed colours that do not follow the theme. fromRgba reads alpha from the top byte, so the
// leading FF makes them opaque.
const QColor kSafeZoneGreen = QColor::fromRgba(0xFF4CAF50);
const QColor kSafeZoneAmber = QColor::fromRgba(0xFFFFA726);

// Colours a label through its style sheet and hands the same label back, so it can wrap a make
// call inline. The background is cleared to let the card's fill show.
QLabel* safeZoneInked(QLabel* label, const QColor& color) {
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
  return label;
}

// The shared base of the cards on this page. It has no parent yet; the layout it is added to gives
// it one. Callers that want a border set it themselves.
CardFrame* safeZoneCard(const QString& name, const QColor& fill) {
  auto* c = new CardFrame;
  c->setObjectName(name);
  c->setRadius(12);
  c->setFill(fill);
  return c;
}

// The text stands on its own, so the card is also used when no income is known; the two figures
// are added only for a result with income.
QWidget* explainerCard(const std::optional<SafeZoneResult>& r) {
  const ColorScheme& c = appColors();
  CardFrame* box = safeZoneCard(QStringLiteral("safeZoneExplainer"), c.primaryContainer);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(8);
  auto* title = new QHBoxLayout;
  title->addWidget(new IconView(kSafeZoneTipIcon, 20, c.onPrimaryContainer));
  title->addWidget(
      safeZoneInked(makeBoldLabel(QStringLiteral("Account balance vs. safe to spend"), TextRole::TitleSmall),
                    c.onPrimaryContainer),
      1);
  column->addLayout(title);
  column->addWidget(
      safeZoneInked(makeWrappedLabel(QStringLiteral("Your account balance includes money that is already spoken "
                                                    "for -- upcoming bills and your savings target. Safe to "
                                                    "spend is what is truly yours to use freely right now."),
                                     TextRole::BodyMedium),
                    c.onPrimaryContainer));
  if (r && r->hasIncome) {
    auto* stats = new QHBoxLayout;
    // Adds one caption and value pair to stats. Each pair has stretch 1, so they share the width.
    // The captures are by reference, which works because the lambda is called only inside this
    // block.
    auto stat = [&](const QString& caption, double amount, const QString& name) {
      auto* v = new QVBoxLayout;
      v->setSpacing(2);
      v->addWidget(safeZoneInked(makeLabel(caption, TextRole::LabelSmall), c.onPrimaryContainer));
      QLabel* value = safeZoneInked(makeBoldLabel(formatCurrency(amount), TextRole::TitleMedium), c.onPrimaryContainer);
      value->setObjectName(name);
      v->addWidget(value);
      stats->addLayout(v, 1);
    };
    stat(QStringLiteral("Predicted income"), r->income, QStringLiteral("statIncome"));
    stat(QStringLiteral("Safe to spend"), r->safeToSpend, QStringLiteral("statSafe"));
    column->addSpacing(4);
    column->addLayout(stats);
  }
  return box;
}

// render() shows this only when there is income and nothing of it is left to spend.
QWidget* warningBanner() {
  const ColorScheme& c = appColors();
  CardFrame* box = safeZoneCard(QStringLiteral("safeZoneWarning"), c.errorContainer);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(12);
  row->addWidget(new IconView(MaterialIcon::Warning, 22, c.onErrorContainer), 0, Qt::AlignTop);
  row->addWidget(
      safeZoneInked(makeWrappedLabel(QStringLiteral("Your upcoming bills and savings target exceed your predicted "
                                                    "income. Consider reviewing your bills or adjusting your "
                                                    "savings target."),
                                     TextRole::BodyMedium),
                    c.onErrorContainer),
      1);
  return box;
}

// Gives the row its object name, so that the calls below can build, name and add it in one
// expression.
QWidget* safeZoneBreakdownRow(const QString& sign, const QString& label, double amount, const QColor& color,
                              const QString& explanation, bool bold, const QString& name) {
  auto* row = new SafeZoneBreakdownRow(sign, label, amount, color, explanation, bold);
  row->setObjectName(name);
  return row;
}

// Lists the sum line by line, as plus, minus, minus, equals, without calculating it: an income of
// 2000 with bills of 1200 and a savings target of 300 should arrive here with 500 as safeToSpend.
// A change to the formula belongs in the computation, and the explanations here must then follow
// it.
QWidget* breakdownCard(const SafeZoneResult& r) {
  const ColorScheme& c = appColors();
  CardFrame* box = safeZoneCard(QStringLiteral("safeZoneBreakdown"), c.surfaceContainerLow);
  box->setBorder(c.outlineVariant, 1);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(16, 16, 16, 12);
  column->setSpacing(0);
  column->addWidget(makeBoldLabel(QStringLiteral("Breakdown"), TextRole::TitleMedium));
  column->addSpacing(8);
  column->addWidget(
      safeZoneBreakdownRow(QStringLiteral("+"), QStringLiteral("Predicted income"), r.income, kSafeZoneGreen,
                           QStringLiteral("The net amount from your next expected paycheck or most recent "
                                          "paycheck."),
                           false, QStringLiteral("rowIncome")));
  column->addWidget(makeDivider());
  column->addWidget(
      safeZoneBreakdownRow(QStringLiteral("-"), QStringLiteral("Upcoming bills"), r.billsTotal, c.error,
                           QStringLiteral("Your active recurring bills logged in the Bills section, each time one "
                                          "falls due from this paycheck until the next."),
                           false,
                           QStringLiteral("rowBills")));
  column->addWidget(safeZoneBreakdownRow(
      QStringLiteral("-"), QStringLiteral("Savings target"), r.savingsTarget, c.secondary,
      QStringLiteral("Your monthly savings transfer target set in Settings, for the time from this paycheck until "
                     "the next."),
      false, QStringLiteral("rowSavings")));
  column->addWidget(makeDivider());
  // Green only while something is left; at 0 the amount turns to the neutral outline colour. The
  // error colour is not used for it, as it already marks the bills row.
  column->addWidget(
      safeZoneBreakdownRow(QStringLiteral("="), QStringLiteral("Safe to spend"), r.safeToSpend,
                           r.safeToSpend > 0 ? kSafeZoneGreen : c.outline,
                           QStringLiteral("What is yours to spend freely: income minus bills minus savings "
                                          "target. Never shown as negative."),
                           true, QStringLiteral("rowSafe")));
  return box;
}

// Sets the spending so far against the safe amount. safeZoneProgress() does the arithmetic and
// yields the bar's share, the percentage, the colour band and the exceeded flag, so the limits
// between bands are not repeated here.
QWidget* safeZoneProgressCard(const SafeZoneResult& r) {
  const ColorScheme& c = appColors();
  const SafeZoneProgress p = safeZoneProgress(r.safeToSpend, r.spentThisMonth);
  // Any band other than exceeded and nearLimit falls through to green, so a new band would be
  // green until it is given a case here.
  const QColor barColor = p.band == SafeZoneProgress::Band::exceeded    ? c.error
                          : p.band == SafeZoneProgress::Band::nearLimit ? kSafeZoneAmber
                                                                        : kSafeZoneGreen;
  CardFrame* box = safeZoneCard(QStringLiteral("safeZoneProgress"), c.surfaceContainerLow);
  box->setBorder(c.outlineVariant, 1);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(10);
  column->addWidget(makeBoldLabel(QStringLiteral("Spending progress this period"), TextRole::TitleMedium));
  // The used share over the surface-container track.
  auto* bar = new ShareBar(p.share, barColor, 10, appColors().surfaceContainer);
  bar->setObjectName(QStringLiteral("safeZoneBar"));
  column->addWidget(bar);
  auto* under = new QHBoxLayout;
  // The percentage is worded only while the budget holds; once exceeded, a fixed sentence replaces
  // it. In the pattern, arg() replaces %1 and the percent sign after it stays, so 45 reads "45%
  // of".
  QLabel* text = makeWrappedLabel(
      p.exceeded ? QStringLiteral("You have exceeded your safe-to-spend budget this period.")
                 : QStringLiteral("You have used %1% of your safe-to-spend budget this period.").arg(p.percent),
      TextRole::BodySmall);
  text->setObjectName(QStringLiteral("progressText"));
  under->addWidget(text, 1);
  // Spent comes first, then the safe amount, in the order in which the bar fills. The label has no
  // stretch, so the sentence beside it takes the remaining width and wraps.
  QLabel* figures =
      safeZoneInked(makeLabel(formatCurrency(r.spentThisMonth) + QStringLiteral(" / ") + formatCurrency(r.safeToSpend),
                              TextRole::LabelSmall),
                    c.outline);
  figures->setObjectName(QStringLiteral("progressFigures"));
  under->addWidget(figures, 0, Qt::AlignTop);
  column->addLayout(under);
  return box;
}

// Takes the place of the breakdown and progress cards when the result has no income, since both
// would have nothing to measure against.
QWidget* safeZoneEmptyState() {
  const ColorScheme& c = appColors();
  CardFrame* box = safeZoneCard(QStringLiteral("safeZoneEmpty"), c.surfaceContainerLow);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(8);
  column->addWidget(new IconView(MaterialIcon::AccountBalanceWallet, 48, c.outline), 0, Qt::AlignHCenter);
  column->addWidget(makeBoldLabel(QStringLiteral("No income logged yet"), TextRole::TitleMedium), 0, Qt::AlignHCenter);
  QLabel* text = makeWrappedLabel(QStringLiteral("Log an income period to see your safe-to-spend amount.\nGo to Income "
                                                 "-> Add Paycheck."),
                                  TextRole::BodyMedium, true);
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  return box;
}

}  // namespace

// Sets up the frame and starts the first computation itself, so whoever creates the screen need
// not call refresh(). body_ must exist before that call, because refresh() renders at once.
SpendingSafeZoneScreen::SpendingSafeZoneScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SpendingSafeZoneScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QToolButton* refreshButton = makeIconButton(MaterialIcon::Refresh, QStringLiteral("Refresh"));
  refreshButton->setObjectName(QStringLiteral("refreshSafeZone"));
  connect(refreshButton, &QToolButton::clicked, this, &SpendingSafeZoneScreen::refresh);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Safe to Spend"), true, {refreshButton}));
  auto* bodyWidget = new QWidget;
  body_ = new QVBoxLayout(bodyWidget);
  body_->setContentsMargins(16, 16, 16, 16);
  body_->setSpacing(16);
  column->addWidget(makeScrollArea(bodyWidget), 1);
  refresh();
}

// Used for the first load and for the Refresh button. The old result_ is kept during the wait but
// not drawn, because render() looks at loading_ first. Each call queues its own load.
void SpendingSafeZoneScreen::refresh() {
  loading_ = true;
  render();
  // The spinner shows before the computation runs.
  QPointer<SpendingSafeZoneScreen> self(this);
  // A zero timer fires once control is back in the event loop, which gives the spinner a chance to
  // be painted; calling load() directly would block until the result was there. With this as
  // context, Qt drops the call if the screen is destroyed first, and the guarded pointer checks
  // the same thing.
  QTimer::singleShot(0, this, [self] {
    if (self) self->load();
  });
}

// Runs synchronously and ends with either a fresh result_ and an empty error_, or an error text
// and no result.
void SpendingSafeZoneScreen::load() {
  // An error left from an earlier try would hide a new result, because render() tests error_
  // before result_.
  error_.clear();
  try {
    // A locked session is raised as an exception before current() is touched, so the computation
    // is not started.
    if (!AppSession::isUnlocked()) throw StateError(QStringLiteral("The app is locked"));
    result_ = incomeDao(AppSession::current()->database()).computeSafeZone();
  } catch (const std::exception& e) {
    // Said on the page; Refresh tries again.
    AppErrorLogger::log(QStringLiteral("Error computing safe to spend"), e);
    // Drops the figures of an earlier success, so they cannot be taken for current ones after a
    // failure.
    result_.reset();
    error_ = QStringLiteral("Could not compute safe to spend: ") + QString::fromUtf8(e.what());
  }
  // Placed after the try block so that both outcomes reach it; with loading_ still true, render()
  // would draw the spinner again.
  loading_ = false;
  render();
}

// Redraws the body from the three state members. The order of the tests matters: loading hides
// everything, an error hides the result, and the cards come last.
void SpendingSafeZoneScreen::render() {
  clearLayoutLater(body_);
  if (loading_) {
    addCentredSpinner(body_);
    return;
  }
  if (!error_.isEmpty()) {
    QLabel* line = safeZoneInked(makeWrappedLabel(error_, TextRole::BodyMedium), appColors().error);
    line->setObjectName(QStringLiteral("safeZoneError"));
    body_->addWidget(line);
    body_->addStretch();
    return;
  }
  // Everything below dereferences result_, so without a value the body stays empty.
  if (!result_) return;
  body_->addWidget(explainerCard(result_));
  if (result_->hasIncome) {
    // The test for exactly 0 relies on safeToSpend being held at zero and not going negative. With
    // 1000 of income and 1200 of commitments it has to be 0 here, as -200 would not bring up the
    // warning.
    if (result_->safeToSpend == 0) body_->addWidget(warningBanner());
    body_->addWidget(breakdownCard(*result_));
    body_->addWidget(safeZoneProgressCard(*result_));
  } else {
    // The explainer above is still shown in this case, but without its two figures.
    body_->addWidget(safeZoneEmptyState());
  }
  body_->addStretch();
}

// Each request by this name creates a new screen, which computes its figures afresh. The route
// arguments are ignored.
void registerSpendingSafeZoneScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("SpendingSafeZoneScreen"),
                            [](const RouteArgs&) -> QWidget* { return new SpendingSafeZoneScreen; });
}

}  // namespace cw
