#pragma once

#include <QFrame>
#include <functional>

namespace cw {

// Asked on the first paycheck: one chip per income type.
class FirstEntryTypePrompt : public QFrame {
  Q_OBJECT
 public:
  explicit FirstEntryTypePrompt(std::function<void(const QString& type)> onChosen, QWidget* parent = nullptr);
};

}  // namespace cw
