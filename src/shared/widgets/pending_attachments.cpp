/*
 * Collects files for a record not saved yet and stores them once it has an id. A click on the
 * attach button opens the dialog, the chosen file is read in the background, and the picker hands
 * a new list to onChanged_ without changing its own. The chips change when the owner passes a list
 * back through setAttachments. On saving, pendingAttachmentRefusal can be asked first;
 * savePendingAttachments then writes through DocumentsDao, which takes the current session's
 * database and the attachment folder.
 */
#include "shared/widgets/pending_attachments.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QHash>
#include <QPushButton>
#include <QToolButton>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/documents_dao.h"
#include "base/errors.h"
#include "platform/gui/file_dialogs.h"
#include "shared/utils/future_then.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_services.h"

namespace cw {

// The last dot decides and case is ignored: "scan.PDF" looks up "pdf", while "a.tar.gz" looks up
// "gz" and falls to the default, as does a name without a dot.
QString attachmentMimeType(const QString& fileName) {
  const int dot = fileName.lastIndexOf('.');
  const QString ext = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
  static const QHash<QString, QString> types = {
      {"pdf", "application/pdf"}, {"png", "image/png"},   {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},     {"heic", "image/heic"}, {"txt", "text/plain"},
  };
  return types.value(ext, QStringLiteral("application/octet-stream"));
}

QString shortAttachmentName(const QString& fileName) {
  return fileName.size() > 20 ? fileName.left(20) + QStringLiteral("...") : fileName;
}

// Division is done in doubles to keep a fraction: 1536 gives "1.5 KB". MB is the last unit, so
// 2147483648 gives "2048.0 MB".
QString attachmentSizeText(qint64 bytes) {
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
  if (bytes < 1048576) return QString::number(bytes / 1024.0, 'f', 1) + QStringLiteral(" KB");
  return QString::number(bytes / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

bool pickAttachmentFile(QWidget* parent, std::function<void(const QString& fileName, PickedFileRead read)> done) {
  FileDialogs* dialogs = widgetServices().fileDialogs;
  if (!dialogs) return false;
  OpenFileRequest request;
  request.title = QStringLiteral("Attach file");
  // The same six extensions as the table in attachmentMimeType; one added only here would get
  // application/octet-stream.
  request.filters = {{QStringLiteral("Documents and images"),
                      {"*.pdf", "*.png", "*.jpg", "*.jpeg", "*.heic", "*.txt"}}};
  // The dialog answers later, when the parent may be gone; the file is then not read.
  QPointer<QWidget> over(parent);
  dialogs->openFile(parent, request, [over, done = std::move(done)](std::optional<QString> path) {
    if (!over || !path) return;
    const QString name = QFileInfo(*path).fileName();
    thenWhileAlive(readPickedFileInBackground(*path, DocumentsDao::kMaxAttachmentBytes), over,
                   [name, done](QFuture<PickedFileRead> read) { done(name, read.result()); });
  });
  return true;
}

PendingAttachmentPicker::PendingAttachmentPicker(PendingAttachmentList attachments,
                                                 std::function<void(PendingAttachmentList)> onChanged, QString label,
                                                 QWidget* parent)
    : QWidget(parent), attachments_(std::move(attachments)), onChanged_(std::move(onChanged)), label_(std::move(label)) {
  setObjectName(QStringLiteral("PendingAttachmentPicker"));
  new FlowLayout(this, 8, 8);
  layout()->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

void PendingAttachmentPicker::setAttachments(PendingAttachmentList attachments) {
  attachments_ = std::move(attachments);
  rebuild();
}

void PendingAttachmentPicker::rebuild() {
  // If the owner answers onChanged_ by calling setAttachments, this runs inside the click of a
  // Remove button it is clearing, so that button must outlive the call.
  clearLayoutLater(layout());
  const ColorScheme& c = appColors();
  for (const auto& a : attachments_) {
    auto* chip = new QFrame;
    chip->setObjectName(QStringLiteral("pendingChip"));
    chip->setStyleSheet(QStringLiteral("#pendingChip { border: 1px solid %1; border-radius: 8px; }").arg(cssColor(c.outlineVariant)));
    auto* h = new QHBoxLayout(chip);
    h->setContentsMargins(8, 2, 2, 2);
    h->setSpacing(4);
    h->addWidget(new IconView(MaterialIcon::InsertDriveFile, 16, c.onSurfaceVariant));
    auto* name = new ElidedLabel(a->fileName);
    name->setMaximumWidth(180);
    h->addWidget(name);
    QToolButton* remove = makeIconButton(MaterialIcon::Close, QStringLiteral("Remove"), true);
    remove->setObjectName(QStringLiteral("removePending"));
    // Compared as an address and never dereferenced, so of two entries for one file only the
    // clicked one goes.
    const PendingAttachment* key = a.get();
    connect(remove, &QToolButton::clicked, this, [this, key] {
      PendingAttachmentList next;
      for (const auto& other : attachments_)
        if (other.get() != key) next.push_back(other);
      if (onChanged_) onChanged_(next);
    });
    h->addWidget(remove);
    layout()->addWidget(chip);
  }
  QPushButton* attach = makeButton(label_, ButtonVariant::Outlined);
  attach->setObjectName(QStringLiteral("attachPending"));
  attach->setIcon(materialIcon(MaterialIcon::AttachFile, c.primary));
  connect(attach, &QPushButton::clicked, this, &PendingAttachmentPicker::pick);
  layout()->addWidget(attach);
}

void PendingAttachmentPicker::pick() {
  QPointer<PendingAttachmentPicker> self(this);
  // An unreadable file is dropped without a message. The list is copied when the read ends, not
  // when the dialog opens, so changes made meanwhile are kept.
  const bool opened = pickAttachmentFile(this, [self](const QString& name, PickedFileRead read) {
    if (!self || read.problem == PickedFileProblem::unreadable) return;
    // Nothing is checked here: one too large is listed, and refused when the form saves.
    PendingAttachmentList next = self->attachments_;
    next.push_back(std::make_shared<const PendingAttachment>(PendingAttachment{
        name, attachmentMimeType(name), std::move(read.bytes), read.problem == PickedFileProblem::tooLarge}));
    if (self->onChanged_) self->onChanged_(next);
  });
  if (!opened) showSnackbar(this, QStringLiteral("Could not open file picker"));
}

namespace {

std::optional<QString> refusalOf(const PendingAttachment& a) {
  // One never read is past the limit by its very size.
  const qint64 size = a.tooLarge ? DocumentsDao::kMaxAttachmentBytes + 1 : a.bytes.size();
  return DocumentsDao::attachmentRefusal(size, a.mimeType);
}

}  // namespace

std::optional<QString> pendingAttachmentRefusal(const PendingAttachmentList& attachments) {
  for (const auto& a : attachments)
    if (auto refusal = refusalOf(*a)) return refusal;
  return std::nullopt;
}

void savePendingAttachments(const PendingAttachmentList& attachments, const QString& entityId,
                            const QString& entityType) {
  // Comes before the session and folder checks, so a record without attachments needs neither.
  if (attachments.empty()) return;
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("Attachments cannot be saved while the app is locked"));
  if (!widgetServices().folders) throw StateError(QStringLiteral("Attachments cannot be saved: no attachment folder is set up"));
  DocumentsDao dao(session->database(), *widgetServices().folders);
  // No transaction is opened here, so entries inserted before a failure are not undone by this
  // function.
  for (const auto& a : attachments) {
    // Such an entry has no bytes to measure, so its flag has to be checked before the insert.
    // Dereferencing relies on attachmentRefusal giving a text for a size over kMaxAttachmentBytes.
    if (a->tooLarge) throw DomainException(*refusalOf(*a));
    dao.insertAttachment(a->bytes, entityId, entityType, a->fileName, a->mimeType);
  }
}

}  // namespace cw
