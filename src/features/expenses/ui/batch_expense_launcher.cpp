/*
 * Opens the batch screen in a frame that fits the window width and rounds the surface's corners
 * when that frame is a dialog.
 */
#include "features/expenses/ui/batch_expense_launcher.h"

#include "features/expenses/ui/batch_expense_screen.h"
#include "shared/widgets/form_frame.h"
#include "shared/widgets/modal_overlay.h"

namespace cw {

namespace {

constexpr int kBatchLauncherWidth = 900;

}  // namespace

FormRoute* openBatchExpenses(QWidget* context, const std::optional<QString>& accountLabel,
                             const std::optional<QString>& bankAccountId,
                             const std::optional<QString>& creditCardId) {
  BatchExpenseScreen* screen = nullptr;
  // The builder captures by reference and fills in the local screen pointer, which the overlay
  // lookup below reads. This relies on the frame running the builder before openDismissibleFrame
  // returns.
  auto build = [&](bool asDialog) -> QWidget* {
    screen = new BatchExpenseScreen({bankAccountId, creditCardId, accountLabel, asDialog});
    return screen;
  };
  FormRoute* route = openDismissibleFrame(context, build, BatchExpenseScreen::kNarrowBelow, kBatchLauncherWidth,
                                          /*narrowAsPage=*/true);
  if (ModalOverlay* overlay = route->asDialog() ? ModalOverlay::enclosing(screen) : nullptr)
    overlay->surface()->setStyleSheet(QStringLiteral("#cwSurface { border-radius: 20px; }"));
  return route;
}

}  // namespace cw
