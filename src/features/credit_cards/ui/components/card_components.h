#pragma once

#include <QColor>
#include <QFrame>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/cc_models.h"
#include "core/database/tables/cc_payment_batches_table.h"

class QLabel;
class QPushButton;

namespace cw {

class FlowLayout;

// "Active CC Charges": what each card owes, of the list it was opened with
// (later changes are not followed), and the total taken from the TAB.
class TabBreakdownSheet : public QWidget {
  Q_OBJECT
 public:
  explicit TabBreakdownSheet(const std::vector<CreditCardWithStats>& cards, QWidget* parent = nullptr);
  // Rows shown: card name and amount text.
  const std::vector<std::pair<QString, QString>>& rows() const { return rows_; }
  QString totalText() const;

 private:
  std::vector<std::pair<QString, QString>> rows_;
  QLabel* total_ = nullptr;
};

// A reward rate as a compact chip: "1.5% Dining". The unit is not shown.
class RewardChip : public QPushButton {
  Q_OBJECT
 public:
  RewardChip(const CcRewardRateRow& rate, std::function<void()> onTap, QWidget* parent = nullptr);
  static QString labelFor(const CcRewardRateRow& rate);
};

// The saved card's reward rates, live, with "Edit Rewards".
class KnownRewardsSection : public QWidget {
  Q_OBJECT
 public:
  KnownRewardsSection(const CreditCardWithStats& card, std::function<void()> onEditRewards, QWidget* parent = nullptr);
  const std::vector<CcRewardRateRow>& rates() const { return rates_; }

 private:
  void render();

  std::function<void()> onEditRewards_;
  std::vector<CcRewardRateRow> rates_;
  QWidget* list_ = nullptr;
  Subscription watch_;
};

// One payment batch: date (with "Pending"), principal and interest, amount.
class PaymentBatchRow : public QFrame {
  Q_OBJECT
 public:
  PaymentBatchRow(const CcPaymentBatche& batch, std::function<void()> onTap, QWidget* parent = nullptr);
  static QString breakdownText(const CcPaymentBatche& batch);

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::function<void()> onTap_;
};

// The strip over a focused charge list: a dot, "3 charges" and the summary.
class CcSectionMiniHeader : public QWidget {
  Q_OBJECT
 public:
  CcSectionMiniHeader(int count, const QString& summary, const QColor& color, QWidget* parent = nullptr);
  static QString countText(int count);
};

// The charge form's page when no card exists.
class NoCardsState : public QWidget {
  Q_OBJECT
 public:
  explicit NoCardsState(QWidget* parent = nullptr);
};

// A card icon above a centred message.
class EmptyChargesState : public QWidget {
  Q_OBJECT
 public:
  explicit EmptyChargesState(const QString& message, QWidget* parent = nullptr);
};

// A framed box around one card's summary row of the all-charges overview.
class CardTile : public QFrame {
  Q_OBJECT
 public:
  explicit CardTile(QWidget* summaryRow, QWidget* parent = nullptr);
};

}  // namespace cw
