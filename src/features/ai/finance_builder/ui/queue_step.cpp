/*
 * Takes documents into a builder session, from picked files or pasted JSON, and shows them as a
 * list until they are all done and the user can go on. The add button lists a picked file with the
 * provider first, which gives it an id, and then reads the files one after another in the
 * background, handing over bytes or a refusal under that id. Pasted text goes straight to the
 * provider, which answers with an error message or nothing. The provider's change signal makes
 * QueueStep rebuild its list, carrying over just the issue summary, so the step shows the
 * session's state and keeps no list of its own.
 */
#include "features/ai/finance_builder/ui/queue_step.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QVBoxLayout>
#include <deque>

#include "features/ai/data/converter_prompt.h"
#include "features/ai/finance_builder/data/finance_builder_analysis.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/document_queue_item.h"
#include "features/ai/finance_builder/ui/document_step_parts.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "features/ai/finance_builder/ui/parse_issue_summary.h"
#include "features/ai/ui/picked_document.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/file_dialogs.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/choice_sheet.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/utils/future_then.h"
#include "shared/widgets/widget_services.h"

namespace cw {

namespace {

// Shared by the scrolling list and the controls below it, so that the two columns have the same
// edges.
constexpr int kQueueMaxWidth = 700;
constexpr int kPasteFieldMaxLines = 10;

// Tests the higher limit first, since 25 documents also pass the lower one: 12 give no note, 13 to
// 24 the first warning, 25 and up the stronger one. QueueStep::refresh() uses the same 25 to
// colour the note, so the limits have to move together.
QString sizeNoteFor(int documents) {
  if (documents >= 25) return QStringLiteral("Very large import. Consider splitting into multiple sessions by year.");
  if (documents >= 13) return QStringLiteral("Large import. Processing may take a few minutes.");
  return QString();
}

QWidget* makeEmptyQueueView() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("queueEmptyView"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(16, 48, 16, 24);
  column->setSpacing(8);
  column->addWidget(new IconView(builder_docs::kUploadFileIcon, 48, appColors().onSurfaceVariant), 0, Qt::AlignHCenter);
  QLabel* title = makeLabel(QStringLiteral("No documents yet"), TextRole::TitleMedium);
  title->setAlignment(Qt::AlignHCenter);
  column->addWidget(title);
  QLabel* hint = makeWrappedLabel(QStringLiteral("Add photos, screenshots, or PDFs of your statements."),
                                  TextRole::BodyMedium, true);
  hint->setAlignment(Qt::AlignHCenter);
  column->addWidget(hint);
  return box;
}

}  // namespace

// Add button -----------------------------------------------------------------

// The picked files still to read, one at a time in pick order so that their
// documents queue in that order. It outlives the button: the callbacks check
// what they reach.
struct AddDocumentButton::ReadQueue {
  // A file waiting to be read. The id is the one the provider gave when the file was listed, so
  // the outcome reaches the right card however late it arrives.
  struct Entry {
    QString path;
    QString id;
    PickedDocumentKind kind;
  };
  std::deque<Entry> entries;
  // True while a read is under way. It keeps a second pick from starting a parallel read that
  // could finish first and upset the order.
  bool running = false;
  // Kept here and not in the button, because a read may finish when the button no longer exists.
  DocumentPicked picked;
  DocumentRefused refused;

  // Starts the next read unless one is running or nothing waits, so it can be called at any time.
  // With A, B and C picked it starts A; a D picked meanwhile joins the end, and the completion of
  // each read starts the one after it.
  static void readNext(const std::shared_ptr<ReadQueue>& queue) {
    if (queue->running || queue->entries.empty()) return;
    queue->running = true;
    // Copied before pop_front(), which destroys the element that front() refers to.
    const Entry entry = queue->entries.front();
    queue->entries.pop_front();
    // Read and decoded off the window's thread; the card shows it processing meanwhile.
    thenWhileAlive(readPickedDocumentInBackground(entry.path, entry.kind), QCoreApplication::instance(),
                   [queue, entry](QFuture<PickedDocument> done) {
                     // Cleared before the callbacks run: should one of them add files, a new read
                     // can begin at once, and the readNext() at the end then finds it running and
                     // does nothing.
                     queue->running = false;
                     const PickedDocument read = done.result();
                     // A refusal takes precedence: its reason is passed on and the bytes are not.
                     // One of the two callbacks is called for a file, if it is set.
                     if (!read.refusal.isEmpty()) {
                       if (queue->refused) queue->refused(entry.id, read.refusal);
                     } else if (queue->picked) {
                       queue->picked(entry.id, read.bytes, read.mimeType);
                     }
                     // Reached after a refusal as well, so one unreadable file does not hold up
                     // those behind it. The lambda holds the queue by shared pointer, which keeps
                     // it alive from one read to the next.
                     readNext(queue);
                   });
  }
};

// Splits the callbacks by lifetime: those needed right away stay in the button, while those for
// finished reads move into the shared queue. The latter two must therefore not rely on the button
// or its parent still being there.
AddDocumentButton::AddDocumentButton(DocumentListed onDocumentListed, DocumentPicked onDocumentPicked,
                                     DocumentRefused onDocumentRefused, PasteJson onPasteJson, QWidget* parent)
    : QWidget(parent),
      onDocumentListed_(std::move(onDocumentListed)),
      onPasteJson_(std::move(onPasteJson)),
      reads_(std::make_shared<ReadQueue>()) {
  reads_->picked = std::move(onDocumentPicked);
  reads_->refused = std::move(onDocumentRefused);
  setObjectName(QStringLiteral("AddDocumentButton"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  QPushButton* button = makeButton(QStringLiteral("Add document"), ButtonVariant::Outlined);
  button->setObjectName(QStringLiteral("addDocumentButton"));
  button->setIcon(materialIcon(builder_docs::kAddPhotoIcon, appColors().primary));
  button->setFixedHeight(44);
  layout->addWidget(button);
  connect(button, &QPushButton::clicked, this, [this] { pick(); });
}

// Opens the choice sheet and returns its overlay; the choice is handled when the overlay finishes.
// The option ids are compared as text in that handler, so an id renamed in one place alone would
// make its option do nothing.
ModalOverlay* AddDocumentButton::pick() {
  const std::vector<ChoiceOption> options = {
      {QStringLiteral("image"), QStringLiteral("Choose image"), {}, builder_docs::kPhotoLibraryIcon},
      {QStringLiteral("pdf"), QStringLiteral("Choose PDF"), {}, builder_docs::kPictureAsPdfIcon},
      {QStringLiteral("paste"), QStringLiteral("Paste JSON from AI assistant"), {}, builder_docs::kDataObjectIcon}};
  QWidget* sheet = makeChoiceSheet(QStringLiteral("Add document"), options, QStringLiteral("addDocumentChoices"),
                                   QStringLiteral("addDocument_"));
  OverlayOptions o;
  o.maxWidth = 400;
  ModalOverlay* overlay = ModalOverlay::open(this, sheet, o);
  QPointer<AddDocumentButton> self(this);
  connect(overlay, &ModalOverlay::finished, this, [self](const QVariant& result) {
    const std::optional<QString> key = pickedId(result);
    // Closing the sheet without a choice gives no key, and nothing further opens.
    if (!self || !key) return;
    if (*key == u"image") self->chooseImages();
    else if (*key == u"pdf") self->choosePdfs();
    else if (*key == u"paste") self->showPasteDialog();
  });
  return overlay;
}

void AddDocumentButton::readPicked(const QStringList& paths, PickedDocumentKind kind) {
  // The user's own files are only read: nothing is deleted, wherever they lie.
  for (const QString& path : paths) {
    // Called for all the paths before the first read starts, so the whole pick is listed at once.
    // An empty id means the file was not taken on, and it is then never read.
    const QString id = onDocumentListed_ ? onDocumentListed_(QFileInfo(path).fileName()) : QString();
    if (!id.isEmpty()) reads_->entries.push_back({path, id, kind});
  }
  // Harmless during an earlier read: the new entries wait their turn and are picked up when that
  // read ends.
  ReadQueue::readNext(reads_);
}

// Without a file dialog service the choice quietly does nothing. The answer comes through a
// callback, by which time the button may be gone, hence the guarded pointer.
void AddDocumentButton::chooseImages() {
  FileDialogs* dialogs = widgetServices().fileDialogs;
  if (!dialogs) return;
  OpenFileRequest request;
  request.title = QStringLiteral("Choose image");
  request.filters = {{QStringLiteral("Images"),
                      {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                       QStringLiteral("*.webp"), QStringLiteral("*.heic"), QStringLiteral("*.gif"),
                       QStringLiteral("*.bmp")}}};
  request.startFolder = userFilesStartFolder(widgetServices().folders);
  QPointer<AddDocumentButton> self(this);
  dialogs->openFiles(this, request, [self](const QStringList& paths) {
    if (self) self->readPicked(paths, PickedDocumentKind::imageOrPdf);
  });
}

// Works as chooseImages() does, but with a PDF filter and a kind that tells the reader to expect a
// PDF.
void AddDocumentButton::choosePdfs() {
  FileDialogs* dialogs = widgetServices().fileDialogs;
  if (!dialogs) return;
  OpenFileRequest request;
  request.title = QStringLiteral("Choose PDF");
  request.filters = {{QStringLiteral("PDF files"), {QStringLiteral("*.pdf")}}};
  request.startFolder = userFilesStartFolder(widgetServices().folders);
  QPointer<AddDocumentButton> self(this);
  dialogs->openFiles(this, request, [self](const QStringList& paths) {
    if (self) self->readPicked(paths, PickedDocumentKind::pdf);
  });
}

ModalOverlay* AddDocumentButton::showPasteDialog() {
  auto* dialog = new PasteJsonDialog;
  // The text is kept as it changes: the dialog's field is gone once it closed.
  auto text = std::make_shared<QString>();
  // Has to be connected before the handler that enables "Process". Qt runs the slots of a signal
  // in the order they were connected, and that handler reads the text stored here; the other way
  // round, it would judge the text from before the last change.
  connect(dialog->field(), &QPlainTextEdit::textChanged, dialog,
          [text, field = dialog->field()] { *text = field->toPlainText(); });
  AlertSpec spec;
  spec.title = QStringLiteral("Paste JSON from AI");
  spec.content = dialog;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("pasteCancel")},
                  {QStringLiteral("Process"), ButtonVariant::Filled, true, QStringLiteral("pasteProcess")}};
  ModalOverlay* overlay = showAlertDialog(this, spec);
  overlay->setObjectName(QStringLiteral("pasteJsonOverlay"));
  // Found by the object name given in the action above, so the two strings must match. Were the
  // button not found, blank text would still be turned away when the dialog finishes.
  if (auto* process = overlay->findChild<QPushButton*>(QStringLiteral("pasteProcess"))) {
    // Nothing is typed yet and no change signal has come, so the starting state is set by hand.
    process->setEnabled(false);
    QPointer<QPushButton> button(process);
    connect(dialog->field(), &QPlainTextEdit::textChanged, process,
            [button, text] { button->setEnabled(!text->trimmed().isEmpty()); });
  }
  QPointer<AddDocumentButton> self(this);
  connect(overlay, &ModalOverlay::finished, this, [self, text](const QVariant& result) {
    // Cancel carries false, and an empty result also converts to false, so the text goes on just
    // after "Process". Text made up of spaces or line breaks counts as none.
    if (!result.toBool() || text->trimmed().isEmpty() || !self || !self->onPasteJson_) return;
    // As typed: the parser gets the text untrimmed.
    if (const std::optional<QString> error = self->onPasteJson_(*text))
      showSnackbar(self, QStringLiteral("Invalid JSON: ") + *error);
  });
  return overlay;
}

// Paste dialog ---------------------------------------------------------------

PasteJsonDialog::PasteJsonDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PasteJsonDialog"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("copyPromptBox"));
  box->setStyleSheet(QStringLiteral("QFrame#copyPromptBox { border: 1px solid %1; border-radius: 12px; }")
                         .arg(cssColor(appColors().outlineVariant)));
  auto* boxColumn = new QVBoxLayout(box);
  boxColumn->setContentsMargins(12, 10, 12, 10);
  boxColumn->setSpacing(8);
  auto* header = new builder_docs::TapArea([this] { togglePrompt(); });
  header->setObjectName(QStringLiteral("copyPromptHeader"));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  headerRow->setSpacing(10);
  headerRow->addWidget(new IconView(MaterialIcon::ContentCopy, 18, appColors().primary), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeLabel(QStringLiteral("Copy AI Prompt  (optional)"), TextRole::TitleSmall));
  texts->addWidget(makeWrappedLabel(QStringLiteral("Paste into ChatGPT, Claude, or Gemini along with your statement data"),
                                    TextRole::BodySmall, true));
  headerRow->addLayout(texts, 1);
  expandIcon_ = new QLabel;
  expandIcon_->setPixmap(materialPixmap(MaterialIcon::ExpandMore, 20, appColors().onSurfaceVariant));
  headerRow->addWidget(expandIcon_, 0, Qt::AlignVCenter);
  header->passThroughChildren();
  boxColumn->addWidget(header);
  promptBody_ = new QWidget;
  auto* bodyRow = new QHBoxLayout(promptBody_);
  bodyRow->setContentsMargins(0, 0, 0, 0);
  QPushButton* copy = makeButton(QStringLiteral("Copy System Prompt"), ButtonVariant::Tonal);
  copy->setObjectName(QStringLiteral("copySystemPrompt"));
  copy->setIcon(materialIcon(MaterialIcon::ContentCopy, appColors().onSecondaryContainer));
  connect(copy, &QPushButton::clicked, this, &PasteJsonDialog::copyPrompt);
  bodyRow->addWidget(copy);
  bodyRow->addStretch(1);
  // Starts closed, matching the "expand more" icon set above; togglePrompt() changes the two
  // together from then on.
  promptBody_->hide();
  boxColumn->addWidget(promptBody_);
  column->addWidget(box);

  column->addWidget(makeLabel(QStringLiteral("Paste the AI response"), TextRole::LabelLarge));
  field_ = new QPlainTextEdit;
  field_->setObjectName(QStringLiteral("pasteJsonField"));
  field_->setPlaceholderText(QStringLiteral("Paste the JSON from ChatGPT, Claude, or Gemini here..."));
  QFont font = field_->font();
  font.setPixelSize(12);
  field_->setFont(font);
  field_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: none; border-radius: 8px; padding: 6px; }")
                            .arg(cssColor(appColors().surfaceContainerHighest)));
  connect(field_, &QPlainTextEdit::textChanged, this, &PasteJsonDialog::fitField);
  column->addWidget(field_);
  // No text has changed yet, so without this call the field would keep its default height until
  // the first key press.
  fitField();

  QPushButton* paste = makeButton(QStringLiteral("Paste from clipboard"), ButtonVariant::Outlined);
  paste->setObjectName(QStringLiteral("pasteFromClipboard"));
  paste->setIcon(materialIcon(builder_docs::kContentPasteIcon, appColors().primary));
  connect(paste, &QPushButton::clicked, this, &PasteJsonDialog::pasteFromClipboard);
  column->addWidget(paste, 0, Qt::AlignLeft);
}

// Sets the height from the wrapped lines, so one long line of JSON counts as the several rows it
// fills.
void PasteJsonDialog::fitField() {
  // Grows with its lines up to ten, then scrolls.
  int lines = 0;
  // Stops once the maximum is reached, which spares a walk through thousands of blocks after a
  // large paste. The sum may overshoot, as 8 lines and a block of 5 give 13, and the clamp below
  // brings it back to 10.
  for (QTextBlock b = field_->document()->begin(); b.isValid() && lines < kPasteFieldMaxLines; b = b.next())
    lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
  lines = std::clamp(lines, 3, kPasteFieldMaxLines);
  // The 24 leaves room for the padding and frame around the text. With a line spacing of 15, an
  // empty field is 3 * 15 + 24 = 69 high and a full one 10 * 15 + 24 = 174.
  field_->setFixedHeight(lines * field_->fontMetrics().lineSpacing() + 24);
}

void PasteJsonDialog::togglePrompt() {
  promptExpanded_ = !promptExpanded_;
  promptBody_->setVisible(promptExpanded_);
  expandIcon_->setPixmap(materialPixmap(promptExpanded_ ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, 20,
                                        appColors().onSurfaceVariant));
}

// Looks the button up by the name set in the constructor, as the dialog keeps no pointer to it; if
// the names differ, a click does nothing.
void PasteJsonDialog::copyPrompt() {
  auto* button = findChild<QPushButton*>(QStringLiteral("copySystemPrompt"));
  if (!button) return;
  builder_docs::copyWithCheck(
      button, converterPrompt(),
      [](QPushButton* b) {
        b->setIcon(materialIcon(MaterialIcon::Check, Qt::white));
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }").arg(cssColor(QColor(kSuccessGreen))));
      },
      [](QPushButton* b) {
        b->setIcon(materialIcon(MaterialIcon::ContentCopy, appColors().onSecondaryContainer));
        b->setStyleSheet(QString());
      });
}

// Replaces whatever the field holds instead of inserting at the cursor, and Qt drops the undo
// history with it. An empty clipboard leaves typed text in place. The change signal then refits
// the height and updates "Process" as typing would.
void PasteJsonDialog::pasteFromClipboard() {
  const QString text = builderClipboard().text();
  if (text.isEmpty()) return;
  field_->setPlainText(text);
}

// Queue step -----------------------------------------------------------------

QueueStep::QueueStep(FinanceBuilderProvider& provider, QWidget* parent) : QWidget(parent), provider_(provider) {
  setObjectName(QStringLiteral("QueueStep"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(builder_docs::makeStepBar(title_, [this] { confirmDiscard(); }));

  root->addWidget(builder_docs::makeScrollingColumn(body_, QMargins(16, 8, 16, 16), 8, kQueueMaxWidth), 1);
  body_->parentWidget()->setObjectName(QStringLiteral("queueBody"));

  root->addWidget(makeDivider());
  auto* bottom = new QWidget;
  auto* bottomColumn = new QVBoxLayout(bottom);
  bottomColumn->setContentsMargins(0, 0, 0, 0);
  bottomColumn->setSpacing(8);
  // The callbacks below hold the provider and not this step, because the read queue may call them
  // after the step has been closed. A file still being read then reaches its document as long as
  // the provider lives.
  QPointer<FinanceBuilderProvider> owner(&provider_);
  addButton_ = new AddDocumentButton(
      [owner](const QString& name) { return owner ? owner->addReadingDocument(name) : QString(); },
      [owner](const QString& id, const QByteArray& bytes, const QString&) {
        // The type is told from the bytes; the picked MIME type is not passed on.
        if (owner) owner->processReadDocument(id, bytes);
      },
      [owner](const QString& id, const QString& reason) {
        if (owner) owner->refuseReadDocument(id, reason);
      },
      [owner](const QString& text) -> std::optional<QString> {
        // No provider means there is nobody to report to: an empty result counts as "no error", so
        // no message appears.
        if (!owner) return std::nullopt;
        return owner->injectPastedJson(text);
      });
  bottomColumn->addWidget(addButton_);
  sizeNote_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  sizeNote_->setObjectName(QStringLiteral("queueSizeNote"));
  sizeNote_->setAlignment(Qt::AlignHCenter);
  bottomColumn->addWidget(sizeNote_);
  continue_ = makeButton(QString(), ButtonVariant::Filled);
  continue_->setObjectName(QStringLiteral("queueContinue"));
  continue_->setFixedHeight(48);
  connect(continue_, &QPushButton::clicked, this, [this] {
    BuilderSession* s = provider_.session();
    // Asked again at the click, since the button's enabled state dates from the last refresh.
    if (!s || !s->allDocsDone()) return;
    // A failed read leaves the step where it is.
    runReportingErrors(this, QStringLiteral("Error checking for duplicates"), [this] { provider_.proceedFromQueue(); });
  });
  bottomColumn->addWidget(continue_);
  auto* bottomHolder = new QWidget;
  auto* bottomPad = new QVBoxLayout(bottomHolder);
  bottomPad->setContentsMargins(16, 12, 16, 16);
  bottomPad->addWidget(builder_docs::centredColumn(bottom, kQueueMaxWidth));
  root->addWidget(bottomHolder);

  connect(&provider_, &FinanceBuilderProvider::changed, this, &QueueStep::refresh);
  // Comes last because it uses the title, body, size note and continue button, which must all
  // exist by now.
  refresh();
}

void QueueStep::confirmDiscard() { builder_docs::confirmDiscard(this, provider_); }

// Rebuilds the list from the session whenever the provider reports a change. Cards and notes are
// made anew, so they must hold no state that has to last; the summary is the exception and is
// handled apart.
void QueueStep::refresh() {
  BuilderSession* s = provider_.session();
  // A missing session counts as zero documents. The branch for a filled list can therefore use `s`
  // without a further check, and allDone likewise implies a session.
  const int n = s ? static_cast<int>(s->documents.size()) : 0;
  const bool allDone = s && s->allDocsDone();
  title_->setText(n >= 1 ? QStringLiteral("Documents (%1)").arg(n) : QStringLiteral("Documents"));

  // The summary keeps its open sections while it stays; it goes once a
  // document is processing again.
  if (summary_) body_->removeWidget(summary_);
  if (summary_ && !allDone) {
    summary_->hide();
    summary_->setParent(nullptr);
    summary_->deleteLater();
    // Reset so that a new summary, with its sections closed, is made when the documents are done
    // again.
    summary_ = nullptr;
  }
  clearLayoutLater(body_);
  if (n == 0) {
    body_->addWidget(makeEmptyQueueView());
  } else {
    for (const QueuedDocumentPtr& doc : s->documents) {
      // The callback keeps the id, not a position, so it still means the same document after
      // others were removed.
      const QString id = doc->id;
      QPointer<FinanceBuilderProvider> owner(&provider_);
      body_->addWidget(new DocumentQueueItem(doc, provider_, [owner, id] {
        if (owner) owner->removeDocument(id);
      }));
    }
    QLabel* accepted = makeWrappedLabel(QStringLiteral("Accepted: photos, screenshots, PDF files, or pasted JSON"),
                                        TextRole::BodySmall, true);
    accepted->setObjectName(QStringLiteral("queueAcceptedNote"));
    accepted->setAlignment(Qt::AlignHCenter);
    body_->addSpacing(4);
    body_->addWidget(accepted);
    // Said before "Review All": the builder leaves the transactions out.
    int heldBack = 0;
    for (const QueuedDocumentPtr& doc : s->documents)
      if (doc && doc->result) heldBack += doc->result->heldBack;
    const QString leftOut = transactionsLeftOutNotice(builderImportOutlook(s->mergedActions, heldBack));
    // An empty text means there is nothing to announce, and no coloured box is added.
    if (!leftOut.isEmpty()) {
      QLabel* notice = makeWrappedLabel(leftOut, TextRole::BodySmall);
      notice->setObjectName(QStringLiteral("queueTransactionsLeftOut"));
      notice->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 8px 10px;")
                                .arg(cssColor(appColors().secondaryContainer), cssColor(appColors().onSecondaryContainer)));
      body_->addSpacing(8);
      body_->addWidget(notice);
    }
    if (allDone) {
      // Created with a parent from the start, because the summary leaves its own visibility alone
      // as long as it has none.
      if (!summary_) summary_ = new ParseIssueSummary(provider_, body_->parentWidget());
      body_->addSpacing(8);
      body_->addWidget(summary_);
      // A summary that was kept still shows the issues of an earlier state, so it reads the
      // session again here. It may also hide itself if no issues are left.
      summary_->refresh();
    }
  }

  const QString note = sizeNoteFor(n);
  sizeNote_->setText(note);
  sizeNote_->setVisible(!note.isEmpty());
  // From 25 documents on the note turns to the error colour and is no longer muted; below that the
  // colour is cleared, so removing documents takes the warning look away again.
  sizeNote_->setStyleSheet(n >= 25 ? QStringLiteral("color: %1;").arg(cssColor(appColors().error)) : QString());
  setMutedText(sizeNote_, n < 25);
  // One unfinished document is enough to keep the button off, and the label then tells what is
  // missing.
  continue_->setEnabled(allDone);
  // Takes its number from readDocumentCount() and not from the title's count, so the two come from
  // different sources. Reading it through `s` is fine here, as allDone is false without a session.
  continue_->setText(allDone ? QStringLiteral("Review All (") +
                                   builder_docs::countOf(s->readDocumentCount(), QStringLiteral("document")) + u')'
                             : QStringLiteral("Add documents above to continue"));
}

// Stores the clipboard as a plain pointer, so it must live as long as the builder's screens use
// it. The step is built when the host asks for it, and without a provider in the context no widget
// is made, since QueueStep keeps a reference to one.
void registerQueueStep(Clipboard* clipboard) {
  builderDocumentServices().clipboard = clipboard;
  registerBuilderStepScreen(QStringLiteral("QueueStep"), [](const BuilderStepContext& c) -> QWidget* {
    if (!c.provider) return nullptr;
    return new QueueStep(*c.provider);
  });
}

}  // namespace cw
