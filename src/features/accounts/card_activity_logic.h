#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/tables/cc_payment_batches_table.h"
#include "core/database/tables/cc_payments_table.h"

#include <QHash>

// How a card's ledger sorts its charges and payments into sections, groups
// the paid charges under the payments that settled them, and lays the whole
// out as one flat list of headers and rows. Pure: the view only paints it.
namespace cw {

enum class CardActivityMode { recent, month, search };
// The order is relied on by the row colours.
enum class CardLedgerTint { pending, billed, processing };

inline constexpr int kRecentPaidLimit = 100;
inline constexpr int kRecentPaymentsKept = 24;

struct CardActivitySections {
  std::vector<CcChargeRow> billed;
  std::vector<CcChargeRow> paid;
  std::vector<CcChargeRow> pending;
};

// Month mode keeps [1st, next 1st) of the local month; search mode matches
// the trimmed, lower-cased query in the merchant or the notes. Statuses
// other than pending, billed and paid go nowhere; recent mode keeps the
// first 100 paid charges. Each list keeps the order of `charges`.
CardActivitySections cardActivitySections(const std::vector<CcChargeRow>& charges, CardActivityMode mode, int year,
                                          int month, const QString& query);

struct CardPaymentGroup {
  std::optional<CcPaymentBatche> batch;  // none only for the trailing group
  std::vector<CcChargeRow> charges;
};

// Given a batch's position among the batches sorted newest first, and the batch.
using CardBatchKeep = std::function<bool(int position, const CcPaymentBatche& batch)>;

// Batches newest first; a batch is a group when paid charges name it (as
// their batch, or as the recorded payment that paid them), or else when
// `keep` says so. The paid charges of no group (no batch, or a batch not
// held) form one trailing group without a batch.
std::vector<CardPaymentGroup> groupPaidByPayment(const std::vector<CcChargeRow>& paid,
                                                 const std::vector<CcPaymentBatche>& batches, const CardBatchKeep& keep);

// The view's test for batches without listed charges: the 24 newest in
// recent mode, those paid in the shown month in month mode, none in search.
CardBatchKeep cardBatchKeep(CardActivityMode mode, int year, int month);

// First local midnight of the month and of the month after (year rolls over).
std::pair<qint64, qint64> localMonthWindow(int year, int month);

// The card's payments besides its batches, and what each payment and batch
// placed (by id).
struct CardLedgerPayments {
  std::vector<CcPayment> recorded;
  QHash<QString, CcPaymentPlaced> placed;
};

enum class CardLedgerAction { none, approveAll, payBilled };

struct CardLedgerEntry {
  enum class Kind { header, charge, payment };
  Kind kind = Kind::charge;
  std::optional<CardLedgerTint> tint;
  // Headers.
  QString title;
  CardLedgerAction action = CardLedgerAction::none;
  // Charges (nested when listed under their payment).
  CcChargeRow charge;
  bool nested = false;
  // Payments: the number of charges listed under it, whether it is a
  // recorded payment (else a batch), and what it placed when known.
  CcPaymentBatche batch;
  int chargeCount = 0;
  bool recorded = false;
  std::optional<CcPaymentPlaced> placed;
};

inline constexpr char kPendingHeader[] = "PENDING";
inline constexpr char kBilledHeader[] = "READY TO BE BILLED";
inline constexpr char kProcessingHeader[] = "PAYMENT PROCESSING";
inline constexpr char kPaidHeader[] = "PAID";
inline constexpr char kUnlinkedHeader[] = "PAID - NOT LINKED TO A PAYMENT";

// The card's credit (its standing's, whatever the mode) as a caption of
// its own, then PENDING (Approve all), READY TO BE BILLED (Pay billed),
// PAYMENT PROCESSING (payments still pending with their charges nested),
// PAID (the other payments, then the unlinked charges under their own
// caption). The recorded payments are listed as the batches are.
std::vector<CardLedgerEntry> cardLedgerEntries(const std::vector<CcChargeRow>& charges,
                                               const std::vector<CcPaymentBatche>& batches, CardActivityMode mode,
                                               int year, int month, const QString& query,
                                               const CardLedgerPayments& payments = {}, double credit = 0);

// The payments the ledger lists in recent mode, in its order (those still
// processing, then the paid ones, newest first): the narrow page's list.
std::vector<CardLedgerEntry> recentCardPayments(const std::vector<CcChargeRow>& charges,
                                                const std::vector<CcPaymentBatche>& batches,
                                                const CardLedgerPayments& payments);

// "Paid 1 charge", "Paid 3 charges", or "Payment" for none.
QString paymentSubtitle(int chargeCount);
// What a payment's row says it placed: the charges it paid, then the credit
// it left, as in "Paid 2 charges · $50.00 credit".
QString paymentPlacedSubtitle(const CcPaymentPlaced& placed);
// "Card payment (pending)" while processing, else "Card payment".
QString paymentTitle(const CcPaymentBatche& batch);

// The narrow page's charge line: "Pending", "Ready to be billed" or "Paid",
// after the category and " · " when there is one.
QString chargeStatusText(const QString& status);
QString chargeActivitySubtitle(const CcChargeRow& charge);

}  // namespace cw
