#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/subscriptions_dao.h"
#include "core/database/tables/categories_table.h"
#include "features/ai/data/action_plan_models_recurring.h"

namespace cw {

// The billing cycles the editor offers, (value, label), in menu order.
const std::vector<std::pair<QString, QString>>& subscriptionCycles();
bool isKnownSubscriptionCycle(const QString& cycle);

// What the subscription editor edits. Amount, interval and notes are the
// typed texts.
struct SubscriptionFormValues {
  QString name;
  QString amount;
  QString intervalText;
  QString notes;
  QString billingCycle = QStringLiteral("monthly");
  int billingDay = 1;
  QDateTime nextBillingDate;
  bool remind = false;
  int remindDays = 1;
  // At most one is set; either may hold a pending builder choice.
  std::optional<QString> fromAccountId;
  std::optional<QString> linkedCardId;
  std::optional<QString> categoryId;
  bool operator==(const SubscriptionFormValues&) const = default;
};

// A new form: billing day today's day of the month, next date now.
SubscriptionFormValues newSubscriptionForm(const QDateTime& now);
SubscriptionFormValues subscriptionFormFromRow(const SubscriptionRow& row, const QDateTime& now);
SubscriptionFormValues subscriptionFormFromAction(const AddSubscriptionAction& action,
                                                  const QStringList& pendingAccountNames,
                                                  const QStringList& pendingCardNames, const QDateTime& now);
// The first account becomes the payer when neither is set (add and action
// modes only). True when it did.
bool applyDefaultSubscriptionPayer(SubscriptionFormValues& values, const std::vector<BankAccountWithSnapshot>& accounts);

// The categories the editor offers: visible ones other than the internal ids.
std::vector<Category> subscriptionCategoryChoices(const std::vector<Category>& categories);

// 1 = Monday ... 7 = Sunday.
inline int isoWeekday(const QDateTime& d) { return d.date().dayOfWeek(); }

// Field checks: the message, or nothing when the text may be saved.
std::optional<QString> subscriptionNameError(const QString& text);
std::optional<QString> subscriptionAmountError(const QString& text);
std::optional<QString> subscriptionIntervalError(const QString& text);

// The row values of an add or an edit (the fields must have passed their
// checks); `isActive` is the loaded row's flag on an edit.
SubscriptionInput subscriptionInputFrom(const SubscriptionFormValues& values, bool isActive = true);
// Writes the form into the builder's action; nothing else is touched. The
// action keeps no custom interval.
void applySubscriptionFormToAction(const SubscriptionFormValues& values, AddSubscriptionAction& action);

// Up to three upcoming dates for the form's cycle (none for custom without
// a valid interval).
QList<QDateTime> subscriptionPreviewDates(const SubscriptionFormValues& values, const QDateTime& now);

// "m/d/yyyy" without leading zeros.
QString shortUsDate(const QDateTime& d);

}  // namespace cw
