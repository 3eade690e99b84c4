/*
 * Gives the transaction tests a session in which the web view, the AI model and the notifier are
 * replaced by doubles. SetUp installs factories for the view and the model, and the panels under
 * test obtain their doubles through them, so a test reaches these through static members and not
 * through pointers it made. Those statics, the draft and the panel's dismissed notice outlive a
 * single test, which is why SetUp resets them. Delays are set to 0, so pumping events is enough to
 * carry an action to its end.
 */
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "../ui_controls/ui_test_helpers.h"
#include "../ui_expenses/expense_fixture.h"
#include "core/notifications/notification_service.h"
#include "features/transactions/ai_receipt_reader.h"
#include "features/transactions/transaction_draft.h"
#include "features/transactions/ui/advanced_transaction_dialog.h"
#include "features/transactions/ui/components/bank_transaction_form.h"
#include "features/transactions/ui/components/cc_charge_form.h"
#include "features/transactions/ui/components/portal_browser_panel.h"
#include "features/transactions/ui/components/right_panel_with_tabs.h"
#include "platform/desktop_notifier.h"
#include "platform/gui/portal_view.h"

namespace cw::test {

// A web view that loads nothing: it records what the panel asks and lets the
// test play the page's part.
class FakePortalView : public PortalView {
 public:
  // Living views in the order they were built. The pointers are not owned; the destructor removes
  // its own entry, so none is left dangling.
  static inline std::vector<FakePortalView*> made;
  // Static because tests read it after the view that did the clearing has been destroyed.
  static inline int cleared = 0;

  // The widget starts without a parent and the destructor does not delete it, so its lifetime lies
  // with whoever takes it through widget().
  explicit FakePortalView(Callbacks cb) : cb(std::move(cb)) {
    widgetPtr = new QWidget;
    widgetPtr->setObjectName(QStringLiteral("fakePortalView"));
    made.push_back(this);
  }
  ~FakePortalView() override { std::erase(made, this); }
  QWidget* widget() override { return widgetPtr; }
  // The panel's rule is asked first, so a refused address leaves no entry in loads and sends no
  // loadStarted. Without an allowNavigation callback, every address is accepted. The start is
  // reported before this returns; the end is reported only by finish().
  void load(const QUrl& url) override {
    if (cb.allowNavigation && !cb.allowNavigation(url)) return;
    loads.push_back(url);
    if (cb.loadStarted) cb.loadStarted(url);
  }
  void reload() override { ++reloads; }
  // The answer arrives before this call returns, so captureBytes must be set beforehand.
  void capture(std::function<void(QByteArray)> done) override { done(captureBytes); }
  void clearCacheAndCookies() override { ++cleared; }

  // The page asks to go somewhere: loads it when the panel allows.
  bool navigate(const QUrl& url) {
    // load() asks the same question again, so the callback runs twice for an allowed address. The
    // check here is what lets the caller learn of a refusal.
    if (cb.allowNavigation && !cb.allowNavigation(url)) return false;
    load(url);
    return true;
  }
  void finish() {
    if (cb.loadFinished) cb.loadFinished(true);
  }
  // The created signal is never sent by itself, which lets a test look at the panel before its
  // view is ready.
  void create() {
    if (cb.created) cb.created();
  }

  Callbacks cb;
  QWidget* widgetPtr = nullptr;
  std::vector<QUrl> loads;
  int reloads = 0;
  QByteArray captureBytes = QByteArrayLiteral("jpeg-bytes");
};

// A model that answers from a script, in order, on the next turn; records
// every prompt.
class ScriptedAiClient : public AiModelClient {
 public:
  // Answers are used up from the front, one for each call, so two calls get the first and second
  // entries. It is static because the client is built by the factory, out of the test's reach.
  static inline std::vector<AiAnswer> script;
  static inline QStringList prompts;
  static inline std::vector<QByteArray> images;

  // A busy status is sent before the answer whenever there is a callback for it. Text calls send
  // no status and record no image.
  void callVision(const QByteArray& image, const QString& prompt, StatusFn onStatus, AnswerFn done) override {
    images.push_back(image);
    if (onStatus) onStatus(QStringLiteral("Primary model busy, trying backup..."));
    answer(prompt, std::move(done));
  }
  void callText(const QString& prompt, StatusFn, AnswerFn done) override { answer(prompt, std::move(done)); }

 private:
  void answer(const QString& prompt, AnswerFn done) {
    prompts << prompt;
    // With the script used up, the caller gets no text but an error message, so a forgotten script
    // appears as a failed call and not as a hang.
    AiAnswer a = script.empty() ? AiAnswer{std::nullopt, QStringLiteral("AiCallException: no script")} : script.front();
    if (!script.empty()) script.erase(script.begin());
    // The lambda holds its own copies and not this, so the answer still arrives if the client is
    // destroyed before the timer fires.
    QTimer::singleShot(0, [done = std::move(done), a] { done(a); });
  }
};

// The expense session plus the dialog's doubles: the fake web view, the
// scripted model, a recording notifier, and a fresh draft.
class TransactionTest : public ExpenseTest {
 protected:
  RecordingDesktopNotifier notifier;
  int checkpoints = 0;

  void SetUp() override {
    // The base comes first, because the steps below use its clock and its temporary directory.
    ExpenseTest::SetUp();
    TransactionDraft::clearBank();
    TransactionDraft::clearCc();
    // The dates are set after the clearing and come from the test's clock, so results do not
    // depend on the day of the run.
    TransactionDraft::setBankDate(QDateTime::fromMSecsSinceEpoch(nowMs()));
    TransactionDraft::setCcDate(QDateTime::fromMSecsSinceEpoch(nowMs()));
    TransactionFormBase::merchantDebounceMs = 0;
    RightPanelWithTabs::captureHandOverMs = 0;
    PortalBrowserPanel::privacyBannerDismissed = false;
    portalViewFactory() = [](PortalView::Callbacks cb) { return std::make_unique<FakePortalView>(std::move(cb)); };
    aiModelClientFactory() = [] { return std::make_unique<ScriptedAiClient>(); };
    ScriptedAiClient::script.clear();
    ScriptedAiClient::prompts.clear();
    ScriptedAiClient::images.clear();
    FakePortalView::cleared = 0;
    NotificationService::resetForTesting();
    NotificationService::configure(&notifier, dir.file("schedule.json"), {});
    transactionServices().startCheckpoint = [this] { ++checkpoints; };
  }
  void TearDown() override {
    ExpenseTest::TearDown();
    portalViewFactory() = {};
    aiModelClientFactory() = {};
    // The checkpoint hook captures this fixture, so it must be gone before the fixture is
    // destroyed. The same goes for the notification service, which holds a pointer to the notifier
    // member.
    transactionServices() = {};
    NotificationService::resetForTesting();
  }

  AdvancedTransactionDialog* open(int width = 1200, int height = 800) {
    // The size counts only when there is no window yet. Tests that need another size call
    // makeShownWindow first, and reopening keeps the present window.
    if (!window) makeShownWindow(width, height);
    AdvancedTransactionDialog* d = showAdvancedTransactionDialog(window.get());
    pumpEvents();
    return d;
  }

  QString addInstitution(const QString& name, const std::optional<QString>& url, bool trusted = false) {
    NewInstitution i;
    i.name = name;
    i.primaryColor = QStringLiteral("#112233");
    i.secondaryColor = QStringLiteral("#445566");
    i.portalUrl = url;
    const QString id = institutionsDao(db()).insertInstitution(i);
    // Trust is a second write after the insert, since it needs the new row's id.
    if (trusted) institutionsDao(db()).setPortalTrusted(id);
    return id;
  }
  QString addCard(const QString& name, std::optional<double> alertLimit = std::nullopt,
                  const std::optional<QString>& institutionId = std::nullopt) {
    NewCreditCard c;
    c.name = name;
    c.spendingAlertLimit = alertLimit;
    c.institutionId = institutionId;
    return creditCardsDao(db()).insertCard(c);
  }
  void enableAi(const QString& vision = QStringLiteral("gemini"), const QString& assistant = QStringLiteral("claude")) {
    appConfigDao(db()).setValue(QStringLiteral("ai_enabled"), QStringLiteral("1"));
    appConfigDao(db()).setValue(QStringLiteral("vision_provider"), vision);
    appConfigDao(db()).setValue(QStringLiteral("assistant_provider"), assistant);
  }
  // Hidden charges are left out here, while transferCount counts every row.
  qint64 chargeCount() { return scalar("SELECT COUNT(*) FROM cc_charges WHERE is_hidden = 0"); }
  qint64 transferCount() { return scalar("SELECT COUNT(*) FROM bank_transfers"); }

  // Selecting everything first makes the keys replace the old text. Real key presses also go
  // through the field's input checks, which setText would bypass. An empty text sends no keys and
  // so leaves the old content in place.
  static void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
};

}  // namespace cw::test
