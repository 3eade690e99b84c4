#pragma once

#include <QString>

namespace cw {

// Where the model requests go: scheme and host of each cloud interface and
// of the managed proxy. The cloud hosts are the providers' public API hosts;
// the proxy host comes from the build and is empty unless one is configured.
struct AiEndpoints {
  QString openAiBase = QStringLiteral("https://api.openai.com");
  QString anthropicBase = QStringLiteral("https://api.anthropic.com");
  QString geminiBase = QStringLiteral("https://generativelanguage.googleapis.com");
  QString proxyHost;  // host only; requests go to https://<proxyHost>/v1/ai

  static AiEndpoints fromBuild();
};

// How long each kind of request may wait for its reply, in milliseconds.
struct AiTimeoutPolicy {
  int textCloudMs = 60'000;
  int textLocalMs = 120'000;
  int imageCloudMs = 60'000;
  int pagesCloudMs = 90'000;
  int imageLocalMs = 120'000;  // one image or several pages to a local server
  int proxyMs = 60'000;
  int modelListMs = 15'000;

  // Every limit multiplied by `factor` (tests shrink them).
  AiTimeoutPolicy scaled(double factor) const;
};

}  // namespace cw
