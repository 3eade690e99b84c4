/*
 * Shows one ledger entry: heading and amount on top, then a body chosen by the entry's kind, all
 * inside one vertical scroll area. The constructor builds the whole view once from its own copy of
 * the entry, and body(), edit() and remove() each switch on the same kind to pick the record they
 * work on. Check-ins, withdrawals and contributions end with Edit and Remove buttons, while a
 * payroll entry only hands the id of a tapped part to the select callback. Removing asks first,
 * then goes through the provider, and closes the view only on success.
 */
#include "features/investments/ui/account_page/components/investment_entry_detail.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/accounts/ui/account_page/components/info_panel_parts.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/investments/investment_page_provider.h"
#include "features/investments/ui/account_page/components/investment_activity_ledger.h"
#include "features/investments/ui/investment_forms.h"
#include "shared/navigation/ui/linked_pages.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/document_attachment_section.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/linked_item_row.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/tx_ledger_row.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

// Colours movements of zero or more; negative ones take the theme's error colour.
const QColor kEntryGainGreen(0xFF2E9D47);

// A missing text and an empty one count the same, so neither leaves a labelled row with nothing
// beside it.
bool entryHasText(const std::optional<QString>& s) { return s && !s->isEmpty(); }

QString statusText(const InvLedgerEntry& e) {
  return e.isPending ? QStringLiteral("Pending") : QStringLiteral("Posted");
}

// A payroll part's row: the whole row opens the part.
class PartRow : public QWidget {
 public:
  PartRow(const QString& label, const QString& value, std::function<void()> onTap)
      : onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("invPartRow"));
    setCursor(Qt::PointingHandCursor);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    setToolTip(QStringLiteral("Open this part"));
    h->addWidget(new InfoRow(label, value));
  }

 protected:
  // Acts on release, and only for the left button with the pointer still inside the row, so a
  // press that is dragged off the row opens nothing. An empty callback is allowed.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace

// The provider is kept by reference and must outlive this widget. The entry and both callbacks are
// owned here, and either callback may be empty because it is tested before each call.
InvestmentEntryDetail::InvestmentEntryDetail(InvestmentPageProvider& provider, InvLedgerEntry entry,
                                             std::function<void(const QString&)> onSelect,
                                             std::function<void()> onClose, QWidget* parent)
    : QWidget(parent),
      provider_(provider),
      entry_(std::move(entry)),
      onSelect_(std::move(onSelect)),
      onClose_(std::move(onClose)) {
  setObjectName(QStringLiteral("InvestmentEntryDetail"));
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("invEntryDetailBody"));
  // The surface colour is set through the palette's Window role, which autoFillBackground makes
  // the widget paint.
  inner->setAutoFillBackground(true);
  QPalette pal = inner->palette();
  pal.setColor(QPalette::Window, c.surface);
  inner->setPalette(pal);
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(20, 16, 20, 24);
  column->setSpacing(8);

  auto* heading = new QHBoxLayout;
  QLabel* title = makeLabel(invEntryTitle(entry_).toUpper(), TextRole::LabelSmall);
  title->setObjectName(QStringLiteral("invEntryHeading"));
  setOwnStyleSheet(title, QStringLiteral("color: %1; font-weight: 700; letter-spacing: 1px;").arg(cssColor(c.primary)));
  // The stretch of 1 gives the title all spare width and so holds the close button at the right
  // edge.
  heading->addWidget(title, 1);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"), true);
  close->setObjectName(QStringLiteral("invEntryClose"));
  close->setIconSize({18, 18});
  connect(close, &QToolButton::clicked, this, [this] {
    if (onClose_) onClose_();
  });
  heading->addWidget(close);
  column->addLayout(heading);

  // A check-in shows its amount as plain currency in the default text colour. The other kinds are
  // movements, so they go through txAmountText and are coloured by sign: -200 takes the error
  // colour, while 50 and 0 are both green.
  const bool checkin = entry_.kind == InvEntryKind::checkin;
  QLabel* amount = makeLabel(checkin ? formatCurrency(entry_.amount) : txAmountText(entry_.amount),
                             TextRole::HeadlineSmall);
  amount->setObjectName(QStringLiteral("invEntryAmount"));
  QString css = QStringLiteral("font-weight: 700;");
  if (!checkin) css += QStringLiteral("color: %1;").arg(cssColor(entry_.amount >= 0 ? kEntryGainGreen : c.error));
  setOwnStyleSheet(amount, css);
  column->addWidget(amount);
  column->addSpacing(8);
  column->addWidget(body());
  // Takes up the spare height, so a short entry stays at the top instead of spreading over the
  // panel.
  column->addStretch(1);

  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // The body follows the width of the viewport, so long text wraps inside it. That matters because
  // the horizontal scroll bar is switched off and wider content could not be reached.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(inner);
  outer->addWidget(scroll);
}

// Returns a widget without a parent, which the constructor's column layout then adopts. It reads
// entry_, so it may run only once the members are set. Each kind needs its own record filled in:
// the snapshot for a check-in, the withdrawal row for a withdrawal, the expense for a
// contribution. These are dereferenced without a test, so whoever builds the entry has to keep
// kind and record in step.
QWidget* InvestmentEntryDetail::body() {
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(8);
  auto row = [v](const QString& label, const QString& value) { v->addWidget(new InfoRow(label, value)); };
  switch (entry_.kind) {
    case InvEntryKind::checkin: {
      const InvestmentSnapshot& s = *entry_.snapshot;
      row(QStringLiteral("Date"), formatDate(s.snapshotDate));
      row(QStringLiteral("Balance on the statement"), formatCurrency(s.balance));
      // Tests whether a gain is present, not its value, so a gain of exactly 0 still gets its row.
      if (entry_.gainSinceLast) row(QStringLiteral("Market gain since last"), txAmountText(*entry_.gainSinceLast));
      if (entryHasText(s.notes)) row(QStringLiteral("Notes"), *s.notes);
      v->addWidget(new DocumentAttachmentSection(QStringLiteral("investment_snapshot"), s.id));
      v->addWidget(buttons(QStringLiteral("Remove check-in?")));
      break;
    }
    case InvEntryKind::withdrawal: {
      // A withdrawal is stored as money received, which is why its date, notes and id come from
      // that record and its attachments are filed under "income".
      const MoneyReceivedData& r = entry_.withdrawalRow->received;
      row(QStringLiteral("Date"), formatDate(r.receivedDate));
      row(QStringLiteral("Status"), statusText(entry_));
      if (entryHasText(r.notes)) row(QStringLiteral("Notes"), *r.notes);
      if (r.bankAccountId) v->addWidget(bankLink(*r.bankAccountId, r.receivedDate, QStringLiteral("Deposited to")));
      v->addWidget(new DocumentAttachmentSection(QStringLiteral("income"), r.id));
      v->addWidget(buttons(QStringLiteral("Remove withdrawal?")));
      break;
    }
    case InvEntryKind::contribution: {
      const Expense& e = *entry_.expense;
      row(QStringLiteral("Date"), formatDate(e.date));
      row(QStringLiteral("Status"), statusText(entry_));
      // A payroll part names its paycheck in place of notes, so notes on such a part are not shown
      // here. Other contributions show their notes when there are any.
      if (isPayrollPart(e)) row(QStringLiteral("Paycheck"), e.merchant);
      else if (entryHasText(e.notes)) row(QStringLiteral("Notes"), *e.notes);
      // The bank account is optional; without an id there is no link row at all.
      if (e.bankAccountId) v->addWidget(bankLink(*e.bankAccountId, e.date, QStringLiteral("Paid from")));
      v->addWidget(new DocumentAttachmentSection(QStringLiteral("expense"), e.id));
      v->addWidget(buttons(QStringLiteral("Remove contribution?")));
      break;
    }
    // A payroll entry is a group without a single record behind it. It therefore has no
    // attachments and no buttons, and its date comes from the entry itself.
    case InvEntryKind::payroll: {
      row(QStringLiteral("Date"), formatDate(entry_.dateMs));
      for (const Expense& part : entry_.parts) {
        // The click handler keeps its own copy of the id, since `part` is only a reference that
        // ends with the loop step.
        const QString id = part.id;
        v->addWidget(new PartRow(contributionTitle(part), formatCurrency(part.amount), [this, id] {
          if (onSelect_) onSelect_(id);
        }));
      }
      row(QStringLiteral("Status"), statusText(entry_));
      // The paycheck name is read from the first part. The test comes first because front() on an
      // empty vector is undefined.
      if (!entry_.parts.empty()) row(QStringLiteral("Paycheck"), entry_.parts.front().merchant);
      QLabel* hint = makeWrappedLabel(QStringLiteral("Open a part to edit or remove it."), TextRole::BodySmall);
      hint->setObjectName(QStringLiteral("invPayrollHint"));
      setOwnStyleSheet(hint, QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
      v->addWidget(hint);
      break;
    }
  }
  return w;
}

// Builds the row that leads to the bank account, for example "Paid from Checking" from the prefix
// "Paid from" and an account named Checking. When the provider has no such account, the text falls
// back to "bank account" and the link still opens by id.
QWidget* InvestmentEntryDetail::bankLink(const QString& bankAccountId, qint64 dateMs, const QString& prefix) {
  const auto bank = provider_.bank(bankAccountId);
  const QString name = bank ? bank->name : QStringLiteral("bank account");
  QPointer<InvestmentEntryDetail> self(this);
  auto* link = new LinkedItemRow(MaterialIcon::AccountBalance, prefix + QLatin1Char(' ') + name,
                                 [self, bankAccountId, dateMs] {
                                   // The handler holds a guarded pointer, so a tap that arrives
                                   // after this view was deleted does nothing.
                                   if (!self) return;
                                   // The bank account's page opens on the month of this movement.
                                   const QDate d = QDateTime::fromMSecsSinceEpoch(dateMs).date();
                                   // The timestamp is read as a local date, and QDate counts
                                   // months from 1: a movement on 15 March 2024 opens year 2024,
                                   // month 3.
                                   AccountPageOpenOptions o;
                                   o.year = d.year();
                                   o.month = d.month();
                                   openAccountPage(self, bankAccountId, AccountPageKind::bank, o);
                                 });
  link->setObjectName(QStringLiteral("invBankLink"));
  return link;
}

// The flow layout moves Remove under Edit when the panel is too narrow for both.
QWidget* InvestmentEntryDetail::buttons(const QString& confirmTitle) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("invEntryButtons"));
  auto* flow = new FlowLayout(w, 8, 8);
  flow->setContentsMargins(0, 8, 0, 0);
  QPushButton* edit = makeButton(QStringLiteral("Edit"), ButtonVariant::Tonal);
  edit->setObjectName(QStringLiteral("invEntryEdit"));
  edit->setIcon(materialIcon(MaterialIcon::Edit, appColors().onSecondaryContainer));
  edit->setIconSize({16, 16});
  connect(edit, &QPushButton::clicked, this, &InvestmentEntryDetail::edit);
  flow->addWidget(edit);
  QPushButton* remove = makeButton(QStringLiteral("Remove"), ButtonVariant::Outlined);
  remove->setObjectName(QStringLiteral("invEntryRemove"));
  remove->setIcon(materialIcon(MaterialIcon::VisibilityOff, appColors().primary));
  remove->setIconSize({16, 16});
  // Only stored as a property on the button. The dialog takes its title from the switch in
  // remove(), so a changed wording has to be changed in both places.
  remove->setProperty("confirmTitle", confirmTitle);
  connect(remove, &QPushButton::clicked, this, &InvestmentEntryDetail::remove);
  flow->addWidget(remove);
  return w;
}

// A check-in is opened by account id and snapshot id alone. The other two forms need the account
// record, so while the provider holds none a click on Edit does nothing.
void InvestmentEntryDetail::edit() {
  const auto& account = provider_.account();
  switch (entry_.kind) {
    case InvEntryKind::checkin:
      openInvestmentCheckin(this, provider_.accountId(), entry_.snapshot->id);
      break;
    case InvEntryKind::withdrawal:
      if (account) openInvestmentWithdrawal(this, account->account, entry_.withdrawalRow->received);
      break;
    case InvEntryKind::contribution:
      if (account) openInvestmentContribution(this, account->account, *entry_.expense);
      break;
    case InvEntryKind::payroll: break;  // its parts are edited one by one
  }
}

// Works in two steps: the switch prepares a title and an action for the kind, then one shared
// dialog runs that action. Each action copies the record's id and receives the provider as an
// argument, so it does not depend on this widget. A payroll entry returns before any dialog, as
// its parts are removed one by one.
void InvestmentEntryDetail::remove() {
  QString title;
  std::function<void(InvestmentPageProvider&)> action;
  switch (entry_.kind) {
    case InvEntryKind::checkin: {
      title = QStringLiteral("Remove check-in?");
      const QString id = entry_.snapshot->id;
      action = [id](InvestmentPageProvider& p) { p.removeCheckin(id); };
      break;
    }
    case InvEntryKind::withdrawal: {
      title = QStringLiteral("Remove withdrawal?");
      const QString id = entry_.withdrawalRow->received.id;
      action = [id](InvestmentPageProvider& p) { p.removeWithdrawal(id); };
      break;
    }
    case InvEntryKind::contribution: {
      title = QStringLiteral("Remove contribution?");
      const QString id = entry_.expense->id;
      action = [id](InvestmentPageProvider& p) { p.removeContribution(id); };
      break;
    }
    case InvEntryKind::payroll: return;
  }
  // The answer comes through a callback, and the page may have replaced this view by then. In that
  // case nothing is removed, even if the user confirmed.
  QPointer<InvestmentEntryDetail> self(this);
  showConfirmDialog(this, title, QStringLiteral("It moves to the archive and stops counting toward this account."),
                    QStringLiteral("Remove"), [self, action](bool confirmed) {
                      if (!self || !confirmed) return;
                      // The page may rebuild this view once the row is hidden: keep what runs after.
                      std::function<void()> onClose = self->onClose_;
                      // Binds to the provider itself, not to this widget's member, so it stays
                      // valid if the widget goes away during the removal.
                      InvestmentPageProvider& provider = self->provider_;
                      const bool ok = runReportingErrors(self, QStringLiteral("InvestmentEntryDetail.remove"),
                                                         QStringLiteral("Error removing entry"),
                                                         [&provider, &action] { action(provider); });
                      // Uses the copied callback and does not touch `self`, which may be null by
                      // now. After a failure the view stays open, so the user can try again.
                      if (ok && onClose) onClose();
                    });
}

}  // namespace cw
