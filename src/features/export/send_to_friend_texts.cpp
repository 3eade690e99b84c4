/*
 * Prepares the texts and values for sending a monthly report or backup to a friend by email: the
 * report day, the choice of months, the file name and message, and the mailto link. The link
 * carries a subject and a body but no file, so the closing messages tell the user to drag the file
 * in by hand.
 */
#include "features/export/send_to_friend_texts.h"

#include <QDateTime>
#include <QUrlQuery>
#include <algorithm>

#include "core/utils/date_formatter.h"

namespace cw {

// A missing or unreadable value gives day 1. Numbers are clamped, so "0" becomes 1 and "31"
// becomes 28, a day that exists in every month.
int reportDayFrom(const std::optional<QString>& stored) {
  bool ok = false;
  const int day = stored ? stored->toInt(&ok) : 1;
  return std::clamp(ok ? day : 1, 1, 28);
}

std::vector<qint64> recentMonthStarts(qint64 nowMs) {
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).date();
  // Stepping back from the first of the month avoids the shortening of days such as the 31st. The
  // list starts with the current month and goes back eleven more.
  const QDate first(today.year(), today.month(), 1);
  std::vector<qint64> months;
  for (int i = 0; i < 12; ++i) months.push_back(QDateTime(first.addMonths(-i), QTime(0, 0)).toMSecsSinceEpoch());
  return months;
}

// Just "backup" selects the backup mail; other values get the PDF text. The month is read in local
// time, so monthStartMs should be a local month start, as recentMonthStarts gives it.
FriendMail friendMailFor(const QString& format, qint64 monthStartMs) {
  const QDate month = QDateTime::fromMSecsSinceEpoch(monthStartMs).date();
  const QString label = formatMonthYear(monthStartMs);
  const QString stem = QStringLiteral("coinwren_%1_%2").arg(month.year()).arg(month.month(), 2, 10, QLatin1Char('0'));
  if (format == QLatin1String("backup")) {
    return {stem + QStringLiteral(".cwbackup"), QStringLiteral("My ") + label + QStringLiteral(" Coinwren Backup"),
            QStringLiteral("Hi!\n\nHere is my ") + label +
                QStringLiteral(" financial backup from Coinwren.\n\n"
                               "To open it:\n"
                               "1. Download Coinwren\n"
                               "2. Go to Settings > Backup & Restore\n"
                               "3. Tap \"Select Backup File\" and choose this file\n"
                               "4. Enter the password (I sent it to you separately)\n\n"
                               "All data comes from my local device -- nothing goes through any server.")};
  }
  return {stem + QStringLiteral(".pdf"), QStringLiteral("My ") + label + QStringLiteral(" Financial Summary"),
          QStringLiteral("Hi!\n\nAttached is my ") + label + QStringLiteral(" financial summary from Coinwren.")};
}

QUrl friendMailLink(const QString& address, const QString& subject, const QString& body) {
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(address);
  QUrlQuery query;
  // Each value fully encoded, so "&", "=", "+" and quotes in the body stay text.
  const auto encoded = [](const QString& v) -> QString {
    return QString::fromLatin1(QUrl::toPercentEncoding(v));
  };
  query.setQueryItems({{QStringLiteral("subject"), encoded(subject)}, {QStringLiteral("body"), encoded(body)}});
  // The values are already encoded, a line break as %0A for instance, so the query is handed over
  // in encoded form and parsed strictly instead of being repaired.
  url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
  return url;
}

QString friendFileSizeText(qint64 bytes) {
  // Rounds to whole KB below 1048576 bytes (1024 * 1024), so 300 bytes read "0 KB"; 2621440 bytes
  // read "2.5 MB".
  if (bytes < 1048576) return QString::number(bytes / 1024.0, 'f', 0) + QStringLiteral(" KB");
  return QString::number(bytes / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

QString mailOpenedMessage(const QString& fileName) {
  return QStringLiteral("Your email app is open. Drag \"") + fileName +
         QStringLiteral("\" from the folder window into your email to attach it, then send.");
}

// Does not check the size itself; the caller decides when a file is over the limit. 11534336 bytes
// give "File is 11.0 MB (over 10 MB)."
QString oversizedFileMessage(qint64 bytes, const QString& fileName) {
  return QStringLiteral("File is ") + friendFileSizeText(bytes) +
         QStringLiteral(" (over 10 MB). The folder is open -- drag \"") + fileName +
         QStringLiteral("\" into your email to attach it.");
}

}  // namespace cw
