#pragma once

#include <QWidget>

namespace cw {

// How to run a language model at home and connect it: hardware, the server
// programs, starting models and the steps. Fixed texts; reads and writes
// nothing. In a dialog it has its own header with a close button; as a page
// an app bar.
class LocalAiGuideScreen : public QWidget {
  Q_OBJECT
 public:
  explicit LocalAiGuideScreen(bool inDialog, QWidget* parent = nullptr);
  bool inDialog() const { return inDialog_; }
  // In a dialog it asks for all the height it may take (the list scrolls inside).
  QSize sizeHint() const override;

 private:
  bool inDialog_;
};

}  // namespace cw
