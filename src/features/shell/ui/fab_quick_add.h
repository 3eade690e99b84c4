#pragma once

#include <QWidget>
#include <vector>

#include "core/database/tables/loans_table.h"
#include "core/database/tables/paycheck_presets_table.h"

namespace cw {

// The add menu's flows that first choose what they add to. Each needs an
// open session and stops quietly once `context` is gone.
void openPaycheckFromPreset(QWidget* context, const std::vector<PaycheckPreset>& presets);
void openLoanPaymentFromFab(QWidget* context);
void openInvestmentCheckinFromFab(QWidget* context);
void openInvestmentWithdrawalFromFab(QWidget* context);
void openInvestmentContributionFromFab(QWidget* context);

// "Select Paycheck Preset": a tapped row finishes its bottom sheet with the
// preset's id.
class PresetPickerSheet : public QWidget {
  Q_OBJECT
 public:
  explicit PresetPickerSheet(const std::vector<PaycheckPreset>& presets, QWidget* parent = nullptr);
};

// "Select Loan to Pay": a tapped row closes its form route with the row's
// index in the list.
class LoanPickerSheet : public QWidget {
  Q_OBJECT
 public:
  LoanPickerSheet(const std::vector<Loan>& loans, bool asDialog, QWidget* parent = nullptr);
};

}  // namespace cw
