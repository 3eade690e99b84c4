#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/database/models/implied_balance_result.h"
#include "core/database/tables/financial_institutions_table.h"
#include "features/accounts/snapshot_entry_logic.h"

class QLabel;

namespace cw {

class IconView;

// How far the entered balance lies from what the movements predict: amber,
// or the error tone from a gap of 25.00.
class DriftContextPanel : public QFrame {
  Q_OBJECT
 public:
  explicit DriftContextPanel(QWidget* parent = nullptr);
  void setDrift(const DriftInputs& inputs, const std::optional<ImpliedBalanceResult>& result);
  bool usesErrorTone() const { return errorTone_; }
  QString lineText() const;

 private:
  QLabel* title_;
  QLabel* line_;
  IconView* icon_;
  bool errorTone_ = false;
};

// A "Website" shortcut when the institution has a website; nothing otherwise.
class InstitutionLinkRow : public QWidget {
  Q_OBJECT
 public:
  InstitutionLinkRow(const FinancialInstitution& institution, std::function<void(const QString&)> onOpen,
                     QWidget* parent = nullptr);
  static bool hasWebsite(const FinancialInstitution& institution);
};

// The page shown instead of the snapshot form when no bank account exists.
QWidget* makeNoAccountsState(QWidget* page);

}  // namespace cw
