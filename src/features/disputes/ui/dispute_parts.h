#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

#include "core/database/daos/disputes_dao.h"
#include "features/disputes/utils/dispute_export_data.h"

class QLabel;
class QWidget;

namespace cw {

// A disputes DAO on the open session's database, or nothing while locked.
std::optional<DisputesDao> openDisputesDao();

// The colour of a mapped status: resolved primary, in-progress orange,
// closed outline, anything else the error colour.
QColor disputeStatusColor(const QString& mappedStatus);
// The tinted rounded badge with the mapped status in upper case.
QLabel* makeDisputeStatusBadge(const QString& storedStatus, bool withBorder);
// The error colour below zero, else primary.
QColor discrepancyColor(double discrepancy);

// Builds the export ("PDF" or "CSV") and hands it to the share service as
// dispute_<uuid>.pdf / .csv; done gets nothing on success or a cancelled
// share, else the failure's text. Nothing plain is written here.
void shareDisputeExport(QWidget* context, const DisputeExportData& data, const QString& format,
                        std::function<void(std::optional<QString> error)> done);

}  // namespace cw
