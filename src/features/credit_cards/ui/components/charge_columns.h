#pragma once

#include <QColor>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/daos/credit_cards_dao.h"

class QLabel;
class QPushButton;

namespace cw {

class ModalOverlay;
class WidgetRowsView;

struct ChargesColumnInput {
  QString title;
  std::optional<QString> subtitle;
  QColor color;
  std::vector<CcChargeRow> charges;  // shown in this order
  CreditCardWithStats card;
  QString emptyText;
  bool showReconcile = false;
  bool showConfirmAll = false;
  // The charge the keyboard was on when the column was built before.
  std::optional<QString> currentChargeId;
};

// A titled list of a card's charges: dot, title, total and, for pending,
// "Confirm All" or, for billed, "Reconcile & Pay"; then the charge lines.
class ChargesColumn : public QWidget {
  Q_OBJECT
 public:
  explicit ChargesColumn(ChargesColumnInput input, QWidget* parent = nullptr);

  const ChargesColumnInput& input() const { return input_; }
  // What its charges still count for (each less what payments placed on it).
  double total() const;
  QLabel* totalLabel() const { return total_; }
  QPushButton* confirmAllButton() const { return confirmAll_; }
  QPushButton* reconcileButton() const { return reconcile_; }
  WidgetRowsView* list() const { return list_; }
  QLabel* emptyLabel() const { return empty_; }

  // Asks, then moves every pending charge of the card to billed.
  ModalOverlay* confirmAllWithDialog();
  void openReconcile();
  void openCharge(int row);
  // The charge of the list's current row, if any.
  std::optional<QString> currentChargeId() const;

 private:
  ChargesColumnInput input_;
  QLabel* total_ = nullptr;
  QPushButton* confirmAll_ = nullptr;
  QPushButton* reconcile_ = nullptr;
  WidgetRowsView* list_ = nullptr;
  QLabel* empty_ = nullptr;
};

// The card's payments (batches and recorded payments) with "Paid this month: ".
class PaymentsColumn : public QWidget {
  Q_OBJECT
 public:
  explicit PaymentsColumn(std::vector<CardPaymentLine> batches, QWidget* parent = nullptr);

  double paidThisMonth() const;
  // "Paid this month: $X", or null when nothing was paid this month.
  QLabel* paidThisMonthLabel() const { return paid_; }
  QLabel* countLabel() const { return count_; }
  WidgetRowsView* list() const { return list_; }
  QLabel* emptyLabel() const { return empty_; }
  void openBatch(int row);
  // The payment of the list's current row, if any; made current again.
  std::optional<QString> currentBatchId() const;
  void setCurrentBatch(const QString& id);

 private:
  std::vector<CardPaymentLine> batches_;
  QLabel* paid_ = nullptr;
  QLabel* count_ = nullptr;
  WidgetRowsView* list_ = nullptr;
  QLabel* empty_ = nullptr;
};

}  // namespace cw
