#pragma once

#include <QToolButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/overview_rows.h"

namespace cw {

inline constexpr QRgb kCardStripeFallback = 0xFFD32F2F;

struct TxAddAction {
  MaterialIcon icon;
  QString label;
  std::function<void()> run;
};

// A row's "+" button opening a menu of its add actions.
class TxAddMenu : public QToolButton {
  Q_OBJECT
 public:
  explicit TxAddMenu(std::vector<TxAddAction> actions, QWidget* parent = nullptr);
  QStringList labels() const;
  void trigger(const QString& label);

 private:
  std::vector<TxAddAction> actions_;
};

// The card network as a small coloured box ("VISA", "MC", "AMEX", "DISC").
OverviewChip networkBadgeChip(const QString& network);

// A row's look with its tap and its "+" menu of add actions.
OverviewAccountRowData withTxActions(OverviewAccountRowData spec, std::function<void()> onTap,
                                     std::vector<TxAddAction> actions);

// How much of the limit the balance uses: a thin bar, the percentage and
// "of <limit>", coloured at 30 % and 70 %.
class CcUtilizationBar : public QWidget {
  Q_OBJECT
 public:
  CcUtilizationBar(double balance, double limit, QWidget* parent = nullptr);
  QString percentText() const;
  QColor barColor() const { return color_; }

 private:
  QColor color_;
  QString percent_;
};

// One card on the Transactions tab: stripe, name and last digits, network,
// due and APR chips, utilization, what is owed and the add menu.
class CardTxRow : public OverviewAccountRow {
  Q_OBJECT
 public:
  CardTxRow(const CreditCardWithStats& card, bool showInstitution, std::function<void()> onTap,
            std::vector<TxAddAction> actions, QWidget* parent = nullptr);
  QColor stripeColor() const { return stripe_; }
  // The chip texts in order, with "warn" or "mute" after a "|" for the due chip.
  QStringList chipTexts() const { return chips_; }
  bool hasUtilizationBar() const { return bar_ != nullptr; }
  CcUtilizationBar* utilizationBar() const { return bar_; }
  // The "+" button, made now if not yet.
  TxAddMenu* addMenu() { return static_cast<TxAddMenu*>(OverviewAccountRow::addMenu()); }

 private:
  struct Parts {
    OverviewAccountRowData spec;
    QStringList chips;
    CcUtilizationBar* bar = nullptr;
  };
  static Parts parts(const CreditCardWithStats& card, bool showInstitution);
  CardTxRow(const Parts& parts, QWidget* parent);

  QColor stripe_;
  QStringList chips_;
  CcUtilizationBar* bar_ = nullptr;
};

}  // namespace cw
