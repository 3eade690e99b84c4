// Features that work only once the composition root plugs them in, each
// reached the way a user reaches it in the real program.
#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include "core/database/fidb_bundle.h"
#include "features/accounts/accounts_hub_provider.h"
#include "features/accounts/ui/components/credit_cards_panel.h"
#include "features/accounts/ui/components/rewards_panel.h"
#include "features/analytics/ui/components/year_review_cards.h"
#include "features/credit_cards/ui/cc_charges_screen.h"
#include "features/credit_cards/ui/components/charge_row.h"
#include "features/credit_cards/ui/log_cc_charge_screen.h"
#include "features/demo/demo_content.h"
#include "features/demo/ui/demo_navigators.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/data/converter_prompt.h"
#include "features/ai/finance_builder/components/finance_builder_info_page/ui/finance_builder_info_page.h"
#include "features/ai/finance_builder/components/intro_step/ui/intro_step.h"
#include "features/export/backup_service.h"
#include "features/export/ui/backup_screen.h"
#include "features/goals/ui/fire_calc_card.h"
#include "features/income/ui/add_edit_money_received_screen.h"
#include "features/subscriptions/ui/add_edit_subscription_screen.h"
#include "features/transactions/ai_receipt_reader.h"
#include "features/transactions/ui/advanced_transaction_dialog.h"
#include "features/transactions/ui/components/ai_receipt_panel.h"
#include "features/transactions/ui/components/bank_transaction_form.h"
#include "features/transfers/ui/log_transfer_screen.h"
#include "features/settings/ui/sync_status_screen.h"
#include "features/shell/ui/app_shell.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/services/account_list_style_pref.h"
#include "shared/widgets/widget_services.h"
#include "support/pdf_fixture.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

// Each test puts its rows in through the session's DAOs or SQL, shows a page with showNavigator
// and then works the page's own widgets, so the code under test runs through the app's real
// wiring. The lookup helpers see only what is visible in `nav`: the page has to be shown, and its
// form opened, before anything can be found. Work that ends later is awaited with waitFor or
// waitCheckpoint, and results are read back from the widgets, the open database or the packed
// bundle.
class WiredFeatures : public WiredAppTest {
 protected:
  // Returns the new account's id, which expenses need to refer to it. A savings account is made by
  // passing "savings" as the tier; with no tier given it is "primary".
  QString addAccount(const QString& name, const QString& tier = QStringLiteral("primary")) {
    NewBankAccount a;
    a.name = name;
    a.accountTier = tier;
    a.includeInTab = true;
    return bankAccountsDao(db()).insertAccount(a);
  }
  // The caller picks the id, so a test can use it in rates, charges and checks without reading it
  // back.
  void addCard(const QString& id, const QString& name) {
    db().insert(CreditCardsCompanion::insert(id, name, nowMs()));
  }
  // The first column of the first row, taken without a check, so the query has to return a row.
  // COUNT(*) does so even when nothing matches: it gives 0.
  qint64 scalar(const QString& sql) { return db().customSelect(sql).front().at(0).toInteger(); }
  // The card "card" named Visa, and the accounts side's card panel over the dashboard.
  CreditCardsPanel* showCardPanel(CreditCardWithStats& card) {
    addCard(QStringLiteral("card"), QStringLiteral("Visa"));
    showNavigator(QStringLiteral("/dashboard"));
    auto* panel = new CreditCardsPanel;
    nav->push(panel);
    pumpEvents();
    // Only the id and the name are filled in; the other statistics keep their defaults. The id has
    // to equal that of the row inserted above, since it is what the charge form reports as its
    // selected card.
    card.id = QStringLiteral("card");
    card.name = QStringLiteral("Visa");
    return panel;
  }

  // The visible button of that name, or the one with that text or tooltip.
  QAbstractButton* button(const QString& nameOrText) {
    // The loop does not stop at the first hit, so of several visible matches the last in
    // findChildren order is returned, and null if there is none. Callers wait on that null while a
    // page is still building.
    QAbstractButton* found = nullptr;
    for (QAbstractButton* b : nav->findChildren<QAbstractButton*>()) {
      if (!b->isVisible()) continue;
      if (b->objectName() == nameOrText || b->text() == nameOrText || b->toolTip() == nameOrText) found = b;
    }
    return found;
  }
  // Null means that no such form is visible, so tests use it both ways: waiting for non-null after
  // opening a form and for null after a save that closes it. Form cannot be deduced and must be
  // named at the call.
  template <class Form>
  Form* openForm() {
    Form* last = nullptr;
    for (Form* f : nav->findChildren<Form*>())
      if (f->isVisible()) last = f;
    return last;
  }
  // Works on key events, so the field's editing signals fire as they do for a user, which setText
  // would not bring about in full. A null field fails the test but returns from this helper only;
  // the caller goes on.
  static void type(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Selecting first makes the keys replace what is there: "250" typed over a prefilled "500.00"
    // leaves "250", not both.
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
};

// Features open each other's forms by name only; the wiring registers every
// name they use, and the accounts side's card panel reaches the charge form.
// The platform objects belong to whoever made the app; once the app goes, no
// service may still point at them (a later file picker read a dead folder set).
TEST_F(WiredFeatures, TheAppLeavesNoPointerToThePlatformWhenItGoes) {
  // Shows that the pointers were set at all; without this the null checks below would also hold
  // for an app that never wired them.
  ASSERT_EQ(widgetServices().folders, &folders);
  ASSERT_EQ(widgetServices().fileDialogs, &dialogs);
  // Called by hand to look at the state after the app is gone. The test framework calls it again
  // after the body, so the fixture's teardown has to bear a second run.
  TearDown();
  EXPECT_EQ(widgetServices().folders, nullptr);
  EXPECT_EQ(widgetServices().fileDialogs, nullptr);
  EXPECT_EQ(widgetServices().launcher, nullptr);
  EXPECT_FALSE(widgetServices().openLocalFile);
  EXPECT_EQ(shellServices().secureStorage, nullptr);
  // A preference change after the app went writes nowhere and does not crash.
  AccountListStylePref& pref = AccountListStylePref::instance();
  // The preference is a process-wide object that outlives the app. Switching to the other style
  // and back makes sure there is a real change from either starting value, and leaves later tests
  // the style they would have found.
  const AccountListStyle was = pref.bankStyle();
  pref.setBankStyle(was == AccountListStyle::table ? AccountListStyle::tiles : AccountListStyle::table);
  pref.setBankStyle(was);
}

TEST_F(WiredFeatures, FeaturesReachEachOthersFormsByTheirWiredNames) {
  // The names are plain strings, so a missing registration would not stop the build; it would show
  // only when a feature asks for the form. Openers and screens are two separate registrations,
  // hence the two lists.
  for (const char* name : {"AddInvestmentAccount", "AddLoanChooser", "CcChargeForm", "ExpenseForm", "BatchExpenses",
                           "RecurringTransferForm", "IncomePeriodForm", "AdvancedTransactionDialog"})
    EXPECT_TRUE(::cw::ScreenRegistry::hasOpener(QLatin1String(name))) << name;
  for (const char* name : {"AddEditGoalScreen", "AddEditCreditCardScreen", "AddEditRecurringBillScreen",
                           "ChargeColumnRow", "AccountUpcomingSection", "AddEditInvestmentAccountScreen"})
    EXPECT_TRUE(::cw::ScreenRegistry::hasScreen(QLatin1String(name))) << name;

  CreditCardWithStats card;
  CreditCardsPanel* panel = showCardPanel(card);
  panel->openLogCharge(card);
  ASSERT_TRUE(waitFor([&] { return openForm<LogCcChargeScreen>() != nullptr; }));
  // An open form alone would not show that the card travelled along; the selected id does.
  EXPECT_EQ(openForm<LogCcChargeScreen>()->selectedCardId(), QStringLiteral("card"));
}

// A form's save asks, through the wiring, for the checkpoint after the
// burst: none starts at the save, and the one that runs once the saves pause
// puts every one of them in the bundle.
TEST_F(WiredFeatures, CardChargeSavesAskForOneCheckpointOnceTheSavesPause) {
  CreditCardWithStats card;
  CreditCardsPanel* panel = showCardPanel(card);
  // Two rounds, so that the second save falls into or after the quiet period of the first and both
  // have to end up in the same bundle.
  for (const QString merchant : {QStringLiteral("Bookshop"), QStringLiteral("Bakery")}) {
    panel->openLogCharge(card);
    ASSERT_TRUE(waitFor([&] { return openForm<LogCcChargeScreen>() != nullptr; }));
    LogCcChargeScreen* form = openForm<LogCcChargeScreen>();
    pumpEvents();
    type(form->fields()->merchantEdit(), merchant);
    type(form->fields()->amountEdit(), QStringLiteral("12"));
    // On a slow machine the first save's quiet period may end while the second form is filled in.
    ASSERT_TRUE(waitFor([&] { return !provider().keeper().isCheckpointRunning(); }, 20'000));
    form->save();
    // The form has to be gone before the next round, or openForm could find the old one and type
    // the second merchant into it.
    ASSERT_TRUE(waitFor([&] { return openForm<LogCcChargeScreen>() == nullptr; })) << "the form closed after its save";
    EXPECT_FALSE(provider().keeper().isCheckpointRunning()) << "the save started a checkpoint";
    // Deferred and not running: the request has been noted but no work has begun. The line below
    // completes the picture, with the charge so far in the working file only.
    EXPECT_TRUE(provider().keeper().isCheckpointDeferred());
    EXPECT_FALSE(provider().keeper().bundleHoldsWorkingFile());
  }
  // The saves' own checkpoint runs once they pause.
  ASSERT_TRUE(waitFor([&] {
    // Both have to be clear. A checkpoint that starts stops being deferred while it is still
    // running, so the first condition alone would let the test read the bundle too early.
    return !provider().keeper().isCheckpointDeferred() && !provider().keeper().isCheckpointRunning();
  }, 20'000));
  ASSERT_TRUE(waitCheckpoint());
  EXPECT_FALSE(provider().keeper().isCheckpointDeferred());
  const QString copy = dir.file(QStringLiteral("after-the-charges.db"));
  // The count is taken from a copy unpacked from the bundle and opened with the master key. The
  // live connection would show both charges even if no checkpoint had run.
  FidbBundle().extractDb(provider().paths().getLocalDbPath(), copy);
  KeyBytes key = provider().keys().loadRawMasterKey();
  AppDatabase fromBundle(openEncryptedDatabaseAtPath(key->toByteArray(), copy));
  // One row for each merchant; 1 would mean that a save was left out of the checkpoint, or that
  // one of the forms saved nothing.
  EXPECT_EQ(fromBundle.customSelect(QStringLiteral("SELECT count(*) FROM cc_charges WHERE merchant IN ('Bookshop', 'Bakery')"))
                .front()
                .at(0)
                .toInteger(),
            2);
  fromBundle.close();
}

// The saves' checkpoint waits for the saves to pause; the sync page takes
// it at once when it opens, and its export packs the working file itself:
// both hold every save made before them.
TEST_F(WiredFeatures, TheSyncPageAndItsExportHoldTheSavesMadeBeforeThem) {
  // Unpacks the given bundle, opens the copy with the session's master key and reads the marker
  // from it. The copy is named after the bundle, so "exported.fidb" becomes "marker-exported.db"
  // and two bundles with different base names do not overwrite each other's copy.
  const auto markerIn = [&](const QString& bundlePath) {
    const QString copy = dir.file(QStringLiteral("marker-%1.db").arg(QFileInfo(bundlePath).baseName()));
    FidbBundle().extractDb(bundlePath, copy);
    AppDatabase fromBundle(openEncryptedDatabaseAtPath(provider().keys().loadRawMasterKey()->toByteArray(), copy));
    const std::optional<QString> marker = fromBundle.dao<AppConfigDao>().getValue(QStringLiteral("marker"));
    fromBundle.close();
    // A bundle without the marker gives an empty string, which fails the comparison with a
    // readable message instead of throwing.
    return marker.value_or(QString());
  };
  AppConfigDao& config = appConfigDao(db());
  config.setValue(QStringLiteral("master_phrase_set"), QStringLiteral("1"));  // the export asks for no phrase
  config.setValue(QStringLiteral("marker"), QStringLiteral("saved before the page"));
  // The values are written straight through the DAO, so the request a form's save would make is
  // made here by hand.
  provider().keeper().checkpointAfterSaves();
  // Without a waiting checkpoint at this point, finding none after the page is built would prove
  // nothing.
  ASSERT_TRUE(provider().keeper().isCheckpointDeferred());
  showNavigator(QStringLiteral("/dashboard"));
  // The two checks come before the page is pushed and before events are pumped, so building the
  // page must itself turn the waiting checkpoint into a running one.
  auto* page = new SyncStatusScreen(false);
  EXPECT_FALSE(provider().keeper().isCheckpointDeferred()) << "the page waited for the saves to pause";
  EXPECT_TRUE(provider().keeper().isCheckpointRunning());
  nav->push(page);
  pumpEvents();
  ASSERT_TRUE(waitCheckpoint());
  EXPECT_EQ(markerIn(provider().paths().getLocalDbPath()), QStringLiteral("saved before the page"));

  // The bundle on disk still holds "saved before the page". An export that merely copied it would
  // bring that older text, so the new value tells the two ways apart.
  config.setValue(QStringLiteral("marker"), QStringLiteral("saved before the export"));
  provider().keeper().checkpointAfterSaves();
  ASSERT_TRUE(provider().keeper().isCheckpointDeferred());
  QDir().mkpath(dir.file(QStringLiteral("cloud")));
  const QString target = dir.file(QStringLiteral("cloud/exported.fidb"));
  // The answer has to be ready before the export starts, because the export asks the file dialog
  // for its target.
  dialogs.answer(target);
  page->exportBundle();
  ASSERT_TRUE(waitFor([&] { return QFile::exists(target); }));
  EXPECT_EQ(markerIn(target), QStringLiteral("saved before the export"));
}

TEST_F(WiredFeatures, YearInReviewShowsTheFireCard) {
  const QString account = addAccount(QStringLiteral("Checking"));
  // A day is 86'400'000 ms, so the expense lies 20 days back. It gives the review some spending to
  // work from.
  expensesDao(db()).insertExpense(1200, account, std::nullopt, nowMs() - 86'400'000LL * 20, QStringLiteral("Rent"));
  showNavigator(QStringLiteral("/analytics/year-in-review"));
  ASSERT_TRUE(waitFor([&] { return nav->findChild<FireCalcCard*>() != nullptr; }));
  // The card is in the page before its figures are, so finding it is not enough; its loading has
  // to end as well.
  auto* card = nav->findChild<FireCalcCard*>();
  ASSERT_TRUE(waitFor([&] { return !card->loading(); }));
  // The section's header, painted: its title through its accessor.
  bool headed = false;
  for (YearReviewSectionHeader* h : nav->findChildren<YearReviewSectionHeader*>())
    if (h->title() == QStringLiteral("Financial Independence")) headed = true;
  EXPECT_TRUE(headed);
}

TEST_F(WiredFeatures, CardTilesUseTheRealChargeRowAndTheRewardsPanelOpensCardRewards) {
  // This charge is never stored. The row is built from the value handed over in the screen's
  // arguments, wrapped in a QVariant.
  CcChargeRow charge;
  charge.id = QStringLiteral("c1");
  charge.cardId = QStringLiteral("card");
  charge.cardName = QStringLiteral("Visa");
  charge.merchant = QStringLiteral("Cafe");
  charge.amount = 4.5;
  charge.status = QStringLiteral("pending");
  // The built widget has no parent here, so the unique_ptr owns it and deletes it at the end of
  // the test.
  std::unique_ptr<QWidget> row(AppRouter::buildScreen(QStringLiteral("ChargeRow"),
                                                      {{QStringLiteral("charge"), QVariant::fromValue(charge)},
                                                       {QStringLiteral("showCardName"), false}}));
  // The router returns a plain QWidget, so the cast is what tells the real row from some other
  // widget registered under the same name.
  auto* real = qobject_cast<ChargeRow*>(row.get());
  ASSERT_NE(real, nullptr) << "the card tile's charge line is the card charges' own row";
  EXPECT_NE(real->markBilledButton(), nullptr) << "a pending charge offers Mark as billed";

  addCard(QStringLiteral("card"), QStringLiteral("Visa"));
  NewRewardRate rate;
  rate.cardId = QStringLiteral("card");
  rate.rewardType = QStringLiteral("category");
  rate.rewardPercent = 3.0;
  creditCardsDao(db()).insertRewardRate(rate);
  showNavigator(QStringLiteral("/dashboard"));
  // A local object, which would go at the end of the test body, while `nav` belongs to the fixture
  // and lives on until its teardown. That is why `nav` is reset by hand on the last line.
  AccountsHubProvider hub(db());
  nav->push(new RewardsPanel(&hub));
  pumpEvents(5);
  QAbstractButton* open = nullptr;
  ASSERT_TRUE(waitFor([&] {
    // The name sits on an enclosing widget and the button is looked for inside it, so the button()
    // helper, which compares the button's own name and texts, is not used here.
    for (QWidget* w : nav->findChildren<QWidget*>(QStringLiteral("openCardRewards")))
      if (auto* b = w->findChild<QAbstractButton*>()) open = b;
    return open != nullptr;
  }));
  open->click();
  pumpEvents();
  EXPECT_EQ(nav->entries().back().settings.name, "/accounts/rewards");
  EXPECT_EQ(nav->topPage()->objectName(), "RewardsByCategoryScreen");
  // Keep this last: it destroys the panel while the provider it points to still exists.
  nav.reset();  // before the hub the panel reads
}

TEST_F(WiredFeatures, ReceiptScanReachesTheLocalVisionServerThroughTheDefaultClient) {
  LoopbackHttpServer vision;
  // The model's answer is JSON carried as text inside the server's own JSON, under "response". The
  // reader therefore has to parse twice: the reply first, then the string in it.
  const QByteArray answer =
      R"({"document_type":"receipt","records":[{"type":"expense","merchant":"Corner Cafe","amount":12.5,)"
      R"("date":"2024-06-14","confidence":0.9}]})";
  vision.setHandler([&](const HttpTestRequest&) {
    return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", QString::fromUtf8(answer)}}).toJson());
  });
  // These settings are stored before the panel is made. Address and port are separate values, and
  // the port is the one the test server was given for this run.
  for (const auto& [key, value] : {std::pair{"ai_enabled", QString("1")}, std::pair{"vision_provider", QString("ollama")},
                                   std::pair{"ollama_url", QString("http://127.0.0.1")},
                                   std::pair{"ollama_port", QString::number(vision.port())}})
    appConfigDao(db()).setValue(QString::fromLatin1(key), value);
  ASSERT_FALSE(aiModelClientFactory()) << "no test client: the program's own";

  // Parent of the panel made below, so the panel is deleted together with this window.
  QWidget window;
  window.resize(600, 800);
  window.show();
  std::vector<ParsedRecord> filled;
  auto* panel = new AiReceiptPanel(true, std::nullopt, std::nullopt, [&](const ParsedRecord& r) { filled.push_back(r); },
                                   &window);
  panel->resize(600, 800);
  panel->show();
  pumpEvents();
  panel->processImage(QByteArrayLiteral("jpeg-bytes"));
  // The panel has to be busy by the time processImage returns, or this wait would end at once and
  // the checks below would look at an unfinished scan.
  ASSERT_TRUE(waitFor([&] { return !panel->isBusy(); }, 20000));
  // Exactly one request: a scan that sent the image twice would fail here too.
  ASSERT_EQ(vision.requests().size(), 1u);
  EXPECT_EQ(vision.requests().front().path, "/api/generate");
  // The image travels as base64 inside the JSON body. The bytes are not a real picture, so finding
  // their exact encoding also shows that they were sent unchanged.
  EXPECT_TRUE(vision.requests().front().body.contains(QByteArrayLiteral("jpeg-bytes").toBase64()));
  // The message is evaluated only if the check fails, so the empty optional is not dereferenced
  // when there is no error.
  EXPECT_FALSE(panel->error()) << panel->error()->toStdString();
  ASSERT_EQ(panel->items().size(), 1u);
  EXPECT_EQ(panel->items().front().record.merchant, "Corner Cafe");
  EXPECT_DOUBLE_EQ(panel->items().front().record.amount, 12.5);

  // A server error reaches the panel in the AI screens' words.
  vision.setHandler([](const HttpTestRequest&) { return HttpTestResponse::json("{}", 500); });
  // The same panel is used again after a success, so the error has to appear in spite of the items
  // of the first scan.
  panel->processImage(QByteArrayLiteral("jpeg-bytes"));
  ASSERT_TRUE(waitFor([&] { return !panel->isBusy(); }, 20000));
  // An ASSERT, because the next line dereferences the error.
  ASSERT_TRUE(panel->error());
  EXPECT_TRUE(panel->error()->startsWith("AiCallException")) << panel->error()->toStdString();
}

// Follows one PDF from the builder's queue to the merged actions, with the page pictures going to
// the server in between.
TEST_F(WiredFeatures, FinanceBuilderQueueSendsAPdfAsPagesToTheLocalVisionServer) {
  LoopbackHttpServer vision;
  const QString answer = QStringLiteral(
      R"({"document_type":"bank_statement","actions":[{"action":"add_expense","merchant":"Corner Cafe",)"
      R"("amount":12.5,"date":"2026-01-10","account_hint":"Acme Checking ...1234","confidence":0.9}]})");
  answerVisionWith(vision, answer);

  // The provider as the host screen makes it: the default caller, renderer and timers.
  FinanceBuilderProvider builder(db());
  builder.startSession();
  builder.addAndProcessDocument(makeNumberedPdf(2), QStringLiteral("statement.pdf"));
  // Keeps hold of the queued document itself, so the wait below can watch its status change.
  const QueuedDocumentPtr doc = builder.session()->documents.front();
  // The status leaves `processing` on failure as well as on success, so the error is checked right
  // after the wait.
  ASSERT_TRUE(waitFor([&] { return doc->status != DocParseStatus::processing; }, 20000));
  EXPECT_FALSE(doc->error) << doc->error->toStdString();
  // Two pages make one request with two images, not two requests with one each.
  ASSERT_EQ(vision.requests().size(), 1u);
  const QJsonObject body = QJsonDocument::fromJson(vision.requests().front().body).object();
  EXPECT_EQ(body.value("images").toArray().size(), 2);
  ASSERT_EQ(builder.session()->mergedActions.size(), 1u);
}

// Takes a backup through a restore and then throws the working file away, so that only what
// reached the bundle can be found again.
TEST_F(WiredFeatures, ARestoreFromBackupAndRestoreIsInTheBundleWithoutALock) {
  // A backup holding one tag, then other data in its place.
  db().customStatement(QStringLiteral("INSERT INTO tags (id, name, last_modified) VALUES ('t-backup', 'From backup', 1)"),
                       {}, {QStringLiteral("tags")});
  BackupService::Options o;
  // The cost of deriving the key grows with this number, so 10 makes the export cheap.
  o.keyDerivationIterations = 10;
  const QByteArray bytes = BackupService(folders, o).exportBackup(db(), QStringLiteral("backup pw"));
  const QString file = dir.file(QStringLiteral("saved.cwbackup"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  // After this swap `t-backup` exists only in the backup file and `t-live` only in the database,
  // so the two ids tell later which data is being read.
  db().customStatement(QStringLiteral("DELETE FROM tags"), {}, {QStringLiteral("tags")});
  db().customStatement(QStringLiteral("INSERT INTO tags (id, name, last_modified) VALUES ('t-live', 'Live', 1)"), {},
                       {QStringLiteral("tags")});
  (void)provider().keeper().checkpoint();
  // From here the bundle holds `t-live`. If the restore made no checkpoint of its own, the last
  // part of the test would find that tag again instead of `t-backup`.
  ASSERT_TRUE(waitCheckpoint());

  appConfigDao(db()).setDeveloperMode(true);
  showNavigator(QStringLiteral("/settings/backup"));
  auto* screen = qobject_cast<BackupScreen*>(nav->topPage());
  ASSERT_NE(screen, nullptr);
  // Set before pickFile, which asks the dialog for the file.
  dialogs.answer(file);
  screen->pickFile();
  ASSERT_TRUE(waitFor([&] { return screen->pickedPath().has_value(); }));
  type(lineEditIn(screen, QStringLiteral("backupRestorePassword")), QStringLiteral("backup pw"));
  screen->onRestore();
  pumpEvents();
  QAbstractButton* wipe = nullptr;
  // onRestore first brings up a confirmation, and the restore goes on from its button.
  ASSERT_TRUE(waitFor([&] { return (wipe = button(QStringLiteral("restoreConfirmWipe"))) != nullptr; }));
  wipe->click();
  // The restore imports on a worker's connection; while it writes, a read on
  // this one may find the file locked, so the first sight of the row counts.
  bool restored = false;
  // The result of the wait is not used; `restored` carries it and is asserted afterwards.
  waitFor(
      [&] {
        // A read that throws counts as "not yet", and the next round tries again.
        try {
          // Once true the flag stays true and the query is no longer run, so a later locked read
          // cannot undo a sighting.
          restored = restored || scalar("SELECT COUNT(*) FROM tags WHERE id = 't-backup'") == 1;
        } catch (const std::exception&) {
        }
        return restored;
      },
      20000);
  ASSERT_TRUE(restored);
  // The rows show before the window's thread has taken the commit's answer
  // and started the checkpoint; the page leaves "Restoring..." after that.
  ASSERT_TRUE(waitFor([&] { return !screen->restoring(); }, 20000));
  ASSERT_TRUE(waitCheckpoint());

  // No lock: the session ends without one and the working file goes; the
  // next start reads only the bundle.
  nav.reset();
  pumpEvents();
  // The key is loaded while the session is still open and then handed on to the unlock below.
  KeyBytes key = provider().keys().loadRawMasterKey();
  AppSession::clear();
  // The empty suffix is the database itself and the others are SQLite's side files. A journal or
  // WAL left behind could be applied to the new file of the same name and bring rows that the
  // bundle does not hold.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    QFile::remove(provider().paths().getWorkingDbPath() + QLatin1String(suffix));
  // A falsy result means that the unlock succeeded; anything else is an error.
  ASSERT_FALSE(provider().unlockWithKey(std::move(key)));
  // One and zero together show that the restore replaced the data: a merge would leave both tags,
  // and a bundle from before the restore only `t-live`.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM tags WHERE id = 't-backup'"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM tags WHERE id = 't-live'"), 0);
}

TEST_F(WiredFeatures, TheTourTransferStepOpensTheFormWithItsAmountOnce) {
  addAccount(QStringLiteral("Checking"));
  addAccount(QStringLiteral("Savings"), QStringLiteral("savings"));
  // The demo state is one object for the whole process, so the test sets the mode, the tour and
  // the step it needs.
  DemoState& state = DemoState::instance();
  state.setDemoMode();
  state.setTourActive(true);
  const auto& steps = demoTourSteps();
  int transferStep = -1;
  for (size_t i = 0; i < steps.size(); ++i)
    if (steps[i].route == QStringLiteral("/transfers")) transferStep = int(i);
  // Has to be above 0, not just found: the tour is set to the step before it. -1 means that no
  // step leads to "/transfers".
  ASSERT_GT(transferStep, 0);
  showNavigator(steps[size_t(transferStep - 1)].route, 600);
  // Starting one step early lets advance() itself enter the transfer step, the way a user moves
  // on; setting that step directly would skip the code under test.
  state.setTourStep(transferStep - 1);
  DemoTourNavigator::instance().advance();
  pumpEvents();
  ASSERT_EQ(nav->entries().back().settings.name, "/transfers");

  // The first form opens with "500.00" and the second one empty.
  for (const QString& expected : {QStringLiteral("500.00"), QString()}) {
    QAbstractButton* add = button(QStringLiteral("transfersAdd"));
    ASSERT_NE(add, nullptr);
    add->click();
    pumpEvents();
    LogTransferScreen* form = openForm<LogTransferScreen>();
    ASSERT_NE(form, nullptr);
    QLineEdit* amount = lineEditIn(form, QStringLiteral("transferAmount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text(), expected) << "the step's amount is used by the first form only";
    // Closed before the next round, so that openForm finds the new form and not this one.
    FormRoute::of(form)->close();
    pumpEvents();
  }
  EXPECT_FALSE(state.tourPrefill());
}

// A savings account without a single transaction, on its wide page: "Info"
// shows the account's details beside the empty ledger, and closes again.
TEST_F(WiredFeatures, InfoOnAnAccountWithoutTransactionsShowsBesideTheEmptyList) {
  NewBankAccount a;
  a.name = QStringLiteral("Rainy Day");
  a.accountType = QStringLiteral("savings");
  const QString id = bankAccountsDao(db()).insertAccount(a);
  // The snapshot gives the account a balance of 1000, dated one day back, without adding a
  // transaction, so the list stays empty.
  bankAccountsDao(db()).insertSnapshot(id, 1000, nowMs() - 86'400'000LL);
  showNavigator(QStringLiteral("/dashboard"), 1280, 800);
  nav->push(::cw::ScreenRegistry::buildScreen(QStringLiteral("AccountPage"),
                                        {{QStringLiteral("kind"), QStringLiteral("bank")}, {QStringLiteral("accountId"), id}}));
  // Visible means visible within `nav` and with some width: a panel squeezed to 0 pixels counts as
  // not shown.
  auto shownNamed = [&](const char* name) -> QWidget* {
    for (QWidget* w : nav->findChildren<QWidget*>(QString::fromLatin1(name)))
      if (w->isVisibleTo(nav.get()) && w->width() > 0) return w;
    return nullptr;
  };
  ASSERT_TRUE(waitFor([&] { return shownNamed("mixedEmptyText") != nullptr; }));
  // Kept as text rather than as a label, because the view beside the panel shows its message in a
  // widget of another name, and the two texts are compared below.
  const QString emptyText = qobject_cast<QLabel*>(shownNamed("mixedEmptyText"))->text();
  EXPECT_FALSE(emptyText.isEmpty());
  // The page builds its buttons again on each toggle.
  auto info = [&]() -> QAbstractButton* {
    // Looked up afresh for every click, since a pointer kept from before a toggle would refer to a
    // button that has been replaced.
    for (QAbstractButton* b : nav->findChildren<QAbstractButton*>())
      if (b->isVisibleTo(nav.get()) && b->text() == QLatin1String("Info")) return b;
    return nullptr;
  };
  ASSERT_NE(info(), nullptr);
  info()->click();
  ASSERT_TRUE(waitFor([&] { return shownNamed("accountInfoPanel") != nullptr; })) << "the panel shows";
  QWidget* panel = shownNamed("accountInfoPanel");
  // The page is 1280 wide, and the panel has to get at least 300 of it.
  EXPECT_GE(panel->width(), 300);
  EXPECT_FALSE(panel->findChildren<QLabel*>().isEmpty());
  ASSERT_TRUE(waitFor([&] { return shownNamed("ledgerEmptyText") != nullptr; }));
  EXPECT_EQ(qobject_cast<QLabel*>(shownNamed("ledgerEmptyText"))->text(), emptyText) << "beside the panel";
  saveGalleryShot(nav.get(), QStringLiteral("wired_savings_info_empty_1280"));
  ASSERT_NE(info(), nullptr);
  info()->click();
  ASSERT_TRUE(waitFor([&] { return shownNamed("accountInfoPanel") == nullptr; }));
  EXPECT_TRUE(waitFor([&] { return shownNamed("mixedEmptyText") != nullptr; }));
}

// Runs each demo task from its start to the "done" button, in a new navigator each time, and at
// the end checks that each form stored its row.
TEST_F(WiredFeatures, EachPracticeTaskCompletesWhenItsFormSaves) {
  const QString checking = addAccount(QStringLiteral("Checking"));
  addAccount(QStringLiteral("Savings"), QStringLiteral("savings"));
  addCard(QStringLiteral("card"), QStringLiteral("Visa"));
  DemoState::instance().setDemoMode();

  // One way to do a task: its id, the page width, the button that opens the form and the steps in
  // the form. `button` may list several names split by "|".
  struct Task {
    QString id;
    int width;
    QString button;
    std::function<void()> fillAndSave;
  };
  // The steps look for their form when they run, not when this table is built, as no form is open
  // yet. "add_expense" is here twice because its form depends on the width.
  const std::vector<Task> tasks{
      {QStringLiteral("add_expense"), 600, QStringLiteral("expenses_mobile_fab"),
       [&] {
         AddEditExpenseScreen* form = openForm<AddEditExpenseScreen>();
         ASSERT_NE(form, nullptr);
         type(form->fields()->merchantEdit(), QStringLiteral("Grocery Store"));
         type(form->fields()->amountEdit(), QStringLiteral("47"));
         form->submitButton()->click();
       }},
      // Wide, the expense form is the transaction dialog behind "Add transaction".
      {QStringLiteral("add_expense"), 1280, QStringLiteral("addTransaction"),
       [&] {
         AdvancedTransactionDialog* dialog = openForm<AdvancedTransactionDialog>();
         ASSERT_NE(dialog, nullptr);
         ASSERT_TRUE(dialog->isBank());
         // The bank form may not exist at first, and its button may be disabled for a while; a
         // click on a disabled button would do nothing.
         ASSERT_TRUE(waitFor([&] { return dialog->bankForm() && dialog->bankForm()->submitButton()->isEnabled(); }));
         type(dialog->bankForm()->merchantEdit(), QStringLiteral("Corner Grocer"));
         type(dialog->bankForm()->amountEdit(), QStringLiteral("47"));
         dialog->bankForm()->submitButton()->click();
       }},
      {QStringLiteral("log_income"), 600, QStringLiteral("logMoneyReceived"),
       [&] {
         auto* form = openForm<AddEditMoneyReceivedScreen>();
         ASSERT_NE(form, nullptr);
         pumpEvents();
         type(lineEditIn(form, QStringLiteral("moneySource")), QStringLiteral("Employer"));
         type(lineEditIn(form, QStringLiteral("moneyAmount")), QStringLiteral("2400"));
         QAbstractButton* submit = button(QStringLiteral("submitMoneyReceived"));
         ASSERT_NE(submit, nullptr);
         submit->click();
       }},
      {QStringLiteral("log_cc_charge"), 1280, QStringLiteral("overviewAddCharge|actionAddCharge"),
       [&] {
         auto* form = openForm<LogCcChargeScreen>();
         ASSERT_NE(form, nullptr);
         pumpEvents();
         type(form->fields()->merchantEdit(), QStringLiteral("Amazon"));
         type(form->fields()->amountEdit(), QStringLiteral("89"));
         form->save();
       }},
      {QStringLiteral("log_savings"), 600, QStringLiteral("goalsAddMoney"),
       [&] {
         auto* form = openForm<LogTransferScreen>();
         ASSERT_NE(form, nullptr);
         for (const auto& [name, account] : {std::pair{"transferFrom", "Checking"}, std::pair{"transferTo", "Savings"}}) {
           auto* combo = form->findChild<QComboBox*>(QString::fromLatin1(name));
           ASSERT_NE(combo, nullptr) << name;
           // Matches part of the text, so an entry that shows more than the account's name is
           // still found. -1 means that the account is not offered.
           const int i = combo->findText(QString::fromLatin1(account), Qt::MatchContains);
           ASSERT_GE(i, 0) << name;
           combo->setCurrentIndex(i);
           // QComboBox emits `activated` only for a choice made by the user, not for
           // setCurrentIndex, so the signal is sent by hand for code that listens to it.
           Q_EMIT combo->activated(i);
         }
         type(lineEditIn(form, QStringLiteral("transferAmount")), QStringLiteral("250"));
         form->save();
       }},
      {QStringLiteral("add_subscription"), 600, QStringLiteral("addSubscription"),
       [&] {
         auto* form = openForm<AddEditSubscriptionScreen>();
         ASSERT_NE(form, nullptr);
         type(lineEditIn(form, QStringLiteral("subscriptionName")), QStringLiteral("Disney Plus"));
         type(lineEditIn(form, QStringLiteral("subscriptionAmount")), QStringLiteral("15"));
         form->save();
       }},
  };
  // A task added to the demo without a row in the table above fails here, instead of going
  // untested.
  for (const DemoTaskDefinition& def : demoTaskDefinitions())
    EXPECT_TRUE(std::any_of(tasks.begin(), tasks.end(), [&](const Task& t) { return t.id == def.id; })) << def.id.toStdString();
  for (const Task& t : tasks) {
    SCOPED_TRACE(t.id.toStdString());
    const DemoTaskDefinition* def = demoTaskById(t.id);
    ASSERT_NE(def, nullptr);
    // A fresh page for each row, since the width decides which buttons and forms appear.
    showNavigator(QStringLiteral("/dashboard"), t.width, 900);
    DemoTaskNavigator::instance().startTask(*def);
    pumpEvents(5);
    // Starting the task has to lead to the route of its first step by itself.
    ASSERT_EQ(nav->entries().back().settings.name, def->steps.front().navigateTo.value_or(QString()));
    // "Select a card tab, then tap +".
    if (auto* charges = qobject_cast<CcChargesScreen*>(nav->topPage())) {
      charges->tabBar()->setCurrentIndex(charges->allTab());
      pumpEvents();
    }
    QAbstractButton* open = nullptr;
    ASSERT_TRUE(waitFor([&] {
      // "overviewAddCharge|actionAddCharge" is tried as two names in turn, and the first visible
      // one is clicked. A name without "|" is simply a list of one.
      for (const QString& name : t.button.split('|'))
        if ((open = button(name))) return true;
      return false;
    })) << t.button.toStdString();
    open->click();
    pumpEvents();
    // The opened form has to move the task on to step 1 before anything is filled in.
    EXPECT_EQ(DemoState::instance().taskStep(), 1) << "the form opened under the task's route";
    // A failed ASSERT inside these steps leaves only the lambda, so the wait below still runs and
    // then fails as well.
    t.fillAndSave();
    ASSERT_TRUE(waitFor([&] { return button(QStringLiteral("demoTaskDone")) != nullptr; }))
        << "the task finished when its form saved";
    button(QStringLiteral("demoTaskDone"))->click();
    pumpEvents();
    EXPECT_FALSE(DemoState::instance().taskActive());
    // Open overlays are finished before the navigator they were found in is destroyed.
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav.reset();
    pumpEvents();
  }
  // Exactly one row each, so a form that saved twice would fail as well as one that saved nothing.
  // The two expenses have different merchants, which keeps the narrow and the wide form apart.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE merchant = 'Grocery Store'"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE merchant = 'Corner Grocer' AND amount = 47"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_received WHERE amount = 2400"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE merchant = 'Amazon'"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bank_transfers WHERE amount = 250"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM subscriptions WHERE name = 'Disney Plus'"), 1);
  (void)checking;
}

TEST_F(WiredFeatures, TheOsStartsTheRemindersOnlyWhileOneIsLeft) {
  SubscriptionInput sub;
  sub.name = QStringLiteral("Streaming");
  sub.amount = 15;
  // Three days ahead, so there is a coming payment to remind of.
  sub.nextBillingDate = nowMs() + 3 * 86'400'000LL;
  sub.categoryId = QStringLiteral("entertainment");
  sub.notifyEnabled = true;
  const QString id = subscriptionsDao(db()).insertSubscription(sub);
  NotificationService::rescheduleAll();
  ASSERT_FALSE(systemctlCalls.empty());
  // Commands are recorded as argument lists, and joining them with spaces gives the line as it
  // would be typed. Only the last one is compared, so others may come before it.
  EXPECT_EQ(systemctlCalls.back().join(' '), "systemctl --user enable --now coinwren-notifications.timer");
  EXPECT_TRUE(backgroundRun.installed());

  // Switched off by SQL, with the table named so that its watchers are told. The subscription
  // itself stays: it is the missing reminder that has to remove the timer.
  db().customStatement(QStringLiteral("UPDATE subscriptions SET notify_enabled = 0 WHERE id = ?"), {id},
                       {QStringLiteral("subscriptions")});
  NotificationService::rescheduleAll();
  EXPECT_FALSE(backgroundRun.installed());
  EXPECT_EQ(systemctlCalls.back().join(' '), "systemctl --user daemon-reload");

  // Without a user manager the settings say so and nothing is run.
  userManager = false;
  // Emptied first, so that any command found afterwards must come from this reschedule.
  systemctlCalls.clear();
  NotificationService::rescheduleAll();
  EXPECT_TRUE(systemctlCalls.empty());
  showNavigator(QStringLiteral("/settings/notifications"));
  QLabel* note = nullptr;
  ASSERT_TRUE(waitFor([&] { return (note = shown<QLabel>(QStringLiteral("backgroundRunUnavailable"))) != nullptr; }));
  EXPECT_EQ(note->text(), BackgroundRunTimer::kUnavailableText);
}

// The finance builder's route opens its host page on the open session's
// database, which resumes the session stored there at its step.
TEST_F(WiredFeatures, TheFinanceBuilderRouteResumesTheStoredSession) {
  // Stored before the route is opened. The step and the flag are the values checked below, so a
  // page that began a new session instead would be noticed.
  AppConfigDao(db()).setValue(QStringLiteral("finance_builder_session"),
                              QStringLiteral(R"({"step":"review","interviewPath":true,"mergedActions":[]})"));
  showNavigator(QStringLiteral("/ai/finance-builder"));
  auto* screen = qobject_cast<FinanceBuilderScreen*>(nav->topPage());
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->property(kPlaceholderProperty).isValid());
  // The page reads its session after it opens, so its provider is asked for the step only once the
  // page shows its steps.
  ASSERT_TRUE(waitFor([screen] { return screen->state() == FinanceBuilderScreen::State::steps; }, 5000));
  EXPECT_EQ(screen->provider().step(), SessionStep::review);
  EXPECT_TRUE(screen->provider().session()->interviewPath);
}

// The ways in: the information page by its route, and the builder's intro
// step, whose outside-chatbot dialog copies with the app's clipboard.
TEST_F(WiredFeatures, TheFinanceBuilderInfoPageAndIntroStepAreWiredIn) {
  showNavigator(QStringLiteral("/ai/finance-builder-info"));
  auto* info = qobject_cast<FinanceBuilderInfoPage*>(nav->topPage());
  ASSERT_NE(info, nullptr) << "not the placeholder page";
  // The route is opened without arguments, and the page then counts as reached from onboarding.
  EXPECT_TRUE(info->fromOnboarding());

  AppConfigDao(db()).setValue(QStringLiteral("finance_builder_session"),
                              QStringLiteral(R"({"step":"queue","mergedActions":[]})"));
  nav->pushNamed(QStringLiteral("/ai/finance-builder"));
  auto* screen = qobject_cast<FinanceBuilderScreen*>(nav->topPage());
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitFor([screen] { return screen->state() == FinanceBuilderScreen::State::steps; }, 5000));
  // The stored session resumes at the queue, so the intro has to be entered on purpose before its
  // widget can be the content.
  screen->provider().navigateTo(SessionStep::intro);
  pumpEvents();
  auto* intro = qobject_cast<IntroStep*>(screen->content());
  ASSERT_NE(intro, nullptr);
  ModalOverlay* dialog = intro->showExternalAiDialog();
  pumpEvents();
  ASSERT_NE(dialog, nullptr);
  // Emptied first, so that a prompt found afterwards can only come from the click below.
  clipboard.setText(QString());
  qobject_cast<QAbstractButton*>(dialog->findChild<QWidget*>(QStringLiteral("copyPrompt")))->click();
  EXPECT_EQ(clipboard.text(), converterPrompt());
}

}  // namespace
}  // namespace cw::test
