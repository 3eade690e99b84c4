#include "features/dashboard/ui/dashboard_screen.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/db_paths.h"
#include "core/error_logger.h"
#include "core/events/refresh_bus.h"
#include "features/ai/data/ai_model_registry.h"
#include "features/dashboard/dashboard_alerts.h"
#include "features/dashboard/dashboard_widget_registry.h"
#include "features/dashboard/ui/bento/check_in_chip.h"
#include "features/dashboard/ui/bento/dashboard_bento_layout.h"
#include "features/dashboard/ui/components/dashboard_banners.h"
#include "features/dashboard/ui/components/empty_dashboard.h"
#include "features/dashboard/ui/widgets/widget_picker_sheet.h"
#include "features/quests/ui/quest_ring_overlay.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "features/shell/ui/fab_quick_add.h"
#include "shared/models/option_labels.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/floating_add_button.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/painted_part.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr MaterialIcon kIconSync = MaterialIcon(0xe627);
constexpr MaterialIcon kDashboardRobotIcon = MaterialIcon(0xf06c);
constexpr MaterialIcon kIconDashboardCustomize = MaterialIcon(0xe99b);
const QString kSimpleView = QStringLiteral("simple");
const QString kTilesView = QStringLiteral("tiles");

// Pushes a named route on the root navigator; onClosed runs when its page
// goes away.
void pushRouteThen(const QString& route, std::function<void()> onClosed = {}) {
  AppNavigator* nav = AppNavigator::root();
  if (!nav) return;
  nav->pushNamed(route);
  QWidget* page = nav->topPage();
  if (page && onClosed) QObject::connect(page, &QObject::destroyed, [cb = std::move(onClosed)] { cb(); });
}

// The app bar's day over "Home", painted where their two labels stood.
class HomeTitles : public QWidget {
 public:
  explicit HomeTitles(const QString& day)
      : day_(day, textFont(TextRole::LabelMedium), appColors().onSurfaceVariant), title_(QStringLiteral("Home"), titleFont()) {
    setObjectName(QStringLiteral("dashboardTitles"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    dayPart_ = new PaintedPartItem(day_.labelSize());
    column->addItem(dayPart_);
    titlePart_ = new PaintedPartItem(title_.labelSize());
    column->addItem(titlePart_);
    setAccessibleRole(this, QAccessible::Heading);  // the page's title
    setAccessibleName(title_.value);
    setAccessibleDescription(day_.value);
  }
  QString day() const { return day_.value; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    day_.paint(p, dayPart_->geometry(), day_.ink);
    title_.paint(p, titlePart_->geometry(), palette().color(QPalette::WindowText));
  }

 private:
  static QFont titleFont() {
    QFont f = textFont(TextRole::TitleLarge);
    f.setWeight(QFont::Bold);
    return f;
  }
  PaintedText day_;
  PaintedText title_;
  // Owned by the layout.
  PaintedPartItem* dayPart_ = nullptr;
  PaintedPartItem* titlePart_ = nullptr;
};

}  // namespace

DashboardScreenServices& dashboardScreenServices() {
  static DashboardScreenServices services;
  return services;
}

DashboardScreen::DashboardScreen(QWidget* parent) : QWidget(parent), bodyBuild_(this, [this] { rebuildBody(); }) {
  setObjectName(QStringLiteral("DashboardScreen"));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  appBar_ = new QWidget;
  appBar_->setObjectName(QStringLiteral("dashboardAppBar"));
  page->addWidget(appBar_);
  // The body's column is a layout of the page's, not a widget of its own.
  bodyColumn_ = new QVBoxLayout;
  bodyColumn_->setContentsMargins(0, 0, 0, 0);
  bodyColumn_->setSpacing(0);
  page->addLayout(bodyColumn_, 1);
  // Made parentless, the screen learns its window's width from its first
  // resize, which comes before its first paint: the parts that follow the
  // width (the chip) wait for it rather than being made twice.
  widthKnown_ = window()->testAttribute(Qt::WA_Resized) || window()->isVisible();
  wide_ = windowWidthOf(this) >= kWideFrom;

  AppSession* session = AppSession::current();
  if (!session) {
    // Locked: nothing is queried.
    rebuildAppBar();
    rebuildBody();
    return;
  }
  db_ = session->databasePtr();
  AppDatabase& db = *db_;

  // 1. The cut-off time, fixed for the screen's life.
  now_ = nowMs();
  // After the first frame: the overdue pending rows, the loads and the model
  // check. Asked for before any query, so it runs ahead of their first turn
  // and those first reads already see the rows it writes (no second round).
  runAfterPaint(this, [this] { afterFirstFrame(); });
  // 2. Whether a bank account exists; the balance goes to the home display.
  // The body is built on the turn after: the view-model's first results,
  // which land in the same turn, are then in it (its tiles are built once).
  QPointer<DashboardScreen> self(this);
  hasData_ = dashboardDao(db).watchHasAnyData(
      [this](const bool& any) {
        hasDataValue_ = any;
        bodyBuild_.request();
      },
      [this](const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Dashboard (has data)"), e);
        hasDataFailed_ = true;
        bodyBuild_.request();
      });
  // 3-4. The bill and balance queries, shared with the view-model.
  // The balance query runs once: the view-model passes its values on.
  inputs_ = DashboardWidgetInputs::forDashboard(db, now_);
  // Its first reload waits for the first frame with the other loads; later
  // ones (a refresh) run at once.
  auto firstReload = std::make_shared<bool>(true);
  provider_ = std::make_unique<HomeBentoProvider>(db, inputs_, [this, firstReload](std::function<void()> reload) {
    if (!*firstReload) return reload();
    *firstReload = false;
    heldLoads_.push_back(std::move(reload));
  });
  provider_->setTabListener([](double tab) { HomeWidgetService::updateTAB(tab); });
  providerListener_ = provider_->addListener([this] {
    // Only the assistant button follows the view-model in the app bar.
    if (aiShown_ != (provider_->aiAllowed() && !editMode_)) rebuildAppBar();
    // 6. Cards at or over their spending alert limit, from the view-model's
    // cards: a watch of its own read every card's figures a second time.
    std::vector<CreditCardWithStats> over = alerts::cardsOverAlertLimit(provider_->cards());
    if (over != ccOverLimit_) {
      ccOverLimit_ = std::move(over);
      refreshLayout();
    }
  });
  // 5. Snapshot health, and the card charges total on its own: the
  // estimates do not read the charges, so a charge alone never reaches them.
  snapshotHealth_ = balanceDao(db).watchSnapshotHealth([self](const SnapshotHealthSummary& summary) {
    if (!self) return;
    self->health_ = summary;
    self->refreshLayout();
  });
  ccChargesTotal_ = balanceDao(db).watchActiveCcChargesTotal(
      [this](const double& total) {
        activeCcChargesTotal_ = total;
        refreshLayout();
      },
      logStreamError("Dashboard", "active card charges"));

  rebuildAppBar();
  rebuildBody();

  // 7. The loads of creation, in order, after the first frame (held until
  // then unless a test runs them).
  auto run = dashboardScreenServices().runLoads;
  if (!run) run = [this](std::function<void()> f) { heldLoads_.push_back(std::move(f)); };
  nudgeLoadHeld_ = true;
  run([self] {
    if (!self) return;
    self->nudgeLoadHeld_ = false;
    self->loadNudge();
  });
  // A new entry can end or start a nudge; nothing waits for a restart. While
  // the held load is still to run, it reads after any such change itself
  // (the watch's first run would be a second read of the same rows).
  nudgeTables_ = db.watchChanges(DashboardDao::nudgeTables(), [self] {
    if (self && !self->nudgeLoadHeld_) self->loadNudge();
  });
  run([self] {
    if (self) self->loadSecurityNudge();
  });
  run([self] {
    if (self) self->loadKeptDrafts();
  });
  run([self] {
    if (self) {
      self->showLocationFallback_ = DbPaths::locationFallbackPending;
      self->rebuildBanners();
    }
  });
  run([self] {
    if (self) self->loadConfiguration();
  });
  ccAlertsLoadHeld_ = true;
  run([self] {
    if (!self) return;
    self->ccAlertsLoadHeld_ = false;
    self->loadCcAlerts();
  });
  // A payment or a charge moves what is due: the alerts follow each write,
  // as Pay now does.
  ccAlertTables_ = db.watchChanges(CreditCardsDao::alertTables(), [self] {
    if (self && !self->ccAlertsLoadHeld_) self->loadCcAlerts();
  });
}

DashboardScreen::~DashboardScreen() {
  // The layout reads the view-model: gone first.
  delete layout_;
  layout_ = nullptr;
  snapshotHealth_ = EstimatedBalancesListener();
  ccChargesTotal_ = Subscription();
  hasData_ = Subscription();
  nudgeTables_ = Subscription();
  ccAlertTables_ = Subscription();
  if (provider_) provider_->dispose();
  if (db_) HomeWidgetService::clearTAB();
}

bool DashboardScreen::isWide() const { return windowWidthOf(this) >= kWideFrom; }

// Loads ------------------------------------------------------------------------------

void DashboardScreen::loadNudge() {
  if (!db_) return;
  std::optional<NudgeInfo> nudge;
  try {
    nudge = dashboardDao(*db_).getNudgeInfo();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Dashboard (nudge)"), e);
  }
  nudge_ = nudge;
  nudgeLoading_ = false;
  refreshLayout();
}

void DashboardScreen::loadSecurityNudge() {
  const DashboardScreenServices& s = dashboardScreenServices();
  if (!s.hasWrappedMasterKey || !s.hasMasterPhraseSet) return;
  bool show = false;
  try {
    const bool wrapped = s.hasWrappedMasterKey();
    const bool phrase = s.hasMasterPhraseSet();
    show = !wrapped && !phrase;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Dashboard (security check)"), e);
    return;
  }
  showSecurityNudge_ = show;
  rebuildBanners();
}

void DashboardScreen::loadKeptDrafts() {
  keptDrafts_ = keptDrafts();
  rebuildBanners();
}

void DashboardScreen::openKeptDraft(size_t index) {
  if (index >= keptDrafts_.size()) return;
  const KeptDraft draft = keptDrafts_[index];
  // The form takes the draft as it opens: the banner no longer offers it.
  keptDrafts_.erase(keptDrafts_.begin() + std::ptrdiff_t(index));
  rebuildBanners();
  openRoutedForm(this, draft.route, draft.arguments);
}

void DashboardScreen::loadConfiguration() {
  if (!db_) return;
  DashboardTileConfig loaded;
  bool tiles = false;
  try {
    AppConfigDao& config = appConfigDao(*db_);
    loaded.order = DashboardWidgetRegistry::resolveOrder(config.getDashboardWidgetOrder());
    loaded.hidden = config.getDashboardHiddenWidgets();
    loaded.mode = config.getDashboardMode();
    tiles = config.getHomeShowTiles();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Dashboard (tile settings)"), e);
    // The defaults then: the Simple view.
    configFailed_ = true;
    refreshLayout();
    return;
  }
  config_ = std::move(loaded);
  showTiles_ = tiles;
  configLoaded_ = true;
  rebuildAppBar();
  refreshLayout();
}

void DashboardScreen::loadCcAlerts() {
  if (!db_) return;
  try {
    CreditCardsDao& cards = creditCardsDao(*db_);
    std::vector<MissingSubscription> missing = cards.getMissingSubscriptions();
    std::vector<CcDueReminder> reminders = cards.getDueReminders();
    if (ccAlertsLoaded_ && missing == ccMissingSubs_ && reminders == ccDueReminders_) return;
    ccMissingSubs_ = std::move(missing);
    ccDueReminders_ = std::move(reminders);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Dashboard (card alerts)"), e);
    return;
  }
  ccAlertsLoaded_ = true;
  refreshLayout();
}

void DashboardScreen::afterFirstFrame() {
  if (!db_) return;
  // The rows first, so the loads below read them too.
  const auto& create = dashboardScreenServices().createPendingForOverdue;
  try {
    if (create)
      create(*db_, now_);
    else
      (void)overdueAutoPending(*db_).createPendingForOverdueItems(now_);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("dashboard.auto_create_overdue"), e);
  }
  // This turn holds the first frame's paint: the first reads (the cold
  // balance reads among them) wait for the next turn, and the loads for the
  // turn after it, each turn of its own.
  db_->notifier().deferDueRuns();
  QTimer::singleShot(0, this, [this] {
    QTimer::singleShot(0, this, [this] {
      QPointer<DashboardScreen> self(this);
      std::vector<std::function<void()>> loads = std::move(heldLoads_);
      heldLoads_.clear();
      for (auto& load : loads) {
        load();
        if (!self) return;
      }
      checkAiModelSetup();
    });
  });
}

void DashboardScreen::checkAiModelSetup() {
  const auto& check = dashboardScreenServices().checkModelHealth;
  std::optional<QString> message;
  try {
    message = check ? check() : AiModelRegistry::checkModelHealth();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Dashboard (model check)"), e);
    return;
  }
  if (!message) return;
  AlertSpec spec;
  spec.title = QStringLiteral("AI Setup Needed");
  spec.content = makeWrappedLabel(*message, TextRole::BodyMedium);
  spec.actions = {{QStringLiteral("Later"), ButtonVariant::Text, QStringLiteral("later"), QStringLiteral("aiSetupLater")},
                  {QStringLiteral("Go to AI Setup"), ButtonVariant::Filled, QStringLiteral("settings"),
                   QStringLiteral("aiSetupGo")}};
  ModalOverlay* dialog = showAlertDialog(this, spec);
  connect(dialog, &ModalOverlay::finished, this, [](const QVariant& result) {
    if (result.toString() == QLatin1String("settings")) pushRouteThen(QStringLiteral("/settings/ai"));
  });
}

// Operations -------------------------------------------------------------------------

void DashboardScreen::enterEditMode() {
  if (editMode_) return;
  editMode_ = true;
  rebuildAppBar();
  refreshLayout();
}

void DashboardScreen::exitEditMode() {
  if (!editMode_) return;
  editMode_ = false;
  rebuildAppBar();
  refreshLayout();
  persistOrder();
  persistHidden();
}

void DashboardScreen::setShowTiles(bool on) {
  showTiles_ = on;
  if (!on) editMode_ = false;
  rebuildAppBar();
  refreshLayout();
  if (!db_) return;
  try {
    appConfigDao(*db_).setHomeShowTiles(on);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Dashboard (saving the view)"), e);
  }
}

void DashboardScreen::toggleWidget(const QString& id, bool show) {
  if (config_.toggle(id, show) == DashboardTileConfig::Toggle::refused) {
    Snackbar::show(this, kLimitMessage, 4000);
    return;
  }
  refreshLayout();
  persistOrder();
  persistHidden();
}

void DashboardScreen::moveTile(const QString& id, int step, const QStringList& shownIds) {
  if (!config_.move(id, step, shownIds)) return;
  refreshLayout();
  persistOrder();
}

void DashboardScreen::dropTile(const QString& draggedId, const QString& targetId) {
  if (!config_.drop(draggedId, targetId)) return;
  refreshLayout();
  persistOrder();
}

ModalOverlay* DashboardScreen::openWidgetPicker() {
  QPointer<DashboardScreen> self(this);
  return WidgetPickerSheet::open(this, config_.hidden, config_.mode, [self](const QString& id, bool show) {
    if (self) self->toggleWidget(id, show);
  });
}

void DashboardScreen::dismissNudge(const QString& nudgeId) {
  if (!db_) return;
  try {
    dashboardDao(*db_).dismissNudge(nudgeId);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Dashboard (dismissing a nudge)"), e);
  }
  nudge_.reset();
  nudgeLoading_ = true;
  refreshLayout();
  loadNudge();
}

void DashboardScreen::dismissCcMissingSub(const MissingSubscription& missing) {
  const auto it = std::find_if(ccMissingSubs_.begin(), ccMissingSubs_.end(), [&](const MissingSubscription& m) {
    return m.merchant == missing.merchant && m.expectedDate == missing.expectedDate;
  });
  if (it == ccMissingSubs_.end()) return;
  ccMissingSubs_.erase(it);
  refreshLayout();
}

void DashboardScreen::dismissSecurityNudge() {
  showSecurityNudge_ = false;
  rebuildBanners();
}

void DashboardScreen::dismissLocationFallbackBanner() {
  DbPaths::locationFallbackPending = false;
  showLocationFallback_ = false;
  rebuildBanners();
}

void DashboardScreen::protectNow() {
  QPointer<DashboardScreen> self(this);
  pushRouteThen(QStringLiteral("/settings/set-pin"), [self] {
    if (self) self->loadSecurityNudge();
  });
}

void DashboardScreen::openAi() {
  openAdaptive([] { return ScreenRegistry::buildScreen(QStringLiteral("AiAssistantScreen"), {{QStringLiteral("asDialog"), true}}); },
               QStringLiteral("/ai/assistant"));
}

void DashboardScreen::openSync() {
  openAdaptive([] { return ScreenRegistry::buildScreen(QStringLiteral("SyncStatusScreen"), {{QStringLiteral("asDialog"), true}}); },
               QStringLiteral("/settings/sync"), /*compact=*/true);
}

void DashboardScreen::openAdaptive(const ScreenBuilder& builder, const QString& route, bool compact) {
  if (!isWide()) {
    pushRouteThen(route);
    return;
  }
  const int windowHeight = window() ? window()->height() : height();
  const int maxHeight = int(windowHeight * kDialogHeightShare);
  QWidget* content = builder();
  if (compact) {
    content->setMaximumSize(kDialogWidth, maxHeight);
  } else {
    content->setFixedSize(kDialogWidth, maxHeight);
  }
  OverlayOptions o;
  o.minWidth = compact ? 280 : kDialogWidth;
  o.maxWidth = kDialogWidth;
  o.verticalMargin = 48;  // 24 above and below
  ModalOverlay* overlay = ModalOverlay::open(this, content, o);
  overlay->setProperty("dashboardRoute", route);
}

void DashboardScreen::refresh(std::function<void()> done) {
  RefreshBus::instance().fire();
  if (!provider_) {
    if (done) done();
    return;
  }
  QPointer<DashboardScreen> self(this);
  provider_->reload([self, done = std::move(done)] {
    if (!self) return;
    auto delay = dashboardScreenServices().delay;
    if (!delay)
      delay = [](QObject* context, int ms, std::function<void()> f) { QTimer::singleShot(ms, context, std::move(f)); };
    delay(self, kRefreshHoldMs, [self, done] {
      if (self && done) done();
    });
  });
}

void DashboardScreen::persistOrder() {
  if (!db_) return;
  try {
    appConfigDao(*db_).setDashboardWidgetOrder(config_.order);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Dashboard (saving the tile order)"), e);
  }
}

void DashboardScreen::persistHidden() {
  if (!db_) return;
  try {
    appConfigDao(*db_).setDashboardHiddenWidgets(config_.hidden);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Dashboard (saving hidden tiles)"), e);
  }
}

// Building ---------------------------------------------------------------------------

DashboardWidgetInputs DashboardScreen::widgetInputs() const {
  DashboardWidgetInputs in = inputs_;
  in.hasAnyDrift = health_ && health_->hasAnyDrift();
  in.isSnapshotStale = health_ && health_->isSnapshotStale();
  in.activeCcChargesTotal = activeCcChargesTotal_;
  return in;
}

DashboardLayoutData DashboardScreen::buildLayoutData() {
  DashboardLayoutData d;
  d.dashboardDao = db_ ? &dashboardDao(*db_) : nullptr;
  d.inputs = widgetInputs();
  d.ccOverLimitCards = ccOverLimit_;
  d.ccDueReminders = ccDueReminders_;
  d.ccMissingSubscriptions = ccMissingSubs_;
  d.nudge = nudge_;
  d.nudgeLoading = nudgeLoading_;
  d.visibleWidgetIds = config_.visibleIds();
  d.showTiles = showTiles_;
  d.viewKnown = configLoaded_ || configFailed_;
  d.editMode = editMode_;
  QPointer<DashboardScreen> self(this);
  d.onEnterEditMode = [self] {
    if (self) self->enterEditMode();
  };
  d.onDismissNudge = [self](const QString& id) {
    if (self) self->dismissNudge(id);
  };
  d.onDismissCcMissingSub = [self](const MissingSubscription& m) {
    if (self) self->dismissCcMissingSub(m);
  };
  d.onMoveTile = [self](const QString& id, int step, const QStringList& shown) {
    if (self) self->moveTile(id, step, shown);
  };
  d.onDropTile = [self](const QString& dragged, const QString& target) {
    if (self) self->dropTile(dragged, target);
  };
  d.onOpenWidgetPicker = [self] {
    if (self) self->openWidgetPicker();
  };
  d.onToggleWidget = [self](const QString& id, bool show) {
    if (self) self->toggleWidget(id, show);
  };
  d.onOpenAi = [self] {
    if (self) self->openAi();
  };
  d.onRefresh = [self](std::function<void()> done) {
    if (self) self->refresh(std::move(done));
  };
  return d;
}

void DashboardScreen::rebuildAppBar() {
  const ColorScheme& c = appColors();
  if (!actions_) {
    auto* row = new QHBoxLayout(appBar_);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(6);
    row->addWidget(new HomeTitles(formatWeekdayLong(QDateTime::fromMSecsSinceEpoch(now_ ? now_ : nowMs()))));
    row->addStretch(1);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(4);
    row->addLayout(actions_);

    viewToggle_ = new SegmentedButton({{kSimpleView, QStringLiteral("Simple"), MaterialIcon::Dashboard},
                                       {kTilesView, QStringLiteral("My tiles"), kIconDashboardCustomize}});
    viewToggle_->setObjectName(QStringLiteral("homeViewToggle"));
    connect(viewToggle_, &SegmentedButton::chosen, this,
            [this](const QString& v) { setShowTiles(v == kTilesView); });
    actions_->addWidget(viewToggle_);
    if (db_) {
      ring_ = new QuestRingOverlay(*db_);
      ring_->setObjectName(QStringLiteral("homeQuestRing"));
    }
    sync_ = makeIconButton(kIconSync, QStringLiteral("Sync"), false, c.onSurfaceVariant);
    sync_->setObjectName(QStringLiteral("homeSyncButton"));
    connect(sync_, &QToolButton::clicked, this, &DashboardScreen::openSync);
    ai_ = makeIconButton(kDashboardRobotIcon, QStringLiteral("AI Assistant"), false, c.onSurfaceVariant);
    ai_->setObjectName(QStringLiteral("homeAiButton"));
    connect(ai_, &QToolButton::clicked, this, &DashboardScreen::openAi);
    customize_ = makeIconButton(MaterialIcon::Tune, QStringLiteral("Customize Home"), false, c.onSurfaceVariant);
    customize_->setObjectName(QStringLiteral("customizeHomeButton"));
    connect(customize_, &QToolButton::clicked, this, &DashboardScreen::enterEditMode);
  }
  // Edit mode's only button: made when edit mode first starts.
  if (editMode_ && !done_) {
    done_ = makeButton(QStringLiteral("Done"), ButtonVariant::Filled);
    done_->setObjectName(QStringLiteral("editDoneButton"));
    connect(done_, &QPushButton::clicked, this, &DashboardScreen::exitEditMode);
  }
  // The chip shows its label only on wide windows: made again when that changes.
  if (db_ && widthKnown_ && (!chip_ || chip_->property("wide").toBool() != wide_)) {
    if (chip_) discardWidget(chip_);
    chip_ = new CheckInChip(*db_, wide_);
    chip_->setObjectName(QStringLiteral("homeCheckInChip"));
    chip_->setProperty("wide", wide_);
  }
  // Re-add in order; hidden ones stay out of the way.
  QList<QWidget*> order = {viewToggle_, chip_, ring_, sync_, ai_, customize_, done_};
  for (QWidget* w : order)
    if (w) actions_->removeWidget(w);
  for (QWidget* w : order)
    if (w) actions_->addWidget(w);

  aiShown_ = provider_ && provider_->aiAllowed() && !editMode_;
  viewToggle_->setVisible(!editMode_ && configLoaded_);
  viewToggle_->setSelected(showTiles_ ? kTilesView : kSimpleView);
  for (const QString& v : {kSimpleView, kTilesView}) {
    QPushButton* b = viewToggle_->button(v);
    const QString label = v == kSimpleView ? QStringLiteral("Simple") : QStringLiteral("My tiles");
    b->setText(wide_ ? label : QString());
    b->setToolTip(wide_ ? QString() : label);
  }
  if (chip_) chip_->setVisible(!editMode_);
  if (ring_) ring_->setVisible(!editMode_);
  sync_->setVisible(!editMode_);
  ai_->setVisible(aiShown_);
  customize_->setVisible(!editMode_ && configLoaded_ && showTiles_);
  if (done_) done_->setVisible(editMode_);
}

void DashboardScreen::rebuildBody() {
  BodyKind kind = BodyKind::locked;
  if (db_ && AppSession::current()) {
    if (hasDataValue_ == true)
      kind = BodyKind::full;
    else if (hasDataValue_ || hasDataFailed_)
      kind = BodyKind::empty;
    else
      kind = BodyKind::waiting;
  }
  if (kind == bodyKind_) return;
  bodyKind_ = kind;
  if (layout_) {
    delete layout_;
    layout_ = nullptr;
  }
  discardWidget(body_);
  banners_ = nullptr;
  switch (kind) {
    case BodyKind::none:
    case BodyKind::locked:
      body_ = new QWidget;
      break;
    case BodyKind::waiting: {
      body_ = new QWidget;
      body_->setObjectName(QStringLiteral("dashboardLoading"));
      auto* col = new QVBoxLayout(body_);
      col->addStretch(1);
      col->addWidget(new BusySpinner(36, appColors().primary), 0, Qt::AlignCenter);
      col->addStretch(1);
      break;
    }
    case BodyKind::empty: {
      // Only what a start must say stands over it: the kept drafts.
      QVBoxLayout* col = startBodyWithBanners(QStringLiteral("emptyDashboardBody"));
      col->addWidget(new EmptyDashboard, 1);
      rebuildBanners();
      keepAddButtonRoom();
      return;
    }
    case BodyKind::full: {
      QVBoxLayout* col = startBodyWithBanners(QStringLiteral("fullDashboard"));
      // The body spans the screen: the layout is built for that width.
      layout_ = new DashboardBentoLayout(*provider_, buildLayoutData(), body_, width());
      col->addWidget(layout_, 1);
      rebuildBanners();
      keepAddButtonRoom();
      return;
    }
  }
  bodyColumn_->addWidget(body_);
}

QVBoxLayout* DashboardScreen::startBodyWithBanners(const QString& name) {
  // In the tree before its parts are made: each is styled once.
  body_ = new QWidget;
  body_->setObjectName(name);
  bodyColumn_->addWidget(body_);
  auto* col = new QVBoxLayout(body_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  banners_ = new QWidget(body_);
  banners_->setObjectName(QStringLiteral("dashboardBanners"));
  auto* bannerColumn = new QVBoxLayout(banners_);
  bannerColumn->setContentsMargins(0, 0, 0, 0);
  bannerColumn->setSpacing(0);
  col->addWidget(banners_);
  return col;
}

void DashboardScreen::rebuildBanners() {
  if (!banners_) return;
  auto* col = static_cast<QVBoxLayout*>(banners_->layout());
  clearLayoutLater(col);
  QPointer<DashboardScreen> self(this);
  const int side = width() >= kWideFrom ? 22 : 14;
  const bool drafts = !keptDrafts_.empty();
  // The empty dashboard shows the kept drafts alone.
  const bool full = bodyKind_ == BodyKind::full;
  const bool fallback = full && showLocationFallback_;
  const bool nudge = full && showSecurityNudge_;
  col->setContentsMargins(side, fallback || nudge || drafts ? 8 : 0, side, 0);
  if (drafts) {
    auto* banner = new KeptDraftsBanner(
        keptDrafts_,
        [self](size_t i) {
          if (self) self->openKeptDraft(i);
        },
        [self] {
          if (!self) return;
          self->keptDrafts_.clear();
          self->rebuildBanners();
        });
    col->addWidget(banner);
    if (fallback || nudge) col->addSpacing(8);
  }
  if (fallback) {
    auto* banner = new LocationUnavailableBanner([] { pushRouteThen(QStringLiteral("/settings/data-location")); },
                                                 [self] {
                                                   if (self) self->dismissLocationFallbackBanner();
                                                 });
    banner->setObjectName(QStringLiteral("locationFallbackBanner"));
    col->addWidget(banner);
  }
  if (nudge) {
    if (fallback) col->addSpacing(8);
    auto* banner = new SecurityNudgeBanner(
        [self] {
          if (self) self->protectNow();
        },
        [self] {
          if (self) self->dismissSecurityNudge();
        });
    banner->setObjectName(QStringLiteral("securityNudgeBanner"));
    col->addWidget(banner);
  }
  banners_->setVisible(fallback || nudge || drafts);
}

void DashboardScreen::refreshLayout() {
  if (layout_) layout_->setData(buildLayoutData());
}

void DashboardScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The window decides (the chip and the view switch are told "wide").
  const bool wide = windowWidthOf(this) >= kWideFrom;
  if (wide == wide_ && widthKnown_) return;
  widthKnown_ = true;
  wide_ = wide;
  rebuildAppBar();
  rebuildBanners();
  keepAddButtonRoom();
}

void DashboardScreen::keepAddButtonRoom() {
  // In the narrow shell the add button floats over Home's bottom corner:
  // the end of what Home shows scrolls out from under it.
  const int room = wide_ ? 0 : FloatingAddButton::kRoom;
  if (layout_) layout_->setEndRoom(room);
  if (body_ && body_->objectName() == QLatin1String("emptyDashboardBody"))
    if (QLayout* col = body_->layout()) col->setContentsMargins(0, 0, 0, room);
}

void registerDashboardScreen(DashboardScreenServices services) {
  dashboardScreenServices() = std::move(services);
  ScreenRegistry::registerScreen(QStringLiteral("DashboardScreen"),
                            [](const RouteArgs&) -> QWidget* { return new DashboardScreen; });
  ShellServices& shell = shellServices();
  // Tabs another feature fills keep their screen.
  std::function<QWidget*(int)> previous = shell.tabScreen;
  shell.tabScreen = [previous](int tab) -> QWidget* {
    if (tab == kTabHome) return new DashboardScreen;
    return previous ? previous(tab) : nullptr;
  };
}

}  // namespace cw
