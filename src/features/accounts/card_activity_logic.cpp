/*
 * Sorts a card's charges by status, files the paid ones under their payments, and flattens the
 * result into rows in display order. cardLedgerEntries drives it: it filters the charges, merges
 * batches and recorded payments into one list, groups the paid charges, separates payments still
 * pending, then emits each header followed by its rows. Charges are copied into the sections and
 * groups first and moved from there into the rows, so the caller's vectors stay untouched.
 * recentCardPayments reuses that whole path and keeps only the payment rows.
 */
#include "features/accounts/card_activity_logic.h"

#include "core/database/daos/credit_cards_dao.h"
#include "core/schedule/bills_overview_models.h"
#include "core/utils/currency_formatter.h"
#include "shared/finance/card_groups_logic.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace cw {

// startOfDay is used instead of a fixed 00:00 because a clock change can skip midnight in some
// zones. The end is exclusive, so a charge at the first instant of the next month belongs to that
// month alone.
std::pair<qint64, qint64> localMonthWindow(int year, int month) {
  const QDate first(year, month, 1);
  return {first.startOfDay().toMSecsSinceEpoch(), first.addMonths(1).startOfDay().toMSecsSinceEpoch()};
}

CardActivitySections cardActivitySections(const std::vector<CcChargeRow>& charges, CardActivityMode mode, int year,
                                          int month, const QString& query) {
  CardActivitySections out;
  std::pair<qint64, qint64> window{0, 0};
  if (mode == CardActivityMode::month) window = localMonthWindow(year, month);
  // Outside search mode the needle stays empty and the query is ignored. A blank search also
  // leaves it empty, which lets all merchants and notes through.
  const QString needle = mode == CardActivityMode::search ? query.trimmed().toLower() : QString();
  for (const CcChargeRow& c : charges) {
    // Money paid beyond what was owed is the card's credit, never a charge.
    if (c.isPaymentCredit()) continue;
    if (mode == CardActivityMode::month && (c.chargeDate < window.first || c.chargeDate >= window.second)) continue;
    if (!needle.isEmpty() && !c.merchant.toLower().contains(needle) &&
        !(c.notes && c.notes->toLower().contains(needle)))
      continue;
    if (c.status == QLatin1String("pending"))
      out.pending.push_back(c);
    else if (c.status == QLatin1String("billed"))
      out.billed.push_back(c);
    else if (c.status == QLatin1String("paid"))
      out.paid.push_back(c);
  }
  // Cuts from the end, so the order of `charges` decides which ones stay. Charges dropped here
  // never reach groupPaidByPayment and are not in a payment's chargeCount either.
  if (mode == CardActivityMode::recent && out.paid.size() > size_t(kRecentPaidLimit)) out.paid.resize(kRecentPaidLimit);
  return out;
}

std::vector<CardPaymentGroup> groupPaidByPayment(const std::vector<CcChargeRow>& paid,
                                                 const std::vector<CcPaymentBatche>& batches,
                                                 const CardBatchKeep& keep) {
  // Holds positions in `paid`, not copies, so a charge filed under two ids can be recognised as
  // the same one and placed once.
  QHash<QString, std::vector<int>> byBatch;
  for (int i = 0; i < int(paid.size()); ++i) {
    const CcChargeRow& c = paid[size_t(i)];
    if (c.paymentBatchId) byBatch[*c.paymentBatchId].push_back(i);
    // A recorded payment is named in payment_id; the first group to list a
    // charge keeps it.
    if (c.paymentId && c.paymentId != c.paymentBatchId) byBatch[*c.paymentId].push_back(i);
  }

  std::vector<const CcPaymentBatche*> sorted;
  sorted.reserve(batches.size());
  for (const CcPaymentBatche& b : batches) sorted.push_back(&b);
  // Stable, so payments with the same date keep their input order, and with it the position that
  // `keep` is given. The pointers refer into `batches`, which must not change meanwhile.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const CcPaymentBatche* a, const CcPaymentBatche* b) { return a->paymentDateMs > b->paymentDateMs; });

  std::vector<CardPaymentGroup> groups;
  std::vector<bool> placed(paid.size(), false);
  for (int pos = 0; pos < int(sorted.size()); ++pos) {
    const CcPaymentBatche& b = *sorted[size_t(pos)];
    auto it = byBatch.constFind(b.id);
    const bool listed = it != byBatch.constEnd() && !it->empty();
    // `listed` asks whether any charge names the payment, not whether any is still free. If a
    // charge names batch B and a later-dated payment P, it goes under P, and B still forms a group
    // with no charges. An empty `keep` counts as "no", since calling it would throw.
    if (!listed && !(keep && keep(pos, b))) continue;
    CardPaymentGroup g;
    g.batch = b;
    if (listed)
      for (int i : *it)
        if (!placed[size_t(i)]) {
          placed[size_t(i)] = true;
          g.charges.push_back(paid[size_t(i)]);
        }
    groups.push_back(std::move(g));
  }
  // Collects what no group claimed. It is added last, and only when it holds something, so callers
  // can rely on a group without a batch being the final one and never empty.
  CardPaymentGroup rest;
  for (size_t i = 0; i < paid.size(); ++i)
    if (!placed[i]) rest.charges.push_back(paid[i]);
  if (!rest.charges.empty()) groups.push_back(std::move(rest));
  return groups;
}

CardBatchKeep cardBatchKeep(CardActivityMode mode, int year, int month) {
  switch (mode) {
    case CardActivityMode::recent:
      return [](int position, const CcPaymentBatche&) { return position < kRecentPaymentsKept; };
    case CardActivityMode::month: {
      // Worked out once and captured by value, because the returned function outlives this call.
      const auto window = localMonthWindow(year, month);
      return [window](int, const CcPaymentBatche& b) {
        return b.paymentDateMs >= window.first && b.paymentDateMs < window.second;
      };
    }
    // Falls out to the test that refuses everything, so a search shows a payment only when one of
    // its charges matched.
    case CardActivityMode::search: break;
  }
  return [](int, const CcPaymentBatche&) { return false; };
}

std::vector<CardLedgerEntry> cardLedgerEntries(const std::vector<CcChargeRow>& charges,
                                               const std::vector<CcPaymentBatche>& batches, CardActivityMode mode,
                                               int year, int month, const QString& query,
                                               const CardLedgerPayments& payments, double credit) {
  CardActivitySections s = cardActivitySections(charges, mode, year, month, query);
  // The card's one list of payments.
  std::vector<CcPaymentBatche> listed;
  QSet<QString> recorded;
  for (const CardPaymentLine& line : CreditCardsDao::paymentLines(batches, payments.recorded)) {
    listed.push_back(line.payment);
    // CardPaymentGroup has no field for this, so the ids are kept aside for the payment rows to
    // look up.
    if (line.recorded) recorded.insert(line.payment.id);
  }
  std::vector<CardPaymentGroup> groups = groupPaidByPayment(s.paid, listed, cardBatchKeep(mode, year, month));
  // Both lists point into `groups`, which must not grow or be reordered from here on. A group
  // without a batch fails the first test and lands in paidGroups, so each group in `processing`
  // has a batch.
  std::vector<CardPaymentGroup*> processing, paidGroups;
  for (CardPaymentGroup& g : groups) (g.batch && g.batch->isPending == 1 ? processing : paidGroups).push_back(&g);

  std::vector<CardLedgerEntry> out;
  out.reserve(s.pending.size() + s.billed.size() + s.paid.size() + groups.size() + 5);
  auto header = [&](const QString& title, std::optional<CardLedgerTint> tint, CardLedgerAction action) {
    CardLedgerEntry e;
    e.kind = CardLedgerEntry::Kind::header;
    e.title = title;
    e.tint = tint;
    e.action = action;
    out.push_back(std::move(e));
  };
  // Moves the charge out of its section or group, so each one can be emitted once and must not be
  // read afterwards.
  auto charge = [&](CcChargeRow&& c, std::optional<CardLedgerTint> tint, bool nested) {
    CardLedgerEntry e;
    e.kind = CardLedgerEntry::Kind::charge;
    e.charge = std::move(c);
    e.tint = tint;
    e.nested = nested;
    out.push_back(std::move(e));
  };
  // Needs a group with a batch, since it dereferences it unchecked: the processing groups have one
  // by the split above, and the paid loop tests for it first.
  auto payment = [&](const CardPaymentGroup& g, std::optional<CardLedgerTint> tint) {
    CardLedgerEntry e;
    e.kind = CardLedgerEntry::Kind::payment;
    e.batch = *g.batch;
    e.chargeCount = int(g.charges.size());
    e.recorded = recorded.contains(g.batch->id);
    if (const auto it = payments.placed.constFind(g.batch->id); it != payments.placed.constEnd()) e.placed = *it;
    e.tint = tint;
    out.push_back(std::move(e));
  };

  // The card's credit first, as the card's own figure: "Credit $40.00".
  if (credit > schedule::kCardOwedCents) header(cardOwedText(-credit), std::nullopt, CardLedgerAction::none);
  if (!s.pending.empty()) {
    header(QLatin1String(kPendingHeader), CardLedgerTint::pending, CardLedgerAction::approveAll);
    for (CcChargeRow& c : s.pending) charge(std::move(c), CardLedgerTint::pending, false);
  }
  if (!s.billed.empty()) {
    // A section that holds only credits leaves nothing to pay.
    double toPay = 0;
    // The total of the whole section decides whether Pay billed is offered, not any single charge.
    // It is summed before the loop below moves the charges away.
    for (const CcChargeRow& c : s.billed) toPay += c.openAmount();
    header(QLatin1String(kBilledHeader), CardLedgerTint::billed,
           toPay > schedule::kCardOwedCents ? CardLedgerAction::payBilled : CardLedgerAction::none);
    for (CcChargeRow& c : s.billed) charge(std::move(c), CardLedgerTint::billed, false);
  }
  if (!processing.empty()) {
    header(QLatin1String(kProcessingHeader), CardLedgerTint::processing, CardLedgerAction::none);
    for (CardPaymentGroup* g : processing) {
      payment(*g, CardLedgerTint::processing);
      for (CcChargeRow& c : g->charges) charge(std::move(c), CardLedgerTint::processing, true);
    }
  }
  if (!paidGroups.empty()) {
    header(QLatin1String(kPaidHeader), std::nullopt, CardLedgerAction::none);
    for (CardPaymentGroup* g : paidGroups) {
      // The group without a batch comes last, so its caption follows all payments, and its charges
      // are listed unnested because no payment row stands above them.
      if (g->batch)
        payment(*g, std::nullopt);
      else
        header(QLatin1String(kUnlinkedHeader), std::nullopt, CardLedgerAction::none);
      for (CcChargeRow& c : g->charges) charge(std::move(c), std::nullopt, g->batch.has_value());
    }
  }
  return out;
}

// Filtering the full ledger instead of sorting the payments again keeps both lists in the same
// order with the same counts. The credit is left at its default, as it would only add a header
// that is dropped here.
std::vector<CardLedgerEntry> recentCardPayments(const std::vector<CcChargeRow>& charges,
                                                const std::vector<CcPaymentBatche>& batches,
                                                const CardLedgerPayments& payments) {
  std::vector<CardLedgerEntry> out;
  // Recent mode reads no month.
  for (CardLedgerEntry& e : cardLedgerEntries(charges, batches, CardActivityMode::recent, 0, 1, {}, payments))
    if (e.kind == CardLedgerEntry::Kind::payment) out.push_back(std::move(e));
  return out;
}

QString paymentSubtitle(int chargeCount) {
  if (chargeCount == 0) return QStringLiteral("Payment");
  return QStringLiteral("Paid ") + QString::number(chargeCount) + QStringLiteral(" charge") +
         (chargeCount == 1 ? QString() : QStringLiteral("s"));
}

QString paymentPlacedSubtitle(const CcPaymentPlaced& placed) {
  QString text = paymentSubtitle(placed.charges);
  // Below half a cent nothing is added, so a rounding residue such as 0.004 does not show up as a
  // credit.
  if (placed.credit >= 0.005) text += QStringLiteral(" \u00B7 ") + formatCurrency(placed.credit) + QStringLiteral(" credit");
  return text;
}

QString paymentTitle(const CcPaymentBatche& batch) {
  return batch.isPending == 1 ? QStringLiteral("Card payment (pending)") : QStringLiteral("Card payment");
}

// Any status besides pending and billed reads "Paid", even one that cardActivitySections would
// leave out.
QString chargeStatusText(const QString& status) {
  if (status == QLatin1String("pending")) return QStringLiteral("Pending");
  if (status == QLatin1String("billed")) return QStringLiteral("Ready to be billed");
  return QStringLiteral("Paid");
}

QString chargeActivitySubtitle(const CcChargeRow& charge) {
  const QString status = chargeStatusText(charge.status);
  // An empty category name is treated like a missing one, so the line never starts with a bare
  // separator.
  if (charge.categoryName && !charge.categoryName->isEmpty())
    return *charge.categoryName + QStringLiteral(" \u00B7 ") + status;
  return status;
}

}  // namespace cw
