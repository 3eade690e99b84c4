#include <QCheckBox>
#include <QDateTime>
#include <QPromise>
#include <QToolButton>
#include <QUrlQuery>

#include "backup_pages_fixture.h"
#include "core/clock.h"
#include "support/file_modes.h"
#include "core/notifications/notification_service.h"
#include "features/export/send_to_friend_texts.h"
#include "features/export/ui/export_screen.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/toolkit_file_dialogs.h"

namespace cw::test {
namespace {

namespace keys = accountability_keys;

// Adds the export page and its controls to the backup pages fixture. The injected callbacks
// capture this object, so the services must not be used after the test that made them.
class SummaryPageTest : public BackupPagesTest {
 public:
  // Runs on through a whole test, over several pages; a loop has to compare with the value before
  // its own step.
  int reschedules = 0;
  // The page pushed last. A further open() replaces it, and after nav->pop() it must not be read,
  // which rules out idle() as well.
  ExportScreen* screen = nullptr;
  // What the injected PDF builder answers; unset: a small ready document.
  std::function<QFuture<QByteArray>()> pdf;
  // Gains one month per builder call, before the result is known, so an empty list proves that
  // sending stopped before the PDF step.
  std::vector<qint64> builtMonths;

  // The builder looks at pdf when it is called, not here, so a test may set or change pdf after
  // taking the services.
  ExportScreenServices services() {
    ExportScreenServices s;
    s.send = {.fileDialogs = &dialogs, .launcher = &launcher, .secureStorage = &storage, .folders = &folders,
              .keyDerivationIterations = kIterations};
    s.rescheduleAll = [this] { ++reschedules; };
    s.buildPdf = [this](qint64 month) {
      builtMonths.push_back(month);
      return pdf ? pdf() : QtFuture::makeReadyFuture(QByteArray("%PDF-1.4 friend"));
    };
    return s;
  }
  ExportScreen* open(ExportScreenServices s) {
    // Stored before the wait because the waiting lambda reads this member.
    screen = push(new ExportScreen(std::move(s)));
    EXPECT_TRUE(waitFor([&] { return screen->loaded(); }));
    return screen;
  }
  ExportScreen* open() { return open(services()); }
  QLineEdit* email() { return screen->accountabilitySection()->emailField(); }
  QLineEdit* friendPassword() { return screen->accountabilitySection()->passwordField(); }
  // A click toggles, so it is made only when the state differs. Calling this twice with the same
  // value changes nothing.
  void setSwitch(bool on) {
    if (find<QCheckBox>("accountabilitySwitch")->isChecked() != on) QTest::mouseClick(find<QCheckBox>("accountabilitySwitch"), Qt::LeftButton);
    pumpEvents();
  }
  // Changes the choice on the page alone; the stored format stays as it was until a save.
  void chooseFormat(const QString& format) {
    auto* segments = find<SegmentedButton>("accountabilityFormat");
    QTest::mouseClick(segments->button(format), Qt::LeftButton);
    pumpEvents();
  }
  // Stored settings as an earlier save left them.
  void saved(const QString& address, const QString& format = keys::kPdf) {
    // The format is written on every call, so leaving it out puts an earlier backup choice back to
    // PDF. The friend's password lives in the credential store and is not touched.
    config().setValue(keys::kEmail, address);
    config().setValue(keys::kFormat, format);
  }
  // Presses send and answers the dialogs that come, in order, by button name.
  void send(const std::vector<const char*>& answers) {
    // Each dialog appears some time after the previous answer, hence the wait per name. The helper
    // returns after the last press while the send may still be running, so callers wait for its
    // end themselves. A failed assert leaves only this helper.
    press("accountabilitySend");
    for (const char* name : answers) {
      ASSERT_TRUE(waitFor([&] { return find(name) != nullptr; })) << name;
      press(name);
    }
  }
  bool idle() { return !screen->busy(); }
};

TEST_F(SummaryPageTest, MonthsRunBackAcrossTheYearInJanuary) {
  // Set before the page opens so that the list counts back from January 2026: index 0 is January
  // 2026, index 1 December 2025 and index 11 February 2025.
  ScopedClockOverride clock(QDateTime(QDate(2026, 1, 15), QTime(10, 0)).toMSecsSinceEpoch());
  open();
  const std::vector<qint64>& months = screen->months();
  ASSERT_EQ(months.size(), 12u);
  // Converts to local time, matching the expected values: each entry is local midnight on the
  // first of its month.
  const auto monthOf = [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms); };
  EXPECT_EQ(monthOf(months.front()), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
  EXPECT_EQ(monthOf(months[1]), QDateTime(QDate(2025, 12, 1), QTime(0, 0)));
  EXPECT_EQ(monthOf(months.back()), QDateTime(QDate(2025, 2, 1), QTime(0, 0)));
  EXPECT_EQ(screen->selectedMonth(), months.front());
}

TEST_F(SummaryPageTest, StoredSettingsLoadWithTheDayClamped) {
  struct Case {
    std::optional<QString> stored;
    int day;
  };
  // The day is stored as text and limited to 1 to 28, days that every month has. So "0" becomes 1
  // and "31" becomes 28, while absent or non-numeric text falls back to 1.
  for (const Case& c : std::vector<Case>{{std::nullopt, 1},
                                         {QStringLiteral("0"), 1},
                                         {QStringLiteral("31"), 28},
                                         {QStringLiteral("abc"), 1},
                                         {QStringLiteral("15"), 15}}) {
    // An empty optional removes the entry, which gives the absent case.
    config().setValue(keys::kDay, c.stored);
    config().setValue(keys::kEnabled, QStringLiteral("true"));
    open();
    EXPECT_EQ(screen->accountability().day, c.day) << (c.stored.value_or(QStringLiteral("absent"))).toStdString();
    EXPECT_EQ(find<QLabel>("accountabilityDay")->text(), QString::number(c.day));
  }
  // The enabled flag is still "true" from the last round of the loop, and the check on it below
  // relies on that.
  saved(QStringLiteral("friend@example.com"), keys::kBackup);
  storage.write(keys::kBackupPassword, QStringLiteral("kept"));
  open();
  EXPECT_TRUE(screen->accountability().enabled);
  EXPECT_EQ(email()->text(), QStringLiteral("friend@example.com"));
  EXPECT_EQ(friendPassword()->text(), QStringLiteral("kept"));
  EXPECT_EQ(friendPassword()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(find("accountabilitySend")->text(), QStringLiteral("Send Backup to Friend"));
}

TEST_F(SummaryPageTest, AnUnreadableStoreOpensWithTheDefaults) {
  config().setValue(keys::kEnabled, QStringLiteral("true"));
  // Comes before open() so that the load itself fails. The enabled flag sits in the readable
  // config, yet the page shows it as off: one failed read puts all checked settings back to their
  // defaults instead of mixing stored and default values.
  storage.setUnreachable(true);
  open();
  EXPECT_TRUE(screen->loaded());
  EXPECT_FALSE(screen->accountability().enabled);
  EXPECT_EQ(screen->accountability().format, keys::kPdf);
}

TEST_F(SummaryPageTest, DayButtonsStopAtOneAndTwentyEight) {
  config().setValue(keys::kEnabled, QStringLiteral("true"));
  config().setValue(keys::kDay, QStringLiteral("1"));
  open();
  auto* minus = find<QToolButton>("accountabilityDayMinus");
  auto* plus = find<QToolButton>("accountabilityDayPlus");
  EXPECT_FALSE(minus->isEnabled());
  QTest::mouseClick(plus, Qt::LeftButton);
  EXPECT_EQ(screen->accountability().day, 2);
  EXPECT_EQ(find<QLabel>("accountabilityDayText")->text(), QStringLiteral("Remind me on day 2 of each month"));
  config().setValue(keys::kDay, QStringLiteral("28"));
  // A new page reads the stored 28. The two pointers above belong to the earlier page, so the
  // buttons are looked up again.
  open();
  EXPECT_FALSE(find<QToolButton>("accountabilityDayPlus")->isEnabled());
  EXPECT_TRUE(find<QToolButton>("accountabilityDayMinus")->isEnabled());
}

// An address of blanks counts as missing, but a password of blanks passes. With the switch off
// neither is required, and the save still goes through.
TEST_F(SummaryPageTest, SaveRefusesMissingFieldsOnlyWhileOn) {
  struct Case {
    bool on;
    QString format, address, password, message;
  };
  // The blank password case has to stay last, because the check after the loop reads what it
  // stored.
  const std::vector<Case> cases = {
      {true, keys::kPdf, QStringLiteral("   "), QString(), QStringLiteral("Please enter your friend's email address")},
      {true, keys::kBackup, QStringLiteral("f@x.io"), QString(),
       QStringLiteral("Please enter a backup password for your friend")},
      {false, keys::kPdf, QString(), QString(), QStringLiteral("Accountability settings saved")},
      {true, keys::kBackup, QStringLiteral("f@x.io"), QStringLiteral("   "), QStringLiteral("Accountability settings saved")},
  };
  for (const Case& c : cases) {
    // Removed in every round, so that finding the entry afterwards proves this round wrote it. In
    // the switched-off case it is present but empty, which is why the check uses has_value() and
    // not the text.
    config().setValue(keys::kEmail, std::nullopt);
    open();
    setSwitch(c.on);
    if (c.on) {
      chooseFormat(c.format);
      QTest::keyClicks(email(), c.address);
      QTest::keyClicks(friendPassword(), c.password);
    }
    // Two of the four cases save, so the counter grows during the loop; a refused save must leave
    // it alone.
    const int before = reschedules;
    press("accountabilitySave");
    EXPECT_EQ(snackbarText(), c.message);
    const bool saved = c.message == QStringLiteral("Accountability settings saved");
    EXPECT_EQ(config().getValue(keys::kEmail).has_value(), saved) << (c.message).toStdString();
    EXPECT_EQ(reschedules, before + (saved ? 1 : 0));
  }
  // Blanks alone pass and are stored as the empty text.
  EXPECT_EQ(storage.read(keys::kBackupPassword), QString());
}

TEST_F(SummaryPageTest, SaveWritesTheKeysAndKeepsTheCredentialStoreRule) {
  struct Case {
    QString format;
    QString typed;
    std::optional<QString> stored;
  };
  const std::vector<Case> cases = {
      {keys::kPdf, QString(), std::nullopt},                            // deleted for a PDF
      {keys::kBackup, QString(), QStringLiteral("old")},                // empty field keeps it
      {keys::kBackup, QStringLiteral("  new pw  "), QStringLiteral("new pw")},  // trimmed
  };
  for (const Case& c : cases) {
    // Put back in every round, since the PDF case deletes it. Without this the next case would
    // have no old password to keep.
    storage.write(keys::kBackupPassword, QStringLiteral("old"));
    config().setValue(keys::kFormat, c.format);
    config().setValue(keys::kDay, QStringLiteral("9"));
    open();
    friendPassword()->setText(c.typed);
    email()->setText(QStringLiteral("  pal@example.com "));
    press("accountabilitySave");
    EXPECT_EQ(snackbarText(), QStringLiteral("Accountability settings saved"));
    // The switch was never turned on, and the save writes "false" together with all the other
    // fields instead of skipping them.
    EXPECT_EQ(config().getValue(keys::kEnabled), QStringLiteral("false"));
    EXPECT_EQ(config().getValue(keys::kDay), QStringLiteral("9"));
    EXPECT_EQ(config().getValue(keys::kEmail), QStringLiteral("pal@example.com"));
    EXPECT_EQ(config().getValue(keys::kFormat), c.format);
    EXPECT_EQ(storage.read(keys::kBackupPassword), c.stored) << c.format.toStdString() << c.typed.toStdString();
  }
}

TEST_F(SummaryPageTest, AFailedSaveSaysSoAndNoSuccess) {
  open();
  // Comes after open(), so the page has loaded normally and it is the save that fails. The switch
  // is off by default, so the missing address does not end the save earlier with its own message.
  storage.setUnreachable(true);
  press("accountabilitySave");
  EXPECT_TRUE(snackbarText().startsWith(QStringLiteral("Error saving accountability settings: "))) << (snackbarText()).toStdString();
  // Reminders are left alone when the settings could not be stored, and the page is usable again.
  EXPECT_EQ(reschedules, 0);
  EXPECT_FALSE(screen->busy());
}

TEST_F(SummaryPageTest, SavingRaisesADueReminder) {
  // The 20th lies past the reminder day, which is 1 when nothing is stored, so the March reminder
  // is already due at the moment of saving.
  ScopedClockOverride clock(QDateTime(QDate(2026, 3, 20), QTime(9, 0)).toMSecsSinceEpoch());
  NotificationService::sources().insertNotification = [](AppDatabase& d, const QString& type, const QString& title,
                                                         const QString& body) {
    d.dao<NotificationsDao>().insertNotification(type, title, body);
  };
  ExportScreenServices s = services();
  // Replaces the counting callback with the real check. That check can raise the reminder because
  // the new settings are stored before the callback runs.
  s.rescheduleAll = [] { NotificationService::checkAndInsertAccountabilityNotification(); };
  open(std::move(s));
  setSwitch(true);
  QTest::keyClicks(email(), QStringLiteral("pal@example.com"));
  press("accountabilitySave");
  const auto rows = db().customSelect(
      QStringLiteral("SELECT title FROM smart_notifications WHERE type = 'monthly_report_due'"), {});
  // The replaced source is shared by the whole process. It is reset before the assert below, which
  // would otherwise return early and leave it in place for later tests.
  NotificationService::resetForTesting();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().text("title"), QStringLiteral("Monthly Report Ready"));
}

TEST_F(SummaryPageTest, FriendTextsForMarch2026) {
  // Local midnight on the first, the same form as the entries of the page's month list.
  const qint64 march = QDateTime(QDate(2026, 3, 1), QTime(0, 0)).toMSecsSinceEpoch();
  const FriendMail pdfMail = friendMailFor(keys::kPdf, march);
  EXPECT_EQ(pdfMail.fileName, QStringLiteral("coinwren_2026_03.pdf"));
  EXPECT_EQ(pdfMail.subject, QStringLiteral("My Mar 2026 Financial Summary"));
  EXPECT_EQ(pdfMail.body, QStringLiteral("Hi!\n\nAttached is my Mar 2026 financial summary from Coinwren."));
  const FriendMail backupMail = friendMailFor(keys::kBackup, march);
  EXPECT_EQ(backupMail.fileName, QStringLiteral("coinwren_2026_03.cwbackup"));
  EXPECT_EQ(backupMail.subject, QStringLiteral("My Mar 2026 Coinwren Backup"));
  EXPECT_EQ(backupMail.body,
            QStringLiteral("Hi!\n\nHere is my Mar 2026 financial backup from Coinwren.\n\nTo open it:\n"
                           "1. Download Coinwren\n2. Go to Settings > Backup & Restore\n"
                           "3. Tap \"Select Backup File\" and choose this file\n"
                           "4. Enter the password (I sent it to you separately)\n\n"
                           "All data comes from my local device -- nothing goes through any server."));
  // The link carries "&", "=", "+", quotes and line feeds through unchanged.
  for (const QString& body : {backupMail.body, QStringLiteral("a & b = c + \"d\"\n#e?f")}) {
    const QUrl link = friendMailLink(QStringLiteral("pal@example.com"), QStringLiteral("Q&A: 1+1"), body);
    EXPECT_EQ(link.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(link.path(), QStringLiteral("pal@example.com"));
    // Parsed back out of the link: an unescaped "&" in "Q&A: 1+1" would cut the subject to "Q",
    // and an unescaped "#" would end the query inside the body.
    const QUrlQuery query(link);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Q&A: 1+1"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    EXPECT_FALSE(refusedLinkReason(link).has_value());
  }
  // 12582912 / 1048576 is 12.0 and 524288 / 1024 is 512, so sizes under one megabyte are given in
  // KB. One byte over the mail limit still reads 10.0 MB, as one decimal cannot show it.
  EXPECT_EQ(friendFileSizeText(12582912), QStringLiteral("12.0 MB"));
  EXPECT_EQ(friendFileSizeText(524288), QStringLiteral("512 KB"));
  EXPECT_EQ(friendFileSizeText(kMaxMailAttachmentBytes + 1), QStringLiteral("10.0 MB"));
}

TEST_F(SummaryPageTest, SendEndsSilentlyWithoutAddressOrAgreement) {
  // No saved address (a typed one does not count).
  config().setValue(keys::kEnabled, QStringLiteral("true"));
  open();
  QTest::keyClicks(email(), QStringLiteral("typed@example.com"));
  press("accountabilitySend");
  ASSERT_TRUE(waitFor([&] { return idle(); }));
  // Nothing was saved as the address, so not even the first confirmation opens.
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(snackbarText(), QString());

  saved(QStringLiteral("pal@example.com"));
  open();
  send({"sendFriendCancel"});
  ASSERT_TRUE(waitFor([&] { return idle(); }));
  // A PDF needs two agreements, the send itself and then the unencrypted file. The empty
  // builtMonths below shows that the PDF is not built before both are given.
  send({"sendFriendGo", "exportCancel"});  // the plain-file consent declined
  ASSERT_TRUE(waitFor([&] { return idle(); }));
  EXPECT_EQ(snackbarText(), QString());
  EXPECT_TRUE(builtMonths.empty());
  EXPECT_TRUE(launcher.openedLinks().empty());

  saved(QStringLiteral("pal@example.com"), keys::kBackup);
  // Needed to reach the second dialog of the backup path; without a stored password the send would
  // end with a message after the first one.
  storage.write(keys::kBackupPassword, QStringLiteral("friend-pw"));
  open();
  send({"sendFriendGo", "sendFriendCancel"});
  ASSERT_TRUE(waitFor([&] { return idle(); }));
  EXPECT_EQ(snackbarText(), QString());
  EXPECT_TRUE(launcher.openedLinks().empty());
}

TEST_F(SummaryPageTest, BackupWithoutAStoredPasswordSaysSo) {
  // Absent and empty are treated alike. The empty text can really occur, since saving a password
  // of blanks stores it.
  for (const std::optional<QString>& stored : {std::optional<QString>(), std::optional<QString>(QString())}) {
    saved(QStringLiteral("pal@example.com"), keys::kBackup);
    if (stored)
      storage.write(keys::kBackupPassword, *stored);
    else
      storage.remove(keys::kBackupPassword);
    open();
    send({"sendFriendGo"});
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(snackbarText(),
              QStringLiteral("No backup password configured. Set one in the Accountability Friend settings below."));
    EXPECT_TRUE(launcher.openedLinks().empty());
  }
}

TEST_F(SummaryPageTest, PdfOfTheSelectedMonthGoesByMailUpToTheLimit) {
  ScopedClockOverride clock(QDateTime(QDate(2026, 3, 18), QTime(9, 0)).toMSecsSinceEpoch());
  saved(QStringLiteral("pal@example.com"));
  // Exactly the limit, the largest file that is still mailed without asking where to save it.
  pdf = [] { return QtFuture::makeReadyFuture(QByteArray(kMaxMailAttachmentBytes, 'p')); };
  open();
  // Differs from the saved address to show which of the two the mail uses.
  email()->setText(QStringLiteral("unsaved@example.com"));
  send({"sendFriendGo", "exportAccept"});
  ASSERT_TRUE(waitFor([&] { return idle() && !launcher.openedLinks().empty(); }));
  ASSERT_EQ(builtMonths.size(), 1u);
  EXPECT_EQ(builtMonths.front(), screen->selectedMonth());
  const QUrl link = launcher.openedLinks().front();
  EXPECT_EQ(link.path(), QStringLiteral("pal@example.com"));  // the saved address
  EXPECT_EQ(QUrlQuery(link).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
            QStringLiteral("My Mar 2026 Financial Summary"));
  ASSERT_EQ(launcher.revealedFiles().size(), 1u);
  const QString copy = launcher.revealedFiles().front();
  EXPECT_TRUE(copy.startsWith(PrivateTempFiles::currentFolder())) << (copy).toStdString();
  EXPECT_TRUE(copy.endsWith(QStringLiteral("/coinwren_2026_03.pdf")));
  EXPECT_EQ(QFileInfo(copy).size(), kMaxMailAttachmentBytes);
  // Neither the group nor others may read the copy, because the PDF is not encrypted.
  EXPECT_EQ(QFile(copy).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
  EXPECT_EQ(snackbarText(), mailOpenedMessage(QStringLiteral("coinwren_2026_03.pdf")));
  // No save dialog was shown; the private copy is enough for a file of this size.
  EXPECT_TRUE(dialogs.requests().empty());
}

TEST_F(SummaryPageTest, OversizedFilesAreSavedFirst) {
  ScopedClockOverride clock(QDateTime(QDate(2026, 3, 18), QTime(9, 0)).toMSecsSinceEpoch());
  saved(QStringLiteral("pal@example.com"));
  // One byte over the limit switches to the save dialog.
  pdf = [] { return QtFuture::makeReadyFuture(QByteArray(kMaxMailAttachmentBytes + 1, 'p')); };
  open();
  // Scripted before the send, because the dialog takes its answer as soon as it is asked for.
  dialogs.cancelNext();
  send({"sendFriendGo", "exportAccept"});
  ASSERT_TRUE(waitFor([&] { return idle() && !dialogs.requests().empty(); }));
  const ScriptedFileDialogs::Request& asked = dialogs.requests().back();
  EXPECT_EQ(asked.title, QStringLiteral("File too large to attach -- Save first"));
  EXPECT_EQ(asked.suggestedName, QStringLiteral("coinwren_2026_03.pdf"));
  ASSERT_EQ(asked.filters.size(), 1);
  EXPECT_EQ(asked.filters.front().patterns, QStringList{QStringLiteral("*.pdf")});
  EXPECT_EQ(snackbarText(), QString());  // cancelled: no message, no failure
  EXPECT_TRUE(launcher.openedLinks().empty());

  const QString target = dir.file("big.pdf");
  // Under this mask a file created with the usual 0666 would end up as 0644. The expected 0600
  // therefore has to come from the saving code and not from the environment.
  ScopedUmask mask(022);
  dialogs.answer(target);
  send({"sendFriendGo", "exportAccept"});
  ASSERT_TRUE(waitFor([&] { return idle() && !launcher.openedLinks().empty(); }));
  EXPECT_EQ(QFileInfo(target).size(), kMaxMailAttachmentBytes + 1);
  EXPECT_EQ(unixMode(target), 0600);
  // The saved file is the single entry, so the cancelled attempt revealed nothing and no temporary
  // copy is shown next to it.
  EXPECT_EQ(launcher.revealedFiles(), std::vector<QString>{target});
  EXPECT_EQ(snackbarText(), QStringLiteral("File is 10.0 MB (over 10 MB). The folder is open -- drag "
                                           "\"coinwren_2026_03.pdf\" into your email to attach it."));
}

TEST_F(SummaryPageTest, BackupForTheFriendOpensWithTheirPassword) {
  ScopedClockOverride clock(QDateTime(QDate(2026, 3, 18), QTime(9, 0)).toMSecsSinceEpoch());
  insertMarker(db(), QStringLiteral("inst-friend"));
  // Stored as PDF while the page is switched to backup below. Sending follows the format on the
  // page, although the address comes from the saved settings.
  saved(QStringLiteral("pal@example.com"), keys::kPdf);
  storage.write(keys::kBackupPassword, QStringLiteral("friend-pw"));
  open();
  setSwitch(true);
  chooseFormat(keys::kBackup);  // shown on the page, not saved
  press("accountabilitySend");
  ASSERT_TRUE(waitFor([&] { return find("sendFriendGo") != nullptr; }));
  EXPECT_TRUE(find<QLabel>("sendFriendConfirmText")->text().contains(QStringLiteral("Mar 2026 encrypted backup")));
  press("sendFriendGo");
  ASSERT_TRUE(waitFor([&] { return find("sendFriendEmail") != nullptr; }));
  // The password is there to pass on, but hidden until asked for.
  auto* reveal = find<RevealPasswordField>("friendPasswordReveal");
  ASSERT_NE(reveal, nullptr);
  EXPECT_EQ(reveal->edit()->text(), QStringLiteral("friend-pw"));
  EXPECT_EQ(reveal->edit()->echoMode(), QLineEdit::Password);
  // Hands over to the mail program; until this press the dialog holds the send, and cancelling
  // here would end it without a link.
  press("sendFriendEmail");
  ASSERT_TRUE(waitFor([&] { return idle() && !launcher.revealedFiles().empty(); }));
  const QString copy = launcher.revealedFiles().front();
  EXPECT_TRUE(copy.endsWith(QStringLiteral("/coinwren_2026_03.cwbackup")));
  EXPECT_EQ(QUrlQuery(launcher.openedLinks().front()).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
            QStringLiteral("My Mar 2026 Coinwren Backup"));
  // A second database with a key of its own, so the row found below can only have come out of the
  // sent file, opened with the friend's password.
  auto other = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(testKey(0x42), dir.file("other.db")),
                                             defaultMigration());
  (void)service().importBackup(*other, readFile(copy), QStringLiteral("friend-pw"));
  EXPECT_EQ(other->customSelect(QStringLiteral("SELECT id FROM financial_institutions WHERE id = 'inst-friend'"), {})
                .size(),
            1u);
}

TEST_F(SummaryPageTest, FailuresShowThePageMessage) {
  saved(QStringLiteral("pal@example.com"));
  // The failure arrives through the future. Its text "disk full" is not shown; the user gets the
  // general message, and no mail is opened.
  pdf = [] { return QtFuture::makeExceptionalFuture<QByteArray>(std::make_exception_ptr(FileSystemError(QStringLiteral("disk full")))); };
  open();
  send({"sendFriendGo", "exportAccept"});
  ASSERT_TRUE(waitFor([&] { return idle(); }));
  EXPECT_EQ(snackbarText(), QStringLiteral("Failed to generate file. Please try again."));
  EXPECT_TRUE(launcher.openedLinks().empty());
}

TEST_F(SummaryPageTest, HandOffMessageOutlivesThePage) {
  saved(QStringLiteral("pal@example.com"));
  QPromise<QByteArray> slow;
  slow.start();
  pdf = [&] { return slow.future(); };
  open();
  send({"sendFriendGo", "exportAccept"});
  // The page must have asked for the PDF before it is closed, or there would be no send under way
  // to outlive it.
  ASSERT_TRUE(waitFor([&] { return !builtMonths.empty(); }));
  nav->pop();
  pumpEvents();
  // Deferred deletions are not handled by ordinary event processing at this level, so they are
  // sent explicitly. The popped page is then gone before the PDF arrives.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  slow.addResult(QByteArray("%PDF small"));
  slow.finish();
  ASSERT_TRUE(waitFor([&] { return !launcher.openedLinks().empty(); }));
  // Takes the month from builtMonths, because the page can no longer be asked for its selection.
  EXPECT_EQ(snackbarText(), mailOpenedMessage(friendMailFor(keys::kPdf, builtMonths.front()).fileName));
}

TEST_F(SummaryPageTest, MonthlyPdfSavedSaysSoAndACancelSaysNothing) {
  ScopedClockOverride clock(QDateTime(QDate(2026, 3, 18), QTime(9, 0)).toMSecsSinceEpoch());
  open();
  dialogs.cancelNext();
  press("pdfSave");
  press("exportAccept");
  // Waits for the dialog request as well as for idle, since the page could be idle before the save
  // has begun.
  ASSERT_TRUE(waitFor([&] { return !dialogs.requests().empty() && idle(); }));
  EXPECT_EQ(snackbarText(), QString());
  dialogs.answer(dir.file("summary.pdf"));
  press("pdfSave");
  press("exportAccept");
  // Waits for the message itself, which comes after the file is written, so the size check below
  // does not run too early.
  ASSERT_TRUE(waitFor([&] { return snackbarText() == QStringLiteral("PDF saved: Mar 2026"); }));
  EXPECT_TRUE(QFileInfo(dir.file("summary.pdf")).size() > 0);
  EXPECT_TRUE(idle());
}

TEST_F(SummaryPageTest, SendUnderTheAnnualPeriodStillUsesTheSelectedMonth) {
  saved(QStringLiteral("pal@example.com"));
  open();
  QTest::mouseClick(find<SegmentedButton>("pdfPeriod")->button(QStringLiteral("annual")), Qt::LeftButton);
  // The period choice belongs to the PDF export. The friend's file covers one month, and the
  // builder is still given the selected one.
  send({"sendFriendGo", "exportAccept"});
  ASSERT_TRUE(waitFor([&] { return idle() && !builtMonths.empty(); }));
  EXPECT_EQ(builtMonths.front(), screen->selectedMonth());
}

TEST_F(SummaryPageTest, RoutesOpenTheRegisteredPages) {
  registerExportScreen(services());
  registerBackupScreen({});
  std::unique_ptr<QWidget> summary(AppRouter::buildScreen(QStringLiteral("ExportScreen"), {}));
  std::unique_ptr<QWidget> backup(AppRouter::buildScreen(QStringLiteral("BackupScreen"), {}));
  // The registered services point into this fixture, so the registrations must not stay behind
  // after the test. The pages built above are owned here and remain valid for the checks.
  AppRouter::unregisterScreen(QStringLiteral("ExportScreen"));
  AppRouter::unregisterScreen(QStringLiteral("BackupScreen"));
  EXPECT_NE(qobject_cast<ExportScreen*>(summary.get()), nullptr);
  EXPECT_NE(qobject_cast<BackupScreen*>(backup.get()), nullptr);
  // Paths are resolved to screen names apart from the registration, so this works after
  // unregistering. Two different paths lead to the export page.
  EXPECT_EQ(AppRouter::screenFor(QStringLiteral("/settings/accountability")), QStringLiteral("ExportScreen"));
  EXPECT_EQ(AppRouter::screenFor(QStringLiteral("/export/monthly-summary")), QStringLiteral("ExportScreen"));
  EXPECT_EQ(AppRouter::screenFor(QStringLiteral("/settings/backup")), QStringLiteral("BackupScreen"));
}

}  // namespace
}  // namespace cw::test
