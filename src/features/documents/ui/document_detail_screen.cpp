/*
 * Shows one stored document and lets its metadata be edited in place. What is on screen comes from
 * render, which discards the page content and builds it again from the members, so input that must
 * survive has to be in a member first. load fills document_ and the edit values, the form changes
 * only the edit values, and saveEdits writes them to the database and loads again. Reads and
 * writes run directly inside these calls, each with a newly opened DAO.
 */
#include "features/documents/ui/document_detail_screen.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/errors.h"
#include "features/documents/document_vault.h"
#include "features/documents/ui/document_actions.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/list_page_parts.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The share glyph of the icon font (no named entry in the shared icon list).
constexpr auto kShareGlyph = static_cast<MaterialIcon>(0xe80d);

// Label in a 110-pixel first column, the value wrapping beside it.
QWidget* makeDocumentInfoRow(const QString& label, const QString& value) {
  // The row carries its label as a property, since all rows share one object name and could not be
  // told apart by it.
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("infoRow"));
  row->setProperty("label", label);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 8, 0, 8);
  h->setSpacing(8);
  QLabel* l = makeLabel(label, TextRole::BodySmall, true);
  // The fixed width lines the values up in one column across rows, and top alignment keeps the
  // label beside the first line of a long value.
  l->setFixedWidth(110);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  h->addWidget(l, 0, Qt::AlignTop);
  QLabel* v = makeWrappedLabel(value, TextRole::BodyMedium);
  v->setObjectName(QStringLiteral("infoValue"));
  v->setTextInteractionFlags(Qt::TextSelectableByMouse);
  h->addWidget(v, 1);
  return row;
}


}  // namespace

DocumentDetailScreen::DocumentDetailScreen(QString documentId, QWidget* parent)
    : QWidget(parent), id_(std::move(documentId)) {
  setObjectName(QStringLiteral("DocumentDetailScreen"));
  // The layout must exist before render, which adds the content to it. loading_ starts true, so
  // the first render builds the busy state and load then replaces it.
  page_ = new QVBoxLayout(this);
  page_->setContentsMargins(0, 0, 0, 0);
  page_->setSpacing(0);
  render();
  load();
}

void DocumentDetailScreen::load() {
  std::optional<DocumentFile> found;
  // A failed read shows as not found rather than a spinner that never ends.
  runReportingErrors(this, QStringLiteral("Error loading document"), [&] {
    // A locked session leaves found empty without an error, and a throwing read leaves it empty
    // with one. Both lead to the not-found page.
    if (auto dao = openDocumentsDao()) found = dao->getDocument(id_);
  });
  // This assignment also clears an earlier document when a reload finds nothing, so old metadata
  // does not stay on screen.
  document_ = found;
  loading_ = false;
  if (document_) {
    // The edit values are reset from the stored record on each successful load, which drops
    // anything typed before.
    editType_ = document_->documentType;
    // The stored milliseconds become a local calendar day, the reverse of localMidnightMs in
    // saveEdits: local midnight of 5 March 2024 is read back as 5 March 2024.
    editDate_ = document_->documentDate ? std::optional<QDate>(QDateTime::fromMSecsSinceEpoch(*document_->documentDate).date())
                                        : std::nullopt;
    editNotes_ = document_->notes.value_or(QString());
  }
  render();
}

void DocumentDetailScreen::render() {
  // Widgets from the previous render must not be used after this point; content_ is replaced at
  // once, so the member refers to the new page.
  discardWidget(content_);
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  page_->addWidget(content_);
  if (loading_) {
    column->addWidget(centredInBox(new BusySpinner(32, appColors().primary)), 1);
    return;
  }
  // From here on loading has ended, so an empty document_ means not found. The code below this
  // branch may dereference it.
  if (!document_) {
    column->addWidget(makeScreenAppBar(this, QStringLiteral("Document"), true));
    QLabel* none = makeLabel(QStringLiteral("Document not found."), TextRole::BodyLarge);
    none->setObjectName(QStringLiteral("documentNotFound"));
    column->addWidget(centredInBox(none), 1);
    return;
  }
  QList<QWidget*> actions;
  // The edit action is left out while the form is open; export and delete stay available in both
  // modes.
  if (!editing_) {
    QToolButton* edit = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit metadata"));
    edit->setObjectName(QStringLiteral("editMetadata"));
    connect(edit, &QToolButton::clicked, this, [this] { startEditing(); });
    actions << edit;
  }
  QToolButton* share = makeIconButton(kShareGlyph, QStringLiteral("Export / Share"));
  share->setObjectName(QStringLiteral("exportDocument"));
  connect(share, &QToolButton::clicked, this, [this] { exportDocument(); });
  QToolButton* del = makeIconButton(MaterialIcon::Delete, QStringLiteral("Delete"));
  del->setObjectName(QStringLiteral("deleteDocument"));
  connect(del, &QToolButton::clicked, this, [this] { deleteDocument(); });
  actions << share << del;
  QWidget* bar = makeScreenAppBar(this, document_->fileName, true, actions);
  column->addWidget(bar);
  auto* host = new QWidget;
  column->addWidget(host, 1);
  QVBoxLayout* body = addScrollColumn(host, QMargins(24, 16, 24, 24));
  body->addWidget(editing_ ? buildEditForm() : buildReadOnly(*document_));
  body->addStretch();
}

QWidget* DocumentDetailScreen::buildReadOnly(const DocumentFile& d) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("documentReadOnly"));
  // The values come from the record passed in, not from the edit values, so unsaved input does not
  // show up here.
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeDocumentInfoRow(QStringLiteral("Type"), documentTypeLabel(d.documentType)));
  column->addWidget(makeDocumentInfoRow(QStringLiteral("File"), d.fileName));
  column->addWidget(makeDocumentInfoRow(QStringLiteral("Size"), wholeKilobytesLabel(d.fileSizeBytes)));
  column->addWidget(makeDocumentInfoRow(QStringLiteral("Mime"), d.mimeType));
  column->addWidget(makeDocumentInfoRow(QStringLiteral("Document date"),
                                        d.documentDate ? formatDate(*d.documentDate) : QStringLiteral("Not set")));
  column->addWidget(makeDocumentInfoRow(QStringLiteral("Uploaded"), formatDate(d.uploadedAt)));
  // Missing and empty notes are treated alike: the heading is left out together with the text.
  if (d.notes && !d.notes->isEmpty()) {
    column->addSpacing(16);
    QLabel* heading = makeBoldLabel(QStringLiteral("Notes"), TextRole::TitleSmall);
    heading->setObjectName(QStringLiteral("notesHeading"));
    column->addWidget(heading);
    column->addSpacing(4);
    QLabel* notes = makeWrappedLabel(*d.notes, TextRole::BodyMedium);
    notes->setObjectName(QStringLiteral("notesText"));
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(notes);
  }
  return box;
}

// Builds the form from the edit values, not from document_, so a render in the middle of an edit
// brings back what was already chosen or typed.
QWidget* DocumentDetailScreen::buildEditForm() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("documentEditForm"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  auto* type = new QComboBox;
  type->setObjectName(QStringLiteral("documentType"));
  for (const DocumentTypeOption& o : documentTypeOptions()) type->addItem(o.label, o.value);
  // An unknown stored type selects nothing and is written back unchanged.
  type->setCurrentIndex(type->findData(editType_));
  // activated fires on a user's choice and not on setCurrentIndex, so selecting the initial entry
  // cannot overwrite editType_.
  connect(type, &QComboBox::activated, this, [this, type](int i) { editType_ = type->itemData(i).toString(); });
  column->addWidget(selectFieldDecoration(type, QStringLiteral("Document type")));

  QPushButton* date = makeDocumentDateButton();
  showDocumentDate(date, editDate_);
  connect(date, &QPushButton::clicked, this, [this] { pickDate(); });
  column->addWidget(selectFieldDecoration(date, QStringLiteral("Document date (optional)"), std::nullopt,
                                          MaterialIcon::CalendarToday));

  auto* notesBox = new QWidget;
  auto* notesColumn = new QVBoxLayout(notesBox);
  notesColumn->setContentsMargins(0, 0, 0, 0);
  notesColumn->setSpacing(4);
  notesColumn->addWidget(makeLabel(QStringLiteral("Notes (optional)"), TextRole::LabelMedium, true));
  auto* notes = new QPlainTextEdit(editNotes_);
  notes->setObjectName(QStringLiteral("documentNotes"));
  // Tab moves to the next control instead of inserting a tab character into the notes.
  notes->setTabChangesFocus(true);
  // Room for four text lines plus 26 pixels: a line spacing of 17 gives 4 * 17 + 26 = 94.
  notes->setFixedHeight(4 * notes->fontMetrics().lineSpacing() + 26);
  // Each change is copied out at once, because picking a date renders again and discards this
  // editor.
  connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] { editNotes_ = notes->toPlainText(); });
  notesColumn->addWidget(notes);
  column->addWidget(notesBox);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  QPushButton* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Outlined);
  cancel->setObjectName(QStringLiteral("cancelEdit"));
  QPushButton* save = makeButton(saving_ ? QStringLiteral("Saving...") : QStringLiteral("Save"), ButtonVariant::Filled);
  save->setObjectName(QStringLiteral("saveEdit"));
  // Both buttons follow saving_ as it was when the form was built, so a change of saving_ needs a
  // render to show.
  cancel->setEnabled(!saving_);
  save->setEnabled(!saving_);
  connect(cancel, &QPushButton::clicked, this, [this] { cancelEditing(); });
  connect(save, &QPushButton::clicked, this, [this] { saveEdits(); });
  buttons->addWidget(cancel, 1);
  buttons->addWidget(save, 1);
  column->addLayout(buttons);
  return box;
}

void DocumentDetailScreen::startEditing() {
  if (!document_ || editing_) return;
  editing_ = true;
  render();
}

void DocumentDetailScreen::cancelEditing() {
  if (!editing_) return;
  // The typed values stay for the next edit, until the document is reloaded.
  editing_ = false;
  render();
}

// The day goes into editDate_ and reaches the database only through saveEdits. The guarded pointer
// covers a screen destroyed while the dialog is open.
ModalOverlay* DocumentDetailScreen::pickDate() {
  QPointer<DocumentDetailScreen> self(this);
  return pickDocumentDate(this, editDate_, [self](const QDate& day) {
    if (!self) return;
    self->editDate_ = day;
    // The date button shows the new day only after a rebuild, which is needed only while the form
    // is open.
    if (self->editing_) self->render();
  });
}

void DocumentDetailScreen::saveEdits() {
  if (!document_ || saving_) return;
  saving_ = true;
  render();
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving"), [&] {
    auto dao = openDocumentsDao();
    if (!dao) throw StateError(QStringLiteral("Session is locked"));
    // The form has no field for the linked account, so its stored value is passed back to keep it
    // unchanged. An unset date is written as no value.
    dao->updateDocumentMeta(document_->id, editType_, document_->linkedAccountId,
                            editDate_ ? std::optional<qint64>(localMidnightMs(*editDate_)) : std::nullopt,
                            trimmedNotes(editNotes_));
  });
  saving_ = false;
  if (saved) {
    // Editing must end before load, because load renders and would otherwise build the form again.
    editing_ = false;
    load();
  } else {
    // After a failure editing_ is still true, so the form returns with the typed values and
    // enabled buttons.
    render();
  }
}

// Returns null when there is no document to ask about. The screen closes only after the delete
// succeeded, so a failure leaves it open.
ModalOverlay* DocumentDetailScreen::deleteDocument() {
  if (!document_) return nullptr;
  QPointer<DocumentDetailScreen> self(this);
  return confirmDeleteDocument(this, *document_, [self] {
    if (self) closeScreen(self);
  });
}

void DocumentDetailScreen::exportDocument() {
  // The cw:: prefix is needed: inside the class the method of the same name hides the free
  // function.
  if (document_) cw::exportDocument(this, *document_);
}

}  // namespace cw
