/*
 * Checks the text fields of a savings goal, where no value means the text is valid, and formats
 * goals for display.
 */
#include "features/onboarding/step9_saving_goals/saving_goals_actions.h"

#include <QDateTime>
#include <cmath>

#include "core/utils/currency_formatter.h"
#include "shared/utils/amount_parser.h"

namespace cw {

std::optional<QString> validateGoalName(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Enter a name");
  return std::nullopt;
}

std::optional<QString> validateGoalAmount(const QString& text) {
  const std::optional<double> value = tryParseAmount(text);
  // Text that cannot be parsed and amounts of zero or less get the same message.
  if (!value || *value <= 0) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

// The 'f' format keeps large amounts out of exponent notation.
QString goalWholeDollars(double amount) { return QString::number(std::round(amount), 'f', 0); }

QString goalDraftSubtitle(const GoalDraft& draft, const std::vector<BankAccountWithSnapshot>& accounts) {
  QString text = formatCurrency(draft.targetAmount) + QStringLiteral(" target");
  // The stored milliseconds are turned into a date in the device's local time zone.
  if (draft.targetDate)
    text += QStringLiteral(" · by ") + QDateTime::fromMSecsSinceEpoch(*draft.targetDate).date().toString(u"M/d/yyyy");
  // When no account in the list has the linked id, the account part is simply left out.
  if (draft.goalAccountId)
    for (const BankAccountWithSnapshot& a : accounts)
      if (a.id == *draft.goalAccountId) {
        text += QStringLiteral(" · ") + a.name;
        break;
      }
  return text;
}

}  // namespace cw
