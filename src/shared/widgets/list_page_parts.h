#pragma once

#include <QString>
#include <QWidget>

#include "shared/widgets/material_icons.h"

class QMouseEvent;
class QVBoxLayout;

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

// The frame of a screen listing a live query's rows: the app bar with its
// back control over a slot that shows a spinner until the first result,
// then either the empty state or a scrolling column of rows.
class ListScreenFrame {
 public:
  // Builds the app bar and the slot (with the spinner) into `screen`.
  void attach(QWidget* screen, const QString& title);
  bool hasLoaded() const { return loaded_; }
  // A result without rows.
  void showEmpty(MaterialIcon glyph, const QString& title, const QString& text, const QString& objectName);
  // A result with rows: a fresh scrolling column to fill, with that bottom margin.
  QVBoxLayout* showList(int bottomMargin);

 private:
  void replaceContent(QWidget* content);

  QVBoxLayout* slot_ = nullptr;
  QWidget* content_ = nullptr;
  bool loaded_ = false;
};

}  // namespace cw
