#pragma once

#include <QString>

class QWidget;

namespace cw {

// Under the app-wide style sheet a widget with a sheet of its own is styled
// again, with its whole subtree, each time it or an ancestor gets a new
// parent, so a section built bottom-up styles such widgets once per level.
// While a batch is open, `setOwnStyleSheet` only records the sheet; the
// outermost batch sets every recorded sheet (in order) when it closes, once
// the section is in place. Without an open batch the sheet is set at once.
// One batch at a time per program: widgets live on the window's thread.
class StyleSheetBatch {
 public:
  StyleSheetBatch();
  ~StyleSheetBatch();
  StyleSheetBatch(const StyleSheetBatch&) = delete;
  StyleSheetBatch& operator=(const StyleSheetBatch&) = delete;
};

void setOwnStyleSheet(QWidget* widget, const QString& sheet);
// The sheet the widget has or will have when the open batch closes.
QString ownStyleSheet(const QWidget* widget);

}  // namespace cw
