#include "features/subscriptions/subscription_form_logic.h"

#include <algorithm>
#include <cmath>

#include "features/recurring_bills/bill_checklist_logic.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/subscription_date_utils.h"
#include "shared/utils/text_values.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/finance/payer_choice.h"

namespace cw {

namespace {

QString subscriptionAmountText(double amount) {
  return ThousandsInputFormatter::format(std::round(amount * 100.0) / 100.0);
}

bool weeklyCycle(const QString& cycle) { return cycle == u"weekly" || cycle == u"bi_weekly"; }

std::optional<int> positiveWhole(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok || n < 1) return std::nullopt;
  return n;
}

// An account or card of the action goes back into it: a pending choice as
// its hint with the resolved id cleared, a plain id (or none) as the
// resolved id with the hint left alone.
void writeBackChoice(const std::optional<QString>& choice, std::optional<QString>& resolved,
                     std::optional<QString>& hint) {
  if (isPendingChoice(choice)) {
    hint = pendingChoiceName(*choice);
    resolved.reset();
  } else {
    resolved = choice;
  }
}

}  // namespace

const std::vector<std::pair<QString, QString>>& subscriptionCycles() {
  static const std::vector<std::pair<QString, QString>> cycles = {
      {QStringLiteral("monthly"), QStringLiteral("Monthly")},
      {QStringLiteral("weekly"), QStringLiteral("Weekly")},
      {QStringLiteral("bi_weekly"), QStringLiteral("Bi-weekly (every 2 weeks)")},
      {QStringLiteral("quarterly"), QStringLiteral("Quarterly (every 3 months)")},
      {QStringLiteral("semi_annual"), QStringLiteral("Semi-annual (every 6 months)")},
      {QStringLiteral("annual"), QStringLiteral("Annual")},
      {QStringLiteral("custom"), QStringLiteral("Custom interval")},
  };
  return cycles;
}

bool isKnownSubscriptionCycle(const QString& cycle) {
  const auto& cycles = subscriptionCycles();
  return std::any_of(cycles.begin(), cycles.end(), [&](const auto& c) { return c.first == cycle; });
}

SubscriptionFormValues newSubscriptionForm(const QDateTime& now) {
  SubscriptionFormValues v;
  v.billingDay = now.date().day();
  v.nextBillingDate = now;
  return v;
}

SubscriptionFormValues subscriptionFormFromRow(const SubscriptionRow& row, const QDateTime& now) {
  SubscriptionFormValues v = newSubscriptionForm(now);
  v.name = row.name;
  v.amount = subscriptionAmountText(row.amount);
  v.notes = row.notes.value_or(QString());
  v.billingCycle = row.billingCycle;
  v.remind = row.notifyEnabled == 1;
  v.remindDays = static_cast<int>(row.notifyDaysBefore);
  v.categoryId = row.categoryId;
  if (row.nextBillingDate) v.nextBillingDate = QDateTime::fromMSecsSinceEpoch(*row.nextBillingDate);
  if (row.billingDay) v.billingDay = std::clamp(static_cast<int>(*row.billingDay), 1, 31);
  if (row.repeatIntervalDays) v.intervalText = QString::number(*row.repeatIntervalDays);
  v.fromAccountId = row.fromAccountId;
  v.linkedCardId = row.linkedCardId;
  return v;
}

SubscriptionFormValues subscriptionFormFromAction(const AddSubscriptionAction& action,
                                                  const QStringList& pendingAccountNames,
                                                  const QStringList& pendingCardNames, const QDateTime& now) {
  SubscriptionFormValues v = newSubscriptionForm(now);
  v.name = action.name;
  if (action.amount != 0) v.amount = subscriptionAmountText(action.amount);
  v.billingCycle = action.billingCycle;
  if (action.billingDay) v.billingDay = std::clamp(*action.billingDay, 1, 31);
  if (action.nextBillingDateStr) {
    const QDate d = QDate::fromString(action.nextBillingDateStr->left(10), Qt::ISODate);
    v.nextBillingDate = d.isValid() ? QDateTime(d, QTime(0, 0)) : now;
  }
  v.notes = action.notes.value_or(QString());
  v.remind = action.notifyEnabled;
  v.remindDays = action.notifyDaysBefore;
  v.fromAccountId = resolvedOrPending(action.resolvedAccountId, action.accountHint, pendingAccountNames);
  v.linkedCardId = resolvedOrPending(action.resolvedCardId, action.cardHint, pendingCardNames);
  v.categoryId = action.category;
  return v;
}

bool applyDefaultSubscriptionPayer(SubscriptionFormValues& values,
                                   const std::vector<BankAccountWithSnapshot>& accounts) {
  return chooseFirstAccount(values.fromAccountId, values.linkedCardId, accounts);
}

std::vector<Category> subscriptionCategoryChoices(const std::vector<Category>& categories) {
  std::vector<Category> out;
  for (const Category& c : categories)
    if (!c.isHidden && !bills::isInternalCategory(c.id)) out.push_back(c);
  return out;
}

std::optional<QString> subscriptionNameError(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Enter a name");
  return std::nullopt;
}

std::optional<QString> subscriptionAmountError(const QString& text) {
  const std::optional<double> amount = tryParseAmount(text);
  if (!amount || *amount <= 0) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

std::optional<QString> subscriptionIntervalError(const QString& text) {
  if (!positiveWhole(text)) return QStringLiteral("Enter a positive number");
  return std::nullopt;
}

SubscriptionInput subscriptionInputFrom(const SubscriptionFormValues& values, bool isActive) {
  SubscriptionInput in;
  in.name = values.name.trimmed();
  in.amount = parseAmount(values.amount);
  in.billingCycle = values.billingCycle;
  const qint64 nextMs = values.nextBillingDate.toMSecsSinceEpoch();
  if (values.billingCycle == u"custom") {
    in.repeatIntervalDays = positiveWhole(values.intervalText);
    in.nextBillingDate = nextMs;
  } else if (values.billingCycle == u"monthly") {
    in.billingDay = values.billingDay;
  } else {
    if (weeklyCycle(values.billingCycle)) in.billingDay = isoWeekday(values.nextBillingDate);
    in.nextBillingDate = nextMs;
  }
  in.linkedCardId = values.linkedCardId;
  in.fromAccountId = values.fromAccountId;
  in.notes = trimmedOrNone(values.notes);
  in.categoryId = values.categoryId;
  in.isActive = isActive;
  in.notifyEnabled = values.remind;
  in.notifyDaysBefore = values.remindDays;
  in.currency = QStringLiteral("USD");
  return in;
}

void applySubscriptionFormToAction(const SubscriptionFormValues& values, AddSubscriptionAction& action) {
  action.name = values.name.trimmed();
  if (const std::optional<double> amount = tryParseAmount(values.amount)) action.amount = *amount;
  action.billingCycle = values.billingCycle;
  if (values.billingCycle == u"monthly") {
    action.billingDay = values.billingDay;
    action.nextBillingDateStr.reset();
  } else {
    action.billingDay = weeklyCycle(values.billingCycle) ? std::optional<int>(isoWeekday(values.nextBillingDate))
                                                         : std::nullopt;
    action.nextBillingDateStr = values.nextBillingDate.toString(Qt::ISODate).left(10);
  }
  action.notes = trimmedOrNone(values.notes);
  writeBackChoice(values.fromAccountId, action.resolvedAccountId, action.accountHint);
  writeBackChoice(values.linkedCardId, action.resolvedCardId, action.cardHint);
  action.category = values.categoryId;
  action.notifyEnabled = values.remind;
  action.notifyDaysBefore = values.remindDays;
}

QList<QDateTime> subscriptionPreviewDates(const SubscriptionFormValues& values, const QDateTime& now) {
  constexpr int kCount = 3;
  if (values.billingCycle == u"custom") {
    const std::optional<int> days = positiveWhole(values.intervalText);
    if (!days) return {};
    return SubscriptionDateUtils::customPreviewDates(kCount, *days, values.nextBillingDate);
  }
  if (weeklyCycle(values.billingCycle))
    return SubscriptionDateUtils::previewDates(isoWeekday(values.nextBillingDate), kCount, values.billingCycle,
                                               std::nullopt, now);
  return SubscriptionDateUtils::previewDates(values.billingDay, kCount, values.billingCycle,
                                             values.nextBillingDate.toMSecsSinceEpoch(),
                                             SubscriptionDateUtils::previewFrom(now));
}

QString shortUsDate(const QDateTime& d) {
  return d.toLocalTime().date().toString(QStringLiteral("M/d/yyyy"));
}

}  // namespace cw
