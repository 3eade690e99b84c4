#include "features/settings/seed_recurring_bills.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"

namespace cw {

namespace {

// The billers' own account pages.
constexpr char kDukeEnergyUrl[] = "https://www.duke-energy.com/";
constexpr char kXfinityUrl[] = "https://www.xfinity.com/";

}  // namespace

int seedRecurringBills(AppDatabase& db, const SeedIds& ids) {
  struct Bill {
    const char* name;
    double amount;
    int day;
    const char* method;
    const char* notes;
    const char* url;
  };
  constexpr Bill kBills[] = {
      {"Rent", 1200.00, 1, "auto_debit", "Oakwood Apartments - auto-drafted on the 1st", nullptr},
      {"Electric (Duke Energy)", 85.00, 15, "auto_debit", nullptr, kDukeEnergyUrl},
      {"Internet (Xfinity)", 64.99, 8, "auto_debit", nullptr, kXfinityUrl},
      {"Car Insurance (State Farm)", 124.50, 20, "auto_debit", nullptr, nullptr},
      {"Phone Bill (T-Mobile)", 55.00, 12, "auto_debit", nullptr, nullptr},
      {"Water & Sewer", 42.00, 22, "check", "City utility -- varies slightly each month", nullptr},
      {"Renters Insurance", 18.00, 5, "auto_debit", nullptr, nullptr},
  };
  RecurringBillsDao& bills = recurringBillsDao(db);
  int count = 0;
  for (const Bill& b : kBills) {
    BillInput in;
    in.name = QString::fromUtf8(b.name);
    in.expectedAmount = b.amount;
    in.dueDayOfMonth = b.day;
    in.paymentMethod = QString::fromLatin1(b.method);
    if (b.notes) in.notes = QString::fromUtf8(b.notes);
    if (b.url) in.managementUrl = QString::fromLatin1(b.url);
    bills.insertBill(in);
    ++count;
  }
  struct Planned {
    const char* name;
    double amount;
    int day;
    const QString* to;
    const char* notes;
  };
  const Planned planned[] = {
      {"Monthly Savings Transfer", 300, 2, &ids.savingsId, "Auto-transfer to savings on the 2nd"},
      {"Emergency Fund Contribution", 150, 3, &ids.hysaId, "Building 6-month emergency fund"},
  };
  for (const Planned& p : planned) {
    PlannedTransferInput in;
    in.name = QString::fromLatin1(p.name);
    in.amount = p.amount;
    in.dueDayOfMonth = p.day;
    in.fromAccountId = ids.checkingId;
    in.toAccountId = *p.to;
    in.frequency = QStringLiteral("monthly");
    in.notes = QString::fromLatin1(p.notes);
    bills.insertTransfer(in);
    ++count;
  }
  return count;
}

}  // namespace cw
