#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <vector>

#include "core/database/tables/loans_table.h"
#include "core/database/tables/paycheck_presets_table.h"

namespace cw {

class ModalOverlay;

// Pushes a named route on the root navigator, when there is one.
void pushNamedRoute(const QString& routeName, const QVariant& arguments = {});

// A form reached through a named route: from a window width of 700 a dialog
// that a press outside does not close, below it the route pushed on the root
// navigator.
void openRoutedForm(QWidget* context, const QString& routeName, const QVariant& arguments = {});

// A modal bottom sheet that takes the height it needs.
ModalOverlay* openBottomSheet(QWidget* context, QWidget* content);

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
