/*
 * Shows one account's opening, predicted and recorded balances with their difference, takes a
 * cause and notes, and stores them as a dispute. Both ways out go through insert(), which throws
 * when no disputes DAO can be opened, so it is called inside runReportingErrors(). save() finishes
 * in one pass and closes the screen, while saveAndExport() continues through two callbacks, the
 * consent answer and the share result. saving_ and the three buttons change together in
 * setSaving(), which blocks a second start while one is running.
 */
#include "features/disputes/ui/document_bank_error_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/error_logger.h"
#include "base/errors.h"
#include "features/disputes/ui/dispute_parts.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/export_consent_dialog.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QWidget* bankErrorSummaryRow(const QString& label, const QString& value, std::optional<QColor> color, bool bold,
                             const QString& objectName = {}) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  h->addWidget(makeLabel(label, TextRole::BodyMedium, true), 1);
  QLabel* v = bold ? makeBoldLabel(value, TextRole::BodyMedium) : makeLabel(value, TextRole::BodyMedium);
  if (!objectName.isEmpty()) v->setObjectName(objectName);
  if (color) v->setStyleSheet(QStringLiteral("color: %1;").arg(color->name()));
  h->addWidget(v);
  return row;
}

}  // namespace

DocumentBankErrorScreen::DocumentBankErrorScreen(QString accountId, QString accountName, ImpliedBalanceResult result,
                                                 QWidget* parent)
    : QWidget(parent), accountId_(std::move(accountId)), accountName_(std::move(accountName)), result_(result) {
  setObjectName(QStringLiteral("DocumentBankErrorScreen"));
  const ColorScheme& c = appColors();
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(makeScreenAppBar(this, QStringLiteral("Document Discrepancy"), true));
  auto* host = new QWidget;
  page->addWidget(host, 1);
  QVBoxLayout* column = addScrollColumn(host, QMargins(24, 16, 24, 24));
  column->setSpacing(12);

  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("discrepancyCard"));
  // The object name limits the rule to the card: QLabel derives from QFrame, so a bare QFrame
  // selector would also paint the labels inside.
  card->setStyleSheet(QStringLiteral("QFrame#discrepancyCard { background: %1; border-radius: 12px; }")
                          .arg(cssColor(c.surfaceContainerLow)));
  auto* figures = new QVBoxLayout(card);
  figures->setContentsMargins(16, 16, 16, 16);
  figures->setSpacing(2);
  // The parameter accountName was moved from in the initialiser list, so the member is read here.
  QLabel* name = makeBoldLabel(accountName_, TextRole::TitleMedium);
  name->setWordWrap(true);
  figures->addWidget(name);
  figures->addSpacing(8);
  figures->addWidget(
      bankErrorSummaryRow(QStringLiteral("Opening balance"), formatCurrency(result_.snapshotABalance), {}, false));
  figures->addWidget(
      bankErrorSummaryRow(QStringLiteral("Predicted balance"), formatCurrency(result_.predictedBalance), {}, false));
  figures->addWidget(
      bankErrorSummaryRow(QStringLiteral("Recorded balance"), formatCurrency(result_.snapshotBBalance), {}, false));
  figures->addWidget(makeDivider());
  figures->addWidget(bankErrorSummaryRow(QStringLiteral("Discrepancy"), discrepancyText(result_.discrepancyAmount),
                                         discrepancyColor(result_.discrepancyAmount), true,
                                         QStringLiteral("discrepancyValue")));
  column->addWidget(card);

  column->addWidget(makeBoldLabel(QStringLiteral("What do you think caused this?"), TextRole::TitleSmall));
  type_ = new QComboBox;
  type_->setObjectName(QStringLiteral("errorType"));
  for (const DisputeErrorType& t : disputeErrorTypes()) type_->addItem(t.entryLabel, t.value);
  type_->setCurrentIndex(type_->findData(errorType_));
  // activated fires on a user's choice and not on setCurrentIndex(), so errorType_ follows the
  // user's picks. It holds the stored value, not the label.
  connect(type_, &QComboBox::activated, this, [this](int i) { errorType_ = type_->itemData(i).toString(); });
  column->addWidget(type_);

  column->addWidget(makeBoldLabel(QStringLiteral("Notes (optional)"), TextRole::TitleSmall));
  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("disputeNotes"));
  nameField(notes_, QStringLiteral("Notes (optional)"));
  notes_->setPlaceholderText(QStringLiteral("Describe what you noticed, steps taken, reference numbers..."));
  notes_->setTabChangesFocus(true);
  // Three text lines of the current font plus 26 pixels: at a line spacing of 16 the field is 74
  // high.
  notes_->setFixedHeight(3 * notes_->fontMetrics().lineSpacing() + 26);
  column->addWidget(notes_);

  save_ = makeButton(QStringLiteral("Save Record"), ButtonVariant::Filled);
  save_->setObjectName(QStringLiteral("saveRecord"));
  pdf_ = makeButton(QStringLiteral("Save and Export PDF"), ButtonVariant::Outlined);
  pdf_->setObjectName(QStringLiteral("saveExportPdf"));
  pdf_->setIcon(materialIcon(MaterialIcon::Description, c.primary));
  csv_ = makeButton(QStringLiteral("Save and Export CSV"), ButtonVariant::Outlined);
  csv_->setObjectName(QStringLiteral("saveExportCsv"));
  csv_->setIcon(materialIcon(MaterialIcon::GridView, c.primary));
  connect(save_, &QPushButton::clicked, this, [this] { save(); });
  connect(pdf_, &QPushButton::clicked, this, [this] { saveAndExport(QStringLiteral("PDF")); });
  connect(csv_, &QPushButton::clicked, this, [this] { saveAndExport(QStringLiteral("CSV")); });
  column->addSpacing(8);
  for (QPushButton* b : {save_, pdf_, csv_}) column->addWidget(b);
  column->addStretch();
}

std::optional<QString> DocumentBankErrorScreen::notes() const {
  const QString t = notes_->toPlainText().trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// The flag is needed besides the disabled buttons, because save() and saveAndExport() are public
// and can be called without a click.
void DocumentBankErrorScreen::setSaving(bool saving) {
  saving_ = saving;
  for (QPushButton* b : {save_, pdf_, csv_}) b->setEnabled(!saving);
}

QString DocumentBankErrorScreen::insert() {
  auto dao = openDisputesDao();
  if (!dao) throw StateError(QStringLiteral("Session is locked"));
  DisputeInput in;
  in.accountId = accountId_;
  in.accountName = accountName_;
  in.windowStartMs = result_.windowStartMs;
  in.windowEndMs = result_.windowEndMs;
  in.snapshotABalance = result_.snapshotABalance;
  in.snapshotBBalance = result_.snapshotBBalance;
  in.predictedBalance = result_.predictedBalance;
  in.discrepancyAmount = result_.discrepancyAmount;
  in.errorType = errorType_;
  in.userNotes = notes();
  return dao->insertDispute(in);
}

// Runs to its end in one call, so the busy state is lifted before the result is looked at. On
// failure the screen stays open with its entries kept for another try.
void DocumentBankErrorScreen::save() {
  if (saving_) return;
  setSaving(true);
  const bool saved = runReportingErrors(this, QStringLiteral("Error recording discrepancy"), [&] { insert(); });
  setSaving(false);
  if (!saved) return;
  // The message belongs to the screen below, so it goes to the window.
  QWidget* below = window();
  closeScreen(this);
  showSnackbar(below, QStringLiteral("Discrepancy recorded"));
}

// The saving state starts after consent, so a declined dialog leaves the form as it was. From
// there it lasts until the share callback answers, beyond the return of this method.
void DocumentBankErrorScreen::saveAndExport(const QString& format) {
  if (saving_) return;
  // The dialog and the export answer later, when the screen may already be gone; the QPointer then
  // reads null and the callback stops.
  QPointer<DocumentBankErrorScreen> self(this);
  showExportConsentDialog(this, format, [self, format](bool yes) {
    if (!yes || !self) return;
    self->setSaving(true);
    DisputeExportData exported;
    const bool inserted = runReportingErrors(self, QStringLiteral("Error exporting"), [&] {
      // The row goes first: if insert() throws, exported is not filled and nothing is shared.
      self->insert();
      const ImpliedBalanceResult& r = self->result_;
      // Filled by position, in the order of DisputeExportData's fields. A new record is "open",
      // and the two nullopt stand for the recovered amount and the resolution notes, which it does
      // not have yet.
      exported = {self->accountName_, r.windowStartMs,        r.windowEndMs, r.snapshotABalance, r.snapshotBBalance,
              r.predictedBalance, r.discrepancyAmount, self->errorType_, QStringLiteral("open"), self->notes(),
              std::nullopt,       std::nullopt,        QStringLiteral("USD")};
    });
    if (!inserted) return self->setSaving(false);
    shareDisputeExport(self, exported, format, [self](std::optional<QString> error) {
      if (!self) return;
      self->setSaving(false);
      if (error) {
        // The error text is thrown so that a failed export takes the same reporting path as a
        // failed insert; the screen stays open.
        runReportingErrors(self, QStringLiteral("Error exporting"), [&] { throw StateError(*error); });
        return;
      }
      closeScreen(self);
    });
  });
}

}  // namespace cw
