/*
 * Shows detected income sources as cards on which the user marks real paychecks and sets up
 * templates for them. The session behind the provider holds the data: controls write to it by
 * candidate id, and the provider's changed signal makes the step rebuild, which refreshes existing
 * cards from the session. Cards are reused across rebuilds, so typing and running animations
 * survive. Programmatic updates to the check boxes are kept from signalling, or they would be
 * written back as user input.
 */
#include "features/ai/finance_builder/components/paycheck_review_step/ui/paycheck_review_step.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "core/error_logger.h"
#include "core/utils/currency_formatter.h"
#include "features/ai/finance_builder/components/ai_paycheck_template_screen/ui/ai_paycheck_template_screen.h"
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"
#include "features/ai/finance_builder/components/paycheck_review_step/paycheck_review_logic.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Used for both the card's opacity and its stripe colour, so the two changes end together.
constexpr int kMarkFadeMs = 180;

// The payer's name: a press toggles the mark, as the check box does.
class PaycheckNameLabel : public QLabel {
 public:
  explicit PaycheckNameLabel(std::function<void()> onTap) : onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Counts on release and only inside the label, so a press can be called off by dragging away
    // before letting go. An empty callback is tolerated.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
    QLabel::mouseReleaseEvent(e);
  }

 private:
  std::function<void()> onTap_;
};

QComboBox* paycheckChoiceBox(const QString& name, const ChoiceList& choices) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  // Sizes the box by the minimum length set below rather than by its longest label, so two boxes
  // can share a narrow card.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(6);
  // The label is shown and the value travels as item data; selectPaycheckValue() and the activated
  // handlers work with the value.
  for (const auto& [value, label] : choices) box->addItem(label, value);
  return box;
}

void selectPaycheckValue(QComboBox* box, const QString& value) {
  const QSignalBlocker block(box);
  // findData() returns -1 for a value not in the list, which leaves the box with no selection
  // rather than a wrong one.
  box->setCurrentIndex(box->findData(value));
}

QColor paycheckStripeColor(bool marked) {
  return marked ? QColor::fromRgba(PaycheckCandidateCard::kPaycheckGreen) : appColors().outlineVariant;
}

}  // namespace

PaycheckCandidateCard::PaycheckCandidateCard(const QString& candidateId, FinanceBuilderProvider* provider,
                                             QWidget* parent)
    : CardFrame(parent), candidateId_(candidateId), provider_(provider) {
  setObjectName(QStringLiteral("paycheckCandidateCard"));
  setFill(appColors().surfaceContainerLow);
  setBorder(appColors().outlineVariant, 1);
  setRadius(12);
  // May be null here; it is used only for the first text of the template name. The card keeps the
  // candidate's id instead of this pointer and looks the candidate up again whenever it needs it.
  const PaycheckCandidate* c = candidate();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 10, 14, 12);
  column->setSpacing(6);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  mark_ = new QCheckBox;
  mark_->setObjectName(QStringLiteral("paycheckMark"));
  // Fires for the user's clicks only, because refresh() sets the box with its signals blocked.
  connect(mark_, &QCheckBox::toggled, this, [this](bool on) {
    if (provider_) provider_->setPaycheckIsPaycheck(candidateId_, on);
  });
  header->addWidget(mark_);
  name_ = new PaycheckNameLabel([this] {
    // Read at the moment of the tap, so the toggle inverts the session's current mark and not the
    // one from when the card was built.
    const PaycheckCandidate* now = candidate();
    if (provider_ && now) provider_->setPaycheckIsPaycheck(candidateId_, !now->isPaycheck);
  });
  name_->setObjectName(QStringLiteral("paycheckSource"));
  setTextRole(name_, TextRole::TitleSmall);
  name_->setWordWrap(true);
  header->addWidget(name_, 1);
  fullSetup_ = makeButton(QStringLiteral("Full Setup"), ButtonVariant::Outlined);
  fullSetup_->setObjectName(QStringLiteral("fullSetup"));
  fullSetup_->setIcon(materialIcon(MaterialIcon::Edit, appColors().primary));
  connect(fullSetup_, &QPushButton::clicked, this, &PaycheckCandidateCard::_openEditDialog);
  header->addWidget(fullSetup_);
  column->addLayout(header);

  inApp_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  inApp_->setObjectName(QStringLiteral("paycheckInApp"));
  // The note contains a stored preset's name, which is to appear exactly as it was typed.
  inApp_->setTextFormat(Qt::PlainText);
  inApp_->setContentsMargins(12, 0, 0, 0);
  inApp_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(cssColor(appColors().primary)));
  column->addWidget(inApp_);
  if (provider_) {
    try {
      // Read once per card; refresh() compares the candidate with this copy and does not query the
      // database again. Without a provider the list stays empty and the note stays hidden.
      storedPresets_ = already_in_app::loadPresets(provider_->database());
    } catch (const std::exception& e) {
      // Without the stored presets the card only lacks the note.
      AppErrorLogger::log(QStringLiteral("Error reading paycheck presets"), e);
    }
  }

  summary_ = makeLabel(QString(), TextRole::BodySmall, true);
  summary_->setObjectName(QStringLiteral("paycheckSummary"));
  summary_->setContentsMargins(12, 0, 0, 0);
  column->addWidget(summary_);
  gross_ = makeLabel(QString(), TextRole::BodySmall, true);
  gross_->setObjectName(QStringLiteral("paycheckGross"));
  gross_->setContentsMargins(12, 0, 0, 0);
  column->addWidget(gross_);

  // Outer part of the template section, shown for a marked candidate without a created preset. The
  // fields inside have their own visibility, which follows the "Create income template" box.
  templateBox_ = new QWidget;
  auto* templateColumn = new QVBoxLayout(templateBox_);
  templateColumn->setContentsMargins(0, 6, 0, 0);
  templateColumn->setSpacing(8);
  templateColumn->addWidget(makeDivider());
  create_ = new QCheckBox;
  create_->setObjectName(QStringLiteral("createTemplate"));
  connect(create_, &QCheckBox::toggled, this, [this](bool on) {
    if (provider_) provider_->setPaycheckCreatePreset(candidateId_, on);
  });
  templateColumn->addWidget(makeSwitchRow(QStringLiteral("Create income template"),
                                          QStringLiteral("Lets you log future paychecks faster"), create_));
  fields_ = new QWidget;
  auto* fieldsColumn = new QVBoxLayout(fields_);
  fieldsColumn->setContentsMargins(0, 0, 0, 0);
  fieldsColumn->setSpacing(8);
  // The only place where the name is written into the field. refresh() leaves it alone, so the
  // cursor and a half-typed name survive the rebuilds that follow changes in the provider.
  nameCtrl_ = new QLineEdit(c ? c->presetName : QString());
  nameCtrl_->setObjectName(QStringLiteral("templateName"));
  connect(nameCtrl_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (provider_) provider_->setPaycheckPresetName(candidateId_, text);
  });
  fieldsColumn->addWidget(selectFieldDecoration(nameCtrl_, QStringLiteral("Template name")));
  auto* choices = new QHBoxLayout;
  choices->setSpacing(8);
  type_ = paycheckChoiceBox(QStringLiteral("incomeType"), reviewIncomeTypes());
  // activated is emitted for a choice by the user and not for setCurrentIndex(), so filling the
  // box in refresh() does not write back. The test for an empty value covers an index without item
  // data.
  connect(type_, &QComboBox::activated, this, [this](int i) {
    const QString v = type_->itemData(i).toString();
    if (provider_ && !v.isEmpty()) provider_->setPaycheckIncomeType(candidateId_, v);
  });
  choices->addWidget(selectFieldDecoration(type_, QStringLiteral("Income type")), 1);
  frequency_ = paycheckChoiceBox(QStringLiteral("frequency"), payFrequencies());
  connect(frequency_, &QComboBox::activated, this, [this](int i) {
    const QString v = frequency_->itemData(i).toString();
    if (provider_ && !v.isEmpty()) provider_->setPaycheckFrequency(candidateId_, v);
  });
  choices->addWidget(selectFieldDecoration(frequency_, QStringLiteral("Frequency")), 1);
  fieldsColumn->addLayout(choices);
  templateColumn->addWidget(fields_);
  column->addWidget(templateBox_);

  // Takes the place of the template section once the candidate has a created preset.
  ready_ = new QWidget;
  ready_->setObjectName(QStringLiteral("templateReady"));
  auto* readyRow = new QHBoxLayout(ready_);
  readyRow->setContentsMargins(12, 4, 0, 0);
  readyRow->setSpacing(6);
  const QColor green = QColor::fromRgba(kPaycheckGreen);
  readyRow->addWidget(new IconView(MaterialIcon::CheckCircle, 16, green));
  auto* readyText = makeLabel(QStringLiteral("Template ready"), TextRole::BodySmall);
  readyText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(green)));
  readyRow->addWidget(readyText);
  readyRow->addStretch(1);
  column->addWidget(ready_);

  // The effect covers the whole card, controls included; an unmarked card is dimmed but can still
  // be used. The card owns the effect after setGraphicsEffect().
  fade_ = new QGraphicsOpacityEffect(this);
  fade_->setOpacity(1.0);
  setGraphicsEffect(fade_);
  fadeAnimation_ = new QVariantAnimation(this);
  fadeAnimation_->setDuration(kMarkFadeMs);
  connect(fadeAnimation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { fade_->setOpacity(v.toDouble()); });
  stripeAnimation_ = new QVariantAnimation(this);
  stripeAnimation_->setDuration(kMarkFadeMs);
  // The animation interpolates between two QColor values, and each step repaints the stripe at the
  // same width of 4 that animateMark() uses.
  connect(stripeAnimation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { setLeftStripe(v.value<QColor>(), 4); });
  // Must come last: it fills the controls made above and reaches animateMark(), which needs the
  // effect and both animations.
  refresh();
}

// Points into the session's own data, so the result is for immediate use and should not be kept
// across calls that may change the session. Null without a provider or a session.
const PaycheckCandidate* PaycheckCandidateCard::candidate() const {
  if (!provider_ || !provider_->session()) return nullptr;
  return provider_->session()->paycheckCandidate(candidateId_);
}

void PaycheckCandidateCard::animateMark(bool marked) {
  targetOpacity_ = marked ? 1.0 : kUnmarkedOpacity;
  // A new card takes its final look at once; otherwise opening the step would play the fade on
  // each card.
  if (firstRefresh_) {
    fade_->setOpacity(targetOpacity_);
    setLeftStripe(paycheckStripeColor(marked), 4);
    return;
  }
  fadeAnimation_->stop();
  // Starts from the opacity on screen, so a second toggle in the middle of a fade turns round
  // without a jump. A card caught at 0.8 while dimming goes from 0.8 back to 1.0.
  fadeAnimation_->setStartValue(fade_->opacity());
  fadeAnimation_->setEndValue(targetOpacity_);
  fadeAnimation_->start();
  stripeAnimation_->stop();
  // The stripe has only two colours and starts from that of the opposite mark, unlike the opacity,
  // which starts from its current value.
  stripeAnimation_->setStartValue(paycheckStripeColor(!marked));
  stripeAnimation_->setEndValue(paycheckStripeColor(marked));
  stripeAnimation_->start();
}

void PaycheckCandidateCard::refresh() {
  const PaycheckCandidate* c = candidate();
  // A card whose candidate is gone keeps its last contents; the step's rebuild() is what removes
  // it.
  if (!c) return;
  {
    // setChecked() would otherwise emit toggled and call the provider's setter from inside an
    // update that the provider itself may have caused.
    const QSignalBlocker block(mark_);
    mark_->setChecked(c->isPaycheck);
  }
  name_->setText(c->source);
  // Takes the first stored preset that matches the candidate as it is now, so the note can come
  // and go as the candidate's values change.
  const auto stored =
      std::find_if(storedPresets_.begin(), storedPresets_.end(),
                   [c](const already_in_app::StoredPreset& p) { return already_in_app::samePreset(*c, p); });
  inApp_->setVisible(stored != storedPresets_.end());
  if (stored != storedPresets_.end())
    inApp_->setText(QStringLiteral("Already in app: the preset ") + stored->name +
                    QStringLiteral(" is saved, and applying "
                                   "adds no second one."));
  summary_->setText(paycheckSummaryLine(*c));
  gross_->setVisible(c->typicalGross.has_value());
  if (c->typicalGross) gross_->setText(QStringLiteral("Gross: ") + formatCurrency(*c->typicalGross));
  fullSetup_->setVisible(c->isPaycheck);
  // Unmarked shows neither section, marked without a preset id shows the template section, and
  // marked with one shows "Template ready". The two conditions exclude each other, so the sections
  // never appear together.
  templateBox_->setVisible(c->isPaycheck && !c->createdPresetId);
  ready_->setVisible(c->isPaycheck && c->createdPresetId.has_value());
  {
    const QSignalBlocker block(create_);
    create_->setChecked(c->createPreset);
  }
  fields_->setVisible(c->createPreset);
  selectPaycheckValue(type_, c->incomeType);
  selectPaycheckValue(frequency_, c->detectedFrequency);
  // Animates only when the mark differs from the one last shown. Refreshes for other reasons, such
  // as an edited name, would otherwise restart the fade. shownMarked_ is updated after the
  // comparison for that reason.
  if (firstRefresh_ || shownMarked_ != c->isPaycheck) animateMark(c->isPaycheck);
  shownMarked_ = c->isPaycheck;
  firstRefresh_ = false;
}

void PaycheckCandidateCard::_openEditDialog() {
  const PaycheckCandidate* c = candidate();
  if (!c || !provider_) return;
  // A copy of the values, so the editor works apart from the session until the user confirms.
  const PaycheckTemplateInput input = paycheckTemplateInput(*c, provider_->session());
  // The callbacks capture the provider, the id and the input but not the card, because a rebuild
  // may delete the card while the editor is open. The QPointer turns null if the provider goes
  // first.
  QPointer<FinanceBuilderProvider> provider = provider_;
  const QString id = candidateId_;
  AppDatabase* database = &provider_->database();
  openFormAdaptive(this, [input, provider, id, database](bool asDialog) -> QWidget* {
    return new AiPaycheckTemplateScreen(
        asDialog, input,
        [provider, id](const PaycheckTemplateResult& result) {
          // Confirming writes through the provider's setters, and the cards pick the new values up
          // through the usual refresh. With the provider gone the result is discarded.
          if (provider) applyPaycheckTemplateResult(*provider, id, result);
        },
        database);
  });
}

PaycheckReviewStep::PaycheckReviewStep(FinanceBuilderProvider* provider, QWidget* parent)
    : QWidget(parent), provider_(provider) {
  setObjectName(QStringLiteral("PaycheckReviewStep"));
  sidebar_ = new BuilderProgressSidebar(provider_);
  auto* column = addBuilderStepFrame(this, sidebar_);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Possible Paychecks"), false));

  auto* listBody = new QWidget;
  auto* centre = new QHBoxLayout(listBody);
  centre->setContentsMargins(16, 16, 16, 16);
  auto* listColumn = new QWidget;
  // Caps the list's width on wide windows; the button column below has the same cap, so the two
  // line up.
  listColumn->setMaximumWidth(kListMaxWidth);
  list_ = new QVBoxLayout(listColumn);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(12);
  heading_ = makeWrappedLabel(QString(), TextRole::BodyMedium, true);
  heading_->setObjectName(QStringLiteral("paycheckHeading"));
  list_->addWidget(heading_);
  auto* hint = makeWrappedLabel(
      QStringLiteral("Check the ones that are income from your employer. A checked paycheck offers Full Setup to "
                     "review or correct its details."),
      TextRole::BodySmall);
  list_->addWidget(hint);
  // Free space after the last card. Cards are inserted ahead of this spacing and of the stretch,
  // which takes up the remaining height and keeps a short list at the top.
  list_->addSpacing(80);
  list_->addStretch(1);
  centre->addStretch(0);
  centre->addWidget(listColumn, 1);
  centre->addStretch(0);
  column->addWidget(makeScrollArea(listBody), 1);

  auto* bottom = new QWidget;
  auto* bottomCentre = new QHBoxLayout(bottom);
  bottomCentre->setContentsMargins(16, 8, 16, 12);
  auto* buttons = new QWidget;
  buttons->setMaximumWidth(kListMaxWidth);
  auto* buttonColumn = new QVBoxLayout(buttons);
  buttonColumn->setContentsMargins(0, 0, 0, 0);
  buttonColumn->setSpacing(4);
  confirm_ = makeButton(QStringLiteral("Confirm & Continue"), ButtonVariant::Filled);
  confirm_->setObjectName(QStringLiteral("confirmPaychecks"));
  // The theme's button height is 40; this one is 48.
  confirm_->setStyleSheet(QStringLiteral("QPushButton { min-height: 48px; max-height: 48px; }"));
  // The step does not move on by itself; confirming and skipping are both left to the provider,
  // which decides what follows.
  connect(confirm_, &QPushButton::clicked, this, [this] {
    if (provider_) provider_->confirmPaycheckReviewAndProceed();
  });
  buttonColumn->addWidget(confirm_);
  skip_ = makeButton(QStringLiteral("Skip -- don't set up paychecks"), ButtonVariant::Text);
  skip_->setObjectName(QStringLiteral("skipPaychecks"));
  connect(skip_, &QPushButton::clicked, this, [this] {
    if (provider_) provider_->skipPaycheckReview();
  });
  buttonColumn->addWidget(skip_, 0, Qt::AlignHCenter);
  bottomCentre->addWidget(buttons, 1);
  column->addWidget(bottom);

  // From here on, each change in the provider leads to a rebuild. The direct call below fills the
  // list the first time and also serves a step without a provider, which shows an empty list.
  if (provider_) connect(provider_, &FinanceBuilderProvider::changed, this, &PaycheckReviewStep::rebuild);
  rebuild();
}

PaycheckCandidateCard* PaycheckReviewStep::card(const QString& candidateId) const {
  // Null for an unknown id, and also for a card that has been destroyed, since the map holds
  // QPointers.
  return cards_.value(candidateId).data();
}

int PaycheckReviewStep::cardCount() const {
  int n = 0;
  // Counts cards that still exist; a QPointer whose card was destroyed adds nothing.
  for (const auto& c : cards_) n += c ? 1 : 0;
  return n;
}

// Matches the cards to the session by id. With cards A, B and a session now holding B, C, card B
// is refreshed and moved from index 3 to 2, C is created at 3, and A, pushed to 4, is deleted.
void PaycheckReviewStep::rebuild() {
  const BuilderSession* session = provider_ ? provider_->session() : nullptr;
  const std::vector<PaycheckCandidate> none;
  // Bound to the session's own vector, or to the local empty one, which has to live as long as
  // this reference.
  const std::vector<PaycheckCandidate>& candidates = session ? session->paycheckCandidates : none;
  heading_->setText(paycheckReviewHeading(int(candidates.size())));
  QHash<QString, QPointer<PaycheckCandidateCard>> kept;
  // Cards follow the heading and the hint, in the session's order.
  int position = 2;
  for (const PaycheckCandidate& c : candidates) {
    PaycheckCandidateCard* card = cards_.value(c.id).data();
    // Covers a new id as well as a card that was destroyed while its id was still in the map.
    if (!card) {
      card = new PaycheckCandidateCard(c.id, provider_);
      list_->insertWidget(position, card);
    } else {
      card->refresh();
      // Moves a card only when it is out of place, so a rebuild with the same order leaves the
      // layout untouched.
      if (list_->indexOf(card) != position) {
        list_->removeWidget(card);
        list_->insertWidget(position, card);
      }
    }
    ++position;
    kept.insert(c.id, card);
  }
  // Runs while cards_ still holds the old set, as it looks for ids missing from the new one.
  // deleteLater() matters because a rebuild may run inside the handler of a control on the very
  // card being removed.
  for (auto it = cards_.begin(); it != cards_.end(); ++it)
    if (*it && !kept.contains(it.key())) (*it)->deleteLater();
  cards_ = kept;
  sidebar_->rebuild();
  updateSidebar();
}

void PaycheckReviewStep::updateSidebar() {
  // Goes by the window's width and not this widget's own, so showing or hiding the sidebar does
  // not affect the decision.
  sidebar_->setVisible(windowWidthOf(this) >= kSidebarBreakpoint);
}

void PaycheckReviewStep::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Checked on each resize, so the sidebar appears and disappears as the window crosses the
  // breakpoint.
  updateSidebar();
}

void registerPaycheckReviewStep() {
  // The factory makes a new step for each call and hands it over without a parent. The cards hold
  // no data that the session lacks, so a new step shows the user's earlier marks again.
  registerBuilderStepScreen(builderStepScreenName(SessionStep::paycheckReview),
                            [](const BuilderStepContext& c) -> QWidget* { return new PaycheckReviewStep(c.provider); });
}

}  // namespace cw
