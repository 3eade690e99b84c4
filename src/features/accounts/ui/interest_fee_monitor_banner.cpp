/*
 * Rebuilds a card from three live queries: the account, its activity summary and its active fees.
 * Each delivery stores its part and calls rebuild(), which decides whether the card shows. When
 * the statement day or balance has changed, rebuild() also looks for the interest payment, before
 * the interest row that reads the result is built. The APY dialog and the account form start from
 * what the last rebuild stored. Anything a later callback needs is copied first, because a
 * delivery can replace or clear that state.
 */
#include "features/accounts/ui/interest_fee_monitor_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/accounts/bank_fees_logic.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QColor kAttention(0xFB, 0x8C, 0x00);
const QColor kCredited(0x4C, 0xAF, 0x50);

// Takes the time from nowMs() and converts it to local time, so day counts and due dates follow
// the user's calendar day.
QDateTime nowLocal() { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

QWidget* monitorSectionHeader(const QString& label, MaterialIcon icon) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  const QColor muted = appColors().onSurfaceVariant;
  h->addWidget(new IconView(icon, 13, muted));
  auto* text = makeLabel(label.toUpper(), TextRole::LabelSmall, true);
  QFont f = text->font();
  f.setBold(true);
  text->setFont(f);
  h->addWidget(text);
  h->addStretch();
  return row;
}

// Builds one icon-and-text line in a single colour. The button appears only when there is both a
// label and an action, so callers pass an empty string and {} for a line without one. The click is
// connected with the row as context, so it ends with the row.
QWidget* checkRow(const QColor& color, MaterialIcon icon, const QString& message, const QString& actionLabel,
                  std::function<void()> action) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  h->addWidget(new IconView(icon, 15, color), 0, Qt::AlignVCenter);
  auto* text = makeWrappedLabel(message, TextRole::BodySmall);
  text->setObjectName(QStringLiteral("interestText"));
  text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  h->addWidget(text, 1);
  if (!actionLabel.isEmpty() && action) {
    auto* button = makeButton(actionLabel, ButtonVariant::Text);
    button->setObjectName(QStringLiteral("interestAction"));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; padding: 2px 8px; }")
                              .arg(cssColor(color)));
    QObject::connect(button, &QPushButton::clicked, row, std::move(action));
    h->addWidget(button);
  }
  return row;
}

// Builds one label-and-value line of the APY dialog. Emphasis wins over the other styles.
// Otherwise a value that is not muted is semi-bold, and a muted one keeps the normal weight.
QWidget* apyRow(const QString& label, const QString& value, bool muted, bool emphasised) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 2, 0, 2);
  const ColorScheme& c = appColors();
  auto* l = makeLabel(label, TextRole::BodyMedium, muted);
  auto* v = makeLabel(value, TextRole::BodyMedium, muted);
  QFont f = v->font();
  if (emphasised) {
    f.setWeight(QFont::Bold);
    f.setPixelSize(16);
    v->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.primary)));
  } else if (!muted) {
    f.setWeight(QFont::DemiBold);
  }
  v->setFont(f);
  h->addWidget(l, 1);
  h->addWidget(v);
  return row;
}

}  // namespace

// Starts hidden and opens the three subscriptions. With a locked session it returns before any of
// them, so the banner stays hidden and feesDao_ stays null.
InterestFeeMonitorBanner::InterestFeeMonitorBanner(QString accountId, QWidget* parent)
    : QWidget(parent), accountId_(std::move(accountId)) {
  setObjectName(QStringLiteral("InterestFeeMonitorBanner"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  hide();
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  // The callbacks hold this guarded pointer instead of this, so a delivery after the banner is
  // destroyed does nothing.
  QPointer<InterestFeeMonitorBanner> self(this);
  accountsWatch_ = bankAccountsDao(db).watchAccountsWithSnapshots([self](const std::vector<BankAccountWithSnapshot>& all) {
    if (!self) return;
    // Cleared before the search, so an account that is no longer in the list hides the card
    // instead of leaving its old data up.
    self->account_.reset();
    for (const auto& a : all)
      if (a.id == self->accountId_) {
        self->account_ = a;
        break;
      }
    self->rebuild();
  });
  summaryWatch_ = dashboardAccountTx(db).watchSnapshotSummary(accountId_, [self](const AccountSnapshotSummary& s) {
    if (!self) return;
    self->summary_ = s;
    self->rebuild();
  });
  // Created before the subscription that uses it. Members are destroyed in reverse order of
  // declaration, so feesWatch_ ends before the DAO goes.
  feesDao_ = std::make_unique<BankAccountFeesDao>(db);
  feesWatch_ = feesDao_->watchFeesForAccount(accountId_, [self](const std::vector<BankAccountFee>& fees) {
    if (!self) return;
    self->activeFees_.clear();
    for (const auto& f : fees)
      if (f.isActive == 1) self->activeFees_.push_back(f);
    self->rebuild();
  });
}

// Throws the old content away and builds it again from the stored parts. The card needs an account
// with a positive APY or a statement day, a summary that passes monitorHasEnoughActivity, and then
// either the APY or an active fee. An account with a statement day, no APY and no fees therefore
// passes the first test and fails the second.
void InterestFeeMonitorBanner::rebuild() {
  clearLayoutLater(column_);
  const bool hasApy = account_ && account_->apy && *account_->apy > 0;
  bool visible = account_ && (hasApy || account_->statementDay) && summary_ && monitorHasEnoughActivity(*summary_);
  // The summary is read only after the test above has shown it is present; until the first summary
  // arrives the balance stays 0.0 and the card is hidden.
  const double balance = visible ? monitorBalance(*summary_) : 0.0;
  visible = visible && (hasApy || !activeFees_.empty());
  if (!visible) {
    // The content's state goes with the content.
    showing_ = false;
    checkDone_ = false;
    found_.reset();
    checkedOnce_ = false;
    hide();
    return;
  }
  // Kept for openApyDialog, which runs later from a click and must calculate with the balance
  // behind the row on screen.
  balance_ = balance;
  const std::optional<qint64> day = account_->statementDay;
  // A rebuild caused only by a fee change finds the same day and balance and keeps the earlier
  // result; a balance moving from 1000 to 1200 starts a new lookup. The flag is needed because
  // hiding the card clears the result but leaves the remembered day and balance, which could match
  // when the card returns.
  if (!checkedOnce_ || day != checkedStatementDay_ || std::optional<double>(balance) != checkedBalance_) {
    checkedOnce_ = true;
    checkedStatementDay_ = day;
    checkedBalance_ = balance;
    runInterestCheck(balance);
  }
  showing_ = true;

  auto* card = new CardFrame;
  card->setObjectName(QStringLiteral("monitorCard"));
  card->setFill(appColors().surfaceContainerLow);
  card->setRadius(12);
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(0);
  if (hasApy) {
    v->addWidget(monitorSectionHeader(QStringLiteral("Interest"), MaterialIcon::Savings));
    v->addSpacing(8);
    v->addWidget(buildInterestRow(*account_, balance));
  }
  if (!activeFees_.empty()) {
    // The gap separates the two sections, so it is added only when the interest section is above.
    if (hasApy) v->addSpacing(12);
    v->addWidget(monitorSectionHeader(QStringLiteral("Fees"), MaterialIcon::Receipt));
    v->addSpacing(6);
    for (const auto& fee : activeFees_) v->addWidget(buildFeeTile(fee, balance));
  }
  column_->addWidget(card);
  show();
}

// Sets checkDone_ and found_ for buildInterestRow. Both are cleared first, so a payment found for
// an earlier day or balance cannot be shown for the new one. When interestLookupFor gives no
// range, the check counts as done with nothing found.
void InterestFeeMonitorBanner::runInterestCheck(double balance) {
  checkDone_ = false;
  found_.reset();
  const std::optional<int> day = account_->statementDay ? std::optional<int>(int(*account_->statementDay)) : std::nullopt;
  const std::optional<InterestLookup> lookup = interestLookupFor(account_->apy, day, balance, nowLocal());
  if (!lookup) {
    checkDone_ = true;
    return;
  }
  // The caller has already stored the day and balance, so after a failure the next attempt comes
  // when one of them changes or when the card has been hidden and returns.
  try {
    found_ = bankAccountFeesDao(AppSession::current()->database())
                 .findInterestPayment(accountId_, lookup->fromMs, lookup->toMs, lookup->expected);
    checkDone_ = true;
  } catch (const std::exception&) {
    // A failed lookup keeps the progress bar; nothing is said.
  }
}

// Picks one of six states in order: no statement day, outside the checking window, lookup
// unfinished, nothing found, amount deviates, credited. The APY is dereferenced without a test
// because rebuild() calls this only when it is present and positive.
QWidget* InterestFeeMonitorBanner::buildInterestRow(const BankAccountWithSnapshot& account, double balance) {
  const double expected = expectedMonthlyInterest(balance, *account.apy);
  const QDateTime now = nowLocal();
  QPointer<InterestFeeMonitorBanner> self(this);
  auto openForm = [self] {
    if (self) self->openAccountForm();
  };
  if (!account.statementDay) {
    return checkRow(appColors().onSurfaceVariant, MaterialIcon::InfoOutline,
                    QStringLiteral("Est. this month: ") + formatCurrency(expected), QStringLiteral("Set statement day"),
                    openForm);
  }
  const auto [last, next] = statementDates(int(*account.statementDay), now);
  const qint64 days = wholeDaysBetween(last, now);
  // The check is shown from day 0 to day 10 after the last statement date, both included. Day 11
  // goes back to the estimate for the next date, whatever the lookup found.
  if (days < 0 || days > 10) {
    return checkRow(appColors().onSurfaceVariant, MaterialIcon::InfoOutline,
                    QStringLiteral("Est. ") + formatCurrency(expected) + QStringLiteral(" on ") +
                        formatDate(next.toMSecsSinceEpoch()),
                    QString(), {});
  }
  if (!checkDone_) {
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("interestProgress"));
    // An equal minimum and maximum of 0 makes Qt draw a busy indicator instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(18);
    return bar;
  }
  if (!found_) {
    return checkRow(kAttention, MaterialIcon::InfoOutline,
                    QStringLiteral("Expected interest on ") + formatDate(last.toMSecsSinceEpoch()) +
                        QStringLiteral(" -- not yet found"),
                    QStringLiteral("Update APY"), openForm);
  }
  const double received = found_->amount;
  // Here found_ is set, so openApyDialog has the payment it needs. The earlier "Update APY"
  // button, with no payment to calculate from, opens the account form instead.
  if (interestDeviates(received, expected)) {
    return checkRow(kAttention, MaterialIcon::Warning,
                    QStringLiteral("Received ") + formatCurrency(received) + QStringLiteral(", predicted ") +
                        formatCurrency(expected) + QStringLiteral(" -- APY may have changed"),
                    QStringLiteral("Update APY"), [self] {
                      if (self) self->openApyDialog();
                    });
  }
  return checkRow(kCredited, MaterialIcon::CheckCircle,
                  QStringLiteral("Interest credited: ") + formatCurrency(received) + QStringLiteral(" (") +
                      formatDate(last.toMSecsSinceEpoch()) + QStringLiteral(")"),
                  QString(), {});
}

// Builds one fee line from its due date and the current balance. Being waived takes priority over
// being due soon, so a fee that is both gets the muted outline colour and not the orange one,
// while its due date stays in the text.
QWidget* InterestFeeMonitorBanner::buildFeeTile(const BankAccountFee& fee, double balance) {
  const QDateTime now = nowLocal();
  const ColorScheme& c = appColors();
  const std::optional<QDateTime> due = feeDueDate(fee, now);
  const bool soon = due && feeDueSoon(*due, now);
  const bool waived = feeWaived(fee, balance);
  const QColor color = waived ? c.outline : (soon ? kAttention : c.onSurface);
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("feeTile"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 3, 0, 3);
  h->setSpacing(6);
  h->addWidget(new IconView(waived ? MaterialIcon::CheckCircleOutline : MaterialIcon::RadioButtonUnchecked, 14, color));
  QString text = bankFeeLabel(fee.feeType) + QStringLiteral(": ") + formatCurrency(fee.amount);
  if (due) text += QStringLiteral(" \u00B7 due ") + formatDate(due->toMSecsSinceEpoch());
  if (waived) text += QStringLiteral(" (waived -- balance OK)");
  auto* label = makeWrappedLabel(text, TextRole::BodySmall);
  label->setObjectName(QStringLiteral("feeText"));
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  h->addWidget(label, 1);
  // Only the "annual" type is labelled annual; each other type, including an unknown one, reads as
  // monthly.
  h->addWidget(makeLabel(fee.feeType == u"annual" ? QStringLiteral("Annual fee") : QStringLiteral("Monthly fee"),
                         TextRole::LabelSmall, true));
  return row;
}

// Finds the text by object name. It is empty when there is no such label, as when the progress bar
// stands in its place.
QString InterestFeeMonitorBanner::interestText() const {
  if (auto* l = findChild<QLabel*>(QStringLiteral("interestText"))) return l->text();
  return {};
}

QStringList InterestFeeMonitorBanner::feeTexts() const {
  QStringList out;
  for (QLabel* l : findChildren<QLabel*>(QStringLiteral("feeText")))
    if (!l->isHidden()) out << l->text();
  return out;
}

void InterestFeeMonitorBanner::openAccountForm() {
  if (!account_) return;
  // Copied because the form is built in a callback, and account_ may be replaced or reset by a
  // delivery in between.
  const BankAccountWithSnapshot account = *account_;
  openFormAsPage(this, [account](bool) {
    AddEditBankAccountOptions options;
    options.account = account;
    return new AddEditBankAccountScreen(options);
  });
}

// Compares the received interest with the prediction and offers the APY that the payment implies.
// It returns null unless the account, its APY and a found payment are all present.
ModalOverlay* InterestFeeMonitorBanner::openApyDialog() {
  if (!account_ || !found_ || !account_->apy) return nullptr;
  const double received = found_->amount;
  const double currentApy = *account_->apy;
  const double expected = expectedMonthlyInterest(balance_, currentApy);
  const double rate = impliedApyPercent(received, balance_);
  // Two decimals are for display only: an implied rate of 4.2567 reads "4.26%" in the row and on
  // the button, while updateApy receives 4.2567.
  const QString rateText = QString::number(rate, 'f', 2) + QStringLiteral("%");

  auto* content = new QWidget;
  content->setMaximumWidth(420);
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(6);
  auto* head = new QHBoxLayout;
  head->addWidget(new IconView(MaterialIcon::Warning, 20, kAttention));
  auto* title = makeLabel(QStringLiteral("APY may have changed"), TextRole::TitleMedium);
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  head->addWidget(title, 1);
  v->addLayout(head);
  v->addSpacing(6);
  v->addWidget(apyRow(QStringLiteral("Interest received"), formatCurrency(received), false, false));
  v->addWidget(apyRow(QStringLiteral("Predicted at ") + QString::number(currentApy, 'f', 2) + QStringLiteral("%"),
                      formatCurrency(expected), true, false));
  v->addWidget(makeDivider());
  v->addWidget(apyRow(QStringLiteral("Estimated APY"), rateText, false, true));
  v->addWidget(makeWrappedLabel(QStringLiteral("Based on this month's interest and current balance."),
                                TextRole::BodySmall, true));

  AlertSpec spec;
  spec.content = content;
  spec.actions = {{QStringLiteral("Ignore this Update"), ButtonVariant::Text, false, QStringLiteral("ignoreApy")},
                  {QStringLiteral("Update APY to ") + rateText, ButtonVariant::Filled, true, QStringLiteral("updateApy")}};
  QPointer<InterestFeeMonitorBanner> self(this);
  // The id and the rate are copied into the callback, so the value written is the one the dialog
  // showed, even if the banner's state has changed since.
  const QString id = accountId_;
  return showYesNoDialog(this, spec, [self, id, rate](bool yes) {
    // The session is tested again because it may have been locked while the dialog was open.
    if (!yes || !AppSession::isUnlocked()) return;
    runReportingErrors(self, QStringLiteral("Error updating APY"),
                       [&] { bankAccountsDao(AppSession::current()->database()).updateApy(id, rate); });
  });
}

}  // namespace cw
