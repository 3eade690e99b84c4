/*
 * Lists the spending categories in a system and a custom section, and offers adding, editing and
 * archiving. The constructor builds the bar and a body holding a spinner, then subscribes to the
 * category table; each delivered list goes to render(), which rebuilds the whole body. The buttons
 * lead to goToForm() or confirmArchive(), and neither touches the rows: a change becomes visible
 * when the subscription delivers a new list. The subscription is held in watch_, and body_ must
 * exist before it is made.
 */
#include "features/categories/ui/categories_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/widgets/add_edit_category_screen.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// A round badge in a stored colour (the outline colour when missing).
QWidget* colorBadge(const std::optional<QString>& color) { return new CategoryColorCircle(color, 14); }

}  // namespace

CategoriesScreen::CategoriesScreen(bool asDialog, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CategoriesScreen"));
  QList<QWidget*> actions;
  QToolButton* add = makeIconButton(MaterialIcon::Add, QStringLiteral("Add category"), false, appColors().onSurface);
  add->setObjectName(QStringLiteral("addCategory"));
  connect(add, &QToolButton::clicked, this, [this] { goToForm(std::nullopt); });
  actions << add;
  // As a dialog the screen brings its own close button, and the bar receives false for its third
  // argument; as a routed page it is the other way round. The translucent background keeps the
  // area outside the painted content see-through.
  if (asDialog) {
    QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"), false, appColors().onSurface);
    close->setObjectName(QStringLiteral("closeCategories"));
    connect(close, &QToolButton::clicked, this, [this] { closeScreen(this); });
    actions << close;
    setAttribute(Qt::WA_TranslucentBackground);
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Categories"), !asDialog, actions));
  auto* bodyWidget = new QWidget;
  body_ = new QVBoxLayout(bodyWidget);
  body_->setContentsMargins(16, 8, 16, 8);
  // Placeholder until the first render() clears the body.
  body_->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  column->addWidget(makeScrollArea(bodyWidget), 1);
  // Comes last because the callback draws into body_. Without an unlocked session nothing is
  // subscribed: the spinner stays and hasResult() keeps returning false.
  if (AppSession::isUnlocked())
    watch_ = categoriesDao(AppSession::current()->database()).watchCategories([this](std::vector<Category> rows) {
      render(rows);
    });
}

// Rebuilds the body from scratch for every delivered list, so no row state survives between two
// calls. loaded_ is set for an empty list too, which means hasResult() tells that an answer came,
// not that there are categories.
void CategoriesScreen::render(const std::vector<Category>& categories) {
  loaded_ = true;
  clearLayoutLater(body_);
  const ColorScheme& c = appColors();
  // Used by the empty state (filled) and by a list without custom categories (outlined, with a
  // plus icon). One call of render() reaches at most one of the two, so the object name occurs
  // once per rebuild.
  auto addCustomButton = [this](ButtonVariant variant) {
    QPushButton* b = makeButton(QStringLiteral("Add Custom Category"), variant);
    b->setObjectName(QStringLiteral("addCustomCategory"));
    if (variant == ButtonVariant::Outlined) b->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
    connect(b, &QPushButton::clicked, this, [this] { goToForm(std::nullopt); });
    return b;
  };
  if (categories.empty()) {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("categoriesEmpty"));
    auto* v = new QVBoxLayout(empty);
    v->addWidget(new IconView(MaterialIcon::Category, 64, c.outline), 0, Qt::AlignCenter);
    v->addWidget(makeLabel(QStringLiteral("Your categories are set up and ready."), TextRole::TitleMedium), 0,
                 Qt::AlignCenter);
    v->addWidget(makeLabel(QStringLiteral("The 8 default categories cover most spending."), TextRole::BodyMedium, true), 0,
                 Qt::AlignCenter);
    v->addWidget(addCustomButton(ButtonVariant::Filled), 0, Qt::AlignCenter);
    body_->addWidget(empty);
    body_->addStretch();
    return;
  }
  auto header = [this](const QString& text) {
    QLabel* l = makeLabel(text, TextRole::TitleSmall);
    l->setObjectName(QStringLiteral("sectionHeader"));
    body_->addWidget(l);
  };
  // Adds one row to the body. Capturing `c` by reference is fine here because the lambda runs only
  // inside this call; the button handlers below outlive it and so capture their own values.
  auto addRow = [this, &c](const Category& cat) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("categoryRow"));
    // Ties the row widget to its category, as the object name is the same for all rows.
    row->setProperty("categoryId", cat.id);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(12);
    h->addWidget(colorBadge(cat.color));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(makeLabel(cat.name, TextRole::BodyLarge));
    const QString line = budgetGroupListLine(cat.budgetGroup);
    // An empty line adds no label, so the name stands alone in the row.
    if (!line.isEmpty()) texts->addWidget(makeLabel(line, TextRole::BodySmall, true));
    h->addLayout(texts, 1);
    // isSystem is a number used as a flag: any value but 0 locks the row, which then gets an icon
    // in place of the two buttons.
    if (cat.isSystem != 0) {
      auto* lock = new IconView(MaterialIcon::Lock, 16, c.outline);
      lock->setObjectName(QStringLiteral("lockIcon"));
      h->addWidget(lock);
    } else {
      QPushButton* edit = makeButton(QStringLiteral("Edit"), ButtonVariant::Text);
      edit->setObjectName(QStringLiteral("editCategory"));
      // Copies the category, because the list it comes from belongs to the subscription callback
      // and is gone by the time of a click. The form therefore opens with the values shown in this
      // row.
      connect(edit, &QPushButton::clicked, this, [this, cat] { goToForm(cat); });
      QPushButton* archive = makeButton(QStringLiteral("Archive"), ButtonVariant::DangerText);
      archive->setObjectName(QStringLiteral("archiveCategory"));
      connect(archive, &QPushButton::clicked, this, [this, cat] { confirmArchive(cat); });
      h->addWidget(edit);
      h->addWidget(archive);
    }
    body_->addWidget(row);
  };
  bool anySystem = false, anyCustom = false;
  // The conditional picks which of the two flags to set. A list with one system and two custom
  // rows sets both; a section whose flag stays false gets no header.
  for (const Category& cat : categories) (cat.isSystem != 0 ? anySystem : anyCustom) = true;
  if (anySystem) {
    header(QStringLiteral("System Categories"));
    for (const Category& cat : categories)
      if (cat.isSystem != 0) addRow(cat);
  }
  // The large add button appears only while there are no custom categories. After that, adding
  // goes through the plus button in the bar.
  if (anyCustom) {
    header(QStringLiteral("Custom Categories"));
    for (const Category& cat : categories)
      if (cat.isSystem == 0) addRow(cat);
  } else {
    body_->addWidget(addCustomButton(ButtonVariant::Outlined));
  }
  // Leaves room below the last row when scrolled to the end; the stretch keeps a short list at the
  // top.
  body_->addSpacing(80);
  body_->addStretch();
}

void CategoriesScreen::goToForm(const std::optional<Category>& category) {
  // The form is created inside the callback because only openFormAdaptive() knows whether it will
  // be a dialog or a page. The category is captured by value, so the callback does not depend on
  // the caller's reference.
  openFormAdaptive(this, [category](bool asDialog) { return new AddEditCategoryScreen(category, asDialog); });
}

// Asks first and archives in the dialog's callback, so the method returns before anything is
// written. The callback keeps the id by value and the screen through a guarded pointer, since both
// the row and the screen may be gone when the answer comes.
ModalOverlay* CategoriesScreen::confirmArchive(const Category& category) {
  const QString id = category.id;
  QPointer<CategoriesScreen> self(this);
  return showConfirmDialog(
      this, QStringLiteral("Archive Category?"),
      QStringLiteral("Archive \"%1\"?").arg(category.name) + QStringLiteral("\n\n") +
          QStringLiteral("Archiving a category does not change your existing transactions. They will "
                         "show \"Archived Category\" as their label."),
      QStringLiteral("Archive"), [self, id](bool yes) {
        // The session is checked again here because it can be locked while the dialog is open.
        if (!yes || !AppSession::isUnlocked()) return;
        runReportingErrors(self, QStringLiteral("Error archiving category"),
                           [&] { categoriesDao(AppSession::current()->database()).archiveCategory(id); });
      });
}

void registerCategoriesScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("CategoriesScreen"),
                            [](const RouteArgs&) -> QWidget* { return new CategoriesScreen(false); });
}

}  // namespace cw
