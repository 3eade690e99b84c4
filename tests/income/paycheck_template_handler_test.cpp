/*
 * Checks how an income form becomes a stored paycheck template and how a template fills the form
 * again. The helpers build forms and templates with few fields set, so that a test changes just
 * what it is about. The list rules return a new list, while applying and clearing change the form
 * and the PaycheckTemplateState in place. Several tests act twice on one form, so later
 * expectations depend on the earlier steps.
 */
#include <gtest/gtest.h>

#include "core/clock.h"
#include "features/income/paycheck_template_handler.h"

namespace cw::test {
namespace {

BankAccountWithSnapshot bank(const QString& id) {
  BankAccountWithSnapshot a;
  a.id = id;
  a.name = id;
  return a;
}

InvestmentAccountWithSnapshot investment(const QString& id) {
  InvestmentAccountWithSnapshot a;
  a.account.id = id;
  a.account.name = id;
  return a;
}

// The thousands separator and the padded employer make tests go through number reading and
// trimming. Account A starts as the chosen one, and "gone" in later tests is an id missing from
// these lists.
PaycheckFormState form() {
  PaycheckFormState f = PaycheckFormState::forNew(QStringLiteral("A"));
  f.bankAccounts = {bank("A"), bank("B"), bank("C")};
  f.investmentAccounts = {investment("I")};
  f.amountText = QStringLiteral("2,000.00");
  f.sourceText = QStringLiteral("  Acme  ");
  return f;
}

// incomeType keeps its default, which the duplicate table relies on being "salary".
PaycheckTemplate stored(double net, double gross) {
  PaycheckTemplate t;
  t.name = QStringLiteral("Old");
  t.net = net;
  t.gross = gross;
  t.source = QStringLiteral("Acme");
  t.bankAccountId = QStringLiteral("A");
  return t;
}

PaycheckTemplate named(const QString& name, double net) {
  PaycheckTemplate t;
  t.name = name;
  t.net = net;
  return t;
}

TEST(PaycheckTemplateRules, UpdateKeepsPlacesAndDeleteTakesEveryOneOfTheName) {
  // A stands at positions 0 and 2 with different amounts, which tells replacing the first match
  // from replacing both.
  const std::vector<PaycheckTemplate> list = {named("A", 1), named("B", 2), named("A", 3), named("C", 4)};
  const auto updated = withTemplateUpdated(list, named("A", 9));
  ASSERT_EQ(updated.size(), 4u);
  EXPECT_EQ(updated[0], named("A", 9));
  EXPECT_EQ(updated[1], named("B", 2));
  EXPECT_EQ(updated[2], named("A", 9));
  EXPECT_EQ(withTemplateRemoved(list, "A"), (std::vector<PaycheckTemplate>{named("B", 2), named("C", 4)}));
  // A name not in the list changes nothing: updating never appends.
  EXPECT_EQ(withTemplateUpdated(list, named("Z", 1)), list);
}

TEST(PaycheckTemplateRules, DuplicatesAreTheSameSetupWithinACent) {
  // Cases after the first change one field of the stored setup. As doubles 1000.01 - 1000.00 comes
  // out just below 0.01, so it still counts as equal, while a difference of 0.02 does not.
  struct Case {
    const char* what;
    double net, gross;
    QString type, source, account;
    bool duplicate;
  } cases[] = {
      {"same", 1000.00, 1200.00, "salary", "Acme", "A", true},
      {"a cent apart as doubles", 1000.01, 1200.00, "salary", "Acme", "A", true},
      {"net 0.02 apart", 1000.02, 1200.00, "salary", "Acme", "A", false},
      {"gross 0.02 below", 1000.00, 1199.98, "salary", "Acme", "A", false},
      {"other type", 1000.00, 1200.00, "gig", "Acme", "A", false},
      {"other employer", 1000.00, 1200.00, "salary", "Beta", "A", false},
      {"other account", 1000.00, 1200.00, "salary", "Acme", "B", false},
  };
  const std::vector<PaycheckTemplate> list = {stored(1000.00, 1200.00)};
  for (const Case& c : cases) {
    PaycheckTemplate t = stored(c.net, c.gross);
    // A different name must not hide a duplicate, since names are not part of the comparison.
    t.name = QStringLiteral("Other name");
    t.incomeType = c.type;
    t.source = c.source;
    t.bankAccountId = c.account;
    t.deductions = {{QStringLiteral("Dental"), std::nullopt, 5}};  // sections are not compared
    EXPECT_EQ(isDuplicateTemplate(list, t), c.duplicate) << c.what;
  }
  // An absent employer or account matches an empty one.
  PaycheckTemplate bare = named("X", 5);
  bare.gross = 5;
  PaycheckTemplate blank = bare;
  // These hold an empty string, whereas bare holds no value at all; the two have to compare equal.
  blank.source = QString();
  blank.bankAccountId = QString();
  EXPECT_TRUE(isDuplicateTemplate({bare}, blank));
}

TEST(PaycheckTemplateBuild, TakesOnlyFilledRowsOfChosenSectionsAndListedAccounts) {
  PaycheckFormState f = form();
  f.grossText = QStringLiteral("oops");  // unreadable gross counts as net
  // One row passes. The others fall out for one reason apiece: no account, an amount of 0, and an
  // account the form does not list.
  f.splits = {{QStringLiteral("B"), QStringLiteral("150.00")},
              {std::nullopt, QStringLiteral("20")},
              {QStringLiteral("C"), QStringLiteral("0")},
              {QStringLiteral("gone"), QStringLiteral("30")}};
  f.logInvestment = true;
  // An unreadable match is taken as 0 and the row stays for its 100; in the second row the
  // employee's 0 drops it despite a match of 50.
  f.invContribs = {{QStringLiteral("I"), QStringLiteral("100"), QStringLiteral("x")},
                   {QStringLiteral("I"), QStringLiteral("0"), QStringLiteral("50")}};
  // A blank label is replaced by "Payroll Deduction", while a blank amount drops the row even
  // though it has a label.
  f.deductions = {{QStringLiteral("  "), QStringLiteral("health"), QStringLiteral("12.50")},
                  {QStringLiteral("Union"), std::nullopt, QStringLiteral("")}};
  f.bankAccountId = QStringLiteral("gone");

  const PaycheckTemplate all = buildPaycheckTemplate(f, 2000, templateNameFor(f), {true, true, true});
  EXPECT_EQ(all.name, "Acme");
  EXPECT_EQ(all.source, "Acme");
  EXPECT_EQ(all.gross, 2000);
  EXPECT_FALSE(all.bankAccountId) << "an account the form does not list is never stored";
  EXPECT_EQ(all.splits, (std::vector<TemplatedSplit>{{QStringLiteral("B"), 150}}));
  EXPECT_EQ(all.invContribs, (std::vector<TemplatedInvContrib>{{QStringLiteral("I"), 100, 0}}));
  EXPECT_EQ(all.deductions,
            (std::vector<TemplatedDeduction>{{QStringLiteral("Payroll Deduction"), QStringLiteral("health"), 12.5}}));

  // The form still holds valid rows here; a section that is switched off overrides them.
  const PaycheckTemplate none = buildPaycheckTemplate(f, 2000, "x", {false, false, false});
  EXPECT_TRUE(none.splits.empty() && none.invContribs.empty() && none.deductions.empty());

  // Rows count for the offer whether filled in or not; contributions only
  // while the switch is on.
  EXPECT_EQ(offeredTemplateSections(f), (TemplateSections{true, true, true}));
  f.logInvestment = false;
  EXPECT_EQ(offeredTemplateSections(f), (TemplateSections{true, false, true}));
  EXPECT_FALSE(offeredTemplateSections(PaycheckFormState::forNew()).any());
}

TEST(PaycheckTemplateBuild, NeedsAnAmountAboveZeroAndNamesByTypeWithoutEmployer) {
  PaycheckFormState f = form();
  for (const char* bad : {"", "0", "-5", "abc"}) {
    f.amountText = QString::fromLatin1(bad);
    EXPECT_FALSE(templateNetAmount(f)) << bad;
  }
  f.amountText = QStringLiteral("1,234.50");
  EXPECT_EQ(templateNetAmount(f), 1234.5);
  // An employer of blanks counts as none, so the name comes from the type: a known type gives its
  // label, an unknown one its raw text.
  f.sourceText = QStringLiteral("   ");
  f.incomeType = QStringLiteral("gig");
  EXPECT_EQ(templateNameFor(f), "Gig / Freelance");
  f.incomeType = QStringLiteral("odd");
  EXPECT_EQ(templateNameFor(f), "odd");
}

TEST(PaycheckTemplateApply, FillsTheFormAndLeavesDateNotesAndUnnamedAccount) {
  PaycheckFormState f = form();
  f.notesText = QStringLiteral("keep");
  f.showTypePrompt = true;
  const QDateTime date = f.payDate;
  PaycheckTemplateState ts;

  PaycheckTemplate t = named("Acme", 2000);
  // Half a cent above net counts as no separate gross, so the field stays empty; the later 1000.02
  // against 1000 is written out.
  t.gross = 2000.005;
  // A type may be mapped on the way in: "freelance" turns into "gig", and "bonus" further down
  // into "salary".
  t.incomeType = QStringLiteral("freelance");
  // Building drops a split to an unlisted account, but applying keeps the row without an account,
  // which is why two rows are expected below.
  t.splits = {{QStringLiteral("B"), 150}, {QStringLiteral("gone"), 10}};
  t.invContribs = {{QStringLiteral("I"), 100, 0}};
  t.deductions = {{QStringLiteral("Dental"), std::nullopt, 1234.5}};
  applyPaycheckTemplate(f, ts, t);
  EXPECT_EQ(ts.activeName, "Acme");
  EXPECT_EQ(f.amountText, "2,000.00");
  EXPECT_TRUE(f.grossText.isEmpty()) << "gross within a cent of net";
  EXPECT_EQ(f.sourceText, "");
  EXPECT_EQ(f.incomeType, "gig");
  EXPECT_EQ(f.bankAccountId, "A") << "a template without an account keeps the chosen one";
  EXPECT_FALSE(f.showTypePrompt);
  ASSERT_EQ(f.splits.size(), 2u);
  EXPECT_EQ(f.splits[0].accountId, "B");
  EXPECT_FALSE(f.splits[1].accountId);
  ASSERT_EQ(f.invContribs.size(), 1u);
  EXPECT_TRUE(f.invContribs[0].employerMatch.isEmpty());
  EXPECT_TRUE(f.logInvestment);
  EXPECT_EQ(f.deductions.at(0).amount, "1,234.50");
  EXPECT_EQ(f.notesText, "keep");
  EXPECT_EQ(f.payDate, date);

  // A second template goes onto the already filled form: splits and the investment switch from the
  // first must not linger.
  PaycheckTemplate other = named("Beta", 1000);
  other.gross = 1000.02;
  other.incomeType = QStringLiteral("bonus");
  other.bankAccountId = QStringLiteral("C");
  applyPaycheckTemplate(f, ts, other);
  EXPECT_EQ(f.grossText, "1,000.02");
  EXPECT_EQ(f.incomeType, "salary");
  EXPECT_EQ(f.bankAccountId, "C");
  EXPECT_TRUE(f.splits.empty());
  EXPECT_FALSE(f.logInvestment);
}

TEST(PaycheckTemplateClear, EmptiesTheFormButKeepsTypeAndAccount) {
  const qint64 now = QDateTime(QDate(2024, 6, 15), QTime(9, 30)).toMSecsSinceEpoch();
  // The override has to be alive when the form is cleared, because the new pay date is compared
  // with now to the millisecond.
  ScopedClockOverride clock(now);
  PaycheckFormState f = form();
  f.incomeType = QStringLiteral("gig");
  f.bankAccountId = QStringLiteral("B");
  f.setPayDay(QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
  EXPECT_EQ(f.status(), "posted");
  f.grossText = f.notesText = QStringLiteral("x");
  f.logInvestment = true;
  f.splits.emplace_back();
  f.invContribs.emplace_back();
  f.deductions.emplace_back();
  // Clearing forgets which template is active but leaves the stored list alone, hence one template
  // remains.
  PaycheckTemplateState ts{{named("Acme", 1)}, QStringLiteral("Acme")};
  clearPaycheckTemplate(f, ts);
  EXPECT_FALSE(ts.activeName);
  EXPECT_EQ(ts.templates.size(), 1u);
  EXPECT_TRUE(f.amountText.isEmpty() && f.grossText.isEmpty() && f.sourceText.isEmpty() && f.notesText.isEmpty());
  EXPECT_EQ(f.payDate.toMSecsSinceEpoch(), now);
  EXPECT_EQ(f.status(), "posted");
  EXPECT_FALSE(f.logInvestment);
  EXPECT_TRUE(f.splits.empty() && f.invContribs.empty() && f.deductions.empty());
  EXPECT_EQ(f.incomeType, "gig");
  EXPECT_EQ(f.bankAccountId, "B");
}

}  // namespace
}  // namespace cw::test
