#pragma once

#include <QScrollArea>

namespace cw {

// A frameless vertical scroll area that asks for its content's full height,
// so the dialog or sheet around it grows to fit and scrolls only once the
// window is too short.
class FittingScrollArea : public QScrollArea {
  Q_OBJECT
 public:
  explicit FittingScrollArea(QWidget* body, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  // Asks the frame to size itself again on the next turn, once rows added
  // to a shown layout are shown themselves.
  void refitSoon();
};

}  // namespace cw
