#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <string>

#include "support/text_fit_check.h"

namespace cw::test {

// Where the keyboard's focus is, for a message: the control and what a
// reader calls it, marked when it is hidden.
inline std::string focusedWhere() {
  QWidget* f = QApplication::focusWidget();
  if (!f) return "nothing";
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(f);
  return QString(describe(f) + u' ' + (read ? read->text(QAccessible::Name) : QString()) +
                 (f->isVisible() ? QString() : QStringLiteral(" (hidden)")))
      .toStdString();
}

}  // namespace cw::test
