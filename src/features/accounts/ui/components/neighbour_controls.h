#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "shared/widgets/material_icons.h"

// Small controls private to screens of other features (the finance
// builder's clarification step, the accounts settings, the dispute detail).
namespace cw {

// An icon, "Label (n)" in the colour, and an information sign whose tooltip
// is the help text.
class ClarificationSectionHeader : public QWidget {
  Q_OBJECT
 public:
  ClarificationSectionHeader(MaterialIcon icon, const QString& label, int count, const QColor& color,
                             const QString& help, QWidget* parent = nullptr);
};

// The upper-cased title and, at the right, "+ Add".
class AccountsSettingsSectionHeader : public QWidget {
  Q_OBJECT
 public:
  AccountsSettingsSectionHeader(const QString& title, std::function<void()> onAdd, QWidget* parent = nullptr);
};

// The status upper-cased in a tinted pill (fill alpha 30, border alpha 80).
QWidget* makeDisputeStatusChip(const QString& status);

}  // namespace cw
