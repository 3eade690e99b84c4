#pragma once

#include <QString>
#include <optional>

#include "core/utils/subscription_date_utils.h"

namespace cw {

// One subscription as the setup step lists it. Never changed in place: an
// edit builds a new draft. It holds only the columns the step edits.
struct SubDraft {
  QString name;
  double amount = 0;
  QString billingCycle = QStringLiteral("monthly");
  std::optional<int> billingDay;            // monthly: day of month; weekly cycles: weekday, 1 Monday
  std::optional<qint64> nextBillingDate;    // every cycle but monthly
  std::optional<int> repeatIntervalDays;    // custom only
  std::optional<QString> notes;
  std::optional<QString> fromAccountId;
  std::optional<QString> linkedCardId;
  std::optional<QString> id;  // the stored subscriptions row

  QString cycleLabel() const { return SubscriptionDateUtils::cycleLabel(billingCycle); }
  SubDraft withId(std::optional<QString> rowId) const {
    SubDraft copy = *this;
    copy.id = std::move(rowId);
    return copy;
  }
  bool operator==(const SubDraft&) const = default;
};

}  // namespace cw
