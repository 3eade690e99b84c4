/*
 * Tests the vault's list and detail pages: grouping, editing, deleting and exporting documents.
 * Documents are stored through the DAO, pages are opened on the navigator, and the tests read
 * labels by object name and compare them with the stored rows. Deleting and exporting both wait
 * for an answer in a dialog. The list and detail pages read the same database, so a change made on
 * one, or directly through the DAO, has to reach the other.
 */
#include <QCalendarWidget>

#include "documents_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class VaultScreensTest : public DocumentsTest {
 protected:
  // Waits for the first load, so callers can read tiles at once. It uses EXPECT because gtest's
  // ASSERT macros cannot be used in a function that returns a value.
  FinancialDocumentsScreen* openList() {
    if (!window) shown();
    auto* list = push(new FinancialDocumentsScreen);
    EXPECT_TRUE(waitFor([&] { return list->hasLoaded(); }));
    settle();
    return list;
  }
  // Opens the page by route with the bare id as argument. The result is null if the page on top is
  // not a detail page.
  DocumentDetailScreen* openDetail(const QString& id) {
    if (!window) shown();
    nav->pushNamed("/documents/detail", id);
    settle();
    return qobject_cast<DocumentDetailScreen*>(nav->topPage());
  }
  // Reads the headings of groups that are not hidden, in the order findChildren returns them,
  // which the tests take as the order on the page.
  static QStringList groupLabels(QWidget* list) {
    QStringList out;
    for (QWidget* g : list->findChildren<QWidget*>("documentGroup"))
      if (g->isVisibleTo(g->window())) out << g->findChild<QLabel*>("groupLabel")->text();
    return out;
  }
  static QStringList tileNames(QWidget* list) {
    QStringList out;
    for (QWidget* t : list->findChildren<QWidget*>("documentTile"))
      if (t->isVisibleTo(t->window())) out << t->findChild<QLabel*>("documentName")->text();
    return out;
  }
  static QString info(QWidget* detail, const QString& label) {
    for (QWidget* r : detail->findChildren<QWidget*>("infoRow"))
      if (r->property("label").toString() == label && r->isVisibleTo(r->window()))
        return r->findChild<QLabel*>("infoValue")->text();
    return "<none>";
  }
  QString snack() { return snackText(window.get()); }
  // Writes an old unencrypted document: a row without iv or tag, its bytes in documents/<id>.
  QString addLegacyDoc(const QString& name, const QByteArray& bytes) {
    DocumentInput in;
    in.fileName = name;
    in.fileExtension = documentExtension(name);
    in.mimeType = documentMimeType(in.fileExtension);
    in.documentType = "other";
    // The row is inserted first because the file's path is built from the new id. This insert
    // takes no content, unlike the one addDoc uses.
    const QString id = dao().insertDocument(in);
    QDir().mkpath(folders.applicationSupport() + "/documents");
    QFile f(legacyDocumentPath(folders.applicationSupport(), id));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return id;
  }
};

}  // namespace

TEST_F(VaultScreensTest, GroupsByTypeNewestFirstWithTheUnknownTypeApart) {
  addDoc("older receipt.jpg", "receipt", 300, nyMs(2025, 1, 2));
  addDoc("may statement.pdf", "bank_statement", 1536);
  addDoc("newer receipt.jpg", "receipt", 2048, nyMs(2025, 3, 5));
  FinancialDocumentsScreen* list = openList();
  // Receipts lead because the latest upload is a receipt, even though a bank statement was stored
  // between the two.
  EXPECT_EQ(groupLabels(list), (QStringList{"RECEIPT", "BANK STATEMENT"}));
  EXPECT_EQ(tileNames(list), (QStringList{"newer receipt.jpg", "older receipt.jpg", "may statement.pdf"}));
  QStringList subtitles;
  for (QLabel* l : list->findChildren<QLabel*>("documentSubtitle")) subtitles << l->text();
  // Sizes are rounded to whole kilobytes: 2048 bytes is 2KB, 300 is 0.29 and becomes 0KB, and 1536
  // is 1.5 and becomes 2KB.
  EXPECT_EQ(subtitles, (QStringList{"Mar 5, 2025 · 2KB", "Jan 2, 2025 · 0KB", "No date · 2KB"}));

  // Added elsewhere: the live list picks both up, the unknown type as its own group.
  addDoc("plain other.txt", "other");
  addDoc("warranty.pdf", "warranty");
  ASSERT_TRUE(waitFor([&] { return groupLabels(list).size() == 4; }));
  // "warranty" is not a known type, so its heading also reads OTHER, but it is not merged with the
  // real "other" group. The documentType property tells the two apart.
  EXPECT_EQ(groupLabels(list), (QStringList{"OTHER", "OTHER", "RECEIPT", "BANK STATEMENT"}));
  const auto groups = list->findChildren<QWidget*>("documentGroup");
  EXPECT_EQ(groups[0]->property("documentType").toString(), "warranty");
  EXPECT_EQ(groups[1]->property("documentType").toString(), "other");
}

TEST_F(VaultScreensTest, ListEmptyStateAndDeleteFromTheList) {
  const QString id = addDoc("stub.pdf", "receipt");
  FinancialDocumentsScreen* list = openList();
  ASSERT_EQ(tileNames(list).size(), 1);

  // Declined: nothing happens.
  list->handleAction(*dao().getDocument(id), "delete");
  settle();
  EXPECT_EQ(topOverlay(window.get())->findChildren<QLabel*>().size() > 0, true);
  answerTop(false);
  EXPECT_TRUE(dao().getDocument(id));

  list->handleAction(*dao().getDocument(id), "delete");
  settle();
  bool saysName = false;
  // The question must name the document, so the user can see which one is about to go.
  for (QLabel* l : topOverlay(window.get())->findChildren<QLabel*>())
    saysName |= l->text() == "stub.pdf will be removed from your vault.";
  EXPECT_TRUE(saysName);
  answerTop(true);
  EXPECT_FALSE(dao().getDocument(id));
  // Counts only blobs that are not hidden, so the check still allows a hidden blob row to remain.
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_blobs WHERE is_hidden = 0"), 0);
  ASSERT_TRUE(waitFor([&] { return visibleChild<QWidget>(list, "documentsEmpty") != nullptr; }));
  EXPECT_EQ(nav->topPage(), list);
}

TEST_F(VaultScreensTest, DetailShowsTheRowAndNotFoundForHiddenOrUnknownIds) {
  const QString id = addDoc("taxes.pdf", "tax_return", 1536, nyMs(2025, 3, 5), QString("Filed in April"));
  DocumentDetailScreen* d = openDetail(id);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->isLoading());
  EXPECT_EQ(info(d, "Type"), "Tax Return");
  EXPECT_EQ(info(d, "File"), "taxes.pdf");
  EXPECT_EQ(info(d, "Size"), "2KB");
  EXPECT_EQ(info(d, "Mime"), "application/pdf");
  EXPECT_EQ(info(d, "Document date"), "Mar 5, 2025");
  EXPECT_EQ(info(d, "Uploaded"), "Jun 10, 2025");
  EXPECT_NE(visibleChild<QLabel>(d, "notesHeading"), nullptr);

  const QString hidden = addDoc("gone.pdf", "receipt");
  dao().softDeleteDocument(hidden);
  // A deleted document and an id that never existed must look the same: the not-found text and no
  // edit button.
  for (const QString& missing : {hidden, QString("no-such-id")}) {
    DocumentDetailScreen* none = openDetail(missing);
    ASSERT_NE(none, nullptr);
    EXPECT_NE(visibleChild<QLabel>(none, "documentNotFound"), nullptr);
    EXPECT_EQ(visibleChild<QLabel>(none, "documentNotFound")->text(), "Document not found.");
    EXPECT_EQ(visibleChild<QToolButton>(none, "editMetadata"), nullptr);
  }
}

TEST_F(VaultScreensTest, EditSaveAndCancelKeepTypedValues) {
  const QString id = addDoc("policy.pdf", "receipt", 100, std::nullopt, QString("old"));
  DocumentDetailScreen* d = openDetail(id);
  click(visibleChild<QToolButton>(d, "editMetadata"));
  settle();
  ASSERT_TRUE(d->isEditing());
  EXPECT_EQ(visibleChild<QToolButton>(d, "editMetadata"), nullptr);
  EXPECT_NE(visibleChild<QToolButton>(d, "deleteDocument"), nullptr);
  auto* type = visibleChild<QComboBox>(d, "documentType");
  EXPECT_EQ(type->currentData().toString(), "receipt");
  type->setCurrentIndex(4);
  // setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by the
  // user. The test emits it by hand so the page takes note of the new type.
  Q_EMIT type->activated(4);
  visibleChild<QPlainTextEdit>(d, "documentNotes")->setPlainText("typed before cancel");

  // Cancel leaves editing; editing again shows what was typed.
  click(visibleChild<QPushButton>(d, "cancelEdit"));
  settle();
  EXPECT_FALSE(d->isEditing());
  // Cancelling shows the stored type again, while the form keeps the unsaved choice for the next
  // edit.
  EXPECT_EQ(info(d, "Type"), "Receipt");
  d->startEditing();
  settle();
  EXPECT_EQ(visibleChild<QComboBox>(d, "documentType")->currentData().toString(), "insurance");
  EXPECT_EQ(visibleChild<QPlainTextEdit>(d, "documentNotes")->toPlainText(), "typed before cancel");

  ModalOverlay* picker = d->pickDate();
  picker->findChild<QCalendarWidget*>("datePickerCalendar")->setSelectedDate(QDate(2025, 3, 10));
  picker->finish(true);
  settle();
  // Blank notes remove the notes and their heading.
  visibleChild<QPlainTextEdit>(d, "documentNotes")->setPlainText("   ");
  click(visibleChild<QPushButton>(d, "saveEdit"));
  settle();
  EXPECT_FALSE(d->isEditing());
  const auto row = dao().getDocument(id);
  EXPECT_EQ(row->documentType, "insurance");
  // The picked day is stored as local midnight at its start.
  EXPECT_EQ(row->documentDate, nyMs(2025, 3, 10));
  EXPECT_FALSE(row->notes);
  EXPECT_EQ(info(d, "Type"), "Insurance");
  EXPECT_EQ(info(d, "Document date"), "Mar 10, 2025");
  // Blank notes are stored as missing, so the heading has nothing to introduce and must be gone as
  // well.
  EXPECT_EQ(visibleChild<QLabel>(d, "notesHeading"), nullptr);
}

TEST_F(VaultScreensTest, UnknownTypeIsWrittenBackAndTheLinkedAccountPassesThrough) {
  const QString id = addDoc("card.pdf", "warranty");
  // The form has no part in this link. It is set directly to check that saving other fields does
  // not clear it.
  db().customStatement("UPDATE document_files SET linked_account_id = 'acct-1' WHERE id = ?", {id}, {"document_files"});
  DocumentDetailScreen* d = openDetail(id);
  EXPECT_EQ(info(d, "Type"), "Other");
  d->startEditing();
  settle();
  // The unknown type matches no entry in the box, so nothing is selected. Saving must then write
  // "warranty" back instead of turning it into "other".
  EXPECT_EQ(visibleChild<QComboBox>(d, "documentType")->currentIndex(), -1);
  visibleChild<QPlainTextEdit>(d, "documentNotes")->setPlainText("  kept  ");
  d->saveEdits();
  settle();
  const auto row = dao().getDocument(id);
  EXPECT_EQ(row->documentType, "warranty");
  EXPECT_EQ(row->linkedAccountId, QString("acct-1"));
  EXPECT_EQ(row->notes, QString("kept"));
}

TEST_F(VaultScreensTest, AFailedEditSaveStaysInTheForm) {
  const QString id = addDoc("a.pdf", "receipt");
  DocumentDetailScreen* d = openDetail(id);
  d->startEditing();
  settle();
  visibleChild<QPlainTextEdit>(d, "documentNotes")->setPlainText("new words");
  // Has to come after addDoc, which writes to the same table.
  failWritesTo("document_files");
  d->saveEdits();
  settle();
  EXPECT_TRUE(d->isEditing());
  EXPECT_TRUE(snack().startsWith("Error saving: ")) << snack().toStdString();
  EXPECT_EQ(visibleChild<QPlainTextEdit>(d, "documentNotes")->toPlainText(), "new words");
  EXPECT_NE(visibleChild<QPushButton>(d, "saveEdit"), nullptr);
  // After a failed save the button must work again, or the typed text could not be saved without
  // leaving the form.
  EXPECT_TRUE(visibleChild<QPushButton>(d, "saveEdit")->isEnabled());
}

TEST_F(VaultScreensTest, DeleteFromTheDetailClosesIt) {
  const QString id = addDoc("close me.pdf", "receipt");
  // The list is opened first so that it lies under the detail page and is what the deletion
  // returns to.
  FinancialDocumentsScreen* list = openList();
  DocumentDetailScreen* d = openDetail(id);
  d->deleteDocument();
  settle();
  answerTop(true);
  EXPECT_FALSE(dao().getDocument(id));
  ASSERT_TRUE(waitFor([&] { return nav->topPage() == list; }));
  ASSERT_TRUE(waitFor([&] { return visibleChild<QWidget>(list, "documentsEmpty") != nullptr; }));
}

TEST_F(VaultScreensTest, ExportHandsPlainBytesOverUnderASafeName) {
  // 5 x 1024 x 1024 = 5,242,880 bytes, against 40 for the small receipt, so both a large and a
  // small document are exported.
  const QByteArray big(5'242'880, 'F');
  DocumentInput in;
  in.fileName = "../../statements/May.pdf";  // as restored data may carry it
  in.fileExtension = "pdf";
  in.mimeType = "application/pdf";
  in.documentType = "bank_statement";
  const QString file = dao().insertStandaloneDocument(big, in);
  const QString blob = addDoc("receipt.png", "receipt", 40);
  const QString legacy = addLegacyDoc("old scan.jpg", "LEGACY-BYTES");
  DocumentDetailScreen* d = openDetail(blob);

  // Declined: nothing handed over.
  d->exportDocument();
  settle();
  answerTop(false);
  EXPECT_TRUE(share.files.empty());

  struct Case {
    QString id;
    QByteArray bytes;
    QString name;
  };
  const std::vector<Case> cases = {{blob, QByteArray(40, 'd'), "receipt.png"},
                                   {file, big, "May.pdf"},
                                   {legacy, "LEGACY-BYTES", "old scan.jpg"}};
  FinancialDocumentsScreen* list = openList();
  for (const Case& k : cases) {
    // Cleared on each pass, so a size of 1 means that this document arrived and not an earlier
    // one.
    share.files.clear();
    list->handleAction(*dao().getDocument(k.id), "export");
    settle();
    answerTop(true);
    ASSERT_TRUE(waitFor([&] { return share.files.size() == 1; })) << k.name.toStdString();
    // For the stored name "../../statements/May.pdf" only the last part, "May.pdf", may reach the
    // share sheet.
    EXPECT_EQ(share.files[0].fileName, k.name);
    // Written as a bool check so that a failure prints the short name instead of five million
    // bytes.
    EXPECT_TRUE(share.files[0].bytes == k.bytes) << k.name.toStdString();
  }
  // Nothing plain was written to a temporary folder on the way.
  EXPECT_TRUE(tmpEntries().isEmpty());
}

TEST_F(VaultScreensTest, MissingContentAndAFailedHandOffAreSaid) {
  const QString id = addDoc("lost.pdf", "receipt", 6'000'000);
  // The content of this large document lives in a file of its own. Removing that file leaves a row
  // whose content cannot be read.
  QFile::remove(attachmentFilePath(folders.applicationSupport(), id));
  const QString ok = addDoc("fine.pdf", "receipt", 10);
  FinancialDocumentsScreen* list = openList();
  list->handleAction(*dao().getDocument(id), "export");
  settle();
  answerTop(true);
  ASSERT_TRUE(waitFor([&] { return snack() == "File not found on device"; }));
  // Missing content has to stop the export before the share sheet is reached.
  EXPECT_TRUE(share.files.empty());

  share.nextFileError = QString("disk full");
  // Taken just before the failing hand-off, so the check below counts exactly one new log entry
  // whatever was logged earlier.
  const qint64 logged = loggedErrors();
  list->handleAction(*dao().getDocument(ok), "export");
  settle();
  answerTop(true);
  ASSERT_TRUE(waitFor([&] { return snack() == "Error sharing document: disk full"; })) << snack().toStdString();
  EXPECT_EQ(loggedErrors(), logged + 1);
}
