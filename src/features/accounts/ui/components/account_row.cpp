/*
 * Shows one bank account as a row with its name, balances, badges and action buttons and, for a
 * goal account, the progress of the goals tied to it. The account and its optional estimate are
 * first reduced to a few figures, from which the row's constructor builds all widgets in one pass;
 * later changes to the data need a new row. The goal block is the exception: it watches the
 * database and rebuilds its own lines with each delivery. An embedded row leaves out the card, the
 * illustration, the tier mark and the institution, and puts its buttons on a line of their own.
 */
#include "features/accounts/ui/components/account_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/illustrations.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Replaces the label's whole style sheet, so a pill or a name that carries its weight in its sheet
// would lose that look.
void inkAccountRowLabel(QLabel* l, const QColor& c) { l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c))); }

// Returns null for a tier it does not know, which the caller has to test before naming or adding
// the icon.
QWidget* tierIcon(const QString& tier) {
  const ColorScheme& c = appColors();
  if (tier == QLatin1String("primary")) return new IconView(MaterialIcon::Star, 16, c.primary);
  if (tier == QLatin1String("secondary")) return new IconView(MaterialIcon::RadioButtonUnchecked, 16, c.secondary);
  if (tier == QLatin1String("excluded")) return new IconView(MaterialIcon::Block, 16, c.outline);
  return nullptr;
}

QString typeBadgeText(const QString& type) {
  if (type == QLatin1String("checking")) return QStringLiteral("Checking");
  if (type == QLatin1String("savings")) return QStringLiteral("Savings");
  if (type == QLatin1String("money_market")) return QStringLiteral("Money Market");
  return QStringLiteral("Other");
}

QWidget* illustrationFor(const std::optional<QString>& type, double amount) {
  // An absent type equals neither string, so it gets the wallet, as checking and unknown types do.
  if (type == QLatin1String("savings") || type == QLatin1String("money_market")) {
    auto* w = new SavingsIllustration(amount, 500, 5000, 44, 44);
    w->setObjectName(QStringLiteral("savingsIllustration"));
    return w;
  }
  auto* w = new WalletIllustration(amount, 500, 3000, 44, 44);
  w->setObjectName(QStringLiteral("walletIllustration"));
  return w;
}

QPushButton* smallText(const QString& label, const QString& name) {
  QPushButton* b = makeButton(label, ButtonVariant::Text);
  b->setObjectName(name);
  QFont f = b->font();
  f.setPixelSize(12);
  b->setFont(f);
  return b;
}

}  // namespace

// The recorded figure comes from the first source that has one: the estimate's recorded balance,
// the account's last balance, then its anchor balance. An estimate of 1150 without a recorded
// balance, on an account last seen at 1200, gives estimated 1150 and recorded 1200. The drift
// amount is filled only on a mismatch, and is 0 when the estimate then offers no difference.
AccountRowFigures AccountRowFigures::of(const BankAccountWithSnapshot& account,
                                        const std::optional<AccountEstimatedBalance>& e) {
  AccountRowFigures f;
  if (e) {
    f.estimated = e->estimatedBalance;
    f.drifting = e->hasMismatch;
  }
  if (e && e->recordedBalance) f.recorded = e->recordedBalance;
  else if (account.lastBalance) f.recorded = account.lastBalance;
  else f.recorded = account.anchorBalance;
  if (e && f.drifting) f.driftAmount = e->differenceToCheck().value_or(0.0);
  return f;
}

double SagGoalProgress::fraction(double current, double target) {
  // Written as a negation so that a target that is not a number is caught along with zero and
  // negative ones. Otherwise 150 of 600 gives 0.25, 700 of 600 stops at 1 and a negative balance
  // at 0.
  if (!(target > 0)) return 0.0;
  return std::clamp(current / target, 0.0, 1.0);
}

SagGoalProgress::SagGoalProgress(const QString& accountId, QWidget* parent) : QWidget(parent), accountId_(accountId) {
  setObjectName(QStringLiteral("sagGoalProgress"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 4, 0, 0);
  column_->setSpacing(4);
  // Stays hidden until apply finds a goal for this account; without a current session no watch
  // starts and it remains so.
  hide();
  if (AppSession* s = AppSession::current()) {
    AppDatabase& db = s->database();
    // The callback uses this, so the watch is held in a member and not left to run on its own.
    watch_ = savingsDao(db).watchGoalsWithProgress(GoalProgressWatch::estimatedBalances(db),
                                                   [this](const std::vector<GoalWithProgress>& g) { apply(g); });
  }
}

// Rebuilds the whole column from each delivery instead of updating single lines, so goals that
// were added, renamed or moved to another account need no separate handling.
void SagGoalProgress::apply(const std::vector<GoalWithProgress>& goals) {
  clearLayoutLater(column_);
  const ColorScheme& c = appColors();
  int shown = 0;
  for (const GoalWithProgress& g : goals) {
    // The delivered list can hold goals of other accounts; only the matching ones count as shown.
    if (g.goal.goalAccountId != accountId_) continue;
    ++shown;
    const double frac = fraction(g.currentAmount, g.goal.targetAmount);
    auto* line = new QHBoxLayout;
    auto* name = new ElidedLabel(g.goal.name);
    setTextRole(name, TextRole::BodySmall);
    line->addWidget(name, 1);
    QLabel* pct = makeLabel(QString::number(std::lround(frac * 100)) + QLatin1Char('%'), TextRole::LabelSmall);
    pct->setObjectName(QStringLiteral("goalPercent"));
    inkAccountRowLabel(pct, c.primary);
    line->addWidget(pct);
    auto* box = new QWidget;
    auto* bv = new QVBoxLayout(box);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(2);
    bv->addLayout(line);
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("goalBar"));
    // A finer scale than the label's whole percent: a fraction of 0.996 reads 100% in the text,
    // while the bar stands at 996 of 1000 and is not quite full.
    bar->setRange(0, 1000);
    bar->setValue(int(std::lround(frac * 1000)));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                      "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                           .arg(cssColor(c.surfaceContainerHighest), cssColor(c.primary)));
    bv->addWidget(bar);
    column_->addWidget(box);
  }
  // Hides the block again when the last matching goal has gone, so no caption is left without a
  // bar above it.
  if (shown == 0) {
    hide();
    return;
  }
  QLabel* caption = makeLabel(QStringLiteral("reflects last snapshot"), TextRole::LabelSmall, true);
  caption->setObjectName(QStringLiteral("goalCaption"));
  column_->addWidget(caption);
  show();
}

AccountRow::AccountRow(const BankAccountWithSnapshot& account, std::optional<AccountEstimatedBalance> estimate,
                       std::function<void()> onEdit, bool embedded, QWidget* parent)
    : QWidget(parent), onEdit_(std::move(onEdit)) {
  setObjectName(QStringLiteral("accountRow"));
  // Puts the id on the widget itself, where code that holds only a QWidget can read it.
  setProperty("accountId", account.id);
  const ColorScheme& c = appColors();
  const AccountRowFigures fig = AccountRowFigures::of(account, estimate);

  auto* content = new QWidget;
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(6);

  // First line.
  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  if (!embedded && account.accountTier)
    if (QWidget* t = tierIcon(*account.accountTier)) {
      t->setObjectName(QStringLiteral("tierIcon"));
      first->addWidget(t, 0, Qt::AlignTop);
    }
  auto* names = new QVBoxLayout;
  names->setSpacing(0);
  auto* name = new ElidedLabel(account.name);
  name->setObjectName(QStringLiteral("rowName"));
  setTextRole(name, TextRole::BodyLarge);
  name->setStyleSheet(QStringLiteral("font-weight: 700;"));
  names->addWidget(name);
  if (!embedded) {
    // The institution's name wins over the plain institution text, even when it is present but
    // empty; with neither, the line is left out.
    const std::optional<QString> inst = account.institutionName ? account.institutionName : account.institution;
    if (inst) {
      QLabel* il = makeLabel(*inst, TextRole::BodySmall);
      il->setObjectName(QStringLiteral("rowInstitution"));
      inkAccountRowLabel(il, c.outline);
      names->addWidget(il);
    }
  }
  first->addLayout(names, 1);
  if (fig.drifting) {
    auto* warn = new IconView(MaterialIcon::Warning, 18, QColor(kWarningAmber));
    warn->setObjectName(QStringLiteral("driftWarning"));
    first->addWidget(warn, 0, Qt::AlignTop);
  }
  auto* amounts = new QVBoxLayout;
  amounts->setSpacing(0);
  // The estimate alone decides here: an account with a recorded balance but no estimate still
  // reads "No snapshot", although the illustration further down uses the recorded figure.
  if (!fig.estimated) {
    QLabel* none = makeLabel(QStringLiteral("No snapshot"), TextRole::BodyMedium);
    none->setObjectName(QStringLiteral("rowNoSnapshot"));
    inkAccountRowLabel(none, c.outline);
    amounts->addWidget(none, 0, Qt::AlignRight);
  } else {
    QLabel* bal = makeBoldLabel(formatCurrency(*fig.estimated), TextRole::BodyLarge);
    bal->setObjectName(QStringLiteral("rowBalance"));
    amounts->addWidget(bal, 0, Qt::AlignRight);
    // The recorded figure is added only when it disagrees with the estimate; otherwise the row
    // shows one amount.
    if (fig.drifting && fig.recorded) {
      QLabel* last = makeLabel(QStringLiteral("last snap ") + formatCurrency(*fig.recorded), TextRole::LabelSmall);
      last->setObjectName(QStringLiteral("rowLastSnap"));
      inkAccountRowLabel(last, c.outline);
      amounts->addWidget(last, 0, Qt::AlignRight);
    }
  }
  first->addLayout(amounts);
  // Made here but placed in one of two lines: the first for a row with its own card, the second
  // for an embedded one. Both places test for null, as an account without a type has no badge.
  QLabel* badge = nullptr;
  if (account.accountType) {
    badge = makePill(typeBadgeText(*account.accountType), c.onSecondaryContainer, c.secondaryContainer, 8, 2, 8);
    badge->setObjectName(QStringLiteral("typeBadge"));
    // In an institution's card the name gets the first line's width.
    if (!embedded) first->addWidget(badge, 0, Qt::AlignTop);
  }
  v->addLayout(first);

  // Second line.
  auto* second = new QHBoxLayout;
  second->setSpacing(6);
  const bool tab = account.includeInTab;
  second->addWidget(new IconView(tab ? MaterialIcon::CheckCircle : MaterialIcon::RemoveCircleOutline, 14,
                                 tab ? c.primary : c.outline));
  QLabel* tabLabel = makeLabel(tab ? QStringLiteral("TAB") : QStringLiteral("Excluded"), TextRole::LabelSmall);
  tabLabel->setObjectName(QStringLiteral("rowTab"));
  inkAccountRowLabel(tabLabel, tab ? c.primary : c.outline);
  second->addWidget(tabLabel);
  if (account.apy) {
    QLabel* apy = makeLabel(QString::number(*account.apy, 'f', 2) + QStringLiteral("% APY"), TextRole::LabelSmall, true);
    apy->setObjectName(QStringLiteral("rowApy"));
    second->addSpacing(6);
    second->addWidget(apy);
  }
  if (badge && embedded) {
    second->addSpacing(6);
    second->addWidget(badge);
  }
  second->addStretch(1);
  QPointer<AccountRow> self(this);
  // The buttons are clicked long after the constructor returns, when the account reference may be
  // gone, so the handlers keep their own copy of the id.
  const QString id = account.id;
  QPushButton* expense = smallText(QStringLiteral("Expense"), QStringLiteral("rowExpense"));
  connect(expense, &QPushButton::clicked, this, [self, id] {
    if (self) openBankExpense(self, id);
  });
  QPushButton* snapshot = smallText(QStringLiteral("Snapshot"), QStringLiteral("rowSnapshot"));
  connect(snapshot, &QPushButton::clicked, this, [id] { pushBankSnapshotRoute(id); });
  QPushButton* edit = smallText(QStringLiteral("Edit"), QStringLiteral("rowEdit"));
  connect(edit, &QPushButton::clicked, this, [self] {
    // The edit button is there even when no callback was given; a click then does nothing.
    if (self && self->onEdit_) self->onEdit_();
  });
  if (embedded) {
    // A card as narrow as a side column has no room for the buttons beside
    // the figures: they take their own line and wrap when they must.
    v->addLayout(second);
    auto* buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("rowButtons"));
    auto* flow = new FlowLayout(buttons, 0, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {expense, snapshot, edit}) flow->addWidget(b);
    v->addWidget(buttons);
  } else {
    // Added after the stretch, so the buttons sit at the right edge of the second line.
    for (QPushButton* b : {expense, snapshot, edit}) second->addWidget(b);
    v->addLayout(second);
  }

  // Needs a mismatch, an account that counts in the tab and a prior balance. When only the first
  // holds, the warning icon and the last snapshot figure are the row's signs of drift.
  if (fig.drifting && tab && account.priorBalance) {
    auto* strip = new TapArea([id] { pushBankSnapshotRoute(id); });
    strip->setObjectName(QStringLiteral("driftStrip"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("#driftStrip { background: %1; border-radius: 8px; }")
                             .arg(cssColor(c.tertiaryContainer)));
    auto* sh = new QHBoxLayout(strip);
    sh->setContentsMargins(10, 6, 8, 6);
    sh->setSpacing(8);
    const bool up = fig.driftAmount > 0;
    sh->addWidget(new IconView(up ? MaterialIcon::TrendingUp : MaterialIcon::TrendingDown, 16, c.onTertiaryContainer));
    // The sign is written by hand and the amount formatted without one, so a drift of -42.5 shows
    // a single minus before the formatted 42.5.
    QLabel* text = makeLabel((up ? QStringLiteral("+") : QStringLiteral("-")) +
                                 formatCurrency(std::abs(fig.driftAmount)) + QStringLiteral(" difference to check"),
                             TextRole::BodySmall);
    text->setObjectName(QStringLiteral("driftText"));
    text->setWordWrap(true);
    inkAccountRowLabel(text, c.onTertiaryContainer);
    sh->addWidget(text, 1);
    sh->addWidget(new IconView(MaterialIcon::ChevronRight, 16, c.onTertiaryContainer));
    v->addWidget(strip);
  }
  // May be added without knowing whether any goal exists, since the block takes no room while
  // hidden.
  if (account.isGoalAccount) v->addWidget(new SagGoalProgress(account.id));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // An embedded row ends here with margins on its content; in the other form the card's layout
  // supplies them, so content must not get both.
  if (embedded) {
    content->setContentsMargins(14, 10, 14, 10);
    outer->addWidget(content);
    return;
  }
  auto* card = new CardFrame;
  card->setObjectName(QStringLiteral("rowCard"));
  card->setFill(c.surfaceContainerLow);
  card->setBorder(c.outlineVariant, 1);
  auto* ch = new QHBoxLayout(card);
  ch->setContentsMargins(14, 12, 14, 12);
  ch->setSpacing(12);
  // The picture follows the estimate, then the recorded balance, then 0, so it has an amount to
  // draw in each case.
  ch->addWidget(illustrationFor(account.accountType, fig.estimated ? *fig.estimated : fig.recorded.value_or(0.0)), 0,
                Qt::AlignTop);
  ch->addWidget(content, 1);
  outer->addWidget(card);
}

}  // namespace cw
