/*
 * Reads credit cards with their institution and open charges, and writes cards and the status of
 * charges. A card with stats is built in two steps: the joined query fills the stored fields, then
 * a second read adds the open charges and the amounts worked out from them. Cards are archived by
 * a flag, not deleted, and the list reads filter on that flag. Writes go through companions, where
 * a field left unset keeps its stored value. The watch methods rerun the matching plain read, so
 * both give the same result.
 */
#include "core/database/daos/credit_cards_dao.h"

#include <QRegularExpression>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/schedule_source_reads.h"

namespace cw {

namespace {

// A hidden institution counts as not linked. What the card owes and of it
// is pending come from its open charges (withStanding).
const char* const kCardsWithStatsSql = R"(
SELECT cc.*, COALESCE(fi.name, cc.issuer) AS issuer_shown, fi.primary_color AS institution_primary_color
FROM credit_cards cc
LEFT JOIN financial_institutions fi ON fi.id = cc.institution_id AND fi.is_hidden = 0
WHERE cc.is_hidden = 0 %1
ORDER BY cc.sort_order ASC, cc.name ASC)";

// Takes the issuer from issuer_shown, the linked institution's name or else the card's own text,
// because cc.* also brings the plain issuer column. The charges and the two totals are left for
// withStanding to fill.
CreditCardWithStats toCardWithStats(const QueryRow& r) {
  CreditCardWithStats c;
  c.id = r.text("id");
  c.name = r.text("name");
  c.issuer = r.textOrNull("issuer_shown");
  c.lastFour = r.textOrNull("last_four");
  c.dueDay = r.integerOrNull("due_day");
  c.apr = r.realOrNull("apr");
  c.annualFee = r.realOrNull("annual_fee");
  c.feeType = r.textOrNull("fee_type");
  c.feeMonth = r.integerOrNull("fee_month");
  c.feeDay = r.integerOrNull("fee_day");
  c.creditLimit = r.realOrNull("credit_limit");
  c.spendingAlertLimit = r.realOrNull("spending_alert_limit");
  c.autoPayType = r.textOrNull("auto_pay_type");
  c.autoPayAmount = r.realOrNull("auto_pay_amount");
  c.autoPayDaysBefore = r.integer("auto_pay_days_before");
  c.rewardsNote = r.textOrNull("rewards_note");
  c.currency = r.text("currency");
  c.monthlyBudget = r.realOrNull("monthly_budget");
  c.statementDay = r.integerOrNull("statement_day");
  c.institutionId = r.textOrNull("institution_id");
  c.cardColor = r.textOrNull("card_color");
  c.cardNetwork = r.textOrNull("card_network");
  c.institutionPrimaryColor = r.textOrNull("institution_primary_color");
  return c;
}

// Each card's open charges, and the figures the standing gives of them.
void withStanding(AppDatabase& db, std::vector<CreditCardWithStats>& cards, const std::optional<QString>& cardId) {
  if (cards.empty()) return;
  // One read serves the whole list, or just one card when cardId is set, instead of one query per
  // card.
  const QHash<QString, QList<schedule::CardOpenCharge>> open = readOpenCardCharges(db, cardId);
  for (CreditCardWithStats& c : cards) {
    // A card with no open charges gets an empty list. The list has to be in place before
    // cardAmountsOf, which works from the card.
    c.openCharges = open.value(c.id);
    const schedule::CardStanding s = cardAmountsOf(c);
    c.pendingBilledTotal = s.owed;
    c.pendingTotal = s.pending;
  }
}

}  // namespace

// The key is the first word, in lower case, of what is left after everything but a-z, digits and
// blanks is removed. Removed characters leave no gap: "Corner-Shop #12" becomes "cornershop 12"
// and gives "cornershop". A name with no such letters or digits gives an empty key, so callers
// must expect one.
QString chargeMerchantKey(const QString& merchant) {
  static const QRegularExpression kDrop(QStringLiteral("[^a-z0-9\\s]"));
  static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
  const QString kept = merchant.toLower().remove(kDrop).trimmed();
  if (kept.isEmpty()) return {};
  return kept.split(kBlanks, Qt::SkipEmptyParts).value(0);
}

// Charges belong here because the totals come from them, and institutions because their name and
// colour are shown on the card.
const QStringList& CreditCardsDao::cardsWithStatsTables() {
  static const QStringList t{"credit_cards", "cc_charges", "financial_institutions"};
  return t;
}

std::vector<CreditCard> CreditCardsDao::cards() { return db_.select<CreditCard>("WHERE is_hidden = 0 ORDER BY name ASC"); }

std::vector<CreditCard> CreditCardsDao::archivedCards() {
  return db_.select<CreditCard>("WHERE is_hidden = 1 ORDER BY name ASC");
}

Subscription CreditCardsDao::watchCards(dao::OnData<std::vector<CreditCard>> onData, ErrorHandler onError) {
  return db_.watch<std::vector<CreditCard>>(
      {"credit_cards"}, [*this]() mutable { return cards(); }, std::move(onData), std::move(onError));
}

Subscription CreditCardsDao::watchArchivedCards(dao::OnData<std::vector<CreditCard>> onData, ErrorHandler onError) {
  return db_.watch<std::vector<CreditCard>>(
      {"credit_cards"}, [*this]() mutable { return archivedCards(); }, std::move(onData), std::move(onError));
}

std::vector<CreditCardWithStats> CreditCardsDao::cardsWithStats() {
  std::vector<CreditCardWithStats> out;
  // An empty argument removes the %1 marker, so no further filter applies.
  for (const QueryRow& r : db_.customSelect(QString::fromLatin1(kCardsWithStatsSql).arg(QString())))
    out.push_back(toCardWithStats(r));
  withStanding(db_, out, std::nullopt);
  return out;
}

Subscription CreditCardsDao::watchCardsWithStats(dao::OnData<std::vector<CreditCardWithStats>> onData,
                                                 ErrorHandler onError) {
  return db_.watch<std::vector<CreditCardWithStats>>(
      cardsWithStatsTables(), [*this]() mutable { return cardsWithStats(); }, std::move(onData), std::move(onError));
}

// An archived card gives nullopt just as an unknown id does, since the id test is added to the
// visible-cards filter. The single row goes through a vector so that it gets its totals the same
// way as the list.
std::optional<CreditCardWithStats> CreditCardsDao::getCardWithStatsById(const QString& id) {
  const QueryRows rows =
      db_.customSelect(QString::fromLatin1(kCardsWithStatsSql).arg(QStringLiteral("AND cc.id = ?")), {id});
  if (rows.empty()) return std::nullopt;
  std::vector<CreditCardWithStats> one{toCardWithStats(rows.front())};
  withStanding(db_, one, id);
  return one.front();
}

// Steps from one card id to the next larger one: with charges for a, b and c it yields a, b, c and
// then NULL, which ends the recursion and is filtered out. An empty table yields only the NULL. A
// card whose charges are all hidden has no entry, so a missing key means no visible charge, not a
// date of 0.
QHash<QString, qint64> CreditCardsDao::lastChargeByCard() {
  QHash<QString, qint64> out;
  // Card by card through the (card, hidden, date) index, two seeks each: a
  // grouped scan read every charge of ten years.
  for (const QueryRow& r : db_.customSelect(QStringLiteral(
           "WITH RECURSIVE ids(id) AS (SELECT MIN(card_id) FROM cc_charges UNION ALL "
           "SELECT (SELECT MIN(card_id) FROM cc_charges WHERE card_id > ids.id) FROM ids WHERE ids.id IS NOT NULL) "
           "SELECT id AS card_id, (SELECT MAX(charge_date) FROM cc_charges WHERE card_id = ids.id AND is_hidden = 0) "
           "AS last_ms FROM ids WHERE id IS NOT NULL AND EXISTS "
           "(SELECT 1 FROM cc_charges WHERE card_id = ids.id AND is_hidden = 0)")))
    out.insert(r.text("card_id"), r.integer("last_ms"));
  return out;
}

Subscription CreditCardsDao::watchLastChargeByCard(dao::OnData<QHash<QString, qint64>> onData, ErrorHandler onError) {
  return db_.watch<QHash<QString, qint64>>(
      {"cc_charges"}, [*this]() mutable { return lastChargeByCard(); }, std::move(onData), std::move(onError));
}

namespace {

// Shared by insert and edit, and writes every field listed, so an empty optional clears the stored
// value instead of keeping it. Fields the two treat differently are set by the callers.
void writeCardFields(CreditCardsCompanion& c, const CreditCardFields& in) {
  c.name = in.name;
  c.institutionId = in.institutionId;
  c.lastFour = in.lastFour;
  c.dueDay = in.dueDay;
  c.apr = in.apr;
  c.creditLimit = in.creditLimit;
  c.cardColor = in.cardColor;
  c.cardNetwork = in.cardNetwork;
  c.annualFee = in.annualFee;
  c.feeType = in.feeType;
  c.feeMonth = in.feeMonth;
  c.feeDay = in.feeDay;
  c.spendingAlertLimit = in.spendingAlertLimit;
  c.autoPayType = in.autoPayType;
  c.autoPayAmount = in.autoPayAmount;
  // The reminder lead is stored in the auto-pay days field, the one toCardWithStats reads back.
  c.autoPayDaysBefore = in.reminderDaysBefore;
  // Set on every edit too, not just on insert.
  c.currency = QStringLiteral("USD");
}

}  // namespace

QString CreditCardsDao::insertCard(const NewCreditCard& in) {
  const QString id = dao::newId();
  CreditCardsCompanion c = CreditCardsCompanion::insert(id, in.name, nowMs());
  writeCardFields(c, in);
  c.issuer = in.issuer;
  c.monthlyBudget = in.monthlyBudget;
  c.statementDay = in.statementDay;
  // Starts out null; regenerateRewardsNote fills it when the first rate is added.
  c.rewardsNote = std::optional<QString>();
  db_.insert(c);
  return id;
}

// The rewards note is not set here, so an edit of the card leaves the text built from its rates
// alone.
void CreditCardsDao::updateCard(const CreditCardUpdate& in) {
  CreditCardsCompanion c;
  writeCardFields(c, in);
  // An edit that does not carry the issuer text keeps it.
  c.issuer = in.issuer;
  c.monthlyBudget = in.monthlyBudget;
  c.statementDay = in.statementDay;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {in.id});
}

void CreditCardsDao::archiveCard(const QString& id) {
  // Taken once so that hiddenAt and lastModified carry the same time.
  const qint64 now = nowMs();
  CreditCardsCompanion c;
  c.isHidden = qint64(1);
  c.hiddenAt = std::optional<qint64>(now);
  c.lastModified = now;
  db_.update(c, "id = ?", {id});
}

// Undoes both parts of archiveCard. Charges and rates are not touched by either, so they show
// again with the card.
void CreditCardsDao::restoreCard(const QString& id) {
  CreditCardsCompanion c;
  c.isHidden = qint64(0);
  // An empty optional writes NULL, whereas leaving the field unset would keep the old time.
  c.hiddenAt = std::optional<qint64>();
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {id});
}

// Changes every row the condition matches, so the condition alone sets the reach; its values go in
// params, in the order of the marks.
void CreditCardsDao::setChargeStatus(const QString& where, const SqlParams& params, const QString& status) {
  CcChargesCompanion c;
  c.status = status;
  c.lastModified = nowMs();
  db_.update(c, where, params);
}

// Does not look at the earlier status; confirming twice only renews lastModified.
void CreditCardsDao::confirmCharge(const QString& chargeId) {
  setChargeStatus("id = ?", {chargeId}, QStringLiteral("billed"));
}

void CreditCardsDao::markChargePending(const QString& chargeId) {
  setChargeStatus("id = ?", {chargeId}, QStringLiteral("pending"));
}

void CreditCardsDao::confirmAllPendingForCard(const QString& cardId) {
  // The status test keeps charges already billed from getting a new lastModified.
  setChargeStatus("card_id = ? AND status = 'pending'", {cardId}, QStringLiteral("billed"));
}

}  // namespace cw
