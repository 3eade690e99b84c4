/*
 * Runs the categories step: switches for the built-in categories, a list of the user's own, and an
 * inline form to add more. load() fills system_, custom_ and hidden_, and rebuild() draws the page
 * from them. Flipping a switch changes only hidden_, which continuePressed() saves later, while a
 * custom category is written as soon as it is added. The form holds no logic of its own: it
 * reports its colour and buttons through callbacks, and the screen reads the name from its field.
 */
#include "features/onboarding/ui/step_categories_onboarding/step_categories_onboarding_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/errors.h"
#include "features/onboarding/step_categories_onboarding/step_categories_onboarding_handler.h"
#include "features/onboarding/ui/shared/data_entry_step.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step_categories_onboarding/components/category_tiles.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/swatch_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {
const QString kNameTaken = QStringLiteral("A category with that name already exists");
}  // namespace

// Built on the first call and shared from then on, so the returned reference stays valid for the
// life of the program.
const QStringList& AddCategoryForm::palette() {
  static const QStringList colors{
      QStringLiteral("#4A90D9"), QStringLiteral("#3498DB"), QStringLiteral("#1ABC9C"), QStringLiteral("#27AE60"),
      QStringLiteral("#5CB85C"), QStringLiteral("#9B59B6"), QStringLiteral("#E91E63"), QStringLiteral("#D9534F"),
      QStringLiteral("#FF7043"), QStringLiteral("#E67E22"), QStringLiteral("#E8A838"), QStringLiteral("#26C6DA")};
  return colors;
}

AddCategoryForm::AddCategoryForm(const QString& color, std::function<void(const QString&)> onColorChanged,
                                 std::function<void()> onAdd, std::function<void()> onCancel, QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("addCategoryForm"));
  setFill(appColors().surfaceContainerLow);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 12);
  column->setSpacing(10);
  name_ = new OnboardingTextField(QStringLiteral("Category name"), QString());
  name_->setObjectName(QStringLiteral("categoryNameField"));
  name_->edit()->setObjectName(QStringLiteral("categoryName"));
  attachInputFormatters(name_->edit(), {useFormatter(kDenyControlChars), capitalizeWords(), limitLength(64)});
  column->addWidget(name_);
  column->addWidget(makeLabel(QStringLiteral("Color"), TextRole::LabelLarge, true));
  SwatchRowOptions options;
  options.palette = palette();
  options.diameter = 32;
  options.ring = SwatchRing{3, false};
  options.spacing = 10;
  options.allowCustom = false;
  // An empty choice is not passed on, so the owner keeps the last colour it was given.
  options.onChanged = [onColorChanged = std::move(onColorChanged)](const std::optional<QString>& hex) {
    if (hex && onColorChanged) onColorChanged(*hex);
  };
  auto* swatches = new SwatchRow(std::move(options), color);
  swatches->setObjectName(QStringLiteral("categorySwatches"));
  column->addWidget(swatches);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  cancel_->setObjectName(QStringLiteral("cancelCategory"));
  connect(cancel_, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
    if (onCancel) onCancel();
  });
  buttons->addWidget(cancel_);
  add_ = makeButton(QStringLiteral("Add"), ButtonVariant::Filled);
  add_->setObjectName(QStringLiteral("addCategory"));
  connect(add_, &QPushButton::clicked, this, [onAdd = std::move(onAdd)] {
    if (onAdd) onAdd();
  });
  buttons->addWidget(add_);
  column->addLayout(buttons);
}

QLineEdit* AddCategoryForm::nameEdit() const { return name_->edit(); }

// Both pages are built before any data is read. Page 0 is for loading and its error text, page 1
// is the step itself; rebuild() picks between them by these positions, so the order of the
// addWidget() calls on the stack matters.
StepCategoriesOnboardingScreen::StepCategoriesOnboardingScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("stepCategoriesOnboardingScreen"));
  setAutoFillBackground(true);
  stack_ = new QStackedWidget;

  // An empty page while loading; a failed load says so there.
  auto* loadingPage = new QWidget;
  auto* loadingColumn = new QVBoxLayout(loadingPage);
  loadingColumn->addStretch();
  loadError_ = makeWrappedLabel(QString(), TextRole::BodyMedium);
  loadError_->setObjectName(QStringLiteral("loadError"));
  loadError_->setAlignment(Qt::AlignHCenter);
  loadError_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  loadError_->hide();
  loadingColumn->addWidget(loadError_);
  loadingColumn->addStretch();
  stack_->addWidget(loadingPage);

  frame_ = new DataEntryStepFrame(dataEntryStep(DataEntryStep::categories));
  QVBoxLayout* content = frame_->content();
  content->addWidget(makeWrappedLabel(QStringLiteral("We've pre-selected categories based on what you set up. Turn "
                                                     "off any that don't apply - or add your own below."),
                                      TextRole::BodyMedium, true));
  toggles_ = new QVBoxLayout;
  toggles_->setSpacing(0);
  content->addLayout(toggles_);

  customBlock_ = new QWidget;
  auto* customColumn = new QVBoxLayout(customBlock_);
  customColumn->setContentsMargins(0, 8, 0, 0);
  customColumn->setSpacing(0);
  auto* header = makeSectionLabel(QStringLiteral("YOUR CATEGORIES"));
  header->setObjectName(QStringLiteral("yourCategoriesHeader"));
  customColumn->addWidget(header);
  customTiles_ = new QVBoxLayout;
  customTiles_->setSpacing(0);
  customColumn->addLayout(customTiles_);
  content->addWidget(customBlock_);

  // The form starts on newColor_ and reports later picks back into it, so addCategory() can read
  // the colour without asking the form.
  form_ = new AddCategoryForm(
      newColor_, [this](const QString& hex) { newColor_ = hex; }, [this] { addCategory(); },
      [this] { hideAddForm(); });
  content->addWidget(form_);
  addButton_ = makeButton(QStringLiteral("Add a custom category"), ButtonVariant::Outlined);
  addButton_->setObjectName(QStringLiteral("showAddCategory"));
  addButton_->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
  connect(addButton_, &QPushButton::clicked, this, &StepCategoriesOnboardingScreen::showAddForm);
  content->addWidget(addButton_);
  auto* note = makeWrappedLabel(
      QStringLiteral("Disabled categories are hidden from pickers but your existing data is never deleted."),
      TextRole::BodySmall, true);
  note->setObjectName(QStringLiteral("categoriesNote"));
  content->addWidget(note);

  connect(frame_, &DataEntryStepFrame::continueRequested, this, &StepCategoriesOnboardingScreen::continuePressed);
  // Skip also saves the switches as they stand, since it shares Continue's handler.
  connect(frame_, &DataEntryStepFrame::skipRequested, this, &StepCategoriesOnboardingScreen::continuePressed);
  stack_->addWidget(frame_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Shows the loading page and hides the add form and the empty custom block. It needs the widgets
  // above to exist.
  rebuild();
  // Loaded once the page is in the window, so a failure can be said over it.
  QTimer::singleShot(0, this, &StepCategoriesOnboardingScreen::load);
}

void StepCategoriesOnboardingScreen::load() {
  // Filled inside the guarded call and moved into the members only on success, so a failed load
  // changes none of them.
  CategoriesLoad loaded;
  const bool ok = runReportingErrors(this, QStringLiteral("Error loading categories"), QStringLiteral("Error"),
                                     [&] { loaded = categoriesLoad(sessionDatabaseOrThrow()); });
  // loading_ stays true after a failure. The stack remains on page 0, where this text is seen, and
  // continuePressed() does nothing, so lists that were never loaded cannot be saved.
  if (!ok) {
    loadError_->setText(QStringLiteral("Your categories could not be loaded. Go back and open this step again."));
    loadError_->show();
    return;
  }
  system_ = std::move(loaded.systemCategories);
  custom_ = std::move(loaded.customCategories);
  hidden_ = std::move(loaded.hidden);
  // Cleared before rebuild(), which would otherwise keep the loading page in front.
  loading_ = false;
  rebuild();
}

QString StepCategoriesOnboardingScreen::loadError() const {
  // isHidden() tells whether the label itself was hidden, even while the window is not on screen.
  // isVisible() would be false then and the error would be missed.
  return loadError_->isHidden() ? QString() : loadError_->text();
}

std::vector<CategoryToggleTile*> StepCategoriesOnboardingScreen::toggleTiles() const {
  std::vector<CategoryToggleTile*> tiles;
  // Layout items that are not toggle tiles, or hold no widget, give null in the cast and are
  // passed over.
  for (int i = 0; i < toggles_->count(); ++i)
    if (auto* t = qobject_cast<CategoryToggleTile*>(toggles_->itemAt(i)->widget())) tiles.push_back(t);
  return tiles;
}

void StepCategoriesOnboardingScreen::rebuild() {
  stack_->setCurrentIndex(loading_ ? 0 : 1);
  clearLayoutLater(toggles_);
  // hidden_ holds the ids that are switched off, so a tile starts on when its id is absent. The id
  // is copied into the callback because c refers to the loop's current element only.
  for (const Category& c : system_)
    toggles_->addWidget(
        new CategoryToggleTile(c, !hidden_.contains(c.id), [this, id = c.id](bool on) { setCategoryOn(id, on); }));
  clearLayoutLater(customTiles_);
  for (const Category& c : custom_) customTiles_->addWidget(new CustomCategoryTile(c));
  // The header sits inside this block, so it disappears together with an empty list.
  customBlock_->setVisible(!custom_.empty());
  form_->setVisible(showAddForm_);
  addButton_->setVisible(!showAddForm_);
}

// Answers a tile's click. Turning a category off adds its id to hidden_ and then calls
// setOn(false) on its tile, which had gone back to its old value while waiting. Without that call
// the switch would stay on although the id is hidden. Nothing is stored until Continue.
void StepCategoriesOnboardingScreen::setCategoryOn(const QString& id, bool on) {
  if (on) hidden_.remove(id);
  else hidden_.insert(id);
  for (CategoryToggleTile* tile : toggleTiles())
    if (tile->categoryId() == id) tile->setOn(on);
}

void StepCategoriesOnboardingScreen::showAddForm() {
  showAddForm_ = true;
  form_->show();
  addButton_->hide();
  form_->nameEdit()->setFocus();
}

// The name is cleared but newColor_ is kept, so it still matches the swatch picked in the form,
// which is hidden and not rebuilt.
void StepCategoriesOnboardingScreen::hideAddForm() {
  showAddForm_ = false;
  form_->nameEdit()->clear();
  form_->hide();
  addButton_->show();
}

void StepCategoriesOnboardingScreen::addCategory() {
  const QString name = form_->nameEdit()->text().trimmed();
  // A name of spaces alone counts as empty after trimming; the form stays open and nothing is
  // written.
  if (name.isEmpty()) return;
  // Lets the code after the guarded call see whether the screen was destroyed in the meantime,
  // before it touches a member.
  QPointer<StepCategoriesOnboardingScreen> self(this);
  CategoriesAddResult result;
  // A failed write keeps the form open with its text.
  if (!runReportingErrors(this, QStringLiteral("Error adding category"),
                          [&] { result = categoriesAddCustom(sessionDatabaseOrThrow(), newColor_, name); }))
    return;
  if (!self) return;
  // A refused name is a normal result, not an error: the form keeps its text so the user can
  // change it and try again.
  if (!result.ok) {
    showSnackbar(this, kNameTaken);
    return;
  }
  // The result carries the whole custom list, not just the new entry, so it replaces custom_.
  custom_ = result.updatedCustom.value_or(std::vector<Category>{});
  // Comes before rebuild(), which sets the visibility of the form and the button from
  // showAddForm_.
  hideAddForm();
  rebuild();
}

void StepCategoriesOnboardingScreen::continuePressed() {
  // Ignores a second press while a save is running, and a press before the categories are loaded.
  if (frame_->saving() || loading_) return;
  frame_->runContinue([this] {
    OnboardingProvider* provider = onboardingServices().provider;
    if (!provider) throw StateError(QStringLiteral("No open session"));
    // The flags in system_ are updated only after the save returns. If it throws, they keep their
    // old values and the next Continue still sees the difference. For example, a category with
    // flag 0 that was switched off gets 1 here once it is stored.
    categoriesSave(sessionDatabaseOrThrow(), *provider, hidden_, system_);
    // A later Continue (after coming back) compares with what is stored now.
    for (Category& c : system_) c.userHidden = hidden_.contains(c.id) ? 1 : 0;
  });
}

}  // namespace cw
