#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace cw {

// A model answer that does not have the expected shape.
class VisionParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One transaction of a model answer ("records" item).
struct VisionRecord {
  QString type;
  QString merchant;  // empty when absent
  double amount = 0;
  QString date;
  QString currency = QStringLiteral("USD");
  double confidence = 0;
  std::optional<QString> notes;

  // Throws VisionParseError when a required field is missing or of the wrong kind.
  static VisionRecord fromJson(const QJsonObject& json);
};

// A decoded model answer about a document.
struct VisionParseResult {
  std::vector<VisionRecord> records;
  QString summary;
  std::optional<double> detectedApy;

  // Throws VisionParseError when "records" is not a list, "document_type" is
  // not a text, or an optional field is of the wrong kind.
  static VisionParseResult fromJson(const QJsonObject& json);
};

}  // namespace cw
