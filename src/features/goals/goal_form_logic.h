#pragma once

// What the goal, savings-entry and goal-category forms decide, without
// widgets: the accounts a goal may save into, field rules, labels, and the
// writes of a save in their order.

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/savings_dao.h"
#include "core/database/tables/finance_goals_table.h"
#include "core/database/tables/investment_accounts_table.h"
#include "core/database/tables/savings_goal_categories_table.h"
#include "shared/models/option_labels.h"

namespace cw {

class AppDatabase;

// Goal accounts ---------------------------------------------------------------

// One account a goal may save into.
struct GoalAccountChoice {
  QString id;
  QString kind;   // "bank" or "investment", stored as the goal's account kind
  QString label;
  QString group;  // "Savings accounts", "HSA (healthcare)" or "Investments"
  std::optional<QString> color;  // bank accounts: the institution's colour

  // kind ":" id; identifies the selection in the goal form.
  QString key() const { return kind + QLatin1Char(':') + id; }
  bool operator==(const GoalAccountChoice&) const = default;
};

// Non-checking bank accounts (untyped ones too), then HSA accounts, then the
// other investment accounts, each group in the order given. The group of all
// goal accounts is never a choice.
std::vector<GoalAccountChoice> goalAccountChoices(const std::vector<BankAccountWithSnapshot>& banks,
                                                  const std::vector<InvestmentAccount>& investments);
const GoalAccountChoice* findGoalAccountChoice(const std::vector<GoalAccountChoice>& choices,
                                               const std::optional<QString>& key);

// Stored value and label of a bank account's distribution mode, and of a
// goal's completion claim mode, in drop-down order.
const std::vector<OptionPair>& goalDistributionModes();
const std::vector<OptionPair>& goalClaimModes();
const std::vector<OptionPair>& goalPriorities();  // "0" High, "1" Medium, "2" Low

// "Untagged money" is asked only for a bank account; priority and the
// claim mode for an investment account or a bank account filled in order.
bool showsUntaggedMoney(const GoalAccountChoice* choice);
bool showsFillPriority(const GoalAccountChoice* choice, const QString& distributionMode);

inline constexpr int kGoalNameMaxLength = 128;
inline constexpr int kGoalNotesMaxLength = 500;

std::optional<QString> goalNameError(const QString& text);
// Empty, or not a number once commas are removed. Zero is accepted.
std::optional<QString> goalTargetError(const QString& text);
std::optional<QString> goalNotesError(const QString& text);

// The goal form ---------------------------------------------------------------

// What the form reads once when it opens.
struct GoalFormData {
  std::vector<BankAccountWithSnapshot> banks;
  std::vector<GoalAccountChoice> choices;
  std::vector<SavingsGoalCategory> categories;
  std::optional<FinanceGoal> goal;  // none for a new goal or an id no visible goal has
};
// Bank accounts, investment accounts, categories, then the goal, in that order.
GoalFormData loadGoalForm(AppDatabase& db, const std::optional<QString>& goalId);

// The field values a stored goal opens with.
struct GoalFormState {
  QString name;
  QString targetText;
  QString notes;
  std::optional<qint64> targetDate;  // local midnight of the day
  std::optional<QString> category;   // slug
  std::optional<QString> selectedKey;
  QString distributionMode = QStringLiteral("sequential");
  QString claimMode = QStringLiteral("lock");
  int priority = 0;
};
GoalFormState goalFormStateFrom(const FinanceGoal& goal, const GoalFormData& data);
// Picking an account: a bank account's stored mode is taken into the form.
void selectGoalAccount(GoalFormState& state, const GoalAccountChoice& choice,
                       const std::vector<BankAccountWithSnapshot>& banks);

// Runs the save: for a loaded bank account the goal flag (once) and the
// mode, then the goal row. Separate statements; a later failure leaves the
// account writes. Throws StateError when no offered account is selected.
void saveGoalForm(AppDatabase& db, const std::optional<QString>& goalId, const GoalFormState& state,
                  double target, const GoalFormData& data);

// The savings entry form -------------------------------------------------------

// The savings-like bank accounts when any are among the banks, else all.
std::vector<BankAccountWithSnapshot> offeredEntryAccounts(const std::vector<BankAccountWithSnapshot>& banks,
                                                          const QSet<QString>& savingsLike);
// The first savings-like account, else the first account, else none.
std::optional<QString> defaultEntryAccount(const std::vector<BankAccountWithSnapshot>& banks,
                                           const QSet<QString>& savingsLike);

// "Edit entry", or "Add money" / "Withdraw" and " · <goal>".
QString savingsEntryTitle(bool editing, const QString& direction, const std::optional<QString>& goalName);
// "Save changes", or "Add" / "Withdraw" and the typed amount when it reads.
QString savingsEntrySaveLabel(bool editing, const QString& direction, const QString& amountText);
std::optional<QString> savingsEntryAmountError(const QString& text);

// The row to write: notes trimmed (none when blank); the tax note only while
// the entry is tax deductible.
SavingsEntryInput savingsEntryInput(const QString& accountId, const QString& direction, qint64 entryDate,
                                    const std::optional<QString>& goalId, double amount, const QString& notes,
                                    bool taxDeductible, const QString& taxNote);
// A new entry and its tags (in the order given, type "savings") in one
// transaction; its id.
QString insertSavingsEntryWithTags(AppDatabase& db, const SavingsEntryInput& entry, const QStringList& tagIds);

// Goal categories --------------------------------------------------------------

inline constexpr int kGoalCategoryNameMaxLength = 48;

// The colour grid's 16 colours, in order.
const QStringList& goalCategoryPalette();
// A colour text as opaque ARGB: every "#" removed and read as six hex
// digits; anything else is read by the category colour parser.
quint32 goalCategoryColor(const QString& hex);
// The refusal said when a category a goal still uses is deleted.
QString categoryStillUsedMessage(const QString& name);

}  // namespace cw
