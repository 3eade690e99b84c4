/*
 * Runs the connection tests of the AI settings by sending a small prompt or a generated statement
 * to the chosen provider and grading the reply. Each run returns a future that holds no text on
 * success and the failure message otherwise, so failures are turned into values and not left as
 * exceptions. The managed and cloud vision tests have two steps, a picture and then a document,
 * with a callback between them that may stop the run. Local servers are tested through a copied
 * environment whose reads are answered from the settings form first, so nothing has to be saved
 * beforehand.
 */
#include "features/ai/ui/connection_test/connection_test_runner.h"

#include <QCoreApplication>
#include <QHash>
#include <memory>

#include "core/future_delivery.h"
#include "core/update/shared_promise.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_provider_service.h"
#include "features/ai/data/connection_test_checks.h"
#include "features/ai/data/connection_test_requests.h"
#include "features/ai/data/kio_ai_service.h"
#include "features/ai/data/statement_parser_prompt.h"
#include "features/ai/ui/connection_test/connection_test_statement.h"
#include "platform/gui/pdf_rasteriser.h"

namespace cw {

namespace {

using ConnectionOutcome = std::optional<QString>;

// These messages are complete or end in " - ", so a reason can be appended directly.
const QString kNoKey = QStringLiteral("Failed - No API key saved");
const QString kPicture = QStringLiteral("Vision (Picture) failed - ");
const QString kDocument = QStringLiteral("Vision (Document) failed - ");

// The typed key, or the stored one of `role` when the field is empty or
// holds a placeholder starting with "-".
std::optional<QString> keyFor(const AiProviderEnvironment& env, const ConnectionTestTarget& target, const QString& role) {
  // A typed key wins over the stored one, so a new key can be tested before it is saved.
  const QString typed = target.typedKey.trimmed();
  if (!typed.isEmpty() && !typed.startsWith(u'-')) return typed;
  std::optional<QString> stored;
  try {
    // The entry name joins role and provider, so the chat and vision roles can hold different keys
    // for one provider.
    stored = env.readSecret(role + QStringLiteral("_api_key_") + target.provider);
  } catch (...) {
    // A store that cannot be read counts as having no key, and the user gets the "No API key
    // saved" message instead of an exception.
    return std::nullopt;
  }
  if (!stored || stored->isEmpty()) return std::nullopt;
  return stored;
}

QString clean(const QString& text) { return withoutSecrets(text, QString()); }

// The same outcome, delivered on the UI thread whatever thread settled it.
QFuture<ConnectionOutcome> onUiThread(QFuture<ConnectionOutcome> future) {
  return finishedOn(QCoreApplication::instance(), std::move(future));
}

// Runs `then` with the future's value, or gives `onError` the failure.
template <class T>
void after(QFuture<T> future, std::function<void(T)> then, std::function<void(std::exception_ptr)> onError) {
  // Callers write the value type out, as in after<QString>, because a lambda cannot be matched to
  // a std::function parameter by deduction.
  whenAiDone<T>(std::move(future), std::move(then), std::move(onError));
}

// A provider-service reply graded; a failure or a raised error becomes the
// text after `prefix`.
void gradeReply(QFuture<QString> reply, const QString& prefix, std::function<ConnectionOutcome(const QString&)> grade,
                std::function<void(ConnectionOutcome)> next) {
  after<QString>(
      std::move(reply),
      [prefix, grade, next](QString text) {
        // A grader returns nothing for a good reply. Nothing is passed on as it is, and only a
        // failure gets the prefix.
        const ConnectionOutcome failure = grade(text);
        next(failure ? ConnectionOutcome(prefix + *failure) : std::nullopt);
      },
      [prefix, next](std::exception_ptr error) { next(prefix + clean(aiErrorMessage(error))); });
}

void gradeManaged(QFuture<QString> reply, const QString& prefix, std::function<void(ConnectionOutcome)> next) {
  gradeReply(std::move(reply), prefix, validateVisionTestResponse, std::move(next));
}

// Renders the test statement to page images, sends the first page alone, then all pages in one
// request. The promise is resolved on each way out, since the caller waits on its future.
void runManagedVision(const AiProviderEnvironment& env, const std::function<bool()>& onPicturePassed,
                      const SharedPromise<ConnectionOutcome>& promise) {
  QByteArray pdf;
  // Caught here and not by the caller, so the message can say that the PDF was the trouble and not
  // the connection.
  try {
    pdf = generateTestStatementPdf();
  } catch (...) {
    return promise.resolve(QStringLiteral("Vision failed - Could not render test PDF: ") +
                           aiErrorMessage(std::current_exception()));
  }
  // Rendering ends on a worker thread; the requests start from the UI thread.
  after<QList<QByteArray>>(
      finishedOn(QCoreApplication::instance(), renderPdfToImages(pdf)),
      [env, onPicturePassed, promise](QList<QByteArray> pages) {
        // Must come before pages.first(), which needs a list with at least one page.
        if (pages.isEmpty()) return promise.resolve(QStringLiteral("Vision failed - PDF rendered no pages"));
        const AiProviderEnvironment managed = managedTestEnvironment(env);
        const QString prompt = actionPlanDocumentPrompt();
        gradeManaged(AiProviderService(managed).callVision(pages.first(), prompt), kPicture,
                     [managed, pages, prompt, onPicturePassed, promise](ConnectionOutcome picture) {
                       // A failed picture ends the test with its message, and the document request
                       // is not sent.
                       if (picture) return promise.resolve(picture);
                       // A false answer stops the run with the same empty outcome as a pass, so
                       // the caller who returned false has to remember that the second step did
                       // not run.
                       if (!onPicturePassed()) return promise.resolve(std::nullopt);
                       gradeManaged(AiProviderService(managed).callVisionMultiPage(pages, prompt), kDocument,
                                    [promise](ConnectionOutcome document) { promise.resolve(document); });
                     });
      },
      [promise](std::exception_ptr error) {
        promise.resolve(QStringLiteral("Vision failed - Could not render test PDF: ") + aiErrorMessage(error));
      });
}

// Sends the statement first as a PNG and then as the PDF file itself, so the provider is tried
// with both media types. Unlike the managed test, no page rendering is needed for the second step.
void runCloudVision(const AiProviderEnvironment& env, const ConnectionTestTarget& target, const QString& key,
                    const std::function<bool()>& onPicturePassed, const SharedPromise<ConnectionOutcome>& promise) {
  QByteArray png;
  try {
    png = generateTestStatementPng(generateTestStatementPdf());
  } catch (...) {
    return promise.resolve(QStringLiteral("Vision failed - ") + aiErrorMessage(std::current_exception()));
  }
  after<ConnectionOutcome>(
      testProviderVision(env, target.provider, key, target.model, png, QStringLiteral("image/png")),
      [env, target, key, onPicturePassed, promise](ConnectionOutcome picture) {
        // The provider call has already graded the reply, so what arrives is only the reason, and
        // the step's name goes in front.
        if (picture) return promise.resolve(kPicture + *picture);
        if (!onPicturePassed()) return promise.resolve(std::nullopt);
        QByteArray pdf;
        try {
          // Made again here and not carried over from the first step, so this step needs its own
          // catch: it runs in a later callback, outside the try blocks of the functions that
          // started the test.
          pdf = generateTestStatementPdf();
        } catch (...) {
          return promise.resolve(QStringLiteral("Vision failed - ") + aiErrorMessage(std::current_exception()));
        }
        after<ConnectionOutcome>(
            testProviderVision(env, target.provider, key, target.model, pdf, QStringLiteral("application/pdf")),
            [promise](ConnectionOutcome document) {
              promise.resolve(document ? ConnectionOutcome(kDocument + *document) : std::nullopt);
            },
            [promise](std::exception_ptr error) {
              promise.resolve(QStringLiteral("Vision failed - ") + aiErrorText(error));
            });
      },
      [promise](std::exception_ptr error) {
        promise.resolve(QStringLiteral("Vision failed - ") + aiErrorText(error));
      });
}

// The environment of a local-server test: the role's provider, address,
// model and key as the settings hold them, over the stored reads.
AiProviderEnvironment localServerTestEnvironment(const AiProviderEnvironment& env, const LocalServerTestTarget& t,
                                                 bool vision) {
  const QString role = vision ? QStringLiteral("vision") : QStringLiteral("assistant");
  // The image role's address keys carry no role prefix ("ollama_url").
  const QString addressPrefix = (vision ? QString() : QStringLiteral("assistant_")) + t.provider;
  // For provider "ollama" the vision role gives "ollama_url", "ollama_port" and
  // "vision_ollama_model"; the assistant role gives "assistant_ollama_url",
  // "assistant_ollama_port" and "assistant_ollama_model". `ai_enabled` is set to "1" so that the
  // test does not depend on the saved switch.
  QHash<QString, std::optional<QString>> given{
      {role + QStringLiteral("_provider"), t.provider},
      {QStringLiteral("ai_enabled"), QStringLiteral("1")},
      {addressPrefix + QStringLiteral("_url"), t.url.trimmed()},
      {addressPrefix + QStringLiteral("_port"), t.port.trimmed()},
      {role + u'_' + t.provider + QStringLiteral("_model"), t.model}};
  AiProviderEnvironment local = env;
  // The reader and the table are captured by value, because requests may read settings after this
  // function has returned.
  local.readConfig = [read = env.readConfig, given](const QString& key) -> std::optional<QString> {
    // Presence in the table decides, not the value, so an address the user emptied hides the
    // stored one and does not fall back to it.
    if (given.contains(key)) return given.value(key);
    return read(key);
  };
  const QString keyEntry = role + QStringLiteral("_api_key_") + t.provider;
  const QString typed = t.typedKey.trimmed();
  // The same rule as in keyFor: an empty field, or one starting with "-", leaves the stored
  // secrets as they are.
  if (!typed.isEmpty() && !typed.startsWith(u'-')) {
    local.readSecret = [readSecret = env.readSecret, keyEntry, typed](const QString& key) -> std::optional<QString> {
      // Only this role's entry for this provider is replaced; other secrets still come from the
      // store.
      if (key == keyEntry) return typed;
      return readSecret ? readSecret(key) : std::nullopt;
    };
  }
  return local;
}

}  // namespace

// One request: a text prompt is sent through the provider service, and the reply is graded as a
// chat answer.
QFuture<ConnectionOutcome> runLocalChatConnectionTest(const AiProviderEnvironment& env,
                                                      const LocalServerTestTarget& target) {
  const QString failed = QStringLiteral("Chat failed - ");
  // The address is checked before anything is sent. A refused one gives a finished future with the
  // message as it is, without the "Chat failed" prefix.
  if (const ConnectionOutcome blocked = blockedLocalServerMessage(target.url.trimmed(), target.port.trimmed()))
    return QtFuture::makeReadyFuture(ConnectionOutcome(*blocked));
  SharedPromise<ConnectionOutcome> promise;
  // Catches what is thrown while the request is being set up; a failure that comes later arrives
  // through the future and is handled in gradeReply.
  try {
    const AiProviderEnvironment local = localServerTestEnvironment(env, target, false);
    gradeReply(AiProviderService(local).callText(connectionTestChatPrompt()), failed, validateChatTestResponse,
               [promise](ConnectionOutcome outcome) { promise.resolve(outcome); });
  } catch (...) {
    promise.resolve(failed + clean(aiErrorText(std::current_exception())));
  }
  return onUiThread(promise.future());
}

// Has a single step, the first rendered page sent as an image; there is no document request and no
// callback between steps.
QFuture<ConnectionOutcome> runLocalVisionConnectionTest(const AiProviderEnvironment& env,
                                                        const LocalServerTestTarget& target) {
  const QString failed = QStringLiteral("Vision failed - ");
  if (const ConnectionOutcome blocked = blockedLocalServerMessage(target.url.trimmed(), target.port.trimmed()))
    return QtFuture::makeReadyFuture(ConnectionOutcome(*blocked));
  SharedPromise<ConnectionOutcome> promise;
  QByteArray pdf;
  try {
    pdf = generateTestStatementPdf();
  } catch (...) {
    promise.resolve(failed + QStringLiteral("Could not render test PDF: ") + aiErrorMessage(std::current_exception()));
    // The promise is already resolved here, so the returned future is finished.
    return promise.future();
  }
  // The statement's page as the documents reach the model: rendered to JPEG.
  const AiProviderEnvironment local = localServerTestEnvironment(env, target, true);
  after<QList<QByteArray>>(
      finishedOn(QCoreApplication::instance(), renderPdfToImages(pdf)),
      [local, failed, promise](QList<QByteArray> pages) {
        if (pages.isEmpty()) return promise.resolve(failed + QStringLiteral("PDF rendered no pages"));
        gradeReply(AiProviderService(local).callVision(pages.first(), actionPlanDocumentPrompt()), failed,
                   validateVisionTestResponse, [promise](ConnectionOutcome outcome) { promise.resolve(outcome); });
      },
      [failed, promise](std::exception_ptr error) {
        promise.resolve(failed + QStringLiteral("Could not render test PDF: ") + aiErrorMessage(error));
      });
  return onUiThread(promise.future());
}

// Copies the environment and answers two settings itself, so the vision service picks the managed
// provider even when another one is saved or AI is switched off. All other settings and the
// secrets are read as before.
AiProviderEnvironment managedTestEnvironment(const AiProviderEnvironment& env) {
  AiProviderEnvironment managed = env;
  managed.readConfig = [read = env.readConfig](const QString& key) -> std::optional<QString> {
    if (key == QStringLiteral("vision_provider")) return kManagedAiProvider;
    if (key == QStringLiteral("ai_enabled")) return QStringLiteral("1");
    return read(key);
  };
  return managed;
}

// The "2/2" is fixed text and nothing is checked here. It fits only after a run in which both the
// picture and the document step passed.
QString visionConnectedText(const QString& providerId) {
  return QStringLiteral("Vision connected - ") + aiSetupProviderLabel(providerId) + QStringLiteral(" (2/2 pass)");
}

QFuture<ConnectionOutcome> runChatConnectionTest(const AiProviderEnvironment& env, const ConnectionTestTarget& target) {
  SharedPromise<ConnectionOutcome> promise;
  const QString failed = QStringLiteral("Chat failed - ");
  // Shared by the callbacks and the catch block below, so each chat failure gets the same prefix
  // and a pass stays empty.
  auto graded = [promise, failed](ConnectionOutcome failure) {
    promise.resolve(failure ? ConnectionOutcome(failed + *failure) : std::nullopt);
  };
  try {
    // The managed provider is handled before the key lookup, so this test needs no saved or typed
    // key.
    if (target.provider == kManagedAiProvider) {
      KioAiSettings settings = KioAiSettings::forEnvironment(env);
      // Set before the client is built, because the client receives the settings in its
      // constructor.
      settings.timeoutMs = kChatTestTimeoutMs;
      // The client holds the transport by reference; the environment's outlives the call.
      KioAiService client(env.http(), settings);
      after<QString>(
          client.callText(connectionTestChatPrompt()), [graded](QString reply) { graded(validateChatTestResponse(reply)); },
          [graded](std::exception_ptr error) { graded(clean(aiErrorText(error))); });
      return promise.future();
    }
    const auto key = keyFor(env, target, QStringLiteral("assistant"));
    if (!key) {
      // Resolved directly and not through `graded`, because this text is already a whole message.
      promise.resolve(kNoKey);
      return promise.future();
    }
    after<ConnectionOutcome>(
        testProviderChat(env, target.provider, *key, target.model), graded,
        [graded](std::exception_ptr error) { graded(clean(aiErrorText(error))); });
  } catch (...) {
    graded(clean(aiErrorText(std::current_exception())));
  }
  return promise.future();
}

// Checks the picture first and the document second, through the managed service or with the user's
// own key. `onPicturePassed` is called between the two, which lets a caller show progress or stop
// there.
QFuture<ConnectionOutcome> runVisionConnectionTest(const AiProviderEnvironment& env, const ConnectionTestTarget& target,
                                                   std::function<bool()> onPicturePassed) {
  SharedPromise<ConnectionOutcome> promise;
  // The helpers call it without a test, so an empty callback is replaced by one that continues.
  if (!onPicturePassed) onPicturePassed = [] { return true; };
  try {
    if (target.provider == kManagedAiProvider) {
      runManagedVision(env, onPicturePassed, promise);
    } else if (const auto key = keyFor(env, target, QStringLiteral("vision"))) {
      runCloudVision(env, target, *key, onPicturePassed, promise);
    } else {
      promise.resolve(kNoKey);
    }
  } catch (...) {
    promise.resolve(QStringLiteral("Vision failed - ") + clean(aiErrorText(std::current_exception())));
  }
  // The steps may settle on different threads, so the result is handed over on the UI thread,
  // where the caller can touch widgets.
  return onUiThread(promise.future());
}

}  // namespace cw
