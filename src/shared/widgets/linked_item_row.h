#pragma once

#include <QFrame>
#include <functional>

#include "shared/widgets/material_icons.h"

namespace cw {

// A link line to a related record: icon, underlined label, chevron. While
// loading a spinner stands in for the icon and taps are ignored.
class LinkedItemRow : public QFrame {
  Q_OBJECT
 public:
  LinkedItemRow(MaterialIcon icon, const QString& label, std::function<void()> onTap, bool loading = false,
                QWidget* parent = nullptr);

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::function<void()> onTap_;
  bool loading_;
};

}  // namespace cw
