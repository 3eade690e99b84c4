#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/cc_models.h"

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace cw {

class ChargeRow;

// One card's line of the overview: dot, name, owed badge, then either the
// limit bar or the due day.
class CardSummaryRow : public QWidget {
  Q_OBJECT
 public:
  explicit CardSummaryRow(const CreditCardWithStats& card, QWidget* parent = nullptr);
  QLabel* badge() const { return badge_; }
  QColor dotColor() const { return dot_; }
  QString detailText() const { return detail_; }

 private:
  QLabel* badge_ = nullptr;
  QColor dot_;
  QString detail_;
};

// What each card owes: a tile grid from 500 pixels with two cards or more,
// else one bordered list.
class CardsOverview : public QWidget {
  Q_OBJECT
 public:
  CardsOverview(const std::vector<CreditCardWithStats>& cards, int width, QWidget* parent = nullptr);
  bool isGrid() const { return grid_; }
  bool showsTotal() const { return total_ != nullptr; }

 private:
  bool grid_ = false;
  QLabel* total_ = nullptr;
};

// The caption and one charge row per shown charge.
class AllChargesList : public QWidget {
  Q_OBJECT
 public:
  AllChargesList(const std::vector<CcChargeRow>& shown, const std::vector<CreditCardWithStats>& cards, bool cut,
              int total, QWidget* parent = nullptr);
  QString caption() const { return caption_; }
  const std::vector<ChargeRow*>& rows() const { return rows_; }

 private:
  QString caption_;
  std::vector<ChargeRow*> rows_;
};

// The "All Cards" tab: the overview of the cards, then the newest charges of
// all cards, followed live.
class AllChargesTab : public QWidget {
  Q_OBJECT
 public:
  explicit AllChargesTab(const std::vector<CreditCardWithStats>& cards, QWidget* parent = nullptr);
  void setCards(const std::vector<CreditCardWithStats>& cards);
  // Every charge to list (the newest shown).
  void setCharges(const std::vector<CcChargeRow>& charges);
  // What the live read delivers: the newest charges and the count of all.
  void setChargePage(const CcChargePage& page);
  // Inactive (not among the screen's tabs), or hidden behind another tab,
  // the list is built only once the tab is active and shown.
  void setActive(bool active);

  bool isLoading() const { return !charges_.has_value(); }
  CardsOverview* overview() const { return overview_; }
  AllChargesList* chargesList() const { return list_; }
  bool showsEmptyState() const { return empty_ != nullptr; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  // Hidden (another tab is current), the list is built once it is shown.
  bool rebuildPending_ = false;
  bool active_ = true;

  std::vector<CreditCardWithStats> cards_;
  std::optional<std::vector<CcChargeRow>> charges_;
  int total_ = 0;
  bool gridWidth_ = false;
  void startWatching();
  bool watchStarted_ = false;
  Subscription watch_;
  QStackedLayout* stack_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
  CardsOverview* overview_ = nullptr;
  AllChargesList* list_ = nullptr;
  QWidget* empty_ = nullptr;
};

}  // namespace cw
