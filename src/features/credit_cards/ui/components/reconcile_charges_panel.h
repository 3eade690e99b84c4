#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"

class QLabel;
class QVBoxLayout;

namespace cw {

// What the reconcile charge list shows; it keeps nothing else.
struct ReconcileChargesProps {
  std::vector<CcChargeRow> charges;
  double total = 0.0;
  CreditCardWithStats card;
  std::optional<CcChargeRow> selected;
  std::optional<double> adjustment;
  bool operator==(const ReconcileChargesProps&) const = default;
};

// One billed charge of the reconcile list; a tap selects it.
class ReconcileChargeRow : public QWidget {
  Q_OBJECT
 public:
  ReconcileChargeRow(const CcChargeRow& charge, const CreditCardWithStats& card, bool selected,
                     std::function<void()> onTap, QWidget* parent = nullptr);
  const CcChargeRow& charge() const { return charge_; }
  bool isSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  CcChargeRow charge_;
  bool selected_;
  std::function<void()> onTap_;
};

// The billed charges being reconciled: the selected charge's detail card,
// the count, one row per charge, the adjustment and the logged total.
class ReconcileChargesPanel : public QWidget {
  Q_OBJECT
 public:
  ReconcileChargesPanel(ReconcileChargesProps props, std::function<void(const CcChargeRow&)> onChargeTapped,
                        std::function<void()> onChargesChanged, QWidget* parent = nullptr);
  // Redraws when anything shown changed.
  void setProps(const ReconcileChargesProps& props);
  const ReconcileChargesProps& props() const { return props_; }
  QString countText() const;
  std::vector<ReconcileChargeRow*> rows() const;

 private:
  void rebuild();

  ReconcileChargesProps props_;
  std::function<void(const CcChargeRow&)> onChargeTapped_;
  std::function<void()> onChargesChanged_;
  QVBoxLayout* detailSlot_;
  QLabel* count_;
  QVBoxLayout* list_;
};

}  // namespace cw
