#pragma once

#include <QWidget>

class QCheckBox;

namespace cw {

// Settings row for the simple credit-card layout; follows the shared choice.
class CcLayoutRow : public QWidget {
  Q_OBJECT
 public:
  explicit CcLayoutRow(QWidget* parent = nullptr);
  QCheckBox* toggle() const { return toggle_; }

 private:
  QCheckBox* toggle_ = nullptr;
};

}  // namespace cw
