// The toolkit's own save and folder dialogs, as the window main shows opens
// them, driven by the keyboard: each starts in its name field, and a folder
// or file path typed there and Enter is where the files go.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "features/settings/ui/export_data_screen.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "windowed_app_fixture.h"

namespace cw::test {
namespace typed_paths_wiring_test {

class TypedPaths : public WindowedAppTest {
 public:
  QtFileDialogs toolkit;
  TypedPaths() { fileDialogsInUse = &toolkit; }
  // A folder the user types, and one the dialog shows.
  QString typed;
  QString shown;
  void SetUp() override {
    applyTheme(*qApp);  // as main does
    WindowedAppTest::SetUp();
    typed = dir.file(QStringLiteral("typed"));
    shown = dir.file(QStringLiteral("shown"));
    ASSERT_TRUE(QDir().mkpath(typed));
    ASSERT_TRUE(QDir().mkpath(shown));
  }

  void TearDown() override {
    for (QFileDialog* d : openDialogs()) d->reject();
    pumpEvents();
    WindowedAppTest::TearDown();
  }
  static QList<QFileDialog*> openDialogs() {
    QList<QFileDialog*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) out << d;
    return out;
  }
  QFileDialog* waitForDialog() {
    QFileDialog* up = nullptr;
    waitFor([&] {
      const QList<QFileDialog*> open = openDialogs();
      up = open.isEmpty() ? nullptr : open.front();
      return up && up->isActiveWindow() && QApplication::focusWidget();
    }, 20000);
    return up;
  }
  // Export Data in `format`, up to its dialog.
  QFileDialog* exportAs(const char* format) {
    window->navigator()->pushNamed(QStringLiteral("/settings/export"));
    pumpEvents();
    auto* screen = qobject_cast<ExportDataScreen*>(top());
    if (!screen) return nullptr;
    screen->findChild<QRadioButton*>(QLatin1String("format_") + QLatin1String(format))->click();
    click(screen->findChild<QPushButton*>(QStringLiteral("exportButton")));
    QPushButton* go = nullptr;
    if (!waitFor([&] { return (go = shownIn<QPushButton>(QStringLiteral("privacyExport"))) != nullptr; })) return nullptr;
    click(go);
    return waitForDialog();
  }
  // Types `text` where the keyboard is, then Enter.
  static void typeAndEnter(const QString& text) {
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    if (auto* edit = qobject_cast<QLineEdit*>(at)) edit->selectAll();
    QTest::keyClicks(at, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    pumpEvents();
  }
  // As a desktop may bring a dialog up: shown in a folder of the test's,
  // activated late, after the program's window had the focus back for a
  // moment and the dialog's own focus went to its first control ("Look in").
  void comeUpLate(QFileDialog* d) {
    d->setDirectory(shown);
    window->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window.get(); }));
    d->findChild<QComboBox*>(QStringLiteral("lookInCombo"))->setFocus(Qt::OtherFocusReason);
    d->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == d; }));
    pumpEvents();
  }
  static bool startsInItsNameField(QFileDialog* d) {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return edit && d->isAncestorOf(edit) && edit->objectName() == QLatin1String("fileNameEdit");
  }
};

TEST_F(TypedPaths, TheCsvFolderDialogStartsInItsNameAndTakesATypedFolder) {
  QFileDialog* d = exportAs("csv");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Choose folder to save CSV files"));
  EXPECT_TRUE(startsInItsNameField(d)) << describe(QApplication::focusWidget()).toStdString();
  comeUpLate(d);
  EXPECT_TRUE(startsInItsNameField(d)) << describe(QApplication::focusWidget()).toStdString();
  typeAndEnter(typed);
  ASSERT_TRUE(waitFor([&] { return openDialogs().isEmpty() && Snackbar::current(window.get()); }, 20000));
  EXPECT_TRUE(Snackbar::current(window.get())->text().endsWith(QDir::toNativeSeparators(typed)))
      << Snackbar::current(window.get())->text().toStdString();
  EXPECT_FALSE(QDir(typed).entryList({QStringLiteral("*.csv")}, QDir::Files).isEmpty()) << "the files are in the typed folder";
  EXPECT_TRUE(QDir(shown).entryList(QDir::Files).isEmpty()) << "none in the one shown";
}

TEST_F(TypedPaths, TheJsonSaveDialogTakesATypedFileOrAFolderThenAName) {
  QFileDialog* d = exportAs("json");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Save JSON Export"));
  comeUpLate(d);
  EXPECT_TRUE(startsInItsNameField(d)) << describe(QApplication::focusWidget()).toStdString();
  // A folder typed and Enter goes there; the name typed next saves in it.
  typeAndEnter(typed);
  ASSERT_EQ(openDialogs().size(), 1) << "a folder is gone to, not saved as";
  EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(typed).absolutePath());
  EXPECT_TRUE(startsInItsNameField(d)) << "the keyboard stays in the name";
  typeAndEnter(QStringLiteral("mine.json"));
  ASSERT_TRUE(waitFor([&] { return openDialogs().isEmpty() && !qobject_cast<ExportDataScreen*>(top())->exporting(); }, 20000));
  EXPECT_TRUE(QFile::exists(QDir(typed).filePath(QStringLiteral("mine.json"))));

  // A whole path typed at once.
  d = exportAs("json");
  ASSERT_NE(d, nullptr);
  comeUpLate(d);
  const QString whole = dir.file(QStringLiteral("whole.json"));
  typeAndEnter(whole);
  ASSERT_TRUE(waitFor([&] { return QFile::exists(whole); }, 20000));
}

TEST_F(TypedPaths, ThePdfSummarySaveDialogTakesATypedPath) {
  window->navigator()->pushNamed(QStringLiteral("/export/monthly-summary"));
  QWidget* section = nullptr;
  ASSERT_TRUE(waitFor([&] { return (section = top()->findChild<QWidget*>(QStringLiteral("pdfSection"))) != nullptr; }));
  QPushButton* save = section->findChild<QPushButton*>(QStringLiteral("pdfSave"));
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(waitFor([&] { return save->isVisible() && save->isEnabled(); }));
  click(save);
  QPushButton* accept = nullptr;
  ASSERT_TRUE(waitFor([&] { return (accept = shownIn<QPushButton>(QStringLiteral("exportAccept"))) != nullptr; }));
  click(accept);
  QFileDialog* d = waitForDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(startsInItsNameField(d)) << describe(QApplication::focusWidget()).toStdString();
  comeUpLate(d);
  EXPECT_TRUE(startsInItsNameField(d)) << describe(QApplication::focusWidget()).toStdString();
  const QString path = QDir(typed).filePath(QStringLiteral("summary.pdf"));
  typeAndEnter(path);
  ASSERT_TRUE(waitFor([&] { return QFile::exists(path); }, 20000));
  EXPECT_TRUE(QDir(shown).entryList(QDir::Files).isEmpty());
}

}  // namespace typed_paths_wiring_test
}  // namespace cw::test
