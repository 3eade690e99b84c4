/*
 * Checks how institution names are normalised and compared, and how the DAO builds on that to
 * find, insert and link institutions. Names are lowercased and stripped before comparison, and a
 * match by containment then decides which row is found, whether an insert reuses a row and which
 * accounts are linked. Each database test starts with an empty institution table, so results
 * depend just on the rows it adds and the order in which it adds them.
 */
#include "dao_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class InstitutionsTest : public DaoTest {
 protected:
  // Rows that come with the schema could match the names used here or shift the table order, so
  // they are removed before each test.
  void SetUp() override { db.customStatement("DELETE FROM financial_institutions"); }  // no presets
  InstitutionsDao& dao = institutionsDao(db);
  QString add(const QString& name, const QString& type = "bank") {
    // A step per insert gives successive rows different times.
    clock.advance(1);
    return dao.insertInstitution({name, "#607D8B", "#607D8B", {}, {}, type});
  }
};

TEST(InstitutionNames, NormaliseAndMatch) {
  EXPECT_EQ(normalizeInstitutionName("Chase Bank!"), "chase bank");
  EXPECT_EQ(normalizeInstitutionName("  chase   bank "), "chase bank");
  // Characters outside the ASCII set are dropped, not reduced to a base letter, so the accented
  // capital vanishes and leaves "l". The tab is dropped as well, which joins that letter to
  // "norte".
  EXPECT_EQ(normalizeInstitutionName(QString::fromUtf8("Banco Él\tNorte")), "banco lnorte");  // a tab is not a blank
  EXPECT_EQ(normalizeInstitutionName("!!! ???"), "");
  // A name with no ASCII letters at all becomes empty, and the tests below show that an empty name
  // matches nothing.
  EXPECT_EQ(normalizeInstitutionName(QString::fromUtf8("銀行")), "");

  struct Case {
    const char *query, *name;
    bool match;
  };
  // Containment works in both directions, but a name made of generic words needs more: "bank" is
  // part of "the bank" and still fails, while the equal text passes. A generic query is fine when
  // the name has a distinctive word, as with "credit union".
  const Case cases[] = {
      {"chase", "chase bank", true},       {"chase bank na", "chase bank", true},
      {"the bank", "the bank", true},      {"bank", "the bank", false},
      {"bank", "chase bank", true},        {"credit union", "navy federal credit union", true},
      {"", "chase", false},                {"ally", "chase", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(institutionNameMatches(c.query, c.name), c.match) << c.query << " / " << c.name;
  EXPECT_TRUE(isGenericInstitutionName("local community bank"));
  EXPECT_FALSE(isGenericInstitutionName("chase"));
}

TEST_F(InstitutionsTest, FindsByContainmentWithBrokerPreference) {
  const QString bank = add("Fidelity Bank");
  const QString broker = add("Fidelity", "broker");
  add("The Bank");
  // Both of the first two rows match here. Without the broker preference the earlier row wins,
  // even though the later one equals the query exactly.
  EXPECT_EQ(dao.findMatchingInstitution("fidelity", false)->id, bank);  // first in table order
  EXPECT_EQ(dao.findMatchingInstitution("fidelity", true)->id, broker);
  EXPECT_EQ(dao.findMatchingInstitution("Fidelity Bank", true)->id, broker);  // "fidelity" is contained
  // The preference is not a filter: when no broker matches, another type is returned.
  EXPECT_EQ(dao.findMatchingInstitution("The Bank", true)->name, "The Bank");  // no broker matches
  EXPECT_EQ(dao.findMatchingInstitution("the bank!", false)->name, "The Bank");
  EXPECT_EQ(dao.findMatchingInstitution("Bank", false)->id, bank);
  EXPECT_FALSE(dao.findMatchingInstitution("???", false));
  // An empty query must return before any SQL runs, which the unchanged statement count proves.
  const int before = db.statementCount();
  EXPECT_FALSE(dao.findMatchingInstitution("", false));
  EXPECT_EQ(db.statementCount(), before);
}

TEST_F(InstitutionsTest, InsertIfAbsentIsIdempotentAndInsertsForEmptyNames) {
  const QString ally = dao.insertInstitutionIfAbsent("Ally", "#616161");
  // The normalised names are equal, so the existing id comes back and the new colour is ignored.
  // The single colour given at the first insert fills both colour columns.
  EXPECT_EQ(dao.insertInstitutionIfAbsent("ally!", "#000000"), ally);
  const auto row = dao.getInstitution(ally);
  EXPECT_EQ(row->primaryColor, "#616161");
  EXPECT_EQ(row->secondaryColor, "#616161");
  EXPECT_EQ(row->isPreset, 0);
  // The name normalises to an empty string, which cannot match an earlier row, so the same call
  // twice makes two rows.
  const QString odd1 = dao.insertInstitutionIfAbsent("???", "#9E9E9E", "broker");
  const QString odd2 = dao.insertInstitutionIfAbsent("???", "#9E9E9E", "broker");
  EXPECT_NE(odd1, odd2);
  EXPECT_EQ(dao.getInstitution(odd1)->institutionType, "broker");
  EXPECT_EQ(dao.getInstitution(odd1)->name, "???");
  dao.softDeleteInstitution(ally);
  EXPECT_TRUE(dao.getInstitution(ally));  // by id, hidden or not
  // A hidden row is no match for the insert, so a new id is created.
  EXPECT_NE(dao.insertInstitutionIfAbsent("Ally", "#616161"), ally);
}

TEST_F(InstitutionsTest, ListsSortOrdersAndRecentIds) {
  const QString a = add("Zeta"), b = add("Alpha"), c = add("Mid");
  const QString br = add("Broker", "broker");
  // Positions are written from 1 in the order of the ids given. That order differs from both the
  // insertion order and the alphabet, so the list below can come from the sort column alone.
  dao.updateInstitutionSortOrders({c, a, b});
  for (const auto& [id, order] : std::vector<std::pair<QString, int>>{{c, 1}, {a, 2}, {b, 3}})
    EXPECT_EQ(scalar("SELECT sort_order FROM financial_institutions WHERE id = ?", {id}), order);
  std::vector<QString> names;
  for (const auto& fi : dao.getAllInstitutions()) names.push_back(fi.name);
  EXPECT_EQ(names, (std::vector<QString>{"Mid", "Zeta", "Alpha"}));
  ASSERT_EQ(dao.getAllBrokers().size(), 1u);
  EXPECT_EQ(dao.getAllBrokers()[0].id, br);

  NewBankAccount acc;
  acc.name = "A";
  acc.institutionId = a;
  bankAccountsDao(db).insertAccount(acc);
  // The loan becomes the later use, which puts its institution ahead of the bank account's. Recent
  // ids therefore draw on both tables.
  clock.advance(10);
  LoanInput loan;
  loan.name = "Car";
  loan.institutionId = c;
  loansDao(db).insertLoan(loan);
  EXPECT_EQ(dao.getRecentInstitutionIds(), (QStringList{c, a}));
}

TEST_F(InstitutionsTest, AutoLinkByNameSkipsGenericNames) {
  BankAccountsDao& accounts = bankAccountsDao(db);
  // Accounts that carry free text but no institution id, which is what linking by name works on.
  auto withText = [&](const QString& text) {
    NewBankAccount n;
    n.name = text;
    n.institution = text;
    return accounts.insertAccount(n);
  };
  const QString navy = withText("navy federal");
  const QString plainBank = withText("Bank");
  const QString other = withText("Chase");
  const QString fi = add("Credit Union");
  // A name of generic words links nothing.
  dao.autoLinkAccountsByName(fi, "Credit Union");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bank_accounts WHERE institution_id IS NOT NULL"), 0);

  const QString nf = add("Navy Federal Credit Union");
  dao.autoLinkAccountsByName(nf, "Navy Federal Credit Union");
  // The account text is a part of the institution's name, so it is linked. The other two texts do
  // not occur in that name and stay free.
  EXPECT_EQ(accounts.getAccountById(navy)->institutionId, nf);
  EXPECT_FALSE(accounts.getAccountById(other)->institutionId);
  EXPECT_FALSE(accounts.getAccountById(plainBank)->institutionId);

  const QString cb = add("Chase Bank");
  dao.autoLinkAccountsByName(cb, "Chase Bank");
  EXPECT_EQ(accounts.getAccountById(other)->institutionId, cb);
  EXPECT_EQ(accounts.getAccountById(plainBank)->institutionId, cb);  // free text "bank" is contained
}

}  // namespace
