/*
 * Drives the error log screen against a database under a fixed clock and checks what it lists,
 * what it mails and what it deletes. Tests insert rows through the fixture, open the screen in a
 * host window, then click its buttons or call it directly, and read the results back from its
 * widgets, its entries and the links recorded by the launcher. Posted events have to be pumped
 * after a change before widgets or entries are read. The host window owns the screen, so it must
 * outlive each use of the screen pointer.
 */
#include <QScrollArea>
#include <QToolButton>
#include <QUrlQuery>

#include "core/database/daos/error_log_dao.h"
#include "features/settings/error_log_text.h"
#include "features/settings/ui/error_log_screen.h"
#include "settings_fixture.h"

namespace cw::test {
namespace {

constexpr qint64 kDay = 86'400'000;
// 2026-03-05 14:07 in New York.
constexpr qint64 kNow = 1772737620000;

class ErrorLogTest : public SettingsTest {
 public:
  // Held for the whole life of the fixture, so the rows' ages and the screen's idea of "now" are
  // both measured from kNow.
  std::unique_ptr<ScopedClockOverride> clock = std::make_unique<ScopedClockOverride>(kNow);
  std::unique_ptr<QWidget> host;
  int nextId = 0;

  // The window goes first and its pending events are drained, so no widget is left when the base
  // fixture tears down.
  void TearDown() override {
    host.reset();
    pumpEvents();
    SettingsTest::TearDown();
  }
  // Ids run e1, e2 and so on within a test. Code and trace are set as engaged optionals even when
  // the string is null, so "no code" here means a null QString, not nullopt.
  void add(const QString& message, qint64 at, const QString& code = QStringLiteral("StateError"),
           const QString& trace = QString()) {
    auto row = ErrorLogCompanion::insert(QStringLiteral("e%1").arg(++nextId), message, at);
    row.errorCode = std::optional<QString>(code);
    row.stackTrace = std::optional<QString>(trace);
    db().insert(row);
  }
  // A second call replaces the host, which destroys the earlier window along with its screen;
  // pointers from the first call then dangle.
  ErrorLogScreen* showScreen(int width = 600, int height = 700) {
    host = makeWindow(width, height);
    auto* screen = new ErrorLogScreen(host.get());
    screen->resize(width, height);
    screen->show();
    pumpEvents();
    return screen;
  }
  // Tiles released with deleteLater stay children until their deferred delete runs, so those
  // events are flushed first; otherwise a rebuilt list could be counted together with the old one.
  QList<QWidget*> tiles(ErrorLogScreen* s) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return s->findChildren<QWidget*>(QStringLiteral("errorTile"));
  }
  // The mail the last "Email to Support" opened.
  QString mailedBody() {
    EXPECT_FALSE(launcher.openedLinks().empty());
    // ASSERT macros need a void function, so the empty case returns by hand to keep back() off an
    // empty container.
    if (launcher.openedLinks().empty()) return {};
    const QUrl link = launcher.openedLinks().back();
    EXPECT_EQ(link.scheme(), "mailto");
    EXPECT_EQ(link.path(), "help@coinwren.example");
    const QUrlQuery q(link);
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), "Coinwren Error Report");
    return q.queryItemValue("body", QUrl::FullyDecoded);
  }
  Snackbar* snackbar() { return Snackbar::current(host.get()); }
};

TEST_F(ErrorLogTest, ListsTheNewest200AndMailsUpTo500) {
  // One row per minute going back from kNow: row 0 is at 14:07 and row 299 is 4 h 59 min earlier,
  // at 09:08.
  for (int i = 0; i < 300; ++i) add(QStringLiteral("failure %1").arg(i), kNow - i * 60'000);
  ErrorLogScreen* screen = showScreen();
  ASSERT_TRUE(screen->loaded());
  EXPECT_EQ(screen->entries().size(), 200u);
  EXPECT_EQ(tiles(screen).size(), 200);
  EXPECT_EQ(screen->entries().front().message, "failure 0");

  click(screen->findChild<QPushButton*>("errorLogEmail"));
  const QStringList blocks = mailedBody().split(QStringLiteral("\n\n"));
  // 300 rows exceed the 200 on screen, so the mail must read the table itself and not the loaded
  // entries. Splitting on blank lines gives one block per entry because these rows have no trace.
  ASSERT_EQ(blocks.size(), 300);
  EXPECT_EQ(blocks.front(), "[03/05/2026 14:07] [StateError]: failure 0");
  EXPECT_EQ(blocks.back(), "[03/05/2026 09:08] [StateError]: failure 299");

  // The list follows the table.
  add(QStringLiteral("newest"), kNow + 1000);
  pumpEvents();
  EXPECT_EQ(screen->entries().front().message, "newest");
  // The new row pushes the oldest listed one out, so the count stays at 200.
  EXPECT_EQ(tiles(screen).size(), 200);
}

TEST_F(ErrorLogTest, TileTextsAndDetail) {
  // The two messages straddle the limit: 100 characters are shown whole, while 101 are cut to the
  // first 100 plus "...".
  const QString exact(100, u'a');
  const QString longer = QString(100, u'b') + u'c';
  add(exact, kNow - 2000);
  add(longer, kNow - 1000, QString(), QStringLiteral("at frame 1\nat frame 2"));
  ErrorLogScreen* screen = showScreen();
  const QList<QWidget*> list = tiles(screen);
  ASSERT_EQ(list.size(), 2);
  // Newest first, so the longer message is at index 0. One second before 14:07:00 is 14:06:59,
  // hence the 14:06 stamp.
  EXPECT_EQ(list[0]->findChild<QLabel*>("errorTitle")->text(), "Unknown Error");
  EXPECT_EQ(list[0]->findChild<QLabel*>("errorMessage")->accessibleName(), QString(100, u'b') + "...");
  EXPECT_EQ(list[0]->findChild<QLabel*>("errorStamp")->text(), "03/05/2026 14:06");
  EXPECT_EQ(list[1]->findChild<QLabel*>("errorTitle")->text(), "StateError");
  EXPECT_EQ(list[1]->findChild<QLabel*>("errorMessage")->accessibleName(), exact);

  click(list[0]);
  pumpEvents();
  ModalOverlay* sheet = topOverlay(host.get());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->findChild<QLabel*>("detailTitle")->text(), "Unknown Error");
  EXPECT_EQ(sheet->findChild<QLabel*>("detailMessage")->text(), longer);
  EXPECT_EQ(sheet->findChild<QLabel*>("detailTrace")->text(), "at frame 1\nat frame 2");
  // 700 is the default height of showScreen; the cast drops any fraction of a pixel.
  EXPECT_EQ(sheet->content()->height(), static_cast<int>(700 * ErrorLogScreen::kSheetInitial));
  sheet->finish();
  pumpEvents();

  // Without a trace the detail has no trace block; the mail says "Unknown".
  ModalOverlay* plain = screen->showDetail(screen->entries()[1]);
  pumpEvents();
  EXPECT_EQ(plain->findChild<QLabel*>("detailTrace"), nullptr);
  plain->finish();
  pumpEvents();
  click(screen->findChild<QPushButton*>("errorLogEmail"));
  // A trace follows its message after a single newline, and a blank line separates entries. The
  // mail carries the full 101 characters, not the shortened tile text.
  EXPECT_EQ(mailedBody(), "[03/05/2026 14:06] [Unknown]: " + longer + "\nat frame 1\nat frame 2\n\n" +
                              "[03/05/2026 14:06] [StateError]: " + exact);
}

TEST_F(ErrorLogTest, ClearAllPurgesOnlyOldEntries) {
  add(QStringLiteral("recent"), kNow - 89 * kDay);
  ErrorLogScreen* screen = showScreen();
  click(screen->findChild<QToolButton*>("errorLogClear"));
  pumpEvents();
  // At 89 days the row is inside the retention period, so it survives, yet the confirmation still
  // appears.
  EXPECT_EQ(screen->entries().size(), 1u);
  ASSERT_NE(snackbar(), nullptr);
  EXPECT_EQ(snackbar()->text(), "Error log cleared");

  add(QStringLiteral("old"), kNow - 91 * kDay);
  add(QStringLiteral("boundary"), kNow - 90 * kDay);
  pumpEvents();
  EXPECT_EQ(screen->entries().size(), 3u);
  screen->clearAll();
  pumpEvents();
  // Only the 91-day row goes. The one exactly 90 days old stays, so the cutoff itself counts as
  // kept.
  ASSERT_EQ(screen->entries().size(), 2u);
  EXPECT_EQ(screen->entries()[0].message, "recent");
  EXPECT_EQ(screen->entries()[1].message, "boundary");
}

TEST_F(ErrorLogTest, MailIsRedactedWhileTheScreenShowsTheFullText) {
  add(QStringLiteral("Charge of $42.50 on card 4111 1111 1111 1111 failed"), kNow,
      QStringLiteral("SyncError"), QStringLiteral("header Authorization: Bearer abc.def.ghi"));
  ErrorLogScreen* screen = showScreen();
  click(screen->findChild<QPushButton*>("errorLogEmail"));
  const QString body = mailedBody();
  // The amount keeps its dollar sign, the card number keeps its grouping, and everything after
  // "Authorization:" is replaced, including the word Bearer. Message and trace are both redacted.
  EXPECT_EQ(body, "[03/05/2026 14:07] [SyncError]: Charge of $*** on card **** **** **** **** failed\n"
                  "header Authorization: <redacted>");
  EXPECT_FALSE(body.contains("42.50"));
  EXPECT_FALSE(body.contains("4111"));
  EXPECT_EQ(tiles(screen)[0]->findChild<QLabel*>("errorMessage")->accessibleName(),
            "Charge of $42.50 on card 4111 1111 1111 1111 failed");
}

TEST_F(ErrorLogTest, EmptyLogAndRefusedMailLink) {
  ErrorLogScreen* screen = showScreen();
  EXPECT_TRUE(screen->findChild<QWidget*>("errorLogEmpty")->isVisibleTo(screen));
  EXPECT_EQ(errorLogMailBody({}), "No errors logged.");
  click(screen->findChild<QPushButton*>("errorLogEmail"));
  EXPECT_EQ(mailedBody(), "No errors logged.");

  // A body with query characters survives the link whole.
  add(QStringLiteral("a=1&b=2+3 #4"), kNow);
  click(screen->findChild<QPushButton*>("errorLogEmail"));
  // Left unescaped, & would end the body item and # would start the URL fragment, cutting the text
  // short.
  EXPECT_EQ(mailedBody(), "[03/05/2026 14:07] [StateError]: a=1&b=2+3 #4");

  // The launcher refuses a mail link without an address.
  settingsServices().supportAddress.clear();
  // Earlier clicks already left links in the launcher, so the refusal is checked by an unchanged
  // count, not by an empty list.
  const size_t opened = launcher.openedLinks().size();
  click(screen->findChild<QPushButton*>("errorLogEmail"));
  EXPECT_EQ(launcher.openedLinks().size(), opened);
  ASSERT_NE(snackbar(), nullptr);
  EXPECT_EQ(snackbar()->text(), "Could not open email client");
}

TEST_F(ErrorLogTest, Gallery) {
  add(QStringLiteral("Error saving expense: database is locked while writing the expenses table during a sync of "
                     "the shared folder"),
      kNow - 3 * 60'000, QStringLiteral("DatabaseError"), QStringLiteral("#0 AppDatabase::insert\n#1 ExpenseDao::add"));
  add(QStringLiteral("Could not reach the release service"), kNow - kDay, QString());
  add(QStringLiteral("Statement import failed: the file is not a PDF"), kNow - 2 * kDay, QStringLiteral("FormatError"));
  // Each pass builds a fresh window at its width over the same three rows.
  for (const int width : {380, 1000}) {
    ErrorLogScreen* screen = showScreen(width, 640);
    saveGalleryShot(host.get(), QStringLiteral("settings_error_log_%1").arg(width));
    screen->showDetail(screen->entries()[0]);
    pumpEvents();
    saveGalleryShot(host.get(), QStringLiteral("settings_error_log_detail_%1").arg(width));
    // The detail sheet is closed and its events are pumped before the next pass replaces the host.
    for (ModalOverlay* o : ModalOverlay::openOverlays(host.get())) o->finish();
    pumpEvents();
  }
}

}  // namespace
}  // namespace cw::test
