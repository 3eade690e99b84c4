#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/cc_models.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/cc_payment_batches_table.h"
#include "core/database/tables/cc_payment_placements_table.h"
#include "core/database/tables/cc_payments_table.h"
#include "core/database/tables/credit_cards_table.h"

namespace cw {

class AppDatabase;

// A card's payment as its lists show it: a batch (reconcile and pay), or a
// recorded payment (by hand, with a statement, by the finance builder) in
// the batch's shape, all of it principal, pending while its bank side is.
struct CardPaymentLine {
  CcPaymentBatche payment;
  bool recorded = false;
  bool operator==(const CardPaymentLine&) const = default;
};

// The card charges' merchant key: lower case, only a-z, 0-9 and blanks
// kept, then the first word. Not interchangeable with normalizeMerchant.
QString chargeMerchantKey(const QString& merchant);

// Everything a credit card owns: the cards, their charges, the payments and
// batches that settle charges, and the reward rates. Card balances are never
// stored; the totals are summed from the charges on every read.
//
// The members are defined in five files: the cards (credit_cards_dao.cpp),
// the charges (cc_charges_mixin.cpp), payments and allocation
// (cc_payments_mixin.cpp), what each payment placed
// (cc_placements_mixin.cpp) and reward rates (cc_rewards_mixin.cpp).
//
// What a payment placed is kept row by row (cc_payment_placements): a
// charge's paid_amount and status are worked out from the rows that remain,
// in the transaction that changes them, so undoing one payment takes off
// exactly its own part and leaves every other payment's.
class CreditCardsDao {
 public:
  using ErrorHandler = std::function<void(const std::exception&)>;

  explicit CreditCardsDao(AppDatabase& db) : db_(db) {}

  // Cards ---------------------------------------------------------------------
  std::vector<CreditCard> cards();
  std::vector<CreditCard> archivedCards();
  [[nodiscard]] Subscription watchCards(dao::OnData<std::vector<CreditCard>> onData, ErrorHandler onError = {});
  [[nodiscard]] Subscription watchArchivedCards(dao::OnData<std::vector<CreditCard>> onData,
                                                ErrorHandler onError = {});
  std::vector<CreditCardWithStats> cardsWithStats();
  [[nodiscard]] Subscription watchCardsWithStats(dao::OnData<std::vector<CreditCardWithStats>> onData,
                                                 ErrorHandler onError = {});
  // Nothing for a missing or archived card.
  std::optional<CreditCardWithStats> getCardWithStatsById(const QString& id);
  QHash<QString, qint64> lastChargeByCard();
  [[nodiscard]] Subscription watchLastChargeByCard(dao::OnData<QHash<QString, qint64>> onData,
                                                   ErrorHandler onError = {});

  QString insertCard(const NewCreditCard& card);
  void updateCard(const CreditCardUpdate& card);
  // Only the card row: its charges, payments and rates stay as they are.
  void archiveCard(const QString& id);
  void restoreCard(const QString& id);

  void confirmCharge(const QString& chargeId);
  void markChargePending(const QString& chargeId);
  // Every pending charge of the card, hidden ones too.
  void confirmAllPendingForCard(const QString& cardId);

  static const QStringList& cardsWithStatsTables();

  // Charges ---------------------------------------------------------------------
  // Visible charges, newest first; all cards when no card is given.
  std::vector<CcChargeRow> charges(const std::optional<QString>& cardId = std::nullopt);
  [[nodiscard]] Subscription watchCharges(dao::OnData<std::vector<CcChargeRow>> onData,
                                          const std::optional<QString>& cardId = std::nullopt,
                                          ErrorHandler onError = {});
  // A card's visible charges still open (pending or billed), newest first:
  // a card's page shows no paid charge until its search is open.
  std::vector<CcChargeRow> openCharges(const QString& cardId);
  [[nodiscard]] Subscription watchOpenCharges(const QString& cardId, dao::OnData<std::vector<CcChargeRow>> onData,
                                              ErrorHandler onError = {});
  // The all-cards list reads only what it shows: the newest `limit` charges and the count.
  CcChargePage newestCharges(int limit);
  [[nodiscard]] Subscription watchNewestCharges(int limit, dao::OnData<CcChargePage> onData, ErrorHandler onError = {});
  std::vector<CcChargeRow> getBilledChargesForCard(const QString& cardId);
  // Unsettled, unpaid charges dated at or before the cut-off, oldest first.
  std::vector<UnlinkedCharge> getUnlinkedChargesForCard(const QString& cardId, qint64 cutoffMs);

  // Totals over every card's visible charges.
  double activeTotalAll();
  double pendingTotalAll();
  // What the visible cards' latest closed statements still ask for, late
  // parts included, on today's date (schedule::CardStanding::statementAmount).
  double statementTotalAll();
  // What the visible cards hold as credit beyond their charges
  // (schedule::CardStanding::credit).
  double creditTotalAll();
  [[nodiscard]] Subscription watchCreditTotalAll(dao::OnData<double> onData, ErrorHandler onError = {});
  [[nodiscard]] Subscription watchActiveTotalAll(dao::OnData<double> onData, ErrorHandler onError = {});
  [[nodiscard]] Subscription watchStatementTotalAll(dao::OnData<double> onData, ErrorHandler onError = {});
  [[nodiscard]] Subscription watchPendingTotalAll(dao::OnData<double> onData, ErrorHandler onError = {});

  // A credit takes its credit type's category; then the charge is checked
  // for a subscription pattern.
  QString insertCharge(const NewCcCharge& charge);
  void detectAndUpdateSubscription(const QString& chargeId, const QString& merchant, double amount);
  // What a card owed when it was set up: one billed "Opening Balance" charge
  // dated `asOfMs` (the day the balance was read, now when not given).
  // Nothing for an amount of 0 or less.
  std::optional<QString> insertOpeningBalance(const QString& cardId, double amount,
                                              std::optional<qint64> asOfMs = std::nullopt);
  // A new amount below what payments placed on the charge gives the rest
  // back as a deleted charge does (hideCharge), and its status is worked
  // out again; in one transaction. A payment's credit, or a credit a
  // payment counted, keeps its amount: DomainException, nothing written.
  void updateCharge(const CcChargeUpdate& charge);
  void updateChargeNotes(const QString& chargeId, const QString& notes);
  // Credits keep their system category: nothing is written for them.
  void updateChargeCategory(const QString& chargeId, const std::optional<QString>& categoryId);
  void updateChargeRewardPercent(const QString& chargeId, std::optional<double> percent);
  // False (and nothing written) for a paid charge, one in a payment batch, or
  // one a payment placed money on or spent (the money stays with its card).
  [[nodiscard]] bool moveChargeToCard(const QString& chargeId, const QString& targetCardId);
  void markAsBilled(const QString& chargeId);
  // The recorded payment pays what is still open on each charge (a credit
  // among them counts as taken); in one transaction.
  void markChargesPaid(const QStringList& chargeIds, const QString& paymentId);
  // Hides the charge and the bill payments recorded against it, in one
  // transaction. What payments placed on it stays theirs: a payment's own
  // money becomes its credit on the card, a credit spent on it is that
  // credit's again; of a credit, what it paid is owed on those charges
  // again. Returns what became payments' credit. A payment's credit, or a
  // credit a payment counted, is not deleted: DomainException, nothing written.
  double hideCharge(const QString& chargeId);
  QStringList getMerchantsForAutocomplete(const QString& typed);
  std::vector<CcDueReminder> getDueReminders();
  std::vector<MissingSubscription> getMissingSubscriptions();
  // What those two read.
  static const QStringList& alertTables();

  // Payments, batches and allocation --------------------------------------------
  // The plan only; nothing is written.
  std::vector<ChargeAllocation> allocatePayment(const QString& cardId, double paymentAmount);
  // Records a batch and applies the plan to the charges, the plan's credits
  // spent first; what the payment could not place stays on the card as a
  // credit of the batch. Returns the batch id.
  QString confirmPayment(const QString& cardId, bool pending, qint64 paymentDateMs, double paymentAmount);
  // Places a recorded payment on the card's open charges dated up to the
  // payment, oldest first: each charge it covers is marked paid, the first it
  // cannot cover keeps the rest as its paid amount (and the payment's id),
  // credits add to what it can place, and what is left over stays on the card
  // as a credit of the payment.
  void linkPaymentToCharges(const QString& paymentId, const QString& cardId, double amount, qint64 paymentDateMs);
  // What the plan of `paymentAmount` places nowhere (at least 0).
  static double allocationLeftover(const std::vector<ChargeAllocation>& plan, double paymentAmount);
  std::optional<QString> getLastUsedAccountIdForCard(const QString& cardId);
  std::vector<CcPaymentBatche> paymentBatchesForCard(const QString& cardId);
  // Every payment of the card, newest first: its batches and its recorded
  // payments (reverted ones left out), the one list its screens show.
  std::vector<CardPaymentLine> paymentLinesForCard(const QString& cardId);
  [[nodiscard]] Subscription watchPaymentLinesForCard(const QString& cardId,
                                                      dao::OnData<std::vector<CardPaymentLine>> onData,
                                                      ErrorHandler onError = {});
  // Those lines of the given batches and recorded payments.
  static std::vector<CardPaymentLine> paymentLines(const std::vector<CcPaymentBatche>& batches,
                                                   const std::vector<CcPayment>& recorded);
  [[nodiscard]] Subscription watchPaymentBatchesForCard(const QString& cardId,
                                                        dao::OnData<std::vector<CcPaymentBatche>> onData,
                                                        ErrorHandler onError = {});
  std::optional<CcPaymentBatche> getPaymentBatchById(const QString& batchId);
  // A card's recorded payments (by hand, with a statement, by the finance
  // builder), newest first; reverted ones were undone and are left out.
  std::vector<CcPayment> paymentsForCard(const QString& cardId);
  std::optional<CcPayment> getPaymentById(const QString& paymentId);
  // The charges a batch or payment put its own money on: a credit it spent
  // or counted is the card's credit, no charge it paid.
  std::vector<CcChargeRow> getChargesForBatch(const QString& batchId);
  std::vector<CcChargeRow> getChargesForPayment(const QString& paymentId);
  // What the batch or payment put of its own money on each charge of those
  // lists, by charge id, from its placements. Together: what it cleared
  // (CcPaymentPlaced::onCharges).
  QHash<QString, double> amountsPlacedByBatch(const QString& batchId);
  QHash<QString, double> amountsPlacedByPayment(const QString& paymentId);
  QString insertPayment(const NewCcPayment& payment);
  void updatePaymentDetails(const QString& paymentId, const std::optional<QString>& categoryId,
                            const std::optional<QString>& name, const std::optional<QString>& notes);
  void updateBatchPaymentDate(const QString& batchId, qint64 paymentDateMs);
  void setPaymentBatchPending(const QString& batchId, bool pending, std::optional<qint64> postedDateMs = std::nullopt);
  // Undoing a batch or a recorded payment takes off exactly what it placed:
  // its rows go, so do the credit it left and what later payments spent of
  // that credit; the charges' paid amounts and statuses follow from the rows
  // that remain. One transaction each.
  void softDeletePaymentBatch(const QString& batchId);
  // A recorded payment, however it was entered: its bank side and the
  // payment row are hidden with what it placed.
  void softDeletePayment(const QString& paymentId);
  void confirmBankPayment(const QString& paymentId, qint64 paymentDateMs);
  void revertBankPayment(const QString& paymentId);
  // Card payments from one bank account in [fromMs, toMs], reverted ones and
  // those on archived cards left out.
  double getCcPaymentsForAccount(const QString& accountId, qint64 fromMs, qint64 toMs);

  // Placements ------------------------------------------------------------------
  // What a recorded payment or a batch placed: visible rows, as written. Its
  // own money on charges and its credit add up to what it paid.
  std::vector<CcPaymentPlacement> placementsOf(const QString& paymentOrBatchId);
  // What each payment and batch of the card placed, by its id.
  QHash<QString, CcPaymentPlaced> placedByPayerForCard(const QString& cardId);
  // What one payment or batch placed.
  CcPaymentPlaced placedByPayer(const QString& paymentOrBatchId);
  // Gives what a charge shows paid and no placement explains a placement of
  // its own, from the payment or batch the charge names when it has no
  // placement yet (none otherwise), and each payment credit its credit row:
  // how files and backups of earlier builds are carried over, every figure
  // unchanged. Run again it writes nothing.
  void carryOverPaidAmounts();

  // Reward rates ------------------------------------------------------------------
  std::vector<CcRewardRateRow> rewardRatesForCard(const QString& cardId);
  [[nodiscard]] Subscription watchRewardRatesForCard(const QString& cardId,
                                                     dao::OnData<std::vector<CcRewardRateRow>> onData,
                                                     ErrorHandler onError = {});
  std::vector<CcCardRewardGroup> cardsWithRewardRates();
  [[nodiscard]] Subscription watchCardsWithRewardRates(dao::OnData<std::vector<CcCardRewardGroup>> onData,
                                                       ErrorHandler onError = {});
  std::vector<CcRewardCategory> rewardsByCategory();
  [[nodiscard]] Subscription watchRewardsByCategory(dao::OnData<std::vector<CcRewardCategory>> onData,
                                                    ErrorHandler onError = {});
  // Estimated dollars earned since the given time (category rate, else base rate).
  double rewardsTotalForCard(const QString& cardId, qint64 sinceMs);
  [[nodiscard]] Subscription watchRewardsTotalForCard(const QString& cardId, qint64 sinceMs,
                                                      dao::OnData<double> onData, ErrorHandler onError = {});
  QString insertRewardRate(const NewRewardRate& rate);
  int updateRewardRate(const RewardRateUpdate& rate);
  int linkRewardRateCategory(const QString& rateId, const std::optional<QString>& categoryId);
  void softDeleteRewardRate(const QString& rateId);
  // Rewrites the card's one-line summary of its visible rates.
  void regenerateRewardsNote(const QString& cardId);
  // That summary of these rates ("3% Dining | 1% Everything Else"), none for no rates.
  static std::optional<QString> rewardsNoteOf(const std::vector<CcRewardRateRow>& rates);

 private:
  std::vector<CcChargeRow> chargeRows(const QString& where, const SqlParams& params, const QString& orderBy,
                                      bool withRewards, bool withBatch);
  // Joins rr_cat (the card's best rate per category) and rr_base (its best
  // base rate) onto charges aliased ch.
  static QString rewardRateJoins();
  void setChargeStatus(const QString& where, const SqlParams& params, const QString& status);

  // A recorded payment or a batch.
  struct Payer {
    QString id;
    bool batch = false;
  };
  // Money to place: the credits spent first, in order, then the payer's own
  // money, on the targets in order.
  struct Placing {
    std::vector<std::pair<QString, double>> sources;  // credit charge, value (above zero)
    std::vector<std::pair<QString, double>> targets;  // charge, amount
  };
  // Writes the rows of `placing` (no more of the payer's own money than
  // `own`, any when none is given) and, for what is left of `own`, the
  // payer's credit dated `dateMs`; then the touched charges' paid amounts and
  // statuses. Returns the charges that took or gave money.
  QStringList place(const Payer& payer, const QString& cardId, const Placing& placing, std::optional<double> own,
                    qint64 dateMs, qint64 now);
  void carryOver(const QStringList& chargeIds, qint64 now);
  void recomputePaid(const QStringList& chargeIds, qint64 now);
  // Hides the payer's rows, its credits and what was spent of them, and
  // works the touched charges out again.
  void removePlacementsOf(const Payer& payer, qint64 now);
  // The payer's credit on the card of `amount`, dated `dateMs`, with its row.
  void insertPayerCredit(const Payer& payer, const QString& cardId, double amount, qint64 dateMs, qint64 now);
  // What the charge holds beyond `keep` (what payments put on it, and of a
  // credit what it paid) goes back, the latest placed first, as hideCharge
  // says; `keep` is its new amount. Returns what became payments' credit.
  double releasePlaced(const QString& chargeId, double keep, qint64 now);
  // Throws when the charge's amount may not change: a payment's credit, or a
  // credit a payment counted.
  void checkAmountMayChange(const CcCharge& charge);
  // The links of these charges (hidden ones too) that name the payer name
  // the latest payment or batch still placed on the charge, or none.
  void relinkFrom(const QString& payerId, const QStringList& chargeIds, qint64 now);

  AppDatabase& db_;
};

}  // namespace cw
