#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "features/loans/loan_page_provider.h"
#include "shared/widgets/detail_page_shell.h"

namespace cw {

class LoanPayoffTab;
class ModalOverlay;
class SegmentedButton;

enum class LoanTab { payments, payoff, interest };

// The page of one loan owed or given: header card, actions and the
// payments ledger; for a loan owed also the Payoff and Interest tabs. From
// a window width of 900 a 370-pixel side panel shows the selected payment
// or the loan's details; narrower, those open as sheets. The page closes
// itself when its loan goes away after it was shown.
class LoanPage : public DetailPageShell {
  Q_OBJECT
 public:
  static constexpr int kTabsWidth = 330;

  LoanPage(LoanPageKind kind, QString loanId, std::optional<QString> selectedPaymentId = std::nullopt,
           QWidget* parent = nullptr);
  ~LoanPage() override;

  LoanPageProvider* provider() const { return provider_; }
  LoanTab tab() const { return tab_; }
  // The payment shown as selected on the wide layout.
  std::optional<QString> selected() const;

  void setTab(LoanTab tab);
  void select(const QString& paymentId);
  void clearSelection();
  ModalOverlay* openInfoSheet();
  ModalOverlay* openPaymentSheet(const QString& paymentId);

 protected:
  bool recordLoaded() const override;
  bool recordPresent() const override;
  void rebuildBody() override;
  void firstShown() override;

 private:
  void refresh();
  QWidget* buildTabs();
  QWidget* buildWide();
  QWidget* buildNarrow();
  QWidget* tabBody(bool wide);
  QWidget* sidePanel();
  // `panel`, hidden once the loan is gone.
  QWidget* untilGone(QWidget* panel);
  void onArchived() override;

  LoanPageKind kind_;
  QString loanId_;
  LoanPageProvider* provider_;
  LoanTab tab_ = LoanTab::payments;
  std::optional<QString> selectedId_;
  bool wasShown_ = false;
  std::optional<QString> builtSelection_;

  QPointer<LoanPayoffTab> payoff_;
};

// "LoanPage" by class name ("id", "kind" of "owe" or "given", and the
// optional "selectedPaymentId").
void registerLoanPageScreen();

}  // namespace cw
