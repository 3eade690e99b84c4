/*
 * Holds the fixed list of built-in income source types and lays the user's stored names, colors
 * and custom types over it. A screen loads the settings once, then passes that copy to the lookups
 * and to the write functions, which change the config first and the copy second. Built-in types
 * are never rewritten: an override sits beside them under the type's code, and removing it brings
 * the default back. Custom types are stored as one whole list, so each change to one of them saves
 * them all.
 */
#include "shared/finance/income_source_types.h"

#include "shared/utils/color_parser.h"

namespace cw {

namespace {
const QString kCode = QStringLiteral("code");
const QString kLabel = QStringLiteral("label");
const QString kColor = QStringLiteral("color");
}  // namespace

const std::vector<BuiltInSourceType>& builtInSourceTypes() {
  // Built once and never changed, so the pointers that findBuiltInSourceType hands out stay valid
  // while the program runs.
  static const std::vector<BuiltInSourceType> types = {
      {QStringLiteral("person"), QStringLiteral("From a Person"), 0xFF4CAF50},
      {QStringLiteral("gift"), QStringLiteral("Gift"), 0xFFE91E63},
      {QStringLiteral("bonus"), QStringLiteral("Bonus"), 0xFFFF5722},
      {QStringLiteral("tax_refund"), QStringLiteral("Tax Refund"), 0xFF2196F3},
      {QStringLiteral("cashback"), QStringLiteral("Cashback"), 0xFFFF9800},
      {QStringLiteral("interest"), QStringLiteral("Interest"), 0xFF9C27B0},
      {QStringLiteral("reimbursement"), QStringLiteral("Reimbursement"), 0xFF00BCD4},
      {QStringLiteral("side_income"), QStringLiteral("Side Income"), 0xFF8BC34A},
      {QStringLiteral("investment_income"), QStringLiteral("Investment Income"), 0xFF673AB7},
      {QStringLiteral("sale"), QStringLiteral("Sale"), 0xFFF44336},
      {QStringLiteral("transfer"), QStringLiteral("Transfer (own account)"), 0xFF95A5A6},
      {QStringLiteral("other"), QStringLiteral("Other"), 0xFF9E9E9E},
  };
  return types;
}

const BuiltInSourceType* findBuiltInSourceType(const QString& code) {
  for (const BuiltInSourceType& t : builtInSourceTypes())
    if (t.code == code) return &t;
  // Custom codes and unknown ones end here, so callers must check for null.
  return nullptr;
}

const QStringList& sourceTypePalette() {
  static const QStringList palette{
      QStringLiteral("#4A90D9"), QStringLiteral("#3498DB"), QStringLiteral("#1ABC9C"), QStringLiteral("#27AE60"),
      QStringLiteral("#5CB85C"), QStringLiteral("#9B59B6"), QStringLiteral("#E91E63"), QStringLiteral("#D9534F"),
      QStringLiteral("#FF7043"), QStringLiteral("#E67E22"), QStringLiteral("#E8A838"), QStringLiteral("#26C6DA")};
  return palette;
}

SourceTypeSettings SourceTypeSettings::load(AppConfigDao& config) {
  SourceTypeSettings s;
  s.colors = config.getSourceTypeColors();
  s.labels = config.getSourceTypeLabels();
  s.custom = config.getCustomSourceTypes();
  return s;
}

QString SourceTypeSettings::builtInLabel(const BuiltInSourceType& type) const {
  // The default label shows through whenever no renaming is stored under the code.
  return labels.value(type.code, type.label);
}

quint32 SourceTypeSettings::builtInColor(const BuiltInSourceType& type) const {
  const auto it = colors.constFind(type.code);
  // The type's own color serves twice: when nothing is stored, and as the fallback for stored text
  // that cannot be parsed.
  return it == colors.constEnd() ? type.color : parseCategoryColor(*it, type.color);
}

QString SourceTypeSettings::builtInSubtitle(const QString& code) const {
  QStringList parts;
  if (labels.contains(code)) parts << QStringLiteral("Custom name");
  if (colors.contains(code)) parts << QStringLiteral("Custom color");
  return parts.join(QStringLiteral(", "));
}

quint32 customSourceTypeColor(const SourceTypeMap& type) {
  const auto it = type.constFind(kColor);
  return it == type.constEnd() ? kMissingTypeColor : parseCategoryColor(*it, kMissingTypeColor);
}

std::vector<SourceTypeChoice> sourceTypeChoices(const SourceTypeSettings& settings) {
  std::vector<SourceTypeChoice> out;
  for (const BuiltInSourceType& t : builtInSourceTypes()) {
    // builtInColor is not used here because its fallback differs: with no override the type keeps
    // its own color, but an unreadable override becomes grey.
    const auto color = settings.colors.constFind(t.code);
    out.push_back({t.code, settings.builtInLabel(t),
                   color == settings.colors.constEnd() ? t.color : parseCategoryColor(*color, kMissingTypeColor)});
  }
  for (const SourceTypeMap& c : settings.custom) {
    // A choice is identified by its code, so an entry without one is left out. A missing label
    // only gives an empty text.
    if (!c.contains(kCode)) continue;
    out.push_back({c.value(kCode), c.value(kLabel), customSourceTypeColor(c)});
  }
  return out;
}

void addCustomSourceType(AppConfigDao& config, SourceTypeSettings& settings, const QString& label,
                         const QString& color, qint64 nowMs) {
  QList<SourceTypeMap> next = settings.custom;
  // The code is derived from the time: nowMs 1500 gives "custom_1500". Callers must pass a
  // different nowMs for each addition, since editing and deleting act on every entry that carries
  // the code.
  next.append({{kCode, QStringLiteral("custom_") + QString::number(nowMs)}, {kLabel, label.trimmed()}, {kColor, color}});
  config.saveCustomSourceTypes(next);
  settings.custom = next;
}

void editBuiltInSourceType(AppConfigDao& config, SourceTypeSettings& settings, const BuiltInSourceType& type,
                           const QString& label, const QString& color) {
  // Storing the default label as an override would make hasOverride and the subtitle report a
  // custom name, so typing the default back counts as a reset.
  if (!label.isEmpty() && label != type.label) {
    config.setSourceTypeLabel(type.code, label);
    settings.labels.insert(type.code, label);
  } else {
    resetBuiltInSourceTypeLabel(config, settings, type.code);
  }
  // The comparison is between texts, so the default is recognized only in the form that colorToHex
  // writes.
  if (color == colorToHex(type.color)) {
    resetBuiltInSourceTypeColor(config, settings, type.code);
  } else {
    config.setSourceTypeColor(type.code, color);
    settings.colors.insert(type.code, color);
  }
}

void resetBuiltInSourceTypeColor(AppConfigDao& config, SourceTypeSettings& settings, const QString& code) {
  config.resetSourceTypeColor(code);
  settings.colors.remove(code);
}

void resetBuiltInSourceTypeLabel(AppConfigDao& config, SourceTypeSettings& settings, const QString& code) {
  config.resetSourceTypeLabel(code);
  settings.labels.remove(code);
}

void editCustomSourceType(AppConfigDao& config, SourceTypeSettings& settings, const QString& code,
                          const QString& label, const QString& color) {
  if (label.isEmpty()) return;
  // The edits go to a copy, which replaces the settings only after the save has returned.
  QList<SourceTypeMap> next = settings.custom;
  for (SourceTypeMap& m : next)
    if (m.value(kCode) == code) {
      // Inserting replaces the label and color and leaves the entry's other keys, its code among
      // them, as they were.
      m.insert(kLabel, label);
      m.insert(kColor, color);
    }
  config.saveCustomSourceTypes(next);
  settings.custom = next;
}

void deleteCustomSourceType(AppConfigDao& config, SourceTypeSettings& settings, const QString& code) {
  QList<SourceTypeMap> next;
  // Keeps the order of the remaining types. An unknown code removes nothing, yet the list is still
  // saved.
  for (const SourceTypeMap& m : settings.custom)
    if (m.value(kCode) != code) next.append(m);
  config.saveCustomSourceTypes(next);
  settings.custom = next;
}

}  // namespace cw
