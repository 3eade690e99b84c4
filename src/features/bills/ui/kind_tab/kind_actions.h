#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

#include "core/schedule/bills_overview_models.h"
#include "shared/widgets/material_icons.h"

class QWidget;

namespace cw {
class BillsOverviewProvider;
}

// What a schedule item or source offers, and what each choice does. The
// account page's upcoming section runs `primary` through runAction too, so
// its signature is a stable entry point.
namespace cw::schedule {

enum class ScheduleAction { primary, link, unlink, skip, unskip, history, edit, portal, pause, resume, archive };

struct ActionEntry {
  ScheduleAction action = ScheduleAction::primary;
  QString label;
  MaterialIcon icon = MaterialIcon::Edit;
  bool enabled = true;
  bool destructive = false;
  bool operator==(const ActionEntry&) const = default;
};

// The menu of one item of the provider's month; empty when the item has no
// source id (a paycheck logged without a preset).
QList<ActionEntry> actionsFor(const ScheduleItem& item, const BillsOverviewProvider& vm, const QDateTime& now);
// Pause or Resume, then Archive ("Remove" for subscriptions).
QList<ActionEntry> sourceActions(ScheduleKind kind, bool paused);

// Called once the action is over (its write done, its dialog answered or its
// form opened), with the error of a write that failed after a wait.
using ActionDone = std::function<void(std::exception_ptr error)>;

// Runs one action. Catches nothing: a write that fails at once throws from
// here, one that fails after a confirmation reaches `done`. `primary`, `link`,
// `unlink`, `skip` and `unskip` need the item (they use its date).
void runAction(QWidget* context, BillsOverviewProvider& vm, ScheduleAction action, ScheduleKind kind,
               const QString& sourceId, const std::optional<ScheduleItem>& item = std::nullopt, ActionDone done = {});

// runAction for menus and buttons: a failure is logged ("Error running
// schedule action") and said in a snack bar, whenever it happens.
void runActionReporting(QWidget* context, BillsOverviewProvider& vm, ScheduleAction action, ScheduleKind kind,
                        const QString& sourceId, const std::optional<ScheduleItem>& item = std::nullopt,
                        std::function<void()> done = {});

}  // namespace cw::schedule
