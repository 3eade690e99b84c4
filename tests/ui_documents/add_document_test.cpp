/*
 * Drives the page for adding a document with scripted file dialogs and camera results, then checks
 * the page's state, the snackbar text and the rows in the database. Reads and saves finish after
 * the call that starts them returns, so the tests settle or wait before they look at results.
 * Script a dialog answer, photo or failing write before the action that meets it. Some tests push
 * the page themselves, others reach it through the list's add button, and the last checks only
 * where the file dialog starts.
 */
#include <QCalendarWidget>

#include "documents_fixture.h"
#include "features/settings/ui/components/settings_rows.h"

using namespace cw;
using namespace cw::test;

namespace {

class AddDocumentTest : public DocumentsTest {
 protected:
  AddDocumentScreen* open() {
    shown();
    auto* s = new AddDocumentScreen;
    push(s);
    return s;
  }
  QString snack() { return snackText(window.get()); }
  void clearSnack() {
    // deleteLater() only queues the deletion, so settle() must run before the old message is
    // really gone. With no snackbar showing, this just settles.
    if (Snackbar* s = Snackbar::current(window.get())) s->deleteLater();
    settle();
  }
  // The chosen file is read off the window's thread.
  void pickFile(AddDocumentScreen* s, const QString& path) {
    // The answer is queued first because pickFile() asks for it. A read that never ends is
    // recorded as a failure but does not stop the test, so callers check hasFile() or the snackbar
    // themselves.
    dialogs.answer(path);
    s->pickFile();
    settle();
    EXPECT_TRUE(waitFor([&] { return !s->isReadingFile(); }));
    settle();
  }
};

}  // namespace

TEST_F(AddDocumentTest, SavingWithoutAFileSaysSoAndWritesNothing) {
  AddDocumentScreen* s = open();
  auto* save = s->findChild<FormSubmitButton*>("saveDocument");
  ASSERT_NE(save, nullptr);
  // The button stays enabled without a file; the refusal comes from the click, as a message.
  EXPECT_TRUE(save->button()->isEnabled());
  click(save->button());
  settle();
  EXPECT_EQ(snack(), "Select a file or take a photo first");
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_files"), 0);
  EXPECT_EQ(nav->topPage(), s);
}

TEST_F(AddDocumentTest, CameraCancelErrorAndPhoto) {
  AddDocumentScreen* s = open();
  // One result per takePhoto() call, in order: neither bytes nor error means cancelled, then an
  // error, then a photo.
  camera.script = {CameraResult{}, CameraResult{std::nullopt, QString("No camera found")},
                   CameraResult{QByteArray("JPEGDATA"), std::nullopt}};
  s->takePhoto();
  settle();
  EXPECT_FALSE(s->hasFile());
  EXPECT_EQ(snack(), "");

  // Counted after the cancelled attempt, so the +1 below belongs to the camera error alone.
  const qint64 logged = loggedErrors();
  s->takePhoto();
  settle();
  EXPECT_FALSE(s->hasFile());
  EXPECT_EQ(snack(), "Camera error: No camera found");
  EXPECT_EQ(loggedErrors(), logged + 1);

  s->takePhoto();
  settle();
  ASSERT_TRUE(s->hasFile());
  // The name carries the fixture clock's time, so the clock must not move between the photo and
  // this check.
  EXPECT_EQ(*s->fileName(), "photo_" + QString::number(clock.now()) + ".jpg");
  EXPECT_EQ(s->fileExtension(), QString("jpg"));
  EXPECT_EQ(s->mimeType(), "image/jpeg");
  // Cancelled and failed attempts ask for the same quality too, hence three entries.
  EXPECT_EQ(camera.qualities, (std::vector<int>{85, 85, 85}));
  EXPECT_EQ(s->findChild<QLabel*>("previewSize")->text(), "8 B");
}

TEST_F(AddDocumentTest, RemoveAndChangeFileKeepWhatTheyShould) {
  AddDocumentScreen* s = open();
  // 1536 / 1024 gives the "1.5 KB" below. The upper-case ending is lowered for the extension,
  // while the preview keeps the name as it was.
  pickFile(s, writeFile("Statement.PDF", 1536));
  ASSERT_TRUE(s->hasFile());
  EXPECT_EQ(s->fileExtension(), QString("pdf"));
  EXPECT_EQ(s->mimeType(), "application/pdf");
  EXPECT_EQ(s->findChild<QLabel*>("previewName")->text(), "Statement.PDF");
  EXPECT_EQ(s->findChild<QLabel*>("previewSize")->text(), "1.5 KB");

  auto* type = s->findChild<QComboBox*>("documentType");
  type->setCurrentIndex(0);
  // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so the test
  // emits it by hand.
  Q_EMIT type->activated(0);
  s->findChild<NotesEdit*>("documentNotes")->setText("keep me");
  ModalOverlay* picker = s->pickDate();
  auto* calendar = picker->findChild<QCalendarWidget*>("datePickerCalendar");
  EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
  EXPECT_EQ(calendar->maximumDate(), QDate(2025, 6, 10));
  // The day has to lie within the calendar's minimum and maximum checked above.
  calendar->setSelectedDate(QDate(2025, 3, 5));
  picker->finish(true);
  settle();
  EXPECT_EQ(s->findChild<QPushButton*>("documentDate")->text(), "Mar 5, 2025");

  // A cancelled "Change file" keeps the file.
  dialogs.cancelNext();
  click(s->findChild<QPushButton*>("changeFile"));
  settle();
  EXPECT_EQ(s->fileName(), QString("Statement.PDF"));

  // Removing drops the file and puts the MIME type back to the generic one, but type, date and
  // notes belong to the form and survive.
  click(s->findChild<QToolButton*>("removeFile"));
  settle();
  EXPECT_FALSE(s->hasFile());
  EXPECT_EQ(s->mimeType(), "application/octet-stream");
  EXPECT_NE(visibleChild<QPushButton>(s, "browseFiles"), nullptr);
  EXPECT_EQ(s->documentType(), "bank_statement");
  EXPECT_EQ(s->documentDate(), QDate(2025, 3, 5));
  EXPECT_EQ(s->findChild<NotesEdit*>("documentNotes")->text(), "keep me");

  // Cancelling the date dialog keeps the chosen day.
  s->pickDate()->finish(false);
  settle();
  EXPECT_EQ(s->documentDate(), QDate(2025, 3, 5));
}

TEST_F(AddDocumentTest, FilesOverTheCapAreRefusedBeforeReading) {
  AddDocumentScreen* s = open();
  const QString big = dir.file("huge.pdf");
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // resize() sets the length without writing the content. One byte over the cap is the smallest
    // size that must be refused, and the inner scope closes the file before it is picked.
    ASSERT_TRUE(f.resize(kMaxVaultDocumentBytes + 1));
  }
  pickFile(s, big);
  EXPECT_FALSE(s->hasFile());
  EXPECT_EQ(snack(), "File is too large for the vault (limit 100 MB)");
  clearSnack();

  // A file that cannot be read keeps an earlier one.
  pickFile(s, writeFile("first.png", 10));
  ASSERT_TRUE(s->hasFile());
  // (gone from disk between the dialog and the read)
  pickFile(s, dir.file("gone.pdf"));
  // gone.pdf was never created, so the dialog returns a path that cannot be opened.
  EXPECT_EQ(snack(), "Could not read file. Try opening it from the local device.");
  EXPECT_EQ(s->fileName(), QString("first.png"));
}

TEST_F(AddDocumentTest, ASaveStoresTheDocumentClosesAndTheListShowsIt) {
  shown();
  // The list goes on first so that it is the page a successful save returns to.
  auto* list = push(new FinancialDocumentsScreen);
  ASSERT_TRUE(waitFor([&] { return list->hasLoaded(); }));
  EXPECT_NE(visibleChild<QWidget>(list, "documentsEmpty"), nullptr);
  click(list->findChild<QPushButton*>("addDocument"));
  settle();
  auto* s = qobject_cast<AddDocumentScreen*>(nav->topPage());
  ASSERT_NE(s, nullptr);

  pickFile(s, writeFile("receipt.jpeg", 300));
  s->findChild<NotesEdit*>("documentNotes")->setText("   lunch with client  ");
  auto* type = s->findChild<QComboBox*>("documentType");
  EXPECT_EQ(type->currentData().toString(), "other");
  s->save();
  EXPECT_TRUE(s->isSaving());
  // The page closing is the sign of success, so s is not used after this wait.
  ASSERT_TRUE(waitFor([&] { return nav->topPage() == list; }));
  settle();

  const auto docs = dao().allDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0].fileName, "receipt.jpeg");
  EXPECT_EQ(docs[0].mimeType, "image/jpeg");
  EXPECT_EQ(docs[0].documentType, "other");
  EXPECT_EQ(docs[0].notes, QString("lunch with client"));
  EXPECT_FALSE(docs[0].documentDate);
  // The fixture's file is 300 'x' bytes, and they must come back unchanged.
  EXPECT_EQ(dao().readAttachment(docs[0].id), QByteArray(300, 'x'));
  ASSERT_TRUE(waitFor([&] { return visibleChild<QWidget>(list, "documentTile") != nullptr; }));
  // The list shows whole kilobytes: 300 / 1024 is about 0.29, so 0KB.
  EXPECT_EQ(visibleChild<QLabel>(list, "documentSubtitle")->text(), "No date · 0KB");
}

TEST_F(AddDocumentTest, NotesAreCutAt500AndControlCharactersDropped) {
  AddDocumentScreen* s = open();
  QPlainTextEdit* edit = s->findChild<NotesEdit*>("documentNotes")->edit();
  edit->setPlainText(QString(600, 'n'));
  EXPECT_EQ(edit->toPlainText().size(), 500);
  // The tab and the delete character (0x7f) go, but the line break stays because notes may have
  // several lines.
  edit->setPlainText(QString("a\tb\nc") + QChar(0x7f));
  EXPECT_EQ(edit->toPlainText(), "ab\nc");
}

TEST_F(AddDocumentTest, AFailedSaveStaysOpenWithItsInputs) {
  AddDocumentScreen* s = open();
  pickFile(s, writeFile("w2.pdf", 64));
  s->findChild<NotesEdit*>("documentNotes")->setText("tax");
  failWritesTo("document_files");
  s->save();
  ASSERT_TRUE(waitFor([&] { return !s->isSaving(); }));
  EXPECT_TRUE(snack().startsWith("Error saving document: ")) << snack().toStdString();
  EXPECT_EQ(nav->topPage(), s);
  EXPECT_TRUE(s->hasFile());
  EXPECT_EQ(s->findChild<NotesEdit*>("documentNotes")->text(), "tax");
  // Neither table may keep a row, or a failed save would leave half a document behind.
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_files"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_blobs"), 0);
}

// From the Financial Documents dialog that Settings opens, "+" opens the Add
// Document page in front of it, not on the navigator underneath.
TEST_F(AddDocumentTest, FromTheDocumentsDialogTheAddPageOpensInFront) {
  shown(1280, 800);
  openSettingsAdaptive(nav, registeredScreen(QStringLiteral("FinancialDocumentsScreen")), QStringLiteral("/documents"));
  settle();
  ModalOverlay* documents = topOverlay(window.get());
  ASSERT_NE(documents, nullptr);
  auto* list = documents->findChild<FinancialDocumentsScreen*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(waitFor([&] { return list->hasLoaded(); }));
  // Taken with the dialog already open, so a page pushed underneath would change it.
  const int depth = nav->depth();
  click(list->findChild<QPushButton*>("addDocument"));
  settle();

  EXPECT_EQ(nav->depth(), depth) << "nothing is pushed underneath the dialog";
  ModalOverlay* front = topOverlay(window.get());
  ASSERT_NE(front, nullptr);
  EXPECT_NE(front, documents);
  auto* add = front->findChild<AddDocumentScreen*>();
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->isVisible());
  saveGalleryShot(window.get(), QStringLiteral("documents_add_over_dialog_1280x800"));

  // Its two big choices say what they do, to the eye and to a screen reader.
  for (const char* name : {"browseFiles", "takePhoto"}) {
    auto* option = add->findChild<QPushButton*>(name);
    ASSERT_NE(option, nullptr) << name;
    EXPECT_FALSE(option->accessibleName().isEmpty()) << name;
    QStringList texts;
    // The texts sit in child labels rather than in the button's own text, so a title and a
    // subtitle give at least two.
    for (QLabel* l : option->findChildren<QLabel*>())
      if (l->isVisible()) texts << l->text();
    EXPECT_GE(texts.size(), 2) << name;
    // Tall enough to show its icon, title and subtitle.
    EXPECT_GE(option->height(), 132) << name;
    for (QLabel* l : option->findChildren<QLabel*>())
      EXPECT_TRUE(option->rect().contains(l->geometry())) << name << " cuts " << l->text().toStdString();
  }

  // The file dialog starts in the user's documents folder, never the working folder.
  QDir().mkpath(folders.documents());
  // The folder is created first because a missing one would move the start folder elsewhere. Only
  // the recorded request matters here, not an answer.
  add->pickFile();
  settle();
  ASSERT_FALSE(dialogs.requests().empty());
  EXPECT_EQ(dialogs.requests().back().startFolder, QFileInfo(folders.documents()).absoluteFilePath());

  // Closing the page shows the documents dialog again.
  click(add->findChild<QToolButton*>("screenBack"));
  settle();
  EXPECT_EQ(topOverlay(window.get()), documents);
}

TEST_F(AddDocumentTest, TheFileDialogStartsAtHomeWithoutADocumentsFolder) {
  // The documents folder is not created in this test, so its existing parent is used. Below, the
  // parent is missing as well, and the home folder is the last resort, as it is for a null
  // pointer.
  EXPECT_EQ(userFilesStartFolder(&folders), QFileInfo(dir.path()).absoluteFilePath()) << "the folder above it";
  RootedKnownFolders nowhere(dir.file("missing/deeper"));
  EXPECT_EQ(userFilesStartFolder(&nowhere), QDir::homePath());
  EXPECT_EQ(userFilesStartFolder(nullptr), QDir::homePath());
}
