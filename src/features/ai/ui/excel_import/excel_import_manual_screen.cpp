/*
 * Shows a two-step page where the user copies a prompt out and pastes a chatbot's JSON reply back,
 * then turns that reply into an import plan. The handlers that change state end in refresh(),
 * which brings the widgets in line with it. A reply leads to one of three outcomes: an error text,
 * a warning about dropped actions that the user can override, or a plan in result_. Once result_
 * is set, the summary takes the place of the entry page, and from there the plan goes on to the
 * finance builder or is discarded.
 */
#include "features/ai/ui/excel_import/excel_import_manual_screen.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "features/ai/data/action_plan_prompt.h"
#include "features/ai/data/converter_prompt.h"
#include "features/ai/data/external_ai_checks.h"
#include "features/ai/ui/excel_import/excel_import_services.h"
#include "features/ai/ui/excel_import/import_summary_view.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

ExcelImportManualScreen::ExcelImportManualScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ExcelImportManualScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  views_ = new QStackedWidget;
  entry_ = buildEntryView();
  views_->addWidget(entry_);
  layout->addWidget(makeTitledPage(QStringLiteral("Manual Excel Import"), views_, [this] { onBack(); }));
  // refresh() uses the buttons, the paste field and the error label, so it can run only after
  // buildEntryView() has created them.
  refresh();
}

QWidget* ExcelImportManualScreen::buildEntryView() {
  const ColorScheme& c = appColors();
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("entryView"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  scroll->setWidget(content);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(20, 16, 20, 20);
  col->setSpacing(10);

  col->addWidget(makeBoldLabel(QStringLiteral("Step 1 -- Copy the prompt"), TextRole::TitleMedium));
  col->addWidget(makeWrappedLabel(QStringLiteral("Copy the prompt below and paste it into ChatGPT, Claude, or any other "
                                                 "AI. Then paste your spreadsheet data at the bottom of the prompt "
                                                 "before sending."),
                                  TextRole::BodySmall, true));
  auto* prompt = new QPlainTextEdit(manualConverterPrompt());
  prompt->setObjectName(QStringLiteral("promptBox"));
  nameField(prompt, QStringLiteral("Prompt to copy"));
  prompt->setReadOnly(true);
  // The app style sheet sets the editors' font, so the small fixed face goes there too.
  prompt->setStyleSheet(QStringLiteral("QPlainTextEdit#promptBox { font-family: \"%1\"; font-size: 11px; }")
                            .arg(QFontDatabase::systemFont(QFontDatabase::FixedFont).family()));
  prompt->setFixedHeight(220);
  col->addWidget(prompt);
  copyButton_ = makeButton(QString(), ButtonVariant::Filled);
  copyButton_->setObjectName(QStringLiteral("copyPrompt"));
  connect(copyButton_, &QPushButton::clicked, this, &ExcelImportManualScreen::copyPrompt);
  col->addWidget(copyButton_, 0, Qt::AlignLeft);

  col->addSpacing(8);
  col->addWidget(makeBoldLabel(QStringLiteral("Step 2 -- Paste the AI response"), TextRole::TitleMedium));
  col->addWidget(makeWrappedLabel(QStringLiteral("After the AI replies with JSON, paste the entire response below."),
                                  TextRole::BodySmall, true));
  paste_ = new QPlainTextEdit;
  paste_->setObjectName(QStringLiteral("pasteField"));
  nameField(paste_, QStringLiteral("AI response"));
  paste_->setPlaceholderText(QStringLiteral("Paste JSON here..."));
  // The field's height is held between 8 and 20 text lines: with a line spacing of 15 pixels that
  // is 136 to 316 pixels.
  const int line = paste_->fontMetrics().lineSpacing();
  paste_->setMinimumHeight(line * 8 + 16);
  paste_->setMaximumHeight(line * 20 + 16);
  col->addWidget(paste_);
  errorLabel_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  errorLabel_->setObjectName(QStringLiteral("pasteError"));
  errorLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(c.error.name()));
  col->addWidget(errorLabel_);

  // An empty place between the error text and the review button, which rebuildDroppedBox() fills
  // and empties.
  droppedSlot_ = new QVBoxLayout;
  droppedSlot_->setSpacing(8);
  col->addLayout(droppedSlot_);

  reviewButton_ = makeButton(QStringLiteral("Review Import"), ButtonVariant::Filled);
  reviewButton_->setObjectName(QStringLiteral("reviewImport"));
  connect(reviewButton_, &QPushButton::clicked, this, &ExcelImportManualScreen::parseResponse);
  col->addWidget(reviewButton_);
  col->addStretch(1);
  return scroll;
}

void ExcelImportManualScreen::copyPrompt() {
  excel_import::copyWithFeedback(this, manualConverterPrompt(), copied_, [this] { refresh(); });
}

void ExcelImportManualScreen::parseResponse() {
  // Trimming makes a reply of nothing but blanks or line breaks count as empty.
  const QString text = paste_->toPlainText().trimmed();
  if (text.isEmpty()) {
    error_ = QStringLiteral("Paste the AI JSON response above.");
    dropped_.clear();
    refresh();
    return;
  }
  parsing_ = true;
  error_.reset();
  dropped_.clear();
  refresh();
  auto [parseError, plan] = parseAndValidateActionPlan(text);
  // Cleared before the outcome is sorted, so the refresh at the end enables the field and the
  // button again on all three paths.
  parsing_ = false;
  if (!plan) {
    error_ = QStringLiteral("Could not parse the JSON. ") + parseError.value_or(QString()) +
             QStringLiteral("\n\nMake sure you copied the full AI response.");
  } else if (!plan->droppedActionCounts.empty()) {
    // The plan is held back when actions were dropped: only the counts are kept, result_ stays as
    // it was, and the user decides through proceedAnyway().
    dropped_ = plan->droppedActionCounts;
  } else {
    result_ = filterExternalAiResult(*plan);
  }
  refresh();
}

void ExcelImportManualScreen::proceedAnyway() {
  // The plan was not kept with the warning, so the field is parsed afresh and edits made since
  // then count. If the text no longer parses, nothing changes and the warning stays. Dropped
  // actions are not looked at a second time, since the user has accepted them.
  auto [parseError, plan] = parseAndValidateActionPlan(paste_->toPlainText().trimmed());
  if (!plan) return;
  dropped_.clear();
  result_ = filterExternalAiResult(*plan);
  refresh();
}

void ExcelImportManualScreen::proceedToBuilder() {
  if (!result_) return;
  excel_import::openFinanceBuilder(this, *result_, kFileName);
}

// Keeps the pasted text and copied_, so a user who comes back from the summary can correct the
// reply without pasting it again.
void ExcelImportManualScreen::resetToEntry() {
  result_.reset();
  error_.reset();
  dropped_.clear();
  refresh();
}

void ExcelImportManualScreen::onBack() {
  // Back goes one step at a time: from the summary to the entry page, and from the entry page out
  // of the screen.
  if (result_) {
    resetToEntry();
  } else {
    closeScreen(this);
  }
}

void ExcelImportManualScreen::rebuildDroppedBox() {
  // The click that leads here can come from the "Proceed anyway" button inside this very box, so
  // the box goes to discardLater() instead of being deleted on the spot. The pointer is cleared at
  // once because refresh() takes a non-null droppedBox_ to mean that a box is shown.
  excel_import::discardLater(droppedBox_);
  droppedBox_ = nullptr;
  if (dropped_.empty()) return;
  const ColorScheme& c = appColors();
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("droppedKinds"));
  auto* v = new QVBoxLayout(holder);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(8);
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("droppedBox"));
  box->setStyleSheet(QStringLiteral("QFrame#droppedBox { background: %1; border-radius: 12px; } QLabel { color: %2; }")
                         .arg(c.errorContainer.name(), c.onErrorContainer.name()));
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(14, 12, 14, 12);
  h->setSpacing(10);
  auto* icon = new QLabel;
  icon->setPixmap(materialPixmap(MaterialIcon::Warning, 20, c.error));
  icon->setFixedSize(20, 20);
  h->addWidget(icon, 0, Qt::AlignTop);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(4);
  QLabel* head = makeBoldLabel(QLatin1String(kDroppedActionsHeading), TextRole::BodyMedium);
  head->setWordWrap(true);
  lines->addWidget(head);
  for (const auto& [kind, count] : dropped_) {
    QLabel* l = makeWrappedLabel(droppedActionLine(kind, count), TextRole::BodySmall);
    l->setTextFormat(Qt::PlainText);  // the kind is the chatbot's text
    l->setObjectName(QStringLiteral("droppedKind"));
    lines->addWidget(l);
  }
  lines->addWidget(makeWrappedLabel(QLatin1String(kDroppedActionsAdvice), TextRole::BodySmall));
  h->addLayout(lines, 1);
  v->addWidget(box);
  QPushButton* anyway = makeButton(QStringLiteral("Proceed anyway (import partial data)"), ButtonVariant::Outlined);
  anyway->setObjectName(QStringLiteral("proceedAnyway"));
  connect(anyway, &QPushButton::clicked, this, &ExcelImportManualScreen::proceedAnyway);
  v->addWidget(anyway);
  droppedBox_ = holder;
  droppedSlot_->addWidget(holder);
}

void ExcelImportManualScreen::refresh() {
  copyButton_->setText(copied_ ? QStringLiteral("Copied!") : QStringLiteral("Copy Prompt"));
  copyButton_->setIcon(materialIcon(copied_ ? MaterialIcon::Check : MaterialIcon::ContentCopy, appColors().onPrimary));
  paste_->setEnabled(!parsing_);
  reviewButton_->setEnabled(!parsing_);
  errorLabel_->setVisible(error_.has_value());
  errorLabel_->setText(error_.value_or(QString()));
  const bool boxShown = droppedBox_ != nullptr;
  // Runs also when dropped_ has just become empty, since the old box then has to go; with no box
  // and no counts there is nothing to do.
  if (boxShown || !dropped_.empty()) rebuildDroppedBox();
  // The last argument makes the summary page from the plan; the page's two callbacks lead back
  // into this screen.
  excel_import::showPlanOrEntry(views_, entry_, summary_, result_, [this](const ActionPlanResult& plan) {
    return new ImportSummaryView(plan, kFileName, [this] { proceedToBuilder(); }, [this] { resetToEntry(); });
  });
}

// Null while no summary exists, as the cast passes a null pointer through.
ImportSummaryView* ExcelImportManualScreen::summary() const { return qobject_cast<ImportSummaryView*>(summary_); }

}  // namespace cw
