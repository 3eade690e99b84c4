#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "features/loans/loans_list_provider.h"
#include "shared/services/account_list_style_pref.h"
#include "shared/utils/once_per_turn.h"

class QToolButton;
class QVBoxLayout;

namespace cw {

// Opens a loan's page ("LoanPage" with "id", "kind" and the optional
// "selectedPaymentId") in the accounts workspace when there is one.
void openLoanPage(QWidget* context, const QString& id, LoanPageKind kind,
                  const std::optional<QString>& selectedPaymentId = std::nullopt);

// The loans owed or given, one side at a time, with the header counts, the
// side's totals and the rows in the remembered list style.
class LoansListView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideColumns = 820;

  explicit LoansListView(QWidget* parent = nullptr);
  ~LoansListView() override;

  LoansSide side() const { return side_; }
  void setSide(LoansSide side);
  LoansListProvider* provider() const { return provider_.get(); }
  bool showsColumns() const { return wide_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild();
  QWidget* buildStrip(const std::vector<LoanListItem>& items);
  QWidget* buildBody(const std::vector<LoanListItem>& items);
  QWidget* buildTable(const std::vector<LoanListItem>& items);
  QWidget* buildTiles(const std::vector<LoanListItem>& items);
  QWidget* buildGrouped(const std::vector<LoanListItem>& items);
  QWidget* buildEmpty();
  QWidget* row(const LoanListItem& item);
  QToolButton* rowMenu(const LoanListItem& item);
  QWidget* headRow();
  void add();

  std::unique_ptr<LoansListProvider> provider_;
  LoansSide side_ = LoansSide::owe;
  bool wide_ = false;
  // The owed and given lists land one after the other: one rebuild for both.
  OncePerTurn rebuildSoon_{this, [this] { rebuild(); }};
  QVBoxLayout* column_ = nullptr;
};

// What the accounts workspace shows for its loans section.
class LoansInlineBody : public QWidget {
  Q_OBJECT
 public:
  explicit LoansInlineBody(QWidget* parent = nullptr);
};

// "/loans": a "Loans" page over the list.
class LoansScreen : public QWidget {
  Q_OBJECT
 public:
  explicit LoansScreen(QWidget* parent = nullptr);
};

// "LoansScreen" and "LoansInlineBody" by class name.
void registerLoansListScreens();

}  // namespace cw
