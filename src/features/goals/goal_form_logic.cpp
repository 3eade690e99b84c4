/*
 * Builds the list of accounts a goal may save into, turns a stored goal into form fields and form
 * fields into database writes, and supplies the checks, labels and option lists of the goal,
 * savings-entry and category forms. loadGoalForm reads banks, choices, categories and goal into
 * one GoalFormData, which goalFormStateFrom and saveGoalForm both take, so a selection is resolved
 * against the same choices it was offered from. An account is identified throughout by its
 * "kind:id" key. The functions keep no state between calls, and the option lists are constant
 * tables built on first use.
 */
#include "features/goals/goal_form_logic.h"

#include <algorithm>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/savings_goal_categories_dao.h"
#include "core/database/daos/tags_dao.h"
#include "base/errors.h"
#include "features/goals/goals_logic.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/thousands_input_formatter.h"

namespace cw {

namespace {

// Each choice carries one of these headings as its group text, and goalAccountChoices puts all
// choices of one heading next to each other.
const QString kSavingsGroup = QStringLiteral("Savings accounts");
const QString kOtherBanksGroup = QStringLiteral("Other bank accounts");
const QString kHsaGroup = QStringLiteral("HSA (healthcare)");
const QString kInvestmentsGroup = QStringLiteral("Investments");

}  // namespace

// Order comes from repeated passes over the inputs, not from a sort, so accounts keep their given
// order under each heading. Banks typed savings, checking, none and cd come out as savings, cd,
// none.
std::vector<GoalAccountChoice> goalAccountChoices(const std::vector<BankAccountWithSnapshot>& banks,
                                                  const std::vector<InvestmentAccount>& investments) {
  std::vector<GoalAccountChoice> out;
  // Savings kinds under their heading; an account of no savings kind (no
  // type, "other") under a heading of its own, never called savings; a
  // checking account, however its type is written, is left out.
  const auto typeOf = [](const BankAccountWithSnapshot& b) {
    // A missing type becomes empty text, which is neither checking nor a savings kind, so the
    // account lands under the other heading. Trimming and lower-casing make " Checking " count as
    // checking.
    return b.accountType.value_or(QString()).trimmed().toLower();
  };
  const auto savingsKind = [](const QString& t) {
    return t == u"savings" || t == u"money_market" || t == u"hysa" || t == u"cd";
  };
  for (const bool savings : {true, false})
    for (const BankAccountWithSnapshot& b : banks) {
      const QString type = typeOf(b);
      // In the first pass "hysa" goes through and an untyped account is skipped; in the second it
      // is the other way round. Every account that is not checking therefore passes this test
      // exactly once.
      if (type == u"checking" || savingsKind(type) != savings) continue;
      if (b.id == QLatin1String(kAllGoalAccounts)) continue;
      QString label = b.name;
      if (b.institutionName && !b.institutionName->isEmpty()) label += QStringLiteral(" - ") + *b.institutionName;
      out.push_back(
          {b.id, QStringLiteral("bank"), label, savings ? kSavingsGroup : kOtherBanksGroup, b.institutionPrimaryColor});
    }
  // The type is compared exactly, without the trimming the bank types get. The next loop skips on
  // the same test, so changing only one of them would list an account twice or not at all.
  for (const InvestmentAccount& a : investments)
    if (a.accountType && *a.accountType == u"hsa")
      out.push_back({a.id, QStringLiteral("investment"), a.name, kHsaGroup, std::nullopt});
  for (const InvestmentAccount& a : investments) {
    if (a.accountType && *a.accountType == u"hsa") continue;
    const QString type = a.accountType.value_or(QStringLiteral("other"));
    out.push_back({a.id, QStringLiteral("investment"), a.name + QStringLiteral(" · ") + kInvestmentTypeLabel(type),
                   kInvestmentsGroup, std::nullopt});
  }
  return out;
}

// The result points into the caller's vector and is valid only while that vector lives unchanged.
// No key and no match both give null.
const GoalAccountChoice* findGoalAccountChoice(const std::vector<GoalAccountChoice>& choices,
                                               const std::optional<QString>& key) {
  if (!key) return nullptr;
  for (const GoalAccountChoice& c : choices)
    if (c.key() == *key) return &c;
  return nullptr;
}

const std::vector<OptionPair>& goalDistributionModes() {
  // The first text of each pair is the stored value that code compares against, such as
  // "sequential" in showsFillPriority; the second is only shown and can be reworded freely.
  static const std::vector<OptionPair> modes = {
      {QStringLiteral("sequential"), QStringLiteral("Sequential (fill in priority order)")},
      {QStringLiteral("proportional"), QStringLiteral("Proportional (split evenly)")},
      {QStringLiteral("full_balance"), QStringLiteral("Full balance (each goal sees all)")},
  };
  return modes;
}

const std::vector<OptionPair>& goalClaimModes() {
  static const std::vector<OptionPair> modes = {
      {QStringLiteral("lock"), QStringLiteral("Keep its share of the balance")},
      {QStringLiteral("passthrough"), QStringLiteral("Release its share to lower goals")},
  };
  return modes;
}

// The values are the text forms of GoalFormState::priority, which goalFormStateFrom keeps within 0
// to 2 so that one of these options always matches.
const std::vector<OptionPair>& goalPriorities() {
  static const std::vector<OptionPair> priorities = {
      {QStringLiteral("0"), QStringLiteral("High")},
      {QStringLiteral("1"), QStringLiteral("Medium")},
      {QStringLiteral("2"), QStringLiteral("Low")},
  };
  return priorities;
}

bool showsUntaggedMoney(const GoalAccountChoice* choice) { return choice && choice->kind == u"bank"; }

// An investment account ignores the mode: with "proportional" it still gives true, while a bank
// account gives false.
bool showsFillPriority(const GoalAccountChoice* choice, const QString& distributionMode) {
  if (!choice) return false;
  return choice->kind == u"investment" || distributionMode == u"sequential";
}

std::optional<QString> goalNameError(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Name is required");
  // The length is taken after trimming, as saveGoalForm stores it, and counts UTF-16 units, so
  // many emoji count as two. The message spells out the limit and has to change together with the
  // constant.
  if (t.size() > kGoalNameMaxLength) return QStringLiteral("Too long (max 128 characters)");
  return std::nullopt;
}

// Only checks that the text reads as an amount; the number itself is dropped here and reaches
// saveGoalForm as a separate argument.
std::optional<QString> goalTargetError(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Target is required");
  if (!tryParseAmount(t)) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

std::optional<QString> goalNotesError(const QString& text) {
  // Measured as typed, surrounding spaces included. Saving trims the notes, so a text that passes
  // here can only get shorter.
  if (text.size() > kGoalNotesMaxLength) return QStringLiteral("Too long (max 500 characters)");
  return std::nullopt;
}

GoalFormData loadGoalForm(AppDatabase& db, const std::optional<QString>& goalId) {
  GoalFormData data;
  data.banks = bankAccountsDao(db).accountsWithSnapshots();
  std::vector<InvestmentAccount> investments;
  for (const InvestmentAccountWithSnapshot& a : investmentsDao(db).accountsWithSnapshot())
    investments.push_back(a.account);
  data.choices = goalAccountChoices(data.banks, investments);
  data.categories = savingsGoalCategoriesDao(db).all();
  if (goalId) data.goal = savingsDao(db).getGoalById(*goalId);
  return data;
}

// The account is restored last, through selectGoalAccount, so that a bank account's current
// distribution mode comes along with the selection.
GoalFormState goalFormStateFrom(const FinanceGoal& goal, const GoalFormData& data) {
  GoalFormState s;
  s.name = goal.name;
  s.targetText = ThousandsInputFormatter::format(goal.targetAmount);
  s.notes = goal.notes.value_or(QString());
  s.targetDate = goal.targetDate;
  s.category = goal.category;
  s.claimMode = goal.completionClaimMode;
  // A stored 7 becomes 2 and a stored -1 becomes 0. Clamping before the cast keeps a huge value
  // from being cut down to an unrelated int.
  s.priority = int(std::clamp<qint64>(goal.goalPriority, 0, 2));
  if (goalIsSagTracked(goal)) {
    // Has to spell the key exactly as GoalAccountChoice::key does, for example "bank:a1". If the
    // account is no longer offered, selectedKey stays empty and a save throws until one is picked.
    const QString key = goal.goalAccountKind + QLatin1Char(':') + goal.goalAccountId.value_or(QString());
    if (const GoalAccountChoice* c = findGoalAccountChoice(data.choices, key)) selectGoalAccount(s, *c, data.banks);
  }
  return s;
}

void selectGoalAccount(GoalFormState& state, const GoalAccountChoice& choice,
                       const std::vector<BankAccountWithSnapshot>& banks) {
  state.selectedKey = choice.key();
  // An investment account has no mode of its own here: the form keeps the previous one, which
  // saveGoalForm does not write for this kind.
  if (choice.kind != u"bank") return;
  for (const BankAccountWithSnapshot& b : banks)
    if (b.id == choice.id) {
      state.distributionMode = b.goalDistributionMode.isEmpty() ? QStringLiteral("sequential") : b.goalDistributionMode;
      return;
    }
}

void saveGoalForm(AppDatabase& db, const std::optional<QString>& goalId, const GoalFormState& state, double target,
                  const GoalFormData& data) {
  // The choice is resolved before the first write, so a missing selection throws with the database
  // untouched.
  const GoalAccountChoice* choice = findGoalAccountChoice(data.choices, state.selectedKey);
  if (!choice) throw StateError(QStringLiteral("No account chosen for the goal"));
  if (choice->kind == u"bank") {
    for (const BankAccountWithSnapshot& b : data.banks) {
      if (b.id != choice->id) continue;
      // The flag is judged by the loaded row, so an account already marked is not marked again;
      // the mode is written on every save to a bank account.
      if (!b.isGoalAccount) bankAccountsDao(db).setGoalAccount(b.id);
      bankAccountsDao(db).updateGoalDistributionMode(b.id, state.distributionMode);
      break;
    }
  }
  GoalInput in;
  in.goalAccountId = choice->id;
  in.name = state.name.trimmed();
  in.targetAmount = target;
  in.targetDate = state.targetDate;
  const QString notes = state.notes.trimmed();
  if (!notes.isEmpty()) in.notes = notes;
  in.goalAccountKind = choice->kind;
  in.category = state.category;
  in.goalPriority = state.priority;
  in.completionClaimMode = state.claimMode;
  if (goalId) savingsDao(db).updateGoal(*goalId, in);
  else savingsDao(db).insertGoal(in);
}

// With banks a, b, c and savings-like {c} the result is just c; with {z}, which matches none of
// them, all three are offered.
std::vector<BankAccountWithSnapshot> offeredEntryAccounts(const std::vector<BankAccountWithSnapshot>& banks,
                                                          const QSet<QString>& savingsLike) {
  std::vector<BankAccountWithSnapshot> like;
  for (const BankAccountWithSnapshot& b : banks)
    if (savingsLike.contains(b.id)) like.push_back(b);
  return like.empty() ? banks : like;
}

// Given the same arguments, this is always the first account of offeredEntryAccounts, so the
// default is one the form offers.
std::optional<QString> defaultEntryAccount(const std::vector<BankAccountWithSnapshot>& banks,
                                           const QSet<QString>& savingsLike) {
  for (const BankAccountWithSnapshot& b : banks)
    if (savingsLike.contains(b.id)) return b.id;
  if (!banks.empty()) return banks.front().id;
  return std::nullopt;
}

QString savingsEntryTitle(bool editing, const QString& direction, const std::optional<QString>& goalName) {
  if (editing) return QStringLiteral("Edit entry");
  // Any direction other than "in" is worded as a withdrawal, here and in the save label.
  QString title = direction == u"in" ? QStringLiteral("Add money") : QStringLiteral("Withdraw");
  if (goalName) title += QStringLiteral(" · ") + *goalName;
  return title;
}

QString savingsEntrySaveLabel(bool editing, const QString& direction, const QString& amountText) {
  if (editing) return QStringLiteral("Save changes");
  QString label = direction == u"in" ? QStringLiteral("Add") : QStringLiteral("Withdraw");
  // While the typed text does not read as an amount, the label is the verb alone.
  if (const auto amount = tryParseAmount(amountText)) label += QLatin1Char(' ') + formatCurrency(*amount);
  return label;
}

std::optional<QString> savingsEntryAmountError(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Amount is required");
  if (!tryParseAmount(t)) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

// The amount is copied without a sign being applied; direction travels beside it and tells which
// way the money goes.
SavingsEntryInput savingsEntryInput(const QString& accountId, const QString& direction, qint64 entryDate,
                                    const std::optional<QString>& goalId, double amount, const QString& notes,
                                    bool taxDeductible, const QString& taxNote) {
  SavingsEntryInput in;
  in.accountId = accountId;
  in.direction = direction;
  in.entryDate = entryDate;
  in.goalId = goalId;
  in.amount = amount;
  if (!notes.trimmed().isEmpty()) in.notes = notes.trimmed();
  in.isTaxDeductible = taxDeductible;
  if (taxDeductible && !taxNote.trimmed().isEmpty()) in.taxDeductibleNote = taxNote.trimmed();
  return in;
}

QString insertSavingsEntryWithTags(AppDatabase& db, const SavingsEntryInput& entry, const QStringList& tagIds) {
  QString id;
  db.transaction([&] {
    // The tags refer to the entry's new id, so the insert comes first. id is declared outside the
    // lambda to be returned once the transaction is over.
    id = savingsDao(db).insertEntry(entry);
    for (const QString& tag : tagIds) tagsDao(db).addTagToTransaction(tag, id, QStringLiteral("savings"));
  });
  return id;
}

const QStringList& goalCategoryPalette() {
  static const QStringList palette = {
      QStringLiteral("#E53935"), QStringLiteral("#E91E63"), QStringLiteral("#FF5722"), QStringLiteral("#FF6F00"),
      QStringLiteral("#2E7D32"), QStringLiteral("#00897B"), QStringLiteral("#0288D1"), QStringLiteral("#1565C0"),
      QStringLiteral("#1976D2"), QStringLiteral("#6A1B9A"), QStringLiteral("#7B1FA2"), QStringLiteral("#4527A0"),
      QStringLiteral("#795548"), QStringLiteral("#546E7A"), QStringLiteral("#607D8B"), QStringLiteral("#455A64"),
  };
  return palette;
}

// "#1565C0" loses its "#", reads as 0x1565C0 and becomes 0xFF1565C0 once the opaque alpha byte is
// added.
quint32 goalCategoryColor(const QString& hex) {
  QString digits = hex;
  digits.remove(QLatin1Char('#'));
  bool ok = false;
  const quint32 rgb = digits.toUInt(&ok, 16);
  // Both tests are needed: "FFF" reads as hex but has three digits, and "GGGGGG" has six
  // characters but does not read. The fallback gets the original text, "#" included.
  if (ok && digits.size() == 6) return 0xFF000000u | rgb;
  return parseCategoryColor(hex);
}

QString categoryStillUsedMessage(const QString& name) {
  return QLatin1Char('"') + name + QStringLiteral("\" is still used by one or more goals. Remove it from all goals first.");
}

}  // namespace cw
