#pragma once

#include <QWidget>
#include <functional>

namespace cw {

class IconView;

// A row whose content can be swiped away in either direction; behind it an
// error-coloured background with a bin on the side it leaves from. A swipe
// past the threshold asks `confirm`; only a true answer lets the row go
// (then `onRemoved` runs), otherwise the content springs back.
class SwipeRemoveRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kDismissFraction = 0.4;
  using Confirm = std::function<void(std::function<void(bool)> answer)>;

  SwipeRemoveRow(QWidget* content, Confirm confirm, std::function<void()> onRemoved, QWidget* parent = nullptr);

  int offset() const { return offset_; }
  bool isAwaitingAnswer() const { return awaiting_; }
  // The content pushed this far (negative: towards the start), as a drag does.
  void dragTo(int offset);
  // A drag's end: past the threshold it asks, else springs back.
  void release();
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void setOffset(int offset);

  QWidget* content_;
  QWidget* background_;
  IconView* startBin_;
  IconView* endBin_;
  Confirm confirm_;
  std::function<void()> onRemoved_;
  int offset_ = 0;
  int pressX_ = 0;
  bool pressed_ = false;
  bool dragging_ = false;
  bool awaiting_ = false;
};

}  // namespace cw
