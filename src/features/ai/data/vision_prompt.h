#pragma once

#include <QString>
#include <optional>
#include <utility>

#include "features/ai/data/vision_parse_result.h"

namespace cw {

class JsonNode;

// The fixed prompt that asks a vision model for the records of one picture.
const QString& visionRecordPrompt();

// Either an error text (sent back to the model, never shown) or a result;
// exactly one is set. Never throws.
using VisionParse = std::pair<std::optional<QString>, std::optional<VisionParseResult>>;
VisionParse parseAndValidateVision(const QString& reply);

// Whether a decoded reply meets every acceptance rule (types, ranges,
// lengths, a real calendar date, at most 500 records).
bool isValidVisionResponse(const JsonNode& reply);

// "YYYY-MM-DD" (already of that form) naming a real calendar day.
bool isRealDate(const QString& date);

}  // namespace cw
