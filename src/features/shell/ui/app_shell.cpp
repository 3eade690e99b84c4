/*
 * Builds the main screen as one stack of tab pages with two sets of navigation around it, a side
 * rail and a top and bottom bar, and shows one set by width. Tab buttons, goToShellTab and posted
 * ShellTabRequests end in selectTab, which builds the page on first use and then brings buttons,
 * icons and layout in line. The screens, the status query and the store come from shellServices(),
 * which has to be filled before a shell is constructed, because the constructor already builds the
 * first tab and starts the status watch. Startup work waits for the first show.
 */
#include "features/shell/ui/app_shell.h"

#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/dashboard_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/schedule/schedule_dates.h"
#include "core/update/update_notifier.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/fab_menu.h"
#include "features/shell/ui/notifications_sheet.h"
#include "platform/secure_storage.h"
#include "core/utils/app_version.h"
#include "shared/widgets/floating_add_button.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/beta_dev_banner.h"
#include "shared/widgets/coinwren_status_mark.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"

namespace cw {

namespace {

struct NavDestination {
  MaterialIcon icon;
  const char* label;
  const char* screen;
};

// Indexed by ShellTab value, so the rows must stay in the enum's order. The last column is the
// name handed to the placeholder page when no screen is supplied for the tab.
const NavDestination kDestinations[kTabCount] = {
    {MaterialIcon::Home, "Home", "DashboardScreen"},
    {MaterialIcon::Receipt, "Transactions", "ExpensesScreen"},
    {MaterialIcon::Event, "Schedule", "BillsScreen"},
    {MaterialIcon::BarChart, "Analytics", "AnalyticsScreen"},
    {MaterialIcon::AccountBalance, "Accounts", "AccountsOverviewScreen"},
    {MaterialIcon::Settings, "Settings", "SettingsScreen"},
};

// Values other than 1 and 2 fall through to the last text, so the starting 0 reads as needing
// attention. statusLevel falls back the same way, which keeps mark and tooltip in agreement.
QString statusTooltip(int status) {
  if (status == kReconciledDone) return QStringLiteral("This month is fully reconciled.");
  if (status == kReconciledInProgress) return QStringLiteral("Reconciliation in progress.");
  return QStringLiteral("Transactions need categorizing or accounts need balancing.");
}

StatusLevel statusLevel(int status) {
  if (status == kReconciledDone) return StatusLevel::done;
  if (status == kReconciledInProgress) return StatusLevel::inProgress;
  return StatusLevel::needsAttention;
}

QToolButton* navButton(const NavDestination& d, bool rail) {
  auto* b = new QToolButton;
  // The open tab is the checked one: a tab to a reader, not a check box.
  setAccessibleRole(b, QAccessible::PageTab);
  b->setText(QLatin1String(d.label));
  b->setCheckable(true);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setIconSize(QSize(24, 24));
  b->setMinimumWidth(rail ? 80 : 64);
  b->setProperty("navLabel", QLatin1String(d.label));
  return b;
}

// The rail in a window shorter than it: its destinations keep their height
// (squeezed, a tool button cuts its label at the baseline) and the rail
// scrolls, as wide as the rail plus the scroll bar while that shows.
class RailScroll : public QScrollArea {
 public:
  explicit RailScroll(QWidget* rail) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Never shorter than its contents ask: taller, the stretch takes the rest.
    rail->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setWidget(rail);
    verticalScrollBar()->installEventFilter(this);
  }
  QSize sizeHint() const override { return {railWidth(), widget()->sizeHint().height()}; }
  // Height 0 lets the window become shorter than the rail; the rail's own minimum then makes this
  // area scroll.
  QSize minimumSizeHint() const override { return {railWidth(), 0}; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The bar's coming and going changes railWidth(), and the surrounding layout keeps the old
    // width until updateGeometry() tells it that the hints are stale.
    if (watched == verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
      updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }

 private:
  int railWidth() const {
    const QScrollBar* bar = verticalScrollBar();
    // isVisibleTo asks whether the bar would show with this area shown, so the width is right even
    // while the narrow layout hides the rail. With a rail hint of 96 and a bar of 14, the result
    // is 96 or 110.
    return widget()->sizeHint().width() + (bar->isVisibleTo(this) ? bar->sizeHint().width() : 0);
  }
};

// A tab's page at the least height it asks, or the height it is given when
// that is more, in an area that scrolls it in a window shorter than that
// (squeezed below its least, a page's texts overlap and are cut).
class LeastHeightPage : public QWidget {
 public:
  explicit LeastHeightPage(QWidget* page) : page_(page) { page->setParent(this); }
  QSize sizeHint() const override { return page_->sizeHint(); }
  // The scroll area keeps its widget at least this high: a page asking 600 scrolls in a 400 high
  // viewport and is stretched to 900 in a 900 high one. Width 0 lets the page shrink with the
  // window, as there is no horizontal bar to reach a cut-off part.
  QSize minimumSizeHint() const override { return {0, page_->minimumSizeHint().height()}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    page_->setGeometry(rect());
  }
  bool event(QEvent* event) override {
    // The page asks for another least height: the area sizes this again.
    if (event->type() == QEvent::LayoutRequest && parentWidget())
      if (QWidget* area = parentWidget()->parentWidget()) {
        // The parent is the area's viewport, the grandparent the area itself. sendEvent handles
        // the request before it returns, so an event on the stack works here; a posted one would
        // have to live on the heap.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(area, &request);
      }
    return QWidget::event(event);
  }

 private:
  QWidget* page_;
};

QScrollArea* pageScroll(QWidget* page) {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(true);
  area->setWidget(new LeastHeightPage(page));
  return area;
}

QWidget* divider(bool vertical) {
  auto* line = new QFrame;
  line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color:%1").arg(cssColor(appColors().outlineVariant)));
  return line;
}

}  // namespace

// One mutable set for the process, created on the first call. Its function fields may be empty, so
// the code here tests them before calling.
ShellServices& shellServices() {
  static ShellServices services;
  return services;
}

ShellTabRequests& ShellTabRequests::instance() {
  static ShellTabRequests requests;
  return requests;
}

// Version 1.4.0 gives beta_dialog_seen_v1.4.0, so a new version has its own key and shows the
// notice again.
QString betaDialogKey(const QString& version) { return QStringLiteral("beta_dialog_seen_v") + version; }

QString betaDialogText(const QString& version, const QString& supportAddress) {
  QString text = QStringLiteral("Coinwren v") + version +
                 QStringLiteral(" is a beta build.\n\nData may change format between updates. Backups are saved "
                                "automatically each time you unlock the app.");
  // A build without a support address has no one to name.
  const QString address = supportAddress.trimmed();
  if (!address.isEmpty()) text += QStringLiteral("\n\nFor issues or feedback, please contact:\n") + address;
  return text;
}

AppShell* AppShell::maybeOf(const QWidget* inside) {
  for (const QWidget* w = inside; w; w = w->parentWidget())
    if (auto* shell = qobject_cast<AppShell*>(const_cast<QWidget*>(w))) return shell;
  return nullptr;
}

// Without an enclosing shell, the pages above the dashboard are popped first, so that the shell is
// in view when the posted tab opens. set() emits changed at once, and a shell living on this
// thread handles it before the call returns.
void goToShellTab(QWidget* context, int tab) {
  if (AppShell* shell = AppShell::maybeOf(context)) {
    shell->selectTab(tab);
    return;
  }
  if (auto* nav = AppNavigator::root())
    nav->popUntil([](const AppNavigator::Entry& e) { return e.settings.name == QLatin1String("/dashboard"); });
  ShellTabRequests::instance().set(tab);
}

AppShell::AppShell(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("appShell"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new BetaDevBanner);

  topBar_ = new QWidget;
  topBar_->setObjectName(QStringLiteral("mobileTopBar"));
  topBar_->setFixedHeight(44);
  topBar_->setAutoFillBackground(true);
  QPalette pal = topBar_->palette();
  pal.setColor(QPalette::Window, appColors().surfaceContainerLow);
  topBar_->setPalette(pal);
  column->addWidget(topBar_);

  auto* body = new QWidget;
  auto* bodyRow = new QHBoxLayout(body);
  bodyRow->setContentsMargins(0, 0, 0, 0);
  bodyRow->setSpacing(0);
  rail_ = new QWidget;
  rail_->setObjectName(QStringLiteral("navigationRail"));
  // Tab reads the page first, then the rail that leads to other pages.
  railScroll_ = new RailScroll(rail_);
  setFocusRegion(railScroll_, FocusRegion::afterContent);
  bodyRow->addWidget(railScroll_);
  railDivider_ = divider(true);
  bodyRow->addWidget(railDivider_);
  pages_ = new QStackedWidget;
  // Only the first tab's screen is built now; each other one when first
  // selected, so the unlock does not wait for six screens and their reads.
  for (int i = 0; i < kTabCount; ++i) {
    // An empty page per tab makes stack index and tab number equal from the start, which
    // ensureTabBuilt, selectTab and refreshSelection rely on.
    auto* pending = new QWidget;
    pending->setObjectName(QStringLiteral("pendingTab"));
    pages_->addWidget(pending);
  }
  built_.fill(false);
  ensureTabBuilt(tab_);
  bodyRow->addWidget(pages_, 1);
  column->addWidget(body, 1);

  bottomBar_ = new QWidget;
  bottomBar_->setObjectName(QStringLiteral("bottomBar"));
  setFocusRegion(bottomBar_, FocusRegion::afterContent);
  bottomBar_->setAutoFillBackground(true);
  QPalette barPal = bottomBar_->palette();
  barPal.setColor(QPalette::Window, appColors().surfaceContainer);
  bottomBar_->setPalette(barPal);
  column->addWidget(bottomBar_);

  buildRail();
  buildMobile();

  // A direct child of the shell that sits in no layout, so it can float over the pages;
  // applyLayout positions it.
  mobileFab_ = new QPushButton(this);
  mobileFab_->setObjectName(QStringLiteral("shell_fab"));
  mobileFab_->setToolTip(QStringLiteral("Add"));
  mobileFab_->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimaryContainer));
  mobileFab_->setIconSize(QSize(24, 24));
  mobileFab_->setFixedSize(FloatingAddButton::kSide, FloatingAddButton::kSide);
  mobileFab_->setStyleSheet(QStringLiteral("QPushButton{background:%1;border-radius:16px;}")
                                .arg(cssColor(appColors().primaryContainer)));
  connect(mobileFab_, &QPushButton::clicked, this, [this] { showFabMenu(this); });

  connect(&ShellTabRequests::instance(), &ShellTabRequests::changed, this, [this] {
    const std::optional<int> request = ShellTabRequests::instance().value();
    if (!request) return;
    // Cleared before the tab is selected, so a request is taken once. Clearing emits changed
    // again; that nested call finds no value and returns at the check above.
    ShellTabRequests::instance().set(std::nullopt);
    selectTab(*request);
  });
  connect(&UpdateNotifier::instance(), &UpdateNotifier::changed, this, &AppShell::refreshUpdateBadges);

  // The month's status, from the first of the month to now, fixed at creation.
  if (AppSession* session = AppSession::current(); session && shellServices().reconciliationStatus) {
    auto db = session->databasePtr();
    const qint64 to = nowMs();
    const QDate today = QDateTime::fromMSecsSinceEpoch(to).date();
    // A shell created on 17 May at 15:30 asks for 1 May 00:00 local time up to 15:30 on the 17th;
    // later runs of the watch reuse both bounds.
    const qint64 from = localMidnight(QDate(today.year(), today.month(), 1)).toMSecsSinceEpoch();
    auto query = shellServices().reconciliationStatus;
    // Snapshots and every money row move the balance half of the status.
    statusWatch_ = db->watch<int>(
        DashboardDao::monthMarkTables(), [db, query, from, to] { return query(*db, from, to); },
        [this](const int& value) {
          status_ = value;
          mark_->setLevel(statusLevel(value));
          // Needs buildRail to have run, which creates mark_. Adding the mark to the tile's layout
          // made the tile its parent, so the tooltip lands on the tile.
          mark_->parentWidget()->setToolTip(statusTooltip(value));
        });
  }
  // These three use the rail, bar and button pointers without checking them, so they come after
  // buildRail, buildMobile and the floating button.
  applyLayout();
  refreshSelection();
  refreshUpdateBadges();
}

AppShell::~AppShell() = default;

QWidget* AppShell::makeBellButton() {
  auto* bell = new QToolButton;
  bell->setObjectName(QStringLiteral("notificationBell"));
  bell->setToolTip(QStringLiteral("Notifications"));
  bell->setAutoRaise(true);
  bell->setIcon(materialIcon(MaterialIcon::Notifications, appColors().onSurfaceVariant));
  bell->setIconSize(QSize(24, 24));
  connect(bell, &QToolButton::clicked, this, [this] { NotificationsSheet::open(this); });
  return new NotificationBadge(bell);
}

void AppShell::buildRail() {
  auto* col = new QVBoxLayout(rail_);
  col->setContentsMargins(8, 12, 8, 12);
  col->setSpacing(4);
  auto* tile = new QPushButton;
  tile->setObjectName(QStringLiteral("statusTile"));
  tile->setFixedSize(56, 56);
  // The channels are 31, 92 and 80; the sheet repeats them with alpha 20 for the fill, 89 for the
  // border and 46 while pressed.
  const QColor tint(0xFF1F5C50);
  // The sheet's least button height replaces the fixed one: 54 and the
  // border keep the tile square round its mark.
  tile->setStyleSheet(QStringLiteral("QPushButton{background:rgba(%1,%2,%3,20);border:1px solid rgba(%1,%2,%3,89);"
                                     "border-radius:12px;padding:0px;min-height:54px;} "
                                     "QPushButton:pressed{background:rgba(%1,%2,%3,46);}")
                          .arg(tint.red())
                          .arg(tint.green())
                          .arg(tint.blue()));
  tile->setToolTip(statusTooltip(0));
  tile->setAccessibleName(QStringLiteral("Reconciliation status"));
  auto* tileLayout = new QVBoxLayout(tile);
  // 7 on both sides leaves 56 - 14 = 42, the size of the mark below.
  tileLayout->setContentsMargins(7, 7, 7, 7);
  mark_ = new CoinwrenStatusMark(StatusLevel::needsAttention, 42);
  mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
  tileLayout->addWidget(mark_);
  connect(tile, &QPushButton::clicked, this, &AppShell::showIconLegend);
  col->addWidget(tile, 0, Qt::AlignHCenter);
  col->addSpacing(10);
  col->addWidget(divider(false));
  for (int i = 0; i < kTabCount; ++i) {
    QToolButton* b = navButton(kDestinations[i], true);
    connect(b, &QToolButton::clicked, this, [this, i] { selectTab(i); });
    railButtons_.append(b);
    col->addWidget(b, 0, Qt::AlignHCenter);
  }
  col->addStretch(1);
  col->addWidget(divider(false));
  col->addWidget(makeBellButton(), 0, Qt::AlignHCenter);
  col->addSpacing(8);
  auto* add = new QPushButton;
  add->setObjectName(QStringLiteral("shell_rail_fab"));
  add->setToolTip(QStringLiteral("Add"));
  add->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimaryContainer));
  add->setFixedSize(40, 40);
  add->setStyleSheet(QStringLiteral("QPushButton{background:%1;border-radius:12px;}")
                         .arg(cssColor(appColors().primaryContainer)));
  connect(add, &QPushButton::clicked, this, [this] { showFabMenu(this); });
  col->addWidget(add, 0, Qt::AlignHCenter);
}

void AppShell::buildMobile() {
  auto* top = new QHBoxLayout(topBar_);
  top->setContentsMargins(16, 0, 4, 0);
  auto* name = new QLabel(QStringLiteral("Coinwren"));
  setTextRole(name, TextRole::TitleSmall);
  QFont f = name->font();
  f.setBold(true);
  name->setFont(f);
  top->addWidget(name, 1);
  top->addWidget(makeBellButton());
  mobileSettings_ = new QToolButton;
  mobileSettings_->setObjectName(QStringLiteral("mobileSettings"));
  mobileSettings_->setToolTip(QStringLiteral("Settings"));
  mobileSettings_->setAutoRaise(true);
  mobileSettings_->setIconSize(QSize(24, 24));
  connect(mobileSettings_, &QToolButton::clicked, this, [] {
    // A page of its own, not the Settings tab.
    if (auto* nav = AppNavigator::root()) {
      QWidget* screen = shellServices().tabScreen ? shellServices().tabScreen(kTabSettings) : nullptr;
      nav->push(screen ? screen : makePlaceholderPage(QStringLiteral("Settings"), QStringLiteral("SettingsScreen")));
    }
  });
  top->addWidget(mobileSettings_);

  auto* row = new QHBoxLayout(bottomBar_);
  row->setContentsMargins(8, 4, 8, 4);
  for (size_t s = 0; s < kMobileSlotOrder.size(); ++s) {
    // Slot and tab numbers differ at the end: slot 3 holds tab 4 (Accounts) and slot 4 holds tab 3
    // (Analytics). The click handler captures the tab, not the slot.
    const int tab = kMobileSlotOrder[s];
    QToolButton* b = navButton(kDestinations[tab], false);
    connect(b, &QToolButton::clicked, this, [this, tab] { selectTab(tab); });
    slotButtons_.append(b);
    row->addWidget(b, 1);
  }
}

void AppShell::ensureTabBuilt(int tab) {
  if (built_[size_t(tab)]) return;
  // Marked before the screen is made, so a call that comes back here for the same tab during
  // construction does not build a second one.
  built_[size_t(tab)] = true;
  QWidget* screen = shellServices().tabScreen ? shellServices().tabScreen(tab) : nullptr;
  if (!screen) screen = makePlaceholderPage(QLatin1String(kDestinations[tab].label), QLatin1String(kDestinations[tab].screen),
                                            /*withBack=*/false);  // a tab is no pushed page
  screens_[size_t(tab)] = screen;
  QWidget* pending = pages_->widget(tab);
  // For tab 2 the new page goes in at 2 and the placeholder moves to 3; removing it brings the
  // later tabs back to their own numbers. The stack's current index can shift meanwhile, so
  // callers set it again afterwards.
  pages_->insertWidget(tab, pageScroll(screen));
  pages_->removeWidget(pending);
  delete pending;
}

// Gives the bare screen, not the scroll area around it that the stack holds.
QWidget* AppShell::tabPage(int tab) const {
  if (tab < 0 || tab >= kTabCount) return nullptr;
  return screens_[size_t(tab)];
}

void AppShell::selectTab(int tab) {
  // Numbers outside the tabs are ignored, which matters because requests carry a plain int.
  if (tab < 0 || tab >= kTabCount) return;
  ensureTabBuilt(tab);
  if (tab != tab_) {
    tab_ = tab;
    pages_->setCurrentIndex(tab);
  }
  // Also needed when the open tab is clicked again: the checkable button has already unchecked
  // itself, and this checks it again.
  refreshSelection();
  applyLayout();
}

void AppShell::refreshSelection() {
  // Repeated here for the constructor, where swapping the first placeholder leaves the stack on
  // another page.
  pages_->setCurrentIndex(tab_);
  for (int i = 0; i < railButtons_.size(); ++i) railButtons_[i]->setChecked(i == tab_);
  // Settings has no slot, so slot 0 is checked while it is open. Analytics, tab 3, gives slot 4.
  const int slot = mobileSlotForTab(tab_).value_or(0);
  for (int s = 0; s < slotButtons_.size(); ++s) slotButtons_[s]->setChecked(s == slot);
  // Comes after the check states, because the slot icons take their colour from isChecked().
  refreshUpdateBadges();
}

// Redraws the navigation icons as a whole, since colour and dot are painted into the same pixmap.
// It runs on a selection change and when the update notifier reports one.
void AppShell::refreshUpdateBadges() {
  const bool dot = UpdateNotifier::instance().info().has_value();
  auto iconFor = [&](int i, bool selected) {
    const QColor c = selected ? appColors().onSecondaryContainer : appColors().onSurfaceVariant;
    QPixmap pm = materialPixmap(kDestinations[i].icon, 24, c, devicePixelRatioF());
    if (i == kTabSettings && dot) {
      QPainter p(&pm);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(appColors().error);
      const qreal d = 7 * pm.devicePixelRatio();
      p.drawEllipse(QRectF(pm.width() - d, 0, d, d));
    }
    return QIcon(pm);
  };
  for (int i = 0; i < railButtons_.size(); ++i) railButtons_[i]->setIcon(iconFor(i, i == tab_));
  for (int s = 0; s < slotButtons_.size(); ++s)
    slotButtons_[s]->setIcon(iconFor(kMobileSlotOrder[s], slotButtons_[s]->isChecked()));
  mobileSettings_->setIcon(iconFor(kTabSettings, false));
  mobileSettings_->setProperty("updateDot", dot);
  if (!railButtons_.isEmpty()) railButtons_[kTabSettings]->setProperty("updateDot", dot);
}

void AppShell::applyLayout() {
  // Width 900 gets the rail, 899 the two bars. The stack of pages is the same in both, so a resize
  // across the limit keeps the open tab.
  wide_ = width() >= kRailBreakpoint;
  railScroll_->setVisible(wide_);
  railDivider_->setVisible(wide_);
  topBar_->setVisible(!wide_);
  bottomBar_->setVisible(!wide_);
  const bool fab = !wide_ && tab_ == kTabHome;
  mobileFab_->setVisible(fab);
  if (fab) {
    // The hint is used instead of the height because the bar may have been made visible just above
    // and not laid out yet.
    const int barHeight = bottomBar_->sizeHint().height();
    mobileFab_->move(width() - FloatingAddButton::kSide - FloatingAddButton::kMargin,
                     height() - barHeight - FloatingAddButton::kSide - FloatingAddButton::kMargin);
    mobileFab_->raise();
  }
}

void AppShell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

void AppShell::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget can be shown many times; the flag keeps the startup work to the first.
  if (started_) return;
  started_ = true;
  QPointer<AppShell> self(this);
  // Delay 0 runs this from the event loop once the show event has been handled, so the database
  // write and the dialog do not hold it up.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    if (AppSession* session = AppSession::current()) {
      try {
        OnboardingDao(session->database()).markAllComplete();
      } catch (const std::exception&) {
        // Marking is best effort.
      }
    }
    // This just starts a timer, so the beta notice below does not wait for it. The shell may be
    // gone when it fires, hence the second check of self.
    QTimer::singleShot(shellServices().updateCheckDelayMs, self, [self] {
      if (self) UpdateNotifier::instance().checkOnStartup();
    });
    self->maybeShowBetaDialog();
  });
}

// Does nothing without a store. If reading or writing throws, the notice is skipped, since one
// that cannot be recorded would come back at the next start.
void AppShell::maybeShowBetaDialog() {
  SecureStorage* store = shellServices().secureStorage;
  if (!store) return;
  const QString version = AppVersion::current();
  const QString key = betaDialogKey(version);
  try {
    // A missing entry is an empty optional, which compares unequal to the text, so the first run
    // goes on.
    if (store->read(key) == QStringLiteral("1")) return;
    // Written first: the notice shows at most once per version.
    store->write(key, QStringLiteral("1"));
  } catch (const std::exception&) {
    return;
  }
  const QString text = betaDialogText(version, shellServices().supportAddress);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("betaDialog"));
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(24, 24, 24, 16);
  col->addWidget(new IconView(MaterialIcon::Science, 36, QColor(0xFFE65100)), 0, Qt::AlignHCenter);
  auto* title = new QLabel(QStringLiteral("Beta Build"));
  title->setAlignment(Qt::AlignCenter);
  setTextRole(title, TextRole::HeadlineSmall);
  col->addWidget(title);
  auto* body = new QLabel(text);
  body->setObjectName(QStringLiteral("betaText"));
  body->setWordWrap(true);
  col->addWidget(body);
  auto* ok = new QPushButton(QStringLiteral("Got it"));
  setButtonVariant(ok, ButtonVariant::Text);
  col->addWidget(ok, 0, Qt::AlignRight);
  OverlayOptions options;
  options.barrierDismissible = false;
  ModalOverlay* overlay = ModalOverlay::open(this, content, options);
  connect(ok, &QPushButton::clicked, overlay, [overlay] { overlay->finish(); });
}

void AppShell::showIconLegend() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("iconLegend"));
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(24, 24, 24, 16);
  auto* head = new QHBoxLayout;
  head->addWidget(new CoinwrenStatusMark(StatusLevel::done, 36));
  head->addSpacing(12);
  auto* title = new QLabel(QStringLiteral("Reconciliation Status"));
  setTextRole(title, TextRole::HeadlineSmall);
  head->addWidget(title, 1);
  col->addLayout(head);
  col->addWidget(new QLabel(QStringLiteral("The dot in the notebook corner shows how this month is going:")));
  col->addSpacing(16);
  struct Dot {
    QRgb color;
    const char* label;
    const char* text;
  };
  // The red and green texts repeat those in statusTooltip word for word, so a change belongs in
  // both places.
  const Dot dots[] = {
      {0xFFC0392B, "Red -- needs attention", "Transactions need categorizing or accounts need balancing."},
      {0xFFD9A21B, "Amber -- in progress", "You started this month but there is still some to finish."},
      {0xFF3FB58F, "Green -- done", "This month is fully reconciled."},
  };
  for (const Dot& d : dots) {
    auto* row = new QHBoxLayout;
    auto* circle = new QLabel;
    circle->setFixedSize(18, 18);
    // A radius of 9 on an 18 pixel square makes the circle. name() drops the alpha, so 0xFFC0392B
    // becomes #c0392b.
    circle->setStyleSheet(QStringLiteral("background:%1;border-radius:9px;border:0.5px solid rgba(0,0,0,66);")
                              .arg(QColor(d.color).name()));
    row->addWidget(circle, 0, Qt::AlignTop);
    row->addSpacing(12);
    auto* texts = new QVBoxLayout;
    auto* label = new QLabel(QLatin1String(d.label));
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    texts->addWidget(label);
    auto* desc = new QLabel(QLatin1String(d.text));
    desc->setWordWrap(true);
    texts->addWidget(desc);
    row->addLayout(texts, 1);
    col->addLayout(row);
    col->addSpacing(8);
  }
  auto* ok = new QPushButton(QStringLiteral("Got it"));
  setButtonVariant(ok, ButtonVariant::Text);
  col->addWidget(ok, 0, Qt::AlignRight);
  ModalOverlay* overlay = ModalOverlay::open(this, content, OverlayOptions{});
  connect(ok, &QPushButton::clicked, overlay, [overlay] { overlay->finish(); });
}

}  // namespace cw
