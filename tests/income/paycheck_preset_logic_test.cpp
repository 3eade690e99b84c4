/*
 * Checks the wording, validation, ordering, saving and applying of paycheck presets. The wording
 * and amount tests feed tables of values to free functions and compare the results. The save tests
 * send form values through checkPresetForm, hand the resulting input and a list of drafts to
 * savePaycheckPreset, and read the rows back from a database in a temporary folder. The position
 * of a draft in its list becomes its stored sort order, so a moveDraft before the save decides
 * what is stored. Tests that compare times hold the clock still.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/income/alloc_draft.h"
#include "features/income/paycheck_preset_logic.h"
#include "support/local_time.h"
#include "support/new_york_time.h"
#include "support/temp_dir.h"

using namespace cw;
using namespace cw::test;

namespace {

// Builds a draft without an id, which a save stores as a new allocation. The type simply repeats
// the category, and by default the draft is a fixed amount that applies automatically.
AllocDraft draft(const QString& label, const QString& category, std::optional<double> fixed,
                 std::optional<double> percent = {}, bool isPercent = false, bool autoApply = true) {
  AllocDraft d;
  d.label = label;
  d.category = category;
  d.type = category;
  d.fixedAmount = fixed;
  d.percentOfGross = percent;
  d.isPercent = isPercent;
  d.autoApply = autoApply;
  return d;
}

// Builds a stored allocation row, where the two flags are the integers 0 and 1 rather than
// booleans. The id is the same for each call, so these rows suit pure calculations and not inserts
// side by side.
PaycheckAllocation allocation(std::optional<double> fixed, std::optional<double> percent, bool isPercent,
                              const QString& category = QStringLiteral("investment"), bool autoApply = true) {
  PaycheckAllocation a;
  a.id = QStringLiteral("a");
  a.category = category;
  a.label = QStringLiteral("401k");
  a.fixedAmount = fixed;
  a.percentOfGross = percent;
  a.isPercent = isPercent ? 1 : 0;
  a.autoApply = autoApply ? 1 : 0;
  return a;
}

TEST(PaycheckPresetWords, ListLineNamesTypeFrequencyAndPay) {
  struct Case {
    const char* type;
    const char* frequency;
    double net;
    // An absent gross drops the bracketed part of the line, while a gross of 0 is still a value
    // and prints as $0.00.
    std::optional<double> gross;
    const char* line;
  } cases[] = {
      {"salary", "biweekly", 1800, 2400, "Salary · Bi-weekly · $1,800.00 net (gross $2,400.00)"},
      {"gig", "irregular", 950.5, {}, "Gig · Irregular · $950.50 net"},
      {"other", "semimonthly", 10, 0, "Other · Semi-monthly · $10.00 net (gross $0.00)"},
      {"bonus", "quarterly", 1, {}, "bonus · quarterly · $1.00 net"},  // unknown codes as stored
  };
  for (const Case& c : cases) {
    PaycheckPreset p;
    p.incomeType = c.type;
    p.payFrequency = c.frequency;
    p.typicalNet = c.net;
    p.typicalGross = c.gross;
    EXPECT_EQ(presetSummaryLine(p), QString::fromUtf8(c.line)) << c.type;
  }
}

// Four functions word the same category code for different places, so bank_split reads three
// different ways. A code without a wording, such as hsa, comes back unchanged from all four.
TEST(PaycheckPresetWords, EachPlaceNamesACategoryItsOwnWay) {
  struct Case {
    const char* code;
    const char* tile;
    const char* row;
    const char* menu;
    const char* summary;
  } cases[] = {
      {"bank_split", "Bank split", "Deposit split", "Direct deposit split", "Direct deposit split"},
      {"tax", "Tax", "Tax", "Tax withholding", "Tax withheld"},
      {"se_tax", "SE tax", "SE tax", "SE tax set-aside", "SE tax set-aside"},
      {"hsa", "hsa", "hsa", "hsa", "hsa"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(allocationTileLabel(c.code), c.tile);
    EXPECT_EQ(allocationRowLabel(c.code), c.row);
    EXPECT_EQ(allocationMenuLabel(c.code), c.menu);
    EXPECT_EQ(allocationSummaryLabel(c.code), c.summary);
  }
}

// The tile shows the amount and the row shows just a percentage. 6.25 is rounded to 6.3% in both.
// With the percentage flag on but no percentage, the tile says 0% and ignores the fixed 50, while
// the row leaves the bracket out.
TEST(PaycheckPresetWords, TileAndRowSubtitles) {
  struct Case {
    AllocDraft draft;
    const char* tile;
    const char* row;
  } cases[] = {
      {draft("401k", "investment", {}, 6.25, true), "Investment · 6.3% of gross", "Investment (6.3%)"},
      {draft("401k", "investment", 50, {}, true), "Investment · 0% of gross", "Investment"},
      {draft("Fed", "tax", 120), "Tax · $120.00", "Tax"},
      {draft("Save", "bank_split", {}, {}, false, false), "Bank split · $0.00 (info only)",
       "Deposit split (info only)"},
      // A percentage stored with the flag off is not one.
      {draft("HSA", "pretax", 1234.5, 4), "Pre-tax · $1,234.50", "Pre-tax"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(allocTileSubtitle(c.draft), QString::fromUtf8(c.tile));
    // The draft is copied field by field into a stored row so that both subtitles are judged on
    // the same values.
    PaycheckAllocation row;
    row.category = c.draft.category;
    row.fixedAmount = c.draft.fixedAmount;
    row.percentOfGross = c.draft.percentOfGross;
    row.isPercent = c.draft.isPercent ? 1 : 0;
    row.autoApply = c.draft.autoApply ? 1 : 0;
    EXPECT_EQ(allocationRowSubtitle(row), QString::fromUtf8(c.row));
  }
}

// The target is the index the draft has once it has been taken out and put back: moving 0 to 2 in
// ABC gives BCA, not BAC. An index outside the list, such as 3 or -1, leaves the order as it was.
TEST(PaycheckPresetDrafts, MoveTakesTheDraftToItsPlaceAfterTheMove) {
  struct Case {
    int from, to;
    const char* order;
  } cases[] = {{2, 0, "CAB"}, {0, 2, "BCA"}, {0, 1, "BAC"}, {1, 1, "ABC"}, {3, 0, "ABC"}, {0, -1, "ABC"}};
  for (const Case& c : cases) {
    std::vector<AllocDraft> drafts{draft("A", "tax", 1), draft("B", "tax", 2), draft("C", "tax", 3)};
    moveDraft(drafts, c.from, c.to);
    QString order;
    for (const AllocDraft& d : drafts) order += d.label;
    EXPECT_EQ(order, c.order) << c.from << " -> " << c.to;
  }
}

TEST(PaycheckPresetForm, ChecksNameAndNetOnly) {
  struct Case {
    const char* name;
    const char* net;
    const char* gross;
    // Null marks a case that must pass without an error.
    const char* error;
  } cases[] = {
      {"   ", "100", "", "Preset name is required"},
      {"Job", "0", "", "Enter a valid typical net pay"},
      {"Job", "", "", "Enter a valid typical net pay"},
      {"Job", "abc", "", "Enter a valid typical net pay"},
      {"Job", "-5", "", "Enter a valid typical net pay"},
      {"Job", "1,500.25", "abc", nullptr},
      {"Job", "0.01", "", nullptr},
  };
  for (const Case& c : cases) {
    PresetFormValues v;
    v.name = c.name;
    v.typicalNet = c.net;
    v.typicalGross = c.gross;
    const PresetFormCheck check = checkPresetForm(v);
    if (c.error) {
      EXPECT_EQ(check.error, QString(c.error)) << c.name << " / " << c.net;
    } else {
      EXPECT_FALSE(check.error) << c.net;
    }
  }
  // The input that leaves the check is already trimmed and parsed. An employer of nothing but
  // spaces becomes an absent value, not an empty string.
  PresetFormValues v;
  v.name = "  Acme payroll  ";
  v.employer = "   ";
  v.typicalNet = "1,500.25";
  v.typicalGross = "2,000";
  v.incomeType.clear();
  v.payFrequency.clear();
  const PaycheckPresetInput in = checkPresetForm(v).input;
  EXPECT_EQ(in.name, "Acme payroll");
  EXPECT_EQ(in.employer, std::nullopt);
  EXPECT_DOUBLE_EQ(in.typicalNet, 1500.25);
  EXPECT_EQ(in.typicalGross, 2000.0);
  // An empty choice falls back to the defaults.
  EXPECT_EQ(in.incomeType, "salary");
  EXPECT_EQ(in.payFrequency, "biweekly");
}

// The order of the members matters: the database file lives in dir and dao refers into db, so each
// must be built after what it depends on. Destruction runs in reverse, which ends the database
// before its folder.
class PresetSaveTest : public ::testing::Test {
 protected:
  TempDir dir;
  // The clock stands still at 9:00 unless a test moves it, so stored timestamps can be compared
  // for equality.
  ScopedClockOverride clock{localMs(2024, 6, 14, 9)};
  AppDatabase db{openEncryptedDatabaseAtPath(testKey(), dir.file("p.db"))};
  PaycheckPresetsDao& dao = db.dao<PaycheckPresetsDao>();

  // Goes through the form check, so the tests save what a user's typing would give: a trimmed
  // name, a net of 1800 and no gross.
  PaycheckPresetInput input(const QString& name = QStringLiteral("Job")) {
    PresetFormValues v;
    v.name = name;
    v.typicalNet = QStringLiteral("1,800");
    return checkPresetForm(v).input;
  }
  // Reads the first column of the first row, so the query must return a row, as a plain COUNT(*)
  // does even on an empty table.
  qint64 count(const QString& sql) { return db.customSelect(sql).front().at(0).toInteger(); }
  // Pairs each label with its stored number in the order the DAO returns them, so one comparison
  // covers both. Hidden allocations are not among them.
  QStringList storedOrder(const QString& presetId) {
    QStringList out;
    for (const PaycheckAllocation& a : dao.getAllocationsForPreset(presetId))
      out << a.label + QLatin1Char(':') + QString::number(a.sortOrder);
    return out;
  }
};

TEST_F(PresetSaveTest, NewPresetIsActiveWithItsDraftsInListOrder) {
  // B has both a fixed 5 and 6 percent with the flag on, and C has 2 percent with the flag off, so
  // the save has to choose between amounts.
  std::vector<AllocDraft> drafts{draft("A", "tax", 100), draft("B", "investment", 5, 6, true),
                                 draft("C", "pretax", {}, 2, false)};
  moveDraft(drafts, 2, 0);  // C, A, B
  const QString id = savePaycheckPreset(db, std::nullopt, input("  Acme  "), drafts);
  const PaycheckPreset p = *dao.getPreset(id);
  EXPECT_EQ(p.name, "Acme");
  EXPECT_EQ(p.isActive, 1);
  // Equal because the clock does not move during the save.
  EXPECT_EQ(p.createdAt, p.lastModified);
  EXPECT_EQ(p.typicalGross, std::nullopt);
  EXPECT_EQ(storedOrder(id), QStringList({"C:0", "A:1", "B:2"}));
  // Only the amount that applies is stored.
  const auto rows = dao.getAllocationsForPreset(id);
  // C came first after the move. Its flag is off and it has no fixed amount, so its 2 percent is
  // dropped and both columns stay null. B, now last, keeps 6 percent and loses its fixed 5.
  EXPECT_EQ(rows[0].fixedAmount, std::nullopt);
  EXPECT_EQ(rows[0].percentOfGross, std::nullopt);
  EXPECT_EQ(rows[2].fixedAmount, std::nullopt);
  EXPECT_EQ(rows[2].percentOfGross, 6.0);
  EXPECT_EQ(rows[2].isPercent, 1);
}

TEST_F(PresetSaveTest, EditRewritesOrderAndHidesRemovedDrafts) {
  const QString id = savePaycheckPreset(db, std::nullopt, input(),
                                        {draft("A", "tax", 1), draft("B", "tax", 2), draft("C", "tax", 3)});
  std::vector<AllocDraft> drafts;
  // Drafts rebuilt from stored rows carry their ids, which lets the save update A and C instead of
  // inserting them again.
  for (const PaycheckAllocation& a : dao.getAllocationsForPreset(id)) drafts.push_back(AllocDraft::fromAllocation(a));
  const QString removedId = *drafts[1].id;
  drafts.erase(drafts.begin() + 1);
  drafts.push_back(draft("D", "posttax", 4));
  // A minute's gap separates the edit from the first save, so the hidden time checked below can
  // come only from the edit.
  clock.advance(60'000);
  EXPECT_EQ(savePaycheckPreset(db, id, input("Renamed"), drafts), id);
  EXPECT_EQ(storedOrder(id), QStringList({"A:0", "C:1", "D:2"}));
  EXPECT_EQ(dao.getPreset(id)->name, "Renamed");
  // Read straight from the table, because the DAO's list leaves hidden rows out.
  const auto removed = *db.selectOne<PaycheckAllocation>("WHERE id = ?", {removedId});
  EXPECT_EQ(removed.isHidden, 1);
  EXPECT_EQ(removed.hiddenAt, clock.now());
  // Three original rows and D make four: B was hidden rather than deleted, and neither A nor C was
  // duplicated.
  EXPECT_EQ(count("SELECT COUNT(*) FROM paycheck_allocations"), 4);
  EXPECT_EQ(count("SELECT COUNT(*) FROM paycheck_presets"), 1);
}

// The trigger lets A through at sort order 0 and aborts on B at 1, so the save fails partway.
// Empty tables afterwards show that preset and allocations share one transaction. The same drafts
// can then be saved again as they are.
TEST_F(PresetSaveTest, FailureOnALaterAllocationKeepsNothingAndARetryWritesOnePreset) {
  db.customStatement(
      "CREATE TRIGGER fail_second BEFORE INSERT ON paycheck_allocations WHEN NEW.sort_order = 1 "
      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  const std::vector<AllocDraft> drafts{draft("A", "tax", 1), draft("B", "tax", 2)};
  EXPECT_ANY_THROW(savePaycheckPreset(db, std::nullopt, input(), drafts));
  EXPECT_EQ(count("SELECT COUNT(*) FROM paycheck_presets"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM paycheck_allocations"), 0);
  db.customStatement("DROP TRIGGER fail_second");
  const QString id = savePaycheckPreset(db, std::nullopt, input(), drafts);
  EXPECT_EQ(count("SELECT COUNT(*) FROM paycheck_presets"), 1);
  EXPECT_EQ(storedOrder(id), QStringList({"A:0", "B:1"}));
}

// 7.5 percent of 2,010 is 150.75, while the fixed 1,500 ignores both the gross and its unused 9
// percent. An amount of 0 becomes an empty field, not "0.00".
TEST(PaycheckLogAmounts, PercentagesFollowTheGrossAndFixedAmountsStay) {
  struct Case {
    PaycheckAllocation a;
    double gross;
    double amount;
    const char* field;
  } cases[] = {
      {allocation({}, 7.5, true), 2000, 150, "150.00"},
      {allocation({}, 7.5, true), 2010, 150.75, "150.75"},
      {allocation({}, 7.5, true), 0, 0, ""},
      {allocation(80, {}, true), 2000, 80, "80.00"},  // a percentage without a value reads its fixed amount
      {allocation({}, {}, true), 2000, 0, ""},
      {allocation(1500, 9, false), 2000, 1500, "1,500.00"},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(allocationAmountFor(c.a, c.gross), c.amount) << c.gross;
    EXPECT_EQ(allocationFieldText(allocationAmountFor(c.a, c.gross)), c.field);
  }
  // Following the gross takes both the flag and a percentage; either one alone leaves the amount
  // fixed.
  EXPECT_TRUE(followsGross(allocation({}, 7.5, true)));
  EXPECT_FALSE(followsGross(allocation(80, {}, true)));
  EXPECT_FALSE(followsGross(allocation(80, 7.5, false)));
}

// Two of the six texts survive: commas and outer spaces are tolerated, and what is not a number
// above zero is left out. A typed "0.00" therefore does not set an amount to nothing.
TEST(PaycheckLogAmounts, OnlyAmountsAboveZeroOverride) {
  const QHash<QString, double> o = amountOverrides(
      {{"empty", ""}, {"zero", "0.00"}, {"text", "abc"}, {"grouped", "1,500"}, {"spaced", " 12.5 "}, {"neg", "-3"}});
  EXPECT_EQ(o.size(), 2);
  EXPECT_DOUBLE_EQ(o.value("grouped"), 1500);
  EXPECT_DOUBLE_EQ(o.value("spaced"), 12.5);
}

// Another day's paycheck is that day's midnight; today's keeps the moment
// it is logged, as every form's row of today does.
TEST(PaycheckLogAmounts, PaycheckCarriesThePresetsTypeAndItsDay) {
  ScopedClockOverride clock(localMs(2024, 3, 12, 21, 30));
  PaycheckPreset p;
  p.incomeType = "other";
  p.primaryAccountId = QStringLiteral("chk");
  // Just eleven hours separate midnight and noon on such a day, so taking twelve off noon would
  // land at 23:00 on the day before. The expected pay date is the calendar day's own midnight.
  const QDateTime day = QDateTime::fromMSecsSinceEpoch(localMs(2024, 3, 10, 12));  // clocks move forward that day
  const PaycheckApplication withPreset =
      paycheckFromPreset(p, "P", 2000, 1500, "  Acme  ", "   ", day, {{"a", 5.0}});
  EXPECT_EQ(withPreset.incomeType, "other");
  EXPECT_EQ(withPreset.bankAccountId, QString("chk"));
  EXPECT_EQ(withPreset.incomeSource, QString("Acme"));
  EXPECT_EQ(withPreset.notes, std::nullopt);
  EXPECT_EQ(withPreset.payDate, localMs(2024, 3, 10));
  EXPECT_EQ(withPreset.amountOverrides.value("a"), 5.0);
  // Without a preset the type falls back to salary and there is no account, yet the given preset
  // id is still carried along.
  const PaycheckApplication without = paycheckFromPreset(std::nullopt, "gone", 2000, 1500, "", "", day, {});
  EXPECT_EQ(without.incomeType, "salary");
  EXPECT_EQ(without.bankAccountId, std::nullopt);
  EXPECT_EQ(without.presetId, "gone");
  // A quarter of a second past the frozen clock shows that today's pay date is the moment passed
  // in, neither cut to midnight nor read from the clock.
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(localMs(2024, 3, 12, 21, 30) + 250);
  EXPECT_EQ(paycheckFromPreset(p, "P", 2000, 1500, "", "", now, {}).payDate, now.toMSecsSinceEpoch());
}

}  // namespace
