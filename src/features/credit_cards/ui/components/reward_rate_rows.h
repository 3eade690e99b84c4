#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>

#include "core/database/daos/cc_models.h"
#include "features/credit_cards/reward_rates_logic.h"
#include "shared/widgets/theme.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace cw {

// One rate in a card's list: the value badge, the label, the condition
// note, and a menu with "Edit" and "Remove".
class RateRowView : public QFrame {
  Q_OBJECT
 public:
  RateRowView(const QString& badge, const QString& title, const std::optional<QString>& note,
              std::function<void()> onEdit, std::function<void()> onRemove, QWidget* parent = nullptr);
  QString badgeText() const;
  QString titleText() const;
  QAction* editAction() const { return edit_; }
  QAction* removeAction() const { return remove_; }

 private:
  QLabel* badge_;
  QLabel* title_;
  QAction* edit_;
  QAction* remove_;
};

class RateRow : public RateRowView {
  Q_OBJECT
 public:
  RateRow(const CcRewardRateRow& rate, std::function<void()> onEdit, std::function<void()> onRemove,
          QWidget* parent = nullptr);
};

class PendingRateRow : public RateRowView {
  Q_OBJECT
 public:
  PendingRateRow(const PendingRewardRate& rate, std::function<void()> onEdit, std::function<void()> onRemove,
                 QWidget* parent = nullptr);
};

// The list without rates, with its "Add Reward Rate" button.
class RewardRatesEmptyState : public QWidget {
  Q_OBJECT
 public:
  explicit RewardRatesEmptyState(std::function<void()> onAdd, QWidget* parent = nullptr);
};

// The banner above both rate lists.
QWidget* makeRewardRatesBanner();
// The "AI Summary" box under a filled list.
QWidget* makeAiSummaryBox(const QString& summary);

// A pill with a rate's value, highlighted in the primary container colours.
QLabel* makeRateBadge(const QString& text, bool highlighted);

// A rounded panel in the fill colour, outlined when a border colour is given.
QFrame* makeRewardPanel(const QString& objectName, const QColor& fill, const std::optional<QColor>& border = {});

// A large percent icon over a title and a muted text.
QWidget* makeRewardsEmptyMessage(const QString& title, const QString& text);

}  // namespace cw
