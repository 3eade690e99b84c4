#pragma once

#include <QList>
#include <QString>
#include <vector>

#include "core/database/daos/app_config_dao.h"

namespace cw {

// One of the twelve source types every install has.
struct BuiltInSourceType {
  QString code;
  QString label;
  quint32 color;  // opaque ARGB
};

// In the order the types screen and the money-received form list them.
const std::vector<BuiltInSourceType>& builtInSourceTypes();
const BuiltInSourceType* findBuiltInSourceType(const QString& code);

// A custom type without a readable colour shows grey.
inline constexpr quint32 kMissingTypeColor = 0xFF9E9E9E;
// What a new custom type starts with.
inline constexpr char kNewCustomTypeColor[] = "#4A90D9";
// The add and edit dialogs' palette.
const QStringList& sourceTypePalette();

using SourceTypeMap = AppConfigDao::TextMap;

// The stored renamings, recolourings and custom types, read once by a screen.
struct SourceTypeSettings {
  SourceTypeMap colors;               // built-in code to "#RRGGBB"
  SourceTypeMap labels;               // built-in code to label
  QList<SourceTypeMap> custom;        // "code", "label", optional "color"

  // Colours, then labels, then the custom types.
  static SourceTypeSettings load(AppConfigDao& config);

  QString builtInLabel(const BuiltInSourceType& type) const;
  // An unreadable override gives the type's own colour.
  quint32 builtInColor(const BuiltInSourceType& type) const;
  // "Custom name", "Custom color", both joined by ", ", or empty.
  QString builtInSubtitle(const QString& code) const;
  bool hasOverride(const QString& code) const { return colors.contains(code) || labels.contains(code); }
};

quint32 customSourceTypeColor(const SourceTypeMap& type);

// A choice of the money-received form's type field.
struct SourceTypeChoice {
  QString code;
  QString label;
  quint32 color;
};

// The built-in types, then the custom ones. Unlike the types screen, an
// unreadable colour override shows grey here.
std::vector<SourceTypeChoice> sourceTypeChoices(const SourceTypeSettings& settings);

// The types screen's writes. Each stores its key and then updates
// `settings`, so a failed write (an exception) leaves the copy as shown.
void addCustomSourceType(AppConfigDao& config, SourceTypeSettings& settings, const QString& label,
                         const QString& color, qint64 nowMs);
// The label is stored unless empty or the default (then reset); the colour
// is reset when it is the default's, else stored. Both steps always run.
void editBuiltInSourceType(AppConfigDao& config, SourceTypeSettings& settings, const BuiltInSourceType& type,
                           const QString& label, const QString& color);
void resetBuiltInSourceTypeColor(AppConfigDao& config, SourceTypeSettings& settings, const QString& code);
void resetBuiltInSourceTypeLabel(AppConfigDao& config, SourceTypeSettings& settings, const QString& code);
// An empty label changes nothing.
void editCustomSourceType(AppConfigDao& config, SourceTypeSettings& settings, const QString& code,
                          const QString& label, const QString& color);
// Rows that carry the code keep it.
void deleteCustomSourceType(AppConfigDao& config, SourceTypeSettings& settings, const QString& code);

}  // namespace cw
