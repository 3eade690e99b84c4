// The tag spending section on a temporary database and over a slow source.
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "analytics_ui_fixture.h"
#include "features/analytics/ui/components/tag_spend_section.h"
#include "shared/widgets/card_frame.h"

namespace cw {
namespace {

using test::nyMs;

// Every test puts a section in a shown window, lets events run and compares the rows by their
// text. Some read totals from the fixture's database; others pass a fetch function, so the test
// decides when and how totals arrive.
class TagSpendSectionTest : public test::AnalyticsUiTest {
 protected:
  void SetUp() override {
    test::AnalyticsUiTest::SetUp();
    // A new database brings starter tags; these tests make their own.
    db().customStatement("UPDATE tags SET is_hidden = 1", {}, {"tags"});
  }
  // Running events alone does not carry out deleteLater() here, so deferred deletes are sent by
  // hand. A row dropped that way would otherwise remain a child, and findChildren() would still
  // return it.
  void settle() {
    test::pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The layout gives the section to the window, so tests can pass one made without a parent. The
  // stretch takes the spare height, leaving the section at its own.
  TagSpendSection* place(TagSpendSection* section) {
    QWidget* win = shownWindow(420, 600);
    auto* column = new QVBoxLayout(win);
    column->addWidget(section);
    column->addStretch(1);
    settle();
    return section;
  }
  QString tag(const QString& name, const QString& scope = "all") { return tagsDao(db()).createTag(name, scope); }
  // `type` says which kind of row `tx` is the id of: "expense", "income", "cc_charge" or "savings"
  // in these tests. It has to fit the table the row was inserted into.
  void link(const QString& tagId, const QString& tx, const QString& type) {
    tagsDao(db()).addTagToTransaction(tagId, tx, type);
  }
  // Row texts by tag name: "-$x", "+$y" or "No activity".
  static std::map<QString, QString> rowTexts(TagSpendSection* s) {
    // Keyed by name, so two rows for one tag name would fold into one entry; a test that must rule
    // out doubled rows counts the widgets as well.
    std::map<QString, QString> out;
    for (QWidget* row : s->findChildren<QWidget*>("tagRow")) {
      QStringList parts;
      // A row has only the labels it needs, and missing ones are skipped. The order is fixed, so a
      // tag with both flows reads "-$120.00 +$40.00".
      for (const char* name : {"tagOutflow", "tagInflow", "tagNoActivity"})
        if (auto* l = row->findChild<QLabel*>(name)) parts << l->text();
      out[row->findChild<QLabel*>("tagName")->text()] = parts.join(' ');
    }
    return out;
  }
};

TEST_F(TagSpendSectionTest, CountsEachKindOfRowUnderItsTag) {
  const qint64 june = nyMs(2025, 6, 10);
  const QString received = tag("Gifts"), refund = tag("Returns"), saved = tag("Rainy day"), moved = tag("Moves"),
                hidden = tag("Old"), both = tag("Trip"), idle = tag("Idle");
  db().insert(MoneyReceivedCompanion::insert("mr1", "Grandma", 50, june, clock.now()));
  link(received, "mr1", "income");
  db().insert(CreditCardsCompanion::insert("card", "Visa", clock.now()));
  // A negative charge is money coming back: -20 has to show as "+$20.00", an inflow.
  db().insert(CcChargesCompanion::insert("cc1", "card", "Store", -20, june, clock.now()));
  link(refund, "cc1", "cc_charge");
  db().insert(BankAccountsCompanion::insert("acct", "Savings", clock.now()));
  // Money put into savings counts as an outflow of the tag, so 75 "in" shows as "-$75.00".
  db().insert(SavingsEntriesCompanion::insert("sv1", 75, "in", "acct", june, clock.now()));
  link(saved, "sv1", "savings");
  // The transfer id marks this expense as a move between accounts. Its 300 must not count, which
  // leaves "Moves" at "No activity" despite a linked row in June.
  auto transfer = ExpensesCompanion::insert("tx1", "To savings", 300, june, clock.now());
  transfer.transferId = QStringLiteral("tr1");
  db().insert(transfer);
  link(moved, "tx1", "expense");
  // The hidden tag gets a June expense of its own, so its row is missing because the tag was
  // deleted and not because it had nothing to show.
  expense("e1", 12, june, "");
  link(hidden, "e1", "expense");
  tagsDao(db()).softDeleteTag(hidden);
  // Spending and income under one tag are not netted: 120 out and 40 in show as two amounts, not
  // as "-$80.00".
  expense("e2", 120, june, "");
  link(both, "e2", "expense");
  db().insert(MoneyReceivedCompanion::insert("mr2", "Friend", 40, june, clock.now()));
  link(both, "mr2", "income");
  expense("e3", 99, nyMs(2025, 5, 10), "");  // another month
  link(idle, "e3", "expense");

  auto* section = place(new TagSpendSection(2025, 6));
  // Comparing the whole map also proves that "Old" has no row, while "Idle", whose only expense is
  // in May, keeps one.
  EXPECT_EQ(rowTexts(section), (std::map<QString, QString>{{"Gifts", "+$50.00"},
                                                           {"Returns", "+$20.00"},
                                                           {"Rainy day", "-$75.00"},
                                                           {"Moves", "No activity"},
                                                           {"Trip", "-$120.00 +$40.00"},
                                                           {"Idle", "No activity"}}));
  // Amounts keep their weight with their tint.
  for (const char* name : {"tagOutflow", "tagInflow"}) {
    for (QLabel* amount : section->findChildren<QLabel*>(name)) {
      EXPECT_TRUE(amount->styleSheet().startsWith("font-weight: 600;")) << name;
      EXPECT_TRUE(amount->styleSheet().contains("color:")) << name;
    }
  }
  EXPECT_TRUE(section->findChild<QLabel*>("tagOutflow")->styleSheet().contains(cssColor(appColors().error)));
}

TEST_F(TagSpendSectionTest, TakesNoSpaceWithoutTagsAndFollowsTagChanges) {
  auto* section = place(new TagSpendSection(2025, 6));
  EXPECT_FALSE(section->isVisible());
  EXPECT_EQ(section->sizeHint().height() > 0 && section->isVisible(), false);
  // Nothing tells the section about the new tag; writing it to the database must be enough to
  // bring up the row.
  tag("Work");
  settle();
  EXPECT_TRUE(section->isVisible());
  EXPECT_EQ(rowTexts(section), (std::map<QString, QString>{{"Work", "No activity"}}));
}

// Made inside a shown parent, the rows are there before any turn; the live
// list's first answer keeps them; a later change still rebuilds them.
TEST_F(TagSpendSectionTest, InsideAParentRowsComeAtOnceAndFollowChanges) {
  const QString trip = tag("Trip");
  expense("e1", 30, nyMs(2025, 6, 3), "");
  link(trip, "e1", "expense");
  QWidget* win = shownWindow(420, 600);
  auto* column = new QVBoxLayout(win);
  auto* section = new TagSpendSection(2025, 6, win);
  column->addWidget(section);
  EXPECT_EQ(rowTexts(section), (std::map<QString, QString>{{"Trip", "-$30.00"}}));
  // A QPointer turns null when its widget is deleted. With a plain pointer, a rebuilt row that
  // landed at the same address could pass for the old one.
  const QPointer<QWidget> row = section->findChild<QWidget*>("tagRow");
  settle();
  EXPECT_TRUE(section->isVisible());
  EXPECT_EQ(row.data(), section->findChild<QWidget*>("tagRow"));
  tag("Gifts");
  settle();
  EXPECT_EQ(rowTexts(section), (std::map<QString, QString>{{"Trip", "-$30.00"}, {"Gifts", "No activity"}}));
}

TEST_F(TagSpendSectionTest, RowsOpenTheMonthsLedgerForTheTagInItsView) {
  const QString pay = tag("Side gigs", "income");
  const QString food = tag("Food");
  std::vector<QVariantMap> opened;
  auto* section = place(new TagSpendSection(
      2025, 3, [](int, int, auto done, auto) { done({}); }, [&](const QVariantMap& v) { opened.push_back(v); }));
  // Each setTags() call names exactly one tag, so rows[0] is known to be that tag's row when it is
  // clicked.
  section->setTags({*tagsDao(db()).getTagById(pay)});
  auto rows = section->findChildren<CardFrame*>("tagRow");
  ASSERT_EQ(rows.size(), 1);
  test::click(rows[0]);
  section->setTags({*tagsDao(db()).getTagById(food)});
  settle();
  rows = section->findChildren<CardFrame*>("tagRow");
  ASSERT_EQ(rows.size(), 1);
  test::click(rows[0]);
  ASSERT_EQ(opened.size(), 2u);
  // The tag's scope picks the view: "income" opens the ledger in income mode, the default "all"
  // does not. Year and month are the section's own, 2025 and 3.
  EXPECT_EQ(opened[0].value("initialTagIds").toStringList(), QStringList{pay});
  EXPECT_TRUE(opened[0].value("initialIncomeMode").toBool());
  EXPECT_EQ(opened[0].value("initialYear").toInt(), 2025);
  EXPECT_EQ(opened[0].value("initialMonth").toInt(), 3);
  EXPECT_EQ(opened[1].value("initialTagIds").toStringList(), QStringList{food});
  EXPECT_FALSE(opened[1].value("initialIncomeMode").toBool());
}

TEST_F(TagSpendSectionTest, OnlyTheLatestTotalsApplyAndFailuresReadNoActivity) {
  // Requests are kept here unanswered, in the order they were made, so the test can settle them in
  // any order.
  std::vector<std::function<void(TagSpendSection::Totals)>> answers;
  std::vector<std::function<void(const std::exception&)>> failures;
  auto* section = place(new TagSpendSection(
      2025, 6,
      [&](int, int, auto done, auto fail) {
        answers.push_back(done);
        failures.push_back(fail);
      },
      {}));
  Tag t;
  t.id = "t1";
  t.name = "Trip";
  t.color = QStringLiteral("#zz");  // unreadable: blue-grey
  EXPECT_EQ(TagSpendSection::tagColor(t), TagSpendSection::kFallbackColor);
  section->setTags({t});
  section->rebuild();
  // One request from setTags() and one from rebuild(). Placing the section while it had no tags to
  // show made none, so index 0 is the older of these two.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(rowTexts(section), (std::map<QString, QString>{{"Trip", "No activity"}}));
  // Totals are keyed by tag id, outflow first and inflow second: {10, 0} becomes "-$10.00".
  answers[1]({{"t1", {10, 0}}});
  answers[0]({{"t1", {99, 0}}});  // the older request answers late: dropped
  settle();
  EXPECT_EQ(rowTexts(section), (std::map<QString, QString>{{"Trip", "-$10.00"}}));
  section->rebuild();
  // The third request fails after good totals were shown. The row must drop its "-$10.00" and not
  // keep an amount from an earlier answer.
  failures[2](std::runtime_error("locked"));
  settle();
  EXPECT_EQ(rowTexts(section), (std::map<QString, QString>{{"Trip", "No activity"}}));
  t.color = QStringLiteral("#E91E63");
  // A colour without alpha comes out opaque: E91E63 gains FF in front.
  EXPECT_EQ(TagSpendSection::tagColor(t), 0xFFE91E63u);
}

// A fetch that answers inside the call: its totals show (rows made once),
// and one that fails inside the call leaves every row at "No activity".
TEST_F(TagSpendSectionTest, AnAnswerInsideTheCallShowsItsTotals) {
  // Captured by reference, so flipping it later makes the same section's next fetch fail.
  bool fails = false;
  auto* section = place(new TagSpendSection(
      2025, 6,
      [&](int, int, auto done, auto fail) {
        if (fails) return fail(std::runtime_error("locked"));
        done({{"t1", {12.5, 0}}, {"t2", {0, 40}}});
      },
      {}));
  Tag a, b;
  a.id = "t1";
  a.name = "Trip";
  b.id = "t2";
  b.name = "Gifts";
  section->setTags({a, b});
  settle();
  EXPECT_EQ(rowTexts(section), (std::map<QString, QString>{{"Trip", "-$12.50"}, {"Gifts", "+$40.00"}}));
  // The text map would hide a second row of the same name, so the widgets themselves are counted.
  EXPECT_EQ(section->findChildren<QWidget*>("tagRow").size(), 2);
  fails = true;
  section->rebuild();
  settle();
  EXPECT_EQ(rowTexts(section), (std::map<QString, QString>{{"Trip", "No activity"}, {"Gifts", "No activity"}}));
  EXPECT_EQ(section->findChildren<QWidget*>("tagRow").size(), 2);
}

}  // namespace
}  // namespace cw
