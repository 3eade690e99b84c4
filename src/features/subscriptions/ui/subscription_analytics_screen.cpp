/*
 * Shows subscription spending for one year in two tabs, and one subscription's history on a screen
 * of its own. The first screen holds the year and rebuilds the visible tab through rebuildPage()
 * when the tab or the year changes, so both tabs get the same year. Its app bar button reads the
 * subscriptions, offers them in a picker sheet and opens the detail route with the picked id. The
 * detail screen reads its data once, in its constructor, and then chooses between spinner, empty
 * message and chart.
 */
#include "features/subscriptions/ui/subscription_analytics_screen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/error_logger.h"
#include "features/shell/ui/fab_quick_add.h"
#include "features/subscriptions/subscriptions_list_logic.h"
#include "features/subscriptions/ui/components/subscription_charts.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {
// The icon font's "list" glyph; the shared set has no name for it.
constexpr auto kAnalyticsListIcon = static_cast<MaterialIcon>(0xe896);
}  // namespace

SubscriptionAnalyticsScreen::SubscriptionAnalyticsScreen(QWidget* parent)
    : QWidget(parent), year_(clockNow().date().year()) {
  setObjectName(QStringLiteral("SubscriptionAnalyticsScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* pick = makeButton(QStringLiteral("Subscriptions"), ButtonVariant::Text);
  pick->setObjectName(QStringLiteral("pickSubscription"));
  pick->setIcon(materialIcon(kAnalyticsListIcon, appColors().primary));
  connect(pick, &QPushButton::clicked, this, &SubscriptionAnalyticsScreen::showSubscriptionPicker);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Subscription Spending"), true, {pick}));
  tabs_ = new QTabBar;
  tabs_->setObjectName(QStringLiteral("analyticsTabs"));
  tabs_->setExpanding(true);
  tabs_->setDrawBase(false);
  // The tabs are added before currentChanged is connected: QTabBar emits that signal when its
  // first tab becomes current, and the page would otherwise be built twice at the start.
  tabs_->addTab(QStringLiteral("Monthly"));
  tabs_->addTab(QStringLiteral("Year-over-Year"));
  column->addWidget(tabs_);
  pageHolder_ = new QVBoxLayout;
  column->addLayout(pageHolder_, 1);
  // Pages are not kept: one shown again is made again and reads again.
  connect(tabs_, &QTabBar::currentChanged, this, [this] { rebuildPage(); });
  rebuildPage();
}

// The year is kept in the screen and not in a page, so it survives a tab change. Setting the year
// already shown still rebuilds the page.
void SubscriptionAnalyticsScreen::setYear(int year) {
  year_ = year;
  rebuildPage();
}

// Goes through the tab bar and lets its signal replace the page. Asking for the tab already shown
// emits nothing, so nothing is rebuilt.
void SubscriptionAnalyticsScreen::showTab(int index) { tabs_->setCurrentIndex(index); }

void SubscriptionAnalyticsScreen::rebuildPage() {
  discardWidget(page_);
  if (tabs_->currentIndex() == 1) {
    page_ = new YoyAnalyticsTab(year_);
  } else {
    // A year chosen in the Monthly tab comes back through this callback, and setYear() then
    // replaces that very tab. The guarded pointer turns the call into nothing once the screen is
    // gone.
    QPointer<SubscriptionAnalyticsScreen> self(this);
    page_ = new MonthlyAnalyticsTab(year_, [self](int year) {
      if (self) self->setYear(year);
    });
  }
  pageHolder_->addWidget(page_);
}

void SubscriptionAnalyticsScreen::showSubscriptionPicker() {
  if (!AppSession::isUnlocked()) return;
  std::vector<SubscriptionRow> rows;
  // The read fills rows before the next check; if it fails, the error is reported and no sheet
  // opens.
  if (!runReportingErrors(this, QStringLiteral("Error loading subscriptions"),
                          [&] { rows = SubscriptionsDao(AppSession::current()->database()).getAll(); }))
    return;
  if (rows.empty()) {
    Snackbar::show(this, QStringLiteral("No subscriptions found."), 4000);
    return;
  }
  auto* sheet = new PickerSheetFrame(QStringLiteral("Select a Subscription"));
  sheet->setObjectName(QStringLiteral("SubscriptionPickerSheet"));
  for (const SubscriptionRow& r : rows) {
    auto* icon = new QLabel;
    icon->setPixmap(materialPixmap(MaterialIcon::Autorenew, 22, appColors().primary));
    ClickableRow* row =
        makePickerRow(icon, r.name, plainDollars(r.amount) + QStringLiteral(" / ") + r.billingCycle, false);
    row->setObjectName(QStringLiteral("subscriptionPickerRow"));
    // The id is copied into the handler because rows is local to this method and must not be
    // needed by a later click.
    connect(row, &ClickableRow::clicked, sheet, [sheet, id = r.id] { sheet->finish(id); });
    sheet->list()->addWidget(row);
  }
  openPickerAdaptive(this, sheet, [](const QVariant& result) {
    if (const auto id = pickedId(result)) pushNamedRoute(QStringLiteral("/subscriptions/analytics/detail"), *id);
  });
}

SubscriptionAnalyticsDetailScreen::SubscriptionAnalyticsDetailScreen(QString id, QWidget* parent)
    : QWidget(parent), id_(std::move(id)) {
  setObjectName(QStringLiteral("SubscriptionAnalyticsDetailScreen"));
  setAutoFillBackground(true);
  if (AppSession::isUnlocked()) {
    try {
      SubscriptionsDao dao(AppSession::current()->database());
      // row_ is filled before months_, and loading_ is cleared only after both reads. If the
      // second one throws, the title shows the name above a spinner. A locked session skips the
      // reads and keeps the spinner too.
      row_ = dao.getById(id_);
      months_ = dao.perSubscriptionMonthly(id_);
      loading_ = false;
    } catch (const std::exception& e) {
      // The spinner stays; the failure is in the log.
      AppErrorLogger::log(QStringLiteral("Error loading subscription history"), e);
    }
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, title(), true));
  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 16, 16, 16);
  column->addLayout(body, 1);
  if (loading_) {
    body->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  } else if (months_.empty()) {
    auto* empty = makeLabel(QStringLiteral("No linked charges found."), TextRole::BodyMedium, true);
    empty->setObjectName(QStringLiteral("noLinkedCharges"));
    body->addWidget(empty, 0, Qt::AlignCenter);
  } else {
    body->addWidget(new SubscriptionDetailChart(months_));
    body->addStretch(1);
  }
}

// The constructor calls this after its reads, so the app bar can carry the name. The general title
// stands in when row_ is empty.
QString SubscriptionAnalyticsDetailScreen::title() const {
  return row_ ? row_->name : QStringLiteral("Subscription History");
}

}  // namespace cw
