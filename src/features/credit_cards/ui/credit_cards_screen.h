#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/accounts/account_lists_logic.h"

namespace cw {

class ModalOverlay;

// The frame around one institution's accounts in the bank accounts
// screen's grouped list: a header in its colours with the total of all its
// accounts, then the accounts in the TAB and those excluded from it.
class InstitutionContainer : public QWidget {
  Q_OBJECT
 public:
  InstitutionContainer(FinancialInstitution institution, std::vector<BankAccountWithSnapshot> accounts,
                       BankEstimates estimates, std::function<void(const BankAccountWithSnapshot&)> onEdit,
                       QWidget* parent = nullptr);
  double total() const { return total_; }
  bool hasLink() const;
  // The header's action: one link opens at once, both offer a sheet.
  void showLinkSheet();
  ModalOverlay* linkSheet() const { return sheet_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  FinancialInstitution institution_;
  std::function<void(const BankAccountWithSnapshot&)> onEdit_;
  double total_ = 0;
  ModalOverlay* sheet_ = nullptr;
};

}  // namespace cw
