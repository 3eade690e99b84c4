#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/credit_cards_table.h"
#include "features/expenses/expense_init_loader.h"

class QWidget;

// Steps the charge form runs around loading and saving a charge. The
// language-model check (`loadCcAiEnabled`) is the expense form's, shared.
namespace cw {

// After a charge was saved: the active subscriptions within 5 % of its
// amount billed next within 3 whole days of its date. One gets "Link" /
// "Skip", several a list; a choice links the charge. Credits match nothing.
// done runs once, when no dialog shows or after it closed (and only while
// `context` exists).
void checkCcChargeSubscriptionMatch(const QString& chargeId, QWidget* context, qint64 chargeDateMs, double amount,
                                    std::function<void()> done = {});

// The website and name of the card's institution (hidden ones too); both
// none without a card, an institution id or an institution row.
void loadCcPortalUrl(const std::optional<QString>& cardId, const std::vector<CreditCard>& cards,
                     const StillShown& stillShown,
                     const std::function<void(std::optional<QString> url, std::optional<QString> name)>& onData);

}  // namespace cw
