#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/daos/balance_dao.h"
#include "features/dashboard/dashboard_tile_config.h"
#include "features/dashboard/dashboard_widget_inputs.h"
#include "features/dashboard/home_bento_provider.h"
#include "shared/utils/once_per_turn.h"
#include "shared/widgets/kept_drafts.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace cw {

class AppDatabase;
class CheckInChip;
class DashboardBentoLayout;
class ModalOverlay;
class QuestRingOverlay;
class SegmentedButton;

// What the home screen reads beside the database; the composition root
// fills it, tests replace parts.
struct DashboardScreenServices {
  // Whether a PIN-wrapped key and a master phrase exist; unset counts as
  // protected (no nudge).
  std::function<bool()> hasWrappedMasterKey;
  std::function<bool()> hasMasterPhraseSet;
  // The first problem with the chosen language models, or none.
  std::function<std::optional<QString>()> checkModelHealth;
  // Creates the pending rows of overdue plan items for that time.
  std::function<void(AppDatabase&, qint64 nowMs)> createPendingForOverdue;
  // Runs `done` after `ms` (the refresh's hold); tests run it by hand.
  std::function<void(QObject* context, int ms, std::function<void()> done)> delay;
  // Runs the loads made at creation; the default runs them after the first
  // frame.
  std::function<void(std::function<void()>)> runLoads;
};
DashboardScreenServices& dashboardScreenServices();

// The Home tab: the app bar (date, view switch, check-in chip, quest ring,
// sync, assistant, customise) over the banners and the bento layout, or
// the empty dashboard while no bank account exists. It owns the live
// queries, the view-model and the tile configuration, which it reads once
// when created.
class DashboardScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 900;
  static constexpr int kRefreshHoldMs = 600;
  static constexpr int kDialogWidth = 700;
  static constexpr double kDialogHeightShare = 0.84;
  static inline const QString kLimitMessage =
      QStringLiteral("Simple mode allows max 5 widgets. Remove one or switch to Power User mode.");

  explicit DashboardScreen(QWidget* parent = nullptr);
  ~DashboardScreen() override;

  HomeBentoProvider* provider() const { return provider_.get(); }
  DashboardBentoLayout* layout() const { return layout_; }
  const DashboardTileConfig& config() const { return config_; }
  bool configLoaded() const { return configLoaded_; }
  bool showTiles() const { return showTiles_; }
  bool editMode() const { return editMode_; }
  bool showsSecurityNudge() const { return showSecurityNudge_; }
  bool showsLocationFallback() const { return showLocationFallback_; }
  // The forms the last quit from outside left holding unsaved input.
  const std::vector<KeptDraft>& keptDraftsShown() const { return keptDrafts_; }
  const std::optional<NudgeInfo>& nudge() const { return nudge_; }
  bool nudgeLoading() const { return nudgeLoading_; }
  QStringList visibleWidgetIds() const { return config_.visibleIds(); }

  void enterEditMode();
  void exitEditMode();
  void setShowTiles(bool on);
  void toggleWidget(const QString& id, bool show);
  void moveTile(const QString& id, int step, const QStringList& shownIds);
  void dropTile(const QString& draggedId, const QString& targetId);
  ModalOverlay* openWidgetPicker();
  void dismissNudge(const QString& nudgeId);
  void dismissCcMissingSub(const MissingSubscription& missing);
  void dismissSecurityNudge();
  void dismissLocationFallbackBanner();
  // Opens the kept draft's form (the banner's button), its input back in.
  void openKeptDraft(size_t index);
  void protectNow();
  void openAi();
  void openSync();
  // Fires the refresh bus, reloads the view-model, holds 600 ms, then `done`.
  void refresh(std::function<void()> done = {});

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  using ScreenBuilder = std::function<QWidget*()>;
  void openAdaptive(const ScreenBuilder& builder, const QString& route, bool compact = false);
  bool isWide() const;

  void loadNudge();
  void loadSecurityNudge();
  void loadKeptDrafts();
  void loadConfiguration();
  void loadCcAlerts();
  void afterFirstFrame();
  void checkAiModelSetup();
  void persistOrder();
  void persistHidden();

  DashboardWidgetInputs widgetInputs() const;
  DashboardLayoutData buildLayoutData();
  void rebuildAppBar();
  void rebuildBody();
  void rebuildBanners();
  void keepAddButtonRoom();
  // A body of that name, in the screen, with the banners' place at its top;
  // its column.
  QVBoxLayout* startBodyWithBanners(const QString& name);
  void refreshLayout();

  std::shared_ptr<AppDatabase> db_;
  qint64 now_ = 0;
  DashboardWidgetInputs inputs_;
  std::unique_ptr<HomeBentoProvider> provider_;
  ListenerList::Id providerListener_ = 0;
  Subscription hasData_;
  Subscription nudgeTables_;
  Subscription ccAlertTables_;
  EstimatedBalancesListener snapshotHealth_;
  Subscription ccChargesTotal_;
  std::optional<bool> hasDataValue_;
  bool hasDataFailed_ = false;

  std::optional<SnapshotHealthSummary> health_;
  double activeCcChargesTotal_ = 0;
  std::vector<CreditCardWithStats> ccOverLimit_;
  std::vector<CcDueReminder> ccDueReminders_;
  std::vector<MissingSubscription> ccMissingSubs_;
  std::optional<NudgeInfo> nudge_;
  bool nudgeLoading_ = true;
  bool nudgeLoadHeld_ = false;  // the creation's nudge load is still to run
  bool ccAlertsLoadHeld_ = false;  // the same of the card alerts
  bool ccAlertsLoaded_ = false;
  bool showSecurityNudge_ = false;
  bool showLocationFallback_ = false;
  std::vector<KeptDraft> keptDrafts_;
  DashboardTileConfig config_;
  bool showTiles_ = false;
  bool editMode_ = false;
  bool configLoaded_ = false;
  bool configFailed_ = false;
  bool wide_ = false;
  bool aiShown_ = false;

  // App bar
  QWidget* appBar_ = nullptr;
  QHBoxLayout* actions_ = nullptr;
  SegmentedButton* viewToggle_ = nullptr;
  CheckInChip* chip_ = nullptr;
  bool widthKnown_ = false;
  QuestRingOverlay* ring_ = nullptr;
  QToolButton* sync_ = nullptr;
  QToolButton* ai_ = nullptr;
  QToolButton* customize_ = nullptr;
  QPushButton* done_ = nullptr;
  // Body
  QVBoxLayout* bodyColumn_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* banners_ = nullptr;
  DashboardBentoLayout* layout_ = nullptr;
  enum class BodyKind { none, locked, waiting, empty, full };
  BodyKind bodyKind_ = BodyKind::none;
  // The body follows the has-data answer on the next turn.
  OncePerTurn bodyBuild_;
  // The loads of creation, run after the first frame.
  std::vector<std::function<void()>> heldLoads_;
};

void registerDashboardScreen(DashboardScreenServices services);

}  // namespace cw
