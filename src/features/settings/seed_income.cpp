/*
 * Writes about five months of sample income into the checking account and returns how many records
 * it made. Paychecks, the bonus and freelance jobs go through one helper that builds an income
 * period, while payments from people are stored as money received. The preset is inserted first,
 * because each paycheck is linked to its id and also gets the work tag. The caller must supply ids
 * of rows that exist, since the checking account and work tag ids are used as they come. The count
 * covers income records, not the preset, links or tags: 12 + 1 + 5 + 4 = 22.
 */
#include "features/settings/seed_income.h"

#include <cmath>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/settings/seed_data_service.h"

namespace cw {

namespace {

// Pays into checking for every caller. A larger daysAgo means an older pay date.
IncomePeriodInput period(const SeedIds& ids, const char* source, const char* type, double gross, double net,
                         int daysAgo) {
  IncomePeriodInput p;
  p.bankAccountId = ids.checkingId;
  p.incomeSource = QString::fromUtf8(source);
  p.incomeType = QString::fromLatin1(type);
  p.gross = gross;
  p.net = net;
  p.payDate = SeedDataService::ms(daysAgo);
  return p;
}

}  // namespace

int seedIncome(AppDatabase& db, const SeedIds& ids) {
  IncomeDao& income = incomeDao(db);
  int count = 0;
  // The salary as a paycheck preset too, so the schedule expects the same
  // next payday the home screen predicts.
  PaycheckPresetInput preset;
  preset.employer = QStringLiteral("Wyze");
  preset.incomeType = QStringLiteral("salary");
  preset.name = QStringLiteral("Wyze");
  preset.payFrequency = QStringLiteral("biweekly");
  preset.primaryAccountId = ids.checkingId;
  preset.typicalNet = 7500;
  preset.typicalGross = 10000;
  const QString presetId = paycheckPresetsDao(db).insertPreset(preset);
  // Days 4, 18, 32 and so on up to 158 give 12 paychecks. The step of 14 has to match the preset's
  // biweekly frequency.
  for (int day = 4; day <= 158; day += 14) {
    const IncomePeriodInput paycheck = period(ids, "Wyze", "salary", 10000, 7500, day);
    // The period runs from 14 days before payday up to payday, so the paycheck of day 4 covers
    // days 18 to 4 and meets the one paid on day 18.
    const QString id = income.insertIncomePeriod(paycheck, SeedDataService::ms(day + 14), SeedDataService::ms(day));
    // The paycheck input is filled without a preset, so the link is written in a second step, once
    // the row's id is known.
    IncomePeriodsCompanion link;
    link.presetId = std::optional<QString>(presetId);
    db.update(link, "id = ?", {id});
    tagsDao(db).addTagToTransaction(ids.workTagId, id, QStringLiteral("income"));
    ++count;
  }
  income.insertIncomePeriod(period(ids, "Wyze - Referral Bonus", "bonus", 500, 500, 90));
  ++count;

  struct Freelance {
    int day;
    const char* source;
    double gross;
  };
  constexpr Freelance kFreelance[] = {{25, "Upwork - iOS Dev Contract", 850},
                                      {60, "Fiverr - Logo Design", 200},
                                      {95, "Upwork - App Maintenance", 1200},
                                      {115, "Etsy Shop - Sticker Sales", 340},
                                      {140, "YouTube Ad Revenue", 120}};
  // Multiplying by 90 gives the net directly in cents: 850 becomes 76500 and then 765.00.
  for (const Freelance& f : kFreelance) {
    // Net is 90 % of gross, kept to whole cents.
    const double net = std::round(f.gross * 90.0) / 100.0;
    income.insertIncomePeriod(period(ids, f.source, "freelance", f.gross, net, f.day));
    ++count;
  }

  struct Person {
    int day;
    const char* source;
    double amount;
  };
  constexpr Person kPeople[] = {{35, "Venmo - Alex Carter (split dinner)", 45},
                                {70, "Venmo - Priya Shah (concert tickets)", 85},
                                {110, "Cash App - Marcus Lee (poker night)", 120},
                                {155, "Venmo - Alex Carter (trip costs)", 200}};
  for (const Person& p : kPeople) {
    MoneyReceivedInput r;
    r.amount = p.amount;
    r.bankAccountId = ids.checkingId;
    r.receivedDate = SeedDataService::ms(p.day);
    r.source = QString::fromUtf8(p.source);
    r.sourceType = QStringLiteral("person");
    income.insertMoneyReceived(r);
    ++count;
  }
  return count;
}

}  // namespace cw
