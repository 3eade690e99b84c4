#pragma once

#include <QList>
#include <functional>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/schedule/bills_overview_models.h"

// The reads Home and the schedule share, so both date a card's payment and
// expect a paycheck from the same rows by the same rule
// (schedule::nextCardDueDate, schedule::nextExpectedPaycheck).
namespace cw {

class AppDatabase;

// Visible cards with a due day that owe something (their pending and billed
// charges), by sort order and name.
QList<schedule::CardPaymentInput> readCardsOwing(AppDatabase& db);
[[nodiscard]] Subscription watchCardsOwing(AppDatabase& db, dao::OnData<QList<schedule::CardPaymentInput>> onData,
                                           std::function<void(const std::exception&)> onError = {});

// Active presets with the date of their last paycheck.
QList<schedule::PaycheckPresetInput> readActivePresetInputs(AppDatabase& db);
// Per income source not covered by an active preset: its predicted next pay
// date while no paycheck has met it yet.
QList<schedule::PredictedPaycheckInput> readPredictedPaychecks(AppDatabase& db);
[[nodiscard]] Subscription watchPredictedPaychecks(AppDatabase& db,
                                                   dao::OnData<QList<schedule::PredictedPaycheckInput>> onData,
                                                   std::function<void(const std::exception&)> onError = {});

}  // namespace cw
