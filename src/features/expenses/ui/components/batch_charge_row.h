#pragma once

#include <QColor>
#include <QHash>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "shared/widgets/theme.h"

class QVariantAnimation;

namespace cw {

// The small rounded chip of a subscription charge.
class SubscriptionChip : public QLabel {
  Q_OBJECT
 public:
  explicit SubscriptionChip(const QString& flag, QWidget* parent = nullptr);
};

// A label with a charge amount: credits in green with a "+".
QLabel* makeChargeAmountLabel(double amount, TextRole role, bool bold = false);

// One cleared charge: its dot, merchant, date, chip and notes, the amount
// the payment cleared of it (with "of" the charge's amount when that was
// part of it) and a chevron when there is more to see. The selected row is
// tinted.
class BatchChargeRow : public QWidget {
  Q_OBJECT
 public:
  BatchChargeRow(const CcChargeRow& charge, double cleared, bool selected, std::function<void()> onTap,
                 QWidget* parent = nullptr);
  const CcChargeRow& charge() const { return charge_; }
  bool hasChevron() const { return hasChevron_; }
  // 0 (plain) to 1 (fully tinted), animated over 200 ms.
  double highlight() const { return highlight_; }
  void setSelected(bool selected);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  CcChargeRow charge_;
  std::function<void()> onTap_;
  bool selected_;
  bool hasChevron_;
  double highlight_;
  QVariantAnimation* fade_ = nullptr;
};

// "CHARGES CLEARED (n)", the rows and "Total cleared": what the payment
// placed on each charge (`cleared`, by charge id; a charge missing from it
// counts whole) and their sum. In a scrolling column it takes its natural
// height instead of scrolling itself.
class ChargesList : public QWidget {
  Q_OBJECT
 public:
  ChargesList(const std::vector<CcChargeRow>& charges, const QHash<QString, double>& cleared,
              const std::optional<QString>& selectedId,
              std::function<void(const CcChargeRow&)> onTap, const QColor& dividerColor, bool scrolls = true,
              QWidget* parent = nullptr);
  std::vector<BatchChargeRow*> rows() const { return rows_; }

 private:
  std::vector<BatchChargeRow*> rows_;
};

// What the payment put on the charges (`cleared`, as ChargesList takes it)
// per category, largest first, then the bold total and an optional footer
// control.
class BatchCategorySummary : public QWidget {
  Q_OBJECT
 public:
  BatchCategorySummary(const std::vector<CcChargeRow>& charges, const QHash<QString, double>& cleared,
                       QWidget* footer = nullptr, QWidget* parent = nullptr);
};

}  // namespace cw
