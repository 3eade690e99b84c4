#pragma once

#include <QPointer>
#include <QWidget>

#include "shared/widgets/floating_add_button.h"

namespace cw {

class TransactionsSummaryProvider;

// The shell's Transactions tab (also "/expenses"): the summary strip over the
// bank accounts tab and the credit cards tab, side by side from 820 pixels,
// one at a time below with a segment and a floating add button. Grouping
// and the tab choice live only here: each new screen starts on the bank
// tab, grouped by institution.
class ExpensesScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideWidth = 820;

  explicit ExpensesScreen(QWidget* parent = nullptr);
  ~ExpensesScreen() override;

  bool isWide() const { return wide_; }
  bool showBank() const { return showBank_; }
  bool groupByInstitution() const { return groupByInstitution_; }
  TransactionsSummaryProvider* provider() const { return summary_; }
  FloatingAddButton* floatingButton() const { return fab_; }

  void setGrouping(bool byInstitution);
  void setShowBank(bool bank);
  void pressFloatingButton();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  QWidget* buildTab(bool bank);

  bool showBank_ = true;
  bool groupByInstitution_ = true;
  bool wide_ = false;
  bool built_ = false;
  TransactionsSummaryProvider* summary_;
  QPointer<QWidget> page_;
  QPointer<FloatingAddButton> fab_;
};

// Registers the screen for "/expenses" and as the shell's Transactions tab.
void registerExpensesScreen();

}  // namespace cw
