/*
 * Builds the parts of a bank account entry: the type icon and badges, the action row, the snapshot
 * figures, the recent expenses and the card that combines them. The strip and the expense list
 * each subscribe to the current session's database in their constructor, and apply() redraws their
 * whole column when data arrives. The card is built once from its arguments and stores just its
 * callbacks, so a change of mask or expansion takes a new card. Taps leave through those
 * callbacks, except for opening the account's page, which the card does itself.
 */
#include "features/accounts/ui/components/bank_account_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "features/accounts/account_lists_logic.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Fixed colours, not taken from appColors(), so the APY pill looks the same under every colour
// scheme. The leading FF is the alpha byte, which the QColor(QRgb) constructor ignores.
constexpr QRgb kApyInk = 0xFF1B5E20;
constexpr QRgb kApyFill = 0xFFE8F5E9;

// Replaces the label's whole style sheet, so colour and weight have to be given in the same call:
// a second call without bold would drop the weight set by the first.
void colorBankLabel(QLabel* l, const QColor& c, bool bold = false) {
  l->setStyleSheet(QStringLiteral("color: %1;%2").arg(cssColor(c), bold ? QStringLiteral(" font-weight: 700;") : QString()));
}

// The widget comes back without a parent and belongs to the layout the caller adds it to. The
// inner label is named "value" in each figure, so it has to be looked up below the figure's own
// name, such as "statIncome".
QWidget* figure(const QString& value, const QString& caption, const QColor& color, const QString& name) {
  auto* w = new QWidget;
  w->setObjectName(name);
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  QLabel* val = makeLabel(value, TextRole::BodyMedium);
  val->setObjectName(QStringLiteral("value"));
  colorBankLabel(val, color, true);
  v->addWidget(val);
  v->addWidget(makeLabel(caption, TextRole::LabelSmall, true));
  return w;
}

}  // namespace

// Compares the whole text, ignoring case: "Savings" and "SAVINGS" match, while "savings " with a
// trailing blank falls through to the wallet. An empty or null type gets the wallet too.
MaterialIcon accountTypeIcon(const QString& type) {
  const QString t = type.toLower();
  if (t == QLatin1String("checking")) return MaterialIcon::AccountBalance;
  if (t == QLatin1String("savings")) return MaterialIcon::Savings;
  if (t == QLatin1String("money market")) return MaterialIcon::TrendingUp;
  return MaterialIcon::AccountBalanceWallet;
}

QWidget* makeAccountTypeBadge(const QString& type) {
  const ColorScheme& c = appColors();
  QLabel* l = makePill(type, c.onPrimaryContainer, c.primaryContainer, 6, 1, 6, 10, 600);
  l->setObjectName(QStringLiteral("accountTypeBadge"));
  return l;
}

// The rate is already in percent, not a fraction: 4.256 reads "APY 4.26%", whereas 0.0425 would
// read "APY 0.04%". QString::number() writes a decimal point whatever the user's locale.
QWidget* makeAccountApyBadge(double apy) {
  QLabel* l = makePill(QStringLiteral("APY ") + QString::number(apy, 'f', 2) + QLatin1Char('%'), QColor(kApyInk),
                       QColor(kApyFill), 6, 1, 6, 10, 600);
  l->setObjectName(QStringLiteral("accountApyBadge"));
  return l;
}

AccountActionRow::AccountActionRow(std::function<void()> onExpense, std::function<void()> onIncome,
                                   std::function<void()> onSnapshot, std::function<void()> onView, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("accountActionRow"));
  addListActionButtons(this,
                       {{QStringLiteral("Expense"), std::move(onExpense)},
                        {QStringLiteral("Income"), std::move(onIncome)},
                        {QStringLiteral("Snapshot"), std::move(onSnapshot)},
                        {QStringLiteral("View"), std::move(onView)}},
                       QStringLiteral("row"));
}

SnapshotStatsStrip::SnapshotStatsStrip(const QString& accountId, bool balanceVisible, QWidget* parent)
    : QWidget(parent), visible_(balanceVisible) {
  setObjectName(QStringLiteral("snapshotStatsStrip"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  // Hidden explicitly, so showing the parent does not bring up an empty strip; only apply() with a
  // dated summary shows it. The layout is created before the subscription because apply() writes
  // into it.
  hide();
  if (AppSession* s = AppSession::current())
    sub_ = dashboardAccountTx(s->database())
               .watchSnapshotSummary(
                   accountId, [this](const AccountSnapshotSummary& sum) { apply(sum); },
                   logStreamError("Snapshot stats", "snapshot summary"));
}

void SnapshotStatsStrip::clear() { clearLayoutLater(column_); }

void SnapshotStatsStrip::apply(const AccountSnapshotSummary& summary) {
  clear();
  // A date of zero or less stands for "no snapshot". The old figures are already cleared by then,
  // and hiding the strip also frees its place in the parent's layout. A later summary with a date
  // shows it again.
  if (summary.snapshotDateMs <= 0) {
    hide();
    return;
  }
  const ColorScheme& c = appColors();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("statsBox"));
  box->setAttribute(Qt::WA_StyledBackground);
  // The #statsBox selector limits the background and the rounded corners to the box itself; a bare
  // declaration would also apply to the labels inside it.
  box->setStyleSheet(QStringLiteral("#statsBox { background: %1; border-radius: 10px; }").arg(cssColor(c.surfaceContainerLow)));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(12, 8, 12, 8);
  v->setSpacing(6);
  // The mask replaces the sign along with the number, so a hidden figure reads "****" and not
  // "-****", and its length tells nothing about the amount. The balance passes an empty sign and
  // relies on formatCurrency() alone.
  auto money = [this](const QString& sign, double value) {
    return visible_ ? sign + formatCurrency(value) : QStringLiteral("****");
  };
  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  QLabel* bal = makeLabel(money(QString(), summary.snapshotBalance), TextRole::BodyMedium);
  readMasksAsHidden(bal);
  bal->setObjectName(QStringLiteral("snapshotBalance"));
  colorBankLabel(bal, visible_ ? c.onSurface : c.outline, true);
  first->addWidget(bal);
  first->addWidget(makeLabel(QStringLiteral("snapshot · ") + formatShortDate(summary.snapshotDateMs),
                             TextRole::BodySmall, true));
  first->addStretch(1);
  v->addLayout(first);
  auto* second = new QHBoxLayout;
  second->setSpacing(20);
  // Masked figures lose their colour as well and all use the outline colour, in step with the text
  // from money().
  auto ink = [&](const QColor& col) { return visible_ ? col : c.outline; };
  second->addWidget(figure(money(QStringLiteral("+"), summary.incomeSinceSnapshot), QStringLiteral("income"),
                           ink(c.primary), QStringLiteral("statIncome")));
  second->addWidget(figure(money(QStringLiteral("-"), summary.expensesSinceSnapshot), QStringLiteral("expenses"),
                           ink(c.error), QStringLiteral("statExpenses")));
  // Two kinds of pending money share one figure: 30 in expenses and 45 in card payments are
  // formatted as 75 behind a minus sign. When neither is above zero the figure is left out instead
  // of showing a zero.
  if (summary.pendingExpenses > 0 || summary.pendingCcPayments > 0)
    second->addWidget(figure(money(QStringLiteral("-"), summary.pendingExpenses + summary.pendingCcPayments),
                             QStringLiteral("pending"), ink(c.tertiary), QStringLiteral("statPending")));
  second->addStretch(1);
  v->addLayout(second);
  column_->addWidget(box);
  show();
}

// Until the first list arrives the column is empty; the "No transactions" text appears only once
// apply() has received an empty list.
RecentExpenses::RecentExpenses(const QString& accountId, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("recentExpenses"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(6);
  if (AppSession* s = AppSession::current())
    sub_ = expensesDao(s->database())
               .watchRecentExpensesForAccount(
                   accountId, [this](const std::vector<ExpenseWithCategory>& l) { apply(l); },
                   logStreamError("Recent expenses", "expenses"));
}

// Draws each expense it is given, in the order given: neither the limit nor the sorting is applied
// here, so both have to come from the query. The column is cleared first, which makes repeated
// calls replace the rows and not append to them.
void RecentExpenses::apply(const std::vector<ExpenseWithCategory>& list) {
  clearLayoutLater(column_);
  const ColorScheme& c = appColors();
  if (list.empty()) {
    QLabel* none = makeLabel(QStringLiteral("No transactions recorded yet."), TextRole::BodySmall);
    none->setObjectName(QStringLiteral("noRecentExpenses"));
    colorBankLabel(none, c.outline);
    column_->addWidget(none);
    return;
  }
  for (const ExpenseWithCategory& e : list) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("recentExpense"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto* dot = new QLabel;
    // QColor::fromRgba() keeps the alpha byte of the parsed value, which the plain QColor(QRgb)
    // constructor would drop.
    dot->setPixmap(colorDotIcon(QColor::fromRgba(parseCategoryColor(e.categoryColor, c.outlineVariant.rgba())), 8)
                       .pixmap(8, 8));
    h->addWidget(dot, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    auto* merchant = new ElidedLabel(e.expense.merchant);
    setTextRole(merchant, TextRole::BodyMedium);
    names->addWidget(merchant);
    // The fallback covers only a missing category name; a name that is present but empty is shown
    // as it is.
    names->addWidget(makeLabel(e.categoryName.value_or(QStringLiteral("Uncategorized")), TextRole::BodySmall, true));
    // Stretch 1 gives the names all the spare width, which keeps the amounts and dates lined up at
    // the right edge.
    h->addLayout(names, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    QLabel* amount = makeLabel(QStringLiteral("-") + formatCurrency(e.expense.amount), TextRole::BodyMedium);
    amount->setObjectName(QStringLiteral("recentAmount"));
    colorBankLabel(amount, c.error, true);
    amount->setAlignment(Qt::AlignRight);
    right->addWidget(amount);
    QLabel* date = makeLabel(formatShortDate(e.expense.date), TextRole::BodySmall, true);
    date->setAlignment(Qt::AlignRight);
    right->addWidget(date);
    h->addLayout(right);
    column_->addWidget(row);
  }
}

// Turns the optional estimate into the pointer that bankDisplayBalance() takes, null when there is
// none. The pointer refers into the argument, so it is good only for the length of this call.
double ExpandableAccountCard::amountOf(const BankAccountWithSnapshot& account,
                                       const std::optional<AccountEstimatedBalance>& e) {
  return bankDisplayBalance(account, e ? &*e : nullptr);
}

ExpandableAccountCard::ExpandableAccountCard(const BankAccountWithSnapshot& account,
                                             std::optional<AccountEstimatedBalance> estimate, bool expanded,
                                             bool balanceVisible, ExpandableAccountCardCallbacks callbacks,
                                             QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("expandableAccountCard"));
  setProperty("accountId", account.id);
  const ColorScheme& c = appColors();
  const QColor inst = bankInstitutionColor(account);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  // The closures below are handed to child widgets and check this guarded pointer before use, so a
  // call after the card is gone does nothing. The id is copied because the account reference need
  // not outlive the constructor.
  QPointer<ExpandableAccountCard> self(this);
  const QString id = account.id;
  auto openPage = [self, id] {
    if (self) openBankPage(self, id);
  };
  // Makes a click handler from a pointer to one of the callback members. The member is looked up
  // at click time, and an empty std::function is skipped, so an owner may leave out callbacks it
  // does not need.
  auto run = [self](std::function<void()> ExpandableAccountCardCallbacks::*member) {
    return [self, member] {
      if (self && self->callbacks_.*member) (self->callbacks_.*member)();
    };
  };

  auto* header = new TapArea(openPage);
  header->setObjectName(QStringLiteral("cardHeader"));
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(14, 10, 8, 10);
  h->setSpacing(12);
  // The tile's background is the institution colour at 15 percent opacity. It is set on a copy
  // because the glyph uses the same colour at its original strength.
  QColor veil = inst;
  veil.setAlphaF(0.15);
  QWidget* icon = makeIconTile(accountTypeIcon(account.accountType.value_or(QString())), 44, 10, veil, inst, 22);
  icon->setObjectName(QStringLiteral("typeIconTile"));
  // Keeps the chosen icon readable as a number on the tile, since the drawn picture does not
  // reveal which one was picked.
  icon->setProperty("glyph", int(accountTypeIcon(account.accountType.value_or(QString()))));
  h->addWidget(icon, 0, Qt::AlignTop);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(8);
  auto* name = new ElidedLabel(account.name);
  name->setObjectName(QStringLiteral("accountName"));
  setTextRole(name, TextRole::BodyLarge);
  // Starts from the font that setTextRole() left on the label and changes only the weight, so the
  // role has to be set first.
  QFont nf = name->font();
  nf.setWeight(QFont::DemiBold);
  name->setFont(nf);
  nameRow->addWidget(name, 1);
  if (account.accountType) nameRow->addWidget(makeAccountTypeBadge(*account.accountType));
  texts->addLayout(nameRow);

  auto* amountRow = new QHBoxLayout;
  amountRow->setSpacing(6);
  // The amount has a tap area of its own inside the header's: it is wired to the mask callback,
  // while the header's opens the page.
  auto* amountTap = new TapArea(run(&ExpandableAccountCardCallbacks::onToggleBalanceVisible));
  amountTap->setObjectName(QStringLiteral("amountTap"));
  auto* at = new QHBoxLayout(amountTap);
  at->setContentsMargins(0, 0, 0, 0);
  at->setSpacing(6);
  // Only the money is masked. With an institution called "Bank" the hidden text reads "**** ·
  // Bank".
  QString amountText = balanceVisible ? formatCurrency(amountOf(account, estimate)) : QStringLiteral("****");
  if (account.institutionName) amountText += QStringLiteral(" · ") + *account.institutionName;
  QLabel* amount = makeLabel(amountText, TextRole::BodyMedium, true);
  amount->setObjectName(QStringLiteral("cardAmount"));
  readMasksAsHidden(amount);
  at->addWidget(amount);
  // The eye shows what a tap will do, not the present state: a visible balance gets the
  // crossed-out icon. The expand button below follows the same rule.
  auto* eye = new IconView(balanceVisible ? MaterialIcon::VisibilityOff : MaterialIcon::Visibility, 16,
                           c.onSurfaceVariant);
  eye->setObjectName(QStringLiteral("maskEye"));
  at->addWidget(eye);
  amountRow->addWidget(amountTap);
  // A missing, zero or negative rate gets no badge.
  if (account.apy && *account.apy > 0) amountRow->addWidget(makeAccountApyBadge(*account.apy));
  amountRow->addStretch(1);
  texts->addLayout(amountRow);
  h->addLayout(texts, 1);

  QToolButton* edit = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit account"), true);
  edit->setObjectName(QStringLiteral("rowEdit"));
  connect(edit, &QToolButton::clicked, this, run(&ExpandableAccountCardCallbacks::onEdit));
  h->addWidget(edit, 0, Qt::AlignVCenter);
  QToolButton* expand = makeIconButton(expanded ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore,
                                       expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"), true);
  expand->setObjectName(QStringLiteral("toggleExpanded"));
  connect(expand, &QToolButton::clicked, this, run(&ExpandableAccountCardCallbacks::onToggleExpanded));
  h->addWidget(expand, 0, Qt::AlignVCenter);
  v->addWidget(header);

  // A collapsed card ends here and never creates the strip or the expense list, so it opens no
  // database subscriptions. In a long list only the expanded cards cost queries.
  if (!expanded) return;
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("cardBody"));
  auto* bv = new QVBoxLayout(body);
  bv->setContentsMargins(14, 0, 14, 12);
  bv->setSpacing(8);
  bv->addWidget(new SnapshotStatsStrip(account.id, balanceVisible));
  auto* indented = new QVBoxLayout;
  // Lines the rows up with the account name: 56 is the 44 of the icon tile plus the header's
  // spacing of 12. With the left margin of 14 that header and body share, both start at 70.
  indented->setContentsMargins(56, 0, 0, 0);
  indented->setSpacing(6);
  indented->addWidget(new RecentExpenses(account.id));
  // "View" takes the same closure as a tap on the header, so both open the page without involving
  // the owner's callbacks.
  indented->addWidget(new AccountActionRow(run(&ExpandableAccountCardCallbacks::onAddExpense),
                                           run(&ExpandableAccountCardCallbacks::onAddIncome),
                                           run(&ExpandableAccountCardCallbacks::onAddSnapshot), openPage));
  bv->addLayout(indented);
  v->addWidget(body);
}

}  // namespace cw
