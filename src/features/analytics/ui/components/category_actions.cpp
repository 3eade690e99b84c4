/*
 * Runs the action picked on a category's row: editing opens a form, while hiding or showing writes
 * a flag and offers an undo. Form and snack bar callbacks can run after the host is gone, so they
 * hold a weak token beside a raw host pointer and test it before use.
 */
#include "features/analytics/ui/components/category_actions.h"

#include <QPointer>

#include "core/error_logger.h"
#include "features/analytics/category_editing.h"
#include "shared/widgets/add_edit_category_screen.h"
#include "shared/widgets/action_snackbar.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw {

namespace {

void runEdit(QWidget* context, CategoryEditing& host, const QString& id, std::function<void()> done) {
  std::optional<Category> category;
  try {
    category = host.loadCategory(id);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("CategoryActions.edit"), e);
  }
  // A failed load is logged and ends here like a missing category, so the caller still gets its
  // done call.
  if (!category || !context) {
    if (done) done();
    return;
  }
  std::weak_ptr<void> alive = host.editingAlive();
  CategoryEditing* hostPtr = &host;
  openFormAdaptive(
      context, [category](bool asDialog) -> QWidget* { return new AddEditCategoryScreen(category, asDialog); },
      [alive, hostPtr, done](const QVariant&) {
        // The reload needs a living host; done runs either way.
        if (!alive.expired()) hostPtr->load();
        if (done) done();
      });
}

// When the write throws, no snack bar appears, but the caller of this function still runs done.
void runVisibility(QWidget* context, CategoryEditing& host, const CategorySpend& row, bool hidden) {
  // The window the snack bar goes to, taken before anything runs.
  QPointer<QWidget> messenger = context->window();
  try {
    host.setCategoryHidden(row, hidden);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("CategoryActions.setHidden"), e);
    return;
  }
  // The pointer turns null if the write led to the window's destruction.
  if (!messenger) return;
  const QString text =
      row.name + (hidden ? QStringLiteral(" is hidden from category pickers") : QStringLiteral(" is back in category pickers"));
  std::weak_ptr<void> alive = host.editingAlive();
  // Shared ownership keeps the source usable for an undo after the host has gone.
  std::shared_ptr<CategorySpendingSource> source = host.editingSourcePtr();
  CategoryEditing* hostPtr = &host;
  // Undo writes the opposite flag: after hiding (hidden is true) it writes false.
  showActionSnackbar(messenger, text, QStringLiteral("Undo"), [alive, hostPtr, source, row, hidden] {
    try {
      // A host that is gone cannot reload; the flag is still written back.
      if (!alive.expired())
        hostPtr->setCategoryHidden(row, !hidden);
      else if (row.id)
        source->setCategoryUserHidden(*row.id, !hidden);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("CategoryActions.undo"), e);
    }
  });
}

}  // namespace

void runCategoryAction(QWidget* context, CategoryEditing& host, const CategorySpend& row, CategoryRowAction action,
                       std::function<void()> done) {
  // A row without an id, such as uncategorised spending, has nothing to edit or hide.
  if (!row.id || !context) {
    if (done) done();
    return;
  }
  if (action == CategoryRowAction::edit) {
    runEdit(context, host, *row.id, std::move(done));
    return;
  }
  // Any action other than edit lands here; hide passes true and the rest false. The done call
  // below doesn't wait for an undo.
  runVisibility(context, host, row, action == CategoryRowAction::hide);
  if (done) done();
}

}  // namespace cw
