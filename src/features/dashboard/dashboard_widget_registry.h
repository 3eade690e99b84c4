#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace cw {

// One home tile kind. The id is also the key of the stored order, hidden
// set and sizes, so it is compared exactly.
struct DashboardWidgetEntry {
  QString id;
  QString title;
  char16_t icon = 0;  // a glyph of the embedded icon font
  bool mandatory = false;
  bool comingSoon = false;
};

// The fixed catalogue of home tiles, in registry order.
class DashboardWidgetRegistry {
 public:
  static const std::vector<DashboardWidgetEntry>& entries();
  static const DashboardWidgetEntry* find(const QString& id);
  static bool isMandatory(const QString& id);
  static bool isOptional(const QString& id);
  static QStringList mandatoryIds();
  static QStringList optionalIds();
  // The mandatory ids, then the saved optional ids in saved order, then the
  // optional ids not saved, in registry order; unknown ids are dropped.
  static QStringList resolveOrder(const QStringList& saved);
};

}  // namespace cw
