#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "features/loans/loan_page_provider.h"

class QLabel;
class QVBoxLayout;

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
class LoanPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideBreakpoint = 900;
  static constexpr int kSidePanelWidth = 370;
  static constexpr int kTabsWidth = 330;

  enum class Body { loading, missing, narrow, wide };

  LoanPage(LoanPageKind kind, QString loanId, std::optional<QString> selectedPaymentId = std::nullopt,
           QWidget* parent = nullptr);
  ~LoanPage() override;

  LoanPageProvider* provider() const { return provider_; }
  Body body() const { return body_; }
  LoanTab tab() const { return tab_; }
  bool infoOpen() const { return infoOpen_; }
  // The payment shown as selected on the wide layout.
  std::optional<QString> selected() const;
  QString title() const;

  void setTab(LoanTab tab);
  void select(const QString& paymentId);
  void toggleInfo();
  void closeInfo();
  void clearSelection();
  ModalOverlay* openInfoSheet();
  ModalOverlay* openPaymentSheet(const QString& paymentId);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  Body wantedBody() const;
  void refresh();
  void rebuildBody();
  QWidget* buildTabs();
  QWidget* buildWide();
  QWidget* buildNarrow();
  QWidget* tabBody(bool wide);
  QWidget* sidePanel();
  ModalOverlay* openSheet(std::function<QWidget*(std::function<void()> close)> build, const QString& name);
  void onArchived();

  LoanPageKind kind_;
  QString loanId_;
  LoanPageProvider* provider_;
  LoanTab tab_ = LoanTab::payments;
  bool infoOpen_ = false;
  std::optional<QString> selectedId_;
  bool wasShown_ = false;
  bool announced_ = false;
  Body body_ = Body::loading;
  std::optional<QString> builtSelection_;

  QLabel* title_ = nullptr;
  QVBoxLayout* bodyHost_ = nullptr;
  QPointer<QWidget> content_;
  QPointer<LoanPayoffTab> payoff_;
};

// "LoanPage" by class name ("id", "kind" of "owe" or "given", and the
// optional "selectedPaymentId").
void registerLoanPageScreen();

}  // namespace cw
