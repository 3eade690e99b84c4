#include "features/settings/error_log_text.h"

#include <QDateTime>

#include "core/diagnostics/log_buffer.h"

namespace cw {

namespace {
constexpr int kPreviewChars = 100;
}

QString formatErrorTimestamp(qint64 epochMs) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(epochMs);
  const QDate d = t.date();
  auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); };
  return two(d.month()) + u'/' + two(d.day()) + u'/' + QString::number(d.year()) + u' ' + two(t.time().hour()) +
         u':' + two(t.time().minute());
}

QString errorLogTitle(const ErrorLogData& row) {
  const QString code = row.errorCode.value_or(QString());
  return code.isEmpty() ? QStringLiteral("Unknown Error") : code;
}

QString errorLogPreview(const QString& message) {
  if (message.size() <= kPreviewChars) return message;
  return message.left(kPreviewChars) + QStringLiteral("...");
}

QString errorLogMailBody(const std::vector<ErrorLogData>& rows) {
  if (rows.empty()) return QStringLiteral("No errors logged.");
  QStringList blocks;
  blocks.reserve(static_cast<qsizetype>(rows.size()));
  for (const ErrorLogData& row : rows) {
    const QString code = row.errorCode.value_or(QString());
    QString block = u'[' + formatErrorTimestamp(row.occurredAt) + QStringLiteral("] [") +
                    (code.isEmpty() ? QStringLiteral("Unknown") : code) + QStringLiteral("]: ") +
                    redactLogMessage(row.message);
    const QString trace = row.stackTrace.value_or(QString());
    if (!trace.isEmpty()) block += u'\n' + redactLogMessage(trace);
    blocks.append(block);
  }
  return blocks.join(QStringLiteral("\n\n"));
}

QUrl errorLogMailLink(const QString& supportAddress, const QString& body) {
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(supportAddress);
  // Fully encoded, so "&", "=", "+" and "#" in a message stay part of the body.
  const QByteArray query = "subject=" + QUrl::toPercentEncoding(QStringLiteral("Coinwren Error Report")) +
                           "&body=" + QUrl::toPercentEncoding(body);
  url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
  return url;
}

}  // namespace cw
