#pragma once

#include <QToolButton>

namespace cw {

class ModalOverlay;

// The information button beside the payment allocation preview; opens a
// bottom sheet that explains the allocation rule.
class InfoButton : public QToolButton {
  Q_OBJECT
 public:
  explicit InfoButton(QWidget* parent = nullptr);
  // Opens the sheet (what a press does).
  ModalOverlay* openSheet();
};

}  // namespace cw
