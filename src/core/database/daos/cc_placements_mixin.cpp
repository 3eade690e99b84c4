// What each card payment placed: the rows it wrote, the charges' paid amounts
// and statuses worked out from them, the undo of one payment, and the carry
// over of what earlier builds stored as paid amounts only.

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>

#include "base/errors.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/sql_fragments.h"
#include "core/database/tables/all_tables.h"

namespace cw {

namespace {

// Amounts up to this count as nothing when money is placed. The carry-over compares stored and
// placed sums against half of it.
constexpr double kPlacedTolerance = 0.001;
constexpr char kPlacements[] = "cc_payment_placements";

double placedCents(double amount) { return std::round(amount * 100.0) / 100.0; }

// One charge as the placements see it. `placed` is what the visible rows
// put on it less what they spent of it; `named…` are the live payments and
// batches its link columns name.
struct PlacementState {
  QString id;
  QString cardId;
  double amount = 0.0;
  QString status;
  // Follows the sign of the amount: on a credit it is negative and tells how much was spent.
  std::optional<double> paidAmount;
  bool paymentCredit = false;
  // A charge with 60 put on it has 60. A credit with 20 spent on others has -20, so both can be
  // compared with `amount` directly.
  double placed = 0.0;
  // Counts rows that pay the charge or spend it as a source. A payment credit just created has
  // neither, only its credit row, so this stays false for it.
  bool hasRows = false;
  bool hasCreditRow = false;
  std::optional<QString> paymentBatchId;
  std::optional<QString> paymentId;
  bool batchLinkIsLiveBatch = false;
  bool batchLinkIsLivePayment = false;
  // payment_id can name either kind of payer, since a credit left by a batch keeps the batch's id
  // there. Hence one flag for a payment and one for a batch.
  bool paymentLinkIsLivePayment = false;
  bool paymentLinkIsLiveBatch = false;

  // What the stored columns say was paid: all of it once paid.
  double storedPaid() const { return status == QLatin1String("paid") ? amount : paidAmount.value_or(0.0); }
};

// Ends in an open WHERE that the caller completes. The kind = 'charge' test keeps a payment
// credit's own credit row out of `placed`: otherwise a fresh credit of -30 would read as 30 paid.
const char* const kPlacementStateSql = R"(
SELECT ch.id, ch.card_id, ch.amount, ch.status, ch.paid_amount, ch.payment_id, ch.payment_batch_id,
  COALESCE(ch.charge_type, '') = 'payment_credit' AS payment_credit,
  COALESCE((SELECT SUM(p.amount) FROM cc_payment_placements p
            WHERE p.charge_id = ch.id AND p.kind = 'charge' AND p.is_hidden = 0), 0.0)
    - COALESCE((SELECT SUM(p.amount) FROM cc_payment_placements p
                WHERE p.source_charge_id = ch.id AND p.is_hidden = 0), 0.0) AS placed,
  EXISTS (SELECT 1 FROM cc_payment_placements p WHERE p.charge_id = ch.id AND p.kind = 'charge' AND p.is_hidden = 0)
    OR EXISTS (SELECT 1 FROM cc_payment_placements p WHERE p.source_charge_id = ch.id AND p.is_hidden = 0) AS has_rows,
  EXISTS (SELECT 1 FROM cc_payment_placements p
          WHERE p.charge_id = ch.id AND p.kind = 'credit' AND p.is_hidden = 0) AS has_credit_row,
  EXISTS (SELECT 1 FROM cc_payment_batches b WHERE b.id = ch.payment_batch_id AND b.is_hidden = 0) AS bb,
  EXISTS (SELECT 1 FROM cc_payments cp WHERE cp.id = ch.payment_batch_id AND cp.is_hidden = 0
          AND cp.bank_payment_status <> 'reverted') AS bp,
  EXISTS (SELECT 1 FROM cc_payments cp WHERE cp.id = ch.payment_id AND cp.is_hidden = 0
          AND cp.bank_payment_status <> 'reverted') AS pp,
  EXISTS (SELECT 1 FROM cc_payment_batches b WHERE b.id = ch.payment_id AND b.is_hidden = 0) AS pb
FROM cc_charges ch WHERE )";

std::vector<PlacementState> placementStates(AppDatabase& db, const QString& where, const SqlParams& params) {
  std::vector<PlacementState> out;
  for (const QueryRow& r : db.customSelect(QLatin1String(kPlacementStateSql) + where, params)) {
    PlacementState s;
    s.id = r.text("id");
    s.cardId = r.text("card_id");
    s.amount = r.real("amount");
    s.status = r.text("status");
    s.paidAmount = r.realOrNull("paid_amount");
    s.paymentId = r.textOrNull("payment_id");
    s.paymentBatchId = r.textOrNull("payment_batch_id");
    s.paymentCredit = r.integer("payment_credit") == 1;
    s.placed = r.real("placed");
    s.hasRows = r.integer("has_rows") == 1;
    s.hasCreditRow = r.integer("has_credit_row") == 1;
    s.batchLinkIsLiveBatch = r.integer("bb") == 1;
    s.batchLinkIsLivePayment = r.integer("bp") == 1;
    s.paymentLinkIsLivePayment = r.integer("pp") == 1;
    s.paymentLinkIsLiveBatch = r.integer("pb") == 1;
    out.push_back(std::move(s));
  }
  return out;
}

// Keeps the order of the ids given and leaves out ids with no charge. Hidden charges are returned
// too, as the query does not test for them.
std::vector<PlacementState> placementStates(AppDatabase& db, const QStringList& ids) {
  std::vector<PlacementState> out;
  for (const QString& id : ids) {
    std::vector<PlacementState> one = placementStates(db, QStringLiteral("ch.id = ?"), {id});
    if (!one.empty()) out.push_back(std::move(one.front()));
  }
  return out;
}

// At most one payer column gets filled, and which one tells a batch from a recorded payment.
// Without an id both stay empty, which marks money no known payment placed.
void setPlacementPayer(CcPaymentPlacementsCompanion& row, const std::optional<QString>& id, bool batch) {
  if (!id) return;
  (batch ? row.paymentBatchId : row.paymentId) = std::optional<QString>(*id);
}

// The one writer of placement rows. A source id means the money came from that credit; without one
// it is the payer's own, or unexplained if there is no payer either. Amounts are positive except
// where the carry-over records a credit as used or lowers a sum.
void insertPlacement(AppDatabase& db, const std::optional<QString>& payerId, bool batch, const QString& cardId,
                     const QString& chargeId, const std::optional<QString>& sourceId, const char* kind, double amount,
                     qint64 now) {
  CcPaymentPlacementsCompanion row = CcPaymentPlacementsCompanion::insert(dao::newId(), cardId, chargeId, amount, now);
  setPlacementPayer(row, payerId, batch);
  if (sourceId) row.sourceChargeId = std::optional<QString>(*sourceId);
  row.kind = QString::fromLatin1(kind);
  db.insert(row);
}

// Ids once each, in first-seen order.
QStringList distinctIds(const QStringList& ids) {
  QStringList out;
  QSet<QString> seen;
  for (const QString& id : ids)
    if (!seen.contains(id)) {
      seen.insert(id);
      out << id;
    }
  return out;
}

QStringList placementIdsOf(AppDatabase& db, const QString& sql, const SqlParams& params) {
  QStringList out;
  // Reads the first column by position, so the UNION queries need no common column name.
  for (const QueryRow& r : db.customSelect(sql, params)) out << r.at(0).toText();
  return out;
}

}  // namespace

// Walks targets and sources side by side and spends credits before own money. Targets A 80 and B
// 50, source C 30, own 100: rows are A 30 from C, A 50 own, B 50 own, and nothing is left over.
// Callers run carryOver on the charges first, because the recompute at the end trusts placement
// rows alone. Returns each charge or credit touched, once.
QStringList CreditCardsDao::place(const Payer& payer, const QString& cardId, const Placing& placing,
                                  std::optional<double> own, qint64 dateMs, qint64 now) {
  QStringList touched;
  size_t source = 0;
  double sourceLeft = placing.sources.empty() ? 0.0 : placing.sources.front().second;
  double ownUsed = 0.0;
  for (const auto& [target, amount] : placing.targets) {
    double need = amount;
    // A credit is spent on purchases only, never on another credit.
    while (need > kPlacedTolerance && source < placing.sources.size()) {
      // One target may use several credits and one credit may serve several targets, so each row
      // takes the smaller of what is needed and what the current credit has left.
      const double take = std::min(need, sourceLeft);
      if (take > kPlacedTolerance) {
        const QString& from = placing.sources[source].first;
        insertPlacement(db_, payer.id, payer.batch, cardId, target, from, "charge", take, now);
        touched << from;
        need -= take;
        sourceLeft -= take;
      }
      // Moves to the next credit only once this one is used up. The increment sits in the
      // condition, so sourceLeft is reloaded just when another credit exists.
      if (sourceLeft <= kPlacedTolerance && ++source < placing.sources.size())
        sourceLeft = placing.sources[source].second;
    }
    // What credits could not cover is booked as own money. It is not checked against `own` here:
    // the caller must size the targets to fit.
    if (need > kPlacedTolerance) {
      insertPlacement(db_, payer.id, payer.batch, cardId, target, std::nullopt, "charge", need, now);
      ownUsed += need;
    }
    touched << target;
  }
  // Without a value for `own` no leftover is worked out. With own 100 and 70 used, the remaining
  // 30 becomes a credit; a difference that rounds to zero or below makes none.
  if (own) {
    const double leftover = placedCents(*own - ownUsed);
    if (leftover > 0) insertPayerCredit(payer, cardId, leftover, dateMs, now);
  }
  // A credit spread over three charges was added three times.
  touched = distinctIds(touched);
  recomputePaid(touched, now);
  return touched;
}

// Stores money a payment could not place as a negative charge on the card, plus a row of kind
// credit that records whose money it is. Both are needed: the charge can be spent by later
// payments, and the row counts toward what the payer placed.
void CreditCardsDao::insertPayerCredit(const Payer& payer, const QString& cardId, double amount, qint64 dateMs,
                                       qint64 now) {
  const QString creditId = dao::newId();
  CcChargesCompanion c =
      CcChargesCompanion::insert(creditId, cardId, QString::fromLatin1(kPaymentCreditMerchant), -amount, dateMs, now);
  // allocatePayment picks up credits by this status, so the money is available to the next batch.
  c.status = QStringLiteral("billed");
  c.chargeType = std::optional<QString>(QString::fromLatin1(kPaymentCreditType));
  // Holds the origin even when the payer is a batch. payment_batch_id stays free for whichever
  // payer spends the credit later.
  c.paymentId = std::optional<QString>(payer.id);
  c.currency = QStringLiteral("USD");
  db_.insert(c);
  insertPlacement(db_, payer.id, payer.batch, cardId, creditId, std::nullopt, "credit", amount, now);
}

// Makes status and paid_amount follow the placement rows, whatever the columns said before.
// Amounts that exist only in the columns are lost here, so carryOver has to come first.
void CreditCardsDao::recomputePaid(const QStringList& chargeIds, qint64 now) {
  for (const PlacementState& s : placementStates(db_, chargeIds)) {
    // Credits settle in the negative direction: -50 with 50 spent gives placed -50 and is paid,
    // with 20 spent it stays open. A charge without rows is not settled, even at amount zero.
    const bool settled = s.hasRows && (s.amount >= 0 ? s.placed >= s.amount - kPlacedTolerance
                                                     : s.placed <= s.amount + kPlacedTolerance);
    // Only paid is ever taken back, and then to billed. Other statuses stay until the charge is
    // settled.
    const QString status = settled                             ? QStringLiteral("paid")
                           : s.status == QLatin1String("paid") ? QStringLiteral("billed")
                                                               : s.status;
    // Rows that cancel out give null instead of a stray zero, the same as a charge with no rows.
    const std::optional<double> paid =
        s.hasRows && std::abs(s.placed) > 1e-9 ? std::optional<double>(s.placed) : std::nullopt;
    // An unchanged charge is not written, so its lastModified does not move.
    if (status == s.status && paid == s.paidAmount) continue;
    CcChargesCompanion c;
    c.status = status;
    c.paidAmount = paid;
    c.lastModified = now;
    db_.update(c, "id = ?", {s.id});
  }
}

// Writes a row with no payer for the gap between stored and placed amounts: 40 stored and 25
// placed gives a row of 15. The gap can be negative, as for a credit marked spent. Afterwards both
// agree, so a repeat adds nothing.
void CreditCardsDao::carryOver(const QStringList& chargeIds, qint64 now) {
  // Within a write the rows are already carried over: what is left no row
  // explains (a paid amount set by hand) stays with no payment.
  for (const PlacementState& s : placementStates(db_, chargeIds)) {
    const double missing = s.storedPaid() - s.placed;
    if (std::abs(missing) > kPlacedTolerance / 2)
      insertPlacement(db_, std::nullopt, false, s.cardId, s.id, std::nullopt, "charge", missing, now);
  }
}

namespace {

// Working record of one live payment or batch while the old paid amounts are handed out. Room and
// credits shrink as rows are written, so the order in which charges are handled decides who pays
// what.
struct CarriedPayer {
  QString id;
  bool batch = false;
  double room = 0.0;                                // what it paid less what its rows already place
  std::vector<std::pair<QString, double>> credits;  // credits it took, with what is left of them to spend
};

}  // namespace

// Gives stored paid amounts placement rows across all cards, naming the likely payer where one has
// money for it. It adds rows only and leaves the charges' own columns alone. A charge whose rows
// already add up is skipped, so the pass can be run again.
void CreditCardsDao::carryOverPaidAmounts() {
  const qint64 now = nowMs();
  db_.transaction([&] {
    // Visible charges only: a hidden one counts nowhere.
    const std::vector<PlacementState> states =
        placementStates(db_, QStringLiteral("ch.is_hidden = 0 ORDER BY ch.charge_date, ch.rowid"), {});
    // Each payment credit is its payment's money left on the card.
    for (const PlacementState& s : states) {
      // A credit that already has its row is passed over, which keeps a second run from counting
      // the money twice.
      if (!s.paymentCredit || s.hasCreditRow || s.amount >= 0) continue;
      const bool batch = s.paymentLinkIsLiveBatch;
      // If the payment that left the credit is no longer live, the row is still written but names
      // no payer.
      const std::optional<QString> origin =
          batch || s.paymentLinkIsLivePayment ? s.paymentId : std::optional<QString>();
      insertPlacement(db_, origin, batch, s.cardId, s.id, std::nullopt, "credit", -s.amount, now);
    }
    // Every live payment and batch, oldest first, with what it has left to place.
    std::map<QString, std::vector<CarriedPayer>> byCard;
    // Finds a payer by card and position. Positions are kept rather than pointers because the
    // lists still grow while being filled, which would leave pointers dangling.
    QHash<QString, std::pair<QString, size_t>> where;
    // Has to run after the credit rows above are written, as they reduce the room: a payment of
    // 100 that left a credit of 30 has 70 to place. On the same day batches come before recorded
    // payments.
    for (const QueryRow& r : db_.customSelect(QStringLiteral(
             "SELECT id, card_id, batch, paid - COALESCE((SELECT SUM(p.amount) FROM cc_payment_placements p WHERE "
             "p.is_hidden = 0 AND (p.payment_id = x.id OR p.payment_batch_id = x.id)), 0.0) AS room FROM ("
             "SELECT id, card_id, 1 AS batch, payment_amount AS paid, payment_date_ms AS day, rowid AS r FROM "
             "cc_payment_batches WHERE is_hidden = 0 UNION ALL SELECT id, card_id, 0, amount, payment_date, rowid "
             "FROM cc_payments WHERE is_hidden = 0 AND bank_payment_status <> 'reverted') x ORDER BY day, batch "
             "DESC, r"))) {
      auto& list = byCard[r.text("card_id")];
      where.insert(r.text("id"), {r.text("card_id"), list.size()});
      list.push_back({r.text("id"), r.integer("batch") == 1, r.real("room")});
    }
    // Gives null for an empty link and for an id that is not a live payer. The pointer stays good
    // because the lists no longer grow once this is in use.
    const auto payerOf = [&](const std::optional<QString>& id) -> CarriedPayer* {
      if (!id) return nullptr;
      const auto it = where.constFind(*id);
      return it == where.constEnd() ? nullptr : &byCard[it->first][it->second];
    };
    // Books an amount without a source credit. With no payer the row just accounts for the stored
    // amount.
    const auto put = [&](const PlacementState& s, CarriedPayer* payer, double amount) {
      insertPlacement(db_, payer ? std::optional<QString>(payer->id) : std::nullopt, payer && payer->batch, s.cardId,
                      s.id, std::nullopt, "charge", amount, now);
    };
    // What a payer placed on a charge: the credits it took first, spent on
    // the charge as a payment spends them now, then its own money.
    const auto spend = [&](const PlacementState& s, CarriedPayer& payer, double amount) {
      // Each row written here names the credit as its source, which also counts as spending on the
      // credit's side.
      for (auto& [credit, left] : payer.credits) {
        const double take = std::min(amount, left);
        if (take <= kPlacedTolerance) continue;
        insertPlacement(db_, payer.id, payer.batch, s.cardId, s.id, credit, "charge", take, now);
        left -= take;
        amount -= take;
      }
      if (amount <= kPlacedTolerance / 2) return;
      put(s, &payer, amount);
      // Only own money lowers the room; the credits were reduced in the loop. The caller has
      // already limited the amount to what canSpend gives.
      payer.room -= amount;
    };
    // A payer with room 70 and a credit of 30 taken can cover 100.
    const auto canSpend = [](const CarriedPayer& payer) {
      double left = payer.room;
      for (const auto& credit : payer.credits) left += credit.second;
      return left;
    };
    // A part of a charge's paid amount goes to the payments its links name,
    // each up to what it has left to place, then to the card's other live
    // payments that have money left, oldest first; what none can hold
    // stays with no payment. A credit taken is its taker's, to spend.
    const auto carry = [&](const PlacementState& s, double part, std::vector<CarriedPayer*> named) {
      if (std::abs(part) <= kPlacedTolerance / 2) return;
      // Links that are empty or name no live payer arrive as null and have to go before front() or
      // the loop use the list.
      named.erase(std::remove(named.begin(), named.end(), nullptr), named.end());
      // A negative part means a credit was used. The first payer named takes it as money to spend
      // and no row is written yet; that follows when it is spent, or at the end for what is left.
      if (part < 0) {
        if (named.empty()) return put(s, nullptr, part);
        named.front()->credits.emplace_back(s.id, -part);
        return;
      }
      // The list for this card may be created empty here. std::map does not move its other
      // entries, so the pointers already held stay good.
      for (CarriedPayer& other : byCard[s.cardId])
        if (std::find(named.begin(), named.end(), &other) == named.end()) named.push_back(&other);
      for (CarriedPayer* payer : named) {
        // With 120 to hand out, a named payer good for 100 and another good for 50, the first gets
        // 100 and the second 20. A payer whose rows exceed what it paid yields a negative take and
        // is skipped.
        const double take = std::min(part, canSpend(*payer));
        if (take <= kPlacedTolerance) continue;
        spend(s, *payer, take);
        part -= take;
        if (part <= kPlacedTolerance / 2) return;
      }
      // No payer had enough left, so the remainder is kept without one and the charge's stored
      // amount still adds up.
      put(s, nullptr, part);
    };
    // Credits first (their takers' room grows by them), then charges by day.
    std::vector<const PlacementState*> order;
    for (const PlacementState& s : states) order.push_back(&s);
    // Putting credits first matters because a charge handled earlier could not draw on a credit
    // its payer had not been given yet. Within both groups the date order stays.
    std::stable_sort(order.begin(), order.end(),
                     [](const PlacementState* a, const PlacementState* b) { return a->amount < 0 && b->amount >= 0; });
    for (const PlacementState* s : order) {
      const double missing = s->storedPaid() - s->placed;
      if (std::abs(missing) <= kPlacedTolerance / 2) continue;
      // Rows already name the payers they know, so a difference on top of them is not pinned on
      // anyone.
      if (s->hasRows) {
        put(*s, nullptr, missing);
        continue;
      }
      CarriedPayer* batchLink = payerOf(s->paymentBatchId);
      // On a payment credit this column names the payment that left the money, not one that used
      // it.
      CarriedPayer* paymentLink = s->paymentCredit ? nullptr : payerOf(s->paymentId);
      // Batches and a payment covering part of a charge wrote paid_amount;
      // a payment that covered the rest only marked it paid (naming itself in
      // payment_id, or as the taker of a payment credit in payment_batch_id).
      const double written = s->paidAmount.value_or(0.0);
      // A charge of 100 marked paid with paid_amount 60 goes in two parts: 60 to the batch link
      // first, then the other 40 to the payment link first. For a charge that is not marked paid
      // the second part is zero and carry returns at once.
      carry(*s, written, {batchLink, paymentLink});
      carry(*s, missing - written, {paymentLink, batchLink});
    }
    // A credit taken and not spent on any charge stays taken by its payer.
    const QHash<QString, const PlacementState*> byId = [&] {
      // The payers' credit lists keep ids only, while the rows written below need the credit's
      // card.
      QHash<QString, const PlacementState*> out;
      for (const PlacementState& s : states) out.insert(s.id, &s);
      return out;
    }();
    // A credit of -50 of which 30 was spent gets a row of -20 here. Together with the 30 in source
    // rows that makes -50, the stored amount. checkAmountMayChange looks for such negative rows
    // that have a payer.
    for (auto& [card, payers] : byCard)
      for (CarriedPayer& payer : payers)
        for (const auto& [credit, left] : payer.credits)
          if (left > kPlacedTolerance / 2)
            insertPlacement(db_, payer.id, payer.batch, byId.value(credit)->cardId, credit, std::nullopt, "charge",
                            -left, now);
  });
}

// Undoes one payer completely: its placements, the credits it left, and what others paid out of
// those credits. The affected ids are gathered first, since the queries look at visible rows and
// would miss them after the hiding.
void CreditCardsDao::removePlacementsOf(const Payer& payer, qint64 now) {
  const QString column = payer.batch ? QStringLiteral("payment_batch_id") : QStringLiteral("payment_id");
  const QString credit = QLatin1String(kPaymentCreditType);
  // Credits are found by payment_id even for a batch, as that is where insertPayerCredit writes
  // the origin.
  const QStringList credits = placementIdsOf(
      db_, QStringLiteral("SELECT id FROM cc_charges WHERE payment_id = ?1 AND charge_type = ?2 AND is_hidden = 0"),
      {payer.id, credit});
  const QString creditsIn =
      QStringLiteral("(SELECT id FROM cc_charges WHERE payment_id = ?1 AND charge_type = ?2 AND is_hidden = 0)");
  // Collects charges the payer paid, credits it spent, charges any payer covered from the credits
  // it left, and charges linked to it without rows.
  QStringList touched = placementIdsOf(
      db_,
      QStringLiteral("SELECT charge_id FROM cc_payment_placements WHERE ") + column +
          QStringLiteral(" = ?1 AND kind = 'charge' AND is_hidden = 0 "
                         "UNION SELECT source_charge_id FROM cc_payment_placements WHERE ") +
          column +
          QStringLiteral(" = ?1 AND source_charge_id IS NOT NULL AND is_hidden = 0 "
                         "UNION SELECT charge_id FROM cc_payment_placements WHERE is_hidden = 0 AND source_charge_id "
                         "IN ") +
          creditsIn +
          // Charges that name the payer from before placements were kept.
          QStringLiteral(" UNION SELECT id FROM cc_charges WHERE is_hidden = 0 AND (payment_batch_id = ?1 OR "
                         "(payment_id = ?1 AND COALESCE(charge_type, '') <> ?2))"),
      {payer.id, credit});
  // These credits are hidden below, so there is no balance to work out for them.
  for (const QString& id : credits) touched.removeAll(id);
  // Must come before the hiding. Take a charge of 100 paid by this payer: once its row is hidden,
  // stored 100 against placed 0 would look like a gap, and the 100 would return as a row with no
  // payer.
  carryOver(touched, now);
  dao::hideRows(db_, QLatin1String(kPlacements), now, column + QStringLiteral(" = ?3 AND is_hidden = 0"), {payer.id});
  // A later payment may have spent this credit. Its rows drawn from the credit go as well, and the
  // charges they covered owe that money again.
  for (const QString& id : credits) {
    dao::hideRows(db_, QLatin1String(kPlacements), now,
                  QStringLiteral("(charge_id = ?3 OR source_charge_id = ?3) AND is_hidden = 0"), {id});
    dao::hideRows(db_, QStringLiteral("cc_charges"), now, QStringLiteral("id = ?3"), {id});
  }
  // Runs on the rows still visible, so it follows all the hiding. The links come last because they
  // too are chosen from what remains.
  recomputePaid(touched, now);
  relinkFrom(payer.id, touched, now);
}

// Replaces links to an undone or reduced payer with the newest payer that still has a row on the
// charge, or with null if none does. Charges outside the given list are left alone.
void CreditCardsDao::relinkFrom(const QString& payerId, const QStringList& chargeIds, qint64 now) {
  const QString credit = QLatin1String(kPaymentCreditType);
  // For a credit, rows that spent it count as well as rows on it. The highest rowid wins, so the
  // link names the payer written last and not the one with the latest date.
  const auto latest = [&](const QString& chargeId, const QString& payerColumn) -> std::optional<QString> {
    const QueryRows rows = db_.customSelect(
        QStringLiteral("SELECT ") + payerColumn +
            QStringLiteral(" AS payer FROM cc_payment_placements WHERE is_hidden = 0 AND (charge_id = ?1 AND kind = "
                           "'charge' OR source_charge_id = ?1) AND ") +
            payerColumn + QStringLiteral(" IS NOT NULL ORDER BY rowid DESC LIMIT 1"),
        {chargeId});
    if (rows.empty()) return std::nullopt;
    return rows.front().textOrNull("payer");
  };
  // Hidden charges too: a charge hidden since keeps no link to an undone payment.
  for (const CcCharge& c :
       db_.select<CcCharge>(QStringLiteral("WHERE payment_batch_id = ?1 OR payment_id = ?1"), {payerId})) {
    if (!chargeIds.contains(c.id)) continue;
    const bool paymentCredit = c.chargeType == std::optional<QString>(credit);
    CcChargesCompanion relinked;
    if (c.paymentBatchId == std::optional<QString>(payerId))
      relinked.paymentBatchId = latest(c.id, paymentCredit ? QStringLiteral("COALESCE(payment_batch_id, payment_id)")
                                                           : QStringLiteral("payment_batch_id"));
    // A payment credit keeps its payment_id, because that is its origin rather than a payer to
    // swap.
    if (!paymentCredit && c.paymentId == std::optional<QString>(payerId))
      relinked.paymentId = latest(c.id, QStringLiteral("payment_id"));
    relinked.lastModified = now;
    db_.update(relinked, "id = ?", {c.id});
  }
}

namespace {

const char kPaymentCreditKept[] =
    "This credit is money a payment left on the card. It goes when that payment is deleted.";
const char kCountedCreditKept[] =
    "A payment counted this credit when it was recorded. Delete that payment first, then this credit.";

std::optional<QString> payerIdOf(const CcPaymentPlacement& row) {
  return row.paymentBatchId ? row.paymentBatchId : row.paymentId;
}

}  // namespace

// Guards a change of amount by throwing; returning means it may go ahead. Refused are payment
// credits and credits with a negative row naming a payer. Negative rows without a payer do not
// block, and neither do ordinary placements.
void CreditCardsDao::checkAmountMayChange(const CcCharge& charge) {
  if (charge.chargeType == std::optional<QString>(QLatin1String(kPaymentCreditType)))
    throw DomainException(QLatin1String(kPaymentCreditKept));
  // A credit taken whole by a payment is in what that payment paid.
  if (!db_.customSelect(QStringLiteral("SELECT 1 FROM cc_payment_placements WHERE charge_id = ?1 AND kind = 'charge' "
                                       "AND amount < 0 AND is_hidden = 0 AND (payment_id IS NOT NULL OR "
                                       "payment_batch_id IS NOT NULL) LIMIT 1"),
                        {charge.id})
           .empty())
    throw DomainException(QLatin1String(kCountedCreditKept));
}

// Frees money so that at most `keep` stays. Positive keep limits what is on a charge, negative
// keep limits what was spent of a credit, and zero frees both. Rows 60 and then 40 with keep 70:
// 30 is too much, so the 40 is hidden, a row of 10 replaces it, and 30 goes back to its payer as a
// credit. Returns the sum of the credits made.
double CreditCardsDao::releasePlaced(const QString& chargeId, double keep, qint64 now) {
  const std::vector<CcPaymentPlacement> rows = db_.select<CcPaymentPlacement>(
      "WHERE is_hidden = 0 AND (charge_id = ?1 AND kind = 'charge' OR source_charge_id = ?1) ORDER BY rowid DESC",
      {chargeId});
  // What is on it (its paid amount as a charge), and what of it paid others (as a credit).
  double on = 0.0;
  double spent = 0.0;
  for (const CcPaymentPlacement& r : rows) (r.chargeId == chargeId ? on : spent) += r.amount;
  // Each side has its own limit. With keep -20 and 50 spent, 30 of the spending is undone, and the
  // limit for money on it is zero.
  double excessOn = on - std::max(keep, 0.0);
  double excessSpent = spent - std::max(-keep, 0.0);
  // The charge itself is listed from the start, so its status is worked out again even if no row
  // is released.
  QStringList touched{chargeId};
  QStringList payers;
  std::vector<std::pair<Payer, double>> credits;
  for (const CcPaymentPlacement& r : rows) {
    const bool onIt = r.chargeId == chargeId;
    // Bound by reference, so what one row gives up lowers what the next, older row must give.
    double& excess = onIt ? excessOn : excessSpent;
    // Negative rows are corrections, not money that could be handed back.
    if (excess <= kPlacedTolerance || r.amount <= 0) continue;
    const double take = std::min(excess, r.amount);
    excess -= take;
    // Rows are not cut down in place: the old one is hidden and a smaller one with the same payer
    // and source is added.
    dao::hideRows(db_, QLatin1String(kPlacements), now, QStringLiteral("id = ?3"), {r.id});
    const double rest = placedCents(r.amount - take);
    if (rest > 0) {
      const std::optional<QString> payer = payerIdOf(r);
      insertPlacement(db_, payer, r.paymentBatchId.has_value(), r.cardId, r.chargeId, r.sourceChargeId, "charge", rest,
                      now);
    }
    // A credit spent on it has that money again; a charge a credit paid owes it again.
    touched << (onIt ? r.sourceChargeId.value_or(QString()) : r.chargeId);
    if (const std::optional<QString> payer = payerIdOf(r)) {
      payers << *payer;
      // Only own money comes back as a new credit. Money from a source credit returns to that
      // credit when the row is hidden, and a second credit would count it twice.
      if (onIt && !r.sourceChargeId) {
        const Payer p{*payer, r.paymentBatchId.has_value()};
        // Several rows of one payer are added up, so it gets one credit and not one per row.
        auto it = std::find_if(credits.begin(), credits.end(), [&](const auto& c) { return c.first.id == p.id; });
        if (it == credits.end())
          credits.push_back({p, take});
        else
          it->second += take;
      }
    }
  }
  // Rows without a source credit put an empty id in the list.
  touched.removeAll(QString());
  double kept = 0.0;
  for (const auto& [payer, amount] : credits) {
    const double credit = placedCents(amount);
    if (credit <= 0) continue;
    // The credit takes the card and the date from the payment itself, not from the day of the
    // release.
    const QueryRows day = db_.customSelect(
        payer.batch ? QStringLiteral("SELECT payment_date_ms AS d, card_id FROM cc_payment_batches WHERE id = ?")
                    : QStringLiteral("SELECT payment_date AS d, card_id FROM cc_payments WHERE id = ?"),
        {payer.id});
    // Without a payment row there is nothing to attach a credit to. None is made, and the amount
    // is missing from the returned sum.
    if (day.empty()) continue;
    insertPayerCredit(payer, day.front().text("card_id"), credit, day.front().integer("d"), now);
    kept += credit;
  }
  touched = distinctIds(touched);
  // Judges the charge against the amount stored at this moment. Links follow, since a payer that
  // gave up all its money on the charge should no longer be named there.
  recomputePaid(touched, now);
  for (const QString& payer : distinctIds(payers)) relinkFrom(payer, touched, now);
  return kept;
}

// Compares the id with both payer columns, so the caller need not know which kind of payer it has.
std::vector<CcPaymentPlacement> CreditCardsDao::placementsOf(const QString& paymentOrBatchId) {
  return db_.select<CcPaymentPlacement>(
      "WHERE (payment_id = ?1 OR payment_batch_id = ?1) AND is_hidden = 0 ORDER BY rowid", {paymentOrBatchId});
}

namespace {

// What the payers among `payers` (aliased x, picked by `which`, ?1) placed,
// by payer: from the few payers to their rows by the payer indexes (CROSS
// JOIN keeps that order). Only the payer's own money pays a charge.
QString placedByPayersSql(const char* which) {
  // Builds one grouped SELECT for one kind of payer. CASE gives null for rows that do not qualify,
  // which COUNT and SUM skip, and DISTINCT counts a charge with two rows once. The names are
  // spliced into the text, so they must be fixed ones from the code.
  const auto byPayer = [which](const char* payers, const char* column) -> QString {
    const QString c = QLatin1String(column);
    const QString own = sql::paymentOwnMoneyRowSql(QStringLiteral("p."));
    return QStringLiteral("SELECT p.") + c + QStringLiteral(" AS payer, COUNT(DISTINCT CASE WHEN ") + own +
           QStringLiteral(" THEN p.charge_id END) AS charges, COALESCE(SUM(CASE WHEN ") + own +
           QStringLiteral(
               " THEN p.amount END), 0.0) AS on_charges, COALESCE(SUM(CASE WHEN p.kind = 'credit' THEN "
               "p.amount END), 0.0) AS credit FROM ") +
           QLatin1String(payers) + QStringLiteral(" x CROSS JOIN cc_payment_placements p ON p.") + c +
           QStringLiteral(" = x.id AND p.is_hidden = 0 WHERE x.") + QLatin1String(which) +
           QStringLiteral(" = ?1 GROUP BY p.") + c;
  };
  // Both halves use the same ?1 and column order, so payments and batches come back as one list.
  return byPayer("cc_payments", "payment_id") + QStringLiteral(" UNION ALL ") +
         byPayer("cc_payment_batches", "payment_batch_id");
}

}  // namespace

// Payers without a visible placement are absent from the result, because the join yields no row
// for them. A payment of 100 with 70 on two charges and 30 left as a credit gives 2, 70 and 30.
QHash<QString, CcPaymentPlaced> CreditCardsDao::placedByPayerForCard(const QString& cardId) {
  QHash<QString, CcPaymentPlaced> out;
  for (const QueryRow& r : db_.customSelect(placedByPayersSql("card_id"), {cardId}))
    out.insert(r.text("payer"), {int(r.integer("charges")), r.real("on_charges"), r.real("credit")});
  return out;
}

CcPaymentPlaced CreditCardsDao::placedByPayer(const QString& paymentOrBatchId) {
  const QueryRows rows = db_.customSelect(placedByPayersSql("id"), {paymentOrBatchId});
  // A payer that placed nothing gives an empty value here, where the per-card method has no entry
  // for it.
  if (rows.empty()) return {};
  return {int(rows.front().integer("charges")), rows.front().real("on_charges"), rows.front().real("credit")};
}

}  // namespace cw
