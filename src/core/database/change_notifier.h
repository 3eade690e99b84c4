#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace cw {

class ChangeNotifierState;

// Cancels its live query when destroyed (or on cancel()). Move-only.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<ChangeNotifierState> state, quint64 id) : state_(std::move(state)), id_(id) {}
  ~Subscription() { cancel(); }
  Subscription(Subscription&& o) noexcept : state_(std::move(o.state_)), id_(o.id_) { o.id_ = 0; }
  Subscription& operator=(Subscription&& o) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  void cancel();
  bool active() const;

 private:
  std::weak_ptr<ChangeNotifierState> state_;
  quint64 id_ = 0;
};

// Collects the tables each write touched and, once per event-loop turn,
// re-runs every live query whose read tables were announced.
class ChangeNotifier {
 public:
  ChangeNotifier();
  ~ChangeNotifier();
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;

  // Records tables as changed; the matching queries run on the next turn.
  void announce(const QSet<QString>& tables);
  // Registers a query; its first run happens on the next turn.
  [[nodiscard]] Subscription watch(const QStringList& tables, std::function<void()> run);
  // The same, but run once for every announcement that touched the tables
  // (one commit is one announcement), not once per turn.
  [[nodiscard]] Subscription watchEach(const QStringList& tables, std::function<void()> run);
  // The queries due on the coming turn run on the one after it instead,
  // their announcements kept (a later one joins them): a turn that already
  // holds long work gives them a turn of their own.
  void deferDueRuns();
  // While held (calls nest) no query runs: first runs and announcements are
  // kept, and the turn after the last release runs them as usual.
  void hold();
  void release();
  // Drops every query and pending announcement (the database closed).
  void closeAll();
  int activeCount() const;

 private:
  Subscription add(const QStringList& tables, std::function<void()> run, bool eachAnnouncement);
  std::shared_ptr<ChangeNotifierState> state_;
};

}  // namespace cw
