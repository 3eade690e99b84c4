/*
 * Shows one item of a goal's activity in a scrollable panel: heading, signed amount, facts, links
 * to related pages and the actions its kind allows. The constructor builds everything from the
 * input it takes over, and optional parts of the item decide which rows appear. Changes are not
 * made here: retagging and removing go to the owner's callbacks inside runReportingErrors(). Those
 * callbacks may destroy the panel, so handlers hold a guarded pointer and copy what they need
 * before calling out.
 */
#include "features/goals/ui/components/goal_activity_detail.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/accounts/ui/account_page/components/info_panel_parts.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/goals/ui/goal_nav.h"
#include "features/investments/ui/investment_nav.h"
#include "shared/navigation/ui/linked_pages.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/document_attachment_section.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/linked_item_row.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

// There is no default case, so a compiler that checks enum switches can point out a new kind; the
// return at the end covers a value outside the enum.
MaterialIcon goalActivityKindIcon(GoalActivityKind kind) {
  switch (kind) {
    case GoalActivityKind::entry: return MaterialIcon::Savings;
    case GoalActivityKind::transferIn:
    case GoalActivityKind::transferOut: return MaterialIcon::SwapHoriz;
    case GoalActivityKind::interest: return MaterialIcon::Percent;
    case GoalActivityKind::deposit: return MaterialIcon::Add;
    case GoalActivityKind::withdrawal: return MaterialIcon::Remove;
    case GoalActivityKind::scheduled: return MaterialIcon::Repeat;
  }
  return MaterialIcon::Savings;
}

// Opens the bank account's page at the month of the item. The date is read in local time, so a
// moment close to midnight at a month's end belongs to the month the user's clock showed.
void openBankAt(QWidget* context, const QString& accountId, qint64 dateMs) {
  const QDate d = QDateTime::fromMSecsSinceEpoch(dateMs).date();
  AccountPageOpenOptions o;
  o.leaveOverlay = true;
  o.year = d.year();
  o.month = d.month();
  openAccountPage(context, accountId, AccountPageKind::bank, o);
}

}  // namespace

QString goalActivityHeading(const GoalActivityItem& item) {
  switch (item.kind) {
    case GoalActivityKind::entry:
      // An entry covers both directions, so its sign picks the heading; zero counts as savings.
      return item.amount >= 0 ? QStringLiteral("SAVINGS ENTRY") : QStringLiteral("WITHDRAWAL");
    case GoalActivityKind::transferIn: return QStringLiteral("TRANSFER IN");
    case GoalActivityKind::transferOut: return QStringLiteral("TRANSFER OUT");
    case GoalActivityKind::interest: return QStringLiteral("INTEREST");
    case GoalActivityKind::deposit: return QStringLiteral("DEPOSIT");
    case GoalActivityKind::withdrawal: return QStringLiteral("WITHDRAWAL");
    case GoalActivityKind::scheduled: return QStringLiteral("SCHEDULED AUTO-TRANSFER");
  }
  return {};
}

// Expects a subtitle of the form "A -> B". For "Checking -> Reserve" an amount of 50 gives
// Checking, where the money came from, and -50 gives Reserve, where it went. No subtitle, no arrow
// or more than one arrow does not split into two parts and falls back to "account".
QString goalCounterpartyName(const GoalActivityItem& item) {
  const QStringList parts = item.subtitle.value_or(QString()).split(QStringLiteral(" -> "));
  if (parts.size() != 2) return QStringLiteral("account");
  return item.amount >= 0 ? parts[0] : parts[1];
}

GoalActivityDetail::GoalActivityDetail(GoalActivityDetailInput input, QWidget* parent)
    : QWidget(parent), in_(std::move(input)) {
  setObjectName(QStringLiteral("GoalActivityDetail"));
  const ColorScheme& cs = appColors();
  // Refers into in_, so it lives as long as this widget. The handlers below copy single values or
  // go through self instead of capturing it.
  const GoalActivityItem& it = in_.item;
  // The sign alone sets the direction for the amount's prefix and colour and for the wording of
  // the rows and links. Zero counts as incoming.
  const bool in = it.amount >= 0;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("goalDetailBody"));
  // The surface colour is painted through the palette, which avoids a style sheet that would pass
  // down to the child widgets.
  body->setAutoFillBackground(true);
  QPalette pal = body->palette();
  pal.setColor(QPalette::Window, cs.surface);
  body->setPalette(pal);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(20, 16, 20, 24);
  column->setSpacing(8);
  // Becomes null when the panel is destroyed, which can happen while a dialog or callback is still
  // running.
  QPointer<GoalActivityDetail> self(this);

  auto* heading = new QHBoxLayout;
  heading->setSpacing(8);
  auto* icon = new QLabel;
  icon->setPixmap(materialIcon(goalActivityKindIcon(it.kind), cs.primary).pixmap(18, 18));
  heading->addWidget(icon);
  QLabel* title = makeLabel(goalActivityHeading(it), TextRole::LabelMedium, true);
  title->setObjectName(QStringLiteral("goalDetailHeading"));
  setOwnStyleSheet(title, QStringLiteral("font-weight: 700; letter-spacing: 1px;"));
  heading->addWidget(title, 1);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"), true);
  close->setObjectName(QStringLiteral("goalDetailClose"));
  connect(close, &QToolButton::clicked, this, [self] {
    if (self && self->in_.onClose) self->in_.onClose();
  });
  heading->addWidget(close);
  column->addLayout(heading);

  // The sign is written by hand and the absolute value formatted, so a negative amount does not
  // get two minus signs. -25 shows as "-" followed by the formatted 25.
  QLabel* amount = makeLabel((in ? QStringLiteral("+") : QStringLiteral("-")) + formatCurrency(std::abs(it.amount)),
                             TextRole::HeadlineSmall);
  amount->setObjectName(QStringLiteral("goalDetailAmount"));
  // Fixed green and red, not theme colours.
  setOwnStyleSheet(amount, 
      QStringLiteral("font-weight: 800; color: %1;").arg(cssColor(QColor(in ? 0xFF2E7D32 : 0xFFC62828))));
  column->addWidget(amount);
  // Interest shows no title line; its heading already names it.
  if (!it.title.isEmpty() && it.kind != GoalActivityKind::interest) {
    QLabel* t = makeWrappedLabel(it.title, TextRole::TitleSmall);
    t->setObjectName(QStringLiteral("goalDetailTitle"));
    column->addWidget(t);
  }

  // An item that carries a transfer is a planned one, so its date is the coming run and not
  // something that has happened.
  column->addWidget(new InfoRow(it.transfer ? QStringLiteral("Next run") : QStringLiteral("Date"), formatDate(it.date)));
  if (it.isPending) column->addWidget(new InfoRow(QStringLiteral("Status"), QStringLiteral("Pending")));
  // Needs both a tag key and the list of goals on the account. If either is missing the goal's
  // name is shown as plain text.
  if (it.tagKey && in_.goalsHere) {
    auto* combo = new QComboBox;
    // Keyed by the item and its earmark: a new earmark builds a new field.
    combo->setObjectName(QStringLiteral("retag_") + it.id + QLatin1Char('_') + it.taggedGoalId.value_or(QString()));
    // This row carries an invalid QVariant, which the handler turns into "no goal". It must stay
    // first, since row 0 is also the default below.
    combo->addItem(QStringLiteral("Shared (account rules)"), QVariant());
    for (const auto& [id, name] : *in_.goalsHere) combo->addItem(name, id);
    int current = 0;
    // findData() gives -1 for a goal that is not in the list, and the field then stays on the
    // shared row.
    if (it.taggedGoalId)
      if (const int i = combo->findData(*it.taggedGoalId); i > 0) current = i;
    combo->setCurrentIndex(current);
    // activated reports a user's pick only, so setting the current row above does not trigger a
    // save.
    connect(combo, &QComboBox::activated, this, [self, combo](int index) {
      if (!self || !self->in_.onRetag) return;
      const QVariant v = combo->itemData(index);
      const std::optional<QString> goalId = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
      // A copy, because saving the tag may rebuild the page and destroy this panel together with
      // in_ while the callback is still running.
      auto onRetag = self->in_.onRetag;
      // The lambda refers to locals of this handler, so it must run before runReportingErrors()
      // returns and must not be stored.
      runReportingErrors(self, QStringLiteral("GoalActivityDetail.retag"), QStringLiteral("Error saving goal tag"),
                         [&onRetag, &goalId] { onRetag(goalId); });
    });
    retag_ = combo;
    column->addWidget(new DecoratedField(combo, in ? QStringLiteral("Counted toward") : QStringLiteral("Taken from")));
  } else {
    column->addWidget(new InfoRow(QStringLiteral("Counted toward"), in_.goalName));
  }
  if (in_.distributionLabel) column->addWidget(new InfoRow(QStringLiteral("Distribution"), *in_.distributionLabel));
  if (it.notes && !it.notes->isEmpty()) column->addWidget(new InfoRow(QStringLiteral("Notes"), *it.notes));
  // The entry's own note is shown when there is one; a missing or empty note becomes "Yes".
  if (it.entry && it.entry->isTaxDeductible == 1)
    column->addWidget(new InfoRow(QStringLiteral("Tax deductible"),
                                  it.entry->taxDeductibleNote && !it.entry->taxDeductibleNote->isEmpty()
                                      ? *it.entry->taxDeductibleNote
                                      : QStringLiteral("Yes")));

  // The other side of a transfer. Its page opens at the item's month, so the matching booking is
  // in view.
  if (it.counterpartAccountId) {
    // Copied for the click handler, which runs long after this constructor has returned.
    const QString id = *it.counterpartAccountId;
    const qint64 date = it.date;
    auto* link = new LinkedItemRow(MaterialIcon::AccountBalance,
                                   (in ? QStringLiteral("From ") : QStringLiteral("To ")) + goalCounterpartyName(it),
                                   [self, id, date] {
                                     if (self) openBankAt(self, id, date);
                                   });
    link->setObjectName(QStringLiteral("goalCounterpartLink"));
    column->addWidget(link);
  }
  const QString accountName = it.accountName.value_or(QStringLiteral("account"));
  if (it.accountId) {
    // A manual entry moves nothing between accounts, so it is "Held in" one; other items say
    // "Into" or "Out of" by their sign.
    const QString word = it.entry ? QStringLiteral("Held in") : in ? QStringLiteral("Into") : QStringLiteral("Out of");
    auto* link = new LinkedItemRow(MaterialIcon::Savings, word + QLatin1Char(' ') + accountName, [self] {
      if (self) self->openGoalAccount();
    });
    link->setObjectName(QStringLiteral("goalAccountLink"));
    column->addWidget(link);
  }
  if (it.transfer) {
    // The whole bill is copied, so the form can be opened with it without reaching back into the
    // item.
    const RecurringBill bill = *it.transfer;
    const std::optional<QString> lockedName = it.accountName;
    auto* link = new LinkedItemRow(MaterialIcon::Repeat,
                                   QStringLiteral("Transfer: ") + bill.name + QStringLiteral(" (Schedule)"),
                                   [self, bill, lockedName] {
                                     if (self)
                                       openPlannedTransferForm(self, bill, bill.toAccountId, lockedName);
                                   });
    link->setObjectName(QStringLiteral("goalScheduleLink"));
    column->addWidget(link);
  }
  // Attachments, Edit and Remove are tied to the entry's id, so items of other origins do not get
  // them here.
  if (it.entry) {
    column->addWidget(new DocumentAttachmentSection(QStringLiteral("savings_entry"), it.entry->id));
    auto* buttons = new QWidget;
    auto* flow = new FlowLayout(buttons, 8, 8);
    flow->setContentsMargins(0, 8, 0, 0);
    QPushButton* edit = makeButton(QStringLiteral("Edit"), ButtonVariant::Tonal);
    edit->setObjectName(QStringLiteral("goalEntryEdit"));
    edit->setIcon(materialIcon(MaterialIcon::Edit, cs.onSecondaryContainer));
    const QString entryId = it.entry->id;
    connect(edit, &QPushButton::clicked, this, [self, entryId] {
      if (self) openSavingsEntryForm(self, entryId);
    });
    flow->addWidget(edit);
    QPushButton* remove = makeButton(QStringLiteral("Remove"), ButtonVariant::Outlined);
    remove->setObjectName(QStringLiteral("goalEntryRemove"));
    remove->setIcon(materialIcon(MaterialIcon::Delete, cs.error));
    setOwnStyleSheet(remove, QStringLiteral("QPushButton { color: %1; }").arg(cssColor(cs.error)));
    // Goes through remove(), which asks first.
    connect(remove, &QPushButton::clicked, this, &GoalActivityDetail::remove);
    flow->addWidget(remove);
    column->addWidget(buttons);
  }
  // Items backed by an account's own record have no edit buttons here; this button leads to the
  // account instead. It needs an account id, as openGoalAccount() does nothing without one.
  if ((it.transaction || it.expense || it.moneyReceived) && it.accountId) {
    QPushButton* open = makeButton(QStringLiteral("Open in ") + accountName, ButtonVariant::Tonal);
    open->setObjectName(QStringLiteral("goalOpenIn"));
    open->setIcon(materialIcon(MaterialIcon::OpenInNew, cs.onSecondaryContainer));
    connect(open, &QPushButton::clicked, this, &GoalActivityDetail::openGoalAccount);
    auto* row = new QHBoxLayout;
    row->addWidget(open);
    row->addStretch(1);
    column->addLayout(row);
  }
  // Keeps the rows at the top when the panel is taller than its content.
  column->addStretch(1);

  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // The body follows the width of the view, so wrapped labels break to fit and no horizontal
  // scroll bar is needed.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll area takes ownership of the body, which had no parent until now.
  scroll->setWidget(body);
  outer->addWidget(scroll);
}

// Serves both the account link and the "Open in" button. An expense or received money belongs to
// an investment account and opens that page; everything else opens the bank page at the item's
// month.
void GoalActivityDetail::openGoalAccount() {
  const GoalActivityItem& it = in_.item;
  if (!it.accountId) return;
  if (!it.expense && !it.moneyReceived) openBankAt(this, *it.accountId, it.date);
  else openInvestmentPage(this, *it.accountId, true);
}

void GoalActivityDetail::remove() {
  if (!in_.item.entry) return;
  // Taken before the dialog opens, since the item may be gone by the time the user answers.
  const QString entryId = in_.item.entry->id;
  QPointer<GoalActivityDetail> self(this);
  showConfirmDialog(this, QStringLiteral("Remove this entry?"), QStringLiteral("It no longer counts toward the goal."),
                    QStringLiteral("Remove"), [self, entryId](bool confirmed) {
                      // Does nothing on cancel, or when the panel was destroyed while the dialog
                      // was open.
                      if (!self || !confirmed) return;
                      // The page may rebuild this detail once the entry is hidden: keep what runs after.
                      auto onRemove = self->in_.onRemove;
                      auto onClose = self->in_.onClose;
                      // Neither self nor in_ may be used after this call, as the removal can
                      // destroy the panel. The result is false when the removal failed; the panel
                      // then stays open with its entry.
                      const bool ok = runReportingErrors(self, QStringLiteral("GoalActivityDetail.remove"),
                                                         QStringLiteral("Error removing entry"), [&onRemove, &entryId] {
                                                           if (onRemove) onRemove(entryId);
                                                         });
                      if (ok && onClose) onClose();
                    });
}

}  // namespace cw
