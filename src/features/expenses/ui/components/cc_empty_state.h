#pragma once

#include <QWidget>
#include <functional>

namespace cw {

// The cards tab without a card: the icon, two lines and "Add Credit Card".
class CcEmptyState : public QWidget {
  Q_OBJECT
 public:
  explicit CcEmptyState(std::function<void()> onAdd, QWidget* parent = nullptr);

 protected:
  // The same state under another title (the credit cards screen's).
  CcEmptyState(const QString& title, std::function<void()> onAdd, QWidget* parent);
};

}  // namespace cw
