#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace cw {

// The accountability friend's stored settings.
namespace accountability_keys {
inline const QString kEnabled = QStringLiteral("accountability_report_enabled");
inline const QString kDay = QStringLiteral("accountability_report_day");
inline const QString kEmail = QStringLiteral("accountability_email");
inline const QString kFormat = QStringLiteral("accountability_format");
// In the credential store, never in the database.
inline const QString kBackupPassword = QStringLiteral("accountability_backup_pw");
inline const QString kPdf = QStringLiteral("pdf");
inline const QString kBackup = QStringLiteral("backup");
}  // namespace accountability_keys

// Files up to this size go by mail; larger ones are saved first.
inline constexpr qint64 kMaxMailAttachmentBytes = 10485760;

// The stored reminder day: not a whole number gives 1, then 1..28.
int reportDayFrom(const std::optional<QString>& stored);

// The first days of this month and the 11 before it, newest first, at
// local midnight.
std::vector<qint64> recentMonthStarts(qint64 nowMs);

// What the friend is sent for a month: the file's name, the mail's subject
// and body.
struct FriendMail {
  QString fileName;
  QString subject;
  QString body;
};
// "backup" gives the encrypted backup's texts; any other format the PDF's.
FriendMail friendMailFor(const QString& format, qint64 monthStartMs);

// A mailto link to the address with the subject and body as query values.
QUrl friendMailLink(const QString& address, const QString& subject, const QString& body);

// "512 KB", "12.0 MB".
QString friendFileSizeText(qint64 bytes);

// The hand-off messages.
QString mailOpenedMessage(const QString& fileName);
QString oversizedFileMessage(qint64 bytes, const QString& fileName);

}  // namespace cw
