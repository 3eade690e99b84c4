/*
 * Converts a card's reward rate from and to JSON and works out which spending category it applies
 * to. Absent optional texts are written as null, not left out.
 */
#include "features/ai/finance_builder/models/cc_reward_rate_input.h"

namespace cw {

namespace {

JsonNode rewardTextOrNull(const std::optional<QString>& v) { return v ? JsonNode::string(*v) : JsonNode::null(); }

}  // namespace

CcRewardRateInput CcRewardRateInput::fromJson(const JsonNode& json) {
  using namespace json_read;
  CcRewardRateInput r;
  r.categoryHint = optText(json, QStringLiteral("category_hint"));
  r.siteName = optText(json, QStringLiteral("site_name"));
  r.siteUrl = optText(json, QStringLiteral("site_url"));
  r.rewardPercent = numberOr(json, QStringLiteral("reward_percent"), 1.0);
  r.rewardUnit = textOr(json, QStringLiteral("reward_unit"), QStringLiteral("percent"));
  r.notes = optText(json, QStringLiteral("notes"));
  // Presence of the site name decides, not its content. toJson() leaves the kind out, so reading
  // back relies on this line to restore it.
  r.kind = r.siteName ? QStringLiteral("site") : QStringLiteral("category");
  return r;
}

JsonNode CcRewardRateInput::toJson() const {
  return JsonNode::object({
      {QStringLiteral("category_hint"), rewardTextOrNull(categoryHint)},
      {QStringLiteral("site_name"), rewardTextOrNull(siteName)},
      {QStringLiteral("site_url"), rewardTextOrNull(siteUrl)},
      {QStringLiteral("reward_percent"), JsonNode::real(rewardPercent)},
      {QStringLiteral("reward_unit"), JsonNode::string(rewardUnit)},
      {QStringLiteral("notes"), rewardTextOrNull(notes)},
  });
}

std::optional<QString> CcRewardRateInput::categoryName() const {
  const QString name = categoryHint.value_or(QString()).trimmed();
  // The key serves only for the comparison; the result keeps its case and inner spacing. " Dining
  // Out " returns "Dining Out", while "Everything   ELSE" becomes "everything else" and returns
  // none.
  const QString key = name.simplified().toLower();
  if (key.isEmpty() || key == QLatin1String("everything") || key == QLatin1String("everything else"))
    return std::nullopt;
  return name;
}

}  // namespace cw
