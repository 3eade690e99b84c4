#pragma once

#include <QString>
#include <optional>

#include "shared/utils/json_node.h"

namespace cw {

// One reward rate of a credit card as a model or the setup interview
// proposes it (the element of a card profile's "rewards").
struct CcRewardRateInput {
  QString kind = QStringLiteral("category");  // "site" exactly when siteName is set
  std::optional<QString> categoryHint;
  std::optional<QString> siteName;
  std::optional<QString> siteUrl;
  double rewardPercent = 1.0;
  QString rewardUnit = QStringLiteral("percent");
  std::optional<QString> notes;

  // Reads one reward object; the kind is derived from "site_name". Throws
  // JsonTypeError on a value of the wrong type.
  static CcRewardRateInput fromJson(const JsonNode& json);
  // The six keys in their fixed order, null where a value is none; the kind
  // is not written.
  JsonNode toJson() const;
  // The spending category the rate is for: the trimmed hint, none when it
  // is absent, blank or names every other purchase ("Everything Else",
  // "everything", as the prompts ask the model to write that rate).
  std::optional<QString> categoryName() const;

  bool operator==(const CcRewardRateInput&) const = default;
};

}  // namespace cw
