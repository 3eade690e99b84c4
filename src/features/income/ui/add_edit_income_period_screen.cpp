/*
 * Shows the paycheck form, saves what it holds and, for a new paycheck, manages the saved
 * templates. Form actions change state_ and then call redraw(), which brings the form and the
 * template bar up to date; save() turns the same state into a plan for PaycheckSaveService. The
 * lists are loaded by loadAll() once the event loop runs, after the constructor has built the
 * widgets. Dialog callbacks hold a QPointer to the screen, because it can be closed before they
 * run. Template changes are stored first and taken into templates_ only when that worked.
 */
#include "features/income/ui/add_edit_income_period_screen.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/income/paycheck_save_service.h"
#include "features/income/ui/components/income_period_form.h"
#include "features/income/ui/components/income_screen_parts.h"
#include "features/income/ui/components/template_bar.h"
#include "features/income/ui/template_section_dialog.h"
#include "features/income/ui/paycheck_breakdown_screen.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/document_attachment_section.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Used both as the log text and as the start of the message the user sees, followed by the
// exception's own text.
const QString kIncomePeriodSaveError = QStringLiteral("Error saving income");
const QString kTemplateLog = QStringLiteral("Error saving paycheck template");
const QString kTemplateError = QStringLiteral("Error saving template");

QString quotedPeriodName(const QString& name) { return QStringLiteral("\"") + name + QStringLiteral("\""); }

}  // namespace

// Whether the screen edits or adds is settled here by the paycheck argument; accountId counts only
// when there is no paycheck. The later branches ask state_.isEditing() instead of the argument.
AddEditIncomePeriodScreen::AddEditIncomePeriodScreen(std::optional<IncomePeriod> paycheck,
                                                     std::optional<QString> accountId, bool asDialog, QWidget* parent)
    : QWidget(parent),
      state_(paycheck ? PaycheckFormState::forEdit(*paycheck) : PaycheckFormState::forNew(accountId)) {
  setObjectName(QStringLiteral("AddEditIncomePeriodScreen"));
  const QString title = state_.isEditing() ? QStringLiteral("Edit Paycheck") : QStringLiteral("Add Paycheck");

  IncomePeriodFormActions a;
  // Wraps a state change so that a redraw always follows it. The inner function is captured by
  // value, since the wrappers live on in the form's actions after this constructor has returned.
  auto change = [this](auto fn) {
    return [this, fn](auto&&... args) {
      fn(args...);
      redraw();
    };
  };
  // An answer to the type prompt is stored as the default at once, even if no paycheck is saved.
  // The type menu below changes this paycheck only, and its choice becomes the default when a new
  // paycheck is saved.
  a.promptType = [this](const QString& type) {
    state_.chooseIncomeType(type);
    redraw();
    saveDefaultIncomeType(type);
  };
  a.menuType = change([this](const QString& type) { state_.chooseIncomeType(type); });
  a.day = change([this](const QDateTime& d) { state_.setPayDay(d); });
  a.pickDate = [this] { pickDate(); };
  a.depositAccount = change([this](const QString& id) { state_.bankAccountId = id; });
  a.sourcePicked = change([this](const IncomePrefill& p) { state_.applySourcePrefill(p); });
  a.save = [this] { save(); };
  a.status = change([this](const QString& s) { state_.setStatus(s); });
  // The limit is checked again here, so a click cannot add a row past it whatever the button
  // looked like at that moment.
  a.addSplit = change([this] {
    if (state_.canAddSplit()) state_.addSplit();
  });
  a.removeSplit = change([this](int i) { state_.removeSplit(i); });
  // The row number comes from the widget, so one past the end of the list is ignored instead of
  // written through. The deduction and contribution handlers do the same.
  a.splitAccount = change([this](int i, const QString& id) {
    if (i < int(state_.splits.size())) state_.splits[size_t(i)].accountId = id;
  });
  a.addDeduction = change([this] { state_.addDeduction(); });
  a.removeDeduction = change([this](int i) { state_.removeDeduction(i); });
  // The category may be empty, which takes the choice back; the account handlers have no such
  // case.
  a.deductionCategory = change([this](int i, const std::optional<QString>& id) {
    if (i < int(state_.deductions.size())) state_.deductions[size_t(i)].categoryId = id;
  });
  a.toggleInvestment = change([this](bool on) { state_.setLogInvestment(on); });
  a.addInvContrib = change([this] {
    if (state_.canAddInvContrib()) state_.addInvContrib();
  });
  a.removeInvContrib = change([this](int i) { state_.removeInvContrib(i); });
  a.invAccount = change([this](int i, const QString& id) {
    if (i < int(state_.invContribs.size())) state_.invContribs[size_t(i)].accountId = id;
  });

  QWidget* attachments = nullptr;
  if (state_.isEditing()) {
    // A stored paycheck already has an id to attach documents to. A new one has none yet, so its
    // files wait in pendingAttachments_ until save() has received the id.
    attachments = new DocumentAttachmentSection(QStringLiteral("income"), *state_.editingId);
  } else {
    attachments = new PendingAttachmentPicker(
        pendingAttachments_, [this](PendingAttachmentList list) { pendingAttachments_ = std::move(list); },
        QStringLiteral("Attach pay stub"));
  }
  form_ = new IncomePeriodForm(state_, std::move(a), attachments);
  // Only a new paycheck has a template bar. When editing, templateBar_ stays null, which is why
  // redraw() tests it.
  if (!state_.isEditing()) {
    TemplateBarActions bar;
    bar.apply = [this](const PaycheckTemplate& t) { applyTemplate(t); };
    bar.remove = [this](const QString& name) { deleteTemplate(name); };
    bar.saveAs = [this] { saveAsTemplate(); };
    bar.update = [this] { updateTemplate(); };
    bar.clear = [this] { clearTemplate(); };
    templateBar_ = new TemplateBar(std::move(bar));
    form_->setTemplateBar(templateBar_);
  }

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (asDialog) {
    column->addWidget(new FormDialogHeader(title));
  } else {
    column->addWidget(makeScreenAppBar(this, title, true));
  }
  column->addWidget(makeScrollArea(form_), 1);

  // Loads finish after the first drawing, as the lists fill in.
  QPointer<AddEditIncomePeriodScreen> self(this);
  // The timer is tied to this screen and the callback checks the pointer as well, so closing the
  // screen before the event loop runs loads nothing.
  QTimer::singleShot(0, this, [self] {
    if (self) self->loadAll();
  });
}

// With the session locked nothing is loaded and the form stays as the constructor drew it. An edit
// needs only the bank accounts; the default type, suggestions, investment accounts, categories and
// templates serve a new paycheck. One redraw at the end shows all of it together.
void AddEditIncomePeriodScreen::loadAll() {
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  loadQuietly(QStringLiteral("Error loading bank accounts"),
              [&] { state_.setBankAccounts(bankAccountsDao(db).accountsWithSnapshots()); });
  if (!state_.isEditing()) {
    loadQuietly(QStringLiteral("Error loading default income type"), [&] {
      const auto stored = appConfigDao(db).getValue(QString::fromLatin1(kDefaultIncomeTypeKey));
      // No stored value means the user has never been asked, so the prompt is shown. A stored one
      // goes through sanitizeIncomeType before the form uses it.
      if (!stored) {
        state_.showTypePrompt = true;
      } else {
        state_.incomeType = sanitizeIncomeType(stored);
      }
    });
    loadQuietly(QStringLiteral("Error loading income sources"),
                [&] { state_.sourceSuggestions = incomeDao(db).getPastIncomeSources(); });
    loadQuietly(QStringLiteral("Error loading investment accounts"),
                [&] { state_.investmentAccounts = investmentsDao(db).accountsWithSnapshot(); });
    loadQuietly(QStringLiteral("Error loading categories"),
                [&] { state_.setExpenseCategories(categoriesDao(db).categories()); });
    loadTemplates();
  }
  redraw();
}

void AddEditIncomePeriodScreen::redraw() {
  form_->refresh();
  if (templateBar_) templateBar_->setTemplates(templates_.templates, templates_.activeName);
}

void AddEditIncomePeriodScreen::loadTemplates() {
  loadQuietly(QStringLiteral("Error loading paycheck templates"),
              [&] { templates_.templates = loadPaycheckTemplates(appConfigDao(AppSession::current()->database())); });
}

// Returns true only when the list was written. Callers replace templates_.templates after that, so
// the bar does not show a template that was not stored.
bool AddEditIncomePeriodScreen::storeTemplates(const std::vector<PaycheckTemplate>& list) {
  if (!AppSession::isUnlocked()) return false;
  // A failed write keeps the list as it was and says so.
  return runReportingErrors(this, kTemplateLog, kTemplateError, [&] {
    storePaycheckTemplates(appConfigDao(AppSession::current()->database()), list);
  });
}

// Shared path of saving and updating a template: choose sections, build the template, let `make`
// place it in the list, store, redraw, then call `done`. The caller must have checked that
// templateNetAmount() has a value, because it is dereferenced here without a test.
void AddEditIncomePeriodScreen::writeTemplate(const QString& dialogTitle, const QString& name,
                                              std::function<std::vector<PaycheckTemplate>(const PaycheckTemplate&)> make,
                                              std::function<void(const PaycheckTemplate&)> done) {
  const double net = *templateNetAmount(state_);
  QPointer<AddEditIncomePeriodScreen> self(this);
  // The amount and the name are fixed before the dialog opens, while the remaining values are read
  // from state_ when it is answered. `make` likewise sees the list as it is at that moment.
  auto finish = [self, net, name, make, done](const TemplateSections& chosen) {
    // This check must come first: `make` and `done` capture the bare screen pointer and may run
    // only while the screen exists.
    if (!self) return;
    const PaycheckTemplate t = buildPaycheckTemplate(self->state_, net, name, chosen);
    const std::vector<PaycheckTemplate> list = make(t);
    if (!self->storeTemplates(list) || !self) return;
    self->templates_.templates = list;
    self->redraw();
    done(t);
  };
  const TemplateSections offered = offeredTemplateSections(state_);
  // With no rows to offer there is nothing to ask, so the template is stored straight away with
  // all three sections off.
  if (!offered.any()) {
    finish({});
    return;
  }
  TemplateSectionDialog::open(this, dialogTitle, offered, [finish](std::optional<TemplateSections> chosen) {
    // An empty answer means the dialog was left without a choice, and nothing is stored.
    if (chosen) finish(*chosen);
  });
}

void AddEditIncomePeriodScreen::saveAsTemplate() {
  const std::optional<double> net = templateNetAmount(state_);
  if (!net) {
    Snackbar::show(this, QStringLiteral("Enter an income amount before saving a template"));
    return;
  }
  // A throwaway template is enough for the comparison. It has no name and no sections because
  // neither counts towards a duplicate.
  if (isDuplicateTemplate(templates_.templates, buildPaycheckTemplate(state_, *net, QString(), {}))) {
    Snackbar::show(this, QStringLiteral("A template with this setup already exists"));
    return;
  }
  const QString name = templateNameFor(state_);
  writeTemplate(
      QStringLiteral("Save Template"), name,
      [this](const PaycheckTemplate& t) { return withTemplateAdded(templates_.templates, t); },
      [this](const PaycheckTemplate& t) {
        Snackbar::show(this, quotedPeriodName(t.name) + QStringLiteral(" saved as template"));
      });
}

void AddEditIncomePeriodScreen::updateTemplate() {
  // Only an applied template can be updated, and it keeps its name. There is no duplicate check
  // here, unlike when saving a new one.
  if (!templates_.activeName) return;
  if (!templateNetAmount(state_)) {
    Snackbar::show(this, QStringLiteral("Enter an income amount before updating the template"));
    return;
  }
  writeTemplate(
      QStringLiteral("Update Template"), *templates_.activeName,
      [this](const PaycheckTemplate& t) { return withTemplateUpdated(templates_.templates, t); },
      [this](const PaycheckTemplate& t) {
        Snackbar::show(this, quotedPeriodName(t.name) + QStringLiteral(" template updated"));
      });
}

void AddEditIncomePeriodScreen::applyTemplate(const PaycheckTemplate& t) {
  applyPaycheckTemplate(state_, templates_, t);
  redraw();
}

void AddEditIncomePeriodScreen::clearTemplate() {
  clearPaycheckTemplate(state_, templates_);
  redraw();
}

// Asks first, then follows the same order as writeTemplate(): store the shorter list, and only
// then show it. The form's values are left alone.
void AddEditIncomePeriodScreen::deleteTemplate(const QString& name) {
  QPointer<AddEditIncomePeriodScreen> self(this);
  showConfirmDialog(this, QStringLiteral("Remove Template"),
                    QStringLiteral("Remove ") + quotedPeriodName(name) + QStringLiteral(" from saved templates?"),
                    QStringLiteral("Remove"), [self, name](bool remove) {
                      if (!remove || !self) return;
                      const std::vector<PaycheckTemplate> list = withTemplateRemoved(self->templates_.templates, name);
                      if (!self->storeTemplates(list) || !self) return;
                      // The applied name stays: the bar keeps offering Clear and Update.
                      self->templates_.templates = list;
                      self->redraw();
                    });
}

// Both copies have to change: save() reads the member, while the picker shows its own list.
void AddEditIncomePeriodScreen::setPendingAttachments(PendingAttachmentList attachments) {
  pendingAttachments_ = std::move(attachments);
  for (auto* picker : findChildren<PendingAttachmentPicker*>()) picker->setAttachments(pendingAttachments_);
}

// Besides changing the form's look, the flag makes a second save() return at once while the first
// is not finished.
void AddEditIncomePeriodScreen::setSaving(bool saving) {
  saving_ = saving;
  form_->setSaving(saving);
}

void AddEditIncomePeriodScreen::saveDefaultIncomeType(const QString& type) {
  if (!AppSession::isUnlocked()) return;
  runReportingErrors(this, QStringLiteral("Error saving income type"),
                     [&] { PaycheckSaveService(AppSession::current()->database()).saveDefaultIncomeType(type); });
}

// Checks the fields, then the split total, and writes only when both pass. An edit closes the
// screen after its write; a new paycheck goes on to attachments, default type and breakdown.
// Nothing happens while a save is running, after a new paycheck was written, or with the session
// locked.
void AddEditIncomePeriodScreen::save() {
  if (saving_ || saved_ || !AppSession::isUnlocked()) return;
  const PaycheckFormErrors errors = state_.validate();
  // Shown even when there are no errors, so marks from an earlier try go away.
  form_->showErrors(errors);
  if (errors.any()) return;
  // This error concerns the rows together and not one field, so it appears as a snackbar.
  if (auto splitError = state_.splitTotalError()) {
    Snackbar::show(this, *splitError, 4000);
    return;
  }
  // Everything below works on this copy, so a screen closed meanwhile
  // changes nothing about what is written.
  const PaycheckSavePlan plan = planPaycheckSave(state_);
  const std::optional<QString> editingId = state_.editingId;
  const PendingAttachmentList attachments = pendingAttachments_;
  QPointer<AddEditIncomePeriodScreen> self(this);
  setSaving(true);
  PaycheckSaveService service(AppSession::current()->database());
  // The log entry is written in any case; the message needs a living screen to appear on.
  auto report = [self](const std::exception& e) {
    AppErrorLogger::log(kIncomePeriodSaveError, e);
    if (self) showSnackbar(self, kIncomePeriodSaveError + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  };

  // Only the paycheck itself is passed on. Splits, contributions and deductions in the plan are
  // not written again, and no breakdown follows.
  if (editingId) {
    try {
      service.saveEdit(*editingId, plan.period);
    } catch (const std::exception& e) {
      report(e);
      if (self) setSaving(false);
      return;
    }
    if (!self) return;
    setSaving(false);
    closeForm();
    return;
  }

  QString id;
  try {
    id = service.saveNew(plan);
  } catch (const std::exception& e) {
    // Nothing was written: the form keeps its values for another try.
    report(e);
    if (self) setSaving(false);
    return;
  }
  // From now on save() returns at its first line, even if one of the later steps fails. Each of
  // those steps has its own try block, so a failure is reported and the next step still runs.
  if (self) saved_ = true;
  // The paycheck stands from here on; a pay stub that cannot be stored is
  // said, never a reason to write the paycheck again.
  try {
    savePendingAttachments(attachments, id, QStringLiteral("income"));
  } catch (const std::exception& e) {
    report(e);
  }
  try {
    service.saveDefaultIncomeType(plan.period.incomeType);
  } catch (const std::exception& e) {
    report(e);
  }
  // A span worked out from the pay date alone stands in if the saved one cannot be read, so the
  // breakdown can open either way.
  PaySpan span = paySpanOf(plan.period.payDate, std::nullopt);
  try {
    span = service.spanOfSaved(id, plan.period.payDate);
  } catch (const std::exception& e) {
    report(e);
  }
  if (!self) return;
  // The saving state is kept until the breakdown is closed; only then is it lifted and the form
  // closed.
  showPaycheckBreakdownDialog(this, span, plan.period.net,
                              [self] {
                                if (!self) return;
                                self->setSaving(false);
                                self->closeForm();
                              });
}

void AddEditIncomePeriodScreen::closeForm() { closeIncomeForm(this); }

ModalOverlay* AddEditIncomePeriodScreen::pickDate() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("payDatePicker"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(16, 16, 16, 12);
  auto* calendar = new QCalendarWidget;
  calendar->setObjectName(QStringLiteral("payDateCalendar"));
  // The range bounds what can be clicked: from 1 January 2020 up to today by the app's clock, so
  // no future pay date can be picked.
  calendar->setMinimumDate(QDate(2020, 1, 1));
  calendar->setMaximumDate(QDateTime::fromMSecsSinceEpoch(nowMs()).date());
  calendar->setSelectedDate(state_.payDate.date());
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  column->addWidget(calendar);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  QPushButton* ok = makeButton(QStringLiteral("OK"), ButtonVariant::Text);
  ok->setObjectName(QStringLiteral("pickDateOk"));
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  column->addLayout(buttons);
  OverlayOptions options;
  options.maxWidth = 400;
  ModalOverlay* overlay = ModalOverlay::open(this, box, options);
  // Cancel finishes without a value, which arrives below as an invalid QVariant and changes
  // nothing. OK and activating a day in the calendar both finish with the selected date.
  QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->finish(); });
  auto accept = [overlay, calendar] { overlay->finish(calendar->selectedDate()); };
  QObject::connect(ok, &QPushButton::clicked, overlay, accept);
  QObject::connect(calendar, &QCalendarWidget::activated, overlay, accept);
  QPointer<AddEditIncomePeriodScreen> self(this);
  QObject::connect(overlay, &ModalOverlay::finished, this, [self](const QVariant& result) {
    if (!self || !result.isValid()) return;
    // The calendar gives only a day, so midnight is passed as the time.
    self->state_.setPayDay(QDateTime(result.toDate(), QTime(0, 0)));
    self->redraw();
  });
  return overlay;
}

void registerIncomePeriodScreens() {
  // A new paycheck, into "accountId" when given, as a dialog when "asDialog".
  ScreenRegistry::registerScreen(QStringLiteral("AddEditIncomePeriodScreen"), [](const RouteArgs& args) -> QWidget* {
    std::optional<QString> accountId;
    // An empty account id counts as none given, so the form does not start with an account that
    // cannot exist.
    if (args.has(QStringLiteral("accountId")) && !args.value(QStringLiteral("accountId")).toString().isEmpty())
      accountId = args.value(QStringLiteral("accountId")).toString();
    return new AddEditIncomePeriodScreen(std::nullopt, accountId, args.value(QStringLiteral("asDialog")).toBool());
  });
  registerIncomePeriodFormOpener();
}

void registerIncomePeriodFormOpener() {
  // Edits "period" (an IncomePeriod); without one a new paycheck, into
  // "accountId" when given. A dialog or a page by the window width.
  ScreenRegistry::registerOpener(QStringLiteral("IncomePeriodForm"), [](QWidget* context, const QVariantMap& values) {
    std::optional<IncomePeriod> period;
    // The variant must hold an IncomePeriod: value() returns a default-constructed one for a type
    // it cannot convert, and the form would then open as an edit of that.
    if (values.contains(QStringLiteral("period"))) period = values.value(QStringLiteral("period")).value<IncomePeriod>();
    std::optional<QString> accountId;
    if (values.contains(QStringLiteral("accountId"))) accountId = values.value(QStringLiteral("accountId")).toString();
    openFormAdaptive(context, [period, accountId](bool asDialog) {
      return new AddEditIncomePeriodScreen(period, accountId, asDialog);
    });
  });
}

}  // namespace cw
