/*
 * Keeps recent diagnostic lines in memory for issue reports. log() redacts a message before it
 * enters the ring, and snapshot() copies out the newest entries; both hold the same mutex, so
 * threads may call them at the same time.
 */
#include "core/diagnostics/log_buffer.h"

#include <QRegularExpression>

#include "core/clock.h"

namespace cw {
namespace {

const QString kCardMask = QStringLiteral("**** **** **** ****");

// Digit groups joined by single blanks or hyphens, 13 to 19 digits in all,
// are card numbers as people write them.
QString maskGroupedCardNumbers(const QString& text) {
  static const QRegularExpression grouped(QStringLiteral("\\b\\d+(?:[ \\-]\\d+)+\\b"));
  QString out;
  qsizetype last = 0;
  auto it = grouped.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    qsizetype digits = 0;
    for (QChar c : m.capturedView()) digits += c.isDigit() ? 1 : 0;
    // The date 2024-05-17 has 8 digits and is kept, while four groups of four have 16 and are
    // masked whole. Skipping leaves `last` where it was, so the next append copies the skipped
    // text too.
    if (digits < 13 || digits > 19) continue;
    out += QStringView(text).mid(last, m.capturedStart() - last);
    out += kCardMask;
    last = m.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out;
}

}  // namespace

QString redactLogMessage(const QString& message) {
  // Grouped thousands first, so "$1,234.56" is masked whole.
  static const QRegularExpression dollars(QStringLiteral("\\$\\d{1,3}(?:,\\d{3})+(?:\\.\\d+)?|\\$\\d+(?:\\.\\d+)?"));
  static const QRegularExpression cardRun(QStringLiteral("\\b\\d{15,16}\\b"));
  static const QRegularExpression bearer(QStringLiteral("Bearer\\s+\\S+"));
  static const QRegularExpression token(QStringLiteral("(?:Bearer|sk-|key-)\\S+"));
  static const QRegularExpression uuid(
      QStringLiteral("\\b[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\b"),
      QRegularExpression::CaseInsensitiveOption);

  QString s = message;
  s.replace(dollars, QStringLiteral("$***"));
  s.replace(cardRun, kCardMask);
  s = maskGroupedCardNumbers(s);
  // "Bearer <token>" as an Authorization header writes it.
  s.replace(bearer, QStringLiteral("<redacted>"));
  // Runs after the bearer pattern, because this one needs the token directly after the word: on
  // "Bearer abc" it would match nothing.
  s.replace(token, QStringLiteral("<redacted>"));
  s.replace(uuid, QStringLiteral("<uuid>"));
  return s;
}

QString LogEntry::toString() const {
  return time.toUTC().toString(Qt::ISODateWithMs) + QStringLiteral(" [") + level + QStringLiteral("] ") + tag +
         QStringLiteral(": ") + message;
}

LogBuffer& LogBuffer::instance() {
  static LogBuffer buffer;
  return buffer;
}

void LogBuffer::log(const QString& level, const QString& tag, const QString& message) {
  // Redacting before the lock keeps the regular expressions from holding up other threads. Only
  // the message is redacted; level and tag are stored as given.
  LogEntry entry{level, tag, redactLogMessage(message), QDateTime::fromMSecsSinceEpoch(nowMs())};
  const QMutexLocker lock(&mutex_);
  // At 500 entries the oldest makes room, so the ring never grows past its capacity.
  if (entries_.size() >= kCapacity) entries_.pop_front();
  entries_.push_back(std::move(entry));
}

std::vector<LogEntry> LogBuffer::snapshot() const {
  const QMutexLocker lock(&mutex_);
  const size_t n = std::min<size_t>(entries_.size(), kSnapshotSize);
  // Returns copies, so the caller can go through them without the lock.
  return std::vector<LogEntry>(entries_.end() - static_cast<std::ptrdiff_t>(n), entries_.end());
}

int LogBuffer::size() const {
  const QMutexLocker lock(&mutex_);
  return static_cast<int>(entries_.size());
}

}  // namespace cw
