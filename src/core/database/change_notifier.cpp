/*
 * Runs live queries on the event loop after the tables they read have changed. Registering and
 * announcing only mark work in a shared state and queue one flush; the flush gathers what is due
 * and calls the callbacks until the time budget is spent, carrying the rest to a later turn.
 * Subscriptions hold the state weakly and may outlive the notifier, while a running flush holds it
 * strongly. The state has no lock, so its use belongs on one thread.
 */
#include "core/database/change_notifier.h"

#include "core/database/live_query_turn_budget.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <map>

namespace cw {

qint64& liveQueryTurnBudgetMs() {
  static qint64 budget = kLiveQueryTurnBudgetMs;
  return budget;
}

class ChangeNotifierState : public std::enable_shared_from_this<ChangeNotifierState> {
 public:
  struct Entry {
    QSet<QString> tables;
    std::function<void()> run;
    bool initial = true;
    bool eachAnnouncement = false;  // runs once per matching announcement
    // Matching announcements since runs were last gathered; flush turns the count into that many
    // runs and zeroes it.
    int due = 0;
  };

  std::unique_ptr<QObject> context = std::make_unique<QObject>();
  std::map<quint64, Entry> entries;
  // Runs left over from the last turn, in their order.
  std::vector<quint64> carried;
  QSet<QString> pending;
  bool scheduled = false;
  bool initialPending = false;
  bool deferOnce = false;
  int holds = 0;
  bool closed = false;
  quint64 nextId = 1;

  void schedule() {
    if (scheduled || closed) return;
    scheduled = true;
    // Weak, so a queued turn does not keep the state alive. With the context as receiver, Qt also
    // drops the call once the state is destroyed.
    std::weak_ptr<ChangeNotifierState> weak = weak_from_this();
    QMetaObject::invokeMethod(
        context.get(),
        [weak] {
          if (auto self = weak.lock()) self->flush();
        },
        Qt::QueuedConnection);
  }

  void flush() {
    // Cleared before the callbacks run, so what they announce can queue another turn.
    scheduled = false;
    // Everything due stays as it is; the last release schedules the turn.
    if (holds > 0) return;
    if (deferOnce) {
      deferOnce = false;
      schedule();
      return;
    }
    const QSet<QString> tables = std::move(pending);
    pending.clear();
    initialPending = false;
    std::vector<quint64> due = std::move(carried);
    carried.clear();
    // A query still waiting from the last turn runs once for both.
    const QSet<quint64> waiting(due.begin(), due.end());
    for (auto& [id, entry] : entries) {
      if (entry.eachAnnouncement) {
        // The first run counts beside the announcements: a query registered and then matched twice
        // before the turn runs three times.
        if (entry.initial) ++entry.due;
        entry.initial = false;
        for (int k = 0; k < entry.due; ++k) due.push_back(id);
        entry.due = 0;
      } else if (entry.initial || entry.tables.intersects(tables)) {
        entry.initial = false;
        // With 3 and 5 carried over and a change that touches 5 and 7, the order becomes 3, 5, 7.
        if (!waiting.contains(id)) due.push_back(id);
      }
    }
    // Keep ourselves alive even if a callback drops the last owner.
    auto keep = shared_from_this();
    QElapsedTimer spent;
    spent.start();
    for (size_t i = 0; i < due.size(); ++i) {
      // A callback that held the notifier leaves the rest for its release.
      const bool heldNow = holds > 0;
      // The test on i lets one run through however small the budget is, so carried work moves on
      // each turn instead of being put off for good.
      if (heldNow || (i > 0 && spent.elapsed() >= liveQueryTurnBudgetMs())) {
        carried.assign(due.begin() + static_cast<std::ptrdiff_t>(i), due.end());
        if (!heldNow) schedule();
        return;
      }
      auto it = entries.find(due[i]);
      if (it == entries.end() || closed) continue;  // cancelled by an earlier callback
      auto run = it->second.run;                    // copy: the callback may cancel itself
      run();
    }
  }
};

Subscription& Subscription::operator=(Subscription&& o) noexcept {
  if (this != &o) {
    // The old query is dropped before the new one is taken; zeroing the source's id keeps its
    // destructor from cancelling what moved here.
    cancel();
    state_ = std::move(o.state_);
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

void Subscription::cancel() {
  if (id_ == 0) return;
  if (auto s = state_.lock()) s->entries.erase(id_);
  id_ = 0;
  state_.reset();
}

bool Subscription::active() const {
  if (id_ == 0) return false;
  auto s = state_.lock();
  // After closeAll the id is still set but its entry is gone, so the entry decides.
  return s && s->entries.count(id_) > 0;
}

ChangeNotifier::ChangeNotifier() : state_(std::make_shared<ChangeNotifierState>()) {}
ChangeNotifier::~ChangeNotifier() { closeAll(); }

void ChangeNotifier::announce(const QSet<QString>& tables) {
  if (tables.isEmpty() || state_->closed) return;
  for (auto& [id, entry] : state_->entries)
    if (entry.eachAnnouncement && entry.tables.intersects(tables)) ++entry.due;
  state_->pending.unite(tables);
  state_->schedule();
}

Subscription ChangeNotifier::watch(const QStringList& tables, std::function<void()> run) {
  return add(tables, std::move(run), false);
}

Subscription ChangeNotifier::watchEach(const QStringList& tables, std::function<void()> run) {
  return add(tables, std::move(run), true);
}

Subscription ChangeNotifier::add(const QStringList& tables, std::function<void()> run, bool eachAnnouncement) {
  if (state_->closed) return {};
  // Ids start at 1, which leaves 0 to mean no subscription.
  const quint64 id = state_->nextId++;
  ChangeNotifierState::Entry entry;
  entry.tables = QSet<QString>(tables.begin(), tables.end());
  entry.run = std::move(run);
  entry.eachAnnouncement = eachAnnouncement;
  state_->entries.emplace(id, std::move(entry));
  state_->schedule();
  return Subscription(state_, id);
}

void ChangeNotifier::deferDueRuns() {
  // Without a queued turn there is nothing to put off, and a flag set then would delay some later,
  // unrelated turn.
  if (!state_->closed && state_->scheduled) state_->deferOnce = true;
}

void ChangeNotifier::hold() { ++state_->holds; }

void ChangeNotifier::release() {
  if (state_->holds == 0) return;
  if (--state_->holds == 0) state_->schedule();
}

void ChangeNotifier::closeAll() {
  // Set for good: a flush still in its loop skips its remaining runs, and later registrations get
  // an empty subscription.
  state_->closed = true;
  state_->entries.clear();
  state_->carried.clear();
  state_->pending.clear();
}

int ChangeNotifier::activeCount() const { return static_cast<int>(state_->entries.size()); }

}  // namespace cw
