/*
 * Gathers what the home tiles show into one set of members and tells listeners when they change.
 * The constructor opens subscriptions that write their members and notify, while reload fetches
 * the prediction, AI level and tile sizes on request. bills and freeBeforePayday compute from the
 * latest members at call time. The alive_ flag keeps a deferred reload off a destroyed provider,
 * and disposed_ silences notifications.
 */
#include "features/dashboard/home_bento_provider.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/utils/json_node.h"
#include "core/utils/ordered_json.h"
#include "shared/utils/provider_support.h"

namespace cw {

QString tileSizeName(TileSize size) {
  switch (size) {
    case TileSize::s:
      return QStringLiteral("s");
    case TileSize::m:
      return QStringLiteral("m");
    case TileSize::l:
      return QStringLiteral("l");
  }
  return QStringLiteral("s");
}

std::optional<TileSize> tileSizeFromName(const QString& name) {
  if (name == QLatin1String("s")) return TileSize::s;
  if (name == QLatin1String("m")) return TileSize::m;
  if (name == QLatin1String("l")) return TileSize::l;
  return std::nullopt;
}

std::optional<TileSize> tileSizeOf(const TileSizes& sizes, const QString& tileId) {
  for (const auto& [id, size] : sizes)
    if (id == tileId) return size;
  return std::nullopt;
}

TileSizes decodeTileSizes(const std::optional<QString>& text) {
  if (!text) return {};
  JsonNode root;
  try {
    root = JsonNode::parse(*text);
  } catch (const std::exception&) {
    return {};
  }
  if (!root.isObject()) return {};
  TileSizes out;
  for (const auto& [key, value] : root.members()) {
    // A value that is not text discards the whole object, while an unknown text drops just its
    // entry: {"A":"m","B":"x"} keeps A, {"A":"m","B":3} keeps nothing.
    if (!value.isString()) return {};
    if (const auto size = tileSizeFromName(value.toString())) out.emplace_back(key, *size);
  }
  return out;
}

QString encodeTileSizes(const TileSizes& sizes) {
  OrderedJsonObject object;
  for (const auto& [id, size] : sizes) object.add(id, tileSizeName(size));
  return object.text();
}

bool aiTierAllowsAssistant(const std::optional<QString>& level) {
  bool ok = false;
  // ok stays false for an absent level and for text such as "abc", so both are refused; " 2 " is
  // trimmed first and allows the assistant.
  const int value = level ? level->trimmed().toInt(&ok) : 0;
  return (ok ? value : 1) >= 2;
}

namespace {

template <class T, std::size_t N>
void watchSlots(std::vector<Subscription>& subs, std::array<std::vector<T>, N>& slots,
                const std::array<LiveQuery<std::vector<T>>, N>& queries, const std::function<void()>& changed) {
  for (std::size_t i = 0; i < N; ++i) {
    // Calling an empty std::function would throw; its slot simply stays empty.
    if (!queries[i]) continue;
    // The listener writes into the caller's array by reference, so that array must outlive the
    // subscription. changed is copied, because the function object passed in is a temporary.
    subs.push_back(queries[i]([&slot = slots[i], changed](const std::vector<T>& items) {
      slot = items;
      changed();
    }));
  }
}

}  // namespace

HomeBentoProvider::HomeBentoProvider(AppDatabase& db, DashboardWidgetInputs inputs, Runner runner)
    : db_(db), runner_(std::move(runner)) {
  if (!runner_) runner_ = [](std::function<void()> run) { run(); };
  const auto changed = [this] { notify(); };
  // The order of the queries fixes the slot order, and with it which of two overdue items with the
  // same key splitHomeBills keeps.
  watchSlots<OverdueBillItem, 5>(subscriptions_, overdue_,
                                 {inputs.overdueRecurringBillsStream, inputs.overdueScheduledTransfersStream,
                                  inputs.overdueSubscriptionsStream, inputs.overdueCcChargesStream,
                                  inputs.overdueExpensesStream},
                                 changed);
  watchSlots<UpcomingBillItem, 4>(subscriptions_, upcoming_,
                                  {inputs.upcomingBillsStream, inputs.upcomingRecurringBillsStream,
                                   inputs.upcomingSubscriptionsStream, inputs.upcomingTransfersStream},
                                  changed);
  if (inputs.tabStream)
    subscriptions_.push_back(inputs.tabStream([this](const double& tab) {
      // Stored before the calls below, so a listener that reads tab() gets the new value.
      tab_ = tab;
      if (tabListener_ && !disposed_) tabListener_(tab);
      notify();
    }));
  subscriptions_.push_back(creditCardsDao(db_).watchCardsWithStats(
      [this](const std::vector<CreditCardWithStats>& cards) {
        cards_ = cards;
        notify();
      },
      logStreamError("Home tiles", "cards")));
  // The goals with their progress are the open goals, one each; only their
  // number matters here, so the open goals are read without the estimated
  // balances every progress pass recomputes.
  subscriptions_.push_back(savingsDao(db_).watchActiveGoals(
      [this](const std::vector<FinanceGoal>& goals) {
        hasGoals_ = !goals.empty();
        notify();
      },
      logStreamError("Home tiles", "goals")));
  reload();
}

// Clearing the flag first makes a reload still waiting in the runner return before it touches
// members that are gone.
HomeBentoProvider::~HomeBentoProvider() {
  *alive_ = false;
  dispose();
}

void HomeBentoProvider::notify() {
  if (!disposed_) listeners_.notify();
}

void HomeBentoProvider::reload(std::function<void()> done) {
  // The flag is captured as a shared pointer so that it can be read after the provider is
  // destroyed; in that case done is not called.
  runner_([this, alive = alive_, done = std::move(done)] {
    if (!*alive) return;
    std::optional<IncomePrediction> prediction;
    try {
      prediction = incomeDao(db_).getLatestPrediction();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Home tiles (income prediction)"), e);
    }
    // The settings keep their last values when they cannot be read.
    std::optional<bool> aiAllowed;
    std::optional<TileSizes> sizes;
    try {
      AppConfigDao& config = appConfigDao(db_);
      aiAllowed = aiTierAllowsAssistant(config.getValue(kAiTierKey));
      // If this read throws after the level was read, the new level still applies and the old
      // sizes stay.
      sizes = decodeTileSizes(config.getValue(kTileSizesKey));
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Home tiles (settings)"), e);
    }
    // Unlike the settings, the prediction is cleared by a failed read, and freeBeforePayday then
    // returns nothing.
    prediction_ = prediction;
    if (aiAllowed) aiAllowed_ = *aiAllowed;
    if (sizes) sizes_ = std::move(*sizes);
    notify();
    if (done) done();
  });
}

void HomeBentoProvider::setSize(const QString& tileId, TileSize size) {
  TileSizes next = sizes_;
  bool found = false;
  for (auto& entry : next)
    if (entry.first == tileId) {
      entry.second = size;
      found = true;
    }
  // A new id goes to the end, which keeps the stored order of the others.
  if (!found) next.emplace_back(tileId, size);
  sizes_ = std::move(next);
  // Listeners see the new size before the write is tried, so a failing write does not hold up the
  // display.
  notify();
  try {
    appConfigDao(db_).setValue(kTileSizesKey, encodeTileSizes(sizes_));
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Home tiles (saving tile size)"), e);
  }
}

HomeBills HomeBentoProvider::bills(qint64 nowMs) const {
  std::vector<OverdueBillItem> overdue;
  for (const auto& slot : overdue_) overdue.insert(overdue.end(), slot.begin(), slot.end());
  std::vector<UpcomingBillItem> upcoming;
  for (const auto& slot : upcoming_) upcoming.insert(upcoming.end(), slot.begin(), slot.end());
  return splitHomeBills(overdue, nowMs, upcoming);
}

std::optional<double> HomeBentoProvider::freeBeforePayday(qint64 nowMs) const {
  if (!prediction_) return std::nullopt;
  HomeBills split = bills(nowMs);
  std::vector<HomeBillLine> all = std::move(split.dueNow);
  all.insert(all.end(), split.comingLater.begin(), split.comingLater.end());
  // A balance of 1000 with 200 due before the payday gives 800; the result is negative when those
  // bills exceed the balance.
  return tab_ - billsBeforePayday(all, prediction_->nextDateMs);
}

void HomeBentoProvider::dispose() {
  if (disposed_) return;
  // Set before the clearing, so a notify that arrives meanwhile stays silent and a repeated call
  // returns early.
  disposed_ = true;
  subscriptions_.clear();
  listeners_.clear();
}

}  // namespace cw
