/*
 * Shows one received-money record from the copy given to the constructor, which lays out the page
 * a single time and does not follow later changes to the stored record. Rows that need the
 * database are looked up during that layout. Edit closes this page before the form opens, while
 * Archive asks first and closes the page once the write has run. Both hold guarded pointers, since
 * widgets can be destroyed between those steps.
 */
#include "features/income/ui/money_received_detail_screen.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/busy_link_row.h"
#include "features/income/income_detail_logic.h"
#include "features/income/income_entry.h"
#include "features/income/ui/components/income_detail_parts.h"
#include "features/income/ui/components/income_screen_parts.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/detail_rows.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

MoneyReceivedDetailScreen::MoneyReceivedDetailScreen(MoneyReceivedData row, QWidget* parent)
    : QWidget(parent), row_(std::move(row)) {
  setObjectName(QStringLiteral("MoneyReceivedDetailScreen"));
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  QPushButton* edit = makeButton(QStringLiteral("Edit"), ButtonVariant::Text);
  edit->setObjectName(QStringLiteral("editMoneyReceived"));
  connect(edit, &QPushButton::clicked, this, &MoneyReceivedDetailScreen::edit);
  outer->addWidget(makeScreenAppBar(this, QStringLiteral("Money Received"), true, {edit}));
  QVBoxLayout* column = addScrollingColumn(outer, QMargins(24, 24, 24, 24));
  column->setSpacing(4);
  column->addWidget(makeIncomeDetailHeader(row_.source, income::moneyReceivedSourceTypeLabel(row_.sourceType),
                                           row_.amount));
  column->addSpacing(12);
  column->addWidget(makeDivider());
  column->addSpacing(8);
  column->addWidget(makeIncomeDetailRow(QStringLiteral("Date"), formatDate(row_.receivedDate)));

  // A failed lookup leaves its row out.
  std::optional<QString> account;
  std::optional<QString> transferFrom;
  // With the app locked both lookups are skipped, and the page still shows what the record itself
  // holds: source, amount, date and notes.
  if (AppSession::isUnlocked()) {
    AppDatabase& db = AppSession::current()->database();
    // The two lookups run in separate calls so that a failed account lookup does not cost the
    // transfer row.
    loadQuietly(QStringLiteral("Error loading account"),
                [&] { account = income::incomeAccountLabel(db, row_.bankAccountId); });
    if (row_.transferId)
      loadQuietly(QStringLiteral("Error loading transfer"),
                  [&] { transferFrom = income::transferSourceName(db, *row_.transferId); });
  }
  if (account) column->addWidget(makeIncomeDetailRow(QStringLiteral("Account"), *account));
  if (transferFrom) column->addWidget(makeIncomeDetailRow(QStringLiteral("Transfer from"), *transferFrom));
  // Missing notes and empty notes are treated alike: neither gets a row.
  if (row_.notes && !row_.notes->isEmpty()) column->addWidget(makeIncomeDetailRow(QStringLiteral("Notes"), *row_.notes));
  column->addSpacing(24);
  QPushButton* archive = makeIncomeDetailButton(QStringLiteral("Archive Record"), MaterialIcon::Archive, true);
  archive->setObjectName(QStringLiteral("archiveMoneyReceived"));
  connect(archive, &QPushButton::clicked, this, &MoneyReceivedDetailScreen::confirmArchive);
  column->addWidget(archive, 0, Qt::AlignLeft);
  column->addStretch();
}

// Reads the value back from this page's rows rather than from row_, so it reflects what is on
// screen.
QString MoneyReceivedDetailScreen::detailValue(const QString& label) const { return detailRowValue(this, label); }

void MoneyReceivedDetailScreen::edit() {
  // The form opens over the window once this page is gone.
  QPointer<QWidget> window = this->window();
  // Copied before closeScreen, because row_ goes when the page is destroyed. After the close only
  // local variables are used.
  const MoneyReceivedData row = row_;
  closeScreen(this);
  if (window) openMoneyReceivedForm(window, row.id);
}

void MoneyReceivedDetailScreen::confirmArchive() {
  QPointer<MoneyReceivedDetailScreen> self(this);
  // Captured by value so that the write does not need this page to be alive.
  const QString id = row_.id;
  // Archiving a repayment of money lent also puts it back on the loan.
  confirmThenWrite(
      this, QStringLiteral("Archive Record?"), QStringLiteral("This money received record will be removed from your list."),
      QStringLiteral("Archive"), QStringLiteral("Error archiving money received"),
      [id] { incomeDao(AppSession::current()->database()).archiveMoneyReceived(id); },
      [self] {
        // The page may already be gone when the write finishes; then there is nothing left to
        // close.
        if (self) closeScreen(self);
      });
}

}  // namespace cw
