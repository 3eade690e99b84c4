/*
 * Feeds one account page by turning database streams into a single AccountPageData and one changed
 * signal. The constructor picks the bank or the card set of streams by kind. Their handlers
 * overwrite the stream's own field and then call notify, so a reader of data() sees each stream's
 * latest value but must expect some fields to be empty while others are filled. User actions go
 * straight to the card data access and leave data_ alone; their effect comes back through the
 * streams. Card figures are computed on request from the stats and charges held, and dispose ends
 * all of it.
 */
#include "features/accounts/account_page_provider.h"

#include "core/clock.h"
#include "core/error_logger.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/schedule_source_reads.h"
#include "shared/utils/provider_support.h"

namespace cw {

namespace {

std::function<void(const std::exception&)> logAccountPageError(const char* what) {
  return logStreamError("Account page", what);
}

}  // namespace

AccountPageProvider::AccountPageProvider(AppDatabase& db, QString accountId, AccountPageKind kind, QObject* parent)
    : QObject(parent), db_(db) {
  // Kind and id must be in place before subscribing, since the subscribe methods pass
  // data_.accountId into their queries.
  data_.kind = kind;
  data_.accountId = std::move(accountId);
  if (kind == AccountPageKind::bank) subscribeBank();
  else subscribeCard();
}

AccountPageProvider::~AccountPageProvider() { dispose(); }

void AccountPageProvider::subscribeBank() {
  // This stream delivers the estimates of all accounts, so applyEstimates has to pick out this
  // page's entry. It has its own listener member, which dispose must cancel apart from
  // subscriptions_.
  estimates_ = balanceDao(db_).watchAccountEstimatedBalances()->listen(
      [this](const std::vector<AccountEstimatedBalance>& list) { applyEstimates(list); });
  subscriptions_.push_back(dashboardAccountTx(db_).watchSnapshotSummary(
      data_.accountId,
      [this](const AccountSnapshotSummary& s) {
        data_.snapshotSummary = s;
        notify();
      },
      logAccountPageError("snapshot summary")));
  subscriptions_.push_back(bankAccountsDao(db_).watchAccountRow(
      data_.accountId,
      [this](const std::optional<BankAccount>& row) {
        data_.bankAccount = row;
        notify();
      },
      logAccountPageError("account row")));
  // The interest credited this year and last, for the header and the panel.
  const int year = QDateTime::fromMSecsSinceEpoch(nowMs()).date().year();
  subscriptions_.push_back(incomeDao(db_).watchInterestByYear(
      year - 1, year, data_.accountId,
      [this](const std::vector<YearInterest>& years) {
        data_.yearInterest = years;
        notify();
      },
      logAccountPageError("interest")));
  subscriptions_.push_back(dashboardAccountTx(db_).watchAllAccountTransactions(
      data_.accountId, kRecentLimit,
      [this](const std::vector<AccountTransaction>& list) {
        data_.recentTransactions = list;
        notify();
      },
      logAccountPageError("recent transactions")));
}

void AccountPageProvider::subscribeCard() {
  CreditCardsDao& cards = creditCardsDao(db_);
  // Like the estimates, this list covers every card and is filtered in applyCards; the streams
  // below are already asked for this card alone.
  subscriptions_.push_back(cards.watchCardsWithStats(
      [this](const std::vector<CreditCardWithStats>& list) { applyCards(list); }, logAccountPageError("cards")));
  subscriptions_.push_back(cards.watchCharges(
      [this](const std::vector<CcChargeRow>& list) {
        data_.charges = list;
        notify();
      },
      data_.accountId, logAccountPageError("charges")));
  subscriptions_.push_back(cards.watchRewardRatesForCard(
      data_.accountId,
      [this](const std::vector<CcRewardRateRow>& list) {
        data_.rewardRates = list;
        notify();
      },
      logAccountPageError("reward rates")));
  subscriptions_.push_back(cards.watchPaymentBatchesForCard(
      data_.accountId,
      [this](const std::vector<CcPaymentBatche>& list) {
        data_.paymentBatches = list;
        notify();
      },
      logAccountPageError("payment batches")));
  // The recorded payments and what every payment placed, in one stream.
  using Payments = std::pair<std::vector<CcPayment>, QHash<QString, CcPaymentPlaced>>;
  // Either table changing runs the read again, and both results arrive in one handler with one
  // notify, so the page is not told of new payments before their placements are stored. The read
  // captures its own copy of the id and the database's address, not this.
  subscriptions_.push_back(db_.watch<Payments>(
      {QStringLiteral("cc_payments"), QStringLiteral("cc_payment_placements")},
      [db = &db_, id = data_.accountId] {
        CreditCardsDao dao(*db);
        return Payments{dao.paymentsForCard(id), dao.placedByPayerForCard(id)};
      },
      [this](const Payments& payments) {
        data_.cardPayments = payments.first;
        data_.placedByPayer = payments.second;
        notify();
      },
      logAccountPageError("payments")));
}

void AccountPageProvider::applyEstimates(const std::vector<AccountEstimatedBalance>& list) {
  for (const AccountEstimatedBalance& e : list)
    if (e.account.id == data_.accountId) data_.estimate = e;
  // Tests the estimate held, not whether this list had a match, so the terms are also read again
  // when the account has dropped out of the list. The read is caught here so that a failure is
  // logged and the page still becomes loaded and notifies.
  if (data_.estimate) {
    try {
      data_.balanceTerms = balanceDao(db_).balanceTerms(data_.estimate->account);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Account page (balance terms)"), e);
    }
  }
  data_.loaded = true;
  notify();
}

void AccountPageProvider::applyCards(const std::vector<CreditCardWithStats>& list) {
  for (const CreditCardWithStats& c : list)
    if (c.id == data_.accountId) data_.cardStats = c;
  data_.loaded = true;
  notify();
}

// Safe to repeat: the destructor calls it again after an explicit dispose, and the second call
// returns at once. The flag is set before the cancels so that notify is already silent while they
// run. The handlers capture this, so the subscriptions must end before the object does.
void AccountPageProvider::dispose() {
  if (disposed_) return;
  disposed_ = true;
  estimates_.cancel();
  for (Subscription& s : subscriptions_) s.cancel();
  subscriptions_.clear();
}

void AccountPageProvider::notify() {
  if (!disposed_) Q_EMIT changed();
}

// Empty until the card's stats have arrived. The charges come from another stream, so the result
// may change again once they do.
std::optional<schedule::CardStanding> AccountPageData::cardStanding(const QDate& today) const {
  if (!cardStats) return std::nullopt;
  return schedule::cardStanding(cardDueInputOf(*cardStats, charges), today);
}

std::optional<schedule::CardStanding> AccountPageData::cardAmounts() const {
  if (!cardStats) return std::nullopt;
  return schedule::cardAmounts(cardDueInputOf(*cardStats, charges));
}


// Relies on charges being newest first. Skipped credits do not use up a place: with two credits
// among the ten newest charges, the other eight are all returned.
std::vector<CcChargeRow> AccountPageData::recentCharges() const {
  std::vector<CcChargeRow> out;
  out.reserve(AccountPageProvider::kRecentLimit);
  for (const CcChargeRow& c : charges) {
    if (out.size() == size_t(AccountPageProvider::kRecentLimit)) break;
    // Money paid beyond what was owed is the card's credit, said on its payment.
    if (!c.isPaymentCredit()) out.push_back(c);
  }
  return out;
}

void AccountPageProvider::approveAllPending() { creditCardsDao(db_).confirmAllPendingForCard(data_.accountId); }

// The flag must match where the id came from, a payment batch or a recorded payment, as it alone
// decides which delete runs.
void AccountPageProvider::undoPayment(const QString& id, bool batch) {
  if (batch) creditCardsDao(db_).softDeletePaymentBatch(id);
  else creditCardsDao(db_).softDeletePayment(id);
}

// Both bounds are local midnights, and addMonths carries over the year: any day in December 2025
// gives 1 December 2025 up to 1 January 2026, and a charge at exactly that last midnight belongs
// to January.
double cardMonthSpent(const std::vector<CcChargeRow>& charges, const QDateTime& day) {
  const QDate first(day.date().year(), day.date().month(), 1);
  const qint64 start = QDateTime(first, QTime(0, 0)).toMSecsSinceEpoch();
  const qint64 end = QDateTime(first.addMonths(1), QTime(0, 0)).toMSecsSinceEpoch();
  double sum = 0.0;
  for (const CcChargeRow& c : charges)
    if (c.chargeDate >= start && c.chargeDate < end) sum += c.amount;
  return sum;
}

}  // namespace cw
