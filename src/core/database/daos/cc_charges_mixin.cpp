// Card charges: lists, totals, adding and editing, subscription flagging and
// the two card alerts.

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <cmath>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/cursor_labels.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/database/sql_fragments.h"
#include "core/database/system_categories.h"
#include "core/schedule/card_standing.h"
#include "core/schedule/schedule_dates.h"
#include "core/utils/day_ms.h"

namespace cw {

namespace {

// 365 days and 30 more, so that a charge from about a year ago is still found when
// subscriptionVerdict looks for an annual distance of 11 to 13 months.
constexpr qint64 kFlagLookbackMs = 395 * kDayMs;
// Three calendar months at their longest (31 + 31 + 30 days). A monthly merchant not charged for
// longer than this drops out of getMissingSubscriptions instead of being reported for good.
constexpr qint64 kMissingWindowMs = 92 * kDayMs;

// A hand-set percent wins, then the card's best rate for the charge's
// category, then its best base rate; site rates never apply to charges.
const char* const kRewardJoins = R"(
LEFT JOIN (SELECT card_id, category_id, MAX(reward_percent) AS pct FROM cc_reward_rates
           WHERE is_hidden = 0 AND category_id IS NOT NULL AND site_name IS NULL
           GROUP BY card_id, category_id) rr_cat
  ON rr_cat.card_id = ch.card_id AND rr_cat.category_id = ch.category_id
LEFT JOIN (SELECT card_id, MAX(reward_percent) AS pct FROM cc_reward_rates
           WHERE is_hidden = 0 AND category_id IS NULL AND site_name IS NULL
           GROUP BY card_id) rr_base
  ON rr_base.card_id = ch.card_id)";

// The columns chargeRows selects.
namespace charge_col {
// Positions in the label list of chargeColumns, not in the SELECT: the two lists have to keep the
// same order and length, while the SELECT may name its columns in another order.
enum ChargeColumn : int {
  kId, kCardId, kCardName, kMerchant, kAmount, kCategoryId, kCategoryName, kCategoryColor, kCardColor, kChargeDate,
  kStatus, kSubscriptionFlag, kNotes, kPaymentId, kPaymentBatchId, kRewardPercent, kManualRewardPercent, kPaidAmount,
  kChargeType, kCurrency, kSubscriptionId
};
}  // namespace charge_col

// Looks the columns up by name on a live cursor, so that toCharge can read them by number. A new
// column needs an entry here, in the enum at the same position, in toCharge and in the SELECT of
// chargeRows.
CursorLabels chargeColumns(const RowCursor& c) {
  return CursorLabels(c, {"id", "card_id", "card_name", "merchant", "amount", "category_id", "category_name",
                          "category_color", "card_color", "charge_date", "status", "subscription_flag", "notes",
                          "payment_id", "payment_batch_id", "reward_percent", "manual_reward_percent", "paid_amount",
                          "charge_type", "currency", "subscription_id"});
}

CcChargeRow toCharge(const CursorLabels& cols, const RowCursor& r) {
  CcChargeRow c;
  c.id = cols.text(r, charge_col::kId);
  c.cardId = cols.text(r, charge_col::kCardId);
  c.cardName = cols.text(r, charge_col::kCardName);
  c.merchant = cols.text(r, charge_col::kMerchant);
  c.amount = cols.real(r, charge_col::kAmount);
  c.categoryId = cols.textOrNull(r, charge_col::kCategoryId);
  c.categoryName = cols.textOrNull(r, charge_col::kCategoryName);
  c.categoryColor = cols.textOrNull(r, charge_col::kCategoryColor);
  c.cardColor = cols.textOrNull(r, charge_col::kCardColor);
  c.chargeDate = cols.integer(r, charge_col::kChargeDate);
  c.status = cols.text(r, charge_col::kStatus);
  c.subscriptionFlag = cols.textOrNull(r, charge_col::kSubscriptionFlag);
  c.notes = cols.textOrNull(r, charge_col::kNotes);
  c.paymentId = cols.textOrNull(r, charge_col::kPaymentId);
  // chargeRows selects this column on request, so its presence is tested before it is read;
  // without it the field stays empty.
  if (cols.has(charge_col::kPaymentBatchId)) c.paymentBatchId = cols.textOrNull(r, charge_col::kPaymentBatchId);
  c.rewardPercent = cols.realOrNull(r, charge_col::kRewardPercent);
  c.manualRewardPercent = cols.realOrNull(r, charge_col::kManualRewardPercent);
  c.paidAmount = cols.realOrNull(r, charge_col::kPaidAmount);
  c.chargeType = cols.textOrNull(r, charge_col::kChargeType);
  if (cols.has(charge_col::kSubscriptionId)) c.subscriptionId = cols.textOrNull(r, charge_col::kSubscriptionId);
  // Required on every charge row: throws without one.
  if (cols.isNull(r, charge_col::kCurrency)) (void)cols.text(r, charge_col::kCurrency);
  return c;
}

// Numbers calendar months in local time without a gap at the turn of the year: December 2024 is
// 2024 * 12 + 12 = 24300 and January 2025 is 2025 * 12 + 1 = 24301, a distance of 1. The day of
// the month plays no part.
int chargeMonthIndex(qint64 ms) {
  const QDate d = QDateTime::fromMSecsSinceEpoch(ms).date();
  return d.year() * 12 + d.month();
}

// Monthly, quarterly or annual from the month distances of earlier charges.
std::optional<QString> subscriptionVerdict(const std::vector<qint64>& dates, qint64 now) {
  const int current = chargeMonthIndex(now);
  // A set, so several charges within one calendar month count as one month of evidence.
  QSet<int> months;
  for (qint64 d : dates) months.insert(chargeMonthIndex(d));
  auto hasDistance = [&](int lo, int hi) {
    for (int m : months)
      if (current - m >= lo && current - m <= hi) return true;
    return false;
  };
  if (hasDistance(2, 4) && hasDistance(5, 7) && hasDistance(8, 10)) return QStringLiteral("quarterly");
  // One earlier charge can show a yearly rhythm and nothing else: a charge in March 2024 seen from
  // April 2025 is 13 months away and counts as annual, one 10 months away gives no verdict.
  if (dates.size() == 1) {
    const int distance = current - chargeMonthIndex(dates.front());
    if (distance >= 11 && distance <= 13) return QStringLiteral("annual");
    return std::nullopt;
  }
  // Monthly takes three different calendar months. Charges 1, 2 and 3 months back qualify; three
  // charges spread over two months do not.
  if (months.size() < 3) return std::nullopt;
  return QStringLiteral("monthly");
}

// The credit type a charge stores: none for a purchase, statement credit
// for a credit without one.
std::optional<QString> creditTypeFor(double amount, const std::optional<QString>& given) {
  // Zero counts as a purchase, and a type that came along is dropped. An edit that turns a credit
  // into a purchase clears the stored type this way.
  if (amount >= 0) return std::nullopt;
  return given ? given : std::optional<QString>(QString::fromLatin1(kStatementCreditType));
}

}  // namespace

// The fragment expects the charges table under the alias ch and offers rr_cat.pct and rr_base.pct.
// Both subqueries are grouped down to one row per join key, so joining them cannot double a
// charge.
QString CreditCardsDao::rewardRateJoins() { return QString::fromLatin1(kRewardJoins); }

// The one query behind the charge lists. The where text is appended to an existing condition and
// so has to begin with AND; orderBy may end in a LIMIT, as newestCharges uses it. Both go into the
// SQL as text, so values belong in params, in the order of their placeholders.
std::vector<CcChargeRow> CreditCardsDao::chargeRows(const QString& where, const SqlParams& params,
                                                    const QString& orderBy, bool withRewards, bool withBatch) {
  QString sql = QStringLiteral(
      "SELECT ch.id, ch.card_id, cc.name AS card_name, ch.merchant, ch.amount, ch.category_id, "
      "cat.name AS category_name, cat.color AS category_color, cc.card_color AS card_color, ch.charge_date, "
      "ch.status, ch.subscription_flag, ch.notes, ch.payment_id, ch.manual_reward_percent, ch.currency, "
      "ch.paid_amount, ch.charge_type, ch.subscription_id, ");
  if (withBatch) sql += QStringLiteral("ch.payment_batch_id, ");
  // Without rewards the column is still there as NULL, because toCharge reads it on each row; the
  // rate joins are then left out as well.
  sql += withRewards ? QStringLiteral("COALESCE(ch.manual_reward_percent, rr_cat.pct, rr_base.pct) AS reward_percent ")
                     : QStringLiteral("NULL AS reward_percent ");
  // The inner join drops a charge whose card row is missing, but a hidden card still supplies its
  // name. The category join is a left join, so uncategorised charges stay in the list.
  sql += QStringLiteral(
      "FROM cc_charges ch INNER JOIN credit_cards cc ON cc.id = ch.card_id "
      "LEFT JOIN categories cat ON cat.id = ch.category_id ");
  if (withRewards) sql += rewardRateJoins();
  sql += QStringLiteral(" WHERE ch.is_hidden = 0 ") + where + QStringLiteral(" ORDER BY ") + orderBy;
  std::vector<CcChargeRow> out;
  // Labels need a cursor to resolve against, so they are built at the first row and reused for the
  // rest. An empty result never builds them.
  std::optional<CursorLabels> cols;
  db_.customSelectEach(sql, params, [&](const RowCursor& r) {
    if (!cols) cols.emplace(chargeColumns(r));
    out.push_back(toCharge(*cols, r));
  });
  return out;
}

std::vector<CcChargeRow> CreditCardsDao::charges(const std::optional<QString>& cardId) {
  if (cardId)
    return chargeRows("AND ch.card_id = ?", {*cardId}, "ch.charge_date DESC, ch.amount DESC", true, true);
  return chargeRows({}, {}, "ch.charge_date DESC, ch.amount DESC", true, true);
}

Subscription CreditCardsDao::watchCharges(dao::OnData<std::vector<CcChargeRow>> onData,
                                          const std::optional<QString>& cardId, ErrorHandler onError) {
  // These are the four tables chargeRows joins. Leaving one out would keep a renamed card, a
  // changed rate or a recoloured category from refreshing the list.
  return db_.watch<std::vector<CcChargeRow>>(
      {"cc_charges", "credit_cards", "cc_reward_rates", "categories"},
      [*this, cardId]() mutable { return charges(cardId); }, std::move(onData), std::move(onError));
}

std::vector<CcChargeRow> CreditCardsDao::openCharges(const QString& cardId) {
  return chargeRows("AND ch.status IN ('pending','billed') AND ch.card_id = ?", {cardId},
                    "ch.charge_date DESC, ch.amount DESC", true, true);
}

Subscription CreditCardsDao::watchOpenCharges(const QString& cardId, dao::OnData<std::vector<CcChargeRow>> onData,
                                              ErrorHandler onError) {
  return db_.watch<std::vector<CcChargeRow>>(
      {"cc_charges", "credit_cards", "cc_reward_rates", "categories"},
      [*this, cardId]() mutable { return openCharges(cardId); }, std::move(onData), std::move(onError));
}

CcChargePage CreditCardsDao::newestCharges(int limit) {
  // The total counts beyond the limit, so a caller can tell that more charges exist than the page
  // holds. Its join to the cards leaves out charges without a card row, just as the list does.
  CcChargePage page;
  page.newest = chargeRows({}, {qint64(limit)}, "ch.charge_date DESC, ch.amount DESC LIMIT ?1", true, true);
  // Card by card on the card-first index: the is_hidden index would fetch
  // every charge row for its card.
  page.total = int(db_.customSelect(QStringLiteral("SELECT COUNT(*) FROM credit_cards cc CROSS JOIN cc_charges ch ON "
                                                   "cc.id = ch.card_id WHERE ch.is_hidden = 0"))
                       .front()
                       .at(0)
                       .toInteger());
  return page;
}

Subscription CreditCardsDao::watchNewestCharges(int limit, dao::OnData<CcChargePage> onData, ErrorHandler onError) {
  return db_.watch<CcChargePage>(
      {"cc_charges", "credit_cards", "cc_reward_rates", "categories"},
      [*this, limit]() mutable { return newestCharges(limit); }, std::move(onData), std::move(onError));
}

// Oldest first, with rewards and batch left out: rewardPercent and paymentBatchId are empty on
// these rows whatever the table holds.
std::vector<CcChargeRow> CreditCardsDao::getBilledChargesForCard(const QString& cardId) {
  return chargeRows("AND ch.card_id = ? AND ch.status = 'billed'", {cardId}, "ch.charge_date ASC", false, false);
}

// Every open charge: one a payment covered in part keeps that payment's id
// and is still open for its remainder, and so is a payment's credit.
std::vector<UnlinkedCharge> CreditCardsDao::getUnlinkedChargesForCard(const QString& cardId, qint64 cutoffMs) {
  // The cutoff itself is included, and rowid settles equal dates so that the order is repeatable.
  // charge_type is coalesced in the query because comparing NULL with the credit type would yield
  // NULL instead of 0.
  std::vector<UnlinkedCharge> out;
  for (const QueryRow& r : db_.customSelect(
           QStringLiteral("SELECT id, amount, COALESCE(paid_amount, 0.0) AS paid, COALESCE(charge_type, '') = '") +
               QLatin1String(kPaymentCreditType) +
               QStringLiteral("' AS credit FROM cc_charges WHERE card_id = ? AND is_hidden = 0 AND status != 'paid' "
                              "AND charge_date <= ? ORDER BY charge_date ASC, rowid ASC"),
           {cardId, cutoffMs}))
    out.push_back({r.real("amount"), r.text("id"), r.real("paid"), r.integer("credit") == 1});
  return out;
}

// Adds up what is still open on pending and billed charges across the cards. SUM over no rows is
// NULL, which the outer COALESCE turns into 0.
double CreditCardsDao::activeTotalAll() {
  return dao::selectTotal(db_, QStringLiteral("SELECT COALESCE(SUM(") + sql::chargeOpenAmountSql() +
                                   QStringLiteral("), 0.0) AS total FROM cc_charges WHERE is_hidden = 0 "
                                                  "AND status IN ('pending','billed')"));
}

double CreditCardsDao::pendingTotalAll() {
  return dao::selectTotal(db_, QStringLiteral("SELECT COALESCE(SUM(") + sql::chargeOpenAmountSql() +
                                   QStringLiteral("), 0.0) AS total FROM cc_charges WHERE is_hidden = 0 "
                                                  "AND status = 'pending'"));
}

double CreditCardsDao::statementTotalAll() {
  // Today is read once, so that the cards are all judged against the same day even if midnight
  // passes during the loop.
  const QDate today = localDate(nowMs());
  double total = 0;
  for (const schedule::CardDueInput& in : readCardDueInputs(db_)) total += schedule::cardStanding(in, today).statementAmount();
  return total;
}

// Unlike the statement total this needs no date: the credit follows from the amounts on each card
// alone.
double CreditCardsDao::creditTotalAll() {
  double total = 0;
  for (const schedule::CardDueInput& in : readCardDueInputs(db_)) total += schedule::cardAmounts(in).credit;
  return total;
}

Subscription CreditCardsDao::watchCreditTotalAll(dao::OnData<double> onData, ErrorHandler onError) {
  return db_.watch<double>(
      {"credit_cards", "cc_charges"}, [*this]() mutable { return creditTotalAll(); }, std::move(onData),
      std::move(onError));
}

Subscription CreditCardsDao::watchActiveTotalAll(dao::OnData<double> onData, ErrorHandler onError) {
  return db_.watch<double>(
      {"cc_charges"}, [*this]() mutable { return activeTotalAll(); }, std::move(onData), std::move(onError));
}

Subscription CreditCardsDao::watchStatementTotalAll(dao::OnData<double> onData, ErrorHandler onError) {
  // The statement figure is worked out from card data as well as charges, so it watches both
  // tables; the pending and active totals read cc_charges alone.
  return db_.watch<double>(
      {"credit_cards", "cc_charges"}, [*this]() mutable { return statementTotalAll(); }, std::move(onData),
      std::move(onError));
}

Subscription CreditCardsDao::watchPendingTotalAll(dao::OnData<double> onData, ErrorHandler onError) {
  return db_.watch<double>(
      {"cc_charges"}, [*this]() mutable { return pendingTotalAll(); }, std::move(onData), std::move(onError));
}

QString CreditCardsDao::insertCharge(const NewCcCharge& in) {
  const QString id = dao::newId();
  const qint64 now = nowMs();
  // Settled before the companion is filled, because the category depends on the resolved type and
  // not on the one passed in.
  const std::optional<QString> creditType = creditTypeFor(in.amount, in.cashbackType);
  CcChargesCompanion c = CcChargesCompanion::insert(id, in.cardId, in.merchant, in.amount, in.chargeDate, now);
  c.categoryId = cardChargeCategory(creditType, in.categoryId, in.amount);
  c.status = in.status;
  c.cashbackType = creditType;
  c.notes = in.notes;
  c.currency = QStringLiteral("USD");
  db_.insert(c);
  // Has to follow the insert: the verdict is written onto the new row by its id. The returned id
  // is valid whether or not a flag was set.
  detectAndUpdateSubscription(id, in.merchant, in.amount);
  return id;
}

std::optional<QString> CreditCardsDao::insertOpeningBalance(const QString& cardId, double amount,
                                                            std::optional<qint64> asOfMs) {
  // Written as a negated test so that NaN is turned away together with zero and negative amounts.
  // No charge is stored then, and the caller gets no id.
  if (!(amount > 0)) return std::nullopt;
  NewCcCharge charge;
  charge.amount = amount;
  charge.cardId = cardId;
  charge.chargeDate = asOfMs.value_or(nowMs());
  charge.merchant = QLatin1String(kOpeningBalanceMerchant);
  // Stored as billed, so the balance is open at once and counts in activeTotalAll but not in
  // pendingTotalAll.
  charge.status = QStringLiteral("billed");
  return insertCharge(charge);
}

// Looks for earlier charges of a like merchant and amount and flags the given one by their rhythm.
// Both the window and the month distances are measured from now, not from the charge's own date,
// which matters for a backdated charge.
void CreditCardsDao::detectAndUpdateSubscription(const QString& chargeId, const QString& merchant, double amount) {
  const QString key = chargeMerchantKey(merchant);
  // An empty key would make the pattern %% and match every merchant.
  if (key.isEmpty()) return;
  const qint64 now = nowMs();
  std::vector<qint64> dates;
  // The amount may differ by up to 2.0 either way, which lets small price changes through: for a
  // charge of 15.99, one of 14.50 matches and one of 18.50 does not. The charge itself is excluded
  // by id, since it is already in the table.
  for (const QueryRow& r : db_.customSelect(
           "SELECT charge_date FROM cc_charges WHERE id != ? AND lower(merchant) LIKE ? "
           "AND ABS(amount - ?) <= 2.0 AND is_hidden = 0 AND charge_date >= ? ORDER BY charge_date DESC",
           {chargeId, QString(QStringLiteral("%") + key + QStringLiteral("%")), amount, now - kFlagLookbackMs}))
    dates.push_back(r.integer("charge_date"));
  if (dates.empty()) return;
  const std::optional<QString> verdict = subscriptionVerdict(dates, now);
  // No verdict leaves the row untouched, so a flag it already has is not cleared here.
  if (!verdict) return;
  CcChargesCompanion c;
  c.subscriptionFlag = verdict;
  c.lastModified = now;
  db_.update(c, "id = ?", {chargeId});
}

// Runs as one transaction, so the new fields and the money moved because of a new amount are
// stored together or not at all. An unknown id updates no row and moves no money.
void CreditCardsDao::updateCharge(const CcChargeUpdate& in) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    const auto stored = db_.selectOne<CcCharge>("WHERE id = ?", {in.id});
    // Differences below half a cent do not count as a new amount: going from 12.50 to 12.504
    // writes the value but leaves the placements alone.
    const bool newAmount = stored && std::abs(stored->amount - in.amount) >= 0.005;
    if (newAmount) {
      // The check comes first, before this method has written anything. carryOver then runs while
      // the row still holds its old amount.
      checkAmountMayChange(*stored);
      carryOver({in.id}, now);
    }
    // The edit carries no credit type, so the stored one is reused; a charge edited from 20 to -20
    // has none and becomes a statement credit.
    const std::optional<QString> creditType = creditTypeFor(in.amount, stored ? stored->cashbackType : std::nullopt);
    CcChargesCompanion c;
    c.cardId = in.cardId;
    c.merchant = in.merchant;
    c.amount = in.amount;
    c.categoryId = cardChargeCategory(creditType, in.categoryId, in.amount);
    c.chargeDate = in.chargeDate;
    c.notes = in.notes;
    c.cashbackType = creditType;
    c.currency = QStringLiteral("USD");
    c.lastModified = now;
    db_.update(c, "id = ?", {in.id});
    // What payments placed beyond the new amount goes back; the status follows.
    if (newAmount) releasePlaced(in.id, in.amount, now);
  });
}

void CreditCardsDao::updateChargeNotes(const QString& chargeId, const QString& notes) {
  const QString trimmed = notes.trimmed();
  CcChargesCompanion c;
  // Notes that are blank after trimming are stored as NULL, not as an empty string.
  c.notes = trimmed.isEmpty() ? std::optional<QString>() : std::optional<QString>(trimmed);
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {chargeId});
}

void CreditCardsDao::updateChargeCategory(const QString& chargeId, const std::optional<QString>& categoryId) {
  const auto stored = db_.selectOne<CcCharge>("WHERE id = ?", {chargeId});
  // A credit keeps the category it was given when written, and an unknown id is ignored. Neither
  // case is reported to the caller.
  if (!stored || stored->amount < 0) return;
  CcChargesCompanion c;
  c.categoryId = categoryId;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {chargeId});
}

// Without a percent NULL is bound, and the COALESCE in chargeRows falls back to the card's
// category rate or base rate.
void CreditCardsDao::updateChargeRewardPercent(const QString& chargeId, std::optional<double> percent) {
  // Declares its table so the charge lists and reward figures stay current.
  db_.customStatement("UPDATE cc_charges SET manual_reward_percent = ?, last_modified = ? WHERE id = ?",
                      {percent ? SqlValue(*percent) : SqlValue(), nowMs(), chargeId}, {"cc_charges"});
}

// The conditions sit in the UPDATE itself, so checking and moving are one step. A paid charge, one
// with a batch id, or one with a visible placement on either side stays where it is, because those
// records belong to the old card. False also means that the id was not found.
bool CreditCardsDao::moveChargeToCard(const QString& chargeId, const QString& targetCardId) {
  CcChargesCompanion c;
  c.cardId = targetCardId;
  // Clears the hand-set percent, so that the rates of the new card apply.
  c.manualRewardPercent = std::optional<double>();
  c.lastModified = nowMs();
  return db_.update(c,
                    "id = ?1 AND status != 'paid' AND payment_batch_id IS NULL AND NOT EXISTS (SELECT 1 FROM "
                    "cc_payment_placements p WHERE (p.charge_id = ?1 OR p.source_charge_id = ?1) AND p.is_hidden = 0)",
                    {chargeId}) > 0;
}

void CreditCardsDao::markAsBilled(const QString& chargeId) { confirmCharge(chargeId); }

// Settles the rest of each listed charge with the given payment. The rest is the amount, less what
// was placed on the charge, plus what was spent out of it: a charge of 100 with 30 placed has 70
// left, and a credit of -50 with 20 spent has -30 left.
void CreditCardsDao::markChargesPaid(const QStringList& chargeIds, const QString& paymentId) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    // What is still open on each charge after every placement on it; a paid
    // amount no placement explains is the payment's too, as it always was.
    const QString restSql = QStringLiteral(
        "SELECT card_id, amount - COALESCE((SELECT SUM(p.amount) FROM cc_payment_placements p WHERE p.charge_id = "
        "ch.id AND p.kind = 'charge' AND p.is_hidden = 0), 0.0) + COALESCE((SELECT SUM(p.amount) FROM "
        "cc_payment_placements p WHERE p.source_charge_id = ch.id AND p.is_hidden = 0), 0.0) AS rest "
        "FROM cc_charges ch WHERE ch.id = ?");
    // Collects the charges this payment really changed. One whose rest is exactly zero is already
    // settled, so it keeps its earlier payment link.
    QStringList touched;
    for (const QString& id : chargeIds) {
      const QueryRows rows = db_.customSelect(restSql, {id});
      if (rows.empty()) continue;
      const double rest = rows.front().real("rest");
      const QString cardId = rows.front().text("card_id");
      if (rest > 0) {
        Placing placing;
        placing.targets.emplace_back(id, rest);
        touched << place({paymentId, false}, cardId, placing, std::nullopt, 0, now);
      } else if (rest < 0) {
        // A credit among them is taken whole: the payment's row of its rest.
        CcPaymentPlacementsCompanion row = CcPaymentPlacementsCompanion::insert(dao::newId(), cardId, id, rest, now);
        row.paymentId = std::optional<QString>(paymentId);
        db_.insert(row);
        // This branch writes its placement row directly instead of through place(), so the paid
        // amount is brought up to date here, after the insert.
        recomputePaid({id}, now);
        touched << id;
      }
    }
    CcChargesCompanion link;
    link.paymentId = std::optional<QString>(paymentId);
    link.lastModified = now;
    for (const QString& id : touched) db_.update(link, "id = ?", {id});
  });
}

// Takes a charge off its card, along with the records that hang on it, and returns the amount
// releasePlaced reports. The result is 0 when the charge is unknown or already hidden.
double CreditCardsDao::hideCharge(const QString& chargeId) {
  const qint64 now = nowMs();
  double kept = 0.0;
  db_.transaction([&] {
    // The visibility test keeps a second call from releasing the same money twice.
    if (const auto stored = db_.selectOne<CcCharge>("WHERE id = ? AND is_hidden = 0", {chargeId})) {
      checkAmountMayChange(*stored);
      carryOver({chargeId}, now);
      // Releasing against an amount of 0 treats all that payments placed as excess. It has to come
      // before the placement rows are hidden below.
      kept = releasePlaced(chargeId, 0.0, now);
      // What is left on it (no payment's money) goes with it.
      dao::hideRows(db_, "cc_payment_placements", now, "(charge_id = ?3 OR source_charge_id = ?3) AND is_hidden = 0",
                    {chargeId});
    }
    dao::hideRows(db_, "cc_charges", now, "id = ?3", {chargeId});
    // Bill payments recorded against the charge go with it; declared so the
    // bill payment lists drop them at once.
    dao::hideRows(db_, "recurring_bill_payments", now, "linked_expense_id = ?3 AND is_hidden = 0", {chargeId});
    subscriptionsDao(db_).giveBackStartsRow(chargeId, now);
  });
  return kept;
}

QStringList CreditCardsDao::getMerchantsForAutocomplete(const QString& typed) {
  QStringList out;
  // Matches the typed text anywhere in the name. Empty input gives the pattern %%, and so the
  // first ten merchants by name.
  for (const QueryRow& r : db_.customSelect(
           "SELECT DISTINCT merchant FROM cc_charges WHERE is_hidden = 0 AND lower(merchant) LIKE ? "
           "ORDER BY merchant ASC LIMIT 10",
           {QString(QStringLiteral("%") + typed.toLower() + QStringLiteral("%"))}))
    out << r.text("merchant");
  return out;
}

std::vector<CcDueReminder> CreditCardsDao::getDueReminders() {
  const QDate today = localDate(nowMs());
  // Standings are worked out once per card and looked up by id, so the loop below can keep to its
  // own card order and settings.
  QHash<QString, schedule::CardStanding> standings;
  for (const schedule::CardDueInput& in : readCardDueInputs(db_)) standings.insert(in.id, schedule::cardStanding(in, today));
  std::vector<CcDueReminder> out;
  for (const QueryRow& r : db_.customSelect(
           "SELECT id, name, auto_pay_type, auto_pay_days_before FROM credit_cards "
           "WHERE is_hidden = 0 AND due_day IS NOT NULL ORDER BY rowid")) {
    // What is due next, by the schedule's date (today's included; calendar
    // days, so a daylight-saving change in between does not cost a day). A
    // card that owes nothing due, or only what falls due later, has none; a
    // late part is Home's to pay now, not a reminder.
    const std::optional<schedule::CardDuePart> next = standings.value(r.text("id")).comingDue();
    if (!next) continue;
    const int daysUntilDue = static_cast<int>(today.daysTo(next->date));
    // The lead time is inclusive: with 3 days set and a payment due on the 15th, the reminder
    // appears on the 12th and stays through the 15th, when daysUntilDue is 0.
    if (daysUntilDue <= r.integer("auto_pay_days_before"))
      out.push_back({r.text("id"), r.text("name"), daysUntilDue, r.textOrNull("auto_pay_type")});
  }
  return out;
}

// The tables a watcher of the two card alerts has to listen to. The list is built once and handed
// out by reference.
const QStringList& CreditCardsDao::alertTables() {
  static const QStringList t{QStringLiteral("credit_cards"), QStringLiteral("cc_charges")};
  return t;
}

// Finds merchants flagged monthly that were charged within the window but not yet this calendar
// month. The expected day may still lie ahead, since it is not compared with today.
std::vector<MissingSubscription> CreditCardsDao::getMissingSubscriptions() {
  const qint64 now = nowMs();
  const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
  const QDate firstOfMonth(today.year(), today.month(), 1);
  const qint64 monthStart = localMidnight(firstOfMonth).toMSecsSinceEpoch();
  std::vector<MissingSubscription> out;
  // The bare merchant comes from the group's latest charge (the MAX row).
  for (const QueryRow& r : db_.customSelect(
           "SELECT merchant, MAX(charge_date) AS last_date FROM cc_charges WHERE is_hidden = 0 "
           "AND subscription_flag = 'monthly' AND charge_date >= ? GROUP BY lower(merchant) ORDER BY last_date",
           {now - kMissingWindowMs})) {
    const QString merchant = r.text("merchant");
    // Counts by merchant key, regardless of flag or amount, so a charge this month under a
    // slightly different name or at a new price still clears the merchant.
    const qint64 seen =
        db_.customSelect(
               "SELECT COUNT(*) AS n FROM cc_charges WHERE is_hidden = 0 AND lower(merchant) LIKE ? "
               "AND charge_date >= ?",
               {QString(QStringLiteral("%") + chargeMerchantKey(merchant) + QStringLiteral("%")), monthStart})
            .front()
            .integer("n");
    if (seen != 0) continue;
    // Capped at 28 so that the date exists in every month: a last charge on 31 January is expected
    // on 28 February.
    const int day = std::clamp(QDateTime::fromMSecsSinceEpoch(r.integer("last_date")).date().day(), 1, 28);
    out.push_back({merchant, localMidnight(QDate(today.year(), today.month(), day))});
  }
  return out;
}

}  // namespace cw
