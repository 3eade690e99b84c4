#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace cw {

class FormRoute;

// Opens batch entry for one card or bank account: from a window width of
// 600 a dialog (at most 900 wide, a press outside closes it), else a page
// whose header carries the close button. Returns at once.
FormRoute* openBatchExpenses(QWidget* context, const std::optional<QString>& accountLabel,
                             const std::optional<QString>& bankAccountId,
                             const std::optional<QString>& creditCardId);

}  // namespace cw
