#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

namespace cw {

class AppConfigDao;

// The saved paycheck setups under the app-config key "paycheck_templates":
// one compact JSON array, newest first. The paycheck form, the onboarding
// income step and the finance builder all read and write it through here.
inline const QString kPaycheckTemplatesKey = QStringLiteral("paycheck_templates");
inline constexpr int kMaxPaycheckTemplates = 10;

struct TemplatedSplit {
  std::optional<QString> accountId;
  double amount = 0;
  bool operator==(const TemplatedSplit&) const = default;
};

struct TemplatedInvContrib {
  std::optional<QString> accountId;
  double employeeContrib = 0;
  double employerMatch = 0;
  bool operator==(const TemplatedInvContrib&) const = default;
};

struct TemplatedDeduction {
  QString label;
  std::optional<QString> categoryId;
  double amount = 0;
  bool operator==(const TemplatedDeduction&) const = default;
};

struct PaycheckTemplate {
  QString name;
  double net = 0;
  double gross = 0;
  QString incomeType = QStringLiteral("salary");
  std::optional<QString> source;
  std::optional<QString> bankAccountId;
  std::vector<TemplatedSplit> splits;
  std::vector<TemplatedInvContrib> invContribs;
  std::vector<TemplatedDeduction> deductions;
  bool operator==(const PaycheckTemplate&) const = default;

  // Compact text, keys in the stored order; optional keys and empty lists left out.
  QString toJsonText() const;
  // An absent or null member takes its default and unknown keys are ignored;
  // a member of the wrong JSON type (or a nested element that is not an
  // object) gives none.
  static std::optional<PaycheckTemplate> fromJson(const QJsonObject& object);
};

// Reads the stored text. Not JSON or not an array: no templates. An element
// that is not an object, or a template with a wrongly typed member, is
// skipped (the latter logged) and the others are kept, so one bad element
// never costs the rest on the next rewrite.
std::vector<PaycheckTemplate> parsePaycheckTemplates(const QString& text);
QString paycheckTemplatesJson(const std::vector<PaycheckTemplate>& templates);

// The list after adding `added`: it goes first, stored ones of the same name
// (exact) are dropped, and the first ten are kept.
std::vector<PaycheckTemplate> withTemplateAdded(const std::vector<PaycheckTemplate>& stored, PaycheckTemplate added);

// The list with every template named like `updated` replaced in place
// (no reordering, no trimming).
std::vector<PaycheckTemplate> withTemplateUpdated(const std::vector<PaycheckTemplate>& stored,
                                                  const PaycheckTemplate& updated);
// The list without any template of that name.
std::vector<PaycheckTemplate> withTemplateRemoved(const std::vector<PaycheckTemplate>& stored, const QString& name);

// The stored list (none stored: empty), and the whole list written back.
std::vector<PaycheckTemplate> loadPaycheckTemplates(AppConfigDao& config);
void storePaycheckTemplates(AppConfigDao& config, const std::vector<PaycheckTemplate>& templates);

}  // namespace cw
