#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/accounts/account_lists_logic.h"
#include "shared/widgets/material_icons.h"

class QHBoxLayout;
class QLabel;

namespace cw {

class ModalOverlay;
class TapArea;

// The parts of an institution's frame that the bank and card lists share.
namespace institution_frame {
bool presentText(const std::optional<QString>& s);
QColor primaryOf(const FinancialInstitution& i);
QWidget* insetDivider();
QLabel* subCaption(const QString& text, bool primary);
QWidget* sheetRow(MaterialIcon icon, const QString& title, const QString& subtitle, const QString& name,
                  std::function<void()> onTap);
// An institution frame's header: its dot, its name in capitals and, with a
// link, the open mark; it reacts to a tap only with a link. `row` is where
// the caller adds what follows.
TapArea* makeInstitutionHeader(const FinancialInstitution& institution, bool withLink, std::function<void()> onTap,
                               QHBoxLayout*& row);
// The frame: the primary colour at alpha 20 inside a 2-pixel border.
void paintInstitutionFrame(QWidget* w, const FinancialInstitution& institution, const QColor& borderFallback);
}  // namespace institution_frame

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
