#pragma once

#include <QWidget>
#include <functional>

namespace cw {

// The accounts workspace's credit-cards panel without a card: a card icon,
// two lines and "Add Card".
class CreditCardsPanelEmptyState : public QWidget {
  Q_OBJECT
 public:
  explicit CreditCardsPanelEmptyState(std::function<void()> onAdd, QWidget* parent = nullptr);
};

}  // namespace cw
