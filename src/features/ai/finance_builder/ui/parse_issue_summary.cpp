/*
 * Sorts a session's validation issues by severity and lays them out with its reconciliation gaps
 * as one card. The constructor sets up the lasting parts, the copy button and an empty holder, and
 * refresh() then builds a new holder from the session and swaps it in. A click on a section header
 * flips that section's flag and runs refresh() again, so the flags carry the open sections from
 * one build to the next. Toggles and retries go to the provider by document id, while the raw
 * reply is shown in an overlay that works on its own copy of the text.
 */
#include "features/ai/finance_builder/ui/parse_issue_summary.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "features/ai/finance_builder/data/document_issue_texts.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/document_step_parts.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The retry note in refresh() spells out "3 fixes" as fixed text, so the two have to change
// together.
constexpr int kRetryFixAttempts = 3;

// One issue together with the document it came from. The entries live as long as one refresh()
// call, because the issue pointer leads into the document's own vector and goes stale once that
// vector changes.
struct SummaryDocIssue {
  QString docName;
  const ValidationIssue* issue;
  // The position among all of the document's issues, not among those of the same severity. With a
  // warning, an error and an error, the two errors carry 1 and 2, and that is what
  // toggleIssueIncludeAnyway() is given.
  int issueIndex;
  QueuedDocumentPtr doc;
};

// The section's header: a coloured bar, the title in small spaced capitals
// and the open/closed chevron; the whole row toggles.
QPushButton* makeSummarySectionHeader(const QString& title, bool expanded, const QColor& color, const char* name) {
  // The children go into a layout set on the button itself, which makes them child widgets of the
  // button. The caller connects the click, as the header knows nothing of the flag it stands for.
  auto* header = new QPushButton;
  header->setObjectName(QLatin1String(name));
  header->setCursor(Qt::PointingHandCursor);
  header->setFlat(true);
  header->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
  header->setMinimumHeight(32);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(8);
  auto* bar = new QFrame;
  // The bar's width of 3 and the row's spacing of 8 put the title 11 from the left. The rows below
  // use 11 as their left margin to line up with it.
  bar->setFixedSize(3, 14);
  bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 1px;").arg(cssColor(color)));
  row->addWidget(bar);
  QLabel* label = makeLabel(title, TextRole::LabelSmall);
  label->setObjectName(QStringLiteral("sectionTitle"));
  label->setStyleSheet(
      QStringLiteral("color: %1; font-weight: bold; letter-spacing: 0.5px;").arg(cssColor(color)));
  row->addWidget(label, 1);
  auto* chevron = new IconView(expanded ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, 18, color);
  row->addWidget(chevron);
  // Mouse events pass through the bar, title and chevron to the button, so a press anywhere on the
  // row counts as a click. The loop has to come after the last addWidget(), since findChildren()
  // finds just the widgets already there.
  for (QWidget* w : header->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  return header;
}

QWidget* makeSummaryIssueRow(const QString& docName, bool showDocName, const ValidationIssue& issue,
                             std::function<void()> onToggle) {
  // Builds the row for a single issue. An empty onToggle makes it a plain warning row without the
  // include-anyway line; a filled one makes it an error row.
  auto* row = new QWidget;
  // The object name follows from whether a toggle was given, not from the issue's severity, so it
  // has to be read before onToggle is moved away below.
  row->setObjectName(onToggle ? QStringLiteral("summaryErrorRow") : QStringLiteral("summaryWarningRow"));
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(11, 4, 0, 4);
  column->setSpacing(2);
  if (showDocName) {
    QLabel* name = builder_docs::plainLabel(docName, TextRole::LabelSmall, true);
    name->setObjectName(QStringLiteral("summaryDocName"));
    name->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(name);
  }
  QLabel* message = builder_docs::plainLabel(issue.message(), TextRole::BodySmall, false, true);
  message->setObjectName(QStringLiteral("summaryIssueMessage"));
  column->addWidget(message);
  QLabel* fix = builder_docs::plainLabel(QStringLiteral("Fix: ") + issue.fix(), TextRole::BodySmall, true, true);
  fix->setStyleSheet(QStringLiteral("font-style: italic;"));
  column->addWidget(fix);
  if (onToggle) column->addLayout(builder_docs::includeAnywayRow(issue.includeAnyway, row, std::move(onToggle)));
  return row;
}

// Warnings of one kind met more than once: one row with the kind, the
// count, the first one's message and fix, and the documents they are in.
QWidget* makeSummaryWarningGroup(const IssueKindGroup& group, const std::vector<SummaryDocIssue>& warnings,
                                 bool showDocNames) {
  // The positions in the group are indexes into `warnings`, so the group must come from a list in
  // that same order. It also needs at least one position, because front() on an empty list is
  // undefined.
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("summaryWarningGroup"));
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(11, 4, 0, 4);
  column->setSpacing(2);
  QLabel* title = builder_docs::plainLabel(issueKindGroupTitle(group), TextRole::LabelMedium, false, true);
  title->setObjectName(QStringLiteral("summaryGroupTitle"));
  title->setStyleSheet(QStringLiteral("font-weight: 600;"));
  column->addWidget(title);
  const SummaryDocIssue& first = warnings[group.positions.front()];
  if (showDocNames) {
    QStringList names;
    // Names a document once however many of its warnings are in the group, in the order first met.
    // Positions that fall in A, B and A again give "In A, B".
    for (const int p : group.positions)
      if (!names.contains(warnings[p].docName)) names << warnings[p].docName;
    QLabel* in = builder_docs::plainLabel(QStringLiteral("In ") + names.join(QStringLiteral(", ")), TextRole::LabelSmall,
                                          true, true);
    in->setObjectName(QStringLiteral("summaryDocName"));
    column->addWidget(in);
  }
  QLabel* message = builder_docs::plainLabel(QStringLiteral("Such as: ") + first.issue->message(), TextRole::BodySmall,
                                             false, true);
  message->setObjectName(QStringLiteral("summaryIssueMessage"));
  column->addWidget(message);
  QLabel* fix =
      builder_docs::plainLabel(QStringLiteral("Fix: ") + first.issue->fix(), TextRole::BodySmall, true, true);
  fix->setStyleSheet(QStringLiteral("font-style: italic;"));
  column->addWidget(fix);
  return row;
}

// Sets both icon and style sheet, as styleFeedbackCopied() does, so that either look fully
// replaces the other whichever was there before.
void styleFeedbackIdle(QPushButton* b) {
  const ColorScheme& c = appColors();
  b->setIcon(materialIcon(MaterialIcon::ContentCopy, c.onSecondaryContainer));
  b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                       .arg(cssColor(c.secondaryContainer), cssColor(c.onSecondaryContainer)));
}

void styleFeedbackCopied(QPushButton* b) {
  const ColorScheme& c = appColors();
  b->setIcon(materialIcon(MaterialIcon::Check, c.onPrimaryContainer));
  b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                       .arg(cssColor(c.primaryContainer), cssColor(c.onPrimaryContainer)));
}

}  // namespace

// The copy button and the hint sit in the outer column, outside the holder, so a refresh leaves
// them alone and a "copied" look on the button survives it.
ParseIssueSummary::ParseIssueSummary(FinanceBuilderProvider& provider, QWidget* parent)
    : QFrame(parent), provider_(provider) {
  setObjectName(QStringLiteral("ParseIssueSummary"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(8);
  column_ = column;
  holder_ = new QWidget;
  content_ = new QVBoxLayout(holder_);
  column->addWidget(holder_);
  column->addWidget(makeDivider());
  column->addWidget(makeWrappedLabel(QStringLiteral("Or copy the AI feedback below, paste it into ChatGPT or Claude along "
                                                    "with your original statement, and ask it to return corrected JSON."),
                                     TextRole::BodySmall, true));
  copy_ = makeButton(QStringLiteral("Copy AI Feedback"), ButtonVariant::Tonal);
  copy_->setObjectName(QStringLiteral("copyAiFeedback"));
  styleFeedbackIdle(copy_);
  connect(copy_, &QPushButton::clicked, this, &ParseIssueSummary::copyFeedback);
  column->addWidget(copy_);
  // Has to come last, because refresh() works on column_ and holder_ and also settles whether the
  // card is shown.
  refresh();
}

// The feedback is put together at the click, from the session as it is then, not as it was at the
// last refresh. Without a session or with nothing to say, the clipboard and the button stay as
// they were.
void ParseIssueSummary::copyFeedback() {
  BuilderSession* s = provider_.session();
  if (!s) return;
  const QString text = importValidationFeedback(*s);
  if (text.isEmpty()) return;
  builder_docs::copyWithCheck(copy_, text, styleFeedbackCopied, styleFeedbackIdle);
}

// Collects the issues into errors and warnings, then adds the heading, count chips, open sections
// and retry rows to the new holder. Nothing is updated in place, so widgets inside the holder must
// not be kept across calls.
void ParseIssueSummary::refresh() {
  // The rows are built on a fresh holder that joins the card once complete:
  // added one by one to a shown card, each would lay the card out again.
  auto* fresh = new QWidget;
  content_ = new QVBoxLayout(fresh);
  content_->setContentsMargins(0, 0, 0, 0);
  content_->setSpacing(8);
  QWidget* old = holder_;
  holder_ = fresh;
  // Runs on whichever return is taken, so the early ones swap in an empty holder and stale rows
  // never stay behind. The old holder is deleted later rather than at once: the header whose click
  // started this refresh lies inside it and is still sending its signal.
  const auto place = qScopeGuard([this, old, fresh] {
    column_->replaceWidget(old, fresh);
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
  });
  BuilderSession* s = provider_.session();
  // A card without a parent would show as a window of its own.
  auto showCard = [this](bool shown) {
    if (parentWidget()) setVisible(shown);
  };
  if (!s) return showCard(false);
  const ColorScheme& c = appColors();
  std::vector<SummaryDocIssue> errors, warnings;
  for (const QueuedDocumentPtr& doc : s->documents) {
    for (size_t i = 0; i < doc->validationIssues.size(); ++i) {
      // Refers into the document's vector, which stays put while this function runs; the address
      // stored in the entry depends on that.
      const ValidationIssue& issue = doc->validationIssues[i];
      SummaryDocIssue entry{doc->displayName(), &issue, static_cast<int>(i), doc};
      (issue.severity() == ValidationSeverity::error ? errors : warnings).push_back(entry);
    }
  }
  const int e = static_cast<int>(errors.size());
  const int w = static_cast<int>(warnings.size());
  const int g = static_cast<int>(s->reconciliationWarnings.size());
  // Gaps count as issues in the heading: 2 errors, 3 warnings and 1 gap are announced as 6, while
  // the chips below give the three numbers apart.
  const int t = e + w + g;
  showCard(t > 0);
  if (t == 0) return;
  // A single error is enough for the error tint; warnings and gaps alone get the milder one.
  const QColor tint = e > 0 ? withAlpha(c.errorContainer, 0.4) : withAlpha(c.tertiaryContainer, 0.5);
  // The selector names this frame, so the background and rounded corners do not spread to the
  // labels and buttons inside.
  setStyleSheet(QStringLiteral("QFrame#ParseIssueSummary { background: %1; border-radius: 12px; }").arg(cssColor(tint)));

  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(e > 0 ? new IconView(builder_docs::kErrorIcon, 20, c.error) : new IconView(builder_docs::kWarningAmberIcon, 20, c.tertiary));
  QLabel* heading =
      makeBoldLabel(builder_docs::countOf(t, QStringLiteral("issue")) + QStringLiteral(" detected"), TextRole::TitleSmall);
  heading->setObjectName(QStringLiteral("summaryTitle"));
  if (e > 0) heading->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(cssColor(c.error)));
  head->addWidget(heading, 1);
  content_->addLayout(head);

  auto* chips = new QHBoxLayout;
  chips->setSpacing(6);
  if (e > 0) chips->addWidget(builder_docs::makeCountChip(builder_docs::countOf(e, QStringLiteral("error")), c.errorContainer, c.onErrorContainer));
  if (w > 0)
    chips->addWidget(builder_docs::makeCountChip(builder_docs::countOf(w, QStringLiteral("warning")), c.tertiaryContainer, c.onTertiaryContainer));
  if (g > 0)
    chips->addWidget(
        builder_docs::makeCountChip(builder_docs::countOf(g, QStringLiteral("reconciliation gap")), c.secondaryContainer, c.onSecondaryContainer));
  chips->addStretch(1);
  content_->addLayout(chips);

  // Goes by the documents in the session, not by those with issues: with two documents the names
  // appear even if just one of them has a problem.
  const bool showNames = s->documents.size() >= 2;
  // The row callbacks hold this guarded pointer instead of the reference, as it turns null when
  // the provider is destroyed.
  QPointer<FinanceBuilderProvider> owner(&provider_);
  // Adds the header and returns whether the section is open. In the conditions below the count is
  // tested first, so an empty section gets no header, and a closed one gets its header but no
  // rows.
  auto section = [this](const QString& title, bool& flag, const QColor& color, const char* name) {
    QPushButton* header = makeSummarySectionHeader(title, flag, color, name);
    // The handler keeps a reference to the flag after this lambda has returned, so `flag` has to
    // be a member of the card and never a local.
    connect(header, &QPushButton::clicked, this, [this, &flag] {
      flag = !flag;
      refresh();
    });
    content_->addWidget(header);
    return flag;
  };
  if (e > 0 && section(QStringLiteral("ERRORS -- excluded from import by default"), errorsExpanded_, c.error,
                       "errorsSection")) {
    for (const SummaryDocIssue& d : errors) {
      // The id and index are copied for the callback, since `d` belongs to a vector that is gone
      // when the function returns.
      const QString id = d.doc->id;
      const int index = d.issueIndex;
      content_->addWidget(makeSummaryIssueRow(d.docName, showNames, *d.issue, [owner, id, index] {
        if (owner) owner->toggleIssueIncludeAnyway(id, index);
      }));
    }
  }
  if (w > 0 && section(QStringLiteral("WARNINGS -- imported, but may be inaccurate"), warningsExpanded_, c.tertiary,
                       "warningsSection")) {
    // One row per kind: hundreds of one repeated warning would bury the others.
    std::vector<const ValidationIssue*> issues;
    // Built in the same order as `warnings`, so a position in a group points at the same warning
    // in both lists. Filtering or sorting one of them alone would pair messages with the wrong
    // documents.
    for (const SummaryDocIssue& d : warnings) issues.push_back(d.issue);
    for (const IssueKindGroup& group : groupIssuesByKind(issues)) {
      // A kind met once keeps the ordinary row, as a group title with a count would add nothing to
      // it. The empty callback leaves out the include-anyway line.
      if (group.positions.size() == 1) {
        const SummaryDocIssue& d = warnings[group.positions.front()];
        content_->addWidget(makeSummaryIssueRow(d.docName, showNames, *d.issue, {}));
      } else {
        content_->addWidget(makeSummaryWarningGroup(group, warnings, showNames));
      }
    }
  }
  if (g > 0 && section(QStringLiteral("RECONCILIATION GAPS"), gapsExpanded_, c.secondary, "gapsSection")) {
    for (const QString& gap : s->reconciliationWarnings) {
      QLabel* line = builder_docs::plainLabel(gap, TextRole::BodySmall, true, true);
      line->setObjectName(QStringLiteral("gapLine"));
      line->setContentsMargins(11, 0, 0, 0);
      content_->addWidget(line);
    }
  }

  // Documents that still have an issue of either severity after three automatic attempts and that
  // have a raw reply to show. Gaps belong to the session and do not bring a document in here.
  std::vector<QueuedDocumentPtr> exhausted;
  for (const QueuedDocumentPtr& doc : s->documents)
    if (!doc->validationIssues.empty() && doc->autoFixAttempts >= kRetryFixAttempts && doc->rawResponse)
      exhausted.push_back(doc);
  if (!exhausted.empty()) {
    QLabel* note = makeWrappedLabel(QStringLiteral("AI attempted 3 fixes but issues remain. View the raw JSON to correct "
                                                   "manually or paste into an external AI chat."),
                                    TextRole::BodySmall, true);
    note->setObjectName(QStringLiteral("retryFixNote"));
    content_->addWidget(note);
    for (const QueuedDocumentPtr& doc : exhausted) {
      auto* rowBox = new QWidget;
      rowBox->setObjectName(QStringLiteral("retryFixRow"));
      auto* row = new QHBoxLayout(rowBox);
      row->setContentsMargins(0, 0, 0, 0);
      auto* name = new ElidedLabel(doc->displayName());
      // A document's name may contain markup characters, which have to show as they are instead of
      // being read as formatting.
      name->setTextFormat(Qt::PlainText);
      setTextRole(name, TextRole::BodySmall);
      row->addWidget(name, 1);
      QPushButton* view = makeButton(QStringLiteral("View JSON"), ButtonVariant::Text);
      view->setObjectName(QStringLiteral("viewJson"));
      view->setIcon(materialIcon(builder_docs::kCodeIcon, c.primary));
      QPointer<ParseIssueSummary> self(this);
      // This handler holds the document itself, because the dialog needs its name and reply, while
      // the retry below passes on just the id.
      connect(view, &QPushButton::clicked, this, [self, doc] {
        if (self) showViewJsonDialog(self, *doc);
      });
      row->addWidget(view);
      QPushButton* retry = makeButton(QStringLiteral("Retry Fix"), ButtonVariant::Tonal);
      retry->setObjectName(QStringLiteral("retryFix"));
      retry->setIcon(materialIcon(MaterialIcon::Refresh, c.onSecondaryContainer));
      const QString id = doc->id;
      connect(retry, &QPushButton::clicked, this, [owner, id] {
        if (owner) owner->retryAutoFix(id);
      });
      row->addWidget(retry);
      content_->addWidget(rowBox);
    }
  }
}

// Builds the dialog's content and opens it over `context`. The returned overlay lets the caller
// follow it; `doc` is read during this call and not needed afterwards.
ModalOverlay* showViewJsonDialog(QWidget* context, const QueuedDocument& doc) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("ViewJsonDialog"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 24, 24, 20);
  column->setSpacing(16);
  auto* title = new ElidedLabel(QStringLiteral("Raw JSON -- ") + doc.displayName());
  title->setObjectName(QStringLiteral("viewJsonTitle"));
  title->setTextFormat(Qt::PlainText);
  setTextRole(title, TextRole::HeadlineSmall);
  column->addWidget(title);
  auto* text = new QPlainTextEdit(doc.rawResponse.value_or(QStringLiteral("(no JSON available)")));
  text->setObjectName(QStringLiteral("viewJsonText"));
  text->setReadOnly(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(11);
  text->setFont(mono);
  // With the column's 24 on either side this comes to 560 + 48 = 608, which fits the overlay's
  // maximum of 640. A wider text needs a higher maximum.
  text->setFixedSize(560, 400);
  column->addWidget(text);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  QPushButton* copy = makeButton(QStringLiteral("Copy JSON"), ButtonVariant::Text);
  copy->setObjectName(QStringLiteral("copyJson"));
  copy->setIcon(materialIcon(MaterialIcon::ContentCopy, appColors().primary));
  actions->addWidget(copy);
  QPushButton* close = makeButton(QStringLiteral("Close"), ButtonVariant::Text);
  close->setObjectName(QStringLiteral("closeJson"));
  actions->addWidget(close);
  column->addLayout(actions);

  OverlayOptions o;
  o.maxWidth = 640;
  ModalOverlay* overlay = ModalOverlay::open(context, box, o);
  // A copy for the click handler, which may run long after this function returned, when the
  // reference to `doc` may no longer hold.
  const std::optional<QString> raw = doc.rawResponse;
  QObject::connect(copy, &QPushButton::clicked, copy, [copy, raw] {
    // Without a reply the field shows a placeholder sentence, and that sentence must not end up on
    // the clipboard as if it were JSON.
    if (!raw) return;
    builder_docs::copyWithCheck(
        copy, *raw, [](QPushButton* b) {
          b->setIcon(materialIcon(MaterialIcon::Check, QColor(kSuccessGreen)));
          b->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(cssColor(QColor(kSuccessGreen))));
        },
        [](QPushButton* b) {
          b->setIcon(materialIcon(MaterialIcon::ContentCopy, appColors().primary));
          b->setStyleSheet(QString());
        });
  });
  QObject::connect(close, &QPushButton::clicked, overlay, [overlay] { overlay->finish(); });
  return overlay;
}

}  // namespace cw
