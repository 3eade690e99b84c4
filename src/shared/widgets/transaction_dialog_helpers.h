#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/expenses_table.h"
#include "core/database/tables/subscriptions_table.h"

class QWidget;

namespace cw {

// "Possible Duplicate": skip is true only for "Yes, skip"; a dismissal saves.
void showDupeConfirmDialog(QWidget* context, const Expense& similar, std::function<void(bool skip)> answer);

// "Link to Subscription?" for one match (Link / Skip) or several (a row
// each). chosen gets the picked id, nothing for "Skip" or a dismissal.
void showSubscriptionLinkDialog(QWidget* context, const std::vector<SubscriptionRow>& matches, bool isCardCharge,
                                std::function<void(std::optional<QString>)> chosen);

struct PortalExpandRequest {
  bool isBank = true;
  std::optional<QString> institutionId;
  QString portalName;
  bool trusted = false;
  std::optional<QString> portalUrl;
  bool isExpanded = false;
};

struct PortalExpandResult {
  bool proceed = false;
  std::optional<bool> trustedBank;
  std::optional<bool> trustedCc;
};

// Asks before a portal is shown: nothing when collapsing or without an
// address; a plain confirmation for a trusted portal, a warning with
// "Trust & Open" otherwise. done runs once, only while context exists.
void handlePortalExpand(QWidget* context, const PortalExpandRequest& request,
                        std::function<void(PortalExpandResult)> done);

}  // namespace cw
