#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QWidget>
#include <optional>

#include "core/database/daos/expenses_dao.h"
#include "core/database/tables/cc_payment_batches_table.h"

class QAction;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace cw {

class BatchChargesBody;
class ModalOverlay;

// One payment batch from reconcile-and-pay with the charges it paid. Its
// date and time can be changed, its pending flag switched, and it can be
// deleted, which reopens its charges.
class CcBatchDetailScreen : public QWidget {
  Q_OBJECT
 public:
  explicit CcBatchDetailScreen(const CcPaymentBatche& batch, QWidget* parent = nullptr);

  QString title() const;
  // The amber second title line is showing.
  bool pendingLineShown() const;
  const QDateTime& paymentDate() const { return paymentDate_; }
  bool isPending() const { return isPending_; }
  BatchChargesBody* body() const { return body_; }
  QMenu* menu() const { return menu_; }
  QAction* pendingAction() const { return pendingAction_; }

  ModalOverlay* pickDate();
  ModalOverlay* pickTime();
  void togglePending();
  ModalOverlay* confirmDelete();
  // The writes behind the pickers and the question.
  void applyPickedDate(const QDate& day);
  void applyPickedTime(const QTime& time);
  void applyDelete();

 private:
  void loadSourceExpense();
  void setPaymentDate(const QDateTime& next);
  void updateTitle();
  void addHeader(QVBoxLayout* column, bool wide);
  QWidget* buildPaidFromLink();

  CcPaymentBatche batch_;
  QDateTime paymentDate_;
  bool isPending_;
  std::optional<ExpenseWithCategory> sourceExpense_;
  QLabel* title_ = nullptr;
  QLabel* pendingLine_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* pendingAction_ = nullptr;
  BatchChargesBody* body_ = nullptr;
};

}  // namespace cw
