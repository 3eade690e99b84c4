#pragma once

#include <QFrame>
#include <functional>

class QLabel;

namespace cw {

// Asked on the first paycheck: one chip per income type.
class FirstEntryTypePrompt : public QFrame {
  Q_OBJECT
 public:
  explicit FirstEntryTypePrompt(std::function<void(const QString& type)> onChosen, QWidget* parent = nullptr);
  // Answered: the chips give way to a line naming the type, and the box
  // keeps its height, so the fields below stay under the pointer.
  void settle(const QString& typeLabel);
  bool isSettled() const { return settled_; }

 private:
  QLabel* question_ = nullptr;
  QWidget* chips_ = nullptr;
  bool settled_ = false;
};

}  // namespace cw
