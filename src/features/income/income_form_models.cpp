/*
 * Keeps the paycheck types in one static list that both the labels and the check of stored types
 * read, so a type added there is known to both.
 */
#include "features/income/income_form_models.h"

namespace cw {

const std::vector<std::pair<QString, QString>>& paycheckIncomeTypes() {
  static const std::vector<std::pair<QString, QString>> types = {
      {QStringLiteral("salary"), QStringLiteral("Salary / W-2")},
      {QStringLiteral("gig"), QStringLiteral("Gig / Freelance")},
      {QStringLiteral("retirement"), QStringLiteral("Retirement")},
      {QStringLiteral("seasonal"), QStringLiteral("Seasonal / Other")},
  };
  // The list lives until the program exits, so callers may keep the reference.
  return types;
}

QString paycheckIncomeTypeLabel(const QString& key) {
  for (const auto& [k, label] : paycheckIncomeTypes())
    if (k == key) return label;
  return key;
}

QString sanitizeIncomeType(const std::optional<QString>& type) {
  if (!type) return QStringLiteral("salary");
  for (const auto& entry : paycheckIncomeTypes())
    if (entry.first == *type) return *type;
  // Without this case "freelance", which is not in the list, would end up as "salary".
  if (*type == QLatin1String("freelance")) return QStringLiteral("gig");
  return QStringLiteral("salary");
}

}  // namespace cw
