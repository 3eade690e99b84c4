/*
 * Shows one income entry, either a paycheck period or money received, with its amount, a few
 * detail rows and buttons to edit or archive it. The constructor works out the texts from the
 * entry it was given and does not read them again, so the panel shows the entry as it was when
 * opened. edit() and archive() look at the kind of entry once more to pick the matching form or
 * database call. Closing and the follow-up to archiving are left to the owner's callbacks.
 */
#include "features/income/ui/components/income_detail_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/income/income_detail_logic.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/widgets/confirm_dialog.h"
#include "features/income/ui/components/income_detail_parts.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/detail_rows.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {
const QColor kDetailIncomeGreen(0xFF4CAF50);
}  // namespace

IncomeDetailPanel::IncomeDetailPanel(income::IncomeEntry entry, std::optional<QString> accountName,
                                     std::function<void()> onClose, std::function<void()> onArchived, QWidget* parent)
    : QWidget(parent), entry_(std::move(entry)), onClose_(std::move(onClose)), onArchived_(std::move(onArchived)) {
  setObjectName(QStringLiteral("incomeEntryPanel"));
  setProperty("entryKey", income::incomeEntryKey(entry_));
  // Null for money received, which is how the lines below tell the two kinds apart. It points into
  // entry_, not the constructor argument, because that one has been moved from.
  const auto* period = std::get_if<income::PeriodEntry>(&entry_);
  const QString title = period ? income::paycheckTitle(period->period.incomeSource)
                               : std::get<income::ReceivedEntry>(entry_).received.source;
  const QString type =
      period ? income::incomeTypeDetailLabel(period->period.incomeType) : QStringLiteral("Money Received");
  std::optional<QString> gross;
  // Gross gets a row only if it tells more than the headline amount: with gross 1200 and net 950
  // it is shown, with 1000 for both it is left out.
  if (period && period->period.gross != period->period.net) gross = formatCurrency(period->period.gross);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 8, 0);
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  auto* titleLabel = new ElidedLabel(title);
  titleLabel->setObjectName(QStringLiteral("incomePanelTitle"));
  setTextRole(titleLabel, TextRole::TitleMedium);
  titleLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
  head->addWidget(titleLabel, 1);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("closeIncomePanel"));
  connect(close, &QToolButton::clicked, this, [this] {
    // The owner decides what closing means; without a callback the button does nothing.
    if (onClose_) onClose_();
  });
  head->addWidget(close);
  column->addLayout(head);
  QLabel* amount =
      makeLabel(QStringLiteral("+") + formatCurrency(income::incomeEntryAmount(entry_)), TextRole::HeadlineSmall);
  amount->setObjectName(QStringLiteral("incomePanelAmount"));
  amount->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(cssColor(kDetailIncomeGreen)));
  column->addWidget(amount);
  column->addWidget(makeDivider());

  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 8, 16);
  rows->setSpacing(0);
  const auto row = [](const QString& label, const QString& value) { return makeDetailRow(label, value, 72, 6); };
  rows->addWidget(row(QStringLiteral("Type"), type));
  rows->addWidget(row(QStringLiteral("Date"), formatDate(income::incomeEntryDate(entry_))));
  // Account and gross are optional, and a missing one leaves out its row instead of showing an
  // empty value.
  if (accountName) rows->addWidget(row(QStringLiteral("Account"), *accountName));
  if (gross) rows->addWidget(row(QStringLiteral("Gross"), *gross));
  rows->addSpacing(16);
  QPushButton* edit = makeButton(QStringLiteral("Edit"), ButtonVariant::Tonal);
  edit->setObjectName(QStringLiteral("editIncomeEntry"));
  connect(edit, &QPushButton::clicked, this, &IncomeDetailPanel::edit);
  rows->addWidget(edit);
  rows->addSpacing(8);
  QPushButton* archive = makeButton(QStringLiteral("Archive"), ButtonVariant::Outlined);
  archive->setObjectName(QStringLiteral("archiveIncomeEntry"));
  archive->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; border: 1px solid %1; }").arg(appColors().error.name()));
  connect(archive, &QPushButton::clicked, this, &IncomeDetailPanel::archive);
  rows->addWidget(archive);
  rows->addStretch();
  // The body takes the remaining height and scrolls, so title, close button and amount stay in
  // place in a low window.
  column->addWidget(makeScrollArea(body), 1);
}

// Reads the value back from the rows on display, so it gives what the panel shows and not what
// entry_ holds.
QString IncomeDetailPanel::detailValue(const QString& label) const { return detailRowValue(this, label); }

void IncomeDetailPanel::edit() {
  // The panel stays as it is; the list follows the saved row.
  if (const auto* p = std::get_if<income::PeriodEntry>(&entry_)) {
    // The period form is handed the whole period, whereas the money received form gets just the
    // id.
    openIncomePeriodForm(this, p->period);
    return;
  }
  openMoneyReceivedForm(this, std::get<income::ReceivedEntry>(entry_).received.id);
}

void IncomeDetailPanel::archive() {
  // The panel may be destroyed while the question is open or before the follow-up runs, so the
  // last callback checks this pointer before it uses the panel.
  QPointer<IncomeDetailPanel> self(this);
  const bool period = std::holds_alternative<income::PeriodEntry>(entry_);
  // Kind and id are copied out here so that the write below depends on neither the panel nor its
  // entry_.
  const QString id =
      period ? std::get<income::PeriodEntry>(entry_).period.id : std::get<income::ReceivedEntry>(entry_).received.id;
  confirmThenWrite(
      this, QStringLiteral("Archive?"), QStringLiteral("Archive this income entry? It will be removed from the list."),
      QStringLiteral("Archive"), QStringLiteral("Error archiving income"),
      [period, id] {
        // The session's database is looked up when the write runs, not when the button is clicked.
        IncomeDao& dao = incomeDao(AppSession::current()->database());
        // Periods and received money have separate archive calls, so an id has to go to the one
        // that matches its kind.
        if (period) dao.archiveIncomePeriod(id);
        else dao.archiveMoneyReceived(id);
      },
      [self] {
        // Tells the owner, if the panel is still there, that the entry has been archived; the
        // panel neither closes itself nor updates a list.
        if (self && self->onArchived_) self->onArchived_();
      });
}

}  // namespace cw
