#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/cc_models.h"
#include "core/database/daos/income_dao.h"
#include "features/dashboard/dashboard_widget_inputs.h"
#include "features/dashboard/home_bills_split.h"
#include "shared/utils/listener_list.h"

namespace cw {

class AppDatabase;

// Small, medium, large; stored as "s", "m", "l".
enum class TileSize { s, m, l };
QString tileSizeName(TileSize size);
std::optional<TileSize> tileSizeFromName(const QString& name);

// Tile id to size, in the order the ids were first stored.
using TileSizes = std::vector<std::pair<QString, TileSize>>;
std::optional<TileSize> tileSizeOf(const TileSizes& sizes, const QString& tileId);

// The stored "dashboard_tile_sizes" object: entries whose value is "s", "m"
// or "l" count, others are skipped; text that is not an object of text keys
// and text values reads as no sizes at all.
TileSizes decodeTileSizes(const std::optional<QString>& text);
// The object in the map's own order (never sorted by key).
QString encodeTileSizes(const TileSizes& sizes);

// The stored AI access level allows the home assistant from 2 on; an absent
// or unreadable level counts as 1.
bool aiTierAllowsAssistant(const std::optional<QString>& level);

// The view-model behind the home tiles. Follows the dashboard's bill and
// balance queries, the cards and whether any goal is open; each value
// replaces its member and notifies at once. `reload` reads the income
// prediction, the AI level and the tile sizes and notifies once. After
// `dispose` members may still change but nobody is told.
class HomeBentoProvider {
 public:
  static inline const QString kTileSizesKey = QStringLiteral("dashboard_tile_sizes");
  static inline const QString kAiTierKey = QStringLiteral("ai_statement_tier");

  // Runs one reload's reads; the default runs them at once. Tests defer
  // them to make reloads overlap or finish after dispose.
  using Runner = std::function<void(std::function<void()>)>;

  // Subscribes to the five overdue queries, the four upcoming ones, the
  // balance, the cards and the goals, then starts a reload.
  HomeBentoProvider(AppDatabase& db, DashboardWidgetInputs inputs, Runner runner = {});
  ~HomeBentoProvider();
  HomeBentoProvider(const HomeBentoProvider&) = delete;
  HomeBentoProvider& operator=(const HomeBentoProvider&) = delete;

  AppDatabase& database() const { return db_; }
  // Expires when the provider is destroyed (listeners that may outlive it
  // check before removing themselves).
  std::weak_ptr<bool> lifetime() const { return alive_; }
  double tab() const { return tab_; }
  const std::vector<CreditCardWithStats>& cards() const { return cards_; }
  bool hasCards() const { return !cards_.empty(); }
  bool hasGoals() const { return hasGoals_; }
  bool aiAllowed() const { return aiAllowed_; }
  const std::optional<IncomePrediction>& prediction() const { return prediction_; }
  const TileSizes& sizes() const { return sizes_; }
  const std::array<std::vector<OverdueBillItem>, 5>& overdue() const { return overdue_; }
  const std::array<std::vector<UpcomingBillItem>, 4>& upcoming() const { return upcoming_; }

  // Reads again what is not live; `done` runs after the one notification.
  void reload(std::function<void()> done = {});
  // Keeps the size in memory (a failed write is logged, not undone).
  void setSize(const QString& tileId, TileSize size);

  // Every slot joined (overdue in slot order, then upcoming) and split.
  HomeBills bills(qint64 nowMs) const;
  // The balance less what falls due before the predicted payday; none
  // without a prediction.
  std::optional<double> freeBeforePayday(qint64 nowMs) const;

  void dispose();
  bool isDisposed() const { return disposed_; }

  // Told every balance value the provider receives (the home display
  // follows it without a second run of the balance query).
  void setTabListener(std::function<void(double)> listener) { tabListener_ = std::move(listener); }

  ListenerList::Id addListener(std::function<void()> listener) { return listeners_.add(std::move(listener)); }
  void removeListener(ListenerList::Id id) { listeners_.remove(id); }

 private:
  void notify();

  AppDatabase& db_;
  Runner runner_;
  double tab_ = 0;
  std::vector<CreditCardWithStats> cards_;
  bool hasGoals_ = false;
  bool aiAllowed_ = false;
  std::optional<IncomePrediction> prediction_;
  TileSizes sizes_;
  std::array<std::vector<OverdueBillItem>, 5> overdue_;
  std::array<std::vector<UpcomingBillItem>, 4> upcoming_;
  bool disposed_ = false;
  std::function<void(double)> tabListener_;
  ListenerList listeners_;
  std::vector<Subscription> subscriptions_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace cw
