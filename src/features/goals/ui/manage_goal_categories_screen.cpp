/*
 * Lists the goal categories and lets the user add, rename, recolour and delete them. Rows come
 * from a first direct read and from a watch on the table; both fill categories_, and render()
 * draws the whole list from it. The edit sheet, colour dialog and delete prompt only collect a
 * decision and then write through dao_. The write handlers do not redraw anything themselves but
 * rely on the watch to bring the new rows. dao_ exists only if the session was unlocked at
 * construction, so each write checks it first.
 */
#include "features/goals/ui/manage_goal_categories_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/error_logger.h"
#include "features/goals/goal_form_logic.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/floating_add_button.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/swatch_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kGoalCategoriesTitle = QStringLiteral("Goal Categories");
// The colour a new category starts with, and the one it is saved with if no circle is picked.
const QString kNewCategoryColor = QStringLiteral("#E53935");

// Runs a write; a failure is logged under `context` and said in `snack`.
void writeReporting(QWidget* context, const QString& logContext, const QString& snack,
                    const std::function<void()>& write) {
  // Catching here keeps the exception from passing through Qt's event handling, since these writes
  // are started from button and dialog handlers. The write runs at once, so callers may capture
  // locals by reference.
  try {
    write();
  } catch (const std::exception& e) {
    AppErrorLogger::log(logContext, e);
    if (context) Snackbar::show(context, snack, 4000);
  }
}

// The 16 circles; the one whose text matches exactly is marked.
SwatchRow* colorGrid(const QString& selected, std::function<void(const QString&)> picked) {
  SwatchRowOptions options;
  options.palette = goalCategoryPalette();
  options.diameter = 36;
  options.ring = SwatchRing{3, false};
  options.allowCustom = false;
  options.spacing = 10;
  // A callback without a colour is ignored, so the last colour picked stays in force.
  options.onChanged = [picked = std::move(picked)](const std::optional<QString>& hex) {
    if (hex) picked(*hex);
  };
  auto* grid = new SwatchRow(std::move(options), selected);
  grid->setObjectName(QStringLiteral("categoryColorGrid"));
  return grid;
}

}  // namespace

ManageGoalCategoriesScreen::ManageGoalCategoriesScreen(bool asDialog, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ManageGoalCategoriesScreen"));
  auto* listBox = new QWidget;
  // list_ must exist before the watch below is set up, because its callback calls render(), which
  // fills this layout.
  list_ = new QVBoxLayout(listBox);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(0);
  // The first rows are in place before the dialog takes its size.
  if (AppSession::isUnlocked()) {
    dao_.emplace(AppSession::current()->database());
    QPointer<ManageGoalCategoriesScreen> self(this);
    // Each delivery replaces all rows and redraws the list. The callback holds a guarded pointer
    // and does nothing once the screen is gone.
    watch_ = dao_->watchAll(
        [self](std::vector<SavingsGoalCategory> rows) {
          if (!self) return;
          self->categories_ = std::move(rows);
          self->render();
        },
        [](const std::exception& e) { AppErrorLogger::log(QStringLiteral("Error loading goal categories"), e); });
    try {
      // Read directly so that the first rows do not depend on when the watch first reports. If the
      // read fails, the error is logged and the screen still opens.
      categories_ = dao_->all();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading goal categories"), e);
    }
  }
  // Called even when locked or after a failed read; the list then shows the text for no categories
  // instead of staying blank.
  render();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The dialog puts its add button in the footer, the page uses a floating one. Only one of them
  // is built, so both can carry the same object name, and both open the sheet without a category.
  if (asDialog) {
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton* add = makeButton(QStringLiteral("Add category"), ButtonVariant::Outlined);
    add->setObjectName(QStringLiteral("addGoalCategory"));
    add->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
    connect(add, &QPushButton::clicked, this, [this] { openEditSheet(std::nullopt); });
    row->addWidget(add);
    row->addStretch(1);
    column->addWidget(new FormDialogShell(kGoalCategoriesTitle, listBox, footer));
  } else {
    column->addWidget(makeScreenAppBar(this, kGoalCategoriesTitle, true));
    auto* inset = new QWidget;
    auto* insetLayout = new QVBoxLayout(inset);
    insetLayout->setContentsMargins(16, 8, 16, 88);
    insetLayout->addWidget(listBox);
    insetLayout->addStretch(1);
    column->addWidget(makeScrollArea(inset), 1);
    auto* fab = new FloatingAddButton(this, QStringLiteral("Add category"));
    fab->setObjectName(QStringLiteral("addGoalCategory"));
    connect(fab, &QPushButton::clicked, this, [this] { openEditSheet(std::nullopt); });
  }
}

void ManageGoalCategoriesScreen::render() {
  // The list is rebuilt from scratch each time, so no row has to be matched with its earlier
  // version and no widget in it may be kept by other code.
  clearLayoutLater(list_);
  const ColorScheme& c = appColors();
  if (categories_.empty()) {
    QLabel* empty = makeLabel(QStringLiteral("No categories yet."), TextRole::BodyLarge, true);
    empty->setObjectName(QStringLiteral("noGoalCategories"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setMinimumHeight(120);
    list_->addWidget(empty);
    return;
  }
  bool first = true;
  for (const SavingsGoalCategory& cat : categories_) {
    // Dividers go before each row except the first, so three categories get two dividers and a
    // single one gets none.
    if (!first) list_->addWidget(makeDivider());
    first = false;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("goalCategoryRow"));
    row->setProperty("categoryId", cat.id);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(4, 8, 4, 8);
    h->setSpacing(16);
    auto* circle = new QToolButton;
    circle->setObjectName(QStringLiteral("categoryColor"));
    circle->setToolTip(QStringLiteral("Change color"));
    circle->setAutoRaise(true);
    circle->setCursor(Qt::PointingHandCursor);
    circle->setIconSize(QSize(32, 32));
    circle->setIcon(colorDotIcon(QColor::fromRgba(goalCategoryColor(cat.colorHex)), 32));
    // The handler captures its own copy of the category. A reference would dangle, because the
    // watch replaces categories_ while the row may still be on screen.
    connect(circle, &QToolButton::clicked, this, [this, cat] { openColorDialog(cat); });
    h->addWidget(circle);
    QLabel* name = makeLabel(cat.name, TextRole::BodyLarge);
    name->setObjectName(QStringLiteral("categoryName"));
    h->addWidget(name, 1);
    // A mandatory category gets a lock in place of the edit and delete buttons. Its colour circle
    // above stays active, so the colour can still be changed.
    if (cat.isMandatory == 1) {
      auto* lock = new IconView(MaterialIcon::Lock, 18, c.onSurfaceVariant);
      lock->setObjectName(QStringLiteral("categoryLock"));
      lock->setToolTip(QStringLiteral("System category -- name cannot be changed"));
      h->addWidget(lock);
    } else {
      QToolButton* edit = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit"));
      edit->setObjectName(QStringLiteral("editGoalCategory"));
      connect(edit, &QToolButton::clicked, this, [this, cat] { openEditSheet(cat); });
      QToolButton* del = makeIconButton(MaterialIcon::Delete, QStringLiteral("Delete"), false, c.error);
      del->setObjectName(QStringLiteral("deleteGoalCategory"));
      connect(del, &QToolButton::clicked, this, [this, cat] { confirmDelete(cat); });
      h->addWidget(edit);
      h->addWidget(del);
    }
    list_->addWidget(row);
  }
}

// Serves both adding and editing: without a category the fields start empty with the default
// colour, with one they start from its values. Returns while the sheet is still open, and the
// write happens later from the save button.
ModalOverlay* ManageGoalCategoriesScreen::openEditSheet(const std::optional<SavingsGoalCategory>& category) {
  // Shared between the colour grid and the save handler, both of which run after this function has
  // returned. Picking a circle changes only this string, so leaving the sheet without saving
  // writes nothing.
  auto color = std::make_shared<QString>(category ? category->colorHex : kNewCategoryColor);
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("goalCategorySheet"));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(24, 8, 24, 24);
  column->setSpacing(12);
  column->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);
  column->addWidget(makeBoldLabel(category ? QStringLiteral("Edit Category") : QStringLiteral("New Category"),
                                  TextRole::TitleLarge));
  auto* name = new QLineEdit(category ? category->name : QString());
  name->setObjectName(QStringLiteral("categorySheetName"));
  attachInputFormatters(name, {useFormatter(kDenyControlChars), capitalizeWords(),
                               limitLength(kGoalCategoryNameMaxLength)});
  column->addWidget(new DecoratedField(name, QStringLiteral("Category Name")));
  column->addWidget(makeLabel(QStringLiteral("Color"), TextRole::TitleSmall));
  column->addWidget(colorGrid(*color, [color](const QString& hex) { *color = hex; }));
  QPushButton* save = makeButton(category ? QStringLiteral("Save") : QStringLiteral("Add"), ButtonVariant::Filled);
  save->setObjectName(QStringLiteral("categorySheetSave"));
  save->setMinimumHeight(44);
  column->addWidget(save);
  ModalOverlay* overlay = ModalOverlay::open(this, sheet, OverlayOptions::bottomSheet());
  name->setFocus();
  QPointer<ManageGoalCategoriesScreen> self(this);
  // The overlay is the context object, so the connection ends when it is destroyed. The handler
  // uses the overlay and the name field as plain pointers and relies on that.
  connect(save, &QPushButton::clicked, overlay, [self, overlay, name, color, category] {
    const QString trimmed = name->text().trimmed();
    // A name of blanks alone trims to nothing, and the sheet stays open so the user can go on
    // typing.
    if (trimmed.isEmpty()) return;
    const QString chosen = *color;
    // Name and colour are copied out before this call, since the sheet's widgets should not be
    // read once it has finished.
    overlay->finish();
    if (self) self->saveSheet(category, trimmed, chosen);
  });
  return overlay;
}

void ManageGoalCategoriesScreen::saveSheet(const std::optional<SavingsGoalCategory>& category, const QString& name,
                                           const QString& color) {
  if (!dao_) return;
  writeReporting(this, QStringLiteral("Error saving category"), QStringLiteral("Could not save category"), [&] {
    if (!category) {
      // The colour comes first and the name second. Both are strings, so swapping them would still
      // compile.
      dao_->insertCategory(color, name);
      return;
    }
    // Name and colour are two separate writes in this order. If the first throws, the second is
    // skipped and the user sees the message for a failed save.
    dao_->updateName(category->id, name);
    dao_->updateColor(category->id, color);
  });
}

ModalOverlay* ManageGoalCategoriesScreen::openColorDialog(const SavingsGoalCategory& category) {
  auto color = std::make_shared<QString>(category.colorHex);
  AlertSpec spec;
  spec.title = QStringLiteral("Color for \"%1\"").arg(category.name);
  spec.content = colorGrid(*color, [color](const QString& hex) { *color = hex; });
  // The flag in each action is what the finished handler below tests: true for Save, false for
  // Cancel.
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("colorCancel")},
                  {QStringLiteral("Save"), ButtonVariant::Filled, true, QStringLiteral("colorSave")}};
  ModalOverlay* overlay = showAlertDialog(this, spec);
  QPointer<ManageGoalCategoriesScreen> self(this);
  const QString id = category.id;
  connect(overlay, &ModalOverlay::finished, this, [self, color, id](const QVariant& result) {
    // A dialog closed without a result gives an empty variant, which reads as false like Cancel
    // does. Only Save goes on to the write.
    if (!self || !self->dao_ || !result.toBool()) return;
    writeReporting(self, QStringLiteral("Error updating category color"), QStringLiteral("Could not update color"),
                   [&] { self->dao_->updateColor(id, *color); });
  });
  return overlay;
}

// Asks first and deletes in the callback, so the prompt is still open when this returns. The
// callback keeps its own copy of the category because the list may be replaced while the prompt
// waits.
ModalOverlay* ManageGoalCategoriesScreen::confirmDelete(const SavingsGoalCategory& category) {
  QPointer<ManageGoalCategoriesScreen> self(this);
  return showConfirmDialog(this, QStringLiteral("Delete Category?"),
                           QStringLiteral("Are you sure you want to delete \"%1\"? This cannot be done if any goals "
                                          "still use this category.")
                               .arg(category.name),
                           QStringLiteral("Delete"), [self, category](bool yes) {
                             if (yes && self) self->remove(category);
                           });
}

void ManageGoalCategoriesScreen::remove(const SavingsGoalCategory& category) {
  if (!dao_) return;
  writeReporting(this, QStringLiteral("Error deleting category"), QStringLiteral("Could not delete category"), [&] {
    // A refused delete is a false return and not an exception. It gets a message naming the
    // category as still in use, while a thrown error goes through writeReporting() with the
    // general one.
    if (!dao_->softDelete(category.id)) Snackbar::show(this, categoryStillUsedMessage(category.name));
  });
}

}  // namespace cw
