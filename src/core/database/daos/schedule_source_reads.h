#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <functional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/cc_models.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/bank_transfers_table.h"
#include "core/database/tables/recurring_bill_payments_table.h"
#include "core/database/tables/recurring_bills_table.h"
#include "core/database/tables/schedule_skips_table.h"
#include "core/database/tables/subscriptions_table.h"
#include "core/schedule/bills_overview_models.h"
#include "core/schedule/card_standing.h"

// The reads Home and the schedule share, so both date a card's payment,
// expect a paycheck and rate a planned transfer's occurrences from the same
// rows by the same rule (schedule::cardStanding,
// schedule::nextExpectedPaycheck, schedule::buildScheduleItems).
namespace cw {

class AppDatabase;

// Every visible card with its open charges (pending and billed, each less
// what payments placed on it) and its latest balance owed, by sort order and
// name: what schedule::cardStanding answers from.
QList<schedule::CardDueInput> readCardDueInputs(AppDatabase& db);
[[nodiscard]] Subscription watchCardDueInputs(AppDatabase& db, dao::OnData<QList<schedule::CardDueInput>> onData,
                                              std::function<void(const std::exception&)> onError = {});
// The same input from a card's figures and its charges as a card page holds
// them (paid ones too: only the open ones count).
schedule::CardDueInput cardDueInputOf(const CreditCardWithStats& card, const std::vector<CcChargeRow>& charges);
// The input of a card as the card lists deliver it, with its open charges
// (no balance moment: what a subscription's billing day is held by is the
// schedule's read).
schedule::CardDueInput cardDueInputOf(const CreditCardWithStats& card);
// What the card owes, is billed, is due when, is late and holds as credit
// on the day: the one answer every card screen shows.
schedule::CardStanding cardStandingOf(const CreditCardWithStats& card, const QDate& today);
// Of that, the amounts no day changes (owed, billed, pending, credit); no dues.
schedule::CardStanding cardAmountsOf(const CreditCardWithStats& card);
// The charge is on the card's latest statement closed by the day
// (schedule::cardChargeOnStatement); a credit always counts against it.
bool cardChargeOnStatement(const CreditCardWithStats& card, const CcChargeRow& charge, const QDate& today);
// The open charges of every visible card (or of one), by card id.
QHash<QString, QList<schedule::CardOpenCharge>> readOpenCardCharges(AppDatabase& db,
                                                                   const std::optional<QString>& cardId = {});
// The whole charges statements asked for (billed or paid, above zero) dated
// in [fromMs, toMs), by card id: what a schedule's months hold of them.
QHash<QString, QList<schedule::CardAskedCharge>> readCardAskedCharges(AppDatabase& db, qint64 fromMs, qint64 toMs);
QString cardAskedChargesSql();  // its statement (?1 from, ?2 to)
[[nodiscard]] Subscription watchCardAskedCharges(AppDatabase& db, qint64 fromMs, qint64 toMs,
                                                 dao::OnData<QHash<QString, QList<schedule::CardAskedCharge>>> onData,
                                                 std::function<void(const std::exception&)> onError = {});
// The latest balance owed of each visible card that has one, by card id.
QHash<QString, qint64> readCardBalanceMoments(AppDatabase& db);

// Active presets with the date of their last paycheck (and a semi-monthly
// one's two pay days).
QList<schedule::PaycheckPresetInput> readActivePresetInputs(AppDatabase& db);
// Each active semi-monthly preset with a paycheck: the two days its pay is
// projected on (semiMonthlyDaysFor of the chosen pay schedule and its latest
// paychecks).
QHash<QString, SemiMonthlyDays> readSemiMonthlyPayDays(AppDatabase& db);
[[nodiscard]] Subscription watchSemiMonthlyPayDays(AppDatabase& db, dao::OnData<QHash<QString, SemiMonthlyDays>> onData,
                                                   std::function<void(const std::exception&)> onError = {});
// Per income source not covered by an active preset: its predicted next pay
// date while no paycheck has met it yet.
QList<schedule::PredictedPaycheckInput> readPredictedPaychecks(AppDatabase& db);
[[nodiscard]] Subscription watchPredictedPaychecks(AppDatabase& db,
                                                   dao::OnData<QList<schedule::PredictedPaycheckInput>> onData,
                                                   std::function<void(const std::exception&)> onError = {});

// The active bills among `bills` as the schedule rates them, each with its
// month's payment row among `monthPayments` (as paymentsForMonth gives
// them, oldest write first: a later row of a bill replaces an earlier one).
QList<schedule::BillInput> billScheduleInputs(const std::vector<RecurringBill>& bills,
                                              const std::vector<RecurringBillPayment>& monthPayments);
// Each active bill's item (schedule::billItem) in every month from now's to
// the one holding `untilMs`, each month rated with its own payment rows.
QList<schedule::ScheduleItem> readBillItems(AppDatabase& db, qint64 now, qint64 untilMs);
// What readBillItems reads.
const QStringList& billItemTables();

// The active subscriptions among `subscriptions` as the schedule rates them:
// paid in the month when `paidIds` holds them (ids with a linked row dated
// in the month, SubscriptionsDao::getPaidSubscriptionIds), and held by
// their card's latest balance owed among `cardBalances` (card id to moment).
QList<schedule::SubscriptionInput> subscriptionScheduleInputs(const std::vector<SubscriptionRow>& subscriptions,
                                                              const QSet<QString>& paidIds,
                                                              const QHash<QString, qint64>& cardBalances);
// Each active subscription's items (schedule::subscriptionItems) in every
// month from now's to the one holding `untilMs`, each month rated with its
// own linked rows and skips.
QList<schedule::ScheduleItem> readSubscriptionItems(AppDatabase& db, qint64 now, qint64 untilMs);
// What readSubscriptionItems reads.
const QStringList& subscriptionItemTables();

// Eight days on each side of a month: a logged transfer that far away can
// still meet an occurrence of the neighbouring month.
inline constexpr qint64 kScheduleLinkReachMs = 691'200'000;

// The active plans among `plans`, each with the dates of its linked
// transfers among `links`.
QList<schedule::TransferInput> transferScheduleInputs(const std::vector<RecurringBill>& plans,
                                                      const std::vector<BankTransfer>& links);
// The keys (schedule::skipKey) of the skipped occurrences.
QSet<QString> scheduleSkipKeys(const std::vector<ScheduleSkip>& skips);
// The planned transfers' occurrences in now's month with their schedule
// status: paid, skipped, upcoming, awaiting (missed since tracking began) or
// passed.
QList<schedule::ScheduleItem> readTransferOccurrences(AppDatabase& db, qint64 now);

}  // namespace cw
