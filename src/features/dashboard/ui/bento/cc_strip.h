#pragma once

#include <QWidget>
#include <vector>

#include "core/database/daos/cc_models.h"

class QVBoxLayout;

namespace cw {

class BentoCard;

// What is owed on credit cards: the total, one row per card that owes
// (largest first, each opening its card's page) and a row counting the
// others. A tap elsewhere opens the Transactions tab.
class CcStrip : public QWidget {
  Q_OBJECT
 public:
  explicit CcStrip(std::vector<CreditCardWithStats> cards, QWidget* parent = nullptr);
  void setCards(std::vector<CreditCardWithStats> cards);
  BentoCard* card() const { return card_; }

  void openCard(const QString& cardId);

 private:
  void rebuild();

  std::vector<CreditCardWithStats> cards_;
  QVBoxLayout* slot_ = nullptr;
  BentoCard* card_ = nullptr;
};

}  // namespace cw
