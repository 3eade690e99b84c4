#pragma once

#include <QWidget>
#include <functional>

namespace cw {

// No investment accounts yet: a short text and "Add account".
class EmptyAccounts : public QWidget {
  Q_OBJECT
 public:
  explicit EmptyAccounts(std::function<void()> onAdd, QWidget* parent = nullptr);
};

}  // namespace cw
