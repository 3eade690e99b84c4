/*
 * Exercises attachments from picking a file to storing, opening and removing it, along with the
 * API key guide and the model picker. The fixture stands in for the desktop: a test queues the
 * answer of the file dialog before it triggers the pick, and opened files and links are recorded
 * instead of launched. Attaching finishes later, so results are awaited, mostly through the
 * snackbar text or a widget that appears. Database rows are read back to confirm what was really
 * stored. Clearing the session plays the part of locking the app.
 */
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "controls2_fixture.h"
#include "core/database/daos/documents_dao.h"
#include "shared/utils/private_temp_files.h"
#include "shared/widgets/api_key_guide.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/document_attachment_section.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/pending_attachments.h"

using namespace cw;
using namespace cw::test;

// The type comes from the last extension, in upper or lower case, and an unknown or absent one
// gives application/octet-stream. Names keep 20 characters: the 25 letters are cut and get dots,
// while exactly 20 stay whole. Sizes change unit at 1024, not at 1000.
TEST(AttachmentTexts, MimeNamesAndSizes) {
  const std::vector<std::pair<QString, QString>> mimes = {
      {"SCAN.JPG", "image/jpeg"}, {"a.jpeg", "image/jpeg"}, {"b.pdf", "application/pdf"}, {"c.PNG", "image/png"},
      {"d.heic", "image/heic"},  {"e.txt", "text/plain"},  {"f.docx", "application/octet-stream"},
      {"noext", "application/octet-stream"}, {"x.tar.pdf", "application/pdf"}};
  for (const auto& [name, mime] : mimes) EXPECT_EQ(attachmentMimeType(name), mime) << name.toStdString();
  EXPECT_EQ(shortAttachmentName("abcdefghijklmnopqrstuvwxy"), "abcdefghijklmnopqrst...");
  EXPECT_EQ(shortAttachmentName("abcdefghijklmnopqrst"), "abcdefghijklmnopqrst");
  EXPECT_EQ(attachmentSizeText(1023), "1023 B");
  EXPECT_EQ(attachmentSizeText(1024), "1.0 KB");
  EXPECT_EQ(attachmentSizeText(1048576), "1.0 MB");
}

class AttachmentsTest : public Controls2Test {
 protected:
  // The base comes first, since it prepares the fixture this builds on. The private copies are
  // then pointed into the test's own folder.
  void SetUp() override {
    Controls2Test::SetUp();
    PrivateTempFiles::setRootForTesting(dir.file("tmp"));
    QDir().mkpath(dir.file("tmp"));
  }
  void TearDown() override {
    // The copies go before the base tears down the rest of the fixture.
    PrivateTempFiles::removeAll();
    Controls2Test::TearDown();
  }
  QString snack() { return snackText(window.get()); }
  // A section of expense e1 that has just attached one file of that name and size.
  DocumentAttachmentSection* sectionWithFile(QWidget* w, const QString& name, qint64 size) {
    // The section belongs to the window passed in, so callers do not delete it.
    auto* section = new DocumentAttachmentSection("expense", "e1", w);
    section->show();
    pumpEvents();
    // The dialog's answer has to be queued before attach() asks for it. The chip is awaited
    // because attaching completes later. Callers check for the chip again themselves, since a
    // failed expectation here does not stop their test.
    dialogs.answer(writeFile(name, size));
    section->attach();
    EXPECT_TRUE(waitFor([&] { return visibleChild<ChipButton>(section, "attachmentChip") != nullptr; }));
    return section;
  }
  // Counts the links still in view. Rows marked hidden are left out.
  qint64 links() {
    return db().customSelect("SELECT COUNT(*) FROM transaction_document_links WHERE is_hidden = 0").front().at(0).toInteger();
  }
};

TEST_F(AttachmentsTest, SectionRefusesOversizeAndOddTypesWithMessages) {
  QWidget* w = makeShownWindow(900, 700);
  auto* section = new DocumentAttachmentSection("expense", "e1", w);
  section->show();
  pumpEvents();
  ASSERT_NE(visibleChild<QPushButton>(section, "attachReceipt"), nullptr);
  struct Case {
    QString file;
    qint64 size;
    QString message;
  };
  // One file is over the size limit with an accepted type, the other tiny with a type that is
  // refused, so each message has a single cause.
  const std::vector<Case> cases = {
      {"big.pdf", 30 * 1024 * 1024, "File exceeds 25 MB limit"},
      {"notes.docx", 10, "File type not supported"},
  };
  for (const Case& k : cases) {
    dialogs.answer(writeFile(k.file, k.size));
    section->attach();
    EXPECT_TRUE(waitFor([&] { return snack() == k.message; })) << k.file.toStdString();
    EXPECT_EQ(links(), 0);
    // The old message has to be gone before the next attempt, or the next wait could be satisfied
    // by it.
    Snackbar::current(w)->deleteLater();
    pumpEvents();
  }
#if defined(Q_OS_LINUX)
  // A device tells no size: it is read no further than one byte past the limit.
  dialogs.answer(QStringLiteral("/dev/zero"));
  // The device never ends, so this returns only because reading stops by itself. The message is
  // the same as for an ordinary file that is too large.
  section->attach();
  EXPECT_TRUE(waitFor([&] { return snack() == "File exceeds 25 MB limit"; }));
  EXPECT_EQ(links(), 0);
  Snackbar::current(w)->deleteLater();
  pumpEvents();
#endif
  // A missing file cannot be read.
  dialogs.answer(dir.file("gone.pdf"));
  section->attach();
  EXPECT_TRUE(waitFor([&] { return snack() == "Could not read file bytes"; }));
  // Without a dialog service: the picker message.
  Snackbar::current(w)->deleteLater();
  pumpEvents();
  // With no service there is nothing to wait for, so the message is expected as soon as attach()
  // returns.
  widgetServices().fileDialogs = nullptr;
  section->attach();
  EXPECT_EQ(snack(), "Could not open file picker");
}

TEST_F(AttachmentsTest, AttachOpenPrivatelyAndRemove) {
  QWidget* w = makeShownWindow(900, 700);
  // The upper-case extension still has to give the PDF type, and 2048 bytes read as 2.0 KB on the
  // sheet. The name is longer than 20 characters, so the chip shows it cut.
  DocumentAttachmentSection* section = sectionWithFile(w, "a-very-long-receipt-name.PDF", 2048);
  ASSERT_NE(visibleChild<ChipButton>(section, "attachmentChip"), nullptr);
  ChipButton* chip = visibleChild<ChipButton>(section, "attachmentChip");
  EXPECT_EQ(chip->text(), "a-very-long-receipt-...");
  const auto rows = DocumentsDao(db(), folders).linksForTransaction("expense", "e1");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(DocumentsDao(db(), folders).getDocument(rows[0].documentId)->mimeType, "application/pdf");

  ModalOverlay* sheet = section->openChip(rows[0]);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->content()->findChild<QLabel*>("sheetSize")->text(), "2.0 KB");
  // Opening writes a copy into the private folder and hands its path to the desktop, which the
  // fixture records in openedFiles.
  click(sheet->content()->findChild<QPushButton*>("openAttachment"));
  ASSERT_EQ(openedFiles.size(), 1u);
  const QFileInfo opened(openedFiles[0]);
  EXPECT_EQ(opened.size(), 2048);
  // Masking with the group and other bits has to leave nothing: only the owner may read or write
  // the copy.
  EXPECT_EQ(opened.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  const QString folder = PrivateTempFiles::currentFolder();
  EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("cw-"));
  EXPECT_TRUE(openedFiles[0].startsWith(folder));
  // The folder is closed to others as well, so they can neither list it nor reach a file inside by
  // its name.
  EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
  // The desktop refusing the file: the message, and the copy is gone.
  openSucceeds = false;
  // The refused attempt is recorded too, so its path is openedFiles[1], while the copy from the
  // first attempt stays until the lock below.
  click(sheet->content()->findChild<QPushButton*>("openAttachment"));
  EXPECT_EQ(snack(), "Could not open file");
  EXPECT_FALSE(QFile::exists(openedFiles[1]));

  click(sheet->content()->findChild<QPushButton*>("removeAttachment"));
  pumpEvents();
  // The confirmation opens above the sheet, so it is now the topmost overlay.
  click(topOverlay(w)->content()->findChild<QPushButton*>("confirmAccept"));
  // The attach button comes back when the section has no file left, which shows that the removal
  // has reached the interface.
  ASSERT_TRUE(waitFor([&] { return visibleChild<QPushButton>(section, "attachReceipt") != nullptr; }));
  EXPECT_EQ(links(), 0);
  // The document stays in the vault.
  EXPECT_TRUE(DocumentsDao(db(), folders).getDocument(rows[0].documentId).has_value());
  // Locking removes the decrypted copies.
  EXPECT_TRUE(QFile::exists(openedFiles[0]));
  // Only the first copy is left by now. Clearing the session has to delete both it and the folder
  // around it.
  AppSession::clear();
  EXPECT_FALSE(QFile::exists(openedFiles[0]));
  EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(AttachmentsTest, FailedRemovalKeepsTheSheetAndTheLink) {
  QWidget* w = makeShownWindow(900, 700);
  DocumentAttachmentSection* section = sectionWithFile(w, "receipt.pdf", 100);
  ASSERT_NE(visibleChild<ChipButton>(section, "attachmentChip"), nullptr);
  const auto rows = DocumentsDao(db(), folders).linksForTransaction("expense", "e1");
  ASSERT_EQ(rows.size(), 1u);
  ModalOverlay* sheet = section->openChip(rows[0]);
  ASSERT_NE(sheet, nullptr);
  // Set only after the file is attached, since attaching writes to this same table.
  failWritesTo("transaction_document_links");
  click(sheet->content()->findChild<QPushButton*>("removeAttachment"));
  pumpEvents();
  click(topOverlay(w)->content()->findChild<QPushButton*>("confirmAccept"));
  pumpEvents();
  // Only the start is compared, because the rest carries the error text of the database.
  EXPECT_TRUE(snack().startsWith("Error removing attachment: ")) << snack().toStdString();
  EXPECT_EQ(links(), 1);
  // The confirmation has closed and the sheet is on top again, so the user can try once more.
  EXPECT_EQ(topOverlay(w), sheet);
  allowWritesTo("transaction_document_links");
}

TEST_F(AttachmentsTest, SavingPendingFilesNeedsAnOpenSession) {
  const PendingAttachmentList list = {
      std::make_shared<const PendingAttachment>(PendingAttachment{"a.pdf", "application/pdf", QByteArray("x")})};
  // The session is still open here, so the absent folder is the only reason to refuse.
  widgetServices().folders = nullptr;
  try {
    savePendingAttachments(list, "inc-1", "income");
    ADD_FAILURE() << "no folder";
  } catch (const StateError& e) {
    EXPECT_EQ(e.message(), "Attachments cannot be saved: no attachment folder is set up");
  }
  // The folder is still unset, yet the message is now about the lock: the session is checked
  // before the folder.
  AppSession::clear();
  try {
    savePendingAttachments(list, "inc-1", "income");
    ADD_FAILURE() << "locked";
  } catch (const StateError& e) {
    EXPECT_EQ(e.message(), "Attachments cannot be saved while the app is locked");
  }
  // Nothing to store needs nothing.
  EXPECT_NO_THROW(savePendingAttachments({}, "inc-1", "income"));
}

TEST_F(AttachmentsTest, LockedSectionOffersNothing) {
  AppSession::clear();
  DocumentAttachmentSection section("expense", "e1");
  EXPECT_EQ(section.findChild<QLabel*>("lockedText")->text(), "Unlock app to view attachments");
  // Without a session there is no button at all, not merely a disabled one.
  EXPECT_TRUE(section.findChildren<QPushButton*>().isEmpty());
}

TEST_F(AttachmentsTest, SweepRemovesLeftoversOnly) {
  QDir root(dir.file("tmp"));
  // The three folders mark the limits of the sweep. The leftover goes even though it is not empty,
  // while a folder that merely begins with "cw-" stays, as does an unrelated one.
  root.mkpath("cw-open-old/x");
  root.mkpath("cw-test-keep");
  root.mkpath("other");
  PrivateTempFiles::sweepStale();
  EXPECT_FALSE(root.exists("cw-open-old"));
  EXPECT_TRUE(root.exists("cw-test-keep"));
  EXPECT_TRUE(root.exists("other"));
}

TEST_F(AttachmentsTest, PendingPickerTakesThirtyMegabytesAndSaveRefuses) {
  QWidget* w = makeShownWindow(900, 700);
  PendingAttachmentList list;
  // Declared before it is created because the callback below refers to it. The callback runs only
  // after a pick or a removal, when the pointer is set.
  PendingAttachmentPicker* picker = nullptr;
  // The owner keeps the list and hands it back, as a form does.
  picker = new PendingAttachmentPicker(list, [&](PendingAttachmentList next) {
    list = next;
    picker->setAttachments(next);
  }, "Attachments", w);
  picker->show();
  dialogs.answer(writeFile("ok.txt", 5));
  picker->pick();
  ASSERT_TRUE(waitFor([&] { return list.size() == 1; }));
  // The picker accepts 30 MB without complaint. The 25 MB limit is applied only when the list is
  // saved.
  dialogs.answer(writeFile("huge.pdf", 30 * 1024 * 1024));
  picker->pick();
  ASSERT_TRUE(waitFor([&] { return list.size() == 2; }));
  EXPECT_EQ(list[1]->mimeType, "application/pdf");
  // A cancelled dialog changes nothing and says nothing.
  dialogs.cancelNext();
  picker->pick();
  // Nothing will appear that could be waited for, so a few rounds of events give an unwanted
  // change the chance to show.
  pumpEvents(6);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(snack(), QString());
  // The first is stored, then the oversize one stops the loop with its error.
  try {
    savePendingAttachments(list, "inc-1", "income");
    ADD_FAILURE() << "expected a refusal";
  } catch (const DomainException& e) {
    EXPECT_EQ(e.message(), "File exceeds 25 MB limit");
  }
  // Saving is not all or nothing: the file stored before the error keeps its link.
  EXPECT_EQ(links(), 1);
  // Removal goes by identity.
  picker->setAttachments(list);
  pumpEvents();
  // Takes the first remove button, which belongs to ok.txt, so the large file is the one left.
  click(visibleChild<QToolButton>(picker, "removePending"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->fileName, "huge.pdf");
}

class GuideTest : public Controls2Test {};

TEST_F(GuideTest, ApiKeyGuideLinksAndEmptyProviders) {
  // Local servers, an empty id and an unknown id have no guide. The widget then limits itself to a
  // size of zero, so it takes no room in a form.
  for (const QString& id : {QString("ollama"), QString("lmstudio"), QString(), QString("other")}) {
    ApiKeyGuide g(id);
    EXPECT_FALSE(g.hasContent()) << id.toStdString();
    EXPECT_EQ(g.maximumSize(), QSize(0, 0));
  }
  ApiKeyGuide gemini("gemini");
  ASSERT_TRUE(gemini.hasContent());
  click(gemini.findChild<QPushButton*>("getApiKey"));
  click(gemini.findChild<QPushButton*>("createAccount"));
  // Clicks are recorded in order: first the key page, then the sign-up page.
  ASSERT_EQ(launcher.openedLinks().size(), 2u);
  EXPECT_EQ(launcher.openedLinks()[0].path(), "/app/apikey");
  EXPECT_EQ(launcher.openedLinks()[1].path(), "/signup");
  EXPECT_EQ(apiKeyGuideEntry("claude")->keyUrl.path(), "/settings/keys");
  EXPECT_EQ(apiKeyGuideEntry("openai")->keyUrl.path(), "/api-keys");
  EXPECT_TRUE(gemini.findChild<QLabel*>("costText")->text().startsWith("Gemini Flash"));
  // Only web addresses leave the program.
  // The guide and the launcher agree: mail links and plain http stay closed too.
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "mailto:help@example.com",
                              "http://example.com/keys", "https://"}) {
    EXPECT_FALSE(openWebLink(QUrl(refused))) << refused;
    // Every refused link has a stated reason except mailto, which may pass the general check and
    // is still not opened as a web link.
    EXPECT_TRUE(refusedLinkReason(QUrl(refused)).has_value() || QUrl(refused).scheme() == "mailto") << refused;
  }
  // Still the two from the buttons above: none of the refused links got as far as the launcher.
  EXPECT_EQ(launcher.openedLinks().size(), 2u);
  EXPECT_TRUE(openWebLink(QUrl("https://example.com/keys")));
  EXPECT_EQ(launcher.openedLinks().size(), 3u);
}

TEST_F(GuideTest, ModelPickerStates) {
  QWidget* w = makeShownWindow(600, 300);
  std::vector<QString> chosen;
  int fetches = 0;
  AiOllamaModelPicker::Config config;
  config.models = {"llama3", "mistral"};
  config.selected = QString("gone");
  config.onFetch = [&] { ++fetches; };
  config.onChanged = [&](const QString& m) { chosen.push_back(m); };
  auto* picker = new AiOllamaModelPicker(config, w);
  picker->show();
  pumpEvents();
  // The selected model is not in the list. The box then shows no choice instead of falling back to
  // the first entry, which nobody picked.
  EXPECT_EQ(picker->combo()->currentIndex(), -1);
  EXPECT_EQ(picker->combo()->count(), 2);
  picker->combo()->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // test emits it. A single entry in chosen shows that the change made by the program was not
  // reported.
  Q_EMIT picker->combo()->activated(1);
  EXPECT_EQ(chosen, std::vector<QString>({"mistral"}));
  click(picker->fetchButton());
  EXPECT_EQ(fetches, 1);
  config.loading = true;
  config.error = QString("Server not reachable");
  picker->setConfig(config);
  pumpEvents();
  // With loading and an error both set, a second fetch cannot be started and the error is shown
  // where the list was.
  EXPECT_FALSE(picker->fetchButton()->isEnabled());
  EXPECT_FALSE(picker->combo()->isVisible());
  EXPECT_TRUE(picker->errorLabel()->isVisible());
  // An empty configuration clears the models, the selection and the callbacks together, so nothing
  // from the earlier state may remain in the box.
  config = {};
  picker->setConfig(config);
  EXPECT_EQ(picker->combo()->count(), 0);
  EXPECT_EQ(picker->combo()->currentIndex(), -1);
}

// A restored row may carry any name and type: the copy handed to the desktop
// is named from the checked type, and a type outside the accepted list is
// never written or opened.
TEST_F(AttachmentsTest, OpenedCopiesTakeTheirExtensionFromTheCheckedType) {
  QWidget* w = makeShownWindow(900, 700);
  DocumentAttachmentSection* section = sectionWithFile(w, "statement.pdf", 512);
  const auto rows = DocumentsDao(db(), folders).linksForTransaction("expense", "e1");
  ASSERT_EQ(rows.size(), 1u);
  const QString id = rows[0].documentId;
  // Opened untouched first, to show that the stored document itself can be opened before its row
  // is altered.
  ASSERT_TRUE(section->openDocument(id));
  ASSERT_EQ(openedFiles.size(), 1u);
  EXPECT_EQ(QFileInfo(openedFiles[0]).fileName(), "statement.pdf");

  struct Case {
    QString fileName, mimeType;
    QString opensAs;  // empty: refused
  };
  // The first three are refused by their type, whatever the name says. In the others the type is
  // accepted and decides the extension: photo.exe stored as image/jpeg opens as photo.jpg, and
  // ../../notes as text/plain opens as notes.txt.
  const std::vector<Case> cases = {
      {"x.desktop", "application/x-desktop", ""},
      {"x.desktop", "application/octet-stream", ""},
      {"run.sh", "text/x-shellscript", ""},
      {"x.desktop", "application/pdf", "x.pdf"},
      {"photo.exe", "image/jpeg", "photo.jpg"},
      {"../../notes", "text/plain", "notes.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName.toStdString() + " " + c.mimeType.toStdString());
    // Only the name and the type in the row change, and the same document is used for each case,
    // so the stored bytes play no part in the outcome.
    db().customStatement("UPDATE document_files SET file_name = ?, mime_type = ? WHERE id = ?", {c.fileName, c.mimeType, id},
                         {"document_files"});
    // Accepted cases add to openedFiles, so each case is measured against the count just before
    // it. A refused one has to leave that count as it was.
    const size_t before = openedFiles.size();
    EXPECT_EQ(section->openDocument(id), !c.opensAs.isEmpty());
    if (c.opensAs.isEmpty()) {
      EXPECT_EQ(openedFiles.size(), before);
      EXPECT_EQ(snack(), "This file type cannot be opened. Only PDF, PNG, JPEG, HEIC and text files open.");
    } else {
      ASSERT_EQ(openedFiles.size(), before + 1);
      EXPECT_EQ(QFileInfo(openedFiles.back()).fileName(), c.opensAs);
    }
  }
}
