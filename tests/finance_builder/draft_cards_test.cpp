/*
 * Checks the texts and empty drafts behind the draft cards of the AI setup step: card titles and
 * subtitles, the details heading, the tab banner, the rewards row and the add buttons. A draft is
 * a variant that can hold an account, a subscription or a paycheck, and small builders fill only
 * the fields a case needs. Tabs go by index: 0 bank accounts, 1 credit cards, 2 loans, 3
 * investments, 4 subscriptions. For banners and the rewards row, drafts are first put in a tab of
 * an InterviewModel, which the function then reads.
 */
#include <gtest/gtest.h>

#include "features/ai/finance_builder/components/ai_setup_step/draft_cards.h"
#include "features/ai/finance_builder/components/ai_setup_step/interview_model.h"

namespace cw::test {
namespace {

// The id is derived from the name, so two accounts of the same name, or two without one, share an
// id.
DiscoveredAccount account(const char* type, const QString& name = {}) {
  DiscoveredAccount a;
  a.discoveryId = QStringLiteral("id-") + name;
  a.accountType = QString::fromUtf8(type);
  a.suggestedName = name;
  return a;
}

CcRewardRateInput reward(const char* category) {
  CcRewardRateInput r;
  r.categoryHint = QString::fromUtf8(category);
  return r;
}

AddSubscriptionAction subscription(const QString& name, double amount, std::optional<int> day = {}) {
  AddSubscriptionAction s(name, amount, QStringLiteral("monthly"), QStringLiteral("USD"), 1.0);
  s.billingDay = day;
  return s;
}

TEST(DraftCards, SummariesOfEachKind) {
  // No name is given, so the title falls back to the institution, which the subtitle then names as
  // well.
  DiscoveredAccount bank = account("bank");
  bank.institution = QStringLiteral("Ally");
  bank.currentBalance = 2300.4;
  bank.bankAccountSubtype = QStringLiteral("savings");

  DiscoveredAccount card = account("credit_card", QStringLiteral("Sapphire"));
  card.institution = QStringLiteral("Chase");
  card.creditLimit = 10000;
  card.apr = 24.99;
  card.rewards = {reward("Dining"), reward("Travel"), reward("Groceries")};
  // The variants are copies, so trimming their rewards leaves card with its three. The later ones
  // start from noRewards, which is why their subtitles all end in no rewards.
  DiscoveredAccount oneReward = card;
  oneReward.rewards.resize(1);
  DiscoveredAccount noRewards = card;
  noRewards.rewards.clear();
  // The rate as the user or the model gave it, never rounded to one decimal.
  DiscoveredAccount wholeRate = noRewards;
  wholeRate.apr = 24;
  DiscoveredAccount oneDecimal = noRewards;
  oneDecimal.apr = 19.5;
  // What the user gave of a card is shown: its last 4 digits and what it owes.
  DiscoveredAccount owing = noRewards;
  owing.lastFour = QStringLiteral("1111");
  owing.currentBalance = 620;
  // No subtype is set here, yet the expected subtitle says Checking Account: an unset subtype
  // reads as checking.
  DiscoveredAccount maskedChecking = account("bank", QStringLiteral("Checking"));
  maskedChecking.lastFour = QStringLiteral("4821");
  maskedChecking.currentBalance = 50;

  DiscoveredAccount loan = account("loan", QStringLiteral("Car"));
  loan.loanType = QStringLiteral("auto");
  loan.currentBalance = 18499.5;
  // Every figure the user gave of a loan: "originally $22,000, $14,300 left, 5.9% APR, $410 a month".
  DiscoveredAccount given = loan;
  given.originalPrincipal = 22000;
  given.currentBalance = 14300;
  given.apr = 5.9;
  given.monthlyPayment = 410;
  // heloc has no label of its own and shows as plain Loan; with no balance set, nothing follows
  // it.
  DiscoveredAccount otherLoan = account("loan", QStringLiteral("Family"));
  otherLoan.loanType = QStringLiteral("heloc");

  DiscoveredAccount college = account("investment", QStringLiteral("College"));
  // A subtype without a label is left out and not shown raw, so 529 leaves just the balance.
  college.bankAccountSubtype = QStringLiteral("529");
  college.currentBalance = 5000;
  DiscoveredAccount roth = college;
  roth.bankAccountSubtype = QStringLiteral("roth_ira");

  // An unrecognised account type yields neither title nor subtitle, even though this one has the
  // name Odd.
  DiscoveredAccount unknown = account("mystery", QStringLiteral("Odd"));
  DiscoveredAccount untitledChecking = account("bank");

  struct Case {
    const char* name;
    AiDraft draft;
    QString title;
    QString subtitle;
  };
  // Subtitles join the known parts with a dash, and an unset part vanishes together with its
  // separator. A card's rewards part is the exception and stays at zero, as no rewards. Money gets
  // grouping and two decimals, 10000 becoming $10,000.00, while rates keep their own digits: 24,
  // 19.5, 24.99. Due days take English ordinals, so 22 gives 22nd but 11 gives 11th.
  const Case cases[] = {
      {"bank at Ally", bank, QStringLiteral("Ally"), QStringLiteral("Ally - Savings Account - $2,300.40")},
      {"card with three rewards", card, QStringLiteral("Sapphire"),
       QStringLiteral("Chase - $10,000.00 limit - 24.99% APR - 3 rewards")},
      {"card with one reward", oneReward, QStringLiteral("Sapphire"),
       QStringLiteral("Chase - $10,000.00 limit - 24.99% APR - 1 reward")},
      {"card without rewards", noRewards, QStringLiteral("Sapphire"),
       QStringLiteral("Chase - $10,000.00 limit - 24.99% APR - no rewards")},
      {"card at a whole rate", wholeRate, QStringLiteral("Sapphire"),
       QStringLiteral("Chase - $10,000.00 limit - 24% APR - no rewards")},
      {"card at a rate of one decimal", oneDecimal, QStringLiteral("Sapphire"),
       QStringLiteral("Chase - $10,000.00 limit - 19.5% APR - no rewards")},
      {"card owing a balance, with its last four", owing, QStringLiteral("Sapphire"),
       QStringLiteral("Chase - ending 1111 - $10,000.00 limit - 24.99% APR - $620.00 owed - no rewards")},
      {"bank with its last four", maskedChecking, QStringLiteral("Checking"),
       QStringLiteral("Checking Account - ending 4821 - $50.00")},
      {"auto loan", loan, QStringLiteral("Car"), QStringLiteral("Auto / Car Loan - $18,499.50 owed")},
      {"loan with every figure given", given, QStringLiteral("Car"),
       QStringLiteral("Auto / Car Loan - $22,000.00 original - $14,300.00 owed - 5.9% APR - $410.00/month")},
      {"loan of another type", otherLoan, QStringLiteral("Family"), QStringLiteral("Loan")},
      {"529 has no label", college, QStringLiteral("College"), QStringLiteral("$5,000.00")},
      {"Roth IRA", roth, QStringLiteral("College"), QStringLiteral("Roth IRA - $5,000.00")},
      {"account of another type", unknown, QString(), QString()},
      {"empty bank draft", untitledChecking, QString(), QStringLiteral("Checking Account")},
      {"subscription due 22nd", subscription(QStringLiteral("Netflix"), 15.99, 22), QStringLiteral("Netflix"),
       QStringLiteral("$15.99/monthly · due 22nd")},
      {"subscription without a day", subscription(QStringLiteral("Netflix"), 15.99), QStringLiteral("Netflix"),
       QStringLiteral("$15.99/monthly")},
      {"unnamed subscription due 11th", subscription(QString(), 0, 11), QStringLiteral("(unnamed)"),
       QStringLiteral("$0.00/monthly · due 11th")},
      {"paycheck", AiPaycheckDraft{}, QString(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DraftSummary s = draftSummary(c.draft);
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.subtitle, c.subtitle);
  }
}

// The details field asks only for what the tab's drafts still miss.
TEST(DraftCards, TheDetailsHeadingAsksOnlyForWhatIsMissing) {
  // nullopt stands for a detail the user has not given. Each of these builders takes just the
  // fields whose absence changes the heading of its tab.
  const auto card = [](std::optional<double> owed, std::optional<QString> four) {
    DiscoveredAccount a = account("credit_card", QStringLiteral("Summit"));
    a.currentBalance = owed;
    a.lastFour = four;
    return AiDraft(a);
  };
  const auto bank = [](std::optional<double> balance, std::optional<QString> four) {
    DiscoveredAccount a = account("bank", QStringLiteral("Harbor"));
    a.currentBalance = balance;
    a.lastFour = four;
    return AiDraft(a);
  };
  const auto loan = [](std::optional<double> balance, std::optional<double> payment) {
    DiscoveredAccount a = account("loan", QStringLiteral("Car"));
    a.currentBalance = balance;
    a.monthlyPayment = payment;
    return AiDraft(a);
  };
  const auto investment = [](std::optional<double> value) {
    DiscoveredAccount a = account("investment", QStringLiteral("Fidelity 401k"));
    a.currentBalance = value;
    return AiDraft(a);
  };
  struct Case {
    const char* name;
    int tab;
    std::vector<AiDraft> drafts;
    QString heading;
  };
  const QString four = QStringLiteral("1111");
  // The heading is chosen for the tab as a whole: one draft missing a field is enough to ask for
  // it, so a complete card beside one without a balance still gives Add balance owed. Once nothing
  // is missing, the wording turns to any other details. A last four of 111 counts as missing, so
  // being set is not enough. For investments the value alone decides.
  const std::vector<Case> cases = {
      {"card without either", 1, {card(std::nullopt, std::nullopt)}, "Add balance owed and last 4 digits (optional)"},
      {"card with its balance only", 1, {card(620, std::nullopt)}, "Add last 4 digits (optional)"},
      {"card with its digits only", 1, {card(std::nullopt, four)}, "Add balance owed (optional)"},
      {"card with both", 1, {card(620, four)}, "Add any other details (optional)"},
      {"a three-digit last four is missing", 1, {card(620, QStringLiteral("111"))}, "Add last 4 digits (optional)"},
      {"one of two cards misses its balance",
       1,
       {card(620, four), card(std::nullopt, four)},
       "Add balance owed (optional)"},
      {"bank without either",
       0,
       {bank(std::nullopt, std::nullopt)},
       "Add starting balances and last 4 digits (optional)"},
      {"bank with its balance", 0, {bank(2300, std::nullopt)}, "Add last 4 digits (optional)"},
      {"bank with both", 0, {bank(2300, four)}, "Add any other details (optional)"},
      {"loan without either", 2, {loan(std::nullopt, std::nullopt)}, "Add any missing balances or monthly payments"},
      {"loan with its balance", 2, {loan(14300, std::nullopt)}, "Add monthly payments (optional)"},
      {"loan with its payment", 2, {loan(std::nullopt, 410)}, "Add any missing balances (optional)"},
      {"loan with both", 2, {loan(14300, 410)}, "Add any other details (optional)"},
      {"one of two loans misses its payment", 2, {loan(14300, 410), loan(9000, std::nullopt)},
       "Add monthly payments (optional)"},
      {"investment without its value", 3, {investment(std::nullopt)}, "Add current account values and contributions"},
      {"investment with its value", 3, {investment(48200)}, "Add any other details (optional)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(detailsHeading(c.tab, c.drafts), c.heading);
  }
}

TEST(DraftCards, BannersSayWhatIsMissingOrHowManyAreReady) {
  // The test's own rule for a complete draft: a card needs an institutionId, another account a
  // name and a balance, a subscription a name and an amount above zero. The banner takes the rule
  // as a callback, so it is decided here, while the words for what is missing come from the code
  // under test.
  const auto completeWhen = [](const AiDraft& d) {
    if (const auto* a = std::get_if<DiscoveredAccount>(&d))
      return a->accountType == QLatin1String("credit_card") ? a->institutionId.has_value()
                                                             : !a->suggestedName.isEmpty() && a->currentBalance;
    const auto* s = std::get_if<AddSubscriptionAction>(&d);
    return s && !s->name.isEmpty() && s->amount > 0;
  };
  DiscoveredAccount named = account("bank", QStringLiteral("Checking"));
  DiscoveredAccount nameless = account("bank");
  nameless.currentBalance = 10;
  DiscoveredAccount card = account("credit_card", QStringLiteral("Sapphire"));
  card.lastFour = QStringLiteral("1234");
  card.cardNetwork = QStringLiteral("visa");
  DiscoveredAccount loan = account("loan", QStringLiteral("Car"));
  loan.currentBalance = 100;

  struct Case {
    const char* name;
    int tab;
    std::vector<AiDraft> drafts;
    std::optional<QString> banner;
    bool incomplete;
  };
  // The banner of an incomplete tab counts the failing drafts and merges what they lack. named has
  // no balance and nameless no name, so together they give 2 and a name and starting balance,
  // while either alone names only its own gap. A tab without drafts gives no banner at all.
  const Case cases[] = {
      {"one without a name, one without a balance", 0, {named, nameless},
       QStringLiteral("2 accounts need a name and starting balance -- tap Edit to fix"), true},
      {"one lacking only a balance", 0, {named}, QStringLiteral("1 account need a starting balance -- tap Edit to fix"),
       true},
      {"one lacking only a name", 0, {nameless}, QStringLiteral("1 account need a name -- tap Edit to fix"), true},
      {"card without an issuer", 1, {card},
       QStringLiteral("1 account need card issuer, last 4 digits, and network -- tap Edit to fix"), true},
      {"two subscriptions", 4, {subscription({}, 0), subscription(QStringLiteral("Gym"), 0)},
       QStringLiteral("2 accounts need a name and amount -- tap Edit to fix"), true},
      {"one ready loan is named in the singular", 2, {loan},
       QStringLiteral("1 loan ready -- tap Edit on any to make changes"), false},
      {"nothing", 3, {}, std::nullopt, false},
  };
  // One model serves all the cases, so each must replace the tab's whole draft list before asking
  // for the banner.
  InterviewModel model;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model.tab(c.tab).drafts = c.drafts;
    const auto banner = draftBanner(c.tab, model.tab(c.tab), completeWhen);
    // A mismatch must stop the test, because the lines below dereference both optionals. The
    // continue then covers the case where both are empty as expected.
    ASSERT_EQ(banner.has_value(), c.banner.has_value());
    if (!banner) continue;
    EXPECT_EQ(banner->text, *c.banner);
    EXPECT_EQ(banner->incomplete, c.incomplete);
  }
  // A tab of another index names items.
  EXPECT_EQ(incompleteReason(7, {named, named}, completeWhen), QStringLiteral("2 items have missing required info"));
  // Until the completeness check is plugged in, every draft is complete.
  model.tab(0).drafts = {named};
  EXPECT_EQ(draftBanner(0, model.tab(0), {})->text, QStringLiteral("1 bank account ready -- tap Edit on any to make changes"));
  model.tab(0).drafts = {named, named};
  EXPECT_EQ(draftBanner(0, model.tab(0), {})->text, QStringLiteral("2 bank accounts ready -- tap Edit on any to make changes"));
  // Each tab names one item in the singular.
  const std::pair<int, const char*> singles[] = {{1, "1 credit card ready"}, {4, "1 subscription ready"}};
  for (const auto& [index, text] : singles) {
    // Even an empty draft counts as ready when no completeness check is passed, which gives each
    // tab its count of one.
    model.tab(index).drafts = {*emptyDraft(index, [] { return QStringLiteral("id"); })};
    EXPECT_TRUE(draftBanner(index, model.tab(index), {})->text.startsWith(QLatin1String(text)))
        << draftBanner(index, model.tab(index), {})->text.toStdString();
  }
}

TEST(DraftCards, RewardsRowCountsCardsWithoutRates) {
  DiscoveredAccount with = account("credit_card", QStringLiteral("A"));
  with.rewards = {reward("Dining")};
  DiscoveredAccount without = account("credit_card", QStringLiteral("B"));
  InterviewModel model;
  InterviewTab& t = model.tab(1);
  // The row counts the cards without rates, 1 of 3 here and 2 of 3 below, and offers to fill them
  // in. When no card has rates, both the text and the action change; when all have them, there is
  // no row.
  t.drafts = {with, with, without};
  auto row = rewardsRow(t);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->text, QStringLiteral("1 card missing reward rates"));
  EXPECT_EQ(row->action, QStringLiteral("Fill missing rewards"));
  t.drafts = {without, with, without};
  EXPECT_EQ(rewardsRow(t)->text, QStringLiteral("2 cards missing reward rates"));
  t.drafts = {without, without, without};
  row = rewardsRow(t);
  EXPECT_EQ(row->text, QStringLiteral("No reward rates found for your cards"));
  EXPECT_EQ(row->action, QStringLiteral("Add rewards (Pre-prompt)"));
  t.drafts = {with, with, with};
  EXPECT_FALSE(rewardsRow(t));
  // A bank account has no rewards either, but only credit cards are counted, so a tab without one
  // shows no row.
  t.drafts = {account("bank", QStringLiteral("not a card"))};
  EXPECT_FALSE(rewardsRow(t));
}

TEST(DraftCards, EmptyDraftsAndAddLabelsPerTab) {
  const auto id = [] { return QStringLiteral("fresh"); };
  const char* types[] = {"bank", "credit_card", "loan", "investment"};
  const char* labels[] = {"+ Add Account", "+ Add Card", "+ Add Loan", "+ Add Account", "+ Add Subscription"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(addDraftLabel(i), QLatin1String(labels[i]));
    const auto draft = emptyDraft(i, id);
    ASSERT_TRUE(draft);
    // want holds only what a new draft should preset, and comparing the whole account makes an
    // unexpected preset fail too. Of the four account tabs, only the bank tab presets a subtype.
    DiscoveredAccount want;
    want.discoveryId = QStringLiteral("fresh");
    want.accountType = QString::fromUtf8(types[i]);
    if (i == 0) want.bankAccountSubtype = QStringLiteral("checking");
    EXPECT_EQ(std::get<DiscoveredAccount>(*draft), want);
  }
  EXPECT_EQ(addDraftLabel(4), QLatin1String(labels[4]));
  // std::get throws if the variant holds another type, so this line also checks the kind of draft.
  // A new subscription starts unnamed and at 0, with monthly and USD already filled in.
  const auto sub = std::get<AddSubscriptionAction>(*emptyDraft(4, id));
  EXPECT_EQ(sub, AddSubscriptionAction(QString(), 0, QStringLiteral("monthly"), QStringLiteral("USD"), 1.0));
  // Past the last tab the label is a plain + Add and no draft is made, so a caller has to check
  // the optional before using it.
  EXPECT_EQ(addDraftLabel(5), QStringLiteral("+ Add"));
  EXPECT_FALSE(emptyDraft(5, id));
}

}  // namespace
}  // namespace cw::test
