// The database duplicate check: which merged actions resemble stored
// charges, expenses, money received and card payments, the window it reads,
// the review's decisions and leaving the review into account discovery.
#include "core/database/tables/all_tables.h"
#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/finance_builder/data/db_duplicate_check.h"
#include "finance_builder_fixture.h"

namespace cw::test {
namespace db_duplicate_check_test {

namespace dc = db_duplicate_check;

// Exercises the duplicate check from the bare name and date comparisons, through whole lists of
// actions against planted rows, up to the provider's way from the queue over the review into
// account discovery. The store helpers plant rows on the accounts and cards made in SetUp, and the
// small builders make actions whose hints are matched against those names. Each candidate refers
// to its action by position, and leaving the review removes actions by that position. The order
// check, decide, leave therefore matters, and the checked flags have to move together with the
// actions.
qint64 localMs(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch(); }

class DbDuplicateCheckTest : public FinanceBuilderTest {
 protected:
  qint64 now = localMs(2024, 3, 5);

  // The names planted here are what the hints have to find. An expense or charge whose hint leads
  // to none of them cannot become a candidate.
  void SetUp() override {
    FinanceBuilderTest::SetUp();
    db.insert(BankAccountsCompanion::insert("chk", "Main Checking", now));
    db.insert(BankAccountsCompanion::insert("sav", "Savings", now));
    db.insert(CreditCardsCompanion::insert("sap", "Sapphire", now));
    db.insert(CreditCardsCompanion::insert("blue", "Blue Card", now));
  }

  void storeCharge(const QString& id, const QString& card, const QString& merchant, double amount, qint64 at) {
    db.insert(CcChargesCompanion::insert(id, card, merchant, amount, at, now));
  }
  void storeExpense(const QString& id, const QString& account, const QString& merchant, double amount, qint64 at) {
    // The account is not among the values insert() takes, so it is set on the companion before the
    // row is written.
    auto e = ExpensesCompanion::insert(id, merchant, amount, at, now);
    e.bankAccountId = account;
    db.insert(e);
  }
  void storeReceived(const QString& id, const QString& account, const QString& source, double amount, qint64 at) {
    auto m = MoneyReceivedCompanion::insert(id, source, amount, at, now);
    m.bankAccountId = account;
    db.insert(m);
  }
  void storePayment(const QString& id, const QString& card, double amount, qint64 at) {
    db.insert(CcPaymentsCompanion::insert(id, card, amount, at, now));
  }

  // The default hint carries more than the stored name, yet it has to lead to the card called
  // Sapphire, which then appears as the group label.
  static ParsedActionPtr charge(const QString& merchant, double amount, const QString& date,
                                std::optional<QString> card = QStringLiteral("Sapphire ••4821")) {
    auto c = std::make_shared<AddCcChargeAction>();
    c->merchant = merchant;
    c->amount = amount;
    c->date = date;
    c->cardHint = std::move(card);
    return c;
  }
  static ParsedActionPtr payment(const QString& card, double amount, const QString& date) {
    auto p = std::make_shared<AddCcPaymentAction>();
    p->cardHint = card;
    p->amount = amount;
    p->paymentDate = date;
    return p;
  }
  static ParsedActionPtr profile(const QString& card) {
    auto p = std::make_shared<AddCreditCardProfileAction>();
    p->cardHint = card;
    return p;
  }

  // Reads the stored rows anew on each call, so a test may change a row between two checks and see
  // the effect.
  std::vector<DbDuplicateCandidate> check(const std::vector<ParsedActionPtr>& actions) {
    return dc::runCheck(db, actions);
  }

  // A session at the queue holding the actions as one document.
  void sessionWith(std::vector<ParsedActionPtr> actions, int documents = 1) {
    provider.startSession();
    // Only the first document carries the actions and the others are empty. The number of
    // documents can thus be varied without changing what is compared.
    for (int d = 0; d < documents; ++d) {
      auto doc = std::make_shared<QueuedDocument>(QStringLiteral("doc%1.pdf").arg(d), newSessionRecordId(),
                                                  DocParseStatus::done,
                                                  planOf(d == 0 ? std::move(actions) : std::vector<ParsedActionPtr>{}));
      provider.session()->documents.push_back(doc);
    }
    // Fills mergedActions and the checked flags from the documents, which the tests then read or
    // extend directly.
    provider._rebuildMergedActions();
  }
  // Actions that are neither expense nor charge appear under their kind, so a card profile left
  // behind would show up in the compared list.
  QStringList merchants() const {
    QStringList out;
    for (const auto& a : provider.session()->mergedActions) {
      if (const auto* e = actionAs<AddExpenseAction>(a.get())) out << e->merchant;
      else if (const auto* c = actionAs<AddCcChargeAction>(a.get())) out << c->merchant;
      else out << a->action();
    }
    return out;
  }
};

TEST_F(DbDuplicateCheckTest, ACardChargeNeedsCloseAmountDateAndName) {
  // This row lies at noon on 6 January, 36 hours after the start of the 5th, which is still close
  // enough. From the start of the 4th it is 60 hours, which is too far.
  storeCharge("c1", "sap", "AMAZON MKTPLACE #123", 25.01, localMs(2024, 1, 6, 12));
  storeCharge("c2", "blue", "Corner Bakery", 9.00, localMs(2024, 1, 5));
  // Each case moves one thing away from the matching first one. The amount limit is exclusive:
  // 0.015 apart matches and 0.02 does not. Because 25.03 - 25.01 comes out slightly below 0.02 in
  // binary floating point, a plain comparison of the difference would wrongly let that pair
  // through.
  const struct {
    const char* merchant;
    double amount;
    const char* date;
    bool candidate;
    const char* why;
  } cases[] = {
      {"Amazon.Mktplace Seattle", 25.00, "2024-01-05", true, "25.00 vs 25.01, first eight letters shared"},
      {"Amazon.Mktplace Seattle", 25.04, "2024-01-05", false, "0.03 away"},
      {"Amazon.Mktplace Seattle", 25.03, "2024-01-05", false, "exactly 0.02 away, though 25.03 - 25.01 computes below it"},
      {"Amazon.Mktplace Seattle", 25.025, "2024-01-05", true, "0.015 away"},
      {"Amazon.Mktplace Seattle", 25.00, "2024-01-04", false, "two days and twelve hours off is too far"},
      {"Amazon", 25.00, "2024-01-05", true, "contained after reduction"},
      {"Amazing Stuff", 25.00, "2024-01-05", false, "names differ"},
      {"Corner Bakery", 9.00, "2024-01-05", false, "stored on another card"},
  };
  for (const auto& c : cases) {
    const auto found = check({charge(c.merchant, c.amount, c.date)});
    EXPECT_EQ(found.size(), c.candidate ? 1u : 0u) << c.why;
    if (!found.empty()) {
      // The description is about the stored row and not the incoming action: its merchant text
      // unchanged, its amount with two decimals and its local day. The label is the stored card's
      // name without the extra digits of the hint.
      EXPECT_EQ(found[0].existingDescription, QStringLiteral("AMAZON MKTPLACE #123  $25.01  2024-01-06"));
      EXPECT_EQ(found[0].groupLabel, QStringLiteral("Sapphire"));
      EXPECT_EQ(found[0].decision, DbDuplicateDecision::unresolved);
      EXPECT_EQ(found[0].actionIndex, 0);
    }
  }
  // Now the stored amount is the higher one, 0.03 above the incoming 25.00, so the limit has to
  // hold in both directions.
  db.customStatement("UPDATE cc_charges SET amount = 25.03 WHERE id = 'c1'");
  EXPECT_TRUE(check({charge("Amazon.Mktplace Seattle", 25.00, "2024-01-05")}).empty()) << "a stored 25.03";
}

TEST_F(DbDuplicateCheckTest, MerchantAndDateTests) {
  // Names are reduced first, so case and punctuation do not matter, and then match if one contains
  // the other or if their first eight letters agree. Wholefoo and Wholefox differ in just the
  // eighth letter and fail. A name reduced to nothing must match nothing, otherwise it would be
  // contained in every other name.
  const struct {
    const char* a;
    const char* b;
    bool match;
  } names[] = {
      {"Starbucks", "STARBUCKS", true},    {"Star", "Starbucks #44", true}, {"Wholefoods Market", "WHOLEFOODS 123", true},
      {"Wholefoo", "Wholefox", false},     {"***", "***", false},          {"!!", "Cafe", false},
      {"Cafe", "", false},                 {"Shell Oil", "Chevron", false},
  };
  for (const auto& n : names)
    EXPECT_EQ(dc::_merchantsMatch(QLatin1String(n.a), QLatin1String(n.b)), n.match) << n.a << " / " << n.b;

  const qint64 jan5 = localMs(2024, 1, 5);
  // The tolerance is inclusive and counts from the start of the local day in both directions:
  // exactly at the limit matches, one millisecond more does not.
  EXPECT_TRUE(dc::_datesMatch("2024-01-05", jan5 + dc::kDateToleranceMs));
  EXPECT_FALSE(dc::_datesMatch("2024-01-05", jan5 + dc::kDateToleranceMs + 1));
  EXPECT_TRUE(dc::_datesMatch("2024-01-05", jan5 - dc::kDateToleranceMs));
  EXPECT_FALSE(dc::_datesMatch("not a date", jan5));
}

TEST_F(DbDuplicateCheckTest, PunctuationOnlyMerchantsNeverMatch) {
  // Amount, day, account and even the raw name agree, so only the rule about names reduced to
  // nothing keeps this from being a candidate.
  storeExpense("e1", "chk", "--", 10, localMs(2024, 1, 5));
  auto action = expense("--", 10, "2024-01-05", 1.0, QStringLiteral("Main Checking"));
  EXPECT_TRUE(check({action}).empty());
}

TEST_F(DbDuplicateCheckTest, AnExpenseWhoseAccountIsUnknownIsNeverACandidate) {
  storeExpense("e1", "chk", "Grocer", 42.10, localMs(2024, 1, 5));
  // A hint that leads to no stored account is treated like a missing one. The comparison is bound
  // to the account, and without one there is nothing to compare with.
  EXPECT_TRUE(check({expense("Grocer", 42.10, "2024-01-05", 1.0, QStringLiteral("Other Bank Checking"))}).empty());
  EXPECT_TRUE(check({expense("Grocer", 42.10, "2024-01-05")}).empty()) << "no hint at all";
  const auto found = check({expense("Grocer", 42.10, "2024-01-05", 1.0, QStringLiteral("main checking"))});
  ASSERT_EQ(found.size(), 1u) << "the same row under the stored account's name";
  EXPECT_EQ(found[0].groupLabel, QStringLiteral("Main Checking"));
  EXPECT_EQ(found[0].existingDescription, QStringLiteral("Grocer  $42.10  2024-01-05"));
}

TEST_F(DbDuplicateCheckTest, IncomeIsComparedAcrossAccounts) {
  // The row lies on Savings while the action names Main Checking. Unlike expenses, income is still
  // matched, and the account from the hint only supplies the group label.
  storeReceived("m1", "sav", "Acme Payroll", 2000, localMs(2024, 1, 15));
  const auto labelled = check({income("ACME PAYROLL", 2000, "2024-01-15", QStringLiteral("Main Checking"))});
  ASSERT_EQ(labelled.size(), 1u) << "the stored row belongs to another account";
  EXPECT_EQ(labelled[0].groupLabel, QStringLiteral("Main Checking"));
  EXPECT_EQ(labelled[0].existingDescription, QStringLiteral("Acme Payroll  $2000.00  2024-01-15"));
  // One cent and one day away still match. With no hint to name an account, the label falls back
  // to a general one.
  const auto bare = check({income("Acme Payroll", 2000.01, "2024-01-16")});
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].groupLabel, QStringLiteral("Income"));
}

TEST_F(DbDuplicateCheckTest, ACardPaymentNeedsNoNameAndTheNearestStoredRowWins) {
  storePayment("p1", "sap", 300, localMs(2024, 1, 20));
  storePayment("p2", "sap", 300, localMs(2024, 1, 19));
  // The expense in front shows that actionIndex is the position in the whole list passed in, not a
  // count among the payments.
  const auto found = check({expense("x", 1, "2024-01-01"), payment("Sapphire", 300, "2024-01-19")});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].actionIndex, 1);
  EXPECT_EQ(found[0].existingDescription, QStringLiteral("Payment  $300.00  2024-01-19"))
      << "the nearest in time, though read second";
  EXPECT_EQ(found[0].groupLabel, QStringLiteral("Sapphire payment"));
}

TEST_F(DbDuplicateCheckTest, TheJanuaryWindowBoundsTheReads) {
  const std::vector<ParsedActionPtr> actions{
      charge("a", 1, "2024-01-10"), expense("b", 1, "2024-01-03"), std::make_shared<AddLoanPaymentAction>(),
      expense("c", 1, "2024-01-28"), expense("d", 1, "garbage")};
  // No stored loan payments are compared in these tests, but the date still moves the upper end
  // from 28 to 30 January. The unreadable date of the last expense is passed over and does not
  // spoil the window.
  actionAs<AddLoanPaymentAction>(actions[2])->paymentDate = QStringLiteral("2024-01-30");
  const auto w = dc::window(actions);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->fromMs, localMs(2024, 1, 3) - dc::kWindowPaddingMs);
  EXPECT_EQ(w->toMs, localMs(2024, 1, 30) + dc::kWindowPaddingMs) << "a loan payment's date widens it";

  // Both ends of the window belong to it: a row exactly on an end is read, one a millisecond
  // outside is not.
  storeCharge("in-low", "sap", "x", 1, w->fromMs);
  storeCharge("out-low", "sap", "x", 1, w->fromMs - 1);
  storeCharge("in-high", "sap", "x", 1, w->toMs);
  storeCharge("out-high", "sap", "x", 1, w->toMs + 1);
  // Well inside the window but hidden, so it must be missing from the rows for that reason alone.
  auto hidden = CcChargesCompanion::insert("hidden", "sap", "x", 1, localMs(2024, 1, 10), now);
  hidden.isHidden = qint64(1);
  db.insert(hidden);
  const auto rows = dc::StoredRows::load(db, *w);
  QStringList ids;
  for (const auto& c : rows.charges) ids << c.id;
  ids.sort();
  EXPECT_EQ(ids, (QStringList{"in-high", "in-low"}));

  // With no readable date among the actions there is no window at all, so callers have to test the
  // result before using it.
  EXPECT_FALSE(dc::window({expense("z", 1, "n/a"), std::make_shared<UpdateLoanAprAction>()}));
}

TEST_F(DbDuplicateCheckTest, ReviewAllStopsAtTheReviewOnlyWithCandidates) {
  storeExpense("e1", "chk", "Grocer", 42.10, localMs(2024, 1, 5));
  sessionWith({expense("Cafe", 3, "2024-01-05", 1.0, QStringLiteral("Main Checking"))});
  provider.proceedFromQueue();
  EXPECT_EQ(provider.step(), SessionStep::accountDiscovery) << "no look-alike: straight into discovery";
  ASSERT_EQ(provider.session()->discoveredAccounts.size(), 1u);

  provider.navigateTo(SessionStep::queue);
  // Added directly to the merged list, together with its flag. The two lists run in parallel, so
  // one must not grow without the other.
  provider.session()->mergedActions.push_back(expense("Grocer", 42.10, "2024-01-05", 1.0, QStringLiteral("Main Checking")));
  provider.session()->checked.push_back(true);
  markStored();
  notifications = 0;
  provider.proceedFromQueue();
  EXPECT_EQ(provider.step(), SessionStep::dbDuplicateReview);
  EXPECT_EQ(provider.session()->dbDuplicates.size(), 1u);
  EXPECT_EQ(notifications, 1);
  // Entering the review notifies once but does not save, so what is stored still describes the
  // session before the review.
  EXPECT_FALSE(savedSinceMark());
}

TEST_F(DbDuplicateCheckTest, DecisionsBySingleGroupAndAll) {
  // The amounts lie a whole dollar apart, far beyond the limit, so each action can only meet its
  // own row and the three candidates keep the order of the actions.
  storeCharge("c1", "sap", "Shop", 10, localMs(2024, 1, 5));
  storeCharge("c2", "blue", "Shop", 11, localMs(2024, 1, 5));
  storeCharge("c3", "blue", "Shop", 12, localMs(2024, 1, 5));
  sessionWith({charge("Shop", 10, "2024-01-05"), charge("Shop", 11, "2024-01-05", QStringLiteral("Blue Card")),
               charge("Shop", 12, "2024-01-05", QStringLiteral("Blue Card"))});
  provider.proceedFromQueue();
  ASSERT_EQ(provider.session()->dbDuplicates.size(), 3u);
  const auto decisions = [&] {
    std::vector<DbDuplicateDecision> out;
    for (const auto& c : provider.session()->dbDuplicates) out.push_back(c.decision);
    return out;
  };
  using D = DbDuplicateDecision;
  notifications = 0;
  // The group is chosen by its label, which for charges is the card's name, so both Blue Card
  // entries change and the Sapphire one does not.
  provider.setGroupDbDuplicateDecisions(QStringLiteral("Blue Card"), D::skipIt);
  EXPECT_EQ(decisions(), (std::vector<D>{D::unresolved, D::skipIt, D::skipIt}));
  provider.setDbDuplicateDecision(2, D::importIt);
  provider.setDbDuplicateDecision(7, D::importIt);  // outside the list: nothing, still notifies
  EXPECT_EQ(decisions(), (std::vector<D>{D::unresolved, D::skipIt, D::importIt}));
  provider.setAllDbDuplicateDecisions(D::importIt);
  EXPECT_EQ(decisions(), (std::vector<D>{D::importIt, D::importIt, D::importIt}));
  // One for each of the four calls above, including the one whose position lies outside the list.
  EXPECT_EQ(notifications, 4);

  FinanceBuilderProvider idle(db);
  int idleNotes = 0;
  QObject::connect(&idle, &FinanceBuilderProvider::changed, [&] { ++idleNotes; });
  // Without a session the forms for all and for a group return silently, while the single form
  // below still notifies.
  idle.setAllDbDuplicateDecisions(D::skipIt);
  idle.setGroupDbDuplicateDecisions(QStringLiteral("x"), D::skipIt);
  EXPECT_EQ(idleNotes, 0);
  idle.setDbDuplicateDecision(0, D::skipIt);
  EXPECT_EQ(idleNotes, 1) << "the single form notifies without a session";
}

TEST_F(DbDuplicateCheckTest, LeavingTheReviewRemovesWhatWasNotImportedAndTheCardProfiles) {
  storeExpense("e1", "chk", "Grocer", 42.10, localMs(2024, 1, 5));
  storeExpense("e2", "chk", "Pharmacy", 12.00, localMs(2024, 1, 6));
  storeExpense("e3", "chk", "Bookshop", 30.00, localMs(2024, 1, 7));
  const QString hint = QStringLiteral("Main Checking");
  // The expenses with confidence 0.5 and 0.6 start unchecked and the rest start checked. The two
  // unchecked ones sit between actions that will be removed, so a flag that failed to move along
  // with its action would be noticed.
  sessionWith({expense("Grocer", 42.10, "2024-01-05", 1.0, hint), expense("Cafe", 3, "2024-01-05", 0.5, hint),
               profile(QStringLiteral("Sapphire")), expense("Pharmacy", 12.00, "2024-01-06", 1.0, hint),
               expense("Bookshop", 30.00, "2024-01-07", 1.0, hint), expense("Bakery", 4, "2024-01-07", 0.6, hint)});
  ASSERT_EQ(provider.session()->checked, (std::vector<bool>{true, false, true, true, true, false}));
  provider.proceedFromQueue();
  ASSERT_EQ(provider.session()->dbDuplicates.size(), 3u);
  // The position counts within the candidates and not the actions: they are Grocer, Pharmacy and
  // Bookshop, at actions 0, 3 and 4, so 1 means Pharmacy.
  provider.setDbDuplicateDecision(1, DbDuplicateDecision::importIt);  // Pharmacy
  provider.proceedFromDbDuplicateReview();
  // Removes actions 0 and 4 as unresolved and then the profile at 2. What was at 1, 3 and 5 is
  // left, with the flags false, true, false. Only an explicit import keeps a candidate; leaving it
  // undecided has the same effect as skipping it.
  EXPECT_EQ(merchants(), (QStringList{"Cafe", "Pharmacy", "Bakery"}))
      << "two unresolved removed, the imported one kept, the card profile consumed";
  EXPECT_EQ(provider.session()->checked, (std::vector<bool>{false, true, false})) << "flags removed with their actions";
  EXPECT_EQ(provider.session()->dbDuplicates.size(), 3u) << "candidates stay listed until the next check";
  EXPECT_EQ(provider.step(), SessionStep::accountDiscovery);
  ASSERT_EQ(provider.session()->discoveredAccounts.size(), 2u) << "the bank, then the profile's card";
  EXPECT_EQ(provider.session()->discoveredAccounts[1].accountType, QStringLiteral("credit_card"));
}

TEST_F(DbDuplicateCheckTest, ASecondContinueAfterAFailedDiscoveryReadRemovesNothingMore) {
  storeExpense("e1", "chk", "Grocer", 42.10, localMs(2024, 1, 5));
  const QString hint = QStringLiteral("Main Checking");
  sessionWith({expense("Grocer", 42.10, "2024-01-05", 1.0, hint), expense("Cafe", 3, "2024-01-05", 1.0, hint),
               expense("Bakery", 4, "2024-01-06", 1.0, hint)});
  provider.proceedFromQueue();
  ASSERT_EQ(provider.step(), SessionStep::dbDuplicateReview);

  // Taking this table away makes the read for account discovery throw after the duplicates have
  // already been removed, which is the half-finished state the repeat has to cope with.
  db.customStatement("ALTER TABLE loans RENAME TO loans_away");
  EXPECT_ANY_THROW(provider.proceedFromDbDuplicateReview());
  EXPECT_EQ(provider.step(), SessionStep::dbDuplicateReview) << "the step stays";
  EXPECT_TRUE(provider.session()->discoveredAccounts.empty());
  // Grocer is gone by now, but its candidate still says position 0, where Cafe now stands.
  // Removing by position a second time would take Cafe, so the provider has to remember that the
  // removal was done.
  EXPECT_ANY_THROW(provider.proceedFromDbDuplicateReview());
  EXPECT_EQ(merchants(), (QStringList{"Cafe", "Bakery"})) << "the failing repeat removed nothing more";

  db.customStatement("ALTER TABLE loans_away RENAME TO loans");
  provider.proceedFromDbDuplicateReview();
  EXPECT_EQ(provider.step(), SessionStep::accountDiscovery);
  EXPECT_EQ(merchants(), (QStringList{"Cafe", "Bakery"})) << "Cafe, now at the candidate's position, stays";
  EXPECT_EQ(provider.session()->checked.size(), 2u);

  // A new check clears the record, so its own removals run again.
  provider.navigateTo(SessionStep::queue);
  storeExpense("e2", "chk", "Bakery", 4, localMs(2024, 1, 6));
  provider.proceedFromQueue();
  // A single candidate means that going back to the queue did not bring Grocer back from the
  // document. Bakery has meanwhile moved to position 1.
  ASSERT_EQ(provider.session()->dbDuplicates.size(), 1u);
  provider.proceedFromDbDuplicateReview();
  EXPECT_EQ(merchants(), (QStringList{"Cafe"}));
}

TEST_F(DbDuplicateCheckTest, AFailedCheckReadLeavesTheQueue) {
  sessionWith({expense("Cafe", 3, "2024-01-05", 1.0, QStringLiteral("Main Checking"))});
  // The session holds only an expense, yet the missing payments table makes the check fail, so
  // this table is read whatever kinds of action are present.
  db.customStatement("ALTER TABLE cc_payments RENAME TO cc_payments_away");
  notifications = 0;
  EXPECT_ANY_THROW(provider.proceedFromQueue());
  // The check throws before the step changes or a notification goes out, so the user stays at the
  // queue and can try again.
  EXPECT_EQ(provider.step(), SessionStep::queue);
  EXPECT_EQ(notifications, 0);
  db.customStatement("ALTER TABLE cc_payments_away RENAME TO cc_payments");
}

TEST_F(DbDuplicateCheckTest, SevenDocumentsWidenTheInSessionPairs) {
  const auto pairsWith = [&](int documents) {
    // The same two expenses, six days apart, are used both times. Only the number of documents
    // differs, and the added ones are empty, so that number alone decides how wide the window is.
    sessionWith({expense("Cafe", 3, "2024-01-01"), expense("Cafe", 3, "2024-01-07")}, documents);
    provider.proceedFromQueue();
    return provider.session()->duplicatePairs.size();
  };
  EXPECT_EQ(pairsWith(6), 0u) << "six days apart with six documents: the 3-day window";
  EXPECT_EQ(pairsWith(7), 1u) << "seven documents: the 7-day window";
}


// Many actions in one check, their hints and stored days interleaved: each
// candidate names its own card or account and its own stored row's day,
// whichever hint or day came before it.
TEST_F(DbDuplicateCheckTest, EachCandidateKeepsItsOwnCardAccountAndDay) {
  // The first two charges lie one hour apart on either side of midnight, on different cards. A day
  // or card carried over from the row before would give a wrong description or label.
  storeCharge("c1", "sap", "Coffee Shop", 4.50, localMs(2024, 1, 6, 23));
  storeCharge("c2", "blue", "Coffee Shop", 4.50, localMs(2024, 1, 7, 0));
  storeCharge("c3", "sap", "Book Store", 12.00, localMs(2024, 1, 7, 1));
  storeExpense("e1", "chk", "Grocer", 42.10, localMs(2024, 1, 5, 23));
  storeExpense("e2", "sav", "Grocer", 42.10, localMs(2024, 1, 6, 0));
  storePayment("p1", "blue", 80, localMs(2024, 1, 8, 12));
  // The unknown card at position 4 yields nothing, and positions 7 and 8 repeat 0 and 2. The
  // expected positions are therefore 0, 1, 2, 3, 5 and 6, listed in the order of the actions.
  const auto found = check({
      charge("Coffee Shop", 4.50, "2024-01-06"),
      charge("Coffee Shop", 4.50, "2024-01-07", QStringLiteral("Blue Card")),
      expense("Grocer", 42.10, "2024-01-05", 1.0, QStringLiteral("Main Checking")),
      charge("Book Store", 12.00, "2024-01-07"),
      charge("Coffee Shop", 4.50, "2024-01-06", QStringLiteral("Unknown Card")),
      expense("Grocer", 42.10, "2024-01-06", 1.0, QStringLiteral("Savings")),
      payment("Blue Card", 80, "2024-01-08"),
      charge("Coffee Shop", 4.50, "2024-01-06"),
      expense("Grocer", 42.10, "2024-01-05", 1.0, QStringLiteral("Main Checking")),
  });
  std::vector<std::tuple<int, QString, QString>> got;
  for (const auto& c : found) got.emplace_back(c.actionIndex, c.groupLabel, c.existingDescription);
  const std::vector<std::tuple<int, QString, QString>> expected = {
      {0, "Sapphire", "Coffee Shop  $4.50  2024-01-06"},
      {1, "Blue Card", "Coffee Shop  $4.50  2024-01-07"},
      {2, "Main Checking", "Grocer  $42.10  2024-01-05"},
      {3, "Sapphire", "Book Store  $12.00  2024-01-07"},
      {5, "Savings", "Grocer  $42.10  2024-01-06"},
      {6, "Blue Card payment", "Payment  $80.00  2024-01-08"},
  };
  EXPECT_EQ(got, expected) << "the repeats at 7 and 8 find their stored rows taken by 0 and 2";
}


// One stored row stands for one incoming record: the pairs nearest in time
// take their rows first, and what is left of the incoming stays new.
TEST_F(DbDuplicateCheckTest, AStoredRowStandsForOneIncomingRecordTheNearestInTimeFirst) {
  // Stored coffees lie at nine in the morning and incoming ones count from midnight. With one
  // stored on the 4th, the incoming 3rd, 4th and 5th are 33, 9 and 15 hours away, so the 4th takes
  // it. With stored 3rd and 5th against incoming 4th and 5th, the pair on the 5th is 9 hours apart
  // and goes first, and the 4th then takes the 3rd at 15 hours.
  const struct {
    std::vector<int> stored;    // days of March 2024 a $12.50 coffee is stored
    std::vector<int> incoming;  // days the statement lists one
    std::vector<std::pair<int, int>> found;  // (incoming position, stored day it stands with)
    const char* why;
  } cases[] = {
      {{4}, {3, 4, 5}, {{1, 4}}, "one stored coffee: the one of its own day"},
      {{3}, {3, 4, 5}, {{0, 3}}, "the first is nearest"},
      {{3, 5}, {4, 5}, {{0, 3}, {1, 5}}, "the 5th takes the 5th, the 4th what is left within two days"},
      {{4}, {4, 4}, {{0, 4}}, "two of one day, one stored"},
      {{3, 5}, {4}, {{0, 3}}, "the nearer of two"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The cases share one database and reuse the ids c0 and c1, so rows left from the case before
    // would clash or be matched again.
    db.customStatement(QStringLiteral("DELETE FROM cc_charges"));
    for (size_t i = 0; i < c.stored.size(); ++i)
      storeCharge(QStringLiteral("c%1").arg(i), "sap", "Cafe", 12.5, localMs(2024, 3, c.stored[i], 9));
    std::vector<ParsedActionPtr> actions;
    for (int day : c.incoming)
      actions.push_back(charge(QStringLiteral("Cafe"), 12.5, QDate(2024, 3, day).toString(Qt::ISODate)));
    std::vector<std::pair<int, int>> got;
    // The description ends in the ISO date, so its last two characters are the stored day:
    // 2024-03-04 gives 4.
    for (const auto& found : check(actions))
      got.emplace_back(found.actionIndex, found.existingDescription.right(2).toInt());
    EXPECT_EQ(got, c.found);
  }
}

// A row imported before is compared with the records it was imported as,
// which stand for no other row; changed or removed since, it is still a
// candidate, saying so.
TEST_F(DbDuplicateCheckTest, ARowImportedBeforeIsComparedWithItsOwnRecordsOnly) {
  // Nine o'clock is nearer to the start of the day than ten, so by time alone the first action
  // would take this row. It may not, because the row belongs to the second action's earlier
  // import.
  storeCharge("mine", "sap", "Cafe", 12.5, localMs(2024, 3, 4, 9));
  storeCharge("typed", "sap", "Cafe", 12.5, localMs(2024, 3, 4, 10));
  storeCharge("moved", "blue", "Books", 20, localMs(2024, 3, 5, 9));
  const std::vector<ParsedActionPtr> actions{charge("Cafe", 12.5, "2024-03-04"), charge("Cafe", 12.5, "2024-03-04"),
                                             charge("Books", 20, "2024-03-05"), charge("Lunch", 9, "2024-03-05")};
  // Runs parallel to the actions, one entry for each position. The entry at 0 is left as made and
  // means a row that was not imported before.
  dc::RowImports imports(actions.size());
  imports[1] = dc::RowImport{{QStringLiteral("mine")}, true};
  imports[2] = dc::RowImport{{QStringLiteral("moved")}, true};
  // No row with this id was planted, and the flag is false here, while the two imports whose
  // records are still stored carry true.
  imports[3] = dc::RowImport{{QStringLiteral("gone")}, false};
  const auto w = dc::window(actions);
  ASSERT_TRUE(w);
  std::vector<std::pair<int, QString>> got;
  // The window, the load and the comparison are called one by one because check() has no way to
  // pass the imports along. The last action is reported although no stored row resembles it: its
  // earlier import alone makes it a candidate.
  for (const auto& c : dc::findCandidates(actions, dc::StoredRows::load(db, *w), imports))
    got.emplace_back(c.actionIndex, c.existingDescription);
  const std::vector<std::pair<int, QString>> expected{
      {0, "Cafe  $12.50  2024-03-04"},  // the one typed by hand: the imported one is its own row's
      {1, "Cafe  $12.50  2024-03-04"},
      {2, QLatin1String(dc::kChangedByYou)},  // moved to the other card
      {3, QLatin1String(dc::kRemovedByYou)},
  };
  EXPECT_EQ(got, expected);
}

}  // namespace db_duplicate_check_test
}  // namespace cw::test
