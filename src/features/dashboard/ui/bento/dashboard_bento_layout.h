#pragma once

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "features/dashboard/dashboard_widget_inputs.h"
#include "features/dashboard/home_bento_provider.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace cw {

class BentoFlowLayout;
class BentoTabTile;
class BentoTileFrame;

// The body of the home screen: the Simple view (pinned tiles, card strip,
// alert cards) or the My tiles view (the grid of chosen tiles, with edit
// mode's controls). It keeps no state of its own beyond the widgets: the
// screen hands it the data and operations, the view-model the rest. Grid
// tiles are kept by id while the My tiles view lasts, so load-once tiles
// are not read again on a reorder or a resize.
class DashboardBentoLayout : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLongPressMs = 500;
  // How far a drag past the list's top pulls before it refreshes.
  static constexpr int kPullDistance = 72;

  // `width`: the width it is about to get, when known, so the first build
  // is for it (not built narrow, then again wide).
  explicit DashboardBentoLayout(HomeBentoProvider& provider, DashboardLayoutData data, QWidget* parent = nullptr,
                                std::optional<int> width = std::nullopt);
  ~DashboardBentoLayout() override;

  // Takes the data; the widgets follow on the next event-loop turn (the
  // screen and the view-model send bursts of changes).
  void setData(DashboardLayoutData data);
  bool rebuildPending() const { return rebuildPending_; }
  const DashboardLayoutData& data() const { return data_; }

  // The ids the grid shows, in order (empty in the Simple view).
  const QStringList& gridOrder() const { return gridOrder_; }
  BentoTileFrame* frameFor(const QString& id) const { return frames_.value(id); }
  QWidget* grid() const { return grid_; }
  QScrollArea* scrollArea() const { return scroll_; }
  bool isWide() const { return wide_; }
  bool isRefreshing() const { return refreshing_; }
  // Pull-to-refresh: runs the refresh unless edit mode is on or one runs.
  bool pullToRefresh();
  // Room kept clear at the end of the tiles (under the narrow shell's
  // floating "+"), so the last ones scroll out from under it.
  void setEndRoom(int pixels);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void scheduleRebuild();
  void rebuild();
  void buildSimple();
  void refreshSimpleExtras();
  void buildTiles();
  void refreshTiles();
  void applyWidth();
  int endRoom_ = 0;
  void followWidth();
  QWidget* makeTile(const QString& id, QWidget* parent);
  bool insideList(QObject* watched) const;

  HomeBentoProvider& provider_;
  std::weak_ptr<bool> providerAlive_;
  ListenerList::Id listener_ = 0;
  DashboardLayoutData data_;
  bool wide_ = false;
  bool builtWide_ = false;
  std::optional<bool> builtTiles_;

  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QWidget* refreshRow_ = nullptr;
  QWidget* body_ = nullptr;
  // Simple view
  BentoTabTile* tabTile_ = nullptr;
  QWidget* extras_ = nullptr;
  // What the card strip and the alert cards were last built from: each
  // view-model or screen event rebuilds them only when it changed.
  struct ExtrasInputs {
    std::vector<CreditCardWithStats> cards;
    std::vector<CreditCardWithStats> overLimit;
    std::vector<CcDueReminder> reminders;
    std::vector<MissingSubscription> missing;
    std::optional<NudgeInfo> nudge;
    bool operator==(const ExtrasInputs&) const = default;
  };
  std::optional<ExtrasInputs> extrasBuiltFor_;
  QVBoxLayout* simpleColumn_ = nullptr;
  // My tiles view
  QLabel* hint_ = nullptr;
  QWidget* grid_ = nullptr;
  BentoFlowLayout* flow_ = nullptr;
  QWidget* addSlot_ = nullptr;
  QHash<QString, BentoTileFrame*> frames_;
  QStringList gridOrder_;

  // Gestures on the list
  QTimer longPress_;
  bool pressing_ = false;
  bool longPressFired_ = false;
  QPoint pressGlobal_;
  int pressScroll_ = 0;
  bool refreshing_ = false;
  bool rebuildPending_ = false;
};

}  // namespace cw
