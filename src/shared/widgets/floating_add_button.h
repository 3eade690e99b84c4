#pragma once

#include <QPushButton>

namespace cw {

// The round "+" button that floats over a list page's bottom-right corner
// and follows the page's size.
class FloatingAddButton : public QPushButton {
  Q_OBJECT
 public:
  static constexpr int kSide = 56;
  static constexpr int kMargin = 16;
  // What a page keeps clear at its end, so that its last parts scroll out
  // from under the button.
  static constexpr int kRoom = kSide + 2 * kMargin;
  explicit FloatingAddButton(QWidget* page, const QString& tooltip = QStringLiteral("Add"));

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
};

}  // namespace cw
