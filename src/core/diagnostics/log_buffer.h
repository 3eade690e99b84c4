#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <deque>
#include <vector>

namespace cw {

// One recorded diagnostic line; the message is already redacted.
struct LogEntry {
  QString level;  // "INFO" or "ERROR"
  QString tag;    // the caller's area, e.g. "report"
  QString message;
  QDateTime time;  // local time of recording

  // "<UTC ISO-8601 with milliseconds>Z [LEVEL] tag: message"
  QString toString() const;
};

// Removes money amounts, card numbers, tokens and record ids from a message.
QString redactLogMessage(const QString& message);

// The in-memory ring of recent diagnostic entries that an issue report
// carries. Never written to disk; the error logger feeds it from any thread.
class LogBuffer {
 public:
  static constexpr int kCapacity = 500;
  static constexpr int kSnapshotSize = 100;

  static LogBuffer& instance();

  void log(const QString& level, const QString& tag, const QString& message);
  // The newest 100 entries (all when fewer), oldest first.
  std::vector<LogEntry> snapshot() const;
  int size() const;

 private:
  mutable QMutex mutex_;
  std::deque<LogEntry> entries_;
};

}  // namespace cw
