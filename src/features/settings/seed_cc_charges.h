#pragma once

#include <QDate>
#include <QString>

#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// Where a card charge of the day stands in the sample data, by the
// schedule's rule (schedule::cardDueDateOfCharge): paid when its due date has
// gone by (on that date), billed when the card's next due date asks for it,
// pending while its statement is still to close. A card without a due day
// takes it as billed.
enum class SeedChargeStanding { paid, billed, pending };
struct SeedChargePlace {
  SeedChargeStanding standing = SeedChargeStanding::billed;
  QDate dueDate;
};
SeedChargePlace seedChargePlace(AppDatabase& db, const QString& cardId, const QDate& chargeDay);

// Half a year of charges on the six seed cards: three paid statement cycles
// each (with the payment from savings and its bank expense), then the billed
// and pending charges. Returns the 260 charges and the payments made: 18, and
// one for each due date that has gone by on the open cycle.
int seedCcCharges(AppDatabase& db, const SeedIds& ids);

}  // namespace cw
