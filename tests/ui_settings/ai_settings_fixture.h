#pragma once

#include <QComboBox>
#include <QLineEdit>

#include "features/ai/data/ai_provider_base.h"
#include "features/settings/ui/ai_settings_screen.h"
#include "features/settings/ui/components/ai_settings_controls.h"
#include "features/settings/ui/components/cloud_model_section.h"
#include "platform/secure_storage.h"
#include "settings_fixture.h"
#include "shared/widgets/api_key_guide.h"
#include "support/loopback_http_server.h"
#include "support/loopback_transport.h"

namespace cw::test {

inline const QString kGeminiTestKey = QStringLiteral("AIzaGEMINIPAGEKEY0123456789abcdefghijk");

// The AI Setup page on a fresh session, its model requests sent to a
// loopback server and its keys kept in memory.
class AiSettingsTest : public SettingsTest {
 public:
  LoopbackHttpServer server;
  LoopbackTransport transport{server.port()};
  InMemorySecureStorage store;
  int cases_ = 0;

  void SetUp() override {
    SettingsTest::SetUp();
    AiProviderEnvironment env = AiProviderEnvironment::current();
    env.transport = &transport;
    AiProviderEnvironment::setOverride(env);
    aiSettingsServices() = {.secureStorage = &store, .keyCheckDelayMs = 60};
  }
  void TearDown() override {
    SettingsTest::TearDown();
    AiProviderEnvironment::setOverride(std::nullopt);
    aiSettingsServices() = {};
  }

  // A new session on a new file (cases of a table start clean).
  void freshSession() {
    nav.reset();
    pumpEvents();
    AppSession::clear();
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(
        openEncryptedDatabaseAtPath(master->toByteArray(), dir.file(QStringLiteral("case%1.db").arg(++cases_))),
        defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
  }
  void set(const QString& key, const QString& value) { config().setValue(key, value); }
  std::optional<QString> stored(const QString& key) { return config().getValue(key); }

  // A navigator of that width holding a freshly loaded page.
  AiSettingsScreen* openPage(int width = 800, int height = 900) {
    nav = std::make_unique<AppNavigator>();
    nav->resize(width, height);
    nav->push(new QWidget);  // something to return to
    auto* page = new AiSettingsScreen;
    nav->push(page);
    nav->show();
    pumpEvents();
    return page;
  }
  static AiProviderContent* section(AiSettingsScreen* page, AiRole role) {
    return role == AiRole::Vision ? static_cast<AiProviderContent*>(page->visionContent())
                                  : static_cast<AiProviderContent*>(page->assistantContent());
  }
  void chooseProvider(AiSettingsScreen* page, AiRole role, const QString& id) {
    QComboBox* combo = section(page, role)->dropdown()->combo();
    const int index = combo->findData(id);
    ASSERT_GE(index, 0) << id.toStdString();
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
    pumpEvents();
  }
  void typeKey(AiSettingsScreen* page, AiRole role, const QString& text) {
    QTest::keyClicks(section(page, role)->keyField()->edit(), text);
  }
  // Picks the entry showing `text` in the drop-down.
  static void pick(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static QStringList entries(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }
  static QComboBox* slotCombo(AiSettingsScreen* page, AiRole role, const QString& label) {
    for (QComboBox* c : section(page, role)->modelSection()->slotCombos())
      if (c->objectName() == label) return c;
    return nullptr;
  }
  // Answers every request from the table of paths; anything else is a 404.
  void serve(QMap<QByteArray, HttpTestResponse> byPath) {
    server.setHandler([byPath](const HttpTestRequest& r) {
      return byPath.contains(r.path) ? byPath.value(r.path) : HttpTestResponse::json("{}", 404);
    });
  }
  void settle(int ms = 400) {
    QTest::qWait(ms);
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Every text the window shows: labels, fields, buttons and the snack bar.
  QStringList shownTexts() {
    QStringList out;
    for (QLabel* l : nav->findChildren<QLabel*>()) out << l->text();
    for (QLineEdit* e : nav->findChildren<QLineEdit*>()) out << e->text() << e->displayText();
    for (QAbstractButton* b : nav->findChildren<QAbstractButton*>()) out << b->text();
    out << snackbarText();
    return out;
  }
};

}  // namespace cw::test
