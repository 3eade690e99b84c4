#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace cw {

struct FabOption {
  QString label;
  QString description;
  std::function<void()> action;
};

struct FabSection {
  QString caption;
  std::vector<FabOption> options;
};

struct FabFacts {
  bool severalBanks = false;
  bool hasPresets = false;
  bool visionReady = false;
  bool statementReady = false;
};

// The sections offered for the facts at hand; actions open their forms from `context`.
std::vector<FabSection> fabSections(QWidget* context, const FabFacts& facts);
// Gathers the facts from the open session and shows "What are you adding?".
void showFabMenu(QWidget* context);

}  // namespace cw
