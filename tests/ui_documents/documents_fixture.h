/*
 * Shared base for the document and dispute screen tests. SetUp points the global share and camera
 * services at recording members and sends private temporary files to a folder of the test's own. A
 * test then calls shown() to get a window with a navigator, pushes pages onto it and uses settle()
 * to let events and pending deletions run. Database helpers and answerTop() work against the same
 * vault and window.
 */
#pragma once

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include "../support/new_york_time.h"
#include "../ui_controls2/controls2_fixture.h"
#include "app/app_router.h"
#include "core/database/daos/documents_dao.h"
#include "core/security/attachment_cipher.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/documents/document_vault.h"
#include "features/documents/ui/add_document_screen.h"
#include "features/documents/ui/document_detail_screen.h"
#include "features/documents/ui/financial_documents_screen.h"
#include "shared/widgets/camera_capture.h"
#include "shared/widgets/share_service.h"
#include "shared/utils/private_temp_files.h"

namespace cw::test {

// Builds the time in the process's local zone, so it is New York time only while that zone is in
// force.
inline qint64 nyMs(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

// An unlocked vault with the navigator, the share sheet and the camera
// replaced by recording doubles; the clock starts at noon, 10 June 2025.
class DocumentsTest : public Controls2Test {
 protected:
  ScopedClockOverride clock{nyMs(2025, 6, 10, 12)};
  RecordingShareService share;
  ScriptedCameraCapture camera;
  AppNavigator* nav = nullptr;

  void SetUp() override {
    Controls2Test::SetUp();
    QDir().mkpath(dir.file("tmp"));
    PrivateTempFiles::setRootForTesting(dir.file("tmp"));
    shareService() = &share;
    cameraCapture() = &camera;
    registerDocumentScreens();
  }
  void TearDown() override {
    // The global services point at members of this object, so they are cleared before it is
    // destroyed.
    shareService() = nullptr;
    cameraCapture() = nullptr;
    Controls2Test::TearDown();
    PrivateTempFiles::removeAll();
  }

  DocumentsDao dao() { return DocumentsDao(db(), folders); }
  QWidget* shown(int w = 900, int h = 760) {
    QWidget* win = makeShownWindow(w, h);
    // The navigator is a child of the window and is deleted with it. Calling shown() again
    // replaces nav, and pages must not be pushed before the first call.
    nav = new AppNavigator(win);
    nav->resize(w, h);
    nav->show();
    return win;
  }
  template <class Screen>
  Screen* push(Screen* s) {
    nav->push(s);
    pumpEvents(3);
    return s;
  }
  void settle() {
    pumpEvents(3);
    // Widgets given to deleteLater() are deleted here, so lookups after settle() do not find pages
    // that are already closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A stored document uploaded at the clock's time, which then moves a minute on.
  QString addDoc(const QString& name, const QString& type, qint64 size = 2048,
                 std::optional<qint64> date = std::nullopt, std::optional<QString> notes = std::nullopt) {
    DocumentInput in;
    in.fileName = name;
    in.fileExtension = documentExtension(name);
    in.mimeType = documentMimeType(in.fileExtension);
    in.documentType = type;
    in.documentDate = date;
    in.notes = notes;
    // The content is the letter 'd' repeated size times, which export tests can rebuild and
    // compare.
    const QString id = dao().insertStandaloneDocument(QByteArray(int(size), 'd'), in);
    // Gives successive documents different upload times, so newest-first order is well defined.
    clock.advance(60'000);
    return id;
  }
  qint64 count(const QString& sql) { return db().customSelect(sql).front().at(0).toInteger(); }
  QStringList tmpEntries() {
    return QDir(dir.file("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }
  // Accepts (true) or declines the dialog on top.
  void answerTop(bool yes) {
    ModalOverlay* o = topOverlay(window.get());
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(o, nullptr);
    o->finish(yes);
    settle();
  }
};

}  // namespace cw::test
