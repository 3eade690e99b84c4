/*
 * Lets the user name a category, choose its color and budget group, and writes the result to the
 * session's database. The constructor builds the fields once; after that only the group rows are
 * rebuilt, from group_, on each pick. Name and color stay in their widgets until save() reads
 * them. save() checks the name, asks the DAO whether it is free, then inserts or updates, with
 * saving_ blocking a second run meanwhile. A finished save leaves through closeWith().
 */
#include "shared/widgets/add_edit_category_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/widgets/swatch_button.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/bill_form_parts.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// Built on the first call and kept until the program ends, so references into it stay valid. Its
// order is the order of the form's rows, and value is what group_ takes and what goes to the DAO.
const std::vector<BudgetGroupChoice>& budgetGroupChoices() {
  static const std::vector<BudgetGroupChoice> choices = {
      {QStringLiteral("needs"), QStringLiteral("Need"), QStringLiteral("Essential - rent, groceries, bills"),
       QStringLiteral("Need - counts toward 50%")},
      {QStringLiteral("discretionary"), QStringLiteral("Want"), QStringLiteral("Optional - dining, entertainment"),
       QStringLiteral("Want - counts toward 30%")},
      {QStringLiteral("savings"), QStringLiteral("Savings / Utility"), QStringLiteral("Savings transfers or utility bills"),
       QStringLiteral("Savings - counts toward 20%")},
      {std::nullopt, QStringLiteral("Not classified"), QStringLiteral("Excluded from 50/30/20 breakdown"), QString()},
  };
  return choices;
}

QString budgetGroupListLine(const std::optional<QString>& group) {
  if (!group) return {};
  for (const auto& c : budgetGroupChoices())
    if (c.value == group) return c.listLine;
  // A stored value the table lacks, say "other", ends here with an empty line instead of an error.
  return {};
}

const QStringList& categoryPalette() {
  static const QStringList palette = {"#4A90D9", "#3498DB", "#1ABC9C", "#27AE60", "#5CB85C", "#9B59B6",
                                      "#E91E63", "#D9534F", "#FF7043", "#E67E22", "#E8A838", "#26C6DA"};
  return palette;
}

// Trims before both tests, so a name of three spaces counts as missing. The trimmed text is not
// handed back; save() has to trim again before it stores the name.
std::optional<QString> categoryNameError(const QString& name) {
  const QString t = name.trimmed();
  if (t.isEmpty()) return QStringLiteral("Name is required");
  // size() counts UTF-16 units: 64 plain letters pass, 65 fail, and most emoji count as two. The
  // form's line edit has the same limit, so change both together.
  if (t.size() > 64) return QStringLiteral("Too long (max 64 characters)");
  return std::nullopt;
}

AddEditCategoryScreen::AddEditCategoryScreen(std::optional<Category> category, bool asDialog, QWidget* parent)
    : QWidget(parent), category_(std::move(category)) {
  setObjectName(QStringLiteral("AddEditCategoryScreen"));
  // A stored group that budgetGroupChoices() does not list marks no row, and is saved back as it
  // was unless the user clicks one.
  if (category_) group_ = category_->budgetGroup;
  const QString heading = category_ ? QStringLiteral("Edit Category") : QStringLiteral("Add Category");

  auto* body = new QWidget;
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(24, 24, 24, 24);
  fields->setSpacing(12);

  QLabel* caption = makeLabel(QStringLiteral("Category Name *"), TextRole::LabelMedium, true);
  fields->addWidget(caption);
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("categoryName"));
  name_->setPlaceholderText(QStringLiteral("e.g. Dining Out"));
  // Set before the stored name goes in, so a longer one is cut to 64 units on loading.
  name_->setMaxLength(64);
  // The stored name goes in as it is, before the typing rules apply.
  if (category_) name_->setText(category_->name);
  attachInputFormatters(name_, {useFormatter(kDenyControlChars), capitalizeWords()});
  fields->addWidget(name_);
  // A reader hears the field by its caption, as the focus a refusal gives it comes.
  labelField(caption, name_);
  nameError_ = makeLabel(QString(), TextRole::BodySmall);
  nameError_->setObjectName(QStringLiteral("nameError"));
  nameError_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  nameError_->hide();
  fields->addWidget(nameError_);
  // After a refusal, the name's message goes once it is right.
  recheckWhileInvalid(name_, [this] { showFieldError(nameError_, categoryNameError(name_->text()), name_); });

  fields->addWidget(makeLabel(QStringLiteral("COLOR"), TextRole::LabelMedium, true));
  swatches_ = new SwatchRow({categoryPalette(), 40, SwatchRing(), true, QStringLiteral("#4A90D9"), 12},
                            category_ ? category_->color : std::nullopt);
  fields->addWidget(swatches_);

  fields->addWidget(makeLabel(QStringLiteral("50/30/20 CATEGORY"), TextRole::LabelMedium, true));
  fields->addWidget(makeLabel(QStringLiteral("How this category counts in your budget breakdown."), TextRole::BodySmall, true));
  groups_ = new QVBoxLayout;
  groups_->setSpacing(8);
  fields->addLayout(groups_);
  // Needs groups_ to exist; the same call later refreshes the rows after a pick.
  rebuildGroups();

  auto* saveRow = new QHBoxLayout;
  saveButton_ = makeButton(category_ ? QStringLiteral("Save Changes") : QStringLiteral("Add Category"),
                           ButtonVariant::Filled);
  saveButton_->setObjectName(QStringLiteral("saveCategory"));
  connect(saveButton_, &QPushButton::clicked, this, &AddEditCategoryScreen::save);
  spinner_ = new BusySpinner(20, appColors().primary);
  spinner_->hide();
  saveRow->addWidget(saveButton_, 1);
  saveRow->addWidget(spinner_);
  fields->addLayout(saveRow);
  // Takes the spare height, which keeps the fields together at the top of a tall window.
  fields->addStretch();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (asDialog) {
    // Leaves with an invalid QVariant, just as a finished edit does. Only adding gives a result,
    // the new id, so a caller cannot tell an edit from a cancel by the result.
    column->addWidget(new FormDialogHeader(heading, [this] { closeWith({}); }));
  } else {
    column->addWidget(makeScreenAppBar(this, heading, true));
  }
  column->addWidget(makeScrollArea(body), 1);
}

// Replaces all rows instead of restyling two of them, so border, icon tint, bold name and check
// mark come from one comparison with group_.
void AddEditCategoryScreen::rebuildGroups() {
  clearLayoutLater(groups_);
  const ColorScheme& c = appColors();
  for (const auto& choice : budgetGroupChoices()) {
    // Compares optionals: the "Not classified" row matches exactly when group_ is empty.
    const bool selected = choice.value == group_;
    auto* row = new ClickableRow;
    // Gives names such as "group_needs", and "group_none" for the choice without a value.
    row->setObjectName(QStringLiteral("group_") + choice.value.value_or(QStringLiteral("none")));
    row->setStyleSheet(QStringLiteral("ClickableRow { border: %1px solid %2; border-radius: 12px; }")
                           .arg(selected ? 2 : 1)
                           .arg(cssColor(selected ? c.primary : c.outlineVariant)));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(12, 10, 12, 10);
    h->addWidget(new IconView(choice.value ? MaterialIcon::Category : MaterialIcon::Block, 20,
                              selected ? c.primary : c.onSurfaceVariant));
    auto* texts = new QVBoxLayout;
    auto* name = makeLabel(choice.name, TextRole::BodyLarge);
    if (selected) name->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(cssColor(c.primary)));
    texts->addWidget(name);
    texts->addWidget(makeLabel(choice.explanation, TextRole::BodySmall, true));
    h->addLayout(texts, 1);
    if (selected) h->addWidget(new IconView(MaterialIcon::Check, 20, c.primary));
    const auto value = choice.value;
    // The rebuild runs inside the clicked signal of a row it replaces, so the old rows must
    // outlive this handler; deleting them at once would destroy the sender during its own signal.
    connect(row, &ClickableRow::clicked, this, [this, value] {
      group_ = value;
      rebuildGroups();
    });
    groups_->addWidget(row);
  }
}

// Moves the flag, the button and the spinner together, so that the form never shows one state
// while save() tests another.
void AddEditCategoryScreen::setSaving(bool saving) {
  saving_ = saving;
  saveButton_->setEnabled(!saving);
  spinner_->setVisible(saving);
}

// Only a FormRoute carries the result on; without one the screen just closes and the result is
// dropped.
void AddEditCategoryScreen::closeWith(const QVariant& result) {
  if (FormRoute* route = FormRoute::of(this)) {
    route->close(result);
  } else {
    closeScreen(this);
  }
}

void AddEditCategoryScreen::save() {
  // The lock test must come first, as the session is dereferenced further down. With a locked
  // session, or while a save is running, the call does nothing.
  if (saving_ || !AppSession::isUnlocked()) return;
  const std::optional<QString> error = categoryNameError(name_->text());
  // Called for a valid name too, with no error, so the label follows the latest check.
  showFieldError(nameError_, error, name_);
  if (error) return;
  const QString name = name_->text().trimmed();
  CategoriesDao& dao = categoriesDao(AppSession::current()->database());
  // Turns null if the screen is destroyed during the calls below; the catch block relies on it.
  QPointer<AddEditCategoryScreen> self(this);
  // Blocks a second press from the check on.
  saving_ = true;
  try {
    // When editing, the category's own id goes along so that keeping its name need not count as a
    // duplicate.
    const bool unique =
        dao.isCategoryNameUnique(name, category_ ? std::optional<QString>(category_->id) : std::nullopt);
    if (!unique) {
      // The flag alone is enough here: the button and spinner have not been switched yet.
      saving_ = false;
      refuseInSnackbar(name_, QStringLiteral("A category with that name already exists."));
      return;
    }
    setSaving(true);
    if (category_) {
      // The two DAO calls take their values in different orders: group, color, name here, but
      // name, color, group when inserting.
      dao.updateCategory(category_->id, group_, swatches_->color(), name);
      // The busy state ends before closing, because closing may destroy the screen and nothing may
      // touch its members afterwards.
      setSaving(false);
      closeWith({});
    } else {
      const QString id = dao.insertCategory(name, swatches_->color(), group_);
      setSaving(false);
      closeWith(id);
    }
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error saving category"), e);
    // An exception can also come out of closeWith(), when the screen may be gone; then the error
    // is only logged.
    if (!self) return;
    setSaving(false);
    showSnackbar(this, QStringLiteral("Error saving category: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace cw
