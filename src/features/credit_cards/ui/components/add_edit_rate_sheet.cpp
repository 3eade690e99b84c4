/*
 * Builds a form for one reward rate and keeps it in step with a single state object. The choices
 * for template, unit, slider and mode write into that state and then call refresh(), which sets
 * visibility, captions and the field suffix from it. The text fields are copied into it only when
 * save() runs. save() then validates the state and either hands the result to a callback or writes
 * it to the session's database, and the form closes afterwards.
 */
#include "features/credit_cards/ui/components/add_edit_rate_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "base/errors.h"
#include "features/credit_cards/ui/components/reward_rate_rows.h"
#include "core/utils/reward_rate_format.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Any unit other than points or miles counts as percent, including an empty or unknown string.
bool isPercent(const QString& unit) { return unit != u"points" && unit != u"miles"; }

// Turns a rate into a whole slider position, since QSlider holds only integers. Rounding rather
// than truncating keeps a quotient such as 2.9999 at 3.
int sliderPosition(double value) { return int(std::lround(value / kSliderStep)); }

QLineEdit* rateLine(const char* name, const QString& hint) {
  auto* e = new QLineEdit;
  e->setObjectName(QLatin1String(name));
  e->setPlaceholderText(hint);
  return e;
}

QLabel* rateCaption(const QString& text) { return makeBoldLabel(text, TextRole::LabelLarge); }

}  // namespace

// The table is matched to rateTemplates() by position, so both must keep the same order. It holds
// 14 icons: indexes 0 to 13 find an entry, while -1 or 14 falls back to the Category icon.
MaterialIcon rateTemplateIcon(int index) {
  static const MaterialIcon icons[] = {
      MaterialIcon::ShoppingCart,      MaterialIcon::LocalGasStation, MaterialIcon::LocalGasStation,
      MaterialIcon::Restaurant,        MaterialIcon::Flight,          MaterialIcon::Hotel,
      MaterialIcon::DirectionsTransit, MaterialIcon::PlayArrow,       MaterialIcon::LocalPharmacy,
      MaterialIcon::Store,             MaterialIcon::ShoppingBag,     MaterialIcon::HomeRepairService,
      MaterialIcon::CreditCard,        MaterialIcon::Edit,
  };
  return index >= 0 && index < int(std::size(icons)) ? icons[index] : MaterialIcon::Category;
}

AddEditRateSheet::AddEditRateSheet(AddEditRateOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("AddEditRateSheet"));
  // A saved rate takes precedence over a pending one when both are set. With neither, the state
  // keeps its defaults and the form is in add mode.
  if (options_.existing) state_ = hydrateRateForm(*options_.existing);
  else if (options_.pending) state_ = hydrateRateForm(*options_.pending);
  const QString heading = isEdit() ? QStringLiteral("Edit Reward Rate") : QStringLiteral("Add Reward Rate");
  const ColorScheme& c = appColors();

  auto* body = new QWidget;
  body_ = body;
  auto* form = new QVBoxLayout(body);
  form->setContentsMargins(20, 16, 20, 24);
  form->setSpacing(12);
  if (!options_.asDialog && !options_.embedded) {
    form->addWidget(makeBoldLabel(heading, TextRole::TitleLarge));
  }

  form->addWidget(rateCaption(QStringLiteral("Category")));
  // While editing, the category is a fixed label and no chips are made, so chips_ stays empty and
  // categoryBox_ is set. In add mode it is the other way round.
  if (isEdit()) {
    QString shown = QString::fromLatin1(kBaseRewardLabel);
    // The base label remains only for a pending rate whose own label is empty. Without an existing
    // rate, isEdit() implies that pending is set, which is why it is dereferenced here without a
    // check.
    if (options_.existing) shown = rewardRateLabel(*options_.existing);
    else if (!options_.pending->label.isEmpty()) shown = options_.pending->label;
    QFrame* box = makeRewardPanel(QStringLiteral("rateCategoryBox"), c.surfaceContainerHighest);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(12, 10, 12, 10);
    h->addWidget(new IconView(MaterialIcon::Category, 20, c.onSurfaceVariant));
    categoryBox_ = makeLabel(shown, TextRole::BodyLarge);
    categoryBox_->setObjectName(QStringLiteral("rateCategoryLabel"));
    h->addWidget(categoryBox_, 1);
    form->addWidget(box);
  } else {
    auto* chipHost = new QWidget;
    auto* flow = new FlowLayout(chipHost, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    const auto& templates = rateTemplates();
    for (int i = 0; i < int(templates.size()); ++i) {
      // "&" would mark a shortcut letter.
      auto* chip = new ChipButton(templates[i].label);
      chip->setObjectName(QStringLiteral("rateTemplate_%1").arg(i));
      chip->setIcon(materialIcon(rateTemplateIcon(i), c.onSurfaceVariant));
      chip->setIconSize(QSize(16, 16));
      setTextRole(chip, TextRole::LabelMedium);
      // The index is captured by value, because the loop variable is gone by the time a chip is
      // clicked.
      connect(chip, &QPushButton::clicked, this, [this, i] { selectTemplate(i); });
      flow->addWidget(chip);
      chips_.push_back(chip);
    }
    form->addWidget(chipHost);
  }

  stations_ = rateLine("rateStations", QStringLiteral("e.g. Shell, BP, Chevron"));
  attachInputFormatters(stations_, {useFormatter(kDenyControlChars), capitalizeWords()});
  stations_->setText(state_.stations);
  stationsBox_ = new DecoratedField(stations_, QStringLiteral("Which stations?"));
  form->addWidget(stationsBox_);

  label_ = rateLine("rateLabel", QStringLiteral("e.g. Amusement Parks, Foreign Currency"));
  attachInputFormatters(label_, {useFormatter(kDenyControlChars), capitalizeWords()});
  label_->setText(state_.customLabel);
  labelBox_ = new DecoratedField(label_, QStringLiteral("Reward label *"));
  form->addWidget(labelBox_);

  form->addWidget(rateCaption(QStringLiteral("Reward Type")));
  units_ = new SegmentedButton({{QStringLiteral("percent"), QStringLiteral("% Back"), std::nullopt},
                                {QStringLiteral("points"), QStringLiteral("Points"), std::nullopt},
                                {QStringLiteral("miles"), QStringLiteral("Miles"), std::nullopt}});
  units_->setObjectName(QStringLiteral("rateUnit"));
  connect(units_, &SegmentedButton::chosen, this, &AddEditRateSheet::setUnit);
  form->addWidget(units_);

  pointsNote_ = new QWidget;
  auto* noteRow = new QHBoxLayout(pointsNote_);
  noteRow->setContentsMargins(0, 0, 0, 0);
  noteRow->addWidget(new IconView(MaterialIcon::InfoOutline, 16, c.onSurfaceVariant), 0, Qt::AlignTop);
  noteRow->addWidget(makeWrappedLabel(QStringLiteral("Points and miles may not equal cash. Their value depends on "
                                                     "how you redeem them."),
                                      TextRole::BodySmall, true),
                     1);
  form->addWidget(pointsNote_);

  auto* rateRow = new QHBoxLayout;
  rateRow->addWidget(rateCaption(QStringLiteral("Reward Rate *")));
  rateRow->addStretch();
  sliderLabel_ = new QPushButton;
  sliderLabel_->setObjectName(QStringLiteral("rateSliderLabel"));
  sliderLabel_->setFlat(true);
  sliderLabel_->setCursor(Qt::PointingHandCursor);
  sliderLabel_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; "
                                             "text-decoration: underline; font-weight: bold; padding: 2px; }")
                                  .arg(cssColor(c.primary)));
  connect(sliderLabel_, &QPushButton::clicked, this, &AddEditRateSheet::switchToCustomFromLabel);
  rateRow->addWidget(sliderLabel_);
  form->addLayout(rateRow);

  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName(QStringLiteral("rateSlider"));
  slider_->setRange(sliderPosition(kSliderMin), sliderPosition(kSliderMax));
  slider_->setPageStep(1);
  slider_->setValue(sliderPosition(state_.sliderValue));
  // Connected only after the range and start value are set. Those calls can emit valueChanged, and
  // the handler ends in refresh(), which uses widgets such as customBox_ and toggle_ that are
  // created further down.
  connect(slider_, &QSlider::valueChanged, this, [this](int pos) { setSliderValue(pos * kSliderStep); });
  form->addWidget(slider_);

  custom_ = rateLine("rateCustom", QString());
  custom_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  custom_->setText(state_.customText);
  // The second formatter looks up the unit at each edit, so one field serves all units: the
  // maximum applies to percent, while points and miles pass through unchanged.
  attachInputFormatters(custom_, {useFormatter(kRateDigitsAndPoint), [this](const EditValue& o, const EditValue& n) {
                                    return isPercent(state_.unit) ? MaxValueFormatter().formatEditUpdate(o, n) : n;
                                  }});
  customBox_ = new DecoratedField(custom_, QStringLiteral("Custom rate"));
  form->addWidget(customBox_);

  toggle_ = makeButton(QString(), ButtonVariant::Text);
  toggle_->setObjectName(QStringLiteral("rateModeToggle"));
  connect(toggle_, &QPushButton::clicked, this, [this] { setCustomMode(!state_.customMode); });
  auto* toggleRow = new QHBoxLayout;
  toggleRow->addWidget(toggle_);
  toggleRow->addStretch();
  form->addLayout(toggleRow);

  note_ = rateLine("rateNote", QStringLiteral("e.g. 6% via Chase Travel portal, 3% booking direct"));
  attachInputFormatters(note_, {useFormatter(kDenyControlChars)});
  note_->setText(state_.note);
  form->addWidget(new DecoratedField(note_, QStringLiteral("Condition note (optional)")));

  auto* saveRow = new QHBoxLayout;
  save_ = makeButton(isEdit() ? QStringLiteral("Save Changes") : QStringLiteral("Add Reward"), ButtonVariant::Filled);
  save_->setObjectName(QStringLiteral("rateSave"));
  save_->setMinimumHeight(44);
  connect(save_, &QPushButton::clicked, this, &AddEditRateSheet::save);
  // The spinner is a child of the button but in no layout, so setSaving() has to place it by hand.
  spinner_ = new BusySpinner(18, c.onPrimary, save_);
  spinner_->hide();
  saveRow->addWidget(save_, 1);
  form->addLayout(saveRow);
  form->addStretch();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (options_.asDialog) column->addWidget(header_ = new FormDialogHeader(heading));
  // An embedded form adds its body directly, without a scroll area of its own; otherwise the body
  // scrolls within whatever height the frame gives it.
  if (options_.embedded) column->addWidget(body, 1);
  else column->addWidget(makeScrollArea(body), 1);
  // Must come last, as refresh() touches nearly every widget built above without null checks.
  refresh();
}

// The dialog and the sheet grow with the fields, up to what the frame allows.
QSize AddEditRateSheet::sizeHint() const {
  // Measured from the body rather than the scroll area, whose own hint is capped and would not
  // follow the fields. A 400 by 600 body under a 56 high header gives 400 by 660.
  const QSize body = body_->sizeHint();
  return {body.width(), body.height() + (header_ ? header_->sizeHint().height() : 0) + 4};
}

// Returns null for an index out of range, and for every index while editing, when there are no
// chips.
ChipButton* AddEditRateSheet::templateChip(int index) const {
  return index >= 0 && index < int(chips_.size()) ? chips_[index] : nullptr;
}

void AddEditRateSheet::selectTemplate(int index) {
  if (isEdit()) return;  // the template is fixed while editing
  state_.templateIndex = index;
  const RateTemplate& t = rateTemplates().at(index);
  // Text typed for an earlier template is cleared when the new one does not ask for it.
  // readFields() also reads hidden fields, so leftover text would otherwise reach the saved rate.
  if (!t.asksStations) stations_->clear();
  if (!t.asksLabel) label_->clear();
  refresh();
}

void AddEditRateSheet::setUnit(const QString& unit) {
  state_.unit = unit;
  refresh();
}

void AddEditRateSheet::setSliderValue(double value) {
  state_.sliderValue = value;
  // Moving the slider emits valueChanged, which re-enters this method with the position times the
  // step. If the step were 0.5, a value of 2.2 arriving at position 3 would move it to 4 and leave
  // 2.0 in the state. The nested call finds the position already equal and stops there.
  if (slider_->value() != sliderPosition(value)) slider_->setValue(sliderPosition(value));
  refresh();
}

void AddEditRateSheet::setCustomMode(bool custom) {
  if (state_.customMode == custom) return;
  state_.customMode = custom;
  // Going back to the slider drops the typed rate, so it does not reappear when custom mode is
  // opened again.
  if (!custom) custom_->clear();
  refresh();
  // Focus comes after refresh(), which is what makes the custom field visible.
  if (custom) custom_->setFocus();
}

// Carries the slider's rate into the custom field before switching, so the user edits the current
// number instead of starting from an empty field.
void AddEditRateSheet::switchToCustomFromLabel() {
  custom_->setText(rewardValueText(state_.sliderValue));
  setCustomMode(true);
}

// Derives the display from state_ alone and can be called at any time after construction. With no
// template chosen, no chip is highlighted and both the stations and label fields stay hidden.
void AddEditRateSheet::refresh() {
  const std::optional<int> t = state_.templateIndex;
  for (int i = 0; i < int(chips_.size()); ++i) chips_[i]->setHighlighted(t && *t == i);
  stationsBox_->setVisible(t && rateTemplates().at(*t).asksStations);
  labelBox_->setVisible(t && rateTemplates().at(*t).asksLabel);
  units_->setSelected(state_.unit);
  const bool percent = isPercent(state_.unit);
  pointsNote_->setVisible(!percent);
  const QString label = rewardSliderText(state_.sliderValue, state_.unit);
  sliderLabel_->setText(label);
  sliderLabel_->setVisible(!state_.customMode);
  slider_->setToolTip(label);
  slider_->setVisible(!state_.customMode);
  customBox_->setVisible(state_.customMode);
  custom_->setPlaceholderText(percent ? QStringLiteral("e.g. 16, 25, 50") : QStringLiteral("e.g. 2, 3, 5"));
  const QString suffix = percent ? QStringLiteral("%") : QStringLiteral("x");
  // The suffix is installed only when it changes. suffix_ starts empty, so the first call always
  // sets it; going from points to miles keeps "x" and skips the work.
  if (suffix != suffix_) setLineEditSuffix(custom_, suffix_ = suffix);
  toggle_->setText(state_.customMode ? QStringLiteral("Use common rates (0.5 - 15)")
                                     : QStringLiteral("Other - enter manually"));
}

// Copies just the typed text. Template, unit, slider value and mode are already in state_, since
// their handlers write them directly.
void AddEditRateSheet::readFields() {
  state_.customText = custom_->text();
  state_.note = note_->text();
  state_.stations = stations_->text();
  state_.customLabel = label_->text();
}

void AddEditRateSheet::setSaving(bool saving) {
  saving_ = saving;
  save_->setEnabled(!saving);
  save_->setText(saving ? QString() : (isEdit() ? QStringLiteral("Save Changes") : QStringLiteral("Add Reward")));
  // The caption is emptied to make room for the spinner, which is centred from the button's
  // current size on each call because the button may have been resized since.
  spinner_->move((save_->width() - spinner_->width()) / 2, (save_->height() - spinner_->height()) / 2);
  spinner_->setVisible(saving);
}

void AddEditRateSheet::done() {
  if (options_.onBack) options_.onBack();
  else closeScreen(this);
}

// Validates first, then takes one of three routes: update a pending rate, add a pending rate, or
// write to the database. The two pending routes return before any database access.
void AddEditRateSheet::save() {
  if (saving_) return;
  readFields();
  const RateFormRead read = readRateForm(state_, isEdit());
  if (read.error) {
    showSnackbar(this, *read.error);
    return;
  }
  if (options_.pending && options_.onPendingUpdate) {
    if (!state_.templateIndex) {
      showSnackbar(this, QStringLiteral("Select a reward category"));
      return;
    }
    options_.onPendingUpdate(pendingRateFrom(state_, read.values));
    done();
    return;
  }
  if (!isEdit() && options_.onPendingAdd) {
    options_.onPendingAdd(pendingRateFrom(state_, read.values));
    done();
    return;
  }
  setSaving(true);
  // The callbacks below may destroy this form, so the guarded pointer is tested before members are
  // used again.
  QPointer<AddEditRateSheet> self(this);
  const bool ok = runReportingErrors(this, QStringLiteral("Error saving reward rate"), QStringLiteral("Error"), [&] {
    // Thrown inside the callback so that a locked session is reported in the same way as a failed
    // write.
    if (!AppSession::isUnlocked()) throw StateError(QStringLiteral("No open session"));
    writeRewardRate(AppSession::current()->database(), options_.cardId.value_or(QString()), options_.existing,
                    state_, read.values);
  });
  if (ok) {
    // Copied to a local because options_ would be destroyed with the form if the callback deletes
    // it, taking the running function with it.
    const std::function<void()> onSaved = options_.onSaved;
    if (onSaved) onSaved();
    if (self) done();
  }
  if (self) setSaving(false);
}

}  // namespace cw
