/*
 * Turns an existing QLineEdit into an amount field; the formatter does the limiting, since an
 * input method hint does not filter a hardware keyboard.
 */
#include "shared/widgets/amount_line_edit.h"

#include <QLineEdit>

#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

void setUpAmountEdit(QLineEdit* edit) {
  setLineEditPrefix(edit, QStringLiteral("$"));
  edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  attachInputFormatters(edit, {useFormatter(ThousandsInputFormatter(false))});
}

}  // namespace cw
