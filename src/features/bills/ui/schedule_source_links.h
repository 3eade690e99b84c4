#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "core/database/daos/recurring_bills_dao.h"

class QVBoxLayout;

namespace cw {

// The schedules a logged transaction belongs to, one link row each, in a
// transaction's detail; a tap opens that schedule's detail sheet. Takes no
// space when there are none.
class ScheduleSourceLinks : public QWidget {
  Q_OBJECT
 public:
  // sourceKind: "cc_charge", "expense", "income" or "money_received".
  ScheduleSourceLinks(QString sourceKind, QString sourceId, QWidget* parent = nullptr);
  // Reloads only when the id changes.
  void setSource(const QString& sourceKind, const QString& sourceId);
  const std::vector<ScheduleSource>& links() const { return links_; }
  QStringList labels() const;

 private:
  void load();
  void rebuild();

  QString sourceKind_;
  QString sourceId_;
  std::vector<ScheduleSource> links_;
  QVBoxLayout* column_;
};

// Registers "ScheduleSourceLinks" (values "sourceKind", "sourceId") with
// the router for the transaction details.
void registerScheduleScreens();

}  // namespace cw
