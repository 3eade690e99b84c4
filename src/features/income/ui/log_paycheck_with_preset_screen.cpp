/*
 * Turns a saved preset into one logged paycheck: load() reads the preset and its allocations,
 * buildForm() fills an editable form from them, and logPaycheck() checks the amounts, has them
 * applied and opens the summary sheet. The form's pointers are null until load() has run, and
 * loading_ holds logging back until then. fields_ ties an allocation id to its input;
 * grossChanged() writes through it and logPaycheck() reads through it. After a success the screen
 * closes first, and the sheet opens over the window beneath it.
 */
#include "features/income/ui/log_paycheck_with_preset_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/error_logger.h"
#include "features/income/paycheck_preset_logic.h"
#include "features/income/ui/components/alloc_tile.h"
#include "features/income/ui/components/fitting_scroll_area.h"
#include "features/income/ui/components/income_form_cards.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kLogError = QStringLiteral("Error logging paycheck from preset");
constexpr int kAllocFieldWidth = 110;

QFont presetFont(TextRole role, QFont::Weight weight) {
  QFont f = textFont(role);
  f.setWeight(weight);
  return f;
}

QLabel* presetInkLabel(const QString& text, TextRole role, const QColor& color, QFont::Weight weight = QFont::Normal) {
  QLabel* l = makeLabel(text, role);
  l->setFont(presetFont(role, weight));
  l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  return l;
}

// The object name goes on the wrapping FormTextInput, while the caller gets the line edit inside
// it.
QLineEdit* makeTextField(QVBoxLayout* column, const QString& label, const QString& name) {
  auto* input = new FormTextInput(label, QString());
  input->setObjectName(name);
  column->addWidget(input);
  return input->edit();
}

// One summary line: label on the left, value on the right.
QWidget* presetSummaryRow(const QString& label, const QString& value, bool emphasised) {
  const ColorScheme& c = appColors();
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  h->addWidget(makeLabel(label, TextRole::BodyLarge), 1);
  QLabel* v = emphasised ? presetInkLabel(value, TextRole::TitleMedium, c.primary, QFont::Bold)
                         : makeLabel(value, TextRole::BodyLarge);
  v->setObjectName(QStringLiteral("summaryValue"));
  h->addWidget(v);
  return row;
}

QWidget* resolvedLine(const PaycheckAllocationResolved& entry, bool muted) {
  const ColorScheme& c = appColors();
  auto* row = new QWidget;
  // appliedLabels() and referenceLabels() find the lines again by this name and read the label
  // from the property below, so the three places must stay in step.
  row->setObjectName(muted ? QStringLiteral("referenceLine") : QStringLiteral("appliedLine"));
  row->setProperty("allocationLabel", entry.allocation.label);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 6, 0, 6);
  h->setSpacing(16);
  h->addWidget(new IconView(allocationCategoryIcon(entry.allocation.category), 22, muted ? c.outline : c.primary));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(new ElidedLabel(entry.allocation.label));
  auto* sub = new ElidedLabel(allocationSummaryLabel(entry.allocation.category));
  setTextRole(sub, TextRole::BodySmall);
  setMutedText(sub);
  texts->addWidget(sub);
  h->addLayout(texts, 1);
  h->addWidget(muted
                   ? makeLabel(formatCurrency(entry.amount), TextRole::BodyMedium, true)
                   : presetInkLabel(formatCurrency(entry.amount), TextRole::BodyMedium, c.onSurface, QFont::DemiBold));
  return row;
}

}  // namespace

// Builds the sheet from finished values; beyond the total of the applied lines it calculates
// nothing. A section without lines is left out together with its divider, so a paycheck without
// allocations shows the two pay rows and the button.
PaycheckSummarySheet::PaycheckSummarySheet(const PaycheckApplicationResult& result, double gross, double net,
                                           const QString& presetName, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("PaycheckSummarySheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 12, 24, 24);
  column->setSpacing(8);
  column->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);

  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  QColor tile = kSuccessGreen;
  tile.setAlphaF(0.12f);
  head->addWidget(makeIconTile(MaterialIcon::CheckCircle, 44, 12, tile, QColor::fromRgba(kSuccessGreen), 26));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(makeBoldLabel(QStringLiteral("Paycheck logged!"), TextRole::TitleLarge));
  if (!presetName.isEmpty()) titles->addWidget(makeLabel(presetName, TextRole::BodyMedium, true));
  head->addLayout(titles, 1);
  column->addLayout(head);
  column->addSpacing(8);

  column->addWidget(presetSummaryRow(QStringLiteral("Gross pay"), formatCurrency(gross), false));
  column->addWidget(presetSummaryRow(QStringLiteral("Net take-home"), formatCurrency(net), true));

  if (!result.applied.empty()) {
    column->addWidget(makeDivider());
    column->addWidget(makeSectionLabel(QStringLiteral("Records created")));
    // Sums the applied lines alone. Applied amounts of 200 and 50 next to a reference amount of
    // 300 give a total of 250.
    double total = 0;
    for (const PaycheckAllocationResolved& e : result.applied) {
      column->addWidget(resolvedLine(e, false));
      total += e.amount;
    }
    column->addWidget(presetSummaryRow(QStringLiteral("Total auto-applied"), formatCurrency(total), false));
  }
  if (!result.referenceOnly.empty()) {
    column->addWidget(makeDivider());
    column->addWidget(makeSectionLabel(QStringLiteral("For reference (no records created)")));
    for (const PaycheckAllocationResolved& e : result.referenceOnly) column->addWidget(resolvedLine(e, true));
  }
  column->addSpacing(8);
  QPushButton* done = makeButton(QStringLiteral("Done"), ButtonVariant::Filled);
  done->setObjectName(QStringLiteral("summaryDone"));
  done->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The overlay is looked up at the click, because the sheet is built before it is placed in one.
  // Outside an overlay the button does nothing.
  connect(done, &QPushButton::clicked, this, [this] {
    if (ModalOverlay* o = ModalOverlay::enclosing(this)) o->finish();
  });
  column->addWidget(done);
}

ModalOverlay* PaycheckSummarySheet::show(QWidget* context, const PaycheckApplicationResult& result, double gross,
                                         double net, const QString& presetName) {
  auto* sheet = new PaycheckSummarySheet(result, gross, net, presetName);
  // Long lists scroll inside the sheet, which may reach the top edge.
  auto* frame = new QWidget;
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  auto* area = new FittingScrollArea(sheet);
  column->addWidget(area);
  OverlayOptions options = OverlayOptions::bottomSheet();
  ModalOverlay* overlay = ModalOverlay::open(context, frame, options);
  // The selector names the surface frame, so the rounding does not reach the widgets inside it.
  overlay->surface()->setStyleSheet(
      QStringLiteral("QFrame#cwSurface { border-top-left-radius: 20px; border-top-right-radius: 20px; }"));
  area->refitSoon();
  return overlay;
}

// Reads the labels back from the finished widgets, not from the result, so it reports what the
// sheet was built with. Without applied lines the list is empty.
QStringList PaycheckSummarySheet::appliedLabels() const {
  QStringList out;
  for (const QWidget* w : findChildren<QWidget*>(QStringLiteral("appliedLine")))
    out << w->property("allocationLabel").toString();
  return out;
}

QStringList PaycheckSummarySheet::referenceLabels() const {
  QStringList out;
  for (const QWidget* w : findChildren<QWidget*>(QStringLiteral("referenceLine")))
    out << w->property("allocationLabel").toString();
  return out;
}

// Sets up the bar, the scrolling page and a spinner. The form follows in load(), so
// allocationField() gives null until then. The pay date starts at the current moment and keeps
// that time of day until another date is set.
LogPaycheckWithPresetScreen::LogPaycheckWithPresetScreen(QString presetId, QWidget* parent)
    : QWidget(parent), presetId_(std::move(presetId)), payDate_(QDateTime::fromMSecsSinceEpoch(nowMs())) {
  setObjectName(QStringLiteral("LogPaycheckWithPresetScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = makeScreenAppBar(this, QStringLiteral("Log Paycheck"), true);
  title_ = bar->findChild<QLabel*>(QStringLiteral("cwAppBarTitle"));
  column->addWidget(bar);

  auto* body = new QWidget;
  body->setMaximumWidth(kFormDialogMaxWidth);
  bodyLayout_ = new QVBoxLayout(body);
  bodyLayout_->setContentsMargins(0, 16, 0, 24);
  bodyLayout_->setSpacing(16);
  auto* spinner = new QWidget;
  auto* spinnerLayout = new QVBoxLayout(spinner);
  spinnerLayout->addStretch(1);
  spinnerLayout->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  spinnerLayout->addStretch(1);
  spinner->setMinimumHeight(240);
  spinner_ = spinner;
  bodyLayout_->addWidget(spinner_);
  auto* page = new QWidget;
  auto* pageLayout = new QHBoxLayout(page);
  pageLayout->setContentsMargins(16, 0, 16, 0);
  pageLayout->addStretch(1);
  // With stretches of 1, 1000 and 1 the body takes nearly the whole width until it reaches its
  // maximum; past that the two outer stretches share the rest and centre it.
  pageLayout->addWidget(body, 1000);
  pageLayout->addStretch(1);
  column->addWidget(makeScrollArea(page), 1);

  QPointer<LogPaycheckWithPresetScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->load();
  });
}

QString LogPaycheckWithPresetScreen::title() const { return title_ ? title_->text() : QString(); }

QLineEdit* LogPaycheckWithPresetScreen::allocationField(const QString& allocationId) const {
  return fields_.value(allocationId, nullptr);
}

// With a locked session nothing is read: the spinner stays and loading_ remains true, which makes
// logPaycheck() return at once.
void LogPaycheckWithPresetScreen::load() {
  if (!AppSession::isUnlocked()) return;
  PaycheckPresetsDao& dao = AppSession::current()->database().dao<PaycheckPresetsDao>();
  // One try covers both reads. If the first throws, the form opens without preset values; if the
  // second throws, the preset fills the fields but no allocation rows appear.
  try {
    preset_ = dao.getPreset(presetId_);
    allocations_ = dao.getAllocationsForPreset(presetId_);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading paycheck preset"), e);
  }
  buildForm();
  // Cleared last, when the fields that logPaycheck() reads exist.
  loading_ = false;
}

// Runs once per screen: it uses spinner_ and then sets it to null, so a second call would go
// through a null pointer.
void LogPaycheckWithPresetScreen::buildForm() {
  const ColorScheme& c = appColors();
  spinner_->hide();
  spinner_->setParent(nullptr);
  spinner_->deleteLater();
  spinner_ = nullptr;
  if (preset_ && title_) title_->setText(preset_->name);

  if (preset_ && preset_->employer) {
    auto* chip = new QLabel(*preset_->employer);
    chip->setObjectName(QStringLiteral("employerChip"));
    setTextRole(chip, TextRole::LabelLarge);
    chip->setFixedHeight(28);
    chip->setStyleSheet(QStringLiteral("QLabel#employerChip { background: %1; color: %2; border-radius: 14px; "
                                       "padding: 0px 14px; }")
                            .arg(cssColor(c.secondaryContainer), cssColor(c.onSecondaryContainer)));
    bodyLayout_->addWidget(chip, 0, Qt::AlignLeft);
  }

  auto* amounts = new QHBoxLayout;
  amounts->setSpacing(12);
  // If the change handler runs before there are allocation rows, fields_ is still empty and it
  // changes nothing. Without a preset the amounts start empty.
  gross_ = makeAmountInput(QStringLiteral("Gross pay *"), QString(),
                           preset_ ? amountFieldText(preset_->typicalGross) : QString(),
                           [this](const QString& t) { grossChanged(t); });
  gross_->setObjectName(QStringLiteral("logGross"));
  net_ = makeAmountInput(QStringLiteral("Net pay (take-home) *"), QString(),
                         preset_ ? amountFieldText(preset_->typicalNet) : QString(), {});
  net_->setObjectName(QStringLiteral("logNet"));
  // After a refusal, an amount's mark goes once it is right.
  recheckWhileInvalid(this, [this] { markAmountProblem(); });
  amounts->addWidget(gross_, 1, Qt::AlignTop);
  amounts->addWidget(net_, 1, Qt::AlignTop);
  bodyLayout_->addLayout(amounts);

  dateButton_ = new QPushButton(formatDate(payDate_.toMSecsSinceEpoch()));
  dateButton_->setObjectName(QStringLiteral("payDateField"));
  setButtonVariant(dateButton_, ButtonVariant::Text);
  dateButton_->setStyleSheet(
      QStringLiteral("text-align: left; padding: 2px 4px; color: %1;").arg(cssColor(c.onSurface)));
  connect(dateButton_, &QPushButton::clicked, this, [this] { pickDate(); });
  bodyLayout_->addWidget(selectFieldDecoration(dateButton_, QStringLiteral("Pay date"), MaterialIcon::CalendarToday));

  source_ = makeTextField(bodyLayout_, QStringLiteral("Income source (employer)"), QStringLiteral("logSource"));
  // A preset without an employer lends its own name as the source. The user can still change it,
  // and logging takes the text from the field.
  if (preset_) source_->setText(preset_->employer.value_or(preset_->name));
  notes_ = makeTextField(bodyLayout_, QStringLiteral("Notes (optional)"), QStringLiteral("logNotes"));

  if (!allocations_.empty()) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("logAllocations"));
    auto* list = new QVBoxLayout(block);
    list->setContentsMargins(0, 8, 0, 0);
    list->setSpacing(8);
    list->addWidget(makeSectionLabel(QStringLiteral("Allocations")));
    list->addWidget(
        makeWrappedLabel(QStringLiteral("Adjust amounts if this paycheck differs from your template."), TextRole::BodySmall, true));
    // Taken from the field rather than the preset, so the first amounts agree with the gross on
    // screen and with what grossChanged() would work out. Empty or unreadable text counts as 0.
    const double gross = tryParseAmount(gross_->edit()->text()).value_or(0.0);
    for (const PaycheckAllocation& a : allocations_) {
      // The flag is a number, and just 1 turns a line on; a 0 or another value gives a disabled
      // row with a muted icon.
      const bool on = a.autoApply == 1;
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("allocRow"));
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 4, 0, 4);
      h->setSpacing(12);
      h->addWidget(new IconView(allocationCategoryIcon(a.category), 22, on ? c.primary : c.outline));
      auto* texts = new QVBoxLayout;
      texts->setSpacing(2);
      auto* label = new ElidedLabel(a.label);
      label->setFont(presetFont(TextRole::BodyLarge, QFont::Medium));
      texts->addWidget(label);
      auto* sub = new ElidedLabel(allocationRowSubtitle(a));
      sub->setObjectName(QStringLiteral("allocRowSubtitle"));
      setTextRole(sub, TextRole::BodySmall);
      setMutedText(sub);
      texts->addWidget(sub);
      h->addLayout(texts, 1);
      auto* field = new QLineEdit;
      field->setObjectName(QStringLiteral("allocAmount_") + a.id);
      field->setFixedWidth(kAllocFieldWidth);
      field->setAlignment(Qt::AlignRight);
      field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
      setLineEditPrefix(field, QStringLiteral("$"));
      field->setText(allocationFieldText(allocationAmountFor(a, gross)));
      attachInputFormatters(field, {useFormatter(ThousandsInputFormatter(false))});
      // Information-only lines show their amount without taking edits; the
      // amount still counts as an override when logging.
      field->setEnabled(on);
      if (!on)
        field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; }").arg(cssColor(c.surfaceContainerHighest)));
      h->addWidget(field);
      // The id is the link used later by grossChanged() and logPaycheck(). Disabled fields are
      // stored too, so their amounts can follow the gross.
      fields_.insert(a.id, field);
      list->addWidget(row);
    }
    bodyLayout_->addWidget(block);
  }

  log_ = makeButton(QStringLiteral("Log Paycheck"), ButtonVariant::Filled);
  log_->setObjectName(QStringLiteral("logPaycheck"));
  log_->setMinimumHeight(44);
  // The spinner lives in a layout on the button itself, so setSaving() can show it in the place of
  // the text.
  auto* spinnerHolder = new QHBoxLayout(log_);
  spinnerHolder->setContentsMargins(0, 0, 0, 0);
  logSpinner_ = new BusySpinner(20, c.onPrimary);
  logSpinner_->hide();
  spinnerHolder->addWidget(logSpinner_, 0, Qt::AlignCenter);
  connect(log_, &QPushButton::clicked, this, [this] { logPaycheck(); });
  bodyLayout_->addSpacing(8);
  bodyLayout_->addWidget(log_);
  bodyLayout_->addStretch(1);
}

// Rewrites the lines whose amount depends on the gross and leaves the others as typed. A hand edit
// on a dependent line is lost when the gross changes. Unreadable text counts as 0, so those
// amounts are worked out from 0 while the field is empty.
void LogPaycheckWithPresetScreen::grossChanged(const QString& text) {
  const double gross = tryParseAmount(text).value_or(0.0);
  for (const PaycheckAllocation& a : allocations_) {
    if (!followsGross(a)) continue;
    if (QLineEdit* field = fields_.value(a.id, nullptr)) field->setText(allocationFieldText(allocationAmountFor(a, gross)));
  }
}

void LogPaycheckWithPresetScreen::setPayDate(const QDateTime& date) {
  payDate_ = date;
  if (dateButton_) dateButton_->setText(formatDate(payDate_.toMSecsSinceEpoch()));
}

// The range ends at today, taken from the same clock as the starting pay date. An answer without a
// date leaves the old one in place.
ModalOverlay* LogPaycheckWithPresetScreen::pickDate() {
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  QPointer<LogPaycheckWithPresetScreen> self(this);
  return showDatePickerDialog(this, payDate_.date(), QDate(2000, 1, 1), today, [self](std::optional<QDate> picked) {
    if (!self || !picked) return;
    // The picker yields a day without a time, so it goes in as midnight together with the current
    // moment, and dateWithDefaultTime() settles the time to store.
    self->setPayDate(dateWithDefaultTime(QDateTime(*picked, QTime(0, 0)), QDateTime::fromMSecsSinceEpoch(nowMs())));
  });
}

void LogPaycheckWithPresetScreen::setSaving(bool saving) {
  saving_ = saving;
  if (!log_) return;
  log_->setEnabled(!saving);
  log_->setText(saving ? QString() : QStringLiteral("Log Paycheck"));
  logSpinner_->setVisible(saving);
}

// Reports one problem at a time, gross before net. With both fields empty just gross is marked;
// with gross 2000 and net 0 the mark is on net. It serves both the refusal in logPaycheck() and
// the recheck after it, so it should have no effects beyond the marks.
std::optional<std::pair<QWidget*, QString>> LogPaycheckWithPresetScreen::markAmountProblem() {
  std::optional<std::pair<QWidget*, QString>> problem;
  const std::optional<double> gross = tryParseAmount(gross_->edit()->text());
  const std::optional<double> net = tryParseAmount(net_->edit()->text());
  if (!gross || *gross <= 0) problem.emplace(gross_->edit(), QStringLiteral("Enter a valid gross amount"));
  else if (!net || *net <= 0) problem.emplace(net_->edit(), QStringLiteral("Enter a valid net amount"));
  // Both fields are set on each pass: the one without the problem gets an empty text, so a mark
  // left from before does not stay.
  for (QWidget* field : {static_cast<QWidget*>(gross_->edit()), static_cast<QWidget*>(net_->edit())})
    setFieldError(field, problem && problem->first == field ? problem->second : QString());
  return problem;
}

void LogPaycheckWithPresetScreen::logPaycheck() {
  // Returns silently while the form is loading or a save is running, so a repeated call during a
  // save does not log the paycheck again.
  if (loading_ || saving_ || !log_ || !AppSession::isUnlocked()) return;
  if (const auto problem = markAmountProblem()) {
    refuseInSnackbar(problem->first, problem->second);
    return;
  }
  // markAmountProblem() has just accepted the same texts, so both values are present and above 0
  // when they are dereferenced below.
  const std::optional<double> gross = tryParseAmount(gross_->edit()->text());
  const std::optional<double> net = tryParseAmount(net_->edit()->text());
  // The texts come from the rows as they stand, edited or not, disabled ones included. The amounts
  // on screen are therefore passed on even where they differ from the preset.
  std::vector<std::pair<QString, QString>> typed;
  for (const PaycheckAllocation& a : allocations_)
    if (QLineEdit* field = fields_.value(a.id, nullptr)) typed.emplace_back(a.id, field->text());
  const PaycheckApplication paycheck = paycheckFromPreset(preset_, presetId_, *gross, *net, source_->text(),
                                                          notes_->text(), payDate_, amountOverrides(typed));
  setSaving(true);
  QPointer<LogPaycheckWithPresetScreen> self(this);
  PaycheckApplicationResult result;
  // One transaction: after a failure nothing of this paycheck exists.
  const bool logged = runReportingErrors(this, kLogError, QStringLiteral("Error"), [&] {
    result = AppSession::current()->database().dao<PaycheckPresetsDao>().applyPreset(paycheck);
  });
  // After a failure the form stays open with its input, and the button works again for another
  // try.
  if (self && !logged) setSaving(false);
  if (!logged) return;
  if (!self) return;
  // The window and the name are fetched while the screen still exists. The sheet then opens on the
  // window, because a sheet on this screen would go away with it.
  QWidget* beneath = window();
  const QString name = preset_ ? preset_->name : QString();
  setSaving(false);
  closeScreen(this);
  PaycheckSummarySheet::show(beneath, result, *gross, *net, name);
}

}  // namespace cw
