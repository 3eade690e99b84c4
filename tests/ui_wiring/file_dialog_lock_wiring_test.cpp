// The app's own file dialogs through the window main shows, with the focus
// moving as a desktop moves it around a real dialog (to nobody and back,
// with and without a window manager): with "Immediately" chosen nothing
// locks and nothing is covered; the auto-lock time is an hour while the
// dialog is up and goes back afterwards; the user is where they were, with
// the work the dialog started shown (an import read by the model, an export
// saved, a document read).
#include <QJsonDocument>
#include <QJsonObject>
#include <QApplication>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "features/ai/ui/excel_import/excel_import_screen.h"
#include "features/settings/ui/data_location_screen.h"
#include "features/settings/ui/export_data_screen.h"
#include "platform/gui/image_picker.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "windowed_app_fixture.h"

namespace cw::test {
namespace file_dialog_lock_wiring_test {

const char kPlan[] = R"({"document_type":"multi_account_dataset","summary":"One balance","actions":[
  {"confidence":1,"action":"add_bank_snapshot","account_hint":"Harbor Checking","balance":1200,"as_of_date":"2026-03-01"}]})";

// The desktop's focus moves around a file dialog: opening, the window loses
// the focus to nobody and the dialog's window takes it; closing, the dialog
// hides, the answer is handled, the focus goes to nobody, the dialog goes, and
// a window manager gives the window the focus back.
ScriptedFileDialogs::Around desktopFocusMoves(bool windowManager) {
  auto standIn = std::make_shared<QPointer<QWidget>>();
  return {[standIn](QWidget*) {
            *standIn = new QWidget(nullptr, Qt::Dialog);
            (*standIn)->setObjectName(QStringLiteral("fileDialogStandIn"));
            (*standIn)->resize(400, 300);
            (*standIn)->show();
            QApplication::setActiveWindow(nullptr);
            QApplication::setActiveWindow(*standIn);
          },
          [standIn](QWidget*) {
            if (*standIn) (*standIn)->hide();
          },
          [standIn, windowManager](QWidget* parent) {
            QApplication::setActiveWindow(nullptr);
            if (*standIn) (*standIn)->deleteLater();
            *standIn = nullptr;
            if (!windowManager) return;
            QTimer::singleShot(0, qApp, [guard = QPointer<QWidget>(parent)] {
              if (guard && !guard->window()->isActiveWindow()) QApplication::setActiveWindow(guard->window());
            });
          }};
}

class FileDialogLock : public WindowedAppTest {
 public:
  void SetUp() override {
    WindowedAppTest::SetUp();
    model.setHandler([](const HttpTestRequest&) {
      return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", QString::fromUtf8(kPlan)}}).toJson());
    });
    // A new profile's choice: locked at the moment the app is left.
    AppConfigDao(db()).setValue(QStringLiteral("auto_lock_seconds"), QStringLiteral("0"));
    AppSession::autoLockSeconds = 0;
  }

  // Whether the window is as the user left it once a dialog closed.
  void expectBackWhereTheUserWas() {
    EXPECT_TRUE(waitFor([&] { return !FileDialogWatch::anyOpen() && window->isActiveWindow(); }, 5000))
        << "the focus comes back to the window";
    pumpEvents();
    EXPECT_TRUE(AppSession::isUnlocked()) << "choosing a file is no leaving the app";
    EXPECT_FALSE(window->privacyShown());
    EXPECT_EQ(window->lifecycle(), AppLifecycle::resumed);
    EXPECT_EQ(AppSession::autoLockSeconds, 0) << "the chosen time is back";
  }
};

struct Path {
  const char* name;
  // Opens the dialog over the window (its answer scripted); false when it could not.
  std::function<bool(FileDialogLock&)> open;
  // What the user sees afterwards.
  std::function<void(FileDialogLock&)> after;
};

TEST_F(FileDialogLock, EveryFileDialogKeepsTheAppOpenAndTheUserWhereTheyWere) {
  const std::vector<Path> paths = {
      {"Import from Excel (open)",
       [](FileDialogLock& t) {
         t.window->navigator()->pushNamed(QStringLiteral("/ai/excel-import"));
         pumpEvents();
         auto* import = qobject_cast<ExcelImportScreen*>(t.top());
         if (!import) return false;
         t.dialogs.answer(t.workbook());
         import->processWithAi();
         return true;
       },
       [](FileDialogLock& t) {
         auto* import = qobject_cast<ExcelImportScreen*>(t.top());
         ASSERT_NE(import, nullptr) << "the import screen is still there";
         ASSERT_TRUE(waitFor([&] { return import->result().has_value(); }, 20000)) << "the model's reading is shown";
         EXPECT_EQ(import->result()->actions.size(), 1u);
       }},
      {"Data export as Excel (save)",
       [](FileDialogLock& t) {
         t.window->navigator()->pushNamed(QStringLiteral("/settings/export"));
         pumpEvents();
         auto* screen = qobject_cast<ExportDataScreen*>(t.top());
         if (!screen) return false;
         auto* excel = screen->findChild<QRadioButton*>(QStringLiteral("format_excel"));
         if (!excel) return false;
         excel->click();
         t.dialogs.answer(t.dir.file(QStringLiteral("year2026.xlsx")));
         click(screen->findChild<QPushButton*>(QStringLiteral("exportButton")));
         const size_t asked = t.dialogs.requests().size();
         click(t.shownIn<QPushButton>(QStringLiteral("privacyExport")));
         return waitFor([&] { return t.dialogs.requests().size() > asked; }, 20000);
       },
       [](FileDialogLock& t) {
         auto* screen = qobject_cast<ExportDataScreen*>(t.top());
         ASSERT_NE(screen, nullptr) << "the export screen is still there";
         ASSERT_TRUE(waitFor([&] { return !screen->exporting(); }, 20000));
         EXPECT_TRUE(QFile::exists(t.dir.file(QStringLiteral("year2026.xlsx"))));
         EXPECT_TRUE(screen->findChild<QRadioButton*>(QStringLiteral("format_excel"))->isChecked())
             << "its choices kept";
         Snackbar* s = Snackbar::current(t.window.get());
         EXPECT_EQ(s ? s->text() : QString(), QStringLiteral("Excel saved: year2026.xlsx"));
       }},
      {"Finance builder documents (open several)",
       [](FileDialogLock& t) {
         t.window->navigator()->pushNamed(
             QStringLiteral("/ai/finance-builder"),
             QVariantMap{{QStringLiteral("result"), QVariant::fromValue(ActionPlanResult{})},
                         {QStringLiteral("fileName"), QStringLiteral("notes.xlsx")}});
         pumpEvents();
         auto* host = qobject_cast<FinanceBuilderScreen*>(t.top());
         auto* queue = host ? qobject_cast<QueueStep*>(host->content()) : nullptr;
         if (!queue) return false;
         t.dialogs.answerFiles({t.write(QStringLiteral("shot.png"), pngOfSize(40, 30))});
         queue->addButton()->chooseImages();
         return true;
       },
       [](FileDialogLock& t) {
         auto* host = qobject_cast<FinanceBuilderScreen*>(t.top());
         ASSERT_NE(host, nullptr) << "the builder is still there";
         const QueuedDocumentPtr doc = host->provider().session()->documents.back();
         ASSERT_TRUE(waitFor([&] { return doc->status != DocParseStatus::processing; }, 20000));
         EXPECT_EQ(doc->status, DocParseStatus::done);
       }},
      {"Add from Screenshot's gallery (open)",
       [](FileDialogLock& t) {
         if (!imagePicker()) return false;
         t.dialogs.answer(t.write(QStringLiteral("receipt.png"), pngOfSize(40, 30)));
         t.window->setProperty("picked", false);
         QPointer<CoinwrenApp> w(t.window.get());
         imagePicker()->pick(t.top(), t.top(), ImageSource::Gallery, 80, 1200, [w](std::optional<QByteArray> bytes) {
           if (w) w->setProperty("picked", bytes.has_value());
         });
         return true;
       },
       [](FileDialogLock& t) {
         EXPECT_TRUE(waitFor([&] { return t.window->property("picked").toBool(); }, 20000)) << "the picture is read";
       }},
      {"Data location (choose a folder)",
       [](FileDialogLock& t) {
         t.window->navigator()->pushNamed(QStringLiteral("/settings/data-location"));
         pumpEvents();
         auto* screen = qobject_cast<DataLocationScreen*>(t.top());
         auto* choose = screen ? screen->findChild<QPushButton*>(QStringLiteral("chooseFolder")) : nullptr;
         if (!choose) return false;
         t.dialogs.cancelNext();
         click(choose);
         return true;
       },
       [](FileDialogLock& t) { EXPECT_NE(qobject_cast<DataLocationScreen*>(t.top()), nullptr); }},
  };
  for (const bool windowManager : {true, false}) {
    dialogs.setAround(desktopFocusMoves(windowManager));
    for (const Path& path : paths) {
      SCOPED_TRACE(std::string(path.name) + (windowManager ? ", window manager" : ", no window manager"));
      const size_t asked = dialogs.requests().size();
      ASSERT_TRUE(path.open(*this));
      ASSERT_EQ(dialogs.requests().size(), asked + 1) << "through the app's file dialogs";
      if (FileDialogWatch::anyOpen()) EXPECT_EQ(AppSession::autoLockSeconds, CoinwrenApp::kFileDialogAutoLockSeconds);
      expectBackWhereTheUserWas();
      path.after(*this);
      ASSERT_TRUE(AppSession::isUnlocked());
      while (window->navigator()->depth() > 1) window->navigator()->pop();
      pumpEvents();
    }
  }

  // Leaving the window afterwards locks at once again, as chosen.
  ASSERT_TRUE(leaveAndWaitForLock(5000));
}

}  // namespace file_dialog_lock_wiring_test
}  // namespace cw::test
