/*
 * Shows a queued document as a card and its validation issues in a bottom sheet. The card's
 * constructor reads the document once and connects to no provider signal, so a new status shows
 * only on a newly built card. The sheet does listen: each changed signal rebuilds its badges and
 * issue cards from the document it holds. Neither edits the document itself; retries and the
 * "Include anyway" switch go to the provider with the document's id, and removal goes to the
 * callback the card was given.
 */
#include "features/ai/finance_builder/ui/document_queue_item.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "features/ai/finance_builder/data/document_issue_texts.h"
#include "features/ai/finance_builder/data/finance_builder_analysis.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/document_step_parts.h"
#include "features/ai/ui/components/ai_settings_link.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/sheet_grip.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QWidget* makeQueueStatusIcon(DocParseStatus status) {
  // There is no default branch, so a compiler that checks enum switches can point out a status
  // added later. The error case leaves the switch and shares the icon below with any value not
  // listed.
  switch (status) {
    case DocParseStatus::processing: {
      auto* spinner = new BusySpinner(20, appColors().primary);
      spinner->setObjectName(QStringLiteral("statusProcessing"));
      return spinner;
    }
    case DocParseStatus::done: {
      auto* icon = new IconView(MaterialIcon::CheckCircle, 20, appColors().primary);
      icon->setObjectName(QStringLiteral("statusDone"));
      return icon;
    }
    case DocParseStatus::error:
      break;
  }
  auto* icon = new IconView(builder_docs::kErrorIcon, 20, appColors().error);
  icon->setObjectName(QStringLiteral("statusError"));
  return icon;
}

QLabel* colouredPlain(const QString& text, TextRole role, const QColor& color, const char* name) {
  QLabel* label = builder_docs::plainLabel(text, role);
  label->setObjectName(QLatin1String(name));
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  return label;
}

}  // namespace

// Card ---------------------------------------------------------------------------

DocumentQueueItem::DocumentQueueItem(QueuedDocumentPtr doc, FinanceBuilderProvider& provider,
                                     std::function<void()> onRemove, QWidget* parent)
    : QFrame(parent), doc_(std::move(doc)), provider_(provider) {
  setObjectName(QStringLiteral("DocumentQueueItem"));
  // All cards share one object name; the id as a property tells which document a card stands for.
  setProperty("documentId", doc_->id);
  // The selector with the object name keeps background and border on the card. A bare rule would
  // be inherited by the labels and buttons inside it.
  setStyleSheet(QStringLiteral("QFrame#DocumentQueueItem { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(cssColor(appColors().surfaceContainerLow), cssColor(appColors().outlineVariant)));
  const ColorScheme& c = appColors();
  const QueuedDocument& d = *doc_;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(12);
  row->addWidget(makeQueueStatusIcon(d.status), 0, Qt::AlignTop);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* name = builder_docs::plainLabel(d.displayName(), TextRole::TitleSmall, false, true);
  name->setObjectName(QStringLiteral("documentName"));
  texts->addWidget(name);
  QLabel* type = builder_docs::plainLabel(d.docTypeLabel(), TextRole::BodySmall, true);
  type->setObjectName(QStringLiteral("documentType"));
  texts->addWidget(type);
  // The records the builder takes of this document, as the import's summary
  // counted them, and those it leaves out.
  const BuilderImportOutlook outlook =
      d.result ? builderImportOutlook(d.result->actions, d.result->heldBack) : BuilderImportOutlook();
  // The test is on the records offered, not on those applied, so a document whose records are all
  // left out still gets its line. With 10 applied and 2 left out, it ends in "to import · 2 not
  // imported"; with none left out the second half is dropped.
  if (d.status == DocParseStatus::done && outlook.offered > 0) {
    QString count = builder_docs::countOf(outlook.applied, QStringLiteral("record")) + QStringLiteral(" to import");
    if (outlook.leftOut() > 0)
      count += QStringLiteral(" · ") + QString::number(outlook.leftOut()) + QStringLiteral(" not imported");
    texts->addWidget(colouredPlain(count, TextRole::BodySmall, c.primary, "documentActionCount"));
  }
  // The strip appears as soon as there is any issue, and "Tap to review" with it. Each chip needs
  // its own count above zero, so a document with warnings only shows no error chip.
  if (!d.validationIssues.empty()) {
    QPointer<DocumentQueueItem> self(this);
    auto* badges = new builder_docs::TapArea([self] {
      if (self) self->openValidationSheet();
    });
    badges->setObjectName(QStringLiteral("issueBadges"));
    auto* badgeRow = new QHBoxLayout(badges);
    badgeRow->setContentsMargins(0, 4, 0, 0);
    badgeRow->setSpacing(6);
    if (const int e = d.validationErrorCount(); e > 0) {
      QLabel* chip = builder_docs::makeCountChip(builder_docs::countOf(e, QStringLiteral("error")), c.errorContainer, c.onErrorContainer);
      chip->setObjectName(QStringLiteral("errorBadge"));
      badgeRow->addWidget(chip);
    }
    if (const int w = d.validationWarningCount(); w > 0) {
      QLabel* chip = builder_docs::makeCountChip(builder_docs::countOf(w, QStringLiteral("warning")), c.tertiaryContainer, c.onTertiaryContainer);
      chip->setObjectName(QStringLiteral("warningBadge"));
      badgeRow->addWidget(chip);
    }
    QLabel* tap = makeLabel(QStringLiteral("Tap to review"), TextRole::LabelSmall, true);
    tap->setObjectName(QStringLiteral("tapToReview"));
    badgeRow->addWidget(tap);
    badgeRow->addStretch(1);
    badges->passThroughChildren();
    texts->addWidget(badges);
  }
  if (d.status == DocParseStatus::processing) {
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("documentProgress"));
    // A range of 0 to 0 turns a QProgressBar into a busy indicator: it shows that work goes on,
    // not how much is done.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    texts->addSpacing(4);
    texts->addWidget(bar);
  }
  // The status alone is not enough: a failed document without an error text keeps its icon and
  // shows no empty line.
  if (d.status == DocParseStatus::error && d.error) {
    auto* error = new builder_docs::ClampedLabel(*d.error, 2);
    error->setObjectName(QStringLiteral("documentError"));
    setTextRole(error, TextRole::BodySmall);
    error->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
    texts->addWidget(error);
  }
  texts->addStretch(1);
  row->addLayout(texts, 1);

  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(4);
  // The handlers below take the id and a guarded provider pointer by value. A retry may change the
  // queue and cost this card its place while the click is still being handled, so they do not
  // reach back into it.
  const QString id = d.id;
  QPointer<FinanceBuilderProvider> owner(&provider_);
  // Only a document whose bytes are kept can be parsed again: a refused
  // file or a PDF that did not render offers no dead "Retry".
  // A server that did not answer or settings that allow no request: the
  // way to the settings, beside the retry.
  if (d.status == DocParseStatus::error && d.errorToSettings) {
    QPushButton* configure = makeButton(QLatin1String(kConfigureAiLabel), ButtonVariant::Text);
    configure->setObjectName(QStringLiteral("documentAiSettings"));
    connect(configure, &QPushButton::clicked, this, [this] { openAiSettingsFrom(this); });
    buttons->addWidget(configure);
  }
  // At most one "Retry" is shown. A failed document is parsed again; a finished one with issues
  // goes through retryAutoFix instead. A failed document that cannot be retried gets neither,
  // since the second branch asks for the done status.
  if (d.status == DocParseStatus::error && provider_.canRetryDocument(d.id)) {
    QPushButton* retry = makeButton(QStringLiteral("Retry"), ButtonVariant::Text);
    retry->setObjectName(QStringLiteral("retryDocument"));
    connect(retry, &QPushButton::clicked, this, [owner, id] {
      if (owner) owner->retryDocument(id);
    });
    buttons->addWidget(retry);
  } else if (d.status == DocParseStatus::done && !d.validationIssues.empty() && d.rawResponse) {
    // Pasted JSON has no raw reply, so it never gets this.
    QPushButton* retry = makeButton(QStringLiteral("Retry"), ButtonVariant::Text);
    retry->setObjectName(QStringLiteral("retryAutoFix"));
    connect(retry, &QPushButton::clicked, this, [owner, id] {
      if (owner) owner->retryAutoFix(id);
    });
    buttons->addWidget(retry);
  }
  QPushButton* remove = makeButton(QStringLiteral("Remove"), ButtonVariant::Text);
  remove->setObjectName(QStringLiteral("removeDocument"));
  // A document still being processed cannot be removed from its card. The button's state is set
  // once, like the rest of the card.
  remove->setEnabled(d.status != DocParseStatus::processing);
  // The callback is moved into the handler, so onRemove must not be used in the constructor after
  // this point. Calling an empty std::function throws, hence the check.
  connect(remove, &QPushButton::clicked, this, [onRemove = std::move(onRemove)] {
    if (onRemove) onRemove();
  });
  buttons->addWidget(remove);
  buttons->addStretch(1);
  row->addLayout(buttons);
}

// A free function, so the sheet can be opened from any widget that has the document; the card's
// own openValidationSheet() comes through here too. The sheet is created without a parent and
// handed to the overlay.
ModalOverlay* openValidationReport(QWidget* context, QueuedDocumentPtr doc, FinanceBuilderProvider& provider) {
  auto* sheet = new ValidationReportSheet(std::move(doc), provider);
  return ModalOverlay::open(context, sheet, OverlayOptions::bottomSheet());
}

ModalOverlay* DocumentQueueItem::openValidationSheet() { return openValidationReport(this, doc_, provider_); }

// Sheet --------------------------------------------------------------------------

ValidationReportSheet::ValidationReportSheet(QueuedDocumentPtr doc, FinanceBuilderProvider& provider, QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), provider_(&provider) {
  setObjectName(QStringLiteral("ValidationReportSheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 4, 0, 0);
  column->setSpacing(0);
  // The grip works through these two functions only, so a drag passes the limits in
  // setHeightFraction like any other change of height.
  column->addWidget(new DragSheetGrip(
      this, [this] { return heightFraction(); }, [this](double f) { setHeightFraction(f); }));
  // Everything below the grip scrolls with the sheet; its height is the
  // sheet's share of the window, never what the wrapped texts would need.
  QVBoxLayout* content = nullptr;
  // Sets content, which is null until this call; the sections below are added to it in the order
  // they appear.
  column->addWidget(builder_docs::makeScrollingColumn(content, QMargins(20, 4, 20, 16), 8), 1);
  content->addWidget(makeBoldLabel(QStringLiteral("Validation Issues"), TextRole::TitleLarge));
  auto* badgeHolder = new QWidget;
  badges_ = new QVBoxLayout(badgeHolder);
  badges_->setContentsMargins(0, 0, 0, 0);
  content->addWidget(badgeHolder);
  content->addWidget(makeWrappedLabel(
      QStringLiteral("Errors are excluded from import by default. Toggle \"Include anyway\" to override."),
      TextRole::BodySmall, true));
  content->addWidget(makeDivider());
  auto* listHolder = new QWidget;
  list_ = new QVBoxLayout(listHolder);
  list_->setContentsMargins(0, 8, 0, 0);
  list_->setSpacing(8);
  content->addWidget(listHolder);
  // The sheet stays open while switches are toggled, and this connection is what brings their
  // effect back into the counts and cards. The first refresh() comes last because it needs badges_
  // and list_.
  connect(&provider, &FinanceBuilderProvider::changed, this, &ValidationReportSheet::refresh);
  refresh();
}

void ValidationReportSheet::setHeightFraction(double fraction) {
  // The fraction is a share of the window's height. It is clamped before it is stored, so
  // sizeHint() can use it as it is, and the layout is asked again because nothing else would
  // notice that the hint has changed.
  fraction_ = std::clamp(fraction, kMinFraction, kMaxFraction);
  relayoutSheet(this);
}

QSize ValidationReportSheet::sizeHint() const {
  const QWidget* w = window();
  // window() returns the widget itself while it has no parent window, and a share of its own
  // height would be circular, so 560 stands in until the sheet is placed. In a window 800 high, a
  // fraction of 0.5 gives 400.
  const int height = w && w != this ? int(w->height() * fraction_) : 560;
  return {640, height};
}

void ValidationReportSheet::refresh() {
  const ColorScheme& c = appColors();
  const QueuedDocument& d = *doc_;
  // Badges and cards are both rebuilt from scratch. Widgets in these two layouts do not survive a
  // refresh, so no pointer to them may be kept.
  clearLayoutLater(badges_);
  auto* badgeRow = new QHBoxLayout;
  badgeRow->setSpacing(6);
  if (const int e = d.validationErrorCount(); e > 0) {
    QLabel* chip = builder_docs::makeCountChip(builder_docs::countOf(e, QStringLiteral("error")) + QStringLiteral(" (excluded)"), c.errorContainer,
                                 c.onErrorContainer);
    chip->setObjectName(QStringLiteral("sheetErrorBadge"));
    badgeRow->addWidget(chip);
  }
  if (const int w = d.validationWarningCount(); w > 0) {
    QLabel* chip = builder_docs::makeCountChip(builder_docs::countOf(w, QStringLiteral("warning")) + QStringLiteral(" (included)"),
                                 c.tertiaryContainer, c.onTertiaryContainer);
    chip->setObjectName(QStringLiteral("sheetWarningBadge"));
    badgeRow->addWidget(chip);
  }
  badgeRow->addStretch(1);
  badges_->addLayout(badgeRow);

  clearLayoutLater(list_);
  // A card per error (each with its switch) and per kind of warning: one
  // kind repeated on every row is one card with its count.
  const auto addCard = [&](bool isError, const QString& head, const QString& message, const QString& fixText) {
    auto* card = new QFrame;
    card->setObjectName(isError ? QStringLiteral("issueCardError") : QStringLiteral("issueCardWarning"));
    // The selector is the card's own object name, which differs for errors and warnings, so the
    // name has to be set before this line.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }")
                            .arg(card->objectName(),
                                 cssColor(withAlpha(isError ? c.errorContainer : c.tertiaryContainer, 0.25))));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto* headRow = new QHBoxLayout;
    headRow->setSpacing(8);
    headRow->addWidget(isError ? new IconView(MaterialIcon::ErrorOutline, 18, c.error)
                               : new IconView(MaterialIcon::Warning, 18, c.tertiary));
    auto* summary = new ElidedLabel(head);
    summary->setObjectName(QStringLiteral("issueActionSummary"));
    // The summary is built from the document's records. A QLabel guesses the format by default,
    // and text that looks like markup would be rendered instead of shown as written.
    summary->setTextFormat(Qt::PlainText);
    setTextRole(summary, TextRole::BodyMedium);
    summary->setStyleSheet(QStringLiteral("font-weight: 600;"));
    headRow->addWidget(summary, 1);
    column->addLayout(headRow);
    QLabel* messageLabel = builder_docs::plainLabel(message, TextRole::BodyMedium, false, true);
    messageLabel->setObjectName(QStringLiteral("issueMessage"));
    column->addWidget(messageLabel);
    QLabel* fix = builder_docs::plainLabel(QStringLiteral("Suggested fix: ") + fixText, TextRole::BodySmall, true, true);
    fix->setObjectName(QStringLiteral("issueFix"));
    fix->setStyleSheet(QStringLiteral("font-style: italic;"));
    column->addWidget(fix);
    list_->addWidget(card);
    // Handed back so that an error card can get its switch row at the end; the warning calls
    // ignore it.
    return column;
  };
  // Each kind of warning shows where its first one stands.
  std::vector<const ValidationIssue*> warnings;
  // Pointers into the document's issues, which therefore must not change while this function runs.
  // The positions in the groups below index this vector, not validationIssues.
  for (const ValidationIssue& issue : d.validationIssues)
    if (issue.severity() != ValidationSeverity::error) warnings.push_back(&issue);
  const std::vector<IssueKindGroup> groups = groupIssuesByKind(warnings);
  QHash<const ValidationIssue*, const IssueKindGroup*> firstOf;
  // Keyed by the address of each group's first warning. Take an error, then warnings of kinds a,
  // b, a: group a holds positions 0 and 2, group b holds 1, and the keys are the first two
  // warnings. The values point into groups, which has to outlive the map.
  for (const IssueKindGroup& group : groups) firstOf.insert(warnings[group.positions.front()], &group);
  for (size_t i = 0; i < d.validationIssues.size(); ++i) {
    const ValidationIssue& issue = d.validationIssues[i];
    if (issue.severity() != ValidationSeverity::error) {
      const IssueKindGroup* group = firstOf.value(&issue);
      // This warning is not the first of its kind, so it is already counted on an earlier card. In
      // the example above, the third warning stops here and the list has three cards for four
      // issues.
      if (!group) continue;
      // A kind that occurs once is described by its own record. A repeated kind gets the group's
      // title, with its first message as the example.
      if (group->positions.size() == 1) addCard(false, issueActionSummary(d, issue), issue.message(), issue.fix());
      else addCard(false, issueKindGroupTitle(*group), QStringLiteral("Such as: ") + issue.message(), issue.fix());
      continue;
    }
    QVBoxLayout* column = addCard(true, issueActionSummary(d, issue), issue.message(), issue.fix());
    const QString id = d.id;
    // The index in validationIssues, not the card's place in the list. Grouped warnings make the
    // two differ: an error at index 4 may be the third card, and the provider still has to be told
    // 4.
    const int position = static_cast<int>(i);
    QPointer<FinanceBuilderProvider> owner = provider_;
    // The switch starts from the issue's stored state and a change goes to the provider only. The
    // handler carries id, position and guarded pointer as copies, so it does not depend on this
    // function's locals.
    column->addLayout(builder_docs::includeAnywayRow(issue.includeAnyway, this, [owner, id, position] {
      if (owner) owner->toggleIssueIncludeAnyway(id, position);
    }));
  }
}

}  // namespace cw
