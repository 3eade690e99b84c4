// The widget-side platform services: file dialogs, launcher and clipboard.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <QWidget>

#include "platform/gui/clipboard.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "platform/gui/image_picker.h"
#include "platform/gui/launcher.h"
#include "platform/picked_file.h"
#include "support/held_file.h"
#include "support/temp_dir.h"
#include "support/qt_printers.h"

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace cw;

namespace {

// The order matters to the tests below. A name saved without an extension takes the one from the
// first entry, so "summary" becomes "summary.pdf", and the dialog must list the entries in this
// order as "PDF files (*.pdf)" and "Images (*.png *.jpg)".
const QList<FileFilter> kStatementFilters = {{QStringLiteral("PDF files"), {QStringLiteral("*.pdf")}},
                                             {QStringLiteral("Images"), {QStringLiteral("*.png"), QStringLiteral("*.jpg")}}};

// Opening for writing creates the file, or empties one that is there. The absolute form is
// returned because the tests compare it as text with the path a dialog or launcher gives back.
QString touch(const QString& path) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  return QFileInfo(path).absoluteFilePath();
}

// Finds the dialog by looking through the children of the given widget, at any depth, so it only
// works for a dialog parented to that widget. The result is null after two seconds, also when a
// dialog exists but never became visible.
QFileDialog* openDialog(QWidget& parent) {
  QFileDialog* dialog = nullptr;
  // The wait runs the event loop between its looks, which lets a dialog that is shown on a later
  // turn appear.
  const bool shown =
      QTest::qWaitFor([&] { return (dialog = parent.findChild<QFileDialog*>()) != nullptr && dialog->isVisible(); }, 2000);
  return shown ? dialog : nullptr;
}

// As the user pressing the dialog's button (QFileDialog's own accept is protected).
void press(QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); }

// Members are destroyed in reverse order: first the dialogs service, then the window with any
// dialog still parented to it, and the temporary folder last.
class QtFileDialogsTest : public testing::Test {
 protected:
  test::TempDir dir_;
  QWidget window_;
  QtFileDialogs dialogs_;
  void SetUp() override { window_.show(); }
};

TEST_F(QtFileDialogsTest, OpenFileAnswersLaterWithTheChosenFileOrNothing) {
  const QString pdf = touch(dir_.file(QStringLiteral("statement.pdf")));
  // A list instead of a single value, so that a callback called twice for one dialog would show up
  // in the size: one answer after the pick, two after the cancel.
  std::vector<std::optional<QString>> answers;
  dialogs_.openFile(&window_, {QStringLiteral("Choose a statement"), kStatementFilters, dir_.path()},
                    [&](std::optional<QString> path) { answers.push_back(path); });
  EXPECT_TRUE(answers.empty());  // the call does not wait for the user
  QFileDialog* dialog = openDialog(window_);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose a statement"));
  EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("PDF files (*.pdf)"), QStringLiteral("Images (*.png *.jpg)")}));
  dialog->selectFile(pdf);
  // Accepting is expected to deliver the answer before it returns, as no events are pumped between
  // this press and the check of the size.
  press(dialog);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::optional<QString>(pdf));

  dialogs_.openFile(&window_, {QStringLiteral("Again"), kStatementFilters, dir_.path()},
                    [&](std::optional<QString> path) { answers.push_back(path); });
  // A dismissed dialog is hidden, and findChild returns the first one it meets. This wait
  // therefore succeeds only once the first dialog no longer comes first among the window's
  // children; the events run by the wait let a deferred deletion happen.
  dialog = openDialog(window_);
  ASSERT_NE(dialog, nullptr);
  // A cancel is answered too, with an empty optional, so a caller can tell "nothing chosen" from
  // "not answered yet".
  dialog->reject();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], std::nullopt);
}

TEST_F(QtFileDialogsTest, SaveAddsTheFilterExtensionAndFolderChoiceGivesAFolder) {
  std::optional<QString> saved;
  // The suggested name has no extension on purpose: nothing but the filter can supply the ".pdf"
  // checked below.
  dialogs_.saveFile(&window_, {QStringLiteral("Save summary"), QStringLiteral("summary"), kStatementFilters, dir_.path()},
                    [&](std::optional<QString> path) { saved = path; });
  QFileDialog* dialog = openDialog(window_);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  press(dialog);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(QFileInfo(*saved).fileName(), QStringLiteral("summary.pdf"));

  QDir(dir_.path()).mkdir(QStringLiteral("sync"));
  std::optional<QString> folder;
  dialogs_.chooseFolder(&window_, {QStringLiteral("Sync folder"), dir_.path()},
                        [&](std::optional<QString> path) { folder = path; });
  dialog = openDialog(window_);
  ASSERT_NE(dialog, nullptr);
  dialog->setDirectory(dir_.file(QStringLiteral("sync")));  // the user walked into "sync"
  // No entry is selected in the list, so accepting must stand for the folder being shown: "sync"
  // itself, not the folder the dialog started in.
  press(dialog);
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(QFileInfo(*folder).fileName(), QStringLiteral("sync"));
  EXPECT_TRUE(QFileInfo(*folder).isDir());
}

TEST_F(QtFileDialogsTest, ScreenClosedWhileTheDialogIsOpenGetsNoAnswer) {
  // The asking widget is a child of the window, so it can be destroyed on its own while the window
  // and the dialogs service live on.
  auto* screen = new QWidget(&window_);
  screen->show();
  bool answered = false;
  dialogs_.openFiles(screen, {QStringLiteral("Receipts"), kStatementFilters, dir_.path()},
                     [&](const QStringList&) { answered = true; });
  ASSERT_NE(openDialog(*screen), nullptr);
  // The dialog was found among the screen's children, so this delete takes it along. The events
  // pumped next give a queued answer its chance to arrive; without them the flag could be false
  // merely because it was read too early.
  delete screen;
  test::pumpEvents();
  EXPECT_FALSE(answered);
}

TEST(ScriptedFileDialogs, AnswersInOrderOnALaterTurnAndCancelsWhenTheScriptIsEmpty) {
  ScriptedFileDialogs dialogs;
  // All kinds of request draw on one script in the order they are made: openFile takes the first
  // answer, openFiles the second, and saveFile finds nothing left and gets a cancel.
  dialogs.answer(QStringLiteral("/docs/a.pdf"));
  dialogs.answerFiles({QStringLiteral("/docs/b.png"), QStringLiteral("/docs/c.png")});
  std::vector<std::optional<QString>> one;
  QStringList many;
  // A null owner is answered like any other. Only an owner that was destroyed in the meantime goes
  // without an answer, as the end of this test shows.
  dialogs.openFile(nullptr, {QStringLiteral("Open"), kStatementFilters, {}}, [&](auto p) { one.push_back(p); });
  dialogs.openFiles(nullptr, {QStringLiteral("Open many"), kStatementFilters, {}}, [&](QStringList p) { many = p; });
  dialogs.saveFile(nullptr, {QStringLiteral("Save"), QStringLiteral("x.csv"), {}, {}}, [&](auto p) { one.push_back(p); });
  // Nothing may arrive inside the call itself. Code tested with this double thus meets the same
  // order of events as with a real dialog.
  EXPECT_TRUE(one.empty());
  test::pumpEvents();
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0], std::optional<QString>(QStringLiteral("/docs/a.pdf")));
  EXPECT_EQ(one[1], std::nullopt);
  EXPECT_EQ(many.size(), 2);
  // Requests are recorded whether they were answered or cancelled, so the save that got nothing is
  // still the third entry, at index 2.
  ASSERT_EQ(dialogs.requests().size(), 3u);
  EXPECT_EQ(dialogs.requests()[2].kind, ScriptedFileDialogs::Kind::SaveFile);
  EXPECT_EQ(dialogs.requests()[2].suggestedName, QStringLiteral("x.csv"));

  // A screen that is gone by the time of the answer gets none.
  auto* screen = new QWidget;
  bool answered = false;
  dialogs.answer(QStringLiteral("/docs/d.pdf"));
  dialogs.chooseFolder(screen, {QStringLiteral("Folder"), {}}, [&](auto) { answered = true; });
  delete screen;
  test::pumpEvents();
  EXPECT_FALSE(answered);
}

TEST(Launcher, OnlyHttpsAndMailtoLinksAreOpened) {
  std::vector<QUrl> opened;
  // The opener is passed in, so the test sees which links would reach the desktop without starting
  // a program. Its return value says whether the opening worked.
  DesktopLauncher launcher([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  const std::vector<std::pair<QString, bool>> cases = {
      {QStringLiteral("https://example.com/help"), true},
      {QStringLiteral("HTTPS://example.com"), true},
      {QStringLiteral("mailto:support@example.com"), true},
      {QStringLiteral("http://example.com"), false},
      {QStringLiteral("file:///etc/passwd"), false},
      {QStringLiteral("javascript:alert(1)"), false},
      {QStringLiteral("ms-windows-store://pdp"), false},
      {QStringLiteral("https:///no-host"), false},
      {QStringLiteral("mailto:"), false},
      {QStringLiteral("/usr/bin/sh"), false},
      {QString(), false},
  };
  for (const auto& [text, allowed] : cases) {
    // The list grows over the whole loop, so each case compares with the size just before it: one
    // more for an allowed link, no change for a refused one.
    const size_t before = opened.size();
    // An empty optional means the link was opened; otherwise it holds the message for the user.
    // That is why the check below negates has_value.
    const std::optional<QString> result = launcher.openLink(QUrl(text));
    EXPECT_EQ(!result.has_value(), allowed) << text.toStdString();
    EXPECT_EQ(opened.size() - before, allowed ? 1u : 0u) << text.toStdString();
  }
  // An allowed link whose opener reports failure must still give a message; success is not assumed
  // from the scheme check.
  DesktopLauncher failing([](const QUrl&) { return false; });
  EXPECT_EQ(failing.openLink(QUrl(QStringLiteral("https://example.com"))),
            std::optional<QString>(QStringLiteral("The link could not be opened")));

  RecordingLauncher recording;
  // The recording double applies the same rule as the real launcher. A refused link gives a
  // message and is not recorded, which leaves one entry after two calls.
  EXPECT_TRUE(recording.openLink(QUrl(QStringLiteral("file:///tmp"))).has_value());
  EXPECT_FALSE(recording.openLink(QUrl(QStringLiteral("https://example.com"))).has_value());
  EXPECT_EQ(recording.openedLinks().size(), 1u);
}

TEST(Launcher, RevealOpensTheFolderOfAnExistingFile) {
  test::TempDir dir;
  const QString file = touch(dir.file(QStringLiteral("backup.cwbackup")));
  std::vector<QUrl> opened;
  DesktopLauncher launcher([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_EQ(launcher.revealFile(file), std::nullopt);
  ASSERT_EQ(opened.size(), 1u);
  // What is opened is the folder, since absolutePath drops the file name.
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
  // For a missing file the launcher answers with a message and does not call the opener, although
  // the folder itself exists; the count stays at one.
  EXPECT_TRUE(launcher.revealFile(dir.file(QStringLiteral("gone.cwbackup"))).has_value());
  EXPECT_EQ(opened.size(), 1u);
}

TEST(Clipboard, TextRoundTrips) {
  SystemClipboard system;
  InMemoryClipboard memory;
  // Both implementations run through the interface, so the in-memory one cannot drift from the
  // system one in this respect.
  for (Clipboard* clipboard : std::vector<Clipboard*>{&system, &memory}) {
    clipboard->setText(QStringLiteral("ABCD-EFGH-JKLM-NPQR"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("ABCD-EFGH-JKLM-NPQR"));
  }
}

// A copied secret is marked for clipboard managers, and goes after the wait
// or at the lock's hook, unless the user has copied something else since.
TEST(Clipboard, SecretsAreMarkedAndClearedWhileUnchanged) {
  SystemClipboard system;
  const QString key = QStringLiteral("ABCD-EFGH-JKLM-NPQR");
  system.setSecretText(key);
  ASSERT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
  // The hint is read from Qt's clipboard directly, because text() shows the text but not the other
  // formats stored beside it.
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(Clipboard::kSecretHintMime), QByteArray("secret"));
  EXPECT_EQ(system.text(), key);
  // The call names no clipboard object, yet it must reach the secret that was set through this
  // one.
  Clipboard::clearSecretsEverywhere();
  EXPECT_TRUE(system.text().isEmpty());

  // The timer clears it; a text copied meanwhile is left alone.
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "unchanged");
    // The delay is set before the copy so that it applies to it. The test then waits 120 ms, four
    // times the delay, to be past the timer even on a slow run.
    system.setSecretClearDelayMs(30);
    system.setSecretText(key);
    // The note arrives while the secret's timer is still due, so when the timer fires it must find
    // other content and leave it.
    if (replaced) system.setText(QStringLiteral("a note"));
    QTest::qWait(120);
    EXPECT_EQ(system.text(), replaced ? QStringLiteral("a note") : QString());
  }
  system.setText(QStringLiteral("a note"));
  Clipboard::clearSecretsEverywhere();
  EXPECT_EQ(system.text(), QStringLiteral("a note")) << "no secret pending: nothing cleared";
}

}  // namespace

// Picked files -----------------------------------------------------------------

namespace {

// The file is closed as the function ends, so its bytes are on disk by the time the caller uses
// the path. An EXPECT is used because gtest's ASSERT macros cannot return from a function that
// gives a value.
QString writeIn(const test::TempDir& dir, const QString& name, const QByteArray& bytes) {
  QFile f(dir.file(name));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return f.fileName();
}

}  // namespace

TEST(PickedFile, IsReadWithinItsLimitOrSaysWhyNot) {
  test::TempDir dir;
  auto write = [&](const QString& name, const QByteArray& bytes) { return writeIn(dir, name, bytes); };
  constexpr qint64 kLimit = 3 * 1024 * 1024;
  const QString atLimit = write(QStringLiteral("at-limit.bin"), QByteArray(kLimit, 'x'));
  const QString past = write(QStringLiteral("past.bin"), {});
  // Growing an empty file to 3,145,729 bytes, one more than the limit, avoids building a second
  // large buffer. Together with the file of exactly the limit it pins the limit as inclusive.
  ASSERT_TRUE(QFile::resize(past, kLimit + 1));
  QDir(dir.path()).mkdir(QStringLiteral("folder"));
  // The expected size is zero for each problem: a failed read hands over no partial bytes, even
  // where the file had some.
  struct Case {
    QString path;
    PickedFileProblem problem;
    qint64 size;
  };
  const std::vector<Case> cases = {
      {write(QStringLiteral("small.txt"), "hello"), PickedFileProblem::none, 5},
      {atLimit, PickedFileProblem::none, kLimit},
      {past, PickedFileProblem::tooLarge, 0},
      {write(QStringLiteral("empty.txt"), {}), PickedFileProblem::empty, 0},
      {dir.file(QStringLiteral("missing.txt")), PickedFileProblem::unreadable, 0},
      {dir.file(QStringLiteral("folder")), PickedFileProblem::unreadable, 0},
#if defined(Q_OS_LINUX)
      // A device tells no size: the read stops one byte past the limit.
      {QStringLiteral("/dev/zero"), PickedFileProblem::tooLarge, 0},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const PickedFileRead read = readPickedFile(c.path, kLimit);
    EXPECT_EQ(read.problem, c.problem);
    EXPECT_EQ(read.bytes.size(), c.size);
  }
  // The result call blocks until the worker is done. The contents are compared here, while the
  // table above looks only at sizes.
  EXPECT_EQ(readPickedFileInBackground(atLimit, kLimit).result().bytes, QByteArray(kLimit, 'x'));
}

// A named pipe is read while its writer gives bytes; one nobody writes to is
// unreadable once it has been quiet too long, instead of holding its worker
// (and with it the program's exit) for good.
TEST(PickedFile, APipeIsReadWhileItGivesBytesAndGivenUpWhenItStaysQuiet) {
  test::TempDir dir;
  {
    // This pipe is never released, so the read can end only by giving up. The inner scope destroys
    // the holder before the next cases make theirs.
    test::HeldFile quiet(dir.file(QStringLiteral("quiet.pipe")));
    if (!quiet.made()) GTEST_SKIP() << "no named pipes here";
    const PickedFileRead read = readPickedFile(quiet.path(), 1024, 200);
    EXPECT_EQ(read.problem, PickedFileProblem::unreadable);
    EXPECT_TRUE(read.bytes.isEmpty());
  }
  struct Case {
    QByteArray given;
    PickedFileProblem problem;
  } cases[] = {{"statement", PickedFileProblem::none},
               {{}, PickedFileProblem::empty},
               {QByteArray(2048, 'x'), PickedFileProblem::tooLarge}};
  // A writer that closes without giving a byte means an empty file, not an unreadable one, and
  // 2048 bytes against a limit of 1024 are too many even though a pipe has no size to ask for
  // beforehand.
  for (const Case& c : cases) {
    test::HeldFile held(dir.file(QStringLiteral("held.pipe")));
    // The read runs in the background because this thread has to play the writer.
    QFuture<PickedFileRead> reading = readPickedFileInBackground(held.path(), 1024);
    // The writer may see the reader gone once it has what it needs.
    (void)held.release(c.given);
    const PickedFileRead read = reading.result();
    EXPECT_EQ(read.problem, c.problem) << c.given.size();
    EXPECT_EQ(read.bytes, c.problem == PickedFileProblem::none ? c.given : QByteArray());
  }
}

#if defined(Q_OS_UNIX)
// The path is opened once and read from that descriptor: a file swapped for
// a pipe nobody writes to right after the look at the path is still read as
// the file it was, at once, and never holds the worker.
TEST(PickedFile, AFileSwappedForAPipeAfterItWasOpenedIsReadAsTheFile) {
  test::TempDir dir;
  const QString picked = writeIn(dir, QStringLiteral("statement.pdf"), "%PDF-1.4 the statement");
  const QString pipe = dir.file(QStringLiteral("swap.pipe"));
  int swaps = 0;
  // The hook runs between the opening and the reading. Renaming the pipe over the picked name
  // changes only what the name stands for; the open descriptor still refers to the old file. A
  // failed ASSERT leaves just the lambda, so the swap count below also proves that both steps
  // worked.
  setPickedFileOpenedHook([&](const QString& path) {
    // The same name now stands for a pipe without a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::rename(QFile::encodeName(pipe).constData(), QFile::encodeName(path).constData()), 0);
    ++swaps;
  });
  QFuture<PickedFileRead> reading = readPickedFileInBackground(picked, 1024);
  // A wait with a time limit, because asking for the result would block this thread for good if
  // the reader were stuck on the pipe.
  const bool finished = QTest::qWaitFor([&] { return reading.isFinished(); }, 5000);
  // The hook holds references to locals of this test, so it is removed before any assertion that
  // could leave the function.
  setPickedFileOpenedHook({});
  if (!finished) {
    // Let the stuck reader go before failing: a writer opens and closes the pipe.
    const int fd = ::open(QFile::encodeName(picked).constData(), O_WRONLY | O_NONBLOCK);
    // With O_NONBLOCK the open fails at once when the pipe has no reader, giving a negative
    // descriptor. With a reader waiting, the open lets it through and the close gives it the end
    // of the file.
    if (fd >= 0) ::close(fd);
  }
  ASSERT_TRUE(finished) << "the read waited on the pipe";
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(reading.result().problem, PickedFileProblem::none);
  EXPECT_EQ(reading.result().bytes, QByteArray("%PDF-1.4 the statement"));
  EXPECT_TRUE(QFileInfo(picked).isFile() == false) << "the name is the pipe now";

  // The quick look at a file's start reads what it opened the same way.
  const QString second = writeIn(dir, QStringLiteral("second.pdf"), "%PDF-1.7 second");
  setPickedFileOpenedHook([&](const QString& path) {
    // The pipe's name is free again because the first rename moved it away; otherwise mkfifo would
    // fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::rename(QFile::encodeName(pipe).constData(), QFile::encodeName(path).constData()), 0);
  });
  // Here the number is how much to read, not a limit to refuse by: of the 15 bytes in the file the
  // first 8, "%PDF-1.7", are the whole answer.
  QFuture<PickedFileRead> start = readPickedFileStartInBackground(second, 8);
  const bool startFinished = QTest::qWaitFor([&] { return start.isFinished(); }, 5000);
  setPickedFileOpenedHook({});
  if (!startFinished) {
    const int fd = ::open(QFile::encodeName(second).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  ASSERT_TRUE(startFinished);
  EXPECT_EQ(start.result().bytes, QByteArray("%PDF-1.7"));
}
#endif

// The picture dialog reads and decodes off the window's thread; a file that
// is no usable picture answers nothing and says why over the asking screen.
TEST(QtImagePickerGallery, AnswersAJpegOrNothingWithWhy) {
  test::TempDir dir;
  auto write = [&](const QString& name, const QByteArray& bytes) { return writeIn(dir, name, bytes); };
  // Wider than the 2048 passed to the picker, so the width of the answer shows that the picture
  // was scaled down.
  QImage wide(3000, 40, QImage::Format_RGB32);
  wide.fill(Qt::darkCyan);
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "PNG");
  }
  const QString huge = write(QStringLiteral("huge.png"), png);
  // The file still begins with a valid PNG, so its size is the only reason to refuse it.
  ASSERT_TRUE(QFile::resize(huge, QtImagePicker::kMaxPickedImageBytes + 1));
  struct Case {
    QString path;
    QString why;  // empty: a picture comes
  };
  const std::vector<Case> cases = {
      {write(QStringLiteral("wide.png"), png), {}},
      {huge, QStringLiteral("This picture is larger than 25 MB. Choose a smaller one.")},
#if defined(Q_OS_LINUX)
      {QStringLiteral("/dev/zero"), QStringLiteral("This picture is larger than 25 MB. Choose a smaller one.")},
#endif
      {write(QStringLiteral("empty.png"), {}), QStringLiteral("This file is empty. Choose another picture.")},
      {write(QStringLiteral("notes.png"), "date,amount\n"),
       QStringLiteral("This file is not a picture that can be read. Choose a PNG or JPEG image.")},
      {dir.file(QStringLiteral("gone.png")),
       QStringLiteral("Could not read this file. Check that it still exists and try again.")},
  };
  ScriptedFileDialogs dialogs;
  std::vector<std::pair<QWidget*, QString>> said;
  // The second argument replaces the message shown to the user, and records the widget it would
  // appear over along with the text.
  QtImagePicker picker(dialogs, [&](QWidget* over, const QString& why) { said.emplace_back(over, why); });
  QWidget screen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    said.clear();
    dialogs.answer(c.path);
    // The outer optional tells whether the callback ran at all, the inner one whether it brought a
    // picture. A single optional could not tell a refusal from an answer still on its way.
    std::optional<std::optional<QByteArray>> answer;
    picker.pick(&screen, &screen, ImageSource::Gallery, 85, 2048, [&](std::optional<QByteArray> jpeg) { answer = jpeg; });
    ASSERT_TRUE(test::waitFor([&] { return answer.has_value(); }, 20000));
    if (c.why.isEmpty()) {
      ASSERT_TRUE(answer->has_value());
      // Decoding with the format named proves that the PNG was turned into a JPEG.
      EXPECT_EQ(QImage::fromData(**answer, "JPEG").width(), 2048);
      EXPECT_TRUE(said.empty());
    } else {
      EXPECT_FALSE(answer->has_value());
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0].first, &screen);
      EXPECT_EQ(said[0].second, c.why);
    }
  }

#if defined(Q_OS_UNIX)
  // A screen gone while the file is still read hears nothing.
  test::HeldFile slow(dir.file(QStringLiteral("slow.png")));
  ASSERT_TRUE(slow.made());
  auto* closing = new QWidget;
  bool answered = false;
  said.clear();
  dialogs.answer(slow.path());
  picker.pick(closing, closing, ImageSource::Gallery, 85, 2048, [&](std::optional<QByteArray>) { answered = true; });
  // Lets the scripted dialog give its answer, so that the picker has the path before the screen
  // goes away.
  test::pumpEvents();
  delete closing;
  // The bytes are the good picture from the first case, so the missing screen is the only reason
  // left for the silence.
  ASSERT_TRUE(slow.release(png));
  // Gives the worker time to finish and a late result time to arrive; the checks would prove
  // nothing if made at once.
  QTest::qWait(300);
  EXPECT_FALSE(answered);
  EXPECT_TRUE(said.empty());
#endif
}
