/*
 * Rules behind the bank account form: how a stored account type is split into a choice and free
 * text and joined again, which inputs are accepted, and how the chosen or typed institution
 * becomes an id. Most are pure functions; resolveInstitutionForSave and addBankAccountWithSnapshot
 * write to the database, so they belong to the save step.
 */
#include "features/accounts/bank_account_form_logic.h"

#include <QDateTime>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"

namespace cw {

// An exact, case-sensitive match; any other text is treated as a custom type.
bool isStandardAccountType(const QString& type) {
  return type == QLatin1String("checking") || type == QLatin1String("savings") ||
         type == QLatin1String("money_market") || type == QLatin1String("other");
}

bool needsTypedInstitutionName(const std::optional<QString>& selection) {
  return selection &&
         (*selection == QLatin1String(kOtherInstitutionChoice) || *selection == QLatin1String(kLocalBankInstitutionId));
}

// The reverse of resolveAccountType: a stored "brokerage" opens as "other" with the text
// "brokerage" and is saved as "brokerage" again. With no stored type the form opens on "checking".
OpenedAccountType openedAccountType(const std::optional<QString>& stored) {
  const QString type = stored.value_or(QStringLiteral("checking"));
  if (isStandardAccountType(type)) return {type, QString()};
  return {QStringLiteral("other"), type};
}

QString resolveAccountType(const QString& selected, const QString& customText) {
  if (selected == QLatin1String("other") && !customText.trimmed().isEmpty()) return customText.trimmed();
  return selected;
}

// Blank passes because the field is optional; keptLastFour then turns it into no value.
std::optional<QString> validateLastFour(const QString& text) {
  const QString t = text.trimmed();
  if (!t.isEmpty() && t.size() != 4) return QStringLiteral("Enter exactly 4 digits");
  return std::nullopt;
}

std::optional<QString> keptLastFour(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() == 4) return t;
  return std::nullopt;
}

bool showGoalAccountSwitch(const QString& type, int activeAccountCount, bool editing) {
  const bool savingsType = type == QLatin1String("savings") || type == QLatin1String("money_market") ||
                           type == QLatin1String("other");
  // When editing, the count includes the account being edited, so both limits ask for at least one
  // other active account.
  return savingsType && activeAccountCount >= (editing ? 2 : 1);
}

std::optional<QString> matchInstitutionByName(const std::vector<FinancialInstitution>& all, const QString& name) {
  const QString wanted = name.trimmed().toLower();
  // Needed because every name contains the empty string, so blank input would match the first
  // institution.
  if (wanted.isEmpty()) return std::nullopt;
  for (const auto& inst : all) {
    const QString n = inst.name.toLower();
    // Matches in either direction, ignoring case: "harbor" finds "Harbor Savings", and so does
    // "harbor savings downtown". The first entry in list order to pass wins.
    if (n == wanted || n.contains(wanted) || wanted.contains(n)) return inst.id;
  }
  return std::nullopt;
}

std::optional<QString> resolveInstitutionForSave(InstitutionsDao& dao, const std::optional<QString>& selection,
                                                 const QString& customName, bool* resolvedTyped) {
  // Cleared first so that every return leaves it defined; it turns true only when a typed name
  // decides the id.
  if (resolvedTyped) *resolvedTyped = false;
  if (!needsTypedInstitutionName(selection)) return selection;
  const QString typed = customName.trimmed();
  if (!typed.isEmpty()) {
    if (resolvedTyped) *resolvedTyped = true;
    return dao.insertInstitutionIfAbsent(typed, QLatin1String(kTypedInstitutionColor), QStringLiteral("bank"));
  }
  // With no name typed, the local bank choice is itself a valid id and is kept, while the "other"
  // choice is only a form value and becomes no institution.
  if (*selection == QLatin1String(kLocalBankInstitutionId)) return selection;
  return std::nullopt;
}

qint64 startingSnapshotTime(qint64 nowMs) {
  // Uses startOfDay because on some clock-change days local midnight does not exist; it then gives
  // the day's first valid moment.
  return QDateTime::fromMSecsSinceEpoch(nowMs).date().startOfDay().toMSecsSinceEpoch();
}

QString addBankAccountWithSnapshot(AppDatabase& db, const NewBankAccount& account, double startingBalance,
                                   qint64 snapshotMs) {
  // One transaction for both inserts, so a failing snapshot does not leave behind an account
  // without its starting balance.
  return db.transaction([&] {
    BankAccountsDao& dao = bankAccountsDao(db);
    const QString id = dao.insertAccount(account);
    dao.insertSnapshot(id, startingBalance, snapshotMs);
    return id;
  });
}

}  // namespace cw
