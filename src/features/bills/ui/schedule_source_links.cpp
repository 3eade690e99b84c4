/*
 * Shows the schedules linked to one transaction as a column of tappable rows. The constructor and
 * setSource() lead to load(), which reads the links from the database into links_, and then to
 * rebuild(), which makes the rows from links_. labels() builds its texts from the same list with
 * the same prefixes, so it matches what the rows show. registerScheduleScreens() lets the router
 * create the widget by name from two route values.
 */
#include "features/bills/ui/schedule_source_links.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/bills/ui/kind_tab/components/detail_sheet.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/linked_item_row.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

using schedule::ScheduleKind;

namespace {

ScheduleKind sourceKindOf(const QString& text) {
  if (text == u"subscription") return ScheduleKind::subscription;
  if (text == u"transfer") return ScheduleKind::transfer;
  if (text == u"paycheck") return ScheduleKind::paycheck;
  // Text that is none of the three above, including an empty string, reads as a bill.
  return ScheduleKind::bill;
}

MaterialIcon iconOf(ScheduleKind kind) {
  switch (kind) {
    case ScheduleKind::subscription: return MaterialIcon::Subscriptions;
    case ScheduleKind::transfer: return MaterialIcon::SwapHoriz;
    case ScheduleKind::paycheck: return MaterialIcon::Payments;
    // Both kinds leave the switch for the shared fallback. sourceKindOf() gives bill but never
    // cardPayment, which is listed to keep the switch complete.
    case ScheduleKind::bill:
    case ScheduleKind::cardPayment: break;
  }
  return MaterialIcon::Receipt;
}

QString prefixOf(ScheduleKind kind) {
  switch (kind) {
    case ScheduleKind::subscription: return QStringLiteral("Subscription: ");
    case ScheduleKind::transfer: return QStringLiteral("Scheduled transfer: ");
    case ScheduleKind::paycheck: return QStringLiteral("Paycheck: ");
    case ScheduleKind::bill:
    case ScheduleKind::cardPayment: break;
  }
  return QStringLiteral("Bill: ");
}

}  // namespace

ScheduleSourceLinks::ScheduleSourceLinks(QString sourceKind, QString sourceId, QWidget* parent)
    : QWidget(parent), sourceKind_(std::move(sourceKind)), sourceId_(std::move(sourceId)) {
  setObjectName(QStringLiteral("ScheduleSourceLinks"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  load();
}

void ScheduleSourceLinks::setSource(const QString& sourceKind, const QString& sourceId) {
  // Compared before sourceId_ is overwritten, otherwise the ids would always match. The new kind
  // is stored either way, but the query runs again only for a new id.
  const bool reload = sourceId != sourceId_;
  sourceKind_ = sourceKind;
  sourceId_ = sourceId;
  if (reload) load();
}

QStringList ScheduleSourceLinks::labels() const {
  QStringList out;
  for (const ScheduleSource& s : links_) out.append(prefixOf(sourceKindOf(s.kind)) + s.name);
  return out;
}

void ScheduleSourceLinks::load() {
  try {
    links_ = recurringBillsDao(AppSession::current()->database()).scheduleSourcesFor(sourceKind_, sourceId_);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading schedule links"), e);
    // Drops the rows of the previous source, so a failed read ends in an empty, hidden widget.
    // rebuild() runs after success and failure alike.
    links_.clear();
  }
  rebuild();
}

// Replaces the rows with one per entry in links_. show() is called only with a parent, because a
// parentless QWidget would open as a window of its own.
void ScheduleSourceLinks::rebuild() {
  clearLayoutLater(column_);
  // No links, no space: hidden widgets take none in the detail's column.
  if (links_.empty()) hide();
  else if (parentWidget()) show();
  QPointer<ScheduleSourceLinks> self(this);
  for (const ScheduleSource& s : links_) {
    const ScheduleKind kind = sourceKindOf(s.kind);
    // The callback holds copies of the kind and id, since `s` refers into links_, which the next
    // load() replaces. The guarded pointer turns null if this widget is destroyed first, and the
    // tap then does nothing.
    auto* row = new LinkedItemRow(iconOf(kind), prefixOf(kind) + s.name, [self, kind, id = s.id] {
      if (self)
        runReportingErrors(self, QStringLiteral("Error opening schedule"),
                           [&] { schedule::openScheduleSourceDetail(self, kind, id); });
    });
    row->setObjectName(QStringLiteral("scheduleLinkRow"));
    column_->addWidget(row);
  }
}

void registerScheduleScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("ScheduleSourceLinks"), [](const RouteArgs& a) -> QWidget* {
    return new ScheduleSourceLinks(a.value(QStringLiteral("sourceKind")).toString(),
                                   a.value(QStringLiteral("sourceId")).toString());
  });
}

}  // namespace cw
