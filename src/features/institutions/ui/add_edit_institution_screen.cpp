/*
 * Shows one form for adding or editing an institution, either in a dialog or as a full screen. The
 * constructor loads the row into plain members and then draws; each redraw first copies the typed
 * text back into those members, so they carry the form's state from one set of widgets to the
 * next. Saving runs the shared form check, marks the field at fault, and writes only when there is
 * no error. Callbacks that may outlive the screen hold a `QPointer` and test it before use.
 */
#include "features/institutions/ui/add_edit_institution_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/institutions/institution_form_logic.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/color_picker_dialog.h"
#include "shared/widgets/confirm_dialog.h"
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

namespace {

// Gray stands in when the stored text gives no usable colour, so drawing has a colour to work
// with.
QColor drawnColor(const QString& hex) { return storedColorOr(hex, QColor(Qt::gray)); }

// The brand colours as a row will show them, with the typed name.
class InstitutionPreview : public QFrame {
 public:
  // The colours are fixed at construction and only the name can change later; a new colour reaches
  // the preview because the form builds a new one.
  InstitutionPreview(const QString& primary, const QString& secondary, const QString& name)
      : primary_(drawnColor(primary)), secondary_(drawnColor(secondary)) {
    setObjectName(QStringLiteral("institutionPreview"));
    setMinimumHeight(64);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(12);
    h->addWidget(new IconView(MaterialIcon::AccountBalance, 28, primary_));
    name_ = makeLabel(QString(), TextRole::TitleMedium);
    name_->setObjectName(QStringLiteral("previewName"));
    h->addWidget(name_, 1);
    setName(name);
  }
  // An empty name shows a placeholder, so the preview keeps its text line while nothing is typed.
  void setName(const QString& name) {
    name_->setText(name.isEmpty() ? QStringLiteral("Institution Name") : name);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = primary_;
    fill.setAlphaF(0.08);
    p.setBrush(fill);
    p.setPen(QPen(secondary_, 2));
    // The 2 px pen is centred on the outline, so the rectangle is drawn 1 px inside the widget. At
    // a height of 64 the outline runs from 1 to 63 and the stroke covers 0 to 2 and 62 to 64;
    // without the inset its outer half would be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
  }

 private:
  QColor primary_;
  QColor secondary_;
  QLabel* name_ = nullptr;
};

// A colour role: its swatch, label and colour text.
ClickableRow* makeColorButton(const QString& objectName, const QString& label, const QString& hex) {
  const ColorScheme& c = appColors();
  auto* button = new ClickableRow;
  button->setObjectName(objectName);
  // The `#name` selector keeps the border on the row itself; a bare rule would also reach the
  // labels inside it.
  button->setStyleSheet(QStringLiteral("#%1{border:1px solid %2;border-radius:12px;}")
                            .arg(objectName, cssColor(c.outlineVariant)));
  auto* h = new QHBoxLayout(button);
  h->setContentsMargins(12, 10, 12, 10);
  h->setSpacing(10);
  auto* swatch = new QFrame;
  swatch->setFixedSize(24, 24);
  swatch->setStyleSheet(QStringLiteral("background:%1;border:1px solid %2;border-radius:6px;")
                            .arg(cssColor(drawnColor(hex)), cssColor(c.outlineVariant)));
  h->addWidget(swatch);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(makeLabel(label, TextRole::LabelMedium));
  QLabel* value = makeLabel(hex, TextRole::BodySmall, true);
  value->setObjectName(QStringLiteral("colorText"));
  texts->addWidget(value);
  h->addLayout(texts, 1);
  return button;
}

QLineEdit* makeLinkEdit(const QString& objectName, const QString& text, const QString& hint) {
  auto* edit = new QLineEdit;
  edit->setObjectName(objectName);
  edit->setMaxLength(kInstitutionLinkMax);
  edit->setText(text);
  edit->setPlaceholderText(hint);
  edit->setInputMethodHints(Qt::ImhUrlCharactersOnly);
  attachInputFormatters(edit, {useFormatter(kDenyControlChars)});
  return edit;
}

}  // namespace

AddEditInstitutionScreen::AddEditInstitutionScreen(std::optional<QString> id, QString institutionType, bool asDialog,
                                                   QWidget* parent)
    : QWidget(parent),
      id_(std::move(id)),
      type_(std::move(institutionType)),
      asDialog_(asDialog),
      primary_(QLatin1String(kInstitutionDefaultPrimary)),
      secondary_(QLatin1String(kInstitutionDefaultSecondary)) {
  setObjectName(QStringLiteral("AddEditInstitutionScreen"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  // The guard is needed because `markFormProblem` reads all three edits, and these are null
  // whenever the form shows its spinner or load error.
  recheckWhileInvalid(this, [this] {
    if (nameEdit_) markFormProblem();
  });
  // Loading runs to its end before the first draw, so `rebuild()` already finds either the row or
  // the error.
  load();
  rebuild();
}

// The wording follows the loaded row, not the id that was passed in. Any type other than "broker"
// is called an institution.
QString AddEditInstitutionScreen::title() const {
  const QString kind = type_ == QLatin1String("broker") ? QStringLiteral("Broker") : QStringLiteral("Institution");
  return (isEditing() ? QStringLiteral("Edit ") : QStringLiteral("Add ")) + kind;
}

// Fills the members that the edits are later built from. It reads the database only with an id and
// an unlocked session; otherwise the default colours and empty texts remain.
void AddEditInstitutionScreen::load() {
  loading_ = true;
  if (id_ && AppSession::isUnlocked()) {
    try {
      loaded_ = institutionsDao(AppSession::current()->database()).getInstitution(*id_);
    } catch (const std::exception& e) {
      // Without the row the form must not turn into an add form: a save
      // would then insert a second row.
      AppErrorLogger::log(QStringLiteral("Error loading institution"), e);
      loadError_ = QString::fromUtf8(e.what());
    }
  }
  if (loaded_) {
    name_ = loaded_->name;
    // A missing link becomes empty text for its field. The form check turns a blank field back
    // into no link, so saving an untouched row keeps it missing.
    portal_ = loaded_->portalUrl.value_or(QString());
    mobile_ = loaded_->mobileUrl.value_or(QString());
    primary_ = loaded_->primaryColor;
    secondary_ = loaded_->secondaryColor;
  }
  loading_ = false;
}

// Draws the whole form anew from the members. It runs after loading and after each colour change.
void AddEditInstitutionScreen::rebuild() {
  // Keep what was typed across a redraw.
  if (nameEdit_) {
    name_ = nameEdit_->text();
    portal_ = portalEdit_->text();
    mobile_ = mobileEdit_->text();
  }
  clearLayoutLater(column_);
  // The old widgets are on their way out, so the pointers are cleared before anything can return
  // early. Other methods take a null pointer to mean that the part is not on screen.
  nameEdit_ = portalEdit_ = mobileEdit_ = nullptr;
  saveButton_ = deleteButton_ = nullptr;
  spinner_ = nullptr;
  if (asDialog_) {
    column_->addWidget(new FormDialogHeader(title(), [this] { closeForm(); }));
  } else if (!loading_) {
    column_->addWidget(makeScreenAppBar(this, title(), true));
  }
  if (loading_) {
    column_->addStretch();
    column_->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
    column_->addStretch();
    return;
  }
  // Shows only the message: with no edits and no save button, nothing can be saved over a row that
  // was not read.
  if (loadError_) {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(24, 32, 24, 32);
    v->setSpacing(12);
    v->addWidget(new IconView(MaterialIcon::ErrorOutline, 40, appColors().error), 0, Qt::AlignHCenter);
    QLabel* message = makeWrappedLabel(QStringLiteral("Could not load this institution: ") + *loadError_,
                                       TextRole::BodyMedium);
    message->setObjectName(QStringLiteral("loadError"));
    message->setAlignment(Qt::AlignCenter);
    v->addWidget(message);
    v->addStretch();
    column_->addWidget(box, 1);
    return;
  }
  column_->addWidget(makeScrollArea(buildBody()), 1);
}

// Builds the scrolling part and sets the pointers to the edits, buttons and spinner. It reads the
// members, so `rebuild()` must have copied the typed text into them first.
QWidget* AddEditInstitutionScreen::buildBody() {
  auto* body = new QWidget;
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(24, 20, 24, 24);
  fields->setSpacing(8);

  auto* preview = new InstitutionPreview(primary_, secondary_, name_.trimmed());
  fields->addWidget(preview);
  fields->addSpacing(8);

  QLabel* nameCaption = makeLabel(QStringLiteral("Institution name"), TextRole::LabelMedium, true);
  fields->addWidget(nameCaption);
  nameEdit_ = new QLineEdit;
  nameEdit_->setObjectName(QStringLiteral("institutionName"));
  nameEdit_->setMaxLength(kInstitutionNameMax);
  nameEdit_->setText(name_);
  attachInputFormatters(nameEdit_, {useFormatter(kDenyControlChars)});
  // The name is trimmed here just as it was for the preview's first text and as it will be for the
  // save. With the preview as context object, the connection ends when the preview is destroyed.
  connect(nameEdit_, &QLineEdit::textChanged, preview, [preview](const QString& t) { preview->setName(t.trimmed()); });
  fields->addWidget(nameEdit_);
  labelField(nameCaption, nameEdit_);

  fields->addSpacing(4);
  QLabel* portalCaption = makeLabel(QStringLiteral("Login portal URL (optional)"), TextRole::LabelMedium, true);
  fields->addWidget(portalCaption);
  portalEdit_ = makeLinkEdit(QStringLiteral("portalUrl"), portal_, QStringLiteral("https://www.examplebank.com"));
  // Enter keeps only the site of the typed link.
  connect(portalEdit_, &QLineEdit::returnPressed, this,
          [this] { portalEdit_->setText(parseInstitutionUrl(portalEdit_->text())); });
  fields->addWidget(portalEdit_);
  labelField(portalCaption, portalEdit_);

  fields->addSpacing(4);
  QLabel* mobileCaption = makeLabel(QStringLiteral("App / Play Store URL (optional)"), TextRole::LabelMedium, true);
  fields->addWidget(mobileCaption);
  mobileEdit_ = makeLinkEdit(QStringLiteral("mobileUrl"), mobile_,
                             QStringLiteral("https://apps.apple.com/app/example-bank/id000000000"));
  fields->addWidget(mobileEdit_);
  labelField(mobileCaption, mobileEdit_);
  fields->addWidget(makeLabel(QStringLiteral("Opens the bank's app when tapped on mobile"), TextRole::BodySmall, true));

  fields->addSpacing(8);
  fields->addWidget(makeLabel(QStringLiteral("Colors"), TextRole::TitleSmall));
  auto* colors = new QHBoxLayout;
  colors->setSpacing(12);
  ClickableRow* primary = makeColorButton(QStringLiteral("primaryColor"), QStringLiteral("Primary (fill)"), primary_);
  ClickableRow* secondary =
      makeColorButton(QStringLiteral("secondaryColor"), QStringLiteral("Secondary (border)"), secondary_);
  connect(primary, &ClickableRow::clicked, this, [this] { pickColor(true); });
  connect(secondary, &ClickableRow::clicked, this, [this] { pickColor(false); });
  colors->addWidget(primary, 1);
  colors->addWidget(secondary, 1);
  fields->addLayout(colors);

  fields->addSpacing(16);
  auto* saveRow = new QHBoxLayout;
  saveButton_ = makeButton(isEditing() ? QStringLiteral("Save Changes") : title(), ButtonVariant::Filled);
  saveButton_->setObjectName(QStringLiteral("saveInstitution"));
  connect(saveButton_, &QPushButton::clicked, this, &AddEditInstitutionScreen::save);
  spinner_ = new BusySpinner(20, appColors().primary);
  spinner_->hide();
  saveRow->addWidget(saveButton_, 1);
  saveRow->addWidget(spinner_);
  fields->addLayout(saveRow);
  // `isEditing()` has to come first, since `loaded_` may be read only when it holds a row. Preset
  // rows get no delete button.
  if (isEditing() && loaded_->isPreset == 0) {
    deleteButton_ = makeButton(QStringLiteral("Delete"), ButtonVariant::Outlined);
    deleteButton_->setObjectName(QStringLiteral("deleteInstitution"));
    connect(deleteButton_, &QPushButton::clicked, this, &AddEditInstitutionScreen::requestDelete);
    fields->addWidget(deleteButton_);
  }
  fields->addStretch();
  // New buttons start out enabled and the spinner hidden, so the current saving state is applied
  // to them again.
  setSaving(saving_);
  return body;
}

// Swatches and preview take their colours when they are built, so a change needs a full redraw.
// The typed texts survive because `rebuild()` reads the edits before it drops them.
void AddEditInstitutionScreen::setColor(bool primary, const QString& hex) {
  (primary ? primary_ : secondary_) = hex;
  rebuild();
}

// The answer may arrive after the form has closed, hence the `QPointer`. An answer without a
// colour changes nothing.
void AddEditInstitutionScreen::pickColor(bool primary) {
  QPointer<AddEditInstitutionScreen> self(this);
  showColorPicker(this, primary ? primary_ : secondary_,
                  primary ? QStringLiteral("Primary Color (fill)") : QStringLiteral("Secondary Color (border)"),
                  [self, primary](std::optional<QString> hex) {
                    if (self && hex) self->setColor(primary, *hex);
                  });
}

// Keeps the flag and the widgets in step. Each pointer is tested because the widgets exist only
// once the body is built, and the delete button only for some rows.
void AddEditInstitutionScreen::setSaving(bool saving) {
  saving_ = saving;
  if (saveButton_) saveButton_->setEnabled(!saving);
  if (deleteButton_) deleteButton_->setEnabled(!saving);
  if (spinner_) spinner_->setVisible(saving);
}

// The same form can sit in a `FormRoute` or be a screen of its own, and each is closed in its own
// way.
void AddEditInstitutionScreen::closeForm() {
  if (FormRoute* route = FormRoute::of(this)) {
    route->close();
  } else {
    closeScreen(this);
  }
}

// Maps the check's result to its edit. `none` gives null, which callers read as "no field to
// mark"; the switch has no default, so a compiler can warn about a new enumerator left out.
QLineEdit* AddEditInstitutionScreen::fieldOf(InstitutionFormCheck::Field field) const {
  switch (field) {
    case InstitutionFormCheck::Field::name: return nameEdit_;
    case InstitutionFormCheck::Field::portalUrl: return portalEdit_;
    case InstitutionFormCheck::Field::mobileUrl: return mobileEdit_;
    case InstitutionFormCheck::Field::none: break;
  }
  return nullptr;
}

// Needs all three edits to exist. At most one field is marked: with an empty name and a bad portal
// link only the name shows an error, and the link gets its own once the name is filled in. When
// the check passes, `wrong` is null and the loop clears all three.
InstitutionFormCheck AddEditInstitutionScreen::markFormProblem() {
  const InstitutionFormCheck check = checkInstitutionForm(
      {nameEdit_->text(), portalEdit_->text(), mobileEdit_->text(), primary_, secondary_});
  QLineEdit* wrong = fieldOf(check.field);
  for (QLineEdit* field : {nameEdit_, portalEdit_, mobileEdit_})
    if (field != wrong) setFieldError(field, {});
  if (wrong) setFieldError(wrong, check.error.value_or(QString()));
  return check;
}

void AddEditInstitutionScreen::save() {
  // The method is public, so it cannot count on a disabled button to keep it from running twice or
  // without a form.
  if (saving_ || loading_ || loadError_ || !nameEdit_ || !AppSession::isUnlocked()) return;
  const InstitutionFormCheck check = markFormProblem();
  if (check.error) {
    refuseInSnackbar(fieldOf(check.field), *check.error);
    return;
  }
  setSaving(true);
  QPointer<AddEditInstitutionScreen> self(this);
  try {
    // The id comes from the loaded row: with one the write is an update, without one an insert.
    // `type_` matters only for the insert.
    saveInstitution(AppSession::current()->database(), loaded_ ? std::optional<QString>(loaded_->id) : std::nullopt,
                    type_, check.values);
    // The write can run code outside this class, so the screen is tested again before its members
    // are touched.
    if (!self) return;
    setSaving(false);
    closeForm();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error saving institution"), e);
    if (!self) return;
    // A failed write leaves the form open with its text and enabled buttons, so the user can try
    // again.
    setSaving(false);
    showSnackbar(this, QStringLiteral("Error saving institution: ") + QString::fromUtf8(e.what()));
  }
}

void AddEditInstitutionScreen::requestDelete() {
  // Repeats the condition for showing the button, because the method can also be called directly.
  if (!loaded_ || loaded_->isPreset != 0 || saving_) return;
  // Copied so that the answer, which comes later, does not depend on `loaded_`.
  const QString id = loaded_->id;
  QPointer<AddEditInstitutionScreen> self(this);
  showConfirmDialog(this, QStringLiteral("Delete institution?"),
                    QStringLiteral("Accounts linked to this institution will keep their data but lose the grouping."),
                    QStringLiteral("Delete"), [self, id](bool yes) {
                      // The session may have been locked while the question was open, so it is
                      // tested again before the database is reached.
                      if (!yes || !self || !AppSession::isUnlocked()) return;
                      const bool done = runReportingErrors(self, QStringLiteral("Error deleting institution"), [&] {
                        institutionsDao(AppSession::current()->database()).softDeleteInstitution(id);
                      });
                      // The form closes only after a successful delete; otherwise it stays open.
                      if (done && self) self->closeForm();
                    });
}

}  // namespace cw
