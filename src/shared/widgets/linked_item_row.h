#pragma once

#include <QFrame>
#include <functional>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/material_icons.h"

class QKeyEvent;

namespace cw {

// A link line to a related record: icon, underlined label, chevron. It is
// the link it looks like: a Tab stop that Return, Enter and Space follow as a
// click does, read as a link named by its label. While loading a spinner
// stands in for the icon and taps are ignored.
class LinkedItemRow : public QFrame, public PressableSpoken {
  Q_OBJECT
 public:
  LinkedItemRow(MaterialIcon icon, const QString& label, std::function<void()> onTap, bool loading = false,
                QWidget* parent = nullptr);

  QString spokenName() const override { return label_; }
  QAccessible::Role spokenRole() const override { return QAccessible::Link; }
  bool spokenPressable() const override { return !loading_ && onTap_; }
  void spokenPress() override { follow(); }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  const QWidget* spokenWidget() const override { return this; }
  void follow();
  std::function<void()> onTap_;
  bool loading_;
  QString label_;
};

}  // namespace cw
