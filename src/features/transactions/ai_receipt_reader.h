#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shared/models/option_labels.h"

namespace cw {

// A model's answer, or the failure's text form ("AiNotConfiguredException: …").
struct AiAnswer {
  std::optional<QString> text;
  QString failure;
};

// The language-model calls the receipt panel makes. Answers come later,
// through the callback, on the UI thread.
class AiModelClient {
 public:
  using StatusFn = std::function<void(const QString&)>;
  using AnswerFn = std::function<void(AiAnswer)>;
  virtual ~AiModelClient() = default;
  virtual void callVision(const QByteArray& image, const QString& prompt, StatusFn onStatus, AnswerFn done) = 0;
  virtual void callText(const QString& prompt, StatusFn onStatus, AnswerFn done) = 0;
};

// The provider service's image and text requests: answers and failures
// ("<kind>: <message>", as the other AI screens read them) come on a later
// turn of the application's thread.
class AiProviderModelClient : public AiModelClient {
 public:
  void callVision(const QByteArray& image, const QString& prompt, StatusFn onStatus, AnswerFn done) override;
  void callText(const QString& prompt, StatusFn onStatus, AnswerFn done) override;
};

// Makes the client each receipt panel uses: the provider service's unless a
// test installed another.
using AiModelClientFactory = std::function<std::unique_ptr<AiModelClient>()>;
AiModelClientFactory& aiModelClientFactory();
std::unique_ptr<AiModelClient> makeAiModelClient();

// Which model kinds the settings offer: both false unless "ai_enabled" is "1".
struct AiCapabilities {
  bool vision = false;
  bool assistant = false;
};
AiCapabilities readAiCapabilities();

QString aiRecordPrompt();
QString aiRetrySuffix(const QString& previousAnswer);
QString aiChatPrompt(const QDate& today, const QString& input);

// The records of a readable answer (fence stripped); nothing when unreadable.
std::optional<std::vector<ParsedRecord>> parseAiRecords(const QString& answer);

struct AiReadOutcome {
  std::optional<std::vector<ParsedRecord>> records;  // the first readable answer's
  std::optional<QString> lastUnreadable;             // both answers unreadable: the second one
  std::optional<QString> failure;                    // the service failed
};

// Up to two attempts, the second with the retry suffix and the first answer.
using AiCall = std::function<void(const QString& prompt, AiModelClient::AnswerFn done)>;
void readAiRecords(const QString& prompt, AiCall call, std::function<void(AiReadOutcome)> done);

}  // namespace cw
