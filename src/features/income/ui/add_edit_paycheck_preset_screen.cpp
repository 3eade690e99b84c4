/*
 * Builds the preset form in two stages, a shell with a spinner first and the real fields once the
 * database has been read, then writes the result in one go. load() fills choices_ and drafts_, and
 * buildForm() hands both to the two sections. From then on the picked choices flow back into
 * choices_ through callbacks, while typed text stays in the inputs until markFormProblem()
 * collects it. Allocation edits change drafts_ and are pushed to the list by refreshAllocations().
 * save() is refused until loading has ended, and closes the screen only after a successful write.
 */
#include "features/income/ui/add_edit_paycheck_preset_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/income/ui/components/allocation_editor_dialog.h"
#include "features/income/ui/components/allocations_section.h"
#include "features/income/ui/components/fitting_scroll_area.h"
#include "features/income/ui/components/income_form_cards.h"
#include "features/income/ui/components/preset_fields_section.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kPresetSaveError = QStringLiteral("Error saving paycheck preset");

}  // namespace

// Sets up only the header, the scrolling body and the spinner; fields_ and allocations_ stay null
// until buildForm() runs. Whether presetId is set decides the title here and, in load(), whether a
// stored preset is read.
AddEditPaycheckPresetScreen::AddEditPaycheckPresetScreen(std::optional<QString> presetId, bool asDialog,
                                                         QWidget* parent)
    : QWidget(parent), presetId_(std::move(presetId)), asDialog_(asDialog) {
  setObjectName(QStringLiteral("AddEditPaycheckPresetScreen"));
  const QString title = presetId_ ? QStringLiteral("Edit Preset") : QStringLiteral("New Paycheck Preset");
  save_ = makeButton(QStringLiteral("Save"), ButtonVariant::Text);
  save_->setObjectName(QStringLiteral("presetSave"));
  // Enter in a field saves, as on the forms' other Save actions.
  save_->setDefault(true);
  // Stays disabled until load() has built the form, since there is nothing to check or write
  // before that.
  save_->setEnabled(false);
  connect(save_, &QPushButton::clicked, this, [this] { save(); });
  // Registered before the fields exist, so the callback tests fields_; markFormProblem()
  // dereferences it.
  recheckWhileInvalid(this, [this] {
    if (fields_) markFormProblem();
  });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (asDialog_) {
    auto* header = new FormDialogHeader(title);
    header->addAction(save_);
    header_ = header;
  } else {
    // Either kind of header ends up in header_, because sizeHint() needs its height.
    header_ = makeScreenAppBar(this, title, true, {save_});
  }
  column->addWidget(header_);

  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("presetFormBody"));
  bodyLayout_ = new QVBoxLayout(body_);
  bodyLayout_->setContentsMargins(asDialog_ ? 24 : 0, 16, asDialog_ ? 24 : 0, 24);
  bodyLayout_->setSpacing(20);
  auto* spinner = new QWidget;
  auto* spinnerLayout = new QVBoxLayout(spinner);
  spinnerLayout->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  if (asDialog_) spinner->setFixedHeight(180);
  spinner_ = spinner;
  bodyLayout_->addWidget(spinner_, 1);
  QWidget* scrolled = body_;
  if (!asDialog_) {
    // Up to 520 wide, centred.
    auto* page = new QWidget;
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(16, 0, 16, 0);
    body_->setMaximumWidth(kFormDialogMaxWidth);
    pageLayout->addStretch(1);
    // The large stretch gives the body nearly all the width until its maximum stops it, and the
    // rest is then split between the two sides. On a page 800 wide, the margins leave 768, the
    // body takes 520 and each side gets about 124.
    pageLayout->addWidget(body_, 1000);
    pageLayout->addStretch(1);
    scrolled = page;
  }
  if (asDialog_) {
    // As a dialog the form takes the height it needs.
    fitting_ = new FittingScrollArea(scrolled);
    column->addWidget(fitting_, 1);
  } else {
    column->addWidget(makeScrollArea(scrolled), 1);
  }

  QPointer<AddEditPaycheckPresetScreen> self(this);
  // Runs from the event loop once the constructor has returned, so a caller first gets a screen
  // that is still loading.
  QTimer::singleShot(0, this, [self] {
    if (self) self->load();
  });
}

// A dialog reports the height of its whole content rather than that of the scroll area, so the
// window can grow with the allocations. A page keeps the layout's own hint.
QSize AddEditPaycheckPresetScreen::sizeHint() const {
  if (!asDialog_) return QWidget::sizeHint();
  const QSize body = body_->sizeHint();
  return {std::max(body.width(), kFormDialogMaxWidth), header_->sizeHint().height() + body.height() + 4};
}

// With a locked session this returns early: the spinner stays, loading_ remains true and Save
// remains disabled.
void AddEditPaycheckPresetScreen::load() {
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  PaycheckPresetsDao& dao = db.dao<PaycheckPresetsDao>();
  try {
    banks_ = bankAccountsDao(db).accountsWithSnapshots();
    investments_ = investmentsDao(db).accountsWithSnapshot();
    if (presetId_) {
      if (const std::optional<PaycheckPreset> p = dao.getPreset(*presetId_)) {
        choices_.name = p->name;
        choices_.employer = p->employer.value_or(QString());
        choices_.typicalGross = amountFieldText(p->typicalGross);
        choices_.typicalNet = amountFieldText(p->typicalNet);
        choices_.incomeType = p->incomeType;
        choices_.payFrequency = p->payFrequency;
        choices_.primaryAccountId = p->primaryAccountId;
        // The flag is stored as a number, and only 1 switches it on.
        choices_.selfEmployed = p->isSelfEmployed == 1;
        for (const PaycheckAllocation& a : dao.getAllocationsForPreset(*presetId_))
          drafts_.push_back(AllocDraft::fromAllocation(a));
      }
    }
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading paycheck preset"), e);
  }
  buildForm();
  loading_ = false;
  save_->setEnabled(true);
}

void AddEditPaycheckPresetScreen::buildForm() {
  // Taken out of the body at once, because deleteLater() waits for the event loop and the fields
  // go into the same layout now.
  spinner_->hide();
  spinner_->setParent(nullptr);
  spinner_->deleteLater();
  spinner_ = nullptr;
  PresetFieldsSection::Actions f;
  f.incomeType = [this](const QString& code) { choices_.incomeType = code; };
  f.payFrequency = [this](const QString& code) { choices_.payFrequency = code; };
  f.primaryAccount = [this](const std::optional<QString>& id) { choices_.primaryAccountId = id; };
  f.selfEmployed = [this](bool on) { choices_.selfEmployed = on; };
  fields_ = new PresetFieldsSection(choices_, banks_, std::move(f));
  bodyLayout_->addWidget(fields_);

  AllocationsSection::Actions a;
  a.add = [this] { openAllocationEditor(std::nullopt); };
  a.edit = [this](int i) { openAllocationEditor(i); };
  a.remove = [this](int i) { removeDraft(i); };
  a.reorder = [this](int from, int to) {
    moveDraft(from, to);
    // Focus follows the moved row to its new position. This has to come after moveDraft(), which
    // hands the list its new order.
    allocations_->focusHandle(to);
  };
  allocations_ = new AllocationsSection(drafts_, std::move(a));
  bodyLayout_->addWidget(allocations_);
  bodyLayout_->addStretch(1);
  fitDialog();
}

// Needed after every change in content height: the scroll area refits itself, and updateGeometry()
// makes the parent layout ask sizeHint() again. On a page fitting_ is null and only the second
// part applies.
void AddEditPaycheckPresetScreen::fitDialog() {
  if (fitting_) fitting_->refitSoon();
  updateGeometry();
}

void AddEditPaycheckPresetScreen::refreshAllocations() {
  if (allocations_) allocations_->setDrafts(drafts_);
  fitDialog();
}

AllocationEditorDialog* AddEditPaycheckPresetScreen::openAllocationEditor(std::optional<int> index) {
  // With three drafts, valid indexes are 0 to 2; anything else opens no editor and returns null.
  if (index && (*index < 0 || *index >= int(drafts_.size()))) return nullptr;
  std::optional<AllocDraft> start;
  if (index) start = drafts_[size_t(*index)];
  QPointer<AddEditPaycheckPresetScreen> self(this);
  // The form's switch as it stands, not the stored flag.
  return AllocationEditorDialog::open(
      this, banks_, investments_, choices_.selfEmployed, start,
      [self, index, oldId = start ? start->id : std::nullopt](std::optional<AllocDraft> draft) {
        // The screen may be gone when the editor answers, and an empty answer leaves the drafts as
        // they were.
        if (!self || !draft) return;
        if (!index) {
          self->drafts_.push_back(std::move(*draft));
        } else if (*index < int(self->drafts_.size())) {
          // The replacement takes over the id of the draft the editor was opened with, so an
          // edited allocation keeps its identity.
          draft->id = oldId;
          self->drafts_[size_t(*index)] = std::move(*draft);
        }
        self->refreshAllocations();
      });
}

void AddEditPaycheckPresetScreen::removeDraft(int index) {
  if (index < 0 || index >= int(drafts_.size())) return;
  drafts_.erase(drafts_.begin() + index);
  refreshAllocations();
}

void AddEditPaycheckPresetScreen::moveDraft(int from, int to) {
  // The qualifier is required: inside the class the plain name finds this member, not the free
  // function that reorders the vector.
  cw::moveDraft(drafts_, from, to);
  refreshAllocations();
}

void AddEditPaycheckPresetScreen::setSaving(bool saving) {
  saving_ = saving;
  save_->setEnabled(!saving && !loading_);
}

// Call only after buildForm(), as it dereferences fields_. Null means that no field is to be
// marked.
QWidget* AddEditPaycheckPresetScreen::fieldOf(PresetFormCheck::Field field) const {
  switch (field) {
    case PresetFormCheck::Field::name: return fields_->nameInput()->edit();
    case PresetFormCheck::Field::typicalNet: return fields_->netInput()->edit();
    case PresetFormCheck::Field::none: break;
  }
  return nullptr;
}

PresetFormCheck AddEditPaycheckPresetScreen::markFormProblem() {
  // Works on a copy: choices_ has current picks, but its texts are those from loading, so the four
  // texts are read from the inputs.
  PresetFormValues values = choices_;
  values.name = fields_->name();
  values.employer = fields_->employer();
  values.typicalGross = fields_->typicalGross();
  values.typicalNet = fields_->typicalNet();
  const PresetFormCheck check = checkPresetForm(values);
  QWidget* wrong = fieldOf(check.field);
  // Clears the mark on each field that is not the current problem. When the check passes, wrong is
  // null and both are cleared.
  for (QWidget* field : {fieldOf(PresetFormCheck::Field::name), fieldOf(PresetFormCheck::Field::typicalNet)})
    if (field != wrong) setFieldError(field, {});
  if (wrong) setFieldError(wrong, check.error.value_or(QString()));
  return check;
}

void AddEditPaycheckPresetScreen::save() {
  if (loading_ || saving_ || !fields_ || !AppSession::isUnlocked()) return;
  const PresetFormCheck check = markFormProblem();
  if (check.error) {
    refuseInSnackbar(fieldOf(check.field), *check.error);
    return;
  }
  setSaving(true);
  QPointer<AddEditPaycheckPresetScreen> self(this);
  // One transaction: a failure keeps nothing of this save, so Save can run again.
  const bool saved = runReportingErrors(this, kPresetSaveError, QStringLiteral("Error saving preset"), [&] {
    savePaycheckPreset(AppSession::current()->database(), presetId_, check.input, drafts_);
  });
  // The screen may have been destroyed during the call, so no member is touched before this test.
  if (!self) return;
  setSaving(false);
  if (saved) cw::closeScreen(this);
}

}  // namespace cw
