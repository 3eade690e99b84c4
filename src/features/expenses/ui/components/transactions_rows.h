#pragma once

#include <QLabel>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "shared/widgets/material_icons.h"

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
class TxNetworkBadge : public QLabel {
  Q_OBJECT
 public:
  explicit TxNetworkBadge(const QString& network, QWidget* parent = nullptr);
  quint32 boxColor() const { return color_; }

 private:
  quint32 color_;
};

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
class CardTxRow : public QWidget {
  Q_OBJECT
 public:
  CardTxRow(const CreditCardWithStats& card, bool showInstitution, std::function<void()> onTap,
            std::vector<TxAddAction> actions, QWidget* parent = nullptr);
  QColor stripeColor() const { return stripe_; }
  // The chip texts in order, with "warn" or "mute" after a "|" for the due chip.
  QStringList chipTexts() const { return chips_; }
  bool hasUtilizationBar() const { return bar_ != nullptr; }
  CcUtilizationBar* utilizationBar() const { return bar_; }

  static int daysUntilDue(int dueDay);

 private:
  QColor stripe_;
  QStringList chips_;
  CcUtilizationBar* bar_ = nullptr;
};

}  // namespace cw
