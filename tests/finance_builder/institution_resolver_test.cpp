// The institution resolver: the interview's creating form and discovery's
// looking-up form over a temporary database.
#include "core/database/daos/institutions_dao.h"
#include "core/database/tables/all_tables.h"
#include "features/ai/finance_builder/components/ai_setup_step/institution_resolver.h"
#include "finance_builder_fixture.h"

namespace cw::test {
namespace institution_resolver_test {

// Starts each test with an empty institution table, so a row count tells exactly what the test
// stored and what the resolver created.
class InstitutionResolverTest : public FinanceBuilderTest {
 protected:
  InstitutionsDao dao{db};
  qint64 now = QDateTime(QDate(2024, 3, 5), QTime(10, 0)).toMSecsSinceEpoch();

  // The colour differs from the one the resolver gives to rows it creates. The type is set
  // separately, since insert() takes none.
  void storeInstitution(const QString& id, const QString& name, const QString& type = QStringLiteral("bank")) {
    auto c = FinancialInstitutionsCompanion::insert(id, name, "#111111", "#111111", now);
    c.institutionType = type;
    db.insert(c);
  }
  static DiscoveredAccount draft(std::optional<QString> institution) {
    DiscoveredAccount a = account(QStringLiteral("Acct"));
    a.institution = std::move(institution);
    return a;
  }
  // Without the preset institutions a new database holds.
  void SetUp() override {
    // The base goes first to connect the notification counter, which this override would otherwise
    // drop.
    FinanceBuilderTest::SetUp();
    db.customStatement("DELETE FROM financial_institutions");
  }
  std::vector<FinancialInstitution> institutions() { return db.select<FinancialInstitution>(); }
};

TEST_F(InstitutionResolverTest, VagueAndShortHintsAreNeverLinkedOrCreated) {
  // The stored name contains the words "bank" and "the", so a loose match on a vague hint would
  // show up as a link to fi1.
  storeInstitution("fi1", "Bank of the Hills");
  for (const char* hint : {"my bank", "  Bank ", "n/a", "NONE", "Credit Union", "ab", "the bank"}) {
    // The hint still comes back as the name, trimmed but in its own case, and without an id: "
    // Bank " gives "Bank".
    EXPECT_EQ(resolveOrCreateInstitution(dao, QLatin1String(hint), false),
              (ResolvedInstitution{std::nullopt, QString::fromLatin1(hint).trimmed()}))
        << hint;
    std::vector<DiscoveredAccount> drafts{draft(QLatin1String(hint))};
    resolveDraftInstitutions(dao, drafts, {.createIfAbsent = true});
    EXPECT_FALSE(drafts[0].institutionId) << hint;
    EXPECT_EQ(drafts[0].institution, QString::fromLatin1(hint).trimmed()) << "the creating form trims";
    // A second list is needed because resolveDraftInstitutions changes the drafts in place, and
    // the first list has already been trimmed.
    std::vector<DiscoveredAccount> lookedUp{draft(QLatin1String(hint))};
    resolveDraftInstitutions(dao, lookedUp);
    EXPECT_EQ(lookedUp[0].institution, QString::fromLatin1(hint)) << "the looking-up form leaves it untouched";
    EXPECT_FALSE(lookedUp[0].institutionId);
  }
  EXPECT_EQ(resolveOrCreateInstitution(dao, QStringLiteral("   "), false), ResolvedInstitution{});
  EXPECT_EQ(institutions().size(), 1u) << "nothing created";
}

TEST_F(InstitutionResolverTest, TheCreatingFormLinksToTheStoredName) {
  storeInstitution("fi1", "Chase");
  // Outer spaces and the added word "Bank" do not prevent the match, and the result carries the
  // stored spelling "Chase", not the hint's.
  EXPECT_EQ(resolveOrCreateInstitution(dao, QStringLiteral(" Chase Bank "), false),
            (ResolvedInstitution{QStringLiteral("fi1"), QStringLiteral("Chase")}));
  // The last argument marks a broker hint. It prefers no new row over a bank that matches, and
  // case is ignored; where nothing matches, as with Vanguard below, it sets the type of the new
  // row.
  const ResolvedInstitution broker = resolveOrCreateInstitution(dao, QStringLiteral("chase"), true);
  EXPECT_EQ(broker.id, QStringLiteral("fi1")) << "a broker hint takes a stored bank";

  const ResolvedInstitution created = resolveOrCreateInstitution(dao, QStringLiteral("Vanguard"), true);
  ASSERT_TRUE(created.id);
  EXPECT_EQ(created.name, QStringLiteral("Vanguard"));
  const auto row = dao.getInstitution(*created.id);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->institutionType, QStringLiteral("broker"));
  EXPECT_EQ(row->primaryColor, QStringLiteral("#9E9E9E"));
  EXPECT_EQ(row->secondaryColor, QStringLiteral("#9E9E9E"));
}

TEST_F(InstitutionResolverTest, DraftsOfOneCallShareANewInstitution) {
  std::vector<DiscoveredAccount> drafts{draft(QStringLiteral("Acme Credit Union")), draft(std::nullopt),
                                        draft(QStringLiteral("  ")), draft(QStringLiteral("acme credit union"))};
  // The first draft creates the row and the fourth, differing in case, must find it. That works
  // just when each draft is looked up after the earlier ones were stored. The missing and the
  // blank name create nothing.
  resolveDraftInstitutions(dao, drafts, {.createIfAbsent = true});
  ASSERT_EQ(institutions().size(), 1u) << "one row for both";
  const QString id = institutions()[0].id;
  EXPECT_EQ(drafts[0].institutionId, id);
  EXPECT_EQ(drafts[3].institutionId, id);
  EXPECT_EQ(drafts[3].institution, QStringLiteral("Acme Credit Union")) << "the stored name as stored";
  EXPECT_FALSE(drafts[1].institutionId);
  EXPECT_EQ(drafts[2].institution, QStringLiteral("  ")) << "a blank draft is skipped";
}

TEST_F(InstitutionResolverTest, TheLookingUpFormLinksMatchesAndLeavesTheRest) {
  storeInstitution("fi1", "Fidelity Bank");
  storeInstitution("fi2", "Fidelity", QStringLiteral("broker"));
  std::vector<DiscoveredAccount> drafts{draft(QStringLiteral(" fidelity ")), draft(QStringLiteral("Nowhere Trust"))};
  // Copied before the call, since the drafts are changed in place and the original could not be
  // compared afterwards.
  const DiscoveredAccount untouched = drafts[1];
  // Without createIfAbsent an unknown name adds no row. " fidelity " is close to both stored
  // names, and the broker option goes with fi2, the row of type broker.
  resolveDraftInstitutions(dao, drafts, {.broker = true});
  EXPECT_EQ(drafts[0].institutionId, QStringLiteral("fi2"));
  EXPECT_EQ(drafts[0].institution, QStringLiteral("Fidelity"));
  EXPECT_EQ(drafts[1], untouched) << "exactly as it was";
  EXPECT_EQ(institutions().size(), 2u);
}

TEST_F(InstitutionResolverTest, AnErrorKeepsTheDraftsResolvedBeforeIt) {
  // The order matters: the draft that succeeds stands before the one that fails, so its result can
  // be checked after the exception.
  std::vector<DiscoveredAccount> drafts{draft(QStringLiteral("First Federal")), draft(QStringLiteral("Second Savings Co"))};
  // The second draft's insert fails: a trigger refuses that one name.
  db.customStatement(
      "CREATE TRIGGER refuse_second BEFORE INSERT ON financial_institutions WHEN NEW.name = 'Second Savings Co' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // The exception reaches the caller, and the drafts are not handled as one unit. SQLite's ABORT
  // undoes the refused statement alone, so the row for First Federal remains, and a caller must
  // expect a partly resolved list.
  EXPECT_ANY_THROW(resolveDraftInstitutions(dao, drafts, {.createIfAbsent = true}));
  EXPECT_TRUE(drafts[0].institutionId) << "the earlier draft keeps its new values";
  EXPECT_FALSE(drafts[1].institutionId);
  ASSERT_EQ(institutions().size(), 1u) << "the institution created for it stays";
  EXPECT_EQ(institutions()[0].name, QStringLiteral("First Federal"));
}

}  // namespace institution_resolver_test
}  // namespace cw::test
