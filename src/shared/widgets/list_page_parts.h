#pragma once

#include <QString>
#include <QWidget>

#include "shared/widgets/material_icons.h"

class QMouseEvent;

namespace cw {

// A list row that opens `route` with its id when pressed (outside its own
// buttons), in front of the dialog or page that holds it; the id is also its
// "rowId" property.
class RouteRow : public QWidget {
  Q_OBJECT
 public:
  RouteRow(QString route, QString id, const QString& objectName, QWidget* parent = nullptr);
  const QString& id() const { return id_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QString route_;
  QString id_;
};

// A list's empty state: a large muted icon, a title and a small centred text.
QWidget* makeListEmptyState(MaterialIcon glyph, const QString& title, const QString& text, const QString& objectName);

// `w` centred in a box that takes the free space.
QWidget* centredInBox(QWidget* w);

}  // namespace cw
