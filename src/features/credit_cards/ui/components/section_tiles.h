#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/daos/credit_cards_dao.h"

class QPushButton;

namespace cw {

class CardFrame;

struct SectionTilesInput {
  CreditCardWithStats card;
  std::vector<CcChargeRow> pending;
  std::vector<CcChargeRow> billed;
  // What the card is billed, due, late and has pending (the per-card
  // view's standing): BILLED shows the late part while something is late,
  // else what is billed; PENDING what of the pending charges is open.
  schedule::CardStanding standing;
  std::vector<CardPaymentLine> payments;  // the card's one list of payments
  std::function<void()> onAddCharge;
  std::function<void()> onBatch;
};

// The four tiles at the foot of a card's overview: PENDING, BILLED,
// PAYMENTS and BATCH, each opening the page that handles it.
class SectionTiles : public QWidget {
  Q_OBJECT
 public:
  struct TileTexts {
    QString label;
    std::optional<int> badge;  // shown only above 0
    QString value;
    std::optional<QString> subtitle;
    bool hasAction = false;
  };

  explicit SectionTiles(SectionTilesInput input, QWidget* parent = nullptr);

  // The tiles' texts in order, as they are drawn.
  static std::vector<TileTexts> tileTexts(const SectionTilesInput& input, const QDate& today);
  const std::vector<CardFrame*>& tiles() const { return tiles_; }
  QPushButton* reconcileButton() const { return reconcile_; }

  void openPending();
  void openBilled();
  void openPayments();
  void openReconcile();
  // Sets every tile to the width the window's width gives.
  void applyWidth();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  SectionTilesInput input_;
  std::vector<CardFrame*> tiles_;
  QPushButton* reconcile_ = nullptr;
};

// Pushes reconcile-and-pay for the card as a page.
void openCardReconcile(QWidget* context, const CreditCardWithStats& card);
// Pushes the payment's own page: a batch's, or a recorded payment's.
void openCardPaymentLine(QWidget* context, const CardPaymentLine& payment);

}  // namespace cw
