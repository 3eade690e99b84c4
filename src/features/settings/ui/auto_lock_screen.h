#pragma once

#include <QWidget>
#include <optional>
#include <vector>

class QRadioButton;
class QStackedLayout;

namespace cw {

// How long the app may stay in the background before it locks.
class AutoLockScreen : public QWidget {
  Q_OBJECT
 public:
  struct Choice {
    QString label;
    int seconds;
  };
  static const std::vector<Choice>& choices();

  explicit AutoLockScreen(QWidget* parent = nullptr);
  // None until loaded.
  std::optional<int> selected() const { return selected_; }
  bool loaded() const { return loaded_; }
  QRadioButton* choiceButton(int seconds) const;
  void select(int seconds);

 private:
  void load();
  void mark();

  std::optional<int> selected_;
  bool loaded_ = false;
  QStackedLayout* stack_ = nullptr;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace cw
