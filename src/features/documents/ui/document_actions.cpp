/*
 * Shared helpers behind the document list and the detail screen: opening the DAO, choosing an
 * icon, exporting, deleting and the date field. Export and delete run in two stages: a dialog asks
 * first, and its callback later opens a DAO and does the work. Between the stages only copied
 * values and a guarded pointer to the asking widget are kept, so a destroyed widget or a locked
 * session is noticed when the work starts.
 */
#include "features/documents/ui/document_actions.h"

#include <QDate>
#include <QPointer>
#include <QPushButton>

#include "core/app_session.h"
#include "base/errors.h"
#include "core/clock.h"
#include "shared/widgets/share_service.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/export_consent_dialog.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_services.h"
#include "features/documents/document_vault.h"

namespace cw {

// The unlocked test must come before current() is dereferenced. An empty result is a normal
// outcome that each caller has to handle.
std::optional<DocumentsDao> openDocumentsDao() {
  if (!AppSession::isUnlocked() || !widgetServices().folders) return std::nullopt;
  return DocumentsDao(AppSession::current()->database(), *widgetServices().folders);
}

// The match is exact and case-sensitive: "receipt" gets the receipt icon, while "Receipt" falls
// through to the folder.
MaterialIcon documentTypeIcon(const QString& storedType) {
  if (storedType == u"bank_statement") return MaterialIcon::AccountBalance;
  if (storedType == u"cc_statement") return MaterialIcon::CreditCard;
  if (storedType == u"tax_return") return MaterialIcon::Description;
  if (storedType == u"receipt") return MaterialIcon::Receipt;
  if (storedType == u"insurance") return MaterialIcon::VerifiedUser;
  if (storedType == u"investment") return MaterialIcon::TrendingUp;
  return MaterialIcon::Folder;
}

void exportDocument(QWidget* context, const DocumentFile& document) {
  QPointer<QWidget> alive(context);
  // The id and name are copied because the callback runs after this call, when the caller's
  // document may no longer exist.
  const QString id = document.id;
  const QString name = document.fileName;
  showExportConsentDialog(context, QStringLiteral("File"), [alive, id, name](bool yes) {
    if (!yes || !alive) return;
    std::optional<QByteArray> bytes;
    try {
      if (auto dao = openDocumentsDao()) bytes = dao->readAttachment(id);
    } catch (const std::exception&) {
      bytes.reset();
    }
    // A locked session, a read that throws and an empty result all arrive here as no bytes and
    // share one message.
    if (!bytes) return showSnackbar(alive, QStringLiteral("File not found on device"));
    ShareService* share = shareService();
    if (!share) return showSnackbar(alive, QStringLiteral("Error sharing document: sharing is not available"));
    // The plain bytes go straight to the hand-off: no copy is written here.
    share->shareFile(alive, *bytes, name, [alive](std::optional<QString> error) {
      // No error text counts as success and stays silent.
      if (!error) return;
      // The error text is thrown again so that it takes the same reporting path as other failures.
      runReportingErrors(alive, QStringLiteral("Error sharing document"), [&] { throw StateError(*error); });
    });
  });
}

ModalOverlay* confirmDeleteDocument(QWidget* context, const DocumentFile& document, std::function<void()> onDeleted) {
  QPointer<QWidget> alive(context);
  const QString id = document.id;
  return showConfirmDialog(context, QStringLiteral("Delete document?"),
                           document.fileName + QStringLiteral(" will be removed from your vault."),
                           QStringLiteral("Delete"), [alive, id, onDeleted = std::move(onDeleted)](bool yes) {
                             // If the asking widget is gone, nothing is deleted, even after a yes.
                             if (!yes || !alive) return;
                             const bool done = runReportingErrors(alive, QStringLiteral("Error deleting document"), [&] {
                               auto dao = openDocumentsDao();
                               // Throwing makes a locked session count as a failure, so onDeleted
                               // is not run.
                               if (!dao) throw StateError(QStringLiteral("Session is locked"));
                               dao->softDeleteDocument(id);
                             });
                             if (done && onDeleted) onDeleted();
                           });
}

QPushButton* makeDocumentDateButton() {
  auto* button = new QPushButton;
  button->setObjectName(QStringLiteral("documentDate"));
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; background: transparent; padding: 8px 4px; }"));
  return button;
}

void showDocumentDate(QPushButton* button, const std::optional<QDate>& day) {
  const ColorScheme& c = appColors();
  button->setText(day ? formatDate(localMidnightMs(*day)) : QStringLiteral("Not set"));
  // setStyleSheet replaces the earlier sheet, so the base rules are repeated with the colour
  // added.
  button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; background: transparent; padding: 8px 4px; "
                                           "color: %1; }")
                            .arg(cssColor(day ? c.onSurface : c.onSurfaceVariant)));
}

ModalOverlay* pickDocumentDate(QWidget* context, const std::optional<QDate>& day,
                               std::function<void(const QDate&)> onPicked) {
  // Today comes from the app's clock as a local date. With no day set and today 10 May 2024, the
  // dialog starts on 10 May and ends there too.
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  const QDate first(2000, 1, 1);
  return showDatePickerDialog(context, day.value_or(today), first, today,
                              [onPicked = std::move(onPicked)](std::optional<QDate> picked) {
                                // A dismissed dialog gives no date and onPicked is not called, so
                                // the caller keeps its present value.
                                if (picked) onPicked(*picked);
                              });
}

}  // namespace cw
