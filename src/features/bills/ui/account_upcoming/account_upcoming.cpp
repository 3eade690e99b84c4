/*
 * Lists what is scheduled for one account, as rows with an amount and either a status chip or a
 * Log button. The section holds one provider for this month and one for the next, and a
 * notification from either runs rebuild(), which throws the old body away and lays out everything
 * anew. A click on Log runs from the row through a closure to logRunner_, which by default opens
 * the reconcile screen for a card payment and runs the schedule's primary action for other kinds.
 */
#include "features/bills/ui/account_upcoming/account_upcoming.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/database/app_database_daos.h"
#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/utils/provider_support.h"
#include "features/bills/bills_overview_provider.h"
#include "features/bills/ui/kind_tab/kind_actions.h"
#include "features/bills/ui/overview/provider_listener.h"
#include "features/shell/ui/app_shell.h"
#include "core/utils/currency_formatter.h"
#include "core/schedule/schedule_dates.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

using schedule::ScheduleItem;
using schedule::ScheduleKind;
using schedule::ScheduleStatus;

namespace {

// ARGB values with full alpha, read through QColor::fromRgba. Unlike the appColors() values used
// beside them, they stay the same whatever the theme.
constexpr QRgb kUpcomingIncomeGreen = 0xFF2E9D47;
constexpr QRgb kChipGreenFill = 0xFFDCFCE7;
constexpr QRgb kChipGreenInk = 0xFF166534;
// The index the manage button hands to goToShellTab, so it has to follow the order of the shell's
// tabs.
constexpr int kUpcomingScheduleTab = 2;

MaterialIcon upcomingKindIcon(ScheduleKind kind) {
  switch (kind) {
    case ScheduleKind::paycheck: return MaterialIcon::Payments;
    case ScheduleKind::bill: return MaterialIcon::Event;
    case ScheduleKind::subscription: return MaterialIcon::Subscriptions;
    case ScheduleKind::transfer: return MaterialIcon::SwapHoriz;
    case ScheduleKind::cardPayment: return MaterialIcon::CreditCard;
  }
  // Reached only by a value outside the enum. The switch has no default case, which lets a
  // compiler warn when a new kind is not handled.
  return MaterialIcon::Event;
}

QString kindCaption(ScheduleKind kind) {
  switch (kind) {
    case ScheduleKind::paycheck: return QStringLiteral("Paycheck");
    case ScheduleKind::bill: return QStringLiteral("Scheduled payment");
    case ScheduleKind::subscription: return QStringLiteral("Subscription");
    case ScheduleKind::transfer: return QStringLiteral("Scheduled transfer");
    case ScheduleKind::cardPayment: return QStringLiteral("Card payment");
  }
  return {};
}

// Decides only whether a row is drawn in muted ink. Whether it gets a Log button is settled by a
// separate test in rebuild(), which also covers passed items.
bool resolved(ScheduleStatus s) {
  return s == ScheduleStatus::paid || s == ScheduleStatus::pending || s == ScheduleStatus::received ||
         s == ScheduleStatus::skipped;
}

// Style-sheet colour and weight together: the application sheet would
// otherwise override a font set on the label.
void setUpcomingInk(QLabel* label, const QColor& color, int weight = 400) {
  label->setStyleSheet(QStringLiteral("color: %1; font-weight: %2;").arg(cssColor(color)).arg(weight));
}

// Stands in when the section is given no runner. In the card branch done is called whether or not
// a page was opened; otherwise it is moved into runActionReporting and must not be used here
// afterwards.
void defaultLogRunner(QWidget* context, BillsOverviewProvider& provider, const ScheduleItem& item,
                      std::function<void()> done) {
  if (item.kind == ScheduleKind::cardPayment) {
    // What a card asks for is paid through reconcile-and-pay, on its card.
    std::optional<CreditCardWithStats> card;
    // Two things can stop the page from opening: the load reports an error, or it ends without a
    // card. The second is why card is tested as well.
    if (runReportingErrors(context, QStringLiteral("Error loading card"),
                           [&] { card = creditCardsDao(provider.database()).getCardWithStatsById(item.sourceId); }) &&
        card)
      openScreenAsPage(context, QStringLiteral("CcReconcileScreen"), {{QStringLiteral("card"), QVariant::fromValue(*card)}});
    if (done) done();
    return;
  }
  // The item's schedule source id is preferred, and its plain sourceId is used when it has none.
  schedule::runActionReporting(context, provider, schedule::ScheduleAction::primary, item.kind,
                               item.scheduleSourceId().value_or(item.sourceId), item, std::move(done));
}

}  // namespace

// Shows "Skipped" in the theme's neutral colours and other labels in green behind a tick. The
// choice rests on the label text itself, so rewording "Skipped" where the label is made needs the
// same change here.
UpcomingStatusChip::UpcomingStatusChip(const QString& label, QWidget* parent) : QFrame(parent), label_(label) {
  setObjectName(QStringLiteral("upcomingStatusChip"));
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  if (label.isEmpty()) {
    // With no label the chip shrinks to nothing and gets neither layout nor text child, so
    // upcomingStatusChipText exists only on a chip with words.
    setFixedSize(0, 0);
    return;
  }
  const bool skipped = label == QLatin1String("Skipped");
  const QColor fill = skipped ? appColors().surfaceContainerHighest : QColor::fromRgba(kChipGreenFill);
  const QColor ink = skipped ? appColors().onSurfaceVariant : QColor::fromRgba(kChipGreenInk);
  // Tied to the object name so that background and rounded corners stay on the frame; a bare rule
  // would reach the label inside too.
  setStyleSheet(QStringLiteral("#upcomingStatusChip { background: %1; border-radius: 6px; }").arg(cssColor(fill)));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(8, 3, 8, 3);
  auto* text = new QLabel(skipped ? label : QStringLiteral("✓ ") + label);
  text->setObjectName(QStringLiteral("upcomingStatusChipText"));
  text->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 11pt;").arg(cssColor(ink)));
  h->addWidget(text);
}

// Lays out icon, name with date and kind, amount and status box from left to right. Whether onLog
// is empty decides what the status box holds: a chip alone, or a Log button with an optional label
// before it.
AccountUpcomingRowWidget::AccountUpcomingRowWidget(const AccountUpcomingRow& row, std::optional<QString> statusLabel,
                                                   std::function<void()> onLog, QWidget* parent)
    : QWidget(parent), row_(row), statusLabel_(std::move(statusLabel)), onLog_(std::move(onLog)) {
  setObjectName(QStringLiteral("accountUpcomingRow"));
  const ColorScheme& c = appColors();
  const bool muted = resolved(row.item.status);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 8, 0, 8);
  h->setSpacing(12);

  auto* icon = new QLabel;
  icon->setPixmap(materialPixmap(upcomingKindIcon(row.item.kind), 20, c.onSurfaceVariant, devicePixelRatioF()));
  h->addWidget(icon, 0, Qt::AlignVCenter);

  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  auto* name = new ElidedLabel(row.item.name);
  name->setObjectName(QStringLiteral("upcomingName"));
  setTextRole(name, TextRole::BodyMedium);
  setUpcomingInk(name, muted ? c.onSurfaceVariant : c.onSurface, 600);
  text->addWidget(name);
  auto* when = makeLabel(formatDayMonth(row.item.date) + QStringLiteral(" · ") + kindCaption(row.item.kind),
                         TextRole::BodySmall, true);
  when->setObjectName(QStringLiteral("upcomingWhen"));
  text->addWidget(when);
  h->addLayout(text, 1);

  // The plus sign is added here, while a minus comes from formatCurrency: 12.5 reads "+$12.50",
  // and zero has no plus.
  const QString amountText = row.signedAmount > 0 ? QStringLiteral("+") + formatCurrency(row.signedAmount)
                                                  : formatCurrency(row.signedAmount);
  auto* amount = makeBoldLabel(amountText, TextRole::BodyMedium);
  amount->setObjectName(QStringLiteral("upcomingAmount"));
  // Muted is tested before income, so a received paycheck is grey, not green. An open amount that
  // is zero or negative keeps the label's own colour.
  if (muted) setUpcomingInk(amount, c.onSurfaceVariant, 700);
  else if (row.signedAmount > 0) setUpcomingInk(amount, QColor::fromRgba(kUpcomingIncomeGreen), 700);
  h->addWidget(amount, 0, Qt::AlignVCenter);

  auto* status = new QWidget;
  status->setObjectName(QStringLiteral("upcomingStatusBox"));
  // The same width in each row keeps the amounts lined up in one column, however wide the chip or
  // button is.
  status->setFixedWidth(kStatusWidth);
  auto* sh = new QHBoxLayout(status);
  sh->setContentsMargins(0, 0, 0, 0);
  sh->setSpacing(8);
  // The stretch comes first to push the chip or button to the right edge.
  sh->addStretch(1);
  // The constructor parameters were moved from in the initializer list, so only the members onLog_
  // and statusLabel_ can be read here.
  if (!onLog_) {
    sh->addWidget(new UpcomingStatusChip(statusLabel_.value_or(QString())));
  } else {
    if (statusLabel_) {
      auto* label = makeLabel(*statusLabel_, TextRole::LabelSmall);
      label->setObjectName(QStringLiteral("upcomingStatusLabel"));
      // The second test compares the wording itself, so a reworded label would lose its error
      // colour unless this text changes with it.
      const bool alarm = row.item.status == ScheduleStatus::overdue || *statusLabel_ == QLatin1String("Not logged yet");
      setUpcomingInk(label, alarm ? c.error : c.onSurfaceVariant, 600);
      sh->addWidget(label);
    }
    auto* logButton = makeButton(QStringLiteral("Log"), ButtonVariant::Tonal);
    logButton->setObjectName(QStringLiteral("upcomingLog"));
    logButton->setProperty("compact", true);
    connect(logButton, &QPushButton::clicked, this, [this] { log(); });
    sh->addWidget(logButton);
  }
  h->addWidget(status, 0, Qt::AlignVCenter);
}

void AccountUpcomingRowWidget::log() const {
  // A closed row has an empty callback, and calling an empty std::function would throw.
  if (onLog_) onLog_();
}

// Sets up the two months, the second by an offset of 1, both with createPendingTransfers off. The
// empty braces are the missing runner, which the other constructor replaces with defaultLogRunner.
AccountUpcomingSection::AccountUpcomingSection(QString accountId, QWidget* parent)
    : AccountUpcomingSection(
          std::move(accountId),
          std::make_unique<BillsOverviewProvider>(BillsOverviewProvider::Options{.createPendingTransfers = false}),
          std::make_unique<BillsOverviewProvider>(
              BillsOverviewProvider::Options{.createPendingTransfers = false, .monthOffset = 1}),
          {}, parent) {}

AccountUpcomingSection::AccountUpcomingSection(QString accountId, std::unique_ptr<BillsOverviewProvider> thisMonth,
                                               std::unique_ptr<BillsOverviewProvider> nextMonth, LogRunner logRunner,
                                               QWidget* parent)
    : QWidget(parent),
      accountId_(std::move(accountId)),
      thisMonth_(std::move(thisMonth)),
      nextMonth_(std::move(nextMonth)),
      logRunner_(logRunner ? std::move(logRunner) : LogRunner(defaultLogRunner)) {
  setObjectName(QStringLiteral("AccountUpcomingSection"));
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  // The returned handles are kept because the destructor needs them to take the listeners off
  // again.
  thisListener_ = listenOncePerTurn(*thisMonth_, this, [this] { rebuild(); });
  nextListener_ = listenOncePerTurn(*nextMonth_, this, [this] { rebuild(); });
  // Gives the section its first content, a spinner or rows, without waiting for a notification.
  rebuild();
}

// The listeners come off before either provider is disposed of, so nothing that happens there can
// call rebuild() on a section being torn down. The providers themselves are freed after this body,
// with the members.
AccountUpcomingSection::~AccountUpcomingSection() {
  thisMonth_->removeListener(thisListener_);
  nextMonth_->removeListener(nextListener_);
  thisMonth_->dispose();
  nextMonth_->dispose();
}

void AccountUpcomingSection::rebuild() {
  discardWidget(body_);
  // The list points at row widgets inside the body just discarded, so it has to be emptied along
  // with it.
  rows_.clear();
  body_ = new QWidget;
  auto* v = new QVBoxLayout(body_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  root_->addWidget(body_);

  // Only this month's bills are waited for. When the next month's provider notifies later, its
  // listener runs rebuild() again and its rows join the list.
  loading_ = !thisMonth_->bills().has_value();
  if (loading_) {
    v->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
    // Leaves before the empty text and the manage button are added, so while loading the body
    // holds the spinner alone.
    return;
  }

  const QDateTime now = clockNow();
  // Turns null once the section is destroyed, and the Log closure tests it before use. The same
  // test covers the raw provider pointer in that closure, since the section owns both providers.
  QPointer<AccountUpcomingSection> self(this);
  const auto addRow = [&](BillsOverviewProvider* provider, const AccountUpcomingRow& row) {
    std::function<void()> onLog;
    // A row that is logged, skipped or passed keeps onLog empty, which is what makes the row
    // widget show a chip instead of a Log button.
    const bool closed =
        row.logged() || row.item.status == ScheduleStatus::skipped || row.item.status == ScheduleStatus::passed;
    // The item is copied into the closure, as row is only a reference for the length of this call
    // and the click comes later.
    if (!closed)
      onLog = [self, provider, item = row.item] {
        if (self) self->logRunner_(self, *provider, item, [] {});
      };
    // rows_ is shared by both months and the later card rows, so the divider is missing only above
    // the very first row.
    if (!rows_.isEmpty()) v->addWidget(makeDivider());
    auto* w = new AccountUpcomingRowWidget(row, upcomingStatusLabel(row, now), std::move(onLog));
    rows_.append(w);
    v->addWidget(w);
  };
  for (BillsOverviewProvider* provider : {thisMonth_.get(), nextMonth_.get()}) {
    // Captures the provider of the month in hand, so each item's flow is worked out against the
    // month it came from.
    const auto flowOf = [provider, id = accountId_](const ScheduleItem& item) {
      return accountFlowOf(item, *provider, id);
    };
    for (const AccountUpcomingRow& row : accountUpcomingRows(provider->items(), flowOf, now)) addRow(provider, row);
  }
  // A card's later due dates, which its header and strip count too.
  const QDate afterShown = firstOfMonth(nextMonth_->year(), nextMonth_->month() + 1);
  for (const AccountUpcomingRow& row : cardRowsFrom(nextMonth_->cardInputs(), accountId_, afterShown, now))
    addRow(nextMonth_.get(), row);
  // Tested after both months and the card rows, so the text appears only when none of them gave a
  // row.
  if (rows_.isEmpty()) {
    auto* empty = makeLabel(QStringLiteral("Nothing scheduled for this account"), TextRole::BodyMedium, true);
    empty->setObjectName(QStringLiteral("upcomingEmpty"));
    empty->setContentsMargins(0, 8, 0, 8);
    v->addWidget(empty);
  }
  auto* manage = makeButton(QStringLiteral("Manage in Schedule ›"), ButtonVariant::Text);
  manage->setObjectName(QStringLiteral("upcomingManage"));
  manage->setIcon(materialIcon(MaterialIcon::Repeat, appColors().primary));
  connect(manage, &QPushButton::clicked, this, [this] { goToShellTab(this, kUpcomingScheduleTab); });
  v->addWidget(manage, 0, Qt::AlignLeft);
}

// Lets the section be opened by its registered name, with the account id taken from the route
// arguments. It has to run before that name is first asked for.
void registerAccountUpcomingSection() {
  ScreenRegistry::registerScreen(QStringLiteral("AccountUpcomingSection"), [](const RouteArgs& args) -> QWidget* {
    // Created without a parent, so whoever asked for the screen has to take ownership of it.
    return new AccountUpcomingSection(args.value(QStringLiteral("accountId")).toString());
  });
}

}  // namespace cw
