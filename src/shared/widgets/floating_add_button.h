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
  explicit FloatingAddButton(QWidget* page, const QString& tooltip = QStringLiteral("Add"));

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
};

}  // namespace cw
