// The AI Setup page's connection tests: the chat test, the vision test and
// "Test All". Each ends in one snack bar; a pass is recorded so that the
// page shows it again while the same provider stays chosen.

#include "core/database/daos/app_config_dao.h"
#include "core/error_logger.h"
#include "core/update/shared_promise.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/connection_test_requests.h"
#include "features/ai/ui/connection_test/connection_test_runner.h"
#include "features/settings/ui/ai_settings_screen.h"
#include "shared/widgets/settings_support.h"
#include "shared/widgets/error_snackbar.h"

namespace cw {

namespace {

using ConnectionTestOutcome = std::optional<QString>;

// Each record holds the id of the provider that passed, not a plain yes, so a pass can be matched
// with the provider chosen later. It is emptied when a test starts and filled again only when that
// test passes.
const QString kVisionPassedKey = QStringLiteral("ai_vision_test_passed_provider");
const QString kAssistantPassedKey = QStringLiteral("ai_assistant_test_passed_provider");

// Gives an already finished future to the exits that send no request, so a caller such as testAll
// can chain on them as on a real test.
QFuture<bool> settled(bool passed) { return QtFuture::makeReadyFuture(passed); }

// A server error here may also mean the service is down.
QString withServiceHint(QString text) {
  // "Error -- try a different model" becomes "Error -- try a different model or the service may be
  // down". Text that already has the longer ending is left alone, so the addition cannot double,
  // and text without the hint passes unchanged.
  const QString hint = QStringLiteral("-- try a different model");
  const QString full = hint + QStringLiteral(" or the service may be down");
  if (text.contains(hint) && !text.contains(full)) text.replace(hint, full);
  return text;
}

}  // namespace

// A nullopt provider withdraws the earlier pass, which both tests do before they send anything.
void AiSettingsScreen::recordPassed(const QString& key, const std::optional<QString>& provider) {
  // The record only spares a later test; a failed write is logged and the test result stands.
  try {
    sessionConfig().setValue(key, provider);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("ai_settings_test_record"), e);
  }
}

// With separate providers the field text is returned as it stands, mask included. In same mode a
// mask is exchanged for the key stored under the Vision role, and the mask itself is returned when
// nothing is stored there.
QString AiSettingsScreen::chatKeyText() const {
  const AiRoleSettings& fields = s_.effectiveAssistant();
  // In same mode the field is the vision one: behind its mask stands the vision key.
  if (!s_.sameProvider || !isAiKeyMask(fields.keyText)) return fields.keyText;
  const QString stored = typedOrStoredKey(fields.keyText, AiRole::Vision, s_.vision.provider);
  return stored.isEmpty() ? fields.keyText : stored;
}

// A call made while a chat test is running gets false at once; it neither joins that test nor
// shows a message. The future turns true only for a pass.
QFuture<bool> AiSettingsScreen::testAssistant() {
  if (s_.testingAssistant) return settled(false);
  const QString provider = s_.effectiveAssistantProvider();
  if (provider == QLatin1String("none")) {
    Snackbar::show(this, QStringLiteral("No provider configured"), 4000);
    return settled(false);
  }
  const AiRoleSettings& fields = s_.effectiveAssistant();
  // While this is set, further chat tests are turned away and refresh() keeps "Test All" off. Both
  // the blocked-address exit and finish have to clear it.
  s_.testingAssistant = true;
  s_.assistant.testPassed = false;
  refresh();
  // The old pass goes before the request does, so a test that fails, or a page closed halfway,
  // leaves no pass from an earlier run.
  recordPassed(kAssistantPassedKey, std::nullopt);

  QFuture<ConnectionTestOutcome> run;
  if (isLocalAiProvider(provider)) {
    // Every local server is checked before anything is sent, Ollama too.
    const LocalServerAddress address = fields.activeAddress();
    // A refused address ends the test before any request. The flag is cleared by hand here because
    // finish does not exist yet.
    if (const ConnectionTestOutcome blocked =
            blockedAddressMessage({AiRole::Assistant, address.url.trimmed(), address.port.trimmed()})) {
      showError(*blocked);
      s_.testingAssistant = false;
      refresh();
      return settled(false);
    }
    run = runLocalChatConnectionTest(AiProviderEnvironment::current(),
                                     {provider, address.url, address.port, fields.activeLocalModels().selected,
                                      chatKeyText()});
  } else {
    run = runChatConnectionTest(AiProviderEnvironment::current(), {provider, chatKeyText(), fields.chosenModel()});
  }
  SharedPromise<bool> done;
  QPointer<AiSettingsScreen> self(this);
  // Success and error both end here: nullopt is a pass, a text is the failure to show. The promise
  // is resolved last, so whoever waits on it finds the flag cleared and the page redrawn.
  auto finish = [self, provider, done](ConnectionTestOutcome failure) {
    // A closed page shows nothing and records nothing.
    if (!self) return done.resolve(false);
    if (failure) {
      self->showError(withServiceHint(*failure));
    } else {
      self->s_.assistant.testPassed = true;
      self->recordPassed(kAssistantPassedKey, provider);
      self->showSuccess(QStringLiteral("Chat connected - ") + aiSetupProviderLabel(provider));
    }
    self->s_.testingAssistant = false;
    self->refresh();
    done.resolve(!failure);
  };
  // An exception becomes an ordinary failure text, so the returned future yields false instead of
  // throwing.
  whenAiDone<ConnectionTestOutcome>(run, finish, [finish](std::exception_ptr error) {
    finish(QStringLiteral("Chat failed - ") + sanitizeError(aiErrorText(error)));
  });
  return done.future();
}

// Runs the same course as testAssistant, with a stage added that the panel shows as visionStep.
QFuture<bool> AiSettingsScreen::testVision() {
  if (s_.testingVision) return settled(false);
  const QString provider = s_.vision.provider;
  if (provider == QLatin1String("none")) {
    Snackbar::show(this, QStringLiteral("No provider configured"), 4000);
    return settled(false);
  }
  s_.startVisionTest();
  refresh();
  recordPassed(kVisionPassedKey, std::nullopt);

  QPointer<AiSettingsScreen> self(this);
  QFuture<ConnectionTestOutcome> run;
  const bool local = isLocalAiProvider(provider);
  if (local) {
    const LocalServerAddress address = s_.vision.activeAddress();
    if (const ConnectionTestOutcome blocked =
            blockedAddressMessage({AiRole::Vision, address.url.trimmed(), address.port.trimmed()})) {
      showError(*blocked);
      s_.testingVision = false;
      refresh();
      return settled(false);
    }
    run = runLocalVisionConnectionTest(AiProviderEnvironment::current(),
                                       {provider, address.url, address.port, s_.vision.activeLocalModels().selected,
                                        s_.vision.keyText});
  } else {
    // Only the cloud test reports progress. Its callback moves the panel to stage 1, and answers
    // false once the page is gone.
    run = runVisionConnectionTest(AiProviderEnvironment::current(),
                                  {provider, s_.vision.keyText, s_.vision.chosenModel()}, [self] {
                                    if (!self) return false;
                                    self->s_.visionTestStage = 1;
                                    self->refresh();
                                    return true;
                                  });
  }
  SharedPromise<bool> done;
  auto finish = [self, provider, local, done](ConnectionTestOutcome failure) {
    if (!self) return done.resolve(false);
    if (failure) {
      self->showError(withServiceHint(*failure));
    } else {
      // A passed local test ends at stage 1 and a cloud test at stage 2.
      self->s_.finishVisionTest(local ? 1 : 2, true);
      self->recordPassed(kVisionPassedKey, provider);
      self->showSuccess(local ? QStringLiteral("Vision connected - ") + aiSetupProviderLabel(provider)
                              : visionConnectedText(provider));
    }
    self->s_.testingVision = false;
    self->refresh();
    done.resolve(!failure);
  };
  whenAiDone<ConnectionTestOutcome>(run, finish, [finish](std::exception_ptr error) {
    finish(QStringLiteral("Vision failed - ") + sanitizeError(aiErrorText(error)));
  });
  return done.future();
}

// The chat test starts only after the vision test has ended, and also when that one failed. The
// result is true only if both passed: with no vision provider, testVision gives false, so the
// whole is false even if the chat then connects.
QFuture<bool> AiSettingsScreen::testAll() {
  SharedPromise<bool> done;
  QPointer<AiSettingsScreen> self(this);
  whenAiDone<bool>(
      testVision(),
      [self, done](bool visionPassed) {
        // The chat is tested with its own request, one provider for both roles or not.
        if (!self) return done.resolve(visionPassed);
        whenAiDone<bool>(
            self->testAssistant(), [done, visionPassed](bool chatPassed) { done.resolve(visionPassed && chatPassed); },
            [done](std::exception_ptr) { done.resolve(false); });
      },
      [done](std::exception_ptr) { done.resolve(false); });
  return done.future();
}

}  // namespace cw
