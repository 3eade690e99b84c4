/*
 * Lets the user pick the dashboard mode and which optional widgets show, and stores both in the
 * app configuration. load() fills the members and replaces the spinner with the list. Each change
 * is written first and copied into the members only if the write succeeds. rebuild() then draws
 * the whole list again from the members, so after a failed or refused change the controls fall
 * back to the stored state.
 */
#include "features/settings/ui/dashboard_mode_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/database/daos/app_config_dao.h"
#include "core/error_logger.h"
#include "features/dashboard/dashboard_tile_config.h"
#include "features/dashboard/dashboard_widget_registry.h"
#include "features/dashboard/ui/widgets/widget_picker_sheet.h"
#include "features/settings/ui/components/settings_rows.h"
#include "features/settings/ui/settings_support.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr MaterialIcon kIconViewCompact = MaterialIcon(0xe42b);
const QString kModeKey = QStringLiteral("dashboard_mode");

}  // namespace

DashboardModeScreen::DashboardModeScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("dashboardModeScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Dashboard Mode"), true));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  // Page 0 is the spinner and page 1 the list; load() moves to page 1 once the settings have been
  // read.
  stack_->addWidget(makeCentredSpinner(QStringLiteral("dashboardModeProgress")));
  auto* page = new QWidget;
  list_ = addScrollColumn(page, QMargins(0, 0, 0, 0));
  stack_->addWidget(page);
  column->addWidget(body, 1);
  load();
}

// Mandatory widgets plus the optional ones not hidden: two mandatory and four optional with one
// hidden give 2 + 3 = 5. Walking the registry's ids keeps unknown ids in the hidden set out of the
// count.
int DashboardModeScreen::visibleCount() const {
  int n = int(DashboardWidgetRegistry::mandatoryIds().size());
  for (const QString& id : DashboardWidgetRegistry::optionalIds())
    if (!hidden_.contains(id)) ++n;
  return n;
}

void DashboardModeScreen::load() {
  QString mode;
  QSet<QString> hidden;
  try {
    AppConfigDao& config = sessionConfig();
    mode = config.getDashboardMode();
    hidden = config.getDashboardHiddenWidgets();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading dashboard mode"), e);
    return;  // the indicator stays
  }
  // Assigned after both reads have succeeded, so a failure in the second cannot leave a new mode
  // beside an old hidden set.
  mode_ = mode;
  hidden_ = std::move(hidden);
  loaded_ = true;
  rebuild();
  stack_->setCurrentIndex(1);
}

void DashboardModeScreen::setMode(const QString& mode) {
  // On failure mode_ is still the old one, and the rebuild moves the segment back to it.
  if (!runReportingErrors(this, QStringLiteral("Error saving dashboard mode"),
                          [&] { sessionConfig().setValue(kModeKey, mode); }))
    return rebuild();
  mode_ = mode;
  rebuild();
}

void DashboardModeScreen::switchWidget(const QString& id, bool on) {
  // The count is taken before the change: with a limit of five, four shown lets a fifth in and
  // five shown refuses a sixth. It is >= because a change from power user to simple hides nothing,
  // so more than the limit may already show. Switching off is not limited.
  if (mode_ == DashboardTileConfig::kSimple && on && visibleCount() >= DashboardTileConfig::kSimpleLimit) {
    Snackbar::show(this, kRefusedMessage, 4000);
    rebuild();  // the switch goes back
    return;
  }
  toggleWidget(id, on);
}

void DashboardModeScreen::toggleWidget(const QString& id, bool on) {
  // Works on a copy, so that hidden_ still matches the stored set if the write fails.
  QSet<QString> next = hidden_;
  if (on)
    next.remove(id);
  else
    next.insert(id);
  if (runReportingErrors(this, QStringLiteral("Error saving dashboard widgets"),
                         [&] { sessionConfig().setDashboardHiddenWidgets(next); }))
    hidden_ = std::move(next);
  rebuild();
}

void DashboardModeScreen::rebuild() {
  // rebuild() can run inside a signal from a widget in this very list, so that widget must not be
  // destroyed before its signal returns.
  clearLayoutLater(list_);
  const ColorScheme& c = appColors();
  const bool simple = mode_ == DashboardTileConfig::kSimple;
  list_->addWidget(makeSettingsCaption(QStringLiteral("Mode")));

  auto* modeRow = new QWidget;
  auto* modeLine = new QHBoxLayout(modeRow);
  modeLine->setContentsMargins(16, 4, 16, 4);
  auto* modes = new SegmentedButton({{DashboardTileConfig::kSimple, QStringLiteral("Simple"), kIconViewCompact},
                                     {DashboardTileConfig::kPowerUser, QStringLiteral("Power User"),
                                      MaterialIcon::Dashboard}});
  modes->setObjectName(QStringLiteral("dashboardModeChoice"));
  modes->setSelected(mode_);
  connect(modes, &SegmentedButton::chosen, this, [this](const QString& v) {
    // Pressing the segment already selected would otherwise cause a needless write and rebuild.
    if (v != mode_) setMode(v);
  });
  modeLine->addWidget(modes);
  modeLine->addStretch(1);
  list_->addWidget(modeRow);

  QLabel* note = makeWrappedLabel(simple ? QStringLiteral("Max 5 widgets - focused view")
                                         : QStringLiteral("Unlimited widgets organized by category"),
                                  TextRole::BodySmall, true);
  note->setObjectName(QStringLiteral("dashboardModeNote"));
  note->setContentsMargins(16, 4, 16, 4);
  list_->addWidget(note);

  // Shown as soon as the limit is reached, before any switch has been refused.
  if (simple && visibleCount() >= DashboardTileConfig::kSimpleLimit) {
    QWidget* card = makeWidgetLimitCard(
        QStringLiteral("Simple mode allows max 5 widgets. Switch to Power User or disable another widget."));
    card->setObjectName(QStringLiteral("dashboardModeLimitCard"));
    auto* holder = new QWidget;
    auto* holderLine = new QVBoxLayout(holder);
    holderLine->setContentsMargins(16, 8, 16, 4);
    holderLine->addWidget(card);
    list_->addWidget(holder);
  }

  list_->addWidget(makeSettingsCaption(QStringLiteral("Widgets")));
  bool anyComingSoon = false;
  for (const DashboardWidgetEntry& e : DashboardWidgetRegistry::entries()) {
    if (e.comingSoon) {
      // Skipped in this pass and remembered, so that the heading below appears only when there is
      // something to put under it.
      anyComingSoon = true;
      continue;
    }
    if (e.mandatory) {
      auto* tile = new SettingsTile(MaterialIcon(e.icon), e.title, QStringLiteral("Always shown"), false);
      tile->setObjectName(QStringLiteral("widget_") + e.id);
      tile->setInteractive(false);
      tile->addTrailing(new IconView(MaterialIcon::Lock, 20, c.onSurfaceVariant));
      list_->addWidget(tile);
      continue;
    }
    auto* tile = new SettingsTile(MaterialIcon(e.icon), e.title, QString(), false);
    tile->setObjectName(QStringLiteral("widget_") + e.id);
    auto* box = new QCheckBox;
    box->setObjectName(QStringLiteral("settingsSwitch"));
    // All the switches share one object name; this property tells which widget a box belongs to.
    box->setProperty("widgetId", e.id);
    box->setAccessibleName(e.title);
    box->setChecked(!hidden_.contains(e.id));
    tile->addTrailing(box);
    // The handlers run long after this loop, so they capture their own copy of the id.
    const QString id = e.id;
    // clicked comes from a press and not from setChecked(), so setting the initial state writes
    // nothing.
    connect(box, &QCheckBox::clicked, this, [this, id](bool on) { switchWidget(id, on); });
    // A press on the row asks for the opposite of the current state: a hidden id passes true and
    // is shown, a shown one passes false.
    connect(tile, &SettingsTile::clicked, this, [this, id] { switchWidget(id, hidden_.contains(id)); });
    list_->addWidget(tile);
  }
  if (anyComingSoon) {
    QLabel* soon = makeLabel(QStringLiteral("Coming Soon"), TextRole::LabelMedium, true);
    soon->setContentsMargins(16, 16, 16, 4);
    list_->addWidget(soon);
    for (const DashboardWidgetEntry& e : DashboardWidgetRegistry::entries()) {
      if (!e.comingSoon) continue;
      auto* tile = new SettingsTile(MaterialIcon(e.icon), e.title, QString(), false);
      tile->setInteractive(false);
      tile->setTone(c.outline);
      auto* chip = new QLabel(QStringLiteral("v1.x"));
      chip->setStyleSheet(QStringLiteral("border:1px solid %1;border-radius:8px;padding:1px 6px;color:%1;")
                              .arg(cssColor(c.outline)));
      tile->addTrailing(chip);
      list_->addWidget(tile);
    }
  }
  list_->addSpacing(32);
  list_->addStretch(1);
}

void registerDashboardModeScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("DashboardModeScreen"),
                            [](const RouteArgs&) -> QWidget* { return new DashboardModeScreen; });
}

}  // namespace cw
