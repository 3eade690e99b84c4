// The texts of the queue's document screens: the copied feedback for an
// outside assistant (byte for byte), the action labels it uses, the
// validation sheet's action summaries and the duplicate review's lines.
#include <gtest/gtest.h>

#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/finance_builder/data/document_issue_texts.h"

namespace cw::test {
namespace document_issue_texts_test {

// Builds a default action of type T, lets the callback set the fields a test cares about, and
// returns it shared, ready for the list that doneDoc takes. T has to be written at the call,
// because it cannot be deduced from a lambda through the std::function parameter.
template <class T>
std::shared_ptr<T> make(std::function<void(T&)> fill = {}) {
  auto a = std::make_shared<T>();
  // The default callback is an empty std::function, and calling one throws std::bad_function_call,
  // so calls that pass no callback rely on this check.
  if (fill) fill(*a);
  return a;
}

// Wraps actions and issues in a queue document that has finished parsing. Issues refer to actions
// by zero-based position, and nothing here checks that an index fits, which lets the tests pass
// one beyond the end.
QueuedDocumentPtr doneDoc(const QString& name, std::vector<ParsedActionPtr> actions, std::vector<ValidationIssue> issues,
                          std::optional<QString> hint = {}) {
  ActionPlanResult r;
  r.documentType = QStringLiteral("bank_statement");
  r.actions = std::move(actions);
  r.accountHint = std::move(hint);
  // A hint also brings a statement period, since the feedback heading joins the three: Acme
  // Checking and both January dates. Without a hint the heading falls back to the document's name,
  // as for b.jpg. The condition reads r.accountHint because hint itself has been moved from.
  if (r.accountHint) {
    r.statementFrom = QStringLiteral("2024-01-01");
    r.statementTo = QStringLiteral("2024-01-31");
  }
  // r is moved into the document here, so the fields of the result have to be set before this
  // line.
  auto d = std::make_shared<QueuedDocument>(name, newSessionRecordId(), DocParseStatus::done, std::move(r));
  d->validationIssues = std::move(issues);
  return d;
}

ValidationIssue issueOf(int index, const QString& message, const QString& fix, ValidationCategory category,
                        ValidationSeverity severity) {
  return ValidationIssue(index, message, fix, category, severity);
}

// One session mixes errors, warnings, a balance gap and known accounts, so the order of the blocks
// and the blank lines between them are pinned as well as the words.
TEST(DocumentIssueTexts, TheFeedbackTextByteForByte) {
  BuilderSession s(QStringLiteral("2024-03-05 session"));
  auto charge = make<AddCcChargeAction>([](auto& a) {
    a.merchant = "Cafe";
    a.amount = 0;
  });
  // Indexes 0 and 1 fall on the charge and the APR update, while 5 lies beyond the three actions.
  // The issues are listed as amount, scale, date, but the text explains the categories as date,
  // amount, scale; the numbered corrections keep the listed order.
  s.documents.push_back(doneDoc(
      QStringLiteral("march.jpg"),
      {charge, make<UpdateLoanAprAction>(), make<Add401kContributionAction>()},
      {issueOf(0, "Amount is 0", "Use the charged amount", ValidationCategory::amountNotPositive, ValidationSeverity::error),
       issueOf(1, "APR 0.2499 looks like a fraction", "Write 24.99", ValidationCategory::amountSuspiciousScale,
               ValidationSeverity::warning),
       issueOf(5, "Date is not YYYY-MM-DD", "Write the date as YYYY-MM-DD", ValidationCategory::dateFormatInvalid,
               ValidationSeverity::error)},
      QStringLiteral("Acme Checking")));
  // Without an issue, this document must leave no heading in the text.
  s.documents.push_back(doneDoc(QStringLiteral("clean.jpg"), {make<AddExpenseAction>()}, {}));
  // A warning alone is enough to give a document its section; with no error in it, the REQUIRED
  // CORRECTIONS block is left out.
  s.documents.push_back(doneDoc(QStringLiteral("b.jpg"), {make<AddExpenseAction>()},
                                {issueOf(0, "Amount looks large", "Check it", ValidationCategory::amountSuspiciousScale,
                                         ValidationSeverity::warning)}));
  s.reconciliationWarnings = {QStringLiteral("Acme Checking: closing $100.00 on 2024-01-31 -> opening $90.00 on 2024-02-01 ($10.00 unexplained)")};
  s.existingAccountNames = {QStringLiteral("Acme Checking"), QStringLiteral("Blue Card")};

  const QString scale = QStringLiteral(
      "APR/APY SCALE WARNING (1 action): Values below 1.0 look like decimal fractions. The schema expects percentages "
      "(e.g., 6.5 for 6.5%, not 0.065).\n");
  // The two counts differ. The summary counts warnings along with errors, 3 of 3, while the
  // remaining count takes off errors only: 3 - 2 = 1 for the first document and 1 - 0 = 1 for
  // b.jpg. Index 0 finds the charge and is labelled CcCharge; index 5 finds no action, so the
  // index itself is the label.
  const QString expected =
      QStringLiteral("=== IMPORT VALIDATION FEEDBACK ===\n"
                     "Paste this into your AI assistant to get corrected JSON.\n"
                     "\n"
                     "--- Document: Acme Checking -- 2024-01-01 -- 2024-01-31 ---\n"
                     "VALIDATION SUMMARY: 3 of 3 actions have issues that may prevent clean import.\n"
                     "\n"
                     "DATE FORMAT ERROR (1 action): Dates must be YYYY-MM-DD. Incorrectly formatted dates cannot be "
                     "imported.\n"
                     "AMOUNT NOT POSITIVE (1 action): All monetary amounts must be > 0. The sign is implied by the "
                     "action type.\n") +
      scale +
      QStringLiteral("\n"
                     "The 1 remaining action are structurally and semantically valid and will be imported.\n"
                     "\n"
                     "REQUIRED CORRECTIONS (2):\n"
                     "1. CcCharge: Amount is 0\n"
                     "   Fix: Use the charged amount\n"
                     "2. action index 5: Date is not YYYY-MM-DD\n"
                     "   Fix: Write the date as YYYY-MM-DD\n"
                     "\n"
                     "WARNINGS (1) -- these were imported but may be inaccurate:\n"
                     "  - APR 0.2499 looks like a fraction\n"
                     "\n"
                     "--- Document: b.jpg ---\n"
                     "VALIDATION SUMMARY: 1 of 1 actions have issues that may prevent clean import.\n"
                     "\n") +
      scale +
      QStringLiteral("\n"
                     "The 1 remaining action are structurally and semantically valid and will be imported.\n"
                     "\n"
                     "WARNINGS (1) -- these were imported but may be inaccurate:\n"
                     "  - Amount looks large\n"
                     "\n"
                     "--- RECONCILIATION GAPS ---\n"
                     "Balance gaps between consecutive statement periods were detected. These indicate missing "
                     "transactions or missing statement months.\n"
                     "  - Acme Checking: closing $100.00 on 2024-01-31 -> opening $90.00 on 2024-02-01 ($10.00 "
                     "unexplained)\n"
                     "\n"
                     "--- KNOWN ACCOUNTS IN DATABASE ---\n"
                     "When fixing account_hint / card_hint / loan_hint values, use names that contain one of the "
                     "following account names exactly as written:\n"
                     "  - Acme Checking\n"
                     "  - Blue Card\n"
                     "\n"
                     "INSTRUCTIONS FOR AI:\n"
                     "Re-read the original statement(s) and correct only the issues listed above. Return complete "
                     "corrected JSON following the original schema. Do not modify actions that were not listed.");
  const QString got = importValidationFeedback(s);
  EXPECT_EQ(got, expected);
  // On a mismatch the first differing line is named, which is easier to find than in two whole
  // texts. If one text only has extra lines at its end, the loop finds nothing and the EXPECT_EQ
  // above is the sole report.
  if (got != expected) {
    const QStringList a = got.split('\n'), b = expected.split('\n');
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
      if (a[i] != b[i]) {
        ADD_FAILURE() << "line " << i << ":\n got  " << a[i].toStdString() << "\n want " << b[i].toStdString();
        break;
      }
  }
}

// The same session is changed step by step, so each check depends on what the lines before it set.
// Issues or gaps make the text appear; known accounts are only added to a text that already has a
// reason to exist.
TEST(DocumentIssueTexts, GapsAloneGiveGapsAccountsAndInstructionsAndNothingGivesNothing) {
  BuilderSession s(QStringLiteral("s"));
  s.documents.push_back(doneDoc(QStringLiteral("clean.jpg"), {make<AddExpenseAction>()}, {}));
  EXPECT_EQ(importValidationFeedback(s), QString()) << "no issues and no gaps";
  s.existingAccountNames = {QStringLiteral("Acme Checking")};
  EXPECT_EQ(importValidationFeedback(s), QString()) << "known accounts alone copy nothing";
  s.reconciliationWarnings = {QStringLiteral("gap one")};
  EXPECT_EQ(importValidationFeedback(s),
            QStringLiteral("=== IMPORT VALIDATION FEEDBACK ===\n"
                           "Paste this into your AI assistant to get corrected JSON.\n\n"
                           "--- RECONCILIATION GAPS ---\n"
                           "Balance gaps between consecutive statement periods were detected. These indicate missing "
                           "transactions or missing statement months.\n"
                           "  - gap one\n\n"
                           "--- KNOWN ACCOUNTS IN DATABASE ---\n"
                           "When fixing account_hint / card_hint / loan_hint values, use names that contain one of the "
                           "following account names exactly as written:\n"
                           "  - Acme Checking\n\n"
                           "INSTRUCTIONS FOR AI:\n"
                           "Re-read the original statement(s) and correct only the issues listed above. Return complete "
                           "corrected JSON following the original schema. Do not modify actions that were not listed."));
  // Without known accounts the block is left out.
  s.existingAccountNames.clear();
  EXPECT_FALSE(importValidationFeedback(s).contains(QStringLiteral("KNOWN ACCOUNTS")));
  // An error of a document without a result is labelled by its index.
  auto bare = std::make_shared<QueuedDocument>(QStringLiteral("bare.jpg"), newSessionRecordId(), DocParseStatus::done);
  bare->validationIssues = {issueOf(0, "m", "f", ValidationCategory::missingHint, ValidationSeverity::error)};
  // Replacing the list drops the clean document, but gap one is still set, so the text holds more
  // than the pieces checked below and contains is used in place of equality.
  s.documents = {bare};
  EXPECT_TRUE(importValidationFeedback(s).contains(QStringLiteral("VALIDATION SUMMARY: 1 of 0 actions")));
  EXPECT_TRUE(importValidationFeedback(s).contains(QStringLiteral("1. action index 0: m\n")));
}

TEST(DocumentIssueTexts, ActionLabelsFollowTheClassNames) {
  // Labels are the class names without Action. A leading Add is dropped as well, while Update
  // stays and is set apart by a space: AddCcChargeAction becomes CcCharge, UpdateLoanAprAction
  // becomes Update LoanApr.
  const std::vector<std::pair<ActionKind, const char*>> table = {
      {ActionKind::addExpense, "Expense"},
      {ActionKind::addCcCharge, "CcCharge"},
      {ActionKind::addIncome, "Income"},
      {ActionKind::addBankSnapshot, "BankSnapshot"},
      {ActionKind::addSavingsSnapshot, "SavingsSnapshot"},
      {ActionKind::addInvestmentSnapshot, "InvestmentSnapshot"},
      {ActionKind::addLoanPayment, "LoanPayment"},
      {ActionKind::addCcPayment, "CcPayment"},
      {ActionKind::updateAccountApy, "Update AccountApy"},
      {ActionKind::updateLoanApr, "Update LoanApr"},
      {ActionKind::add401kContribution, "401kContribution"},
      {ActionKind::addSubscription, "Subscription"},
      {ActionKind::addCreditCardProfile, "CreditCardProfile"},
      {ActionKind::addScheduledTransfer, "ScheduledTransfer"},
  };
  // Ties the table to the declared number of kinds: when that number grows, the test stops here
  // until a row is added. A kind listed twice in place of another would still pass the count.
  ASSERT_EQ(table.size(), size_t(kActionKindCount));
  for (const auto& [kind, label] : table) EXPECT_EQ(actionClassLabel(kind), QLatin1String(label));
}

TEST(DocumentIssueTexts, SheetSummariesAndIncomingLines) {
  auto loan = make<AddLoanPaymentAction>([](auto& a) {
    a.loanHint = "Car Loan";
    a.paymentAmount = 1234.5;
  });
  auto income = make<AddIncomeAction>([](auto& a) {
    a.source = "Employer";
    a.amountNet = 2000;
    a.date = "2024-01-15";
  });
  auto payment = make<AddCcPaymentAction>([](auto& a) {
    a.cardHint = "Blue Card";
    // 50.256 shows that amounts are rounded, giving 50.26, and not cut off, which would give
    // 50.25.
    a.amount = 50.256;
    a.paymentDate = "2024-01-20";
  });
  auto sub = std::make_shared<AddSubscriptionAction>(QStringLiteral("Stream"), 9.99, QStringLiteral("monthly"),
                                                     QStringLiteral("USD"), 0.9);
  auto transfer = std::make_shared<AddScheduledTransferAction>(QStringLiteral("Save"), 100, QStringLiteral("monthly"),
                                                               QStringLiteral("USD"), 0.9);
  auto apr = make<UpdateLoanAprAction>([](auto& a) { a.loanHint = "Car Loan"; });
  const auto doc = doneDoc(QStringLiteral("d"), {loan, income, payment, sub, transfer, apr}, {});
  // Only the index varies between calls. The message and fix appear in none of the expected texts,
  // which come from the action at that index or, failing that, from its number.
  auto summary = [&](int index) {
    return issueActionSummary(*doc, issueOf(index, "m", "f", ValidationCategory::missingHint, ValidationSeverity::error));
  };
  EXPECT_EQ(summary(0), QStringLiteral("Loan Payment: Car Loan $1234.50")) << "two decimals, no grouping";
  EXPECT_EQ(summary(1), QStringLiteral("Income: Employer $2000.00"));
  EXPECT_EQ(summary(2), QStringLiteral("CC Payment: Blue Card $50.26"));
  EXPECT_EQ(summary(3), QStringLiteral("Subscription: Stream $9.99"));
  // Issue indexes start at 0 and the fallback number at 1, so index 4 reads as #5.
  EXPECT_EQ(summary(4), QStringLiteral("Action #5")) << "transfers have no summary of their own";
  EXPECT_EQ(summary(5), QStringLiteral("Update APR: Car Loan"));
  EXPECT_EQ(summary(6), QStringLiteral("Action #7")) << "out of range";

  EXPECT_EQ(describeIncomingAction(*income), QStringLiteral("Employer  $2000.00  2024-01-15"));
  // A card payment is shown under the fixed word Payment, not under its card hint, Blue Card.
  EXPECT_EQ(describeIncomingAction(*payment), QStringLiteral("Payment  $50.26  2024-01-20"));
  EXPECT_EQ(describeIncomingAction(*make<AddExpenseAction>([](auto& a) {
              a.merchant = "Cafe";
              a.amount = 1234.5;
              a.date = "2024-01-02";
            })),
            QStringLiteral("Cafe  $1234.50  2024-01-02"));
  // A kind without a line of its own falls back to its snake_case type name, so even an unfilled
  // action gives some text.
  EXPECT_EQ(describeIncomingAction(*make<AddBankSnapshotAction>()), QStringLiteral("add_bank_snapshot"));
}

}  // namespace document_issue_texts_test
}  // namespace cw::test
