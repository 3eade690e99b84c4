#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "shared/services/account_list_style_pref.h"

namespace cw {

// One stop of the guided tour.
struct DemoTourStep {
  QString route;
  QString title;
  QString body;
  std::optional<Qt::Alignment> highlight;
  std::optional<QString> hint;
  QVariantMap prefill;  // empty: nothing offered to the next form
  // The control the ring circles: its object name, or names split by "|"
  // (the first one on screen wins); "name:N" is tab N of the tab bar of that
  // name, while another tab is current. None on screen or empty: the
  // alignment.
  QString ringOn;
  // The goals list's view while this step shows (the one its control is
  // on); the person's own view comes back when the step is left.
  std::optional<GoalListView> goalView;
};

const std::vector<DemoTourStep>& demoTourSteps();

struct DemoTaskStep {
  QString instruction;
  QString hint;
  std::optional<QString> navigateTo;
  std::optional<QString> advanceOnPush;
  std::optional<QString> completeOnPop;
  std::optional<Qt::Alignment> highlight;
  // The control the ring circles, as the tour step's `ringOn`.
  QString ringOn;
};

struct DemoTaskDefinition {
  QString id;
  QString title;
  QString description;
  char16_t iconGlyph;  // a Material Icons code point
  quint32 argb;        // accent colour
  QString completionMessage;
  std::vector<DemoTaskStep> steps;
};

const std::vector<DemoTaskDefinition>& demoTaskDefinitions();
// The first task with that id; null for no id or an unknown one.
const DemoTaskDefinition* demoTaskById(const std::optional<QString>& id);

struct HelpEntry {
  QString title;
  QStringList steps;
  std::optional<QString> taskId;
};

struct HelpGroup {
  QString title;
  std::vector<HelpEntry> entries;
};

const std::vector<HelpGroup>& helpGroups();
// The groups whose entries hold the lower-cased query, as typed, in the
// lower-cased title or a step; groups left empty are dropped.
std::vector<HelpGroup> filterHelpGroups(const QString& query);

}  // namespace cw
