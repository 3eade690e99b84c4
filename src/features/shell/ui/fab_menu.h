#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/tables/paycheck_presets_table.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/picker_sheet.h"

namespace cw {

struct FabOption {
  MaterialIcon icon;
  QString label;
  QString description;
  std::function<void()> action;
};

struct FabSection {
  QString caption;
  std::vector<FabOption> options;
};

// What the menu is built from, read the moment it opens.
struct FabFacts {
  bool severalBanks = false;
  bool visionReady = false;
  bool statementReady = false;
  std::vector<PaycheckPreset> presets;
};

// The sections offered for the facts at hand; actions open their forms from `context`.
std::vector<FabSection> fabSections(QWidget* context, const FabFacts& facts);
// Gathers the facts from the open session and shows "What are you adding?".
void showFabMenu(QWidget* context);

// A section caption: upper case, small label style, spaced out, outline colour.
class FabSectionHeader : public QLabel {
  Q_OBJECT
 public:
  explicit FabSectionHeader(const QString& title, QWidget* parent = nullptr);
};

// One option: its icon in a 44-pixel rounded square, the label over the description.
class FabOptionTile : public ClickableRow {
  Q_OBJECT
 public:
  FabOptionTile(const FabOption& option, std::function<void()> onTap, QWidget* parent = nullptr);
  QString label() const { return label_; }

 private:
  QString label_;
};

}  // namespace cw
