/*
 * Holds what dispute screens share: access to the DAO, the status and discrepancy colours, the
 * badge and the export. The badge maps the stored status first and derives its colours from the
 * mapped one. The export builds the file in memory, then passes it to the share service; failures
 * met before that point are reported through done from the event loop.
 */
#include "features/disputes/ui/dispute_parts.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include "core/app_session.h"
#include "base/errors.h"
#include "features/disputes/ui/dispute_pdf_builder.h"
#include "features/disputes/utils/dispute_csv_builder.h"
#include "shared/widgets/share_service.h"
#include "shared/widgets/theme.h"

namespace cw {

std::optional<DisputesDao> openDisputesDao() {
  if (!AppSession::isUnlocked()) return std::nullopt;
  return DisputesDao(AppSession::current()->database());
}

// Expects a status already passed through displayDisputeStatus(); a raw "submitted" would fall
// through to the error colour.
QColor disputeStatusColor(const QString& mapped) {
  const ColorScheme& c = appColors();
  if (mapped == u"resolved") return c.primary;
  if (mapped == u"in-progress") return QColor::fromRgba(kDisputeInProgressOrange);
  if (mapped == u"closed") return c.outline;
  return c.error;
}

QLabel* makeDisputeStatusBadge(const QString& storedStatus, bool withBorder) {
  const QString mapped = displayDisputeStatus(storedStatus);
  const QColor ink = disputeStatusColor(mapped);
  QColor tint = ink;
  tint.setAlphaF(0.12);
  QColor edge = ink;
  edge.setAlphaF(0.31);
  auto* badge = new QLabel(mapped.toUpper());
  badge->setObjectName(QStringLiteral("disputeStatus"));
  badge->setProperty("statusColor", ink.name());
  setTextRole(badge, TextRole::LabelSmall);
  // The text colour uses name(), which drops alpha, while the fill and border go through
  // cssColor() because their transparency matters. Without a border %3 becomes empty.
  badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 3px 8px;"
                                      " font-weight: bold; %3 }")
                           .arg(ink.name(), cssColor(tint),
                                withBorder ? QStringLiteral("border: 1px solid ") + cssColor(edge) + u';' : QString()));
  // Keeps the badge no wider than its text when a layout has room to spare.
  badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  return badge;
}

// Zero counts as not negative and gets the primary colour.
QColor discrepancyColor(double discrepancy) { return discrepancy < 0 ? appColors().error : appColors().primary; }

void shareDisputeExport(QWidget* context, const DisputeExportData& data, const QString& format,
                        std::function<void(std::optional<QString> error)> done) {
  // A fresh random id keeps file names distinct and free of dispute details.
  const QString stem = QStringLiteral("dispute_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QByteArray bytes;
  QString name;
  try {
    if (format == u"PDF") {
      bytes = buildDisputePdf(data);
      name = stem + QStringLiteral(".pdf");
    } else {
      // Any format other than "PDF" ends up here as CSV.
      bytes = buildDisputeCsv(data).toUtf8();
      name = stem + QStringLiteral(".csv");
    }
  } catch (const std::exception& e) {
    QPointer<QWidget> alive(context);
    const QString message = errorMessage(e);
    // Deferred so that done does not run before this function has returned, and dropped if context
    // is destroyed first. The message is copied out beforehand because e ends with the catch
    // block.
    QTimer::singleShot(0, [alive, done, message] {
      if (alive) done(message);
    });
    return;
  }
  ShareService* share = shareService();
  if (!share) {
    QPointer<QWidget> alive(context);
    QTimer::singleShot(0, [alive, done] {
      if (alive) done(QStringLiteral("sharing is not available"));
    });
    return;
  }
  share->shareFile(context, bytes, name, std::move(done));
}

}  // namespace cw
