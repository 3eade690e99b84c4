#pragma once

#include <QWidget>
#include <functional>

namespace cw {

// The recurring bills list without a bill: a receipt, two lines and
// "Add Recurring Bill".
class EmptyState : public QWidget {
  Q_OBJECT
 public:
  explicit EmptyState(std::function<void()> onAdd, QWidget* parent = nullptr);
};

}  // namespace cw
