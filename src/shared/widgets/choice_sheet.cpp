/*
 * Builds the body of a choice dialog as a header and a column of rows, each of which finishes the
 * enclosing overlay with its option's key.
 */
#include "shared/widgets/choice_sheet.h"

#include <QVBoxLayout>

#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

QWidget* makeChoiceSheet(const QString& title, const std::vector<ChoiceOption>& options, const QString& objectName,
                         const QString& objectPrefix) {
  auto* w = new QWidget;
  w->setObjectName(objectName);
  auto* column = new QVBoxLayout(w);
  column->setContentsMargins(0, 0, 0, 12);
  column->setSpacing(0);
  addSheetHeader(column, title, true);
  for (const ChoiceOption& option : options) {
    ClickableRow* row =
        makePickerRow(new IconView(option.icon, 22, appColors().onSurfaceVariant), option.label, option.subtitle, false);
    row->setObjectName(objectPrefix + option.key);
    // The sheet asks for the width of its longest option; only a window too
    // narrow for it cuts a text.
    for (ElidedLabel* text : row->findChildren<ElidedLabel*>()) text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    const QString key = option.key;
    // The overlay is looked up at the click, since the sheet is built before it is placed in one;
    // outside an overlay a click does nothing. The key is copied because `options` belongs to the
    // caller.
    QObject::connect(row, &ClickableRow::clicked, w, [w, key] {
      if (auto* overlay = ModalOverlay::enclosing(w)) overlay->finish(key);
    });
    column->addWidget(row);
  }
  return w;
}

}  // namespace cw
