// The transactions ledger's income tab for one month: row mapping, tag,
// account and search filters, the month message and taps.
#include "app/app_router.h"
#include "features/expenses/ui/components/income_body.h"
#include "../ui_controls/ui_test_helpers.h"
#include "ledger_fixture.h"
#include "shared/widgets/tx_ledger_list.h"

using namespace cw;
using namespace cw::test;

namespace {

// Builds one pay period in memory. The net is fixed at 1000, so rows differ only in what a test
// passes in. Source and account are optional because an absent source and an empty one are
// separate inputs, and the row mapping is tested with both.
IncomePeriod period(const QString& id, qint64 date, std::optional<QString> source, const QString& type,
                    std::optional<QString> bank) {
  IncomePeriod p;
  p.id = id;
  p.payDate = date;
  p.net = 1000;
  p.incomeSource = std::move(source);
  p.incomeType = type;
  p.bankAccountId = std::move(bank);
  return p;
}

// Passing `from` turns the record into the receiving side of a transfer: the source account id and
// its name "Savings" are then set together. Left out, both stay unset and the record is plain
// money received. The type stays "person" either way, so a transfer label can only come from the
// linked account.
MoneyReceivedWithTransfer received(const QString& id, qint64 date, const QString& source,
                                   std::optional<QString> bank, std::optional<QString> from = std::nullopt) {
  MoneyReceivedWithTransfer m;
  m.received.id = id;
  m.received.receivedDate = date;
  m.received.source = source;
  m.received.amount = 50;
  m.received.sourceType = QString("person");
  m.received.bankAccountId = std::move(bank);
  m.fromAccountId = from;
  if (from) m.fromAccountName = QString("Savings");
  return m;
}

// Keeps the order of the rows, so comparing the result checks sorting as well as content.
QStringList ids(const std::vector<TxRowData>& rows) {
  QStringList out;
  for (const TxRowData& r : rows) out << r.id;
  return out;
}

TEST(IncomeBodyRows, MapsPaychecksAndMoneyReceived) {
  // The dates of the two lists interleave, so the expected order proves that paychecks and money
  // received are merged and sorted newest first: 300, 250, 200, 150, 100, 50, 40. Each row id
  // carries a prefix for its kind, which the taps and filters below rely on to tell the two apart.
  const std::vector<IncomePeriod> periods = {
      period("p1", 100, QString(""), "salary", QString("chk")), period("p2", 300, QString("Acme"), "gig", std::nullopt),
      period("p3", 200, std::nullopt, "bonus", QString("chk")), period("p4", 50, QString("Pension"), "retirement", {}),
      period("p5", 40, QString("Farm"), "seasonal", {})};
  const std::vector<MoneyReceivedWithTransfer> money = {received("m1", 250, "Grandma", QString("chk")),
                                                        received("m2", 150, "Own move", QString("chk"), QString("sav"))};
  const auto rows = buildIncomeBodyRows(periods, money, {});
  EXPECT_EQ(ids(rows), (QStringList{"period-p2", "received-m1", "period-p3", "received-m2", "period-p1", "period-p4",
                                    "period-p5"}));
  QStringList titles, labels;
  for (const TxRowData& r : rows) {
    titles << r.title;
    labels << r.categoryLabel.value_or("");
  }
  // p1 has an empty source and p3 has none, and both fall back to "Paycheck". In the labels, the
  // type "bonus" is not one with its own wording, so p3 reads as plain "Income".
  EXPECT_EQ(titles, (QStringList{"Acme", "Grandma", "Paycheck", "Own move", "Paycheck", "Pension", "Farm"}));
  // The receiving side of a transfer reads as the transfer.
  EXPECT_EQ(labels, (QStringList{"Gig / Freelance", "From a Person", "Income", "Transfer from Savings", "Salary / W-2",
                                 "Retirement", "Seasonal / Other"}));
  for (const TxRowData& r : rows) {
    SCOPED_TRACE(r.id.toStdString());
    EXPECT_EQ(r.isInternalTransfer, r.id == "received-m2") << "only a linked transfer source sets the flag";
    EXPECT_FALSE(r.isPending);
    EXPECT_FALSE(r.isCcPayment);
  }
  // Index 3 is received-m2, the fourth newest with date 150, and the one record built with a
  // transfer source.
  EXPECT_EQ(rows[3].linkedAccountId, QString("sav"));
  EXPECT_EQ(rows[3].linkedAccountName, QString("Savings"));
}

TEST(IncomeBodyRows, Filters) {
  // Dates fall from 100 to 50 through both lists, so each expected list keeps the order in which
  // the records are written here.
  const std::vector<IncomePeriod> periods = {period("p1", 100, QString("Acme Payroll"), "salary", QString("chk")),
                                             period("p2", 90, QString("Other job"), "salary", QString("sav")),
                                             period("p3", 80, QString("Cash job"), "salary", std::nullopt)};
  const std::vector<MoneyReceivedWithTransfer> money = {received("m1", 70, "Grandma", QString("chk")),
                                                        received("m2", 60, "Loose", std::nullopt),
                                                        received("m3", 50, "ACME refund", QString("sav"))};
  struct Case {
    const char* name;
    IncomeBodyFilter filter;
    QStringList expected;
  };
  // The filter's fields are account, search text and tag matches, in that order. The tag set is
  // optional: `{}` leaves it unset and filters nothing, while an empty `QSet` means that tags were
  // asked for and nothing carries them, so no row is left. The set holds bare record ids such as
  // "m1", not the prefixed row ids. Filters combine: m1 and m3 are both tagged, but with account
  // "sav" only m3 remains.
  const Case cases[] = {
      {"none", {}, {"period-p1", "period-p2", "period-p3", "received-m1", "received-m2", "received-m3"}},
      {"account drops other and missing accounts", {QString("chk"), "", {}}, {"period-p1", "received-m1"}},
      {"tags hide every paycheck", {{}, "", QSet<QString>{"m1", "m3"}}, {"received-m1", "received-m3"}},
      {"tags and account", {QString("sav"), "", QSet<QString>{"m1", "m3"}}, {"received-m3"}},
      {"no tagged money", {{}, "", QSet<QString>{}}, {}},
      {"search is a trimmed lower-case title match", {{}, "  acme ", {}}, {"period-p1", "received-m3"}},
      {"blank search filters nothing",
       {{}, "   ", {}},
       {"period-p1", "period-p2", "period-p3", "received-m1", "received-m2", "received-m3"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ids(buildIncomeBodyRows(periods, money, c.filter)), c.expected) << c.name;
}

class IncomeBodyTest : public LedgerTest {
 protected:
  // Row ids in the order the selection callback delivered them. It stays empty when a body is
  // opened without that callback.
  std::vector<QString> selected;

  // The range and the year and month are passed separately and have to agree: the range picks the
  // records, the other two name the month in the empty message.
  IncomeBodyArgs march() {
    IncomeBodyArgs a;
    a.fromMs = localMs(2025, 3, 1);
    a.toMs = localMs(2025, 4, 1);
    a.year = 2025;
    a.month = 3;
    return a;
  }
  // Each call builds a new window and body, so it reads whatever the database holds at that
  // moment. Rows and messages can be read only once loading has ended, hence the wait. The check
  // is an EXPECT because a fatal assertion cannot be used in a function that returns a value, so
  // after a timeout the test carries on with an unloaded body.
  IncomeBody* open(IncomeBodyArgs args) {
    QWidget* w = makeShownWindow(900, 700);
    auto* body = new IncomeBody(std::move(args), w);
    body->resize(900, 700);
    body->show();
    EXPECT_TRUE(waitFor([&] { return !body->isLoading(); }));
    pumpEvents();
    return body;
  }
};

TEST_F(IncomeBodyTest, EmptyMessagesIgnoreTheSearch) {
  const QString chk = addAccount("Checking");
  addPaycheck(1000, localMs(2025, 3, 14, 9), chk);
  const QString gift = addReceived("Grandma", 50, localMs(2025, 3, 10, 10));
  IncomeBodyArgs a = march();
  a.searchText = "zzz";
  // March does hold a paycheck and a gift here. The search hides both, and the text is still the
  // one for a month without income.
  EXPECT_EQ(open(a)->emptyText(), "No income logged for March 2025.");
  const QString tag = tagsDao(db()).createTag("Gifts", "transaction");
  IncomeBodyArgs tagged = march();
  tagged.tagIds = {tag};
  IncomeBody* body = open(tagged);
  EXPECT_EQ(body->emptyText(), "No tagged income for March 2025.") << "even with a paycheck that month";
  tagsDao(db()).addTagToTransaction(tag, gift, "income");
  // The body is opened again so that it loads the new tag link. Only the gift shows, because an
  // active tag filter drops paychecks.
  body = open(tagged);
  EXPECT_EQ(ids(body->rows()), QStringList{"received-" + gift});
  EXPECT_TRUE(body->emptyText().isEmpty());
}

TEST_F(IncomeBodyTest, WideTapsSelectNarrowTapsOpenTheDetailPage) {
  // Static: the registration outlives this test.
  static QStringList built;
  // Being static, the list would keep its entries if the test ran again in the same process.
  built.clear();
  for (const char* screen : {"IncomePeriodDetailScreen", "MoneyReceivedDetailScreen"})
    AppRouter::registerScreen(screen, [screen](const RouteArgs& args) -> QWidget* {
      built << QString(screen) + ":" + args.value("id").toString();
      return new QWidget;
    });
  const QString pay = addPaycheck(1000, localMs(2025, 3, 14, 9));
  const QString gift = addReceived("Grandma", 50, localMs(2025, 3, 10, 10));

  IncomeBodyArgs wide = march();
  // Setting this callback is what makes a tap select. Both bodies in this test are opened at the
  // same 900 pixel width.
  wide.onRowSelected = [this](const TxRowData& r) { selected.push_back(r.id); };
  IncomeBody* body = open(wide);
  ASSERT_EQ(body->rows().size(), 2u);
  body->ledger()->tapItem(0);
  pumpEvents();
  // Item 0 is the paycheck, since 14 March is newer than the gift of 10 March.
  EXPECT_EQ(selected, std::vector<QString>{"period-" + pay});
  EXPECT_TRUE(built.isEmpty());

  // With no selection callback, each row's own tap handler opens the detail screen for its kind
  // and passes the record id without the row prefix.
  body = open(march());
  for (int i = 0; i < 2; ++i) {
    body->rows()[size_t(i)].onTap();
    pumpEvents();
  }
  EXPECT_EQ(built, (QStringList{"IncomePeriodDetailScreen:" + pay, "MoneyReceivedDetailScreen:" + gift}));
}

TEST_F(IncomeBodyTest, Gallery) {
  const QString chk = addAccount("Checking");
  addPaycheck(2400, localMs(2025, 3, 14, 9), chk, QString("Acme Payroll"));
  addPaycheck(2400, localMs(2025, 3, 28, 9), chk, QString("Acme Payroll"));
  addReceived("Grandma", 50, localMs(2025, 3, 10, 10));
  addReceived("Bank", 1.25, localMs(2025, 3, 31, 10), "bank_interest", chk);
  for (int width : {420, 900}) {
    IncomeBody* body = open(march());
    // The body sits in its window without a layout, so both have to be resized. The width in the
    // file name keeps the two pictures apart.
    body->window()->resize(width, 600);
    body->resize(width, 600);
    saveGalleryShot(body->window(), QString("income_body_%1").arg(width));
  }
}

}  // namespace
