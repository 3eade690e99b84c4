#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/cc_models.h"

class QFrame;
class QToolButton;
class QVBoxLayout;

namespace cw {

class FormRoute;

// One entry of the percentage view: a label and one card's rate under it.
struct FlatRewardRate {
  QString label;
  CcCardRate rate;
};
// Every card rate of every label group, highest value first; equal values
// keep the grouped order.
std::vector<FlatRewardRate> sortRewardsByValue(const std::vector<CcRewardCategory>& groups);

// A row of the comparison that opens its card's rates when pressed.
class RewardCompareRow : public QFrame {
  Q_OBJECT
 public:
  explicit RewardCompareRow(std::function<void()> onOpen, QWidget* parent = nullptr);
  void open();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::function<void()> onOpen_;
};

// "Card Rewards": every card's rates, sorted by value, grouped by label or
// grouped by card; live.
class RewardsByCategoryScreen : public QWidget {
  Q_OBJECT
 public:
  enum class SortMode { byPercentage, byCategory, byCard };
  explicit RewardsByCategoryScreen(QWidget* parent = nullptr);
  SortMode mode() const { return mode_; }
  void setMode(SortMode mode);
  QToolButton* sortButton() const { return sort_; }
  FormRoute* openRates(const QString& cardId, const QString& cardName);
  // The rows shown now, top to bottom.
  QList<RewardCompareRow*> rows() const;

 private:
  struct CompareRowSpec {
    QString cardId;
    QString cardName;
    QString label;
    bool withDot = false;
    std::optional<QString> dotColor;  // the card's colour text
    QString title;
    QString subtitle;
    std::optional<QString> note;
    int noteLines = 2;
    QString badge;
    bool best = false;
  };
  void watch();
  RewardCompareRow* addRow(const CompareRowSpec& spec);
  void render();
  void renderByPercentage(QVBoxLayout* into);
  void renderByCategory(QVBoxLayout* into);
  void renderByCard(QVBoxLayout* into);

  SortMode mode_ = SortMode::byPercentage;
  QToolButton* sort_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  bool arrived_ = false;
  std::vector<CcRewardCategory> byLabel_;
  std::vector<CcCardRewardGroup> byCard_;
  QList<QPointer<RewardCompareRow>> rows_;
  Subscription watch_;
};

}  // namespace cw
