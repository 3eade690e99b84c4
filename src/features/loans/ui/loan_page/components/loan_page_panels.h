#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/loans/loan_page_provider.h"
#include "shared/widgets/form_dialog_helper.h"

class QLabel;
class QListView;
class QPushButton;
class QVBoxLayout;

namespace cw {

class InfoPanelFrame;
class ModalOverlay;

inline constexpr QRgb kLoanPrincipalGreen = 0xFF4CAF50;
inline constexpr QRgb kLoanInterestAmber = 0xFFFFA000;

// The log-payment form for the loan: nothing prefilled when editing, else
// `amount`, else the loan's minimum.
FormRoute* openLogLoanPayment(QWidget* context, const Loan& loan, std::optional<double> amount = std::nullopt,
                              std::optional<LoanPayment> existing = std::nullopt, RouteResultCallback onClosed = {});
// The plan sheet for the provider's loan; a save reloads the provider's plan.
FormRoute* openPlanLoanPaymentFor(QWidget* context, LoanPageProvider* provider);
// "Mark as settled?" and, on yes, the settle write.
ModalOverlay* confirmSettleLoanGiven(QWidget* context, LoanPageProvider* provider);
// The loan's editor (owe) or the loan given's, adaptive.
void openLoanEditor(QWidget* context, const QString& id, LoanPageKind kind);

// "Log payment" / "Plan" or "Log payment received" / "Mark settled", and
// "Info". Rebuilds itself when the provider changes.
class LoanPageActions : public QWidget {
  Q_OBJECT
 public:
  LoanPageActions(LoanPageProvider* provider, bool infoOpen, std::function<void()> onToggleInfo,
                  QWidget* parent = nullptr);
  QPushButton* button(const QString& text) const;

 private:
  void rebuild();
  void logReceived();

  QPointer<LoanPageProvider> provider_;
  bool infoOpen_;
  std::function<void()> onToggleInfo_;
  QVBoxLayout* host_;
  QPointer<QWidget> content_;
};

// One row of the payments ledger.
struct LoanLedgerRow {
  qint64 dateMs = 0;
  QString title;
  QString subtitle;
  QStringList values;
  bool even = false;
  bool selected = false;
  std::optional<QColor> tint;
  QString paymentId;  // empty for a scheduled row
  std::function<void()> onTap;
};

struct LoanLedgerRows {
  std::vector<LoanLedgerRow> scheduled;  // "Next payment due", "Planned payment"
  std::vector<LoanLedgerRow> paid;       // newest first
};

// The ledger's rows for the provider's state at `now`. Scheduled rows open
// the log-payment form from `context`; paid rows call onSelect.
LoanLedgerRows loanLedgerRows(LoanPageProvider* provider, const std::optional<QString>& selectedId,
                              const std::function<void(const QString&)>& onSelect, QWidget* context,
                              const QDateTime& now);
QStringList loanLedgerColumns(LoanPageKind kind);

class LoanLedgerModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  void setRows(std::vector<LoanLedgerRow> rows);
  const std::vector<LoanLedgerRow>& rows() const { return rows_; }
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<LoanLedgerRow> rows_;
};

// Paints a ledger row: date, title and subtitle, the visible amounts.
class LoanLedgerDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 52;
  using QStyledItemDelegate::QStyledItemDelegate;
  void setColumns(int n) { columns_ = n; }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int columns_ = 1;
};

// The scheduled and paid payments of a loan owed, or the repayments of a
// loan given, under a caption row whose amount columns drop from the right
// as the width shrinks. `compact` lays the rows out in place (the page
// scrolls); otherwise the paid rows scroll by themselves.
class LoanPaymentsLedger : public QWidget {
  Q_OBJECT
 public:
  LoanPaymentsLedger(LoanPageProvider* provider, std::optional<QString> selectedId,
                     std::function<void(const QString&)> onSelect, bool compact, QWidget* parent = nullptr);

  int visibleColumns() const { return columns_; }
  const std::vector<LoanLedgerRow>& scheduledRows() const { return scheduledModel_->rows(); }
  const std::vector<LoanLedgerRow>& paidRows() const { return paidModel_->rows(); }
  QListView* paidList() const { return paidList_; }
  QListView* scheduledList() const { return scheduledList_; }
  void tapPaid(int row);
  void tapScheduled(int row);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void refresh();
  void applyColumns();

  QPointer<LoanPageProvider> provider_;
  std::optional<QString> selectedId_;
  std::function<void(const QString&)> onSelect_;
  bool compact_;
  int columns_ = 1;
  QList<QLabel*> columnLabels_;
  QVBoxLayout* scheduledHeaderSlot_ = nullptr;
  QPointer<QWidget> scheduledHeader_;
  QWidget* paidHeader_ = nullptr;
  QListView* scheduledList_ = nullptr;
  QListView* paidList_ = nullptr;
  QLabel* empty_ = nullptr;
  LoanLedgerModel* scheduledModel_ = nullptr;
  LoanLedgerModel* paidModel_ = nullptr;
  LoanLedgerDelegate* delegate_ = nullptr;
};

// One payment: amount, date, the split, the account, attachments, Edit and
// Remove. Shows nothing when the payment is gone.
class LoanPaymentPanel : public QWidget {
  Q_OBJECT
 public:
  LoanPaymentPanel(LoanPageProvider* provider, QString paymentId, std::function<void()> onClose,
                   QWidget* parent = nullptr);
  const QString& paymentId() const { return paymentId_; }
  // "Remove payment?" and, on yes, the close and then the write.
  ModalOverlay* confirmRemove();

 private:
  void rebuild();
  QWidget* build();

  QPointer<LoanPageProvider> provider_;
  QString paymentId_;
  std::function<void()> onClose_;
  QVBoxLayout* host_;
  QPointer<QWidget> content_;
};

// "Loan details": progress, terms and account facts, Edit and "Archive loan".
class LoanInfoPanel : public QWidget {
  Q_OBJECT
 public:
  LoanInfoPanel(LoanPageProvider* provider, std::function<void()> onClose, std::function<void()> onArchived = {},
                QWidget* parent = nullptr);
  ModalOverlay* confirmArchive();

 private:
  void refresh();
  std::vector<QWidget*> sections() const;

  QPointer<LoanPageProvider> provider_;
  std::function<void()> onClose_;
  std::function<void()> onArchived_;
  InfoPanelFrame* frame_;
};

}  // namespace cw
