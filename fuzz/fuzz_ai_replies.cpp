// Answers of the language-model providers: each provider's reply reader
// (the first byte picks provider and status), then the action-plan and
// statement readers and the connection-test graders on the text.
#include <cstdint>

#include "features/ai/data/action_plan_prompt.h"
#include "features/ai/data/ai_http.h"
#include "features/ai/data/ai_provider_replies.h"
#include "features/ai/data/connection_test_checks.h"
#include "features/ai/data/vision_prompt.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int kStatuses[] = {200, 400, 401, 429, 500};
  const uint8_t pick = data[0];
  cw::AiHttpReply reply;
  reply.status = kStatuses[(pick >> 4) % 5];
  reply.body = cw::fuzz::bytes(data + 1, size - 1);
  try {
    switch (pick % 5) {
      case 0: (void)cw::readOpenAiReply(reply); break;
      case 1: (void)cw::readClaudeReply(reply); break;
      case 2: (void)cw::readGeminiReply(reply, QStringLiteral("gemini-test")); break;
      case 3: (void)cw::readOllamaReply(reply, (pick & 8) != 0); break;
      default: (void)cw::readOpenAiCompatibleReply(reply, QStringLiteral("openrouter")); break;
    }
  } catch (const std::exception&) {
  }
  const QString text = QString::fromUtf8(reply.body);
  (void)cw::parseAndValidateActionPlan(text);
  (void)cw::parseAndValidateVision(text);
  (void)cw::validateChatTestResponse(text);
  (void)cw::validateVisionTestResponse(text);
  return 0;
}
