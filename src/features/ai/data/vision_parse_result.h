#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace cw {

class JsonNode;

// One money record a vision model found in a picture ("records" item).
struct VisionRecord {
  QString type;
  QString merchant;  // "" when the reply gives none
  double amount = 0;
  QString date;  // "YYYY-MM-DD", as the reply wrote it
  QString currency = QStringLiteral("USD");
  double confidence = 0;
  std::optional<QString> notes;
  // Filled by the category prefill; never by a reply.
  std::optional<QString> categoryId;
  bool aiSuggested = false;  // the category came from an unconfirmed or similar merchant's mapping

  // Throws JsonTypeError when a value has the wrong kind or a required one is missing.
  static VisionRecord fromJson(const JsonNode& json);
};

// A decoded vision reply about one picture.
struct VisionParseResult {
  std::vector<VisionRecord> records;
  QString summary;
  std::optional<double> detectedApy;  // a percentage

  // Throws JsonTypeError when a value breaks the reply shape (also for keys
  // that are checked but not kept).
  static VisionParseResult fromJson(const JsonNode& json);
};

}  // namespace cw
