/*
 * Fills the seed bank accounts with sample transfers, expenses and received money. Fixed tables
 * hold the day, text and cents of each entry, and seedBankTransactions pairs them with an account
 * and category and hands them to a Writer. The Writer turns cents into currency units, stores the
 * entries through the DAOs and counts them; that count is the return value. The accounts,
 * categories and recurring tag come from SeedIds, whose ids must be filled in beforehand.
 */
#include "features/settings/seed_bank_transactions.h"

#include <array>
#include <numeric>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/system_categories.h"
#include "features/settings/seed_data_service.h"
#include "features/settings/seed_sample_names.h"

namespace cw {

namespace {

// Amounts are whole cents so the group totals below are checked exactly.
struct Row {
  // Passed to SeedDataService::ms for the entry's time, so the tables hold relative days and not
  // fixed dates.
  int day;
  const char* text;
  int cents;
};

// Being constexpr, it can be used in the static_asserts below: a changed amount then stops the
// build until the expected total is changed with it.
template <size_t N>
constexpr int totalCents(const std::array<Row, N>& rows) {
  int sum = 0;
  for (const Row& r : rows) sum += r.cents;
  return sum;
}

// The size must match the rows listed. Too many rows fail to compile, but too few leave zeroed
// entries without a text, which would be stored as nameless expenses of 0.00 and which the total
// check cannot notice.
constexpr std::array<Row, 20> kFixedBills = {{
    {8, "Comcast Internet", 12999},  {15, "Duke Energy", 8745},       {22, "City Water Dept", 4233},
    {30, "AT&T Wireless", 9500},     {38, "Comcast Internet", 13400}, {45, "Duke Energy", 9122},
    {52, "City Water Dept", 4510},   {60, "AT&T Wireless", 9500},     {68, "Comcast Internet", 13150},
    {75, "Duke Energy", 8577},       {82, "City Water Dept", 4420},   {90, "AT&T Wireless", 9500},
    {98, "Comcast Internet", 12999}, {105, "Duke Energy", 9210},      {112, "City Water Dept", 4188},
    {120, "AT&T Wireless", 9500},    {33, "Renters Insurance", 2250}, {93, "Renters Insurance", 2250},
    {19, "DMV Registration", 8500},  {55, "Office Depot", 3450},
}};
static_assert(totalCents(kFixedBills) == 160003);

constexpr std::array<Row, 11> kDining = {{
    {7, "Chick-fil-A", 2485},
    {22, "Texas Roadhouse", 6230},
    {37, "Panera Bread", 2840},
    {51, "Chipotle", 3125},
    {64, "Outback Steakhouse", 7840},
    {79, "Applebee's", 4760},
    {93, "Five Guys", 3590},
    {108, "Sonic Drive-In", 1875},
    {122, "Olive Garden", 7115},
    {137, "Chick-fil-A", 2240},
    {151, "Panera Bread", 3520},
}};
static_assert(totalCents(kDining) == 45620);

constexpr std::array<Row, 6> kAtm = {{{14, "Capital One ATM", 15000},
                                      {42, "Capital One ATM", 20000},
                                      {71, "Capital One ATM", 10000},
                                      {99, "Capital One ATM", 12000},
                                      {128, "Capital One ATM", 10000},
                                      {160, "Capital One ATM", 20000}}};

constexpr std::array<Row, 12> kFuel = {{
    {11, "Shell Gas Station", 5290},
    {26, "Speedway", 6730},
    {41, "BP Gas", 5845},
    {56, "Exxon", 6120},
    {71, "Shell Gas Station", 5580},
    {86, "Speedway", 6375},
    {101, "Circle K Gas", 5710},
    {116, "BP Gas", 6040},
    {131, "Exxon", 5995},
    {146, "Shell Gas Station", 6285},
    {161, "Speedway", 5630},
    {176, "Circle K Gas", 6210},
}};
static_assert(totalCents(kFuel) == 71810);

constexpr std::array<Row, 6> kHealth = {{{20, "CVS Pharmacy - Prescription", 2850},
                                         {50, "Urgent Care - Copay", 5000},
                                         {80, "CVS Pharmacy - OTC Meds", 3475},
                                         {100, "Doctor's Visit - Copay", 4000},
                                         {130, "CVS Pharmacy - Prescription", 2200},
                                         {160, "Dentist - Copay", 7500}}};

constexpr std::array<Row, 7> kHousehold = {{{17, "Home Depot - Supplies", 7844},
                                            {43, "PetSmart - Dog Food", 5499},
                                            {67, "Ace Hardware - Tools", 4230},
                                            {92, "7-Eleven", 1845},
                                            {118, "PetSmart - Vet Exam", 12000},
                                            {143, "Home Depot - Paint Supplies", 9680},
                                            {167, "Lowes - Light Fixtures", 13450}}};

constexpr std::array<Row, 4> kCashDeposits = {{{20, "Cash Deposit", 10000},
                                               {58, "Cash Deposit", 20000},
                                               {95, "Cash Deposit", 5000},
                                               {140, "Cash Deposit", 15000}}};

constexpr std::array<Row, 5> kFamily = {{{30, "Zelle - Mom", 30000},
                                         {55, "Zelle - Brother", 15000},
                                         {80, "Zelle - Mom", 25000},
                                         {110, "Zelle - Sister", 10000},
                                         {145, "Zelle - Mom", 30000}}};

constexpr std::array<Row, 11> kCoffee = {{
    {10, "Starbucks", 645},
    {24, "Dunkin'", 480},
    {38, "Starbucks", 910},
    {52, "Dunkin'", 525},
    {66, "Starbucks", 735},
    {80, "Dunkin'", 560},
    {94, "Starbucks", 820},
    {108, "Dunkin'", 590},
    {122, "Starbucks", 765},
    {136, "Dunkin'", 545},
    {150, "Starbucks", 755},
}};
static_assert(totalCents(kCoffee) == 7330);

constexpr std::array<Row, 12> kFastFood = {{
    {13, "McDonald's", 890},
    {27, "Subway", 1640},
    {41, "Wendy's", 1125},
    {55, "Taco Bell", 1380},
    {69, "McDonald's", 1045},
    {83, "Burger King", 1260},
    {97, "Subway", 985},
    {111, "Taco Bell", 1420},
    {125, "Wendy's", 1190},
    {139, "McDonald's", 1315},
    {153, "Subway", 1070},
    {167, "Burger King", 1445},
}};
static_assert(totalCents(kFastFood) == 14765);

constexpr std::array<Row, 6> kHaircuts = {{{18, "Sport Clips", 2800},
                                           {48, "Great Clips", 2200},
                                           {78, "Sport Clips", 2800},
                                           {108, "Great Clips", 2200},
                                           {138, "Sport Clips", 2800},
                                           {168, "Great Clips", 2400}}};

constexpr std::array<Row, 6> kClothing = {{{25, "Target", 6730},
                                           {55, "Ross", 4320},
                                           {85, "TJ Maxx", 5890},
                                           {115, "Target", 9445},
                                           {145, "Burlington", 7180},
                                           {175, "Ross", 3860}}};

constexpr std::array<Row, 4> kOutings = {{{32, "Bowlero - Bowling Night", 4500},
                                          {68, "Dave & Busters", 7850},
                                          {102, "Bowlero - Bowling Night", 5200},
                                          {148, "TopGolf", 13500}}};

// The amounts follow the savings snapshots in seedBankAccounts: each is one month of 3.8% a year
// on the balance dated the same day or a day earlier. 8000 gives 25.33, and 17500 gives 55.42.
// Changing those balances leaves these figures out of step.
constexpr std::array<Row, 6> kSavingsInterest = {{{162, "Capital One Savings - Interest", 2533},
                                                  {132, "Capital One Savings - Interest", 5542},
                                                  {103, "Capital One Savings - Interest", 8550},
                                                  {73, "Capital One Savings - Interest", 11558},
                                                  {43, "Capital One Savings - Interest", 14567},
                                                  {13, "Capital One Savings - Interest", 17417}}};

// These follow the hysaId balances in the same way, at 4.5% a year: 2000 gives 7.50 for the month,
// and 2500 gives 9.375, stored as 9.38.
constexpr std::array<Row, 6> kHysaInterest = {{{148, "Discover HY Savings - Interest", 750},
                                               {118, "Discover HY Savings - Interest", 938},
                                               {88, "Discover HY Savings - Interest", 1313},
                                               {58, "Discover HY Savings - Interest", 1688},
                                               {28, "Discover HY Savings - Interest", 2063},
                                               {6, "Discover HY Savings - Interest", 2438}}};

// Day i belongs to amount i in the next table, so an entry added to one needs its partner in the
// other. All these entries share one merchant text, so they need no full Row.
constexpr int kGroceryDays[] = {8, 16, 23, 31, 39, 47, 54, 62, 70, 78, 86, 93, 101, 109, 117, 125, 133, 141};
constexpr std::array<int, 18> kGroceryCents = {8130,  18900, 11245, 13480, 9867,  14523, 12190, 10834, 15678,
                                               12745, 11960, 14215, 10388, 13127, 11549, 13762, 12405, 15256};
static_assert(std::accumulate(kGroceryCents.begin(), kGroceryCents.end(), 0) == 230254);

constexpr std::array<Row, 3> kPharmacy = {
    {{20, "Walmart Pharmacy", 2850}, {75, "Walmart Pharmacy", 4499}, {130, "Walmart Pharmacy", 1525}}};

constexpr std::array<Row, 10> kWalmartDining = {{
    {11, "McDonald's", 860},
    {27, "Subway", 1675},
    {43, "McDonald's", 1025},
    {59, "Subway", 1240},
    {75, "McDonald's", 985},
    {91, "Chick-fil-A", 1395},
    {107, "McDonald's", 1130},
    {123, "Subway", 1090},
    {139, "Taco Bell", 1215},
    {155, "McDonald's", 1025},
}};
static_assert(totalCents(kWalmartDining) == 11640);

constexpr std::array<Row, 6> kConvenience = {{{18, "Walmart Convenience - Drinks", 475},
                                              {36, "Walmart Gas Station - Snacks", 720},
                                              {54, "Walmart Convenience - Drinks", 540},
                                              {72, "Walmart Gas Station - Ice", 399},
                                              {90, "Walmart Convenience - Drinks", 610},
                                              {108, "Walmart Gas Station - Snacks", 835}}};

// Collects the insert calls for one seeding run and keeps their running count. It holds references
// to the database and the ids, so both must outlive it; the single instance lives within
// seedBankTransactions.
class Writer {
 public:
  Writer(AppDatabase& db, const SeedIds& ids) : db_(db), ids_(ids) {}

  void transfers(const QString& from, const QString& to, std::vector<int> days, double amount, const char* notes) {
    // One options value serves all the days, so each transfer in a batch carries the same note and
    // state.
    LogTransferOptions o;
    o.notes = QString::fromLatin1(notes);
    // Days in the past have reached the other account: a well-kept file.
    o.isPending = false;
    for (int day : days) {
      transfersDao(db_).logTransfer(amount, from, to, SeedDataService::ms(day), o);
      // A transfer counts once, although it touches two accounts.
      ++count_;
    }
  }

  // The row count is deduced from the table, so tables of different lengths share this one method.
  // All rows of a call go to the same account and category.
  template <size_t N>
  void expenses(const QString& account, const QString& category, const std::array<Row, N>& rows,
                bool recurring = false) {
    // Dividing by 100.0 and not by 100 keeps the cents: 12999 becomes 129.99, where integer
    // division would give 129.
    for (const Row& r : rows) expense(account, category, r.day, QString::fromUtf8(r.text), r.cents / 100.0, recurring);
  }

  void expense(const QString& account, const QString& category, int day, const QString& merchant, double amount,
               bool recurring) {
    // The insert comes first because the tag link needs the new expense's id.
    const QString id = expensesDao(db_).insertExpense(amount, account, category, SeedDataService::ms(day), merchant);
    // The "expense" text tells the tag link which kind of record the id belongs to. The link is
    // not counted as an entry of its own.
    if (recurring) tagsDao(db_).addTagToTransaction(ids_.recurringTagId, id, QStringLiteral("expense"));
    ++count_;
  }

  // For payments of one fixed amount at even intervals. It takes no account because it books to
  // checking, and it marks each row as recurring.
  void everyDays(const QString& category, int first, int step, int rows, const QString& merchant, double amount) {
    // With first 5, step 30 and rows 6, the days are 5, 35, 65, 95, 125 and 155.
    for (int i = 0; i < rows; ++i) expense(ids_.checkingId, category, first + i * step, merchant, amount, true);
  }

  // Money coming in goes through the income DAO as received money, not as a negative expense, so
  // its rows carry a source and source type in place of a category.
  template <size_t N>
  void received(const QString& account, const char* sourceType, const std::array<Row, N>& rows) {
    for (const Row& r : rows) {
      MoneyReceivedInput in;
      in.amount = r.cents / 100.0;
      in.bankAccountId = account;
      in.receivedDate = SeedDataService::ms(r.day);
      in.source = QString::fromUtf8(r.text);
      in.sourceType = QString::fromLatin1(sourceType);
      incomeDao(db_).insertMoneyReceived(in);
      ++count_;
    }
  }

  int count() const { return count_; }

 private:
  AppDatabase& db_;
  const SeedIds& ids_;
  int count_ = 0;
};

// The last day is included when the steps land on it exactly. The step must be above 0, or the
// loop would not end; a first day beyond the last gives an empty list.
std::vector<int> daysFrom(int first, int step, int last) {
  std::vector<int> out;
  for (int d = first; d <= last; d += step) out.push_back(d);
  return out;
}

}  // namespace

int seedBankTransactions(AppDatabase& db, const SeedIds& ids) {
  Writer w(db, ids);
  const QString bills = QString::fromLatin1(category_id::kBillsFixed);
  const QString loanPayments = QString::fromLatin1(category_id::kLoanPayments);
  const QString grocery = QStringLiteral("grocery-food");

  // From 5 to 159 in steps of 14 makes 12 transfers of 5000.
  w.transfers(ids.checkingId, ids.savingsId, daysFrom(5, 14, 159), 5000, "Biweekly savings transfer");
  // Days 6, 36, 66, 96, 126 and 156: six transfers of 400 into the account that pays for the
  // Walmart entries further down.
  w.transfers(ids.checkingId, ids.onePayId, daysFrom(6, 30, 156), 400, "Monthly Walmart One Pay funding");
  // The true marks all twenty bills as recurring. Besides the loan payments written by everyDays,
  // no other entries get that tag.
  w.expenses(ids.checkingId, bills, kFixedBills, true);
  w.expenses(ids.checkingId, ids.diningCatId, kDining);
  // The three loans start on days 5, 15 and 1, so their payments do not pile up on one day. The
  // second has five payments and the others six, 17 in all.
  w.everyDays(loanPayments, 5, 30, 6, QString::fromLatin1(seed_names::kCarLoanMerchant), 385);
  w.everyDays(loanPayments, 15, 30, 5, QString::fromLatin1(seed_names::kStudentLoanMerchant), 287);
  w.everyDays(loanPayments, 1, 30, 6, seed_names::personalLoanMerchant(), 150);
  // Cash withdrawals are booked as expenses in the bills category, so they count as spending when
  // the cash is taken out.
  w.expenses(ids.checkingId, bills, kAtm);
  w.expenses(ids.checkingId, QStringLiteral("gas-transport"), kFuel);
  w.expenses(ids.checkingId, bills, kHealth);
  w.expenses(ids.checkingId, ids.shoppingCatId, kHousehold);
  w.received(ids.checkingId, "person", kCashDeposits);
  w.expenses(ids.checkingId, bills, kFamily);
  w.expenses(ids.checkingId, ids.diningCatId, kCoffee);
  w.expenses(ids.checkingId, ids.diningCatId, kFastFood);
  w.expenses(ids.checkingId, ids.personalCareCatId, kHaircuts);
  w.expenses(ids.checkingId, ids.shoppingCatId, kClothing);
  w.expenses(ids.checkingId, QStringLiteral("entertainment"), kOutings);
  // After the first gap of 5 days, the gaps alternate between 14 and 16, so daysFrom with its
  // single step cannot produce this list.
  w.transfers(ids.savingsId, ids.hysaId, {3, 8, 22, 38, 52, 68, 82, 98, 112, 128, 142, 158}, 500,
              "Biweekly HY savings transfer");
  w.received(ids.savingsId, "bank_interest", kSavingsInterest);
  w.received(ids.hysaId, "bank_interest", kHysaInterest);
  // The loop runs over the length of the day table and reads the amounts by the same index, so the
  // amounts must be at least as many.
  for (size_t i = 0; i < std::size(kGroceryDays); ++i)
    w.expense(ids.onePayId, grocery, kGroceryDays[i], QStringLiteral("Walmart Supercenter - Groceries"),
              kGroceryCents[i] / 100.0, false);
  w.expenses(ids.onePayId, grocery, kPharmacy);
  w.expenses(ids.onePayId, ids.diningCatId, kWalmartDining);
  w.expenses(ids.onePayId, grocery, kConvenience);
  // With the tables as they stand, this is 30 transfers, 160 expenses and 16 receipts: 206 in
  // total.
  return w.count();
}

}  // namespace cw
