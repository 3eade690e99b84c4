/*
 * Shows the files linked to one record as chips and lets the user attach, open and unlink them.
 * The constructor starts a watch on the record's links, and each delivered list goes to render,
 * which replaces the whole content of the flow layout. Attaching and removing only write through a
 * DocumentsDao and leave the chips alone; those change when the watch delivers again. One-off
 * reads and writes take a new dao from documents(), while dao_ serves the watch.
 */
#include "shared/widgets/document_attachment_section.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/documents_dao.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "shared/utils/private_temp_files.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/pending_attachments.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_services.h"

namespace cw {

namespace {

// Asked anew for each action, since the session may have been locked after the section was built.
// An empty result stands for a locked session as well as for a folders service that is not set, so
// callers test it before use.
std::optional<DocumentsDao> documents() {
  if (!AppSession::isUnlocked() || !widgetServices().folders) return std::nullopt;
  return DocumentsDao(AppSession::current()->database(), *widgetServices().folders);
}

}  // namespace

DocumentAttachmentSection::DocumentAttachmentSection(QString entityType, QString entityId, QWidget* parent)
    : QWidget(parent), entityType_(std::move(entityType)), entityId_(std::move(entityId)) {
  setObjectName(QStringLiteral("DocumentAttachmentSection"));
  // Passing `this` installs the layout on the section, which is why layout() can be used from the
  // next line on.
  new FlowLayout(this, 8, 8);
  layout()->setContentsMargins(0, 0, 0, 0);
  if (AppSession::isUnlocked() && widgetServices().folders)
    dao_.emplace(AppSession::current()->database(), *widgetServices().folders);
  // Nothing here listens for an unlock: a section built while locked starts no watch and keeps
  // this text for its lifetime. Showing the chips afterwards takes a new section.
  if (!dao_) {
    QLabel* locked = makeLabel(QStringLiteral("Unlock app to view attachments"), TextRole::BodySmall);
    locked->setObjectName(QStringLiteral("lockedText"));
    locked->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
    layout()->addWidget(locked);
    return;
  }
  // Puts the attach button in place before the watch has delivered anything.
  render({});
  // The query runs through dao_, so dao_ must be set first and outlive watch_. The header declares
  // watch_ after dao_, which means it is destroyed before it; keep that order.
  watch_ = dao_->watchLinksForTransaction(entityType_, entityId_,
                                         [this](std::vector<TransactionDocumentLink> links) { render(links); });
}

// Builds the row from the complete list each time instead of comparing it with the old one. No
// links give one outlined button; three links give three file chips and a closing Attach chip,
// four widgets in all.
void DocumentAttachmentSection::render(const std::vector<TransactionDocumentLink>& links) {
  clearLayoutLater(layout());
  const ColorScheme& c = appColors();
  if (links.empty()) {
    QPushButton* b = makeButton(QStringLiteral("Attach receipt"), ButtonVariant::Outlined);
    b->setObjectName(QStringLiteral("attachReceipt"));
    b->setIcon(materialIcon(MaterialIcon::AttachFile, c.primary));
    connect(b, &QPushButton::clicked, this, &DocumentAttachmentSection::attach);
    layout()->addWidget(b);
    return;
  }
  // One dao serves the whole loop. Without it, or when a read fails, only the file name is lost:
  // the chip is still added and can be clicked.
  auto dao = documents();
  for (const TransactionDocumentLink& link : links) {
    std::optional<DocumentFile> doc;
    if (dao) {
      try {
        doc = dao->getDocument(link.documentId);
      } catch (const std::exception& e) {
        // The chip shows "..." instead of the name.
        AppErrorLogger::log(QStringLiteral("DocumentAttachmentSection could not read a document"), e);
      }
    }
    auto* chip = new ChipButton(doc ? shortAttachmentName(doc->fileName) : QStringLiteral("..."));
    chip->setObjectName(QStringLiteral("attachmentChip"));
    chip->setProperty("linkId", link.id);
    chip->setIcon(materialIcon(MaterialIcon::InsertDriveFile, c.onSurfaceVariant));
    // The link is captured by value, because the list it comes from belongs to the caller and may
    // be gone by the time of the click.
    connect(chip, &QPushButton::clicked, this, [this, link] { openChip(link); });
    layout()->addWidget(chip);
  }
  auto* attach = new ChipButton(QStringLiteral("Attach"));
  attach->setObjectName(QStringLiteral("attachChip"));
  attach->setIcon(materialIcon(MaterialIcon::AttachFile, c.primary));
  connect(attach, &QPushButton::clicked, this, &DocumentAttachmentSection::attach);
  layout()->addWidget(attach);
}

void DocumentAttachmentSection::attach() {
  // The answer of the picker may come after the section was deleted, so the callback goes through
  // this pointer and stops when it is null.
  QPointer<DocumentAttachmentSection> self(this);
  // The return value tells only whether the picker opened; the chosen file and any read problem
  // arrive in the callback.
  const bool opened = pickAttachmentFile(this, [self](const QString& name, const PickedFileRead& read) {
    if (!self) return;
    if (read.problem == PickedFileProblem::unreadable) {
      showSnackbar(self, QStringLiteral("Could not read file bytes"));
      return;
    }
    // The real size is not known here, so the refusal is asked for with the limit plus one byte.
    // Its result is dereferenced directly: attachmentRefusal has to return a text for that size
    // whatever the type.
    if (read.problem == PickedFileProblem::tooLarge) {
      // Refused as the store refuses it, with nothing read past the limit.
      showSnackbar(self, *DocumentsDao::attachmentRefusal(DocumentsDao::kMaxAttachmentBytes + 1, attachmentMimeType(name)));
      return;
    }
    auto dao = documents();
    if (!dao) return;
    try {
      dao->insertAttachment(read.bytes, self->entityId_, self->entityType_, name, attachmentMimeType(name));
    } catch (const DomainException& e) {
      // A refusal by the domain rules is shown in its own words and not logged; other exceptions
      // are logged and shown as a general message.
      showSnackbar(self, e.message());
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Failed to attach file"), e);
      showSnackbar(self, QStringLiteral("Failed to attach file"));
    }
  });
  if (!opened) showSnackbar(this, QStringLiteral("Could not open file picker"));
}

QString DocumentAttachmentSection::openedCopyName(const DocumentFile& doc) {
  // The launcher picks the program by the extension: it comes from the
  // checked type, never from the stored name (a restored row may say ".desktop").
  const QString ext = DocumentsDao::extForMime(doc.mimeType);
  // An empty name tells openDocument that the type is not one it may open.
  if (ext.isEmpty()) return {};
  // Only the last suffix is dropped: "bill.march.desktop" stored as a PDF keeps "bill.march" and
  // gets the PDF extension. A name like ".pdf" has no base at all and falls back to "attachment".
  QString base = QFileInfo(doc.fileName).completeBaseName();
  if (base.isEmpty()) base = QStringLiteral("attachment");
  return base + ext;
}

bool DocumentAttachmentSection::openDocument(const QString& documentId) {
  auto dao = documents();
  QString path;
  // A locked session, an unknown document and an exception all leave `path` empty, so they end in
  // the same message below.
  try {
    const auto doc = dao ? dao->getDocument(documentId) : std::nullopt;
    if (doc) {
      const QString name = openedCopyName(*doc);
      // Tested before readAttachment, so for a refused type no content is read or written to disk.
      if (name.isEmpty()) {
        showSnackbar(this, QStringLiteral("This file type cannot be opened. Only PDF, PNG, JPEG, HEIC and text files open."));
        return false;
      }
      path = PrivateTempFiles::write(dao->readAttachment(documentId), name);
    }
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Could not open file"), e);
    path.clear();
  }
  const auto& open = widgetServices().openLocalFile;
  // The opener is called only when there is a path and an opener is set. A copy that could not be
  // handed over is removed at once; after a success it stays, because the started program still
  // has to read it.
  if (path.isEmpty() || !open || !open(path)) {
    if (!path.isEmpty()) QFile::remove(path);
    showSnackbar(this, QStringLiteral("Could not open file"));
    return false;
  }
  return true;
}

ModalOverlay* DocumentAttachmentSection::openChip(const TransactionDocumentLink& link) {
  auto dao = documents();
  std::optional<DocumentFile> doc;
  // A failed read ends here with null. Without a dao the read is skipped and `doc` stays empty,
  // which the next test catches.
  if (dao && !runReportingErrors(this, QStringLiteral("Error loading attachment"),
                                 [&] { doc = dao->getDocument(link.documentId); }))
    return nullptr;
  // A hidden document counts as absent: no sheet and no message, just null, which callers must
  // expect.
  if (!doc || doc->isHidden != 0) return nullptr;
  const ColorScheme& c = appColors();
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("attachmentSheet"));
  auto* v = new QVBoxLayout(sheet);
  v->setContentsMargins(24, 20, 24, 20);
  v->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->addWidget(new IconView(MaterialIcon::InsertDriveFile, 32, c.primary));
  auto* texts = new QVBoxLayout;
  QLabel* name = makeLabel(shortAttachmentName(doc->fileName), TextRole::TitleSmall);
  name->setObjectName(QStringLiteral("sheetName"));
  name->setStyleSheet(QStringLiteral("font-weight: 600;"));
  texts->addWidget(name);
  QLabel* size = makeLabel(attachmentSizeText(doc->byteSize), TextRole::BodySmall, true);
  size->setObjectName(QStringLiteral("sheetSize"));
  texts->addWidget(size);
  head->addLayout(texts, 1);
  v->addLayout(head);
  auto* buttons = new QHBoxLayout;
  QPushButton* open = makeButton(QStringLiteral("Open"), ButtonVariant::Filled);
  open->setObjectName(QStringLiteral("openAttachment"));
  open->setIcon(materialIcon(MaterialIcon::OpenInNew, c.onPrimary));
  QPushButton* remove = makeButton(QStringLiteral("Remove"), ButtonVariant::Outlined);
  remove->setObjectName(QStringLiteral("removeAttachment"));
  remove->setIcon(materialIcon(MaterialIcon::Delete, c.error));
  remove->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
  buttons->addWidget(open, 1);
  buttons->addWidget(remove, 1);
  v->addLayout(buttons);
  OverlayOptions options;
  options.placement = OverlayPlacement::Bottom;
  options.verticalMargin = 0;
  ModalOverlay* overlay = ModalOverlay::open(this, sheet, options);
  // Both ids are copied because the slots run after this call has returned. Opening needs the
  // document's id, removal the link's.
  const QString documentId = doc->id;
  const QString linkId = link.id;
  QPointer<DocumentAttachmentSection> self(this);
  // Opening leaves the sheet up, whether it succeeds or not.
  connect(open, &QPushButton::clicked, this, [self, documentId] {
    if (self) self->openDocument(documentId);
  });
  connect(remove, &QPushButton::clicked, this, [self, overlay, linkId] {
    if (!self) return;
    // The sheet may close while the confirmation is still open; this pointer is null then and
    // finish() is skipped.
    QPointer<ModalOverlay> sheetOverlay(overlay);
    showConfirmDialog(self, QStringLiteral("Remove attachment?"), QStringLiteral("The file will be removed from this record."),
                      QStringLiteral("Remove"), [self, sheetOverlay, linkId](bool yes) {
                        if (!yes) return;
                        auto d = documents();
                        // A failed removal keeps the sheet open and says why.
                        if (d && !runReportingErrors(self, QStringLiteral("Error removing attachment"),
                                                     [&] { d->unlinkDocumentFromTransaction(linkId); }))
                          return;
                        if (sheetOverlay) sheetOverlay->finish();
                      });
  });
  return overlay;
}

}  // namespace cw
