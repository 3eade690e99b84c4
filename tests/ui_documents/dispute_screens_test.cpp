/*
 * Drives the dispute screens through a real navigator and database, with the share sheet replaced
 * by a recording double. The entry screen turns a balance result into a stored row, the detail
 * screen moves that row through its statuses, and the list shows what is stored. Most tests act on
 * a page, let events run and then compare the page with the row read back through DisputesDao.
 * Exports pass through a consent dialog first, which answerTop accepts or declines.
 */
#include <QLineEdit>

#include "documents_fixture.h"
#include "features/disputes/ui/dispute_detail_screen.h"
#include "features/disputes/ui/dispute_parts.h"
#include "features/disputes/ui/document_bank_error_screen.h"
#include "features/disputes/ui/financial_disputes_screen.h"
#include "shared/widgets/theme.h"

using namespace cw;
using namespace cw::test;

namespace {

class DisputeScreensTest : public DocumentsTest {
 protected:
  // The base fixture goes first, because it prepares the vault and the doubles. The dispute pages
  // are registered before a test opens them by route name.
  void SetUp() override {
    DocumentsTest::SetUp();
    registerDisputeScreens();
  }
  // Keeps the figures consistent for whichever discrepancy is asked for: -12.5 gives a closing
  // balance of 1100 - 12.5 = 1087.5.
  static ImpliedBalanceResult result(double discrepancy) {
    ImpliedBalanceResult r;
    r.snapshotABalance = 1000;
    r.predictedBalance = 1100;
    r.snapshotBBalance = 1100 + discrepancy;
    r.discrepancyAmount = discrepancy;
    r.windowStartMs = nyMs(2025, 5, 1);
    r.windowEndMs = nyMs(2025, 6, 1, 9);
    return r;
  }
  // Opens the entry page by its named route, so the argument map is tested as well. A page passed
  // as below is pushed first and is what should reappear once the entry closes. Returns null if
  // some other kind of page ended up on top.
  DocumentBankErrorScreen* openEntry(double discrepancy, QWidget* below = nullptr) {
    // A window that already exists is kept, so one test can open several entries in a row.
    if (!window) shown();
    if (below) push(below);
    nav->pushNamed("/disputes/document-error",
                   QVariantMap{{"accountId", "acct-1"},
                               {"accountName", "Everyday Checking"},
                               {"result", QVariant::fromValue(result(discrepancy))}});
    settle();
    return qobject_cast<DocumentBankErrorScreen*>(nav->topPage());
  }
  QString addDispute(const QString& status, qint64 windowEnd = nyMs(2025, 6, 1)) {
    DisputeInput in;
    in.accountId = "acct-1";
    in.accountName = "Everyday Checking";
    in.errorType = "bank_fee";
    in.windowStartMs = nyMs(2025, 5, 1);
    in.windowEndMs = windowEnd;
    in.discrepancyAmount = -42.1;
    const QString id = DisputesDao(db()).insertDispute(in);
    // The status is written with plain SQL so that values such as "submitted" or "pending" can be
    // stored as well. The last argument names the table that changed.
    db().customStatement("UPDATE financial_dispute_records SET status = ? WHERE id = ?", {status, id},
                         {"financial_dispute_records"});
    return id;
  }
  std::optional<FinancialDisputeRecord> row(const QString& id) { return DisputesDao(db()).dispute(id); }
  qint64 rows() { return count("SELECT COUNT(*) FROM financial_dispute_records"); }
  QString snack() { return snackText(window.get()); }
  // Lists the action buttons that are not hidden within their window, in the order findChildren
  // returns them. Comparing the whole list therefore checks order as well as wording.
  static QStringList buttons(QWidget* detail) {
    QStringList out;
    for (QPushButton* b : detail->findChildren<QPushButton*>("statusAction"))
      if (b->isVisibleTo(b->window())) out << b->text();
    return out;
  }
  // Returns null when no visible button has this text, so wait for the button to appear before
  // passing the result to click().
  static QPushButton* button(QWidget* detail, const QString& text) {
    for (QPushButton* b : detail->findChildren<QPushButton*>("statusAction"))
      if (b->isVisibleTo(b->window()) && b->text() == text) return b;
    return nullptr;
  }
};

}  // namespace

TEST_F(DisputeScreensTest, DiscrepancyTextsAndColours) {
  struct Case {
    double value;
    QString text;
    QColor color;
  };
  // The sign becomes a word and drops out of the number. Zero counts as "extra" and takes the
  // primary colour, not the error colour.
  for (const Case& k : {Case{-12.5, "$12.50 missing", appColors().error}, Case{12.5, "$12.50 extra", appColors().primary},
                        Case{0, "$0.00 extra", appColors().primary}}) {
    EXPECT_EQ(discrepancyText(k.value), k.text);
    EXPECT_EQ(discrepancyColor(k.value), k.color);
    DocumentBankErrorScreen* s = openEntry(k.value);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->findChild<QLabel*>("discrepancyValue")->text(), k.text);
    // Takes the entry off again so that the next pass starts from the same stack.
    nav->pop();
    settle();
  }
}

TEST_F(DisputeScreensTest, SaveRecordsTheRowClosesAndSaysSo) {
  auto* below = new QWidget;
  DocumentBankErrorScreen* s = openEntry(-12.5, below);
  // Notes made of spaces only must be stored as no notes at all, not as an empty string.
  s->findChild<QPlainTextEdit*>("disputeNotes")->setPlainText("   ");
  s->save();
  settle();
  EXPECT_EQ(nav->topPage(), below);
  EXPECT_EQ(snack(), "Discrepancy recorded");
  const auto all = DisputesDao(db()).allDisputes();
  ASSERT_EQ(all.size(), 1u);
  const FinancialDisputeRecord& r = all[0];
  EXPECT_EQ(r.accountId, "acct-1");
  EXPECT_EQ(r.accountName, "Everyday Checking");
  EXPECT_EQ(r.windowStartMs, nyMs(2025, 5, 1));
  EXPECT_EQ(r.windowEndMs, nyMs(2025, 6, 1, 9));
  EXPECT_EQ(r.snapshotABalance, 1000);
  // 1087.5 has an exact binary form, so comparing doubles with == is sound here.
  EXPECT_EQ(r.snapshotBBalance, 1087.5);
  EXPECT_EQ(r.predictedBalance, 1100);
  EXPECT_EQ(r.discrepancyAmount, -12.5);
  // No error type was chosen on the form, so this is the value it starts with.
  EXPECT_EQ(r.errorType, "other");
  EXPECT_FALSE(r.userNotes);
  EXPECT_EQ(r.status, "open");
  EXPECT_EQ(r.currency, "USD");
  EXPECT_FALSE(r.submittedAt);
  EXPECT_FALSE(r.recoveredAmount);
}

TEST_F(DisputeScreensTest, ExportConsentDeclinedWritesNothingAndAFailedExportKeepsTheRow) {
  DocumentBankErrorScreen* s = openEntry(-5);
  s->saveAndExport("CSV");
  settle();
  // Declining must stop the save as well as the export, so no row may exist afterwards.
  answerTop(false);
  EXPECT_EQ(rows(), 0);
  EXPECT_TRUE(share.files.empty());

  // Makes the share double report a failure after consent has been given.
  share.nextFileError = QString("share sheet failed");
  s->saveAndExport("PDF");
  settle();
  answerTop(true);
  ASSERT_TRUE(waitFor([&] { return snack() == "Error exporting: share sheet failed"; })) << snack().toStdString();
  // The row is written before the hand-off and is not rolled back when that fails. The page stays
  // open and leaves its saving state, which makes a retry possible.
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(nav->topPage(), s);
  EXPECT_FALSE(s->isSaving());

  // The retry records a second row, then hands the CSV over and closes.
  share.nextFileError.reset();
  s->findChild<QPlainTextEdit*>("disputeNotes")->setPlainText(" fee ");
  s->saveAndExport("CSV");
  settle();
  answerTop(true);
  ASSERT_TRUE(waitFor([&] { return nav->topPage() != s; }));
  EXPECT_EQ(rows(), 2);
  // The double also recorded the failed PDF, so the CSV is the second entry, at index 1.
  ASSERT_EQ(share.files.size(), 2u);
  EXPECT_TRUE(share.files[1].fileName.startsWith("dispute_"));
  EXPECT_TRUE(share.files[1].fileName.endsWith(".csv"));
  // The typed " fee " arrives trimmed.
  EXPECT_TRUE(share.files[1].bytes.contains("Status,open\r\nNotes,fee\r\n"));
  // Closing after an export must not show the message that belongs to a plain save.
  EXPECT_NE(snack(), "Discrepancy recorded");
  EXPECT_TRUE(tmpEntries().isEmpty());
}

TEST_F(DisputeScreensTest, StatusTableDrivesChipColourAndButtons) {
  const ColorScheme& c = appColors();
  struct Case {
    QString stored, chip;
    QColor color;
    QStringList buttons;
  };
  // "submitted" is shown and handled like "in-progress", and "dismissed" like "closed". A status
  // outside the table, here "pending", appears in capitals with the error colour and offers no
  // buttons.
  const std::vector<Case> cases = {
      {"open", "OPEN", c.error, {"Mark as In Progress", "Close (not an error)"}},
      {"in-progress", "IN-PROGRESS", QColor::fromRgba(kDisputeInProgressOrange), {"Mark as Resolved", "Close without resolution"}},
      {"submitted", "IN-PROGRESS", QColor::fromRgba(kDisputeInProgressOrange), {"Mark as Resolved", "Close without resolution"}},
      {"resolved", "RESOLVED", c.primary, {"Close Dispute"}},
      {"closed", "CLOSED", c.outline, {}},
      {"dismissed", "CLOSED", c.outline, {}},
      {"pending", "PENDING", c.error, {}},
  };
  shown();
  for (const Case& k : cases) {
    const QString id = addDispute(k.stored);
    auto* d = push(new DisputeDetailScreen(id));
    ASSERT_TRUE(waitFor([&] { return d->hasLoaded(); }));
    settle();
    QLabel* chip = visibleChild<QLabel>(d, "disputeStatus");
    ASSERT_NE(chip, nullptr) << k.stored.toStdString();
    EXPECT_EQ(chip->text(), k.chip);
    // QColor::name() gives #rrggbb without alpha, so only the red, green and blue parts are
    // compared.
    EXPECT_EQ(chip->property("statusColor").toString(), k.color.name()) << k.stored.toStdString();
    EXPECT_EQ(buttons(d), k.buttons) << k.stored.toStdString();
    nav->pop();
    settle();
  }
}

TEST_F(DisputeScreensTest, ResolveCancelSaveAndCloseKeepTheRightValues) {
  shown();
  const QString id = addDispute("open");
  auto* d = push(new DisputeDetailScreen(id));
  ASSERT_TRUE(waitFor([&] { return d->hasLoaded(); }));
  click(button(d, "Mark as In Progress"));
  // The page rebuilds its buttons after the status change. Looking for the next button too early
  // would give a null pointer.
  ASSERT_TRUE(waitFor([&] { return buttons(d).contains("Mark as Resolved"); }));
  EXPECT_EQ(row(id)->status, "in-progress");
  // Moving to "in-progress" also stamps submittedAt. The overridden clock stands still here, so
  // the two times can be equal to the millisecond.
  EXPECT_EQ(row(id)->submittedAt, clock.now());

  click(button(d, "Mark as Resolved"));
  settle();
  // Cancelling the dialog must leave the status alone.
  answerTop(false);
  EXPECT_EQ(row(id)->status, "in-progress");

  // Save with both fields empty.
  click(button(d, "Mark as Resolved"));
  settle();
  answerTop(true);
  ASSERT_TRUE(waitFor([&] { return row(id)->status == "resolved"; }));
  // Empty fields are stored as missing values, not as 0 or an empty string.
  EXPECT_FALSE(row(id)->recoveredAmount);
  EXPECT_FALSE(row(id)->resolutionNotes);
  EXPECT_EQ(row(id)->resolvedAt, clock.now());

  // A resolved dispute with values keeps them when it is closed.
  db().customStatement("UPDATE financial_dispute_records SET recovered_amount = 40.5, resolution_notes = 'Refunded' "
                       "WHERE id = ?",
                       {id}, {"financial_dispute_records"});
  // The amount was written behind the page's back, so wait until the page's own copy holds it.
  // Clicking earlier could test a close made from a copy without the values.
  ASSERT_TRUE(waitFor([&] { return visibleChild<QWidget>(d, "disputeSection") != nullptr &&
                                   d->dispute() && d->dispute()->recoveredAmount; }));
  click(button(d, "Close Dispute"));
  ASSERT_TRUE(waitFor([&] { return row(id)->status == "closed"; }));
  EXPECT_EQ(row(id)->recoveredAmount, 40.5);
  EXPECT_EQ(row(id)->resolutionNotes, QString("Refunded"));
  ASSERT_TRUE(waitFor([&] { return buttons(d).isEmpty(); }));
}

TEST_F(DisputeScreensTest, ResolveDialogParsesTheAmountAndTrimsNotes) {
  shown();
  const QString id = addDispute("in-progress");
  auto* d = push(new DisputeDetailScreen(id));
  ASSERT_TRUE(waitFor([&] { return d->hasLoaded(); }));
  std::vector<std::optional<DisputeDetailScreen::Resolution>> answers;
  // The dialog is opened directly with a callback, so the parsed answer can be checked without
  // going through a stored row.
  ModalOverlay* o = d->showResolveDialog([&](auto r) { answers.push_back(r); });
  auto* amount = o->findChild<QLineEdit*>("recoveredAmount");
  // The field drops the minus sign and groups the digits while typing: "-1234.5" becomes
  // "1,234.5". The answer must then be read back as 1234.5 despite the comma.
  QTest::keyClicks(amount, "-1234.5");
  EXPECT_EQ(amount->text(), "1,234.5");
  o->findChild<QPlainTextEdit*>("resolutionNotes")->setPlainText("  refunded in full ");
  o->finish(true);
  settle();
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_TRUE(answers[0]);
  EXPECT_EQ(answers[0]->first, 1234.5);
  EXPECT_EQ(answers[0]->second, QString("refunded in full"));
  // A press outside the dialog counts as cancelling. The callback still runs, once, with an empty
  // answer.
  pressOutside(d->showResolveDialog([&](auto r) { answers.push_back(r); }));
  settle();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[1]);
}

TEST_F(DisputeScreensTest, DetailFollowsChangesElsewhereAndUnknownIdsSayNotFound) {
  shown();
  const QString id = addDispute("open");
  auto* d = push(new DisputeDetailScreen(id));
  ASSERT_TRUE(waitFor([&] { return d->hasLoaded(); }));
  // Writes through the DAO and not through the page, so the page has to notice the change by
  // itself.
  DisputesDao(db()).updateStatus(id, std::nullopt, std::nullopt, "closed");
  // The rebuilt chip shows once its layout ran, which a loaded machine can delay.
  ASSERT_TRUE(waitFor([&] { return buttons(d).isEmpty() && visibleChild<QLabel>(d, "disputeStatus"); }));
  EXPECT_EQ(visibleChild<QLabel>(d, "disputeStatus")->text(), "CLOSED");

  nav->pushNamed("/disputes/detail", QString("no-such-dispute"));
  settle();
  // The named route's page arrives through the navigator; on a busy machine not at once.
  DisputeDetailScreen* none = nullptr;
  // The first detail page has the same class, so the cast alone would accept it while it is still
  // on top. Hence the comparison with d.
  ASSERT_TRUE(waitFor([&] {
    none = qobject_cast<DisputeDetailScreen*>(nav->topPage());
    return none && none != d && none->hasLoaded();
  }));
  settle();
  ASSERT_NE(visibleChild<QLabel>(none, "disputeNotFound"), nullptr);
  EXPECT_EQ(visibleChild<QLabel>(none, "disputeNotFound")->text(), "Dispute not found.");
}

TEST_F(DisputeScreensTest, ListOrderAndEmptyState) {
  shown();
  auto* list = push(new FinancialDisputesScreen);
  ASSERT_TRUE(waitFor([&] { return list->hasLoaded(); }));
  settle();
  // Checked before any row exists. The two disputes added next must then appear without reopening
  // the page.
  EXPECT_NE(visibleChild<QWidget>(list, "disputesEmpty"), nullptr);
  const QString older = addDispute("open", nyMs(2025, 4, 1));
  const QString newer = addDispute("resolved", nyMs(2025, 6, 1));
  ASSERT_TRUE(waitFor([&] { return list->findChildren<QWidget*>("disputeTile").size() == 2; }));
  settle();
  const auto tiles = list->findChildren<QWidget*>("disputeTile");
  // The window ending on 1 June comes before the one ending on 1 April, although it was stored
  // second.
  EXPECT_EQ(tiles[0]->property("rowId").toString(), newer);
  EXPECT_EQ(tiles[1]->property("rowId").toString(), older);
  // The date is the end of the window, not its start on 1 May, and -42.1 reads as "$42.10
  // missing".
  EXPECT_EQ(tiles[0]->findChild<QLabel*>("disputeSubtitle")->text(), "Jun 1, 2025 · $42.10 missing");
}

TEST_F(DisputeScreensTest, DetailExportHandsOverTheStoredRow) {
  shown();
  const QString id = addDispute("submitted");
  auto* d = push(new DisputeDetailScreen(id));
  ASSERT_TRUE(waitFor([&] { return d->hasLoaded(); }));
  d->exportAs("CSV");
  settle();
  answerTop(false);
  EXPECT_TRUE(share.files.empty());
  d->exportAs("PDF");
  settle();
  answerTop(true);
  ASSERT_TRUE(waitFor([&] { return share.files.size() == 1; }));
  EXPECT_TRUE(share.files[0].fileName.endsWith(".pdf"));
  // PDF data begins with these four bytes, so this shows that real PDF content was handed over and
  // not just a file with that extension.
  EXPECT_TRUE(share.files[0].bytes.startsWith("%PDF"));
  d->exportAs("CSV");
  settle();
  answerTop(true);
  ASSERT_TRUE(waitFor([&] { return share.files.size() == 2; }));
  // The export carries the status as stored, while the chip for the same row says IN-PROGRESS.
  EXPECT_TRUE(share.files[1].bytes.contains("Status,submitted"));
}
