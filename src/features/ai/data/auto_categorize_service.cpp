/*
 * Asks a text model to pick a category id for a merchant and accepts the answer only if it is one
 * of the ids offered. Requests go through one backend shared by the whole process, which
 * setBackend replaces and clearBackend resets. Permission to share is checked anew on each call,
 * before the backend is asked for anything else that could send data.
 */
#include "features/ai/data/auto_categorize_service.h"

#include <QStringList>

#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_provider_service.h"

namespace cw {

namespace {

// Created on first use and returned by reference, so that assigning to the result replaces the
// backend for later calls.
AutoCategorizeService::Backend& backend() {
  static AutoCategorizeService::Backend b = AutoCategorizeService::providerBackend();
  return b;
}

// The test for an unset function must come first, because calling an empty std::function throws.
bool mayShare() { return !backend().mayShare || backend().mayShare(); }

}  // namespace

void AutoCategorizeService::setBackend(Backend b) { backend() = std::move(b); }
void AutoCategorizeService::clearBackend() { backend() = providerBackend(); }

AutoCategorizeService::Backend AutoCategorizeService::providerBackend() {
  Backend b;
  b.isAvailable = [](std::function<void(bool)> onResult) {
    // The callback is copied into both paths since either may run; a failed check is reported as
    // unavailable, not as an error.
    whenAiDone<bool>(AiProviderService().isAssistantAvailable(), onResult, [onResult](std::exception_ptr) { onResult(false); });
  };
  b.callText = [](const QString& prompt, OnReply onReply, OnError onError) {
    whenAiDone<QString>(AiProviderService().callText(prompt), std::move(onReply),
                        [onError](std::exception_ptr error) { onError(aiErrorMessage(error)); });
  };
  // Level "0" promises that nothing is sent; an absent level counts as "1".
  b.mayShare = [] {
    try {
      return AiProviderEnvironment::current().readConfig(QStringLiteral("ai_statement_tier")) != QStringLiteral("0");
    } catch (const std::exception&) {
      return false;  // no open session: nothing to send from
    }
  };
  return b;
}

void AutoCategorizeService::isAvailable(std::function<void(bool)> onResult) {
  if (!backend().isAvailable || !backend().callText || !mayShare()) {
    onResult(false);
    return;
  }
  backend().isAvailable(std::move(onResult));
}

void AutoCategorizeService::suggestCategoryId(const std::vector<Category>& categories, const QString& merchant,
                                              std::function<void(std::optional<QString>)> onResult, OnError onError) {
  // This comes before the test for a missing backend, so a user who shares nothing gets a quiet
  // empty result instead of a message about setup.
  if (categories.empty() || !mayShare()) {
    onResult(std::nullopt);
    return;
  }
  if (!backend().callText) {
    onError(QStringLiteral("No assistant provider selected. Configure one in Settings -> AI Setup."));
    return;
  }
  // The list is captured by value because the reply may arrive after the caller's vector is gone,
  // and it must be checked against the same ids the prompt offered.
  backend().callText(
      buildPrompt(categories, merchant),
      [categories, onResult](const QString& reply) { onResult(readReply(reply, categories)); }, std::move(onError));
}

QString AutoCategorizeService::buildPrompt(const std::vector<Category>& categories, const QString& merchant) {
  QStringList lines{QStringLiteral("Categorize this credit card charge for personal finance tracking."),
                    QStringLiteral("Merchant: \"") + merchant + QStringLiteral("\""), QString(),
                    QStringLiteral("Pick the single best matching category from the list below. Reply with only the "
                                   "exact category ID, nothing else. If no category is a reasonable match, reply "
                                   "with: none"),
                    QString()};
  // The id comes first because it is what the model must send back: id "c1" named Food gives the
  // line "c1: Food".
  for (const Category& c : categories) lines.append(c.id + QStringLiteral(": ") + c.name);
  return lines.join(QLatin1Char('\n'));
}

std::optional<QString> AutoCategorizeService::readReply(const QString& reply, const std::vector<Category>& categories) {
  const QString id = reply.trimmed();
  if (id == u"none") return std::nullopt;
  // The whole reply must equal an id, with matching case. A reply of "c1: Food" is therefore no
  // match for "c1" and gives nothing.
  for (const Category& c : categories)
    if (c.id == id) return id;
  return std::nullopt;
}

}  // namespace cw
