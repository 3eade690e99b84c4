#pragma once

#include <QLabel>

#include "features/dashboard/ui/dashboard_screen.h"
#include "features/shell/ui/app_shell.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {

// Home as the lock screen's unlock leaves it (its first frame has run the
// start's overdue step); null when it did not come within 20 seconds.
inline DashboardScreen* homeAfterUnlock(AppNavigator& nav) {
  DashboardScreen* home = nullptr;
  EXPECT_TRUE(waitFor(
      [&] {
        auto* shell = qobject_cast<AppShell*>(nav.topPage());
        home = shell ? qobject_cast<DashboardScreen*>(shell->tabPage(kTabHome)) : nullptr;
        return home && home->configLoaded();
      },
      20000));
  pumpEvents();
  return home;
}

// Home's "Coming up" rows as shown: "<label> <amount>".
inline QStringList comingUpRows(const QWidget& root) {
  QStringList out;
  for (QWidget* row : root.findChildren<QWidget*>(QStringLiteral("comingUpRow")))
    if (row->isVisible())
      out << row->findChild<QLabel*>(QStringLiteral("lineLabel"))->text() + ' ' +
                 row->findChild<QLabel*>(QStringLiteral("lineAmount"))->text();
  return out;
}

}  // namespace cw::test
