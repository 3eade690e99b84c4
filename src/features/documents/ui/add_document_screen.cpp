/*
 * Collects a file or photo, a type, a date and notes, and stores them as one vault document.
 * pickFile() and takePhoto() both end in setFile(), which fills the file fields and has
 * renderFileArea() swap the picker for the preview; clearFile() goes the other way. Dialogs,
 * background reads, the camera and the delayed save answer later, so their callbacks hold a
 * QPointer and stop when the screen is gone. awaitedRead_ is the number of the read whose result
 * is still wanted, or 0; a finished read with another number is dropped.
 */
#include "features/documents/ui/add_document_screen.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/documents/document_vault.h"
#include "features/documents/ui/document_actions.h"
#include "shared/widgets/camera_capture.h"
#include "platform/gui/file_dialogs.h"
#include "platform/picked_file.h"
#include "shared/utils/future_then.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/pending_attachments.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_services.h"

namespace cw {

namespace {

// One of the two big choices of the empty file area.
QPushButton* makePickerOption(MaterialIcon glyph, const QString& label, const QString& subtitle,
                              const QString& objectName) {
  const ColorScheme& c = appColors();
  auto* option = new QPushButton;
  option->setObjectName(objectName);
  // The visible words are child labels; the button itself carries them too.
  option->setAccessibleName(label);
  option->setToolTip(QString(subtitle).replace(u'\n', u' '));
  option->setFlat(true);
  option->setCursor(Qt::PointingHandCursor);
  option->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Its own sheet sets what the app's filled-button rule would otherwise give
  // it (a 40 px blue pill with the labels cut away).
  option->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %2; border: none; "
                                       "border-radius: 12px; padding: 0px; min-height: 132px; }"
                                       "QPushButton:hover { background: %1; }")
                            .arg(cssColor(c.surfaceContainerHigh), cssColor(c.onSurface)));
  auto* column = new QVBoxLayout(option);
  column->setContentsMargins(8, 16, 8, 16);
  column->setSpacing(6);
  auto* icon = new IconView(glyph, 36, c.primary);
  QLabel* title = makeBoldLabel(label, TextRole::TitleSmall);
  QLabel* sub = makeLabel(subtitle, TextRole::BodySmall, true);
  title->setAlignment(Qt::AlignCenter);
  sub->setAlignment(Qt::AlignCenter);
  // The click must land on the button, so the child widgets let mouse events through. The casts
  // give the braced list one element type, which the loop needs.
  for (QWidget* w : {static_cast<QWidget*>(icon), static_cast<QWidget*>(title), static_cast<QWidget*>(sub)}) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(w, 0, Qt::AlignHCenter);
  }
  return option;
}

}  // namespace

AddDocumentScreen::AddDocumentScreen(QWidget* parent)
    : QWidget(parent), type_(kDefaultDocumentType), mime_(kUnknownMimeType) {
  setObjectName(QStringLiteral("AddDocumentScreen"));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(makeScreenAppBar(this, QStringLiteral("Add Document"), true));
  auto* host = new QWidget;
  page->addWidget(host, 1);
  QVBoxLayout* column = addScrollColumn(host, QMargins(24, 16, 24, 24));
  column->setSpacing(16);

  auto* slotBox = new QWidget;
  // A slot of its own keeps the file area in place at the top: renderFileArea() can replace its
  // content without touching the rest of the column.
  fileSlot_ = new QVBoxLayout(slotBox);
  fileSlot_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(slotBox);

  type_box_ = new QComboBox;
  type_box_->setObjectName(QStringLiteral("documentType"));
  for (const DocumentTypeOption& o : documentTypeOptions()) type_box_->addItem(o.label, o.value);
  // type_ starts as kDefaultDocumentType, which is among the options, so a row is found. activated
  // reports user choices only, and this call does not trigger it.
  type_box_->setCurrentIndex(type_box_->findData(type_));
  connect(type_box_, &QComboBox::activated, this, [this](int i) { type_ = type_box_->itemData(i).toString(); });
  column->addWidget(selectFieldDecoration(type_box_, QStringLiteral("Document type")));

  dateButton_ = makeDocumentDateButton();
  showDocumentDate(dateButton_, date_);
  connect(dateButton_, &QPushButton::clicked, this, [this] { pickDate(); });
  column->addWidget(
      selectFieldDecoration(dateButton_, QStringLiteral("Document date (optional)"), std::nullopt,
                            MaterialIcon::CalendarToday));

  notes_ = new NotesEdit(QStringLiteral("Notes (optional)"));
  notes_->setObjectName(QStringLiteral("documentNotes"));
  // Longer input is cut, as a length limit with no counter would.
  connect(notes_->edit(), &QPlainTextEdit::textChanged, this, [this] {
    QPlainTextEdit* edit = notes_->edit();
    const QString text = edit->toPlainText();
    if (text.size() <= kNotesMaxLength) return;
    // setPlainText() emits textChanged again; that nested call finds the text within the limit and
    // returns. It also puts the cursor at the start, hence the move to the end below.
    edit->setPlainText(text.left(kNotesMaxLength));
    QTextCursor cursor = edit->textCursor();
    cursor.movePosition(QTextCursor::End);
    edit->setTextCursor(cursor);
  });
  column->addWidget(notes_);

  submit_ = new FormSubmitButton(QStringLiteral("Save Document"));
  submit_->setObjectName(QStringLiteral("saveDocument"));
  connect(submit_, &FormSubmitButton::clicked, this, [this] { save(); });
  column->addWidget(submit_);
  column->addStretch();
  // Needs fileSlot_, which exists by now; with no file chosen yet this shows the picker.
  renderFileArea();
}

// The call may come from a button inside the old area, as with "Remove file", so that area must
// not be destroyed before the click handler has returned.
void AddDocumentScreen::renderFileArea() {
  discardWidget(fileArea_);
  fileArea_ = hasFile() ? buildPreview() : buildPicker();
  fileSlot_->addWidget(fileArea_);
}

QWidget* AddDocumentScreen::buildPicker() {
  const ColorScheme& c = appColors();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("filePicker"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("filePickerFrame"));
  frame->setStyleSheet(QStringLiteral("QFrame#filePickerFrame { border: 1px solid %1; border-radius: 12px; }")
                           .arg(cssColor(c.outlineVariant)));
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(8);
  QPushButton* browse = makePickerOption(MaterialIcon::Folder, QStringLiteral("Browse Files"),
                                         QStringLiteral("PDFs, photos,\ncloud storage"), QStringLiteral("browseFiles"));
  QPushButton* photo = makePickerOption(MaterialIcon::Camera, QStringLiteral("Take Photo"),
                                        QStringLiteral("Photograph a\nphysical document"), QStringLiteral("takePhoto"));
  connect(browse, &QPushButton::clicked, this, [this] { pickFile(); });
  connect(photo, &QPushButton::clicked, this, [this] { takePhoto(); });
  row->addWidget(browse, 1);
  row->addWidget(photo, 1);
  column->addWidget(frame);
  QLabel* hint = makeWrappedLabel(QStringLiteral("Browse Files opens your device file manager - you can navigate to "
                                                 "Google Drive, Dropbox, or any other connected storage."),
                                  TextRole::BodySmall, true);
  hint->setAlignment(Qt::AlignCenter);
  column->addWidget(hint);
  return box;
}

// Reads fileName_ and content_ without a check, so it may be called only while a file is held.
// setFile() sets both before it renders, and clearFile() resets both.
QWidget* AddDocumentScreen::buildPreview() {
  const ColorScheme& c = appColors();
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("filePreview"));
  card->setStyleSheet(QStringLiteral("QFrame#filePreview { background: %1; border-radius: 12px; }")
                          .arg(cssColor(c.primaryContainer)));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 12, 8, 12);
  row->setSpacing(12);
  row->addWidget(new IconView(MaterialIcon::InsertDriveFile, 32, c.onPrimaryContainer), 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  QLabel* name = makeBoldLabel(*fileName_, TextRole::BodyLarge);
  name->setObjectName(QStringLiteral("previewName"));
  name->setWordWrap(true);
  // Two lines at most; a longer name is cut at the end.
  const QFontMetrics fm(name->font());
  // At a line spacing of 20 this is 42 pixels. The tooltip carries the full name, since the label
  // may hide part of it.
  name->setMaximumHeight(2 * fm.lineSpacing() + 2);
  name->setToolTip(*fileName_);
  text->addWidget(name);
  QLabel* size = makeLabel(attachmentSizeText(content_->size()), TextRole::BodySmall, true);
  size->setObjectName(QStringLiteral("previewSize"));
  text->addWidget(size);
  QPushButton* change = makeButton(QStringLiteral("Change file"), ButtonVariant::Text);
  change->setObjectName(QStringLiteral("changeFile"));
  QFont underlined = change->font();
  underlined.setUnderline(true);
  change->setFont(underlined);
  // The current file stays until a new one has been read, so a cancelled dialog or a refused file
  // leaves it in place.
  connect(change, &QPushButton::clicked, this, [this] { pickFile(); });
  text->addWidget(change, 0, Qt::AlignLeft);
  row->addLayout(text, 1);
  QToolButton* remove = makeIconButton(MaterialIcon::Close, QStringLiteral("Remove file"), true);
  remove->setObjectName(QStringLiteral("removeFile"));
  connect(remove, &QToolButton::clicked, this, [this] { clearFile(); });
  row->addWidget(remove, 0, Qt::AlignTop);
  return card;
}

// All four fields change together before the redraw, because the preview reads from them and
// save() later stores them as one set.
void AddDocumentScreen::setFile(QByteArray content, QString name, QString extension, QString mime) {
  content_ = std::move(content);
  fileName_ = std::move(name);
  extension_ = std::move(extension);
  mime_ = std::move(mime);
  renderFileArea();
}

void AddDocumentScreen::pickFile() {
  FileDialogs* dialogs = widgetServices().fileDialogs;
  if (!dialogs) {
    const StateError error(QStringLiteral("no file dialog is available"));
    AppErrorLogger::log(QStringLiteral("File picker error"), error);
    return showSnackbar(this, QStringLiteral("Could not open file picker: ") + error.message());
  }
  OpenFileRequest request;
  request.title = QStringLiteral("Select a document");
  request.startFolder = userFilesStartFolder(widgetServices().folders);
  QPointer<AddDocumentScreen> self(this);
  dialogs->openFile(this, request, [self](std::optional<QString> path) {
    // A cancelled dialog gives no path; the file shown and a read already under way are left
    // alone.
    if (!self || !path) return;
    const QString name = QFileInfo(*path).fileName();
    // Say this is read 5: if read 4 finishes afterwards, 4 no longer equals awaitedRead_ and its
    // bytes are dropped. The count only goes up, so a number is not reused within the screen.
    const int run = self->awaitedRead_ = ++self->readCount_;
    // Off the window's thread, and never past the limit: the whole file is held in memory.
    thenWhileAlive(readPickedFileInBackground(*path, kMaxVaultDocumentBytes), self,
                   [self, name, run](QFuture<PickedFileRead> done) {
                     if (run != self->awaitedRead_) return;  // a later choice wins
                     // Cleared before the problem checks, so a refused file does not leave save()
                     // waiting for a read that has ended.
                     self->awaitedRead_ = 0;
                     PickedFileRead read = done.result();
                     if (read.problem == PickedFileProblem::tooLarge) return showSnackbar(self, vaultSizeRefusal());
                     if (read.problem == PickedFileProblem::unreadable)
                       return showSnackbar(self,
                                           QStringLiteral("Could not read file. Try opening it from the local device."));
                     // An empty file is kept as it is.
                     const QString ext = documentExtension(name);
                     // The type is judged by the name alone: a PDF named "scan" gets the extension
                     // "scan" and the unknown MIME type.
                     self->setFile(std::move(read.bytes), name, ext, documentMimeType(ext));
                   });
  });
}

void AddDocumentScreen::takePhoto() {
  awaitedRead_ = 0;  // a file still being read is not wanted any more
  CameraCapture* camera = cameraCapture();
  QPointer<AddDocumentScreen> self(this);
  // Shared by the missing camera, found at once, and a capture that fails later. It logs before it
  // checks self, since the log does not need the screen.
  auto failed = [self](const QString& message) {
    AppErrorLogger::log(QStringLiteral("Camera error"), StateError(message));
    if (self) showSnackbar(self, QStringLiteral("Camera error: ") + message);
  };
  if (!camera) return failed(QStringLiteral("No camera found"));
  camera->capture(this, kPhotoQuality, [self, failed](CameraResult result) {
    if (!self) return;
    if (result.error) return failed(*result.error);
    // Neither an error nor a picture: the form keeps what it had.
    if (!result.jpeg) return;
    // The time in the name helps tell photos apart: at 1700000000000 the file is
    // "photo_1700000000000.jpg". Extension and MIME type are set here and match what
    // documentMimeType() gives for "jpg".
    self->setFile(std::move(*result.jpeg), QStringLiteral("photo_") + QString::number(nowMs()) + QStringLiteral(".jpg"),
                  QStringLiteral("jpg"), QStringLiteral("image/jpeg"));
  });
}

// Resetting awaitedRead_ makes a read still under way drop its result, so no file appears after
// the user has cleared the area.
void AddDocumentScreen::clearFile() {
  awaitedRead_ = 0;
  content_.reset();
  fileName_.reset();
  extension_.reset();
  mime_ = kUnknownMimeType;
  renderFileArea();
}

ModalOverlay* AddDocumentScreen::pickDate() {
  QPointer<AddDocumentScreen> self(this);
  return pickDocumentDate(this, date_, [self](const QDate& day) {
    if (!self) return;
    // date_ and the button's text are set together, so the button shows the day that save()
    // stores.
    self->date_ = day;
    showDocumentDate(self->dateButton_, day);
  });
}

void AddDocumentScreen::save() {
  // The file being read would replace the one shown.
  if (saving_ || isReadingFile()) return;
  // The file's choices are the field the refusal marks and focuses.
  if (!hasFile()) return refuseInSnackbar(fileArea_, QStringLiteral("Select a file or take a photo first"));
  // Set at once although the work runs after the next paint; the flag refuses a second call in
  // between.
  saving_ = true;
  submit_->setSaving(true);
  QPointer<AddDocumentScreen> self(this);
  // The spinner paints before the encryption and writes hold the loop.
  runAfterPaint(this, [self] {
    if (!self) return;
    DocumentInput input;
    input.fileName = *self->fileName_;
    input.fileExtension = self->extension_.value_or(QString());
    // Taken from the bytes that are stored, so size and content agree.
    input.fileSize = self->content_->size();
    input.mimeType = self->mime_;
    input.documentType = self->type_;
    if (self->date_) input.documentDate = localMidnightMs(*self->date_);
    input.notes = trimmedNotes(self->notes_->text());
    const bool saved = runReportingErrors(self, QStringLiteral("Error saving document"), [&] {
      auto dao = openDocumentsDao();
      // Thrown rather than returned, so that a locked session is reported like a failed write and
      // saved becomes false.
      if (!dao) throw StateError(QStringLiteral("Session is locked"));
      dao->insertStandaloneDocument(*self->content_, input);
    });
    if (!self) return;
    // The form is released before the close. After a failure the screen stays with its entries,
    // and save() can be called again.
    self->saving_ = false;
    self->submit_->setSaving(false);
    if (saved) closeScreen(self);
  });
}

}  // namespace cw
