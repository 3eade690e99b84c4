/*
 * Keeps a month of income on screen by rebuilding the whole body from stored values instead of
 * updating widgets in place. watchMonth() subscribes to the month's two lists and the year's
 * interest; their callbacks store the rows and ask renderSoon_ for a build, so answers that land
 * together share one render(). loadOnce() adds account names and the prediction once the
 * constructor has returned. A move to another month changes month_, then calls watchMonth() and
 * render() in that order, because the build reads the lists that watchMonth() has just emptied.
 */
#include "features/income/ui/income_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/widgets/month_bar.h"
#include "features/income/income_detail_logic.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/income/ui/components/income_detail_panel.h"
#include "features/income/ui/components/income_list_rows.h"
#include "features/income/ui/components/income_screen_parts.h"
#include "features/income/ui/income_period_detail_screen.h"
#include "features/income/ui/money_received_detail_screen.h"
#include "features/income/ui/add_edit_money_received_screen.h"
#include "features/income/ui/open_add_paycheck.h"
#include "features/income/ui/prediction_card.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/income_prediction_cache.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/floating_add_button.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

IncomeScreen::IncomeScreen(QWidget* parent) : QWidget(parent), month_(income::IncomeMonth::containing(nowMs())) {
  setObjectName(QStringLiteral("IncomeScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QToolButton* presets = makeIconButton(MaterialIcon::Description, QStringLiteral("Paycheck presets"));
  presets->setObjectName(QStringLiteral("paycheckPresets"));
  connect(presets, &QToolButton::clicked, this, [] {
    if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(QStringLiteral("/income/presets"));
  });
  QToolButton* add = makeIconButton(MaterialIcon::Add, QStringLiteral("Add paycheck"));
  add->setObjectName(QStringLiteral("addPaycheck"));
  connect(add, &QToolButton::clicked, this, [this] { openAddPaycheck(this); });
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Income"), true, {presets, add}));
  auto* bodyWidget = new QWidget;
  body_ = new QHBoxLayout(bodyWidget);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(0);
  column->addWidget(bodyWidget, 1);
  bar_ = new MonthBar(month_.year, month_.month, {}, {});
  watchMonth();
  render();
  // Money that is not a paycheck is logged from the round + at the bottom right.
  auto* logReceived = new FloatingAddButton(this, QStringLiteral("Log money received"));
  logReceived->setObjectName(QStringLiteral("logMoneyReceived"));
  connect(logReceived, &QPushButton::clicked, this, [this] {
    openMoneyReceivedForm(this, std::nullopt, RouteSettings{QStringLiteral("/income/add-received"), {}});
  });
  logReceived->show();
  // Later builds add their widgets inside the body widget, not to the screen itself, so raising
  // the button once keeps it on top.
  logReceived->raise();
  QPointer<IncomeScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->loadOnce();
  });
}

bool IncomeScreen::isCurrentMonth() const { return month_ == income::IncomeMonth::containing(nowMs()); }

std::optional<QString> IncomeScreen::selectedKey() const {
  if (!selected_) return std::nullopt;
  return income::incomeEntryKey(*selected_);
}

void IncomeScreen::loadOnce() {
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  // Names and the prediction are read once per opening.
  loadQuietly(QStringLiteral("Error loading bank accounts"), [&] { accounts_ = bankAccountsDao(db).accountsWithSnapshots(); });
  loadQuietly(QStringLiteral("Error computing income prediction"), [&] {
    prediction_ = income::incomePredictionFor(income::paycheckTypesAndDates(db));
    // The latest prediction for the rest of the process; none for both
    // without two paychecks.
    IncomePredictionCache::instance().set(prediction_.incomeType, prediction_.result);
  });
  // Means that the attempt is over, not that there is something to show; showCard decides that in
  // buildList().
  predictionDone_ = true;
  renderSoon_.request();
}

void IncomeScreen::watchMonth() {
  // Unset lists make hasLoaded() false, so the next build shows the spinner instead of the rows of
  // the month just left. With a locked session they stay unset and neither list is watched.
  periods_.reset();
  received_.reset();
  periodsWatch_ = Subscription();
  receivedWatch_ = Subscription();
  if (!AppSession::isUnlocked()) return;
  IncomeDao& dao = incomeDao(AppSession::current()->database());
  QPointer<IncomeScreen> self(this);
  // The year's figure follows the month into another year only.
  if (interestYear_ != month_.year) {
    // Recorded past the lock check, so a locked first call leaves it at 0 and the year is still
    // picked up later. Going from March to February keeps the figure; going from January to the
    // December before it drops the figure and starts a new watch.
    interestYear_ = month_.year;
    yearInterest_.reset();
    interestWatch_ = dao.watchInterestByYear(
        month_.year, month_.year, std::nullopt,
        [self](const std::vector<YearInterest>& years) {
          if (!self || years.empty()) return;
          self->yearInterest_ = years.front();
          self->renderSoon_.request();
        },
        [](const std::exception& e) { AppErrorLogger::log(QStringLiteral("Error loading the year's interest"), e); });
  }
  // A failed month query shows as an empty month.
  periodsWatch_ = dao.watchIncomePeriodsForMonth(
      month_.fromMs(), month_.toMs(),
      [self](const std::vector<IncomePeriod>& rows) {
        if (!self) return;
        // An empty vector counts as loaded, unlike an unset one. If the paychecks arrive first,
        // hasLoaded() stays false until the other list has reported too.
        self->periods_ = rows;
        self->renderSoon_.request();
      },
      [self](const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Error loading paychecks"), e);
        if (!self) return;
        // Left unset, this list would keep hasLoaded() false and the spinner on screen.
        self->periods_ = std::vector<IncomePeriod>{};
        self->renderSoon_.request();
      });
  receivedWatch_ = dao.watchMoneyReceivedForMonth(
      month_.fromMs(), month_.toMs(),
      [self](const std::vector<MoneyReceivedData>& rows) {
        if (!self) return;
        self->received_ = rows;
        self->renderSoon_.request();
      },
      [self](const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Error loading money received"), e);
        if (!self) return;
        self->received_ = std::vector<MoneyReceivedData>{};
        self->renderSoon_.request();
      });
}

void IncomeScreen::previousMonth() {
  // The selection is not touched, so a wide window keeps the chosen entry in its panel while the
  // list moves to another month.
  month_ = month_.previous();
  watchMonth();
  render();
}

void IncomeScreen::nextMonth() {
  if (isCurrentMonth()) return;
  month_ = month_.next();
  watchMonth();
  render();
}

void IncomeScreen::tapEntry(const income::IncomeEntry& entry) {
  if (wide_) {
    // Copied before render(), since the entry belongs to the callback of the tapped row and the
    // build takes that row down.
    selected_ = entry;
    render();
    return;
  }
  openFormAsPage(this, [entry](bool) -> QWidget* {
    // An entry is handled as one of two kinds; std::get would throw for a third, so a new kind
    // needs its own branch here.
    if (const auto* p = std::get_if<income::PeriodEntry>(&entry)) return new IncomePeriodDetailScreen(p->period);
    return new MoneyReceivedDetailScreen(std::get<income::ReceivedEntry>(entry).received);
  });
}

void IncomeScreen::clearSelection() {
  selected_.reset();
  render();
}

void IncomeScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Crossing the breakpoint asks for a build: 819 to 820 does, 900 to 1000 does not. wide_ itself
  // changes in render(), so that it matches the layout on screen.
  if ((width() >= kWideBreakpoint) != wide_) renderSoon_.request();
}

// Gives nothing for an entry without an account and for an id not in accounts_, which is empty
// until loadOnce() has run; the build requested there then fills the names in.
std::optional<QString> IncomeScreen::accountName(const std::optional<QString>& id) const {
  if (!id) return std::nullopt;
  for (const BankAccountWithSnapshot& a : accounts_)
    if (a.id == *id) return a.name;
  return std::nullopt;
}

void IncomeScreen::render() {
  renderSoon_.cancel();
  wide_ = width() >= kWideBreakpoint;
  // The bar sits inside the widgets about to be cleared; taking it out first keeps it from being
  // deleted with them.
  bar_->setParent(nullptr);
  clearLayoutLater(body_);
  bar_->setMonth(month_.year, month_.month, [this] { previousMonth(); },
                 isCurrentMonth() ? std::function<void()>() : std::function<void()>([this] { nextMonth(); }));
  // Containers are attached before they are filled: a filled subtree moved
  // under a new parent is styled again as a whole by the app style sheet.
  auto* main = new QWidget;
  body_->addWidget(main, 1);
  auto* column = new QVBoxLayout(main);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(bar_);
  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("incomeListArea"));
  column->addWidget(area, 1);
  buildList(area);
  if (wide_) {
    body_->addWidget(makeDivider(Qt::Vertical));
    QWidget* panel = buildPanel();
    panel->setFixedWidth(kPanelWidth);
    body_->addWidget(panel);
  }
}

void IncomeScreen::buildList(QWidget* area) {
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (!hasLoaded()) {
    addCentredSpinner(column);
    return;
  }
  // Reading both optionals is valid past the hasLoaded() check. While the spinner shows, entries_
  // keeps the result of the last build that got this far.
  entries_ = income::mergeIncomeEntries(*periods_, *received_);
  if (entries_.empty()) {
    column->addWidget(makeEmptyIncomeState(month_), 1);
    return;
  }
  auto* fixed = new QVBoxLayout;
  fixed->setContentsMargins(16, 8, 16, 8);
  fixed->setSpacing(12);
  fixed->addWidget(makeIncomeMonthSummaryCard(income::incomeEntriesTotal(entries_), yearInterest_));
  if (prediction_.showCard)
    fixed->addWidget(new income::PredictionCard(prediction_.result, prediction_.incomeType.value_or(QString())));
  column->addLayout(fixed);
  auto* rows = new QWidget;
  auto* list = new QVBoxLayout(rows);
  list->setContentsMargins(0, 0, 0, 24);
  list->setSpacing(0);
  // Only the rows scroll; the cards above stay.
  column->addWidget(makeScrollArea(rows), 1);
  // A selection made on a wide window outlives narrowing, but without the panel no row is
  // highlighted.
  const std::optional<QString> key = wide_ ? selectedKey() : std::nullopt;
  for (size_t i = 0; i < entries_.size(); ++i) {
    // A copy, since the row's callback outlives this loop and entries_ is replaced at a later
    // build.
    const income::IncomeEntry entry = entries_[i];
    if (i > 0) list->addWidget(makeDivider());
    list->addWidget(new IncomeEntryRow(entry, accountName(income::incomeEntryAccountId(entry)),
                                       key && *key == income::incomeEntryKey(entry),
                                       [this, entry] { tapEntry(entry); }, rows));
  }
  list->addStretch();
}

QWidget* IncomeScreen::buildPanel() {
  if (!selected_) return makeEmptyIncomePanel();
  // A fresh panel per selection; closing or archiving clears it.
  // The old panel is deleted later, so clearing from its own slot is safe.
  QPointer<IncomeScreen> self(this);
  const auto clear = [self] {
    if (self) self->clearSelection();
  };
  // The panel is handed the copy taken at the tap, so new rows from the watches do not change the
  // entry passed here.
  return new IncomeDetailPanel(*selected_, accountName(income::incomeEntryAccountId(*selected_)), clear, clear);
}

void registerIncomeScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("IncomeScreen"), [](const RouteArgs&) -> QWidget* { return new IncomeScreen; });
}

}  // namespace cw
