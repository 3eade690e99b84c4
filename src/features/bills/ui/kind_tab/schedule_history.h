#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/database/change_notifier.h"
#include "core/schedule/bills_overview_models.h"

namespace cw {
class AppDatabase;
}

// What one schedule source has logged: its payments, charges and
// expenses, transfers or paychecks, newest first.
namespace cw::schedule {

struct HistoryEntry {
  QDateTime date;
  double amount = 0;
  bool pending = false;
  // The card or bank account the money was booked on; none when the entry
  // opens nothing.
  std::optional<QString> accountId;
  bool isCard = false;
  // The expense or card charge to select on the account page.
  std::optional<QString> recordId;
  bool operator==(const HistoryEntry&) const = default;
};

using HistoryCallback = std::function<void(const QList<HistoryEntry>&)>;

// Two entry lists in one: nothing until both have delivered, then after
// every delivery the latest of both, newest first.
class HistoryMerge {
 public:
  explicit HistoryMerge(HistoryCallback onData) : onData_(std::move(onData)) {}
  void setFirst(QList<HistoryEntry> entries);
  void setSecond(QList<HistoryEntry> entries);

 private:
  void emitIfReady();
  HistoryCallback onData_;
  std::optional<QList<HistoryEntry>> first_;
  std::optional<QList<HistoryEntry>> second_;
};

// The live history of one source. Destroying it cancels its queries.
class HistoryStream {
 public:
  virtual ~HistoryStream() = default;
};

// Starts at once; the first list may arrive before this returns.
std::unique_ptr<HistoryStream> historyFor(AppDatabase& db, ScheduleKind kind, const QString& sourceId,
                                          HistoryCallback onData);

// The six month starts ending with year/month, oldest first, each with the
// sum of the entries dated in it (pending ones included).
QList<std::pair<QDateTime, double>> lastSixMonths(const QList<HistoryEntry>& entries, int year, int month);

}  // namespace cw::schedule
