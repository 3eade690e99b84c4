#pragma once

#include "shared/widgets/card_frame.h"

class QToolButton;

namespace cw {

// A fixed, collapsible note on how the seeded categories meet the bank
// transactions and the cards.
class CategoryLinkCard : public CardFrame {
  Q_OBJECT
 public:
  explicit CategoryLinkCard(QWidget* parent = nullptr);
  void setExpanded(bool expanded);
  bool isExpanded() const { return expanded_; }

 private:
  QWidget* body_;
  QToolButton* chevron_;
  bool expanded_ = false;
};

}  // namespace cw
