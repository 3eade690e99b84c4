/*
 * Sends a widget's sheet straight to the widget or into one program-wide list, depending on how
 * many batches are open; the destructor that brings the count to zero empties the list.
 */
#include "shared/widgets/style_sheet_batch.h"

#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

namespace cw {

namespace {

struct PendingSheets {
  int depth = 0;
  // QPointer turns null when its widget is deleted, so widgets gone before the batch closes are
  // skipped.
  std::vector<std::pair<QPointer<QWidget>, QString>> sheets;
};

PendingSheets& pending() {
  static PendingSheets p;
  return p;
}

}  // namespace

StyleSheetBatch::StyleSheetBatch() { ++pending().depth; }

StyleSheetBatch::~StyleSheetBatch() {
  PendingSheets& p = pending();
  if (--p.depth > 0) return;
  // A sheet set here may build widgets that record more: take the list first.
  while (!p.sheets.empty()) {
    auto sheets = std::exchange(p.sheets, {});
    for (auto& [widget, sheet] : sheets)
      if (widget) widget->setStyleSheet(sheet);
  }
}

void setOwnStyleSheet(QWidget* widget, const QString& sheet) {
  PendingSheets& p = pending();
  if (p.depth == 0) {
    widget->setStyleSheet(sheet);
    return;
  }
  p.sheets.emplace_back(widget, sheet);
}

QString ownStyleSheet(const QWidget* widget) {
  const auto& sheets = pending().sheets;
  // Searched from the back because a widget may be recorded twice and the later sheet wins.
  for (auto it = sheets.rbegin(); it != sheets.rend(); ++it)
    if (it->first == widget) return it->second;
  return widget->styleSheet();
}

}  // namespace cw
