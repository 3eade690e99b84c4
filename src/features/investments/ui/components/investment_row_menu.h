#pragma once

#include <QToolButton>

#include "core/database/tables/investment_accounts_table.h"

namespace cw {

// The "More" menu of an investment card or row: check-in, edit, archive.
class InvestmentRowMenu : public QToolButton {
  Q_OBJECT
 public:
  explicit InvestmentRowMenu(InvestmentAccount account, QWidget* parent = nullptr);
  // Asks first; a failed archive is logged and said in a snack bar.
  void archive();
  // The menu, made when first opened or asked for: a list builds one per account.
  QMenu* popupMenu();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  InvestmentAccount account_;
  QMenu* menu_ = nullptr;
};

}  // namespace cw
