/*
 * Lets the user pick a category from a sheet and hands its id to a callback.
 * showCategoryPickerAdaptive builds the sheet and opens it; pressing a row or "Clear" finishes the
 * sheet's frame with a QVariant, which pickedId turns into the callback's argument. The sheet
 * filters its categories when built and again after the add form closes, and rebuild() makes the
 * rows from that filtered list. CategoryPickerField is the form entry that shows the current
 * choice and forwards a tap.
 */
#include "shared/widgets/category_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/error_logger.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/widgets/add_edit_category_screen.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Categories the system manages itself; offered only when already chosen.
bool isLeftOut(const QString& id) {
  static const QStringList ids = {"cc-payments", "loan-payments", "loan-repayments",  "split",           "savings-transfers",
                                  "cashback",    "refund",        "return",           "statement-credit"};
  return ids.contains(id);
}

bool staysWhenUserHidden(const QString& id) {
  return id == QLatin1String("internal-transfer") || id == QLatin1String("savings-transfers");
}

}  // namespace

std::vector<Category> visiblePickerCategories(const std::vector<Category>& categories,
                                              const std::optional<QString>& selectedId, bool includeHidden) {
  if (includeHidden) return categories;
  std::vector<Category> out;
  for (const Category& c : categories) {
    // Tested before the exclusions, so a current choice stays listed even if it is hidden or an
    // income category: "refund" appears when it is selected and is dropped otherwise. It keeps its
    // place in the order.
    if (selectedId && c.id == *selectedId) {
      out.push_back(c);
      continue;
    }
    if (isLeftOut(c.id)) continue;
    // A category without a budget group passes this test.
    if (c.budgetGroup && *c.budgetGroup == QLatin1String("income")) continue;
    if (c.userHidden != 0 && !staysWhenUserHidden(c.id)) continue;
    out.push_back(c);
  }
  return out;
}

CategoryPickerField::CategoryPickerField(std::vector<Category> categories, std::optional<QString> selectedId,
                                         std::function<void()> onTap, QWidget* parent)
    : SelectField(QStringLiteral("Category"), QStringLiteral("Select category"), parent) {
  // An id that matches no category leaves the field showing its placeholder.
  for (const auto& c : categories)
    if (selectedId && c.id == *selectedId) {
      showChoice(c.color, c.name);
      break;
    }
  // An empty function is not connected, since calling it on a tap would throw.
  if (onTap) connect(this, &SelectField::tapped, this, std::move(onTap));
}

CategoryPickerSheet::CategoryPickerSheet(std::vector<Category> categories, std::optional<QString> selectedId,
                                         bool clearable, bool includeHidden, QWidget* parent)
    : QWidget(parent), selectedId_(std::move(selectedId)), includeHidden_(includeHidden) {
  // The selectedId parameter has already been moved into the member, so the filter has to read
  // selectedId_.
  categories_ = visiblePickerCategories(categories, selectedId_, includeHidden_);
  auto* clear = makeButton(QStringLiteral("Clear"), ButtonVariant::Text);
  clear->setObjectName(QStringLiteral("clearButton"));
  frame_ = new PickerSheetFrame(QStringLiteral("Select Category"), clear);
  // The button is there either way; without clearable it hands over an invalid QVariant, which
  // carries no id.
  connect(clear, &QPushButton::clicked, this,
          [this, clearable] { frame_->finish(clearable ? QVariant(QString(QLatin1String(""))) : QVariant()); });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(frame_);
  rebuild();
}

// Replaces every row, the "Add Category" row and the trailing stretch included, because all of
// them live in the layout that is emptied first.
void CategoryPickerSheet::rebuild() {
  QVBoxLayout* list = frame_->list();
  clearLayoutLater(list);
  for (const Category& c : categories_) {
    ClickableRow* row = makePickerRow(new CategoryColorCircle(c.color, 10), c.name, QString(),
                                      selectedId_ && *selectedId_ == c.id);
    row->setProperty("rowId", c.id);
    // Each row keeps its own copy of the id: c refers into categories_, which is replaced on a
    // reload while a connection could still use it.
    const QString id = c.id;
    connect(row, &ClickableRow::clicked, this, [this, id] { frame_->finish(id); });
    list->addWidget(row);
  }
  auto* add = new ClickableRow;
  add->setObjectName(QStringLiteral("addCategoryRow"));
  auto* h = new QHBoxLayout(add);
  h->setContentsMargins(16, 10, 16, 10);
  h->setSpacing(16);
  h->addWidget(new IconView(MaterialIcon::Add, 24, appColors().primary));
  auto* label = makeLabel(QStringLiteral("Add Category"), TextRole::BodyLarge);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
  h->addWidget(label, 1);
  connect(add, &ClickableRow::clicked, this, &CategoryPickerSheet::addCategory);
  list->addWidget(add);
  list->addStretch();
}

void CategoryPickerSheet::addCategory() {
  // The sheet may be gone by the time the form closes, so the callback holds a guarded pointer
  // instead of this.
  QPointer<CategoryPickerSheet> self(this);
  openFormAdaptive(
      this, [](bool asDialog) { return new AddEditCategoryScreen(std::nullopt, asDialog); },
      [self](const QVariant&) {
        // The session can also have been locked while the form was open; this check comes before
        // AppSession::current() is used below.
        if (!self || !AppSession::isUnlocked()) return;
        try {
          // The form's result is ignored and the whole list is read again. The same filter
          // applies, so a new income category stays out unless includeHidden is set. A new
          // category is only listed, not picked.
          self->categories_ = visiblePickerCategories(categoriesDao(AppSession::current()->database()).categories(),
                                                      self->selectedId_, self->includeHidden_);
          self->rebuild();
        } catch (const std::exception& e) {
          // The list stays as it was.
          AppErrorLogger::log(QStringLiteral("CategoryPicker reload failed"), e);
        }
      });
}

ModalOverlay* showCategoryPickerAdaptive(QWidget* context, const std::vector<Category>& categories,
                                         const std::optional<QString>& selectedId, IdCallback onPicked,
                                         CategoryPickerOptions options) {
  auto* sheet = new CategoryPickerSheet(categories, selectedId, options.clearable, options.includeHidden);
  return openPickerAdaptive(context, sheet, [onPicked = std::move(onPicked)](const QVariant& r) {
    // An empty onPicked is allowed; the result is then dropped.
    if (onPicked) onPicked(pickedId(r));
  });
}

}  // namespace cw
