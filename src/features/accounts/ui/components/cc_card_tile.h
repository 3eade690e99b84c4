#pragma once

#include <QLabel>
#include <QSet>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/change_notifier.h"
#include "features/accounts/account_lists_logic.h"
#include "features/accounts/ui/components/width_layout_list.h"

class QVBoxLayout;

namespace cw {

// The card network exactly as stored ("visa") in a small pill.
class CcNetworkBadge : public QLabel {
  Q_OBJECT
 public:
  explicit CcNetworkBadge(const QString& network, QWidget* parent = nullptr);
};

// "Log Charge", "Edit", "View": compact text buttons that wrap when narrow.
class CcActionRow : public QWidget {
  Q_OBJECT
 public:
  CcActionRow(std::function<void()> onLogCharge, std::function<void()> onEdit, std::function<void()> onView,
              QWidget* parent = nullptr);
};

// The expanded part of a card tile: the card's pending and posted charges
// (paid ones are left out), then the actions. It follows the card's charges.
class CardChargesSection : public QWidget {
  Q_OBJECT
 public:
  CardChargesSection(const CreditCardWithStats& card, std::function<void()> onLogCharge, std::function<void()> onEdit,
                     QWidget* parent = nullptr);
  void apply(const std::vector<CcChargeRow>& charges);

 private:
  CreditCardWithStats card_;
  QVBoxLayout* pending_;
  QVBoxLayout* billed_;
  Subscription sub_;
};

struct CcCardTileCallbacks {
  std::function<void()> onToggleExpanded;
  std::function<void()> onEdit;
  std::function<void()> onLogCharge;
  std::function<void()> onToggleBalanceVisible;
};

// One card of the grouped list: a header that opens the card's page, its
// maskable owed amount, limit use, due day and APR; expanded, its charges.
class CcExpandableCardTile : public QWidget {
  Q_OBJECT
 public:
  CcExpandableCardTile(const CreditCardWithStats& card, bool expanded, bool balanceVisible,
                       CcCardTileCallbacks callbacks, QWidget* parent = nullptr);
  const QString& cardId() const { return card_.id; }
  bool expanded() const { return section_ != nullptr; }
  void setExpanded(bool expanded);
  void setBalanceVisible(bool visible);
  // The card's own colour, else the primary colour (never the institution's).
  static QColor colorOf(const CreditCardWithStats& card);

 private:
  CreditCardWithStats card_;
  CcCardTileCallbacks callbacks_;
  QVBoxLayout* column_;
  QLabel* owed_ = nullptr;
  QWidget* eye_ = nullptr;
  QWidget* expandButton_ = nullptr;
  CardChargesSection* section_ = nullptr;
};

struct CardGroupedActions {
  std::function<void(const CreditCardWithStats&)> onEdit;
  std::function<void(const CreditCardWithStats&)> onLogCharge;
};

// Cards in the due groups soon, later and nothing owed, each in its own
// card with the group's owed total. Which tiles are expanded or masked lives
// as long as the list: new cards keep it; the first card starts expanded.
class CardGroupedList : public WidthLayoutList {
  Q_OBJECT
 public:
  CardGroupedList(std::vector<CreditCardWithStats> cards, CardGroupedActions actions,
                  QString addLabel = QStringLiteral("Add credit card here"), std::function<void()> onAdd = {},
                  QWidget* parent = nullptr);
  void setCards(std::vector<CreditCardWithStats> cards);
  const QSet<QString>& expandedIds() const { return expandedIds_; }
  const QSet<QString>& maskedIds() const { return maskedIds_; }
  void toggleExpanded(const QString& id);
  void toggleMasked(const QString& id);

 protected:
  int layoutKey(int) const override { return 0; }
  void build(QVBoxLayout* column, int width) override;

 private:
  CcExpandableCardTile* tileOf(const QString& id) const;

  std::vector<CreditCardWithStats> cards_;
  CardGroupedActions actions_;
  QString addLabel_;
  std::function<void()> onAdd_;
  QSet<QString> expandedIds_;
  QSet<QString> maskedIds_;
  std::vector<CcExpandableCardTile*> tiles_;
};

}  // namespace cw
