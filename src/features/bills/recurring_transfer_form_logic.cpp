/*
 * Converts between a stored transfer and the values an editor holds, and answers the editor's
 * questions while they change. transferFormFromRow fills the values, the candidate lists and
 * transferAmountError work on them during editing, and transferInputFrom builds what is to be
 * saved. An empty account id and a missing one are treated alike on the way in, and a missing one
 * becomes an empty string on the way out. Apart from constant label tables nothing is kept between
 * calls.
 */
#include "features/bills/recurring_transfer_form_logic.h"

#include <algorithm>

#include "shared/utils/amount_parser.h"
#include "shared/utils/text_values.h"
#include "shared/utils/thousands_input_formatter.h"

namespace cw {

namespace {

// Turns an empty stored id into no choice at all, because transferDestinationCandidates tests only
// whether a value is present and would otherwise filter by an empty id.
std::optional<QString> nonEmptyId(const std::optional<QString>& id) {
  if (!id || id->isEmpty()) return std::nullopt;
  return id;
}

std::vector<BankAccountWithSnapshot> without(const std::vector<BankAccountWithSnapshot>& accounts,
                                             const QString& id) {
  std::vector<BankAccountWithSnapshot> out;
  for (const auto& a : accounts)
    if (a.id != id) out.push_back(a);
  return out;
}

}  // namespace

const std::vector<std::pair<QString, QString>>& transferFrequencies() {
  static const std::vector<std::pair<QString, QString>> f = {
      {QStringLiteral("daily"), QStringLiteral("Daily")},
      {QStringLiteral("weekly"), QStringLiteral("Weekly")},
      {QStringLiteral("monthly"), QStringLiteral("Monthly")},
      {QStringLiteral("yearly"), QStringLiteral("Yearly")},
  };
  return f;
}

QString weekdayShortName(int dayOfWeek) {
  static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // Clamping keeps the index inside the table: 7 reads "Sat" and -1 reads "Sun".
  return QString::fromLatin1(names[std::clamp(dayOfWeek, 0, 6)]);
}

QString monthShortName(int month) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Months count from 1 and the table from 0, so 12 reads index 11; 0 is clamped to "Jan" and 13
  // to "Dec".
  return QString::fromLatin1(names[std::clamp(month, 1, 12) - 1]);
}

TransferFormValues transferFormFromRow(const RecurringBill& t) {
  TransferFormValues v;
  v.label = t.name;
  v.amount = ThousandsInputFormatter::format(t.expectedAmount);
  v.notes = t.notes.value_or(QString());
  v.sourceId = nonEmptyId(t.fromAccountId);
  v.destinationId = nonEmptyId(t.toAccountId);
  v.frequency = t.frequency;
  v.dueDay = int(t.dueDayOfMonth);
  // A row without a weekday or month starts at Sunday or January, which gives the editor a valid
  // choice if the frequency is changed later.
  v.dayOfWeek = int(t.dayOfWeek.value_or(0));
  v.monthOfYear = int(t.monthOfYear.value_or(1));
  return v;
}

QString effectiveDestination(const TransferFormValues& values, const std::optional<QString>& lockedToAccountId) {
  if (lockedToAccountId) return *lockedToAccountId;
  return values.destinationId.value_or(QString());
}

std::vector<BankAccountWithSnapshot> transferSourceCandidates(const std::vector<BankAccountWithSnapshot>& accounts,
                                                              const QString& destination) {
  // While no destination is chosen the id is empty and filters out no account that has an id.
  return without(accounts, destination);
}

std::vector<BankAccountWithSnapshot> transferDestinationCandidates(const std::vector<BankAccountWithSnapshot>& accounts,
                                                                   const std::optional<QString>& sourceId) {
  return sourceId ? without(accounts, *sourceId) : accounts;
}

std::optional<QString> transferAmountError(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Enter an amount");
  const std::optional<double> amount = tryParseAmount(text);
  // Text that doesn't parse and amounts of zero or less share one message; only blank text gets
  // the other.
  if (!amount || *amount <= 0) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

PlannedTransferInput transferInputFrom(const TransferFormValues& values,
                                       const std::optional<QString>& lockedToAccountId) {
  PlannedTransferInput in;
  in.name = trimmedOrNone(values.label);
  in.amount = parseAmount(values.amount);
  in.dueDayOfMonth = values.dueDay;
  in.fromAccountId = values.sourceId.value_or(QString());
  in.toAccountId = effectiveDestination(values, lockedToAccountId);
  in.frequency = values.frequency;
  // A weekday chosen before the user switched to another frequency stays in the form values but is
  // not passed on; the month below works the same way.
  if (values.frequency == u"weekly") in.dayOfWeek = values.dayOfWeek;
  if (values.frequency == u"yearly") in.monthOfYear = values.monthOfYear;
  in.notes = trimmedOrNone(values.notes);
  return in;
}

}  // namespace cw
