#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/cc_models.h"
#include "core/database/tables/cc_payment_batches_table.h"
#include "features/credit_cards/per_card_logic.h"

class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace cw {

class CardSummaryStrip;
class ChargesColumn;
class CcInsightsCard;
class ModalOverlay;
class PaymentsColumn;
class SectionTiles;
class TxSearchBar;

// One card's tab of the card charges screen. From 720 pixels of its own
// width: the alert strip, header, action bar, optional search and three
// columns; below: banners, balance strip, nudge, insights and the section
// tiles. It follows the card's charges and payments live.
class PerCardTab : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideWidth = 720;
  static constexpr int kSearchDebounceMs = 300;

  explicit PerCardTab(const CreditCardWithStats& card, QWidget* parent = nullptr);
  ~PerCardTab() override;

  // The screen hands in a fresh record whenever its card list changes.
  void setCard(const CreditCardWithStats& card);
  const CreditCardWithStats& card() const { return card_; }

  bool isLoading() const { return !charges_.has_value(); }
  bool isWide() const { return wide_; }
  PerCardState state() const;
  // The open charges after the search and the category.
  std::vector<CcChargeRow> filteredCharges() const;
  std::vector<ChargeCategoryChoice> categoryChoices() const;
  const std::vector<CardPaymentLine>& payments() const { return payments_; }

  // Made on first use: the screen makes a tab for every card but shows one.
  QLineEdit* searchField() const;
  QTimer* debounce() { return &debounce_; }
  const QString& query() const { return query_; }
  const std::optional<QString>& chosenCategory() const { return category_; }
  bool searchShown() const { return searchShown_; }
  void toggleSearch();
  void chooseCategory(const std::optional<QString>& id);

  void addCharge();
  void openBatch();
  void editCard();
  // The card's rates in a dialog (read once).
  ModalOverlay* openRewardsDialog();

  // Parts of the layout shown now (null when absent).
  ChargesColumn* pendingColumn() const { return pendingColumn_; }
  ChargesColumn* billedColumn() const { return billedColumn_; }
  PaymentsColumn* paymentsColumn() const { return paymentsColumn_; }
  CardSummaryStrip* summaryStrip() const { return strip_; }
  CcInsightsCard* insightsCard() const { return insights_; }
  SectionTiles* sectionTiles() const { return tiles_; }
  // Null until the tab has started.
  TxSearchBar* searchBar() const { return bar_; }
  QToolButton* searchToggle() const { return toggle_; }
  // The alert strip's tiles (wide layout).
  std::vector<AlertTileTexts> alertTiles() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void start();
  void buildWideRoot();
  void buildSearchBox();
  void buildNarrowRoot();
  void buildLoading();
  void rebuild();
  void buildWide();
  void buildNarrow();
  QWidget* buildHeader(const PerCardState& s);
  QWidget* buildActionBar();
  QWidget* buildAlertStrip(const std::vector<AlertTileTexts>& tiles);
  void updateSearchBar();

  void watchSearchedCharges();

  CreditCardWithStats card_;
  // The open (pending and billed) charges: all the layouts show.
  std::optional<std::vector<CcChargeRow>> charges_;
  // Every visible charge, paid ones too, read while the search is open: its
  // category chips offer the categories of the card's whole history.
  std::optional<std::vector<CcChargeRow>> searchedCharges_;
  std::vector<CardPaymentLine> payments_;  // the card's one list of payments
  bool started_ = false;
  // The reward periods of the first insights card: later rebuilds keep them.
  std::optional<std::pair<qint64, qint64>> insightStarts_;
  bool wide_ = false;
  bool searchShown_ = false;
  QString query_;
  std::optional<QString> category_;
  QTimer debounce_;
  mutable QLineEdit* field_ = nullptr;
  Subscription chargesWatch_;
  Subscription searchedWatch_;
  Subscription paymentsWatch_;

  QStackedLayout* stack_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* wideRoot_ = nullptr;
  QVBoxLayout* upperSlot_ = nullptr;
  QVBoxLayout* searchSlot_ = nullptr;
  QVBoxLayout* columnsSlot_ = nullptr;
  QScrollArea* narrowRoot_ = nullptr;
  TxSearchBar* bar_ = nullptr;
  QWidget* searchBox_ = nullptr;
  QToolButton* toggle_ = nullptr;
  ChargesColumn* pendingColumn_ = nullptr;
  ChargesColumn* billedColumn_ = nullptr;
  PaymentsColumn* paymentsColumn_ = nullptr;
  CardSummaryStrip* strip_ = nullptr;
  CcInsightsCard* insights_ = nullptr;
  SectionTiles* tiles_ = nullptr;
  // Where the keyboard was in the columns when they were built last.
  struct KeptPlace {
    std::optional<QString> pending, billed, payment;
    QString focusedList;
  } kept_;
};

}  // namespace cw
