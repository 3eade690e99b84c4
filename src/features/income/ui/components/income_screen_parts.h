#pragma once

#include <QString>
#include <exception>

#include "core/error_logger.h"

class QLabel;
class QVBoxLayout;
class QWidget;

namespace cw {

// Runs a load; a failure is logged and leaves what it feeds as it was.
template <class Fn>
void loadQuietly(const QString& what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    AppErrorLogger::log(what, e);
  }
}

// A column slot in its own holder, so a rebuilt part keeps its place and
// can be hidden as a whole.
QVBoxLayout* addFormSlot(QVBoxLayout* column, int spacing = 12);

// Closes an income form: its frame, or the page while it is on top.
void closeIncomeForm(QWidget* form);

// A settings list page: the app bar, then a scrolling column at most 700
// wide and centred; returns the column.
QVBoxLayout* buildCentredListPage(QWidget* page, const QString& title, int bottomSpace);

// A progress ring centred in the column's free space (a screen loading).
void addCentredSpinner(QVBoxLayout* column);

// A section heading in capitals, small and in the outline colour.
QLabel* makeListSectionHeading(const QString& text);

}  // namespace cw
