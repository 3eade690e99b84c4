/*
 * Takes in a user's financial data, either through a builder session or as JSON that an outside
 * chatbot wrote from a copied prompt. The dialog keeps its state in plain fields; its actions
 * change them and call refresh(), which brings labels, buttons and message boxes in line. A pasted
 * answer goes through parser and ends in an error, a report of dropped kinds, a review or an
 * immediate close. A plan leaves the dialog through closeWith(), travels as a QVariant in the
 * overlay's finished signal, and is type-checked by the intro screen before the provider gets it.
 */
#include "features/ai/finance_builder/components/intro_step/ui/intro_step.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/delay_source.h"
#include "features/ai/data/converter_prompt.h"
#include "features/ai/data/external_ai_checks.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "features/ai/finance_builder/ui/finance_builder_ui_services.h"
#include "platform/gui/clipboard.h"
#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/navigator_lookup.h"
#include "shared/widgets/fitting_scroll_area.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Glyphs of the icon font that only these screens use.
constexpr auto kTableGlyph = static_cast<MaterialIcon>(0xe265);
constexpr auto kBracesGlyph = static_cast<MaterialIcon>(0xead3);
constexpr auto kQuestionGlyph = static_cast<MaterialIcon>(0xe8fd);

// Content width and margin together give the dialog's outer width, 480 + 2 * 24 = 528, which
// open() uses as the maximum and sizeHint() as the wish. The two places must stay equal for the
// body to reach its full width.
constexpr int kDialogContentWidth = 480;
constexpr int kDialogMargin = 24;

// A label for text that came from the chatbot: no markup in it is rendered.
QLabel* makeOutsideTextLabel(const QString& text, TextRole role) {
  QLabel* label = makeWrappedLabel(text, role);
  // QLabel otherwise guesses the format from the text, so an answer holding a tag would be drawn
  // as rich text. The format outlasts later setText() calls, which the error label relies on
  // because refresh() keeps changing its text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A rounded box in one colour pair: an icon, a heading and lines.
QFrame* makeDialogBox(const QString& name, const QColor& fill, const QColor& ink, MaterialIcon glyph,
                      const QString& heading, QVBoxLayout*& lines) {
  // The box has no parent yet and belongs to the caller until it is added to a layout. `lines` is
  // an output: it is pointed at the column under the heading, so the caller can append its own
  // rows there.
  auto* box = new QFrame;
  box->setObjectName(name);
  // QLabel is itself a QFrame, so a rule for plain QFrame would also paint a rounded background
  // behind each text. Selecting by object name keeps the fill on the box, and `name` must
  // therefore be a valid style sheet id. Both uses of %1 are filled by the one argument.
  box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; } QFrame#%1 QLabel { color: %3; }")
                         .arg(name, fill.name(), ink.name()));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(10);
  row->addWidget(new IconView(glyph, 20, ink), 0, Qt::AlignTop);
  lines = new QVBoxLayout;
  lines->setSpacing(4);
  QLabel* head = makeBoldLabel(heading, TextRole::BodyMedium);
  head->setWordWrap(true);
  lines->addWidget(head);
  row->addLayout(lines, 1);
  return box;
}

// Adds one row per item, so "a" and "b" become "- a" and "- b". The rows share one object name,
// and an empty list adds nothing.
void addListLines(QVBoxLayout* lines, const QStringList& items, const QString& name) {
  for (const QString& item : items) {
    QLabel* l = makeOutsideTextLabel(QStringLiteral("- ") + item, TextRole::BodySmall);
    l->setObjectName(name);
    lines->addWidget(l);
  }
}

}  // namespace

// ---- the dialog ----

ExternalAiImportDialog::ExternalAiImportDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ExternalAiImportDialog"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, 20);
  outer->setSpacing(16);
  QLabel* title = makeLabel(QStringLiteral("Paste from external AI"), TextRole::HeadlineSmall);
  title->setObjectName(QStringLiteral("alertTitle"));
  outer->addWidget(title);

  auto* body = new QWidget;
  body->setMaximumWidth(kDialogContentWidth);
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  col->addWidget(makeWrappedLabel(
      QStringLiteral("Step 1: Copy the prompt below and paste it into ChatGPT, Claude, Gemini, or any AI. In the same "
                     "message, include your financial data -- CSV exports, copied statement text, or a plain "
                     "description of your accounts and transactions."),
      TextRole::BodyMedium));
  col->addWidget(makeWrappedLabel(QStringLiteral("Step 2: Paste the AI response below and tap Import."),
                                  TextRole::BodyMedium));
  copyPrompt_ = makeButton(QString(), ButtonVariant::Outlined);
  copyPrompt_->setObjectName(QStringLiteral("copyPrompt"));
  connect(copyPrompt_, &QPushButton::clicked, this, &ExternalAiImportDialog::copyPrompt);
  col->addWidget(copyPrompt_, 0, Qt::AlignLeft);

  paste_ = new QPlainTextEdit;
  paste_->setObjectName(QStringLiteral("externalAiPaste"));
  paste_->setPlaceholderText(QStringLiteral("Paste the AI response (JSON) here..."));
  // The app style sheet sets the editors' font, so the size goes there too.
  paste_->setStyleSheet(QStringLiteral("QPlainTextEdit#externalAiPaste { font-size: 12px; }"));
  // The height limits follow the small body font: with a line spacing of 16 the field is between 5
  // * 16 + 16 = 96 and 10 * 16 + 16 = 176 high. Longer answers scroll inside the editor.
  const int line = QFontMetrics(textFont(TextRole::BodySmall)).lineSpacing();
  paste_->setMinimumHeight(line * 5 + 16);
  paste_->setMaximumHeight(line * 10 + 16);
  connect(paste_, &QPlainTextEdit::textChanged, this, &ExternalAiImportDialog::onTextEdited);
  col->addWidget(paste_);
  error_ = makeOutsideTextLabel(QString(), TextRole::BodySmall);
  error_->setObjectName(QStringLiteral("externalAiError"));
  error_->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().error.name()));
  col->addWidget(error_);
  boxes_ = new QVBoxLayout;
  boxes_->setSpacing(10);
  col->addLayout(boxes_);
  outer->addWidget(makeFittingScrollArea(body), 1);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  actions->addStretch(1);
  QPushButton* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  cancel->setObjectName(QStringLiteral("externalAiCancel"));
  connect(cancel, &QPushButton::clicked, this, [this] {
    // The overlay is looked up at the click because the dialog is built before it is handed to
    // ModalOverlay::open(). Finishing without a value is what tells the opener that nothing was
    // imported.
    if (ModalOverlay* overlay = ModalOverlay::enclosing(this)) overlay->finish();
  });
  actions->addWidget(cancel);
  importAnyway_ = makeButton(QStringLiteral("Import anyway"), ButtonVariant::Text);
  importAnyway_->setObjectName(QStringLiteral("externalAiImportAnyway"));
  connect(importAnyway_, &QPushButton::clicked, this, &ExternalAiImportDialog::importAnyway);
  actions->addWidget(importAnyway_);
  import_ = makeButton(QString(), ButtonVariant::Filled);
  import_->setObjectName(QStringLiteral("externalAiImport"));
  connect(import_, &QPushButton::clicked, this, &ExternalAiImportDialog::importAnswer);
  actions->addWidget(import_);
  outer->addLayout(actions);
  // Needs all the widgets above to exist. It gives the copy and import buttons their first labels,
  // and hides the empty error line and the "Import anyway" button.
  refresh();
}

ModalOverlay* ExternalAiImportDialog::open(QWidget* context) {
  OverlayOptions options;
  options.minWidth = 280;
  options.maxWidth = kDialogContentWidth + 2 * kDialogMargin;
  return ModalOverlay::open(context, new ExternalAiImportDialog, options);
}

QSize ExternalAiImportDialog::sizeHint() const {
  // The content is 480 wide wherever the window allows.
  return {kDialogContentWidth + 2 * kDialogMargin, QWidget::sizeHint().height()};
}

void ExternalAiImportDialog::copyPrompt() {
  // Guards against the dialog being destroyed during the clipboard call; no member is touched
  // until the pointer has been checked.
  QPointer<ExternalAiImportDialog> self(this);
  finance_builder_ui::clipboard().setText(converterPrompt());
  if (!self) return;
  promptCopied_ = true;  // stays for the dialog's life
  refresh();
}

void ExternalAiImportDialog::copyNotices() {
  QPointer<ExternalAiImportDialog> self(this);
  // The notices go out as one text with a line each, ready to be pasted back into the chat.
  finance_builder_ui::clipboard().setText(parserNotices_.join(QLatin1Char('\n')));
  if (!self) return;
  noticesCopied_ = true;
  // Rebuilds the boxes, so the button that was just pressed is replaced by a new one reading
  // "Copied!". The label depends on noticesCopied_, not on the old button.
  refresh();
  // The user may close the dialog before the delay has passed, so the callback holds a QPointer
  // and does nothing once the dialog is gone.
  finance_builder_ui::delays().after(finance_builder_ui::kCopiedFlagMs, [self] {
    if (!self) return;
    self->noticesCopied_ = false;
    self->refresh();
  });
}

// The first press reads the text; a press during review closes with the plan already held, without
// parsing again. For an answer with one question and no dropped kinds, the first press stores the
// plan and shows the question, and the second one imports it.
void ExternalAiImportDialog::importAnswer() {
  if (pendingResult_) {
    closeWith(*pendingResult_);
    return;
  }
  const QString text = paste_->toPlainText().trimmed();
  if (text.isEmpty()) {
    errorText_ = QStringLiteral("Paste the AI response first.");
    refresh();
    return;
  }
  // A missing plan means failure, whether or not a message came with it; the fixed text stands in
  // when the parser gave none.
  auto [parseError, plan] = parser(text);
  if (!plan) {
    errorText_ = parseError.value_or(QStringLiteral("Could not parse JSON."));
    refresh();
    return;
  }
  // Dropped kinds come before the review. This plan is not kept: refresh() disables the filled
  // button, and importAnyway() reads the text anew if the user accepts the loss.
  if (!plan->droppedActionCounts.empty()) {
    droppedActionTypes_ = plan->droppedActionCounts;
    refresh();
    return;
  }
  const QStringList warnings = buildCardWarnings(plan->actions);
  // With nothing to report, the dialog closes on the first press. One entry in one of the three
  // lists is enough to hold the plan back for review.
  if (plan->parserNotices.isEmpty() && plan->questions.isEmpty() && warnings.isEmpty()) {
    closeWith(*plan);
    return;
  }
  parserNotices_ = plan->parserNotices;
  questions_ = plan->questions;
  cardWarnings_ = warnings;
  // Must follow the copies above, since the move leaves the lists inside `plan` in an unspecified
  // state.
  pendingResult_ = std::move(*plan);
  refresh();
}

void ExternalAiImportDialog::importAnyway() {
  // The button for this shows only beside the dropped-kinds report, and an edit clears that
  // report, so the text read here is the one reported on. The review state is passed over, and a
  // text that yields no plan leaves the dialog open and unchanged.
  auto [parseError, plan] = parser(paste_->toPlainText().trimmed());
  if (plan) closeWith(*plan);
}

void ExternalAiImportDialog::closeWith(const ActionPlanResult& plan) {
  if (ModalOverlay* overlay = ModalOverlay::enclosing(this))
    overlay->finish(QVariant::fromValue(filterExternalAiResult(plan)));
}

void ExternalAiImportDialog::onTextEdited() {
  // pendingResult_ needs no test of its own: it is set only when at least one of notices,
  // questions or card warnings has an entry. Leaving early here spares a refresh on each keystroke
  // while the dialog is in its first state.
  const bool somethingShown = errorText_ || !droppedActionTypes_.empty() || !parserNotices_.isEmpty() ||
                              !questions_.isEmpty() || !cardWarnings_.isEmpty();
  if (!somethingShown) return;
  errorText_.reset();
  droppedActionTypes_.clear();
  parserNotices_.clear();
  questions_.clear();
  cardWarnings_.clear();
  // The held plan belongs to the text before the edit. If it stayed, the next press of Import
  // would close with the old answer instead of reading the new one.
  pendingResult_.reset();
  refresh();
}

// Derives the widgets' look from the state fields, so it has to run after a change to them. It may
// be called repeatedly, as it keeps nothing of its own.
void ExternalAiImportDialog::refresh() {
  const ColorScheme& c = appColors();
  copyPrompt_->setText(promptCopied_ ? QStringLiteral("Prompt copied!") : QStringLiteral("Copy prompt"));
  copyPrompt_->setIcon(materialIcon(promptCopied_ ? MaterialIcon::Check : MaterialIcon::ContentCopy, c.primary));
  error_->setVisible(errorText_.has_value());
  error_->setText(errorText_.value_or(QString()));
  rebuildBoxes();
  const bool dropped = !droppedActionTypes_.empty();
  importAnyway_->setVisible(dropped);
  // While dropped kinds are shown, the ways on are "Import anyway", Cancel or an edit of the text,
  // which enables this button again.
  import_->setEnabled(!dropped);
  // Notices or questions change the label to "Import anyway". Card warnings alone leave it at
  // "Import", though the press then also closes with the held plan.
  import_->setText(!parserNotices_.isEmpty() || !questions_.isEmpty() ? QStringLiteral("Import anyway")
                                                                      : QStringLiteral("Import"));
}

void ExternalAiImportDialog::rebuildBoxes() {
  // Deleting a layout item does not delete its widget, so the two are released separately. The
  // widget goes through deleteLater() because copyNotices() gets here from a click on a button
  // inside one of these boxes, and that button must outlive its own signal. Hiding and unparenting
  // take the old box off the dialog at once.
  while (QLayoutItem* item = boxes_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
  copyNotices_ = nullptr;
  const ColorScheme& c = appColors();
  // Reused for the boxes below; makeDialogBox() points it at the new box's column each time, so
  // rows must be added before the next box is made.
  QVBoxLayout* lines = nullptr;
  if (!droppedActionTypes_.empty()) {
    QFrame* box = makeDialogBox(QStringLiteral("droppedTypesBox"), c.errorContainer, c.onErrorContainer,
                                MaterialIcon::Warning, QLatin1String(kDroppedActionsHeading), lines);
    for (const auto& [kind, count] : droppedActionTypes_) {
      QLabel* l = makeOutsideTextLabel(droppedActionLine(kind, count), TextRole::BodySmall);
      l->setObjectName(QStringLiteral("droppedType"));
      lines->addWidget(l);
    }
    lines->addWidget(makeWrappedLabel(QLatin1String(kDroppedActionsAdvice), TextRole::BodySmall));
    boxes_->addWidget(box);
  }
  if (!parserNotices_.isEmpty()) {
    QFrame* box = makeDialogBox(
        QStringLiteral("noticesBox"), c.tertiaryContainer, c.onTertiaryContainer, MaterialIcon::InfoOutline,
        QStringLiteral("Parser notices -- your import will work, but the AI response included fields this app does "
                       "not use. Copy and send these back to the AI to clean up:"),
        lines);
    addListLines(lines, parserNotices_, QStringLiteral("notice"));
    auto* copy = makeButton(noticesCopied_ ? QStringLiteral("Copied!") : QStringLiteral("Copy notices"),
                            ButtonVariant::Text);
    copy->setObjectName(QStringLiteral("copyNotices"));
    copy->setIcon(materialIcon(noticesCopied_ ? MaterialIcon::Check : MaterialIcon::ContentCopy, c.onTertiaryContainer));
    connect(copy, &QPushButton::clicked, this, &ExternalAiImportDialog::copyNotices);
    lines->addWidget(copy, 0, Qt::AlignRight);
    copyNotices_ = copy;
    boxes_->addWidget(box);
  }
  if (!cardWarnings_.isEmpty()) {
    QFrame* box = makeDialogBox(QStringLiteral("cardWarningsBox"), c.tertiaryContainer, c.onTertiaryContainer,
                                MaterialIcon::Warning, QStringLiteral("Card warnings -- review before importing:"), lines);
    addListLines(lines, cardWarnings_, QStringLiteral("cardWarning"));
    boxes_->addWidget(box);
  }
  if (!questions_.isEmpty()) {
    QFrame* box = makeDialogBox(QStringLiteral("questionsBox"), c.secondaryContainer, c.onSecondaryContainer,
                                kQuestionGlyph,
                                QStringLiteral("The AI had questions about some items -- review before importing:"),
                                lines);
    addListLines(lines, questions_, QStringLiteral("question"));
    boxes_->addWidget(box);
  }
}

// ---- the intro ----

IntroStep::IntroStep(FinanceBuilderProvider* provider, bool fromOnboarding, QWidget* parent)
    : QWidget(parent), provider_(provider), fromOnboarding_(fromOnboarding) {
  setObjectName(QStringLiteral("IntroStep"));
  const ColorScheme& c = appColors();
  auto* column = new QWidget;
  auto* col = new QVBoxLayout(column);
  col->setSpacing(12);
  // This stretch and the one after the skip button share the spare height, which keeps the content
  // in the vertical middle.
  col->addStretch(1);
  col->addWidget(new IconView(MaterialIcon::AutoAwesome, 56, c.primary), 0, Qt::AlignHCenter);
  col->addSpacing(4);
  QLabel* heading = makeBoldLabel(QStringLiteral("Build your financial profile from statements"), TextRole::HeadlineSmall);
  heading->setWordWrap(true);
  heading->setAlignment(Qt::AlignCenter);
  col->addWidget(heading);
  QLabel* text = makeWrappedLabel(
      QStringLiteral("Add any combination of bank, credit card, investment, savings, and loan statements. The AI "
                     "extracts accounts, balances, and transactions. You review everything before anything is saved."),
      TextRole::BodyMedium, true);
  text->setAlignment(Qt::AlignCenter);
  col->addWidget(text);
  col->addSpacing(12);

  // Builds a button that fills the column's width and appends it at once, so the order of the
  // calls is the order on screen. The caller connects the returned button.
  const auto addButton = [col](const QString& label, ButtonVariant variant, MaterialIcon glyph, const QColor& ink,
                               const char* name) {
    QPushButton* b = makeButton(label, variant);
    b->setObjectName(QLatin1String(name));
    b->setIcon(materialIcon(glyph, ink));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    col->addWidget(b);
    return b;
  };
  QPushButton* start =
      addButton(QStringLiteral("Start building"), ButtonVariant::Filled, MaterialIcon::Add, c.onPrimary, "introStart");
  connect(start, &QPushButton::clicked, this, [this] {
    if (provider_) provider_->startSession();
  });
  QPushButton* excel = addButton(QStringLiteral("Import from Excel"), ButtonVariant::Outlined, kTableGlyph, c.primary,
                                 "introExcel");
  connect(excel, &QPushButton::clicked, this, [this] { pushNamedFrom(this, QStringLiteral("/ai/excel-import")); });
  QPushButton* paste = addButton(QStringLiteral("Paste from external AI"), ButtonVariant::Outlined, kBracesGlyph,
                                 c.primary, "introPaste");
  connect(paste, &QPushButton::clicked, this, [this] { showExternalAiDialog(); });
  QPushButton* skipButton = makeButton(QStringLiteral("Skip -- I'll enter data manually"), ButtonVariant::Text);
  skipButton->setObjectName(QStringLiteral("introSkip"));
  connect(skipButton, &QPushButton::clicked, this, &IntroStep::skip);
  col->addWidget(skipButton, 0, Qt::AlignHCenter);
  col->addStretch(1);
  finance_builder_ui::layOutColumnPage(this, QStringLiteral("Finance Builder"), false, column, 480);
}

ModalOverlay* IntroStep::showExternalAiDialog() {
  // The overlay is returned to the caller as well as watched here; the dialog itself knows nothing
  // of the provider.
  ModalOverlay* overlay = ExternalAiImportDialog::open(this);
  QPointer<IntroStep> self(this);
  connect(overlay, &ModalOverlay::finished, this, [self](const QVariant& result) {
    // The dialog can outlast the screen that opened it. A result arriving after the screen was
    // destroyed or hidden is dropped, so it can't start a session behind another screen.
    if (!self || !self->isVisible() || !self->provider_) return;
    // Cancelling delivers a variant without a plan. Converting that would yield a
    // default-constructed result and start a session with it, so the type is compared first.
    if (result.metaType() != QMetaType::fromType<ActionPlanResult>()) return;
    self->provider_->startWithResult(kExternalAiFileName, result.value<ActionPlanResult>());
  });
  return overlay;
}

void IntroStep::skip() {
  if (fromOnboarding_) {
    // Onboarding has no earlier screen worth returning to here: the whole stack is replaced by the
    // dashboard. If no navigator is found nothing happens, and the return below keeps the ordinary
    // closing path out of it.
    if (AppNavigator* nav = nearestNavigator(this)) nav->pushNamedAndRemoveAll(QStringLiteral("/dashboard"));
    return;
  }
  finance_builder_ui::closeOrGoHome(this);
}

void registerIntroStep() {
  // The host calls the factory with its current context. The screen is created without a parent,
  // so the host has to take it into its own widgets.
  registerBuilderStepScreen(builderStepScreenName(SessionStep::intro), [](const BuilderStepContext& c) -> QWidget* {
    return new IntroStep(c.provider, c.fromOnboarding);
  });
}

}  // namespace cw
