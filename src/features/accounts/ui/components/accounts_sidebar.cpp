#include "features/accounts/ui/components/accounts_sidebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/database/daos/investment_figures.h"
#include "features/accounts/accounts_hub_provider.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "shared/widgets/color_square.h"
#include "shared/widgets/investment_style.h"
#include "features/shell/ui/app_shell.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr QRgb kSidebarBankFallback = 0xFF1F5FBF;
constexpr QRgb kSidebarCardFallback = 0xFFD32F2F;
constexpr QRgb kLoanColor = 0xFFC62828;
constexpr QRgb kLoanGivenColor = 0xFF7B1FA2;

QString countDetail(size_t n) { return QString::number(n) + QStringLiteral(" ›"); }

void openLoanScreen(QWidget* context, const QString& id, const char* kind) {
  openScreenAsPage(context, QStringLiteral("LoanPage"), {{QStringLiteral("id"), id}, {QStringLiteral("kind"), QLatin1String(kind)}});
}

}  // namespace

SidebarItem::SidebarItem(const QString& label, std::function<void()> onTap, std::optional<MaterialIcon> icon,
                         std::optional<QColor> color, std::optional<QString> detail, bool selected, QWidget* parent)
    : QWidget(parent), label_(label), detail_(std::move(detail)), onTap_(std::move(onTap)), selected_(selected) {
  setObjectName(QStringLiteral("sidebarItem"));
  setCursor(Qt::PointingHandCursor);
  const ColorScheme& c = appColors();
  setAttribute(Qt::WA_StyledBackground);
  if (selected) {
    QColor bg = c.primaryContainer;
    bg.setAlphaF(0.4);
    setStyleSheet(QStringLiteral("#sidebarItem { background: %1; border-radius: 8px; }").arg(cssColor(bg)));
  }
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(12, 7, 12, 7);
  h->setSpacing(0);
  // The square and the icon are made inside the item: one styled apart and
  // moved in is styled again. The label is not: made inside, a selected
  // item's label would resolve another font.
  if (color) {
    auto* sq = new ColorSquare(*color, this);
    sq->setObjectName(QStringLiteral("colorSquare"));
    sq->setFixedSize(10, 10);
    h->addWidget(sq, 0, Qt::AlignVCenter);
    h->addSpacing(16);  // the square sits where an 18-pixel icon would
  } else if (icon) {
    h->addWidget(new IconView(*icon, 18, selected ? c.primary : c.onSurfaceVariant, this), 0, Qt::AlignVCenter);
    h->addSpacing(12);
  } else {
    h->addSpacing(12);
  }
  auto* text = new ElidedLabel(label);
  text->setObjectName(QStringLiteral("itemLabel"));
  setTextRole(text, TextRole::BodySmall);
  QFont f = text->font();
  f.setWeight(selected ? QFont::DemiBold : QFont::Normal);
  text->setFont(f);
  // The one selected label keeps a sheet: its item's own sheet resets a
  // palette at polish. The others take a palette, set once in the item (the
  // move's style change drops one set before): a sheet per label was parsed
  // and polished entry by entry.
  if (selected) text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.primary)));
  h->addWidget(text, 1);
  if (!selected) {
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, c.onSurface);
    text->setPalette(pal);
  }
  if (detail_) {
    h->addSpacing(6);
    QLabel* d = makeLabel(*detail_, TextRole::LabelSmall, true);
    d->setObjectName(QStringLiteral("itemDetail"));
    h->addWidget(d);
  }
}

void SidebarItem::tap() {
  if (onTap_) {
    auto cb = onTap_;
    cb();
  }
}

void SidebarItem::mousePressEvent(QMouseEvent* e) { e->accept(); }

void SidebarItem::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
}

SidebarHeader::SidebarHeader(const QString& title, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sidebarHeader"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 14, 12, 4);
  QLabel* l = makeLabel(title, TextRole::LabelSmall);
  QFont f = l->font();
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
  v->addWidget(l);
}

AccountsSidebar::AccountsSidebar(AccountsHubProvider* hub, AccountSection selected, bool standalone,
                                 std::optional<QString> selectedId, std::function<void(AccountSection)> onSelect,
                                 std::function<void()> onBack, QWidget* parent)
    : QWidget(parent),
      hub_(hub),
      selected_(selected),
      selectedId_(std::move(selectedId)),
      onSelect_(std::move(onSelect)),
      onBack_(std::move(onBack)) {
  setObjectName(QStringLiteral("AccountsSidebar"));
  setFixedWidth(kWidth);
  const ColorScheme& c = appColors();
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  if (standalone) {
    auto* back = new TapArea([this] {
      if (onBack_) onBack_();
    });
    back->setObjectName(QStringLiteral("sidebarBack"));
    auto* h = new QHBoxLayout(back);
    h->setContentsMargins(14, 12, 12, 12);
    h->setSpacing(8);
    h->addWidget(new IconView(MaterialIcon::ArrowBack, 18, c.onSurfaceVariant));
    QLabel* l = makeLabel(QStringLiteral("Accounts"), TextRole::BodySmall);
    QFont f = l->font();
    f.setWeight(QFont::Medium);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onSurfaceVariant)));
    h->addWidget(l, 1);
    v->addWidget(back);
    v->addWidget(makeDivider());
  }
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("sidebarScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget;
  entries_ = new QVBoxLayout(list);
  entries_->setContentsMargins(6, 6, 6, 6);
  entries_->setSpacing(1);
  scroll->setWidget(list);
  v->addWidget(scroll, 1);
  if (!standalone) {
    auto* inset = new QWidget;
    auto* ih = new QHBoxLayout(inset);
    ih->setContentsMargins(12, 0, 12, 0);
    ih->addWidget(makeDivider());
    v->addWidget(inset);
    auto* homeBox = new QWidget;
    auto* hb = new QVBoxLayout(homeBox);
    hb->setContentsMargins(6, 4, 6, 0);
    QPointer<AccountsSidebar> self(this);
    hb->addWidget(new SidebarItem(
        QStringLiteral("Home"),
        [self] {
          if (!self) return;
          if (AppShell* shell = AppShell::maybeOf(self)) shell->selectTab(0);
        },
        MaterialIcon::Home));
    v->addWidget(homeBox);
    v->addSpacing(8);
  }
  // The hub's first reads land in one turn: the entries are built once for them.
  if (hub_) connect(hub_, &AccountsHubProvider::changed, this, [this] { rebuildSoon_.request(); });
  rebuildEntries();
}

SidebarItem* AccountsSidebar::item(const QString& label) const {
  for (SidebarItem* i : findChildren<SidebarItem*>())
    if (i->label() == label && !i->isHidden() && i->parent()) return i;
  return nullptr;
}

void AccountsSidebar::rebuildEntries() {
  clearLayoutLater(entries_);
  // Before all the hub's first reads land the entries would show empty counts
  // and be built again a turn later: they wait for the data. Reads past one
  // turn's budget land on the next.
  if (!hub_ || !hub_->complete()) return;
  const DeferFirstPolish deferPolish;  // the entries' labels are polished once, when placed
  const AccountsHubProvider& hub = *hub_;
  QPointer<AccountsSidebar> self(this);
  const bool noPage = !selectedId_.has_value();
  // Made inside the list: an entry built apart and moved in is styled twice.
  QWidget* list = entries_->parentWidget();
  auto section = [&](const QString& label, MaterialIcon icon, std::optional<QString> detail, AccountSection s) {
    entries_->addWidget(new SidebarItem(
        label,
        [self, s] {
          if (self && self->onSelect_) self->onSelect_(s);
        },
        icon, std::nullopt, std::move(detail), noPage && selected_ == s, list));
  };
  auto entry = [&](const QString& label, const QColor& color, std::optional<QString> detail, const QString& id,
                   std::function<void(QWidget*)> open) {
    entries_->addWidget(new SidebarItem(
        label,
        [self, open] {
          if (self) open(self);
        },
        std::nullopt, color, std::move(detail), selectedId_ == id, list));
  };
  auto header = [&](const QString& t) { entries_->addWidget(new SidebarHeader(t, list)); };

  header(QStringLiteral("START HERE"));
  section(QStringLiteral("All accounts"), MaterialIcon::Dashboard, QStringLiteral("opens first"), AccountSection::overview);
  if (!hub.cards().empty())
    section(QStringLiteral("Rewards · best card"), MaterialIcon::Redeem, std::nullopt, AccountSection::rewards);

  header(QStringLiteral("BANK"));
  section(QStringLiteral("Bank accounts"), MaterialIcon::AccountBalance, countDetail(hub.banks().size()),
          AccountSection::bankAccounts);
  for (const AccountEstimatedBalance& b : hub.recentBanks()) {
    const QString id = b.account.id;
    entry(b.account.name, QColor::fromRgba(parseCategoryColor(b.account.institutionPrimaryColor, kSidebarBankFallback)),
          formatCurrencyCompact(b.estimatedBalance), id,
          [id](QWidget* ctx) { openAccountPage(ctx, id, AccountPageKind::bank); });
  }

  header(QStringLiteral("CREDIT CARDS"));
  section(QStringLiteral("Credit cards"), MaterialIcon::CreditCard, countDetail(hub.cards().size()),
          AccountSection::creditCards);
  for (const CreditCardWithStats& card : hub.recentCards()) {
    const QString id = card.id;
    const quint32 color =
        parseCategoryColor(card.cardColor, parseCategoryColor(card.institutionPrimaryColor, kSidebarCardFallback));
    entry(card.name, QColor::fromRgba(color), formatCurrencyCompact(card.pendingBilledTotal), id,
          [id](QWidget* ctx) { openAccountPage(ctx, id, AccountPageKind::card); });
  }

  header(QStringLiteral("MORE"));
  section(QStringLiteral("Investments"), MaterialIcon::TrendingUp,
          hub.investments().empty() ? std::nullopt : std::optional(formatCurrencyCompact(hub.investmentsTotal())),
          AccountSection::investments);
  for (const InvestmentAccountWithSnapshot& inv : hub.investments()) {
    const QString id = inv.account.id;
    const std::optional<double> value = estimatedInvestmentValue(inv);
    entry(inv.account.name, investmentTypeColor(inv.account.accountType),
          value ? std::optional(formatCurrencyCompact(*value)) : std::nullopt, id, [id](QWidget* ctx) {
            openScreenAsPage(ctx, QStringLiteral("InvestmentAccountPage"), {{QStringLiteral("id"), id}});
          });
  }
  section(QStringLiteral("Loans"), MaterialIcon::Payments,
          hub.loans().empty() ? std::nullopt : std::optional(QStringLiteral("-") + formatCurrencyCompact(hub.loansOwed())),
          AccountSection::loans);
  for (const LoanWithPayments& l : hub.loans()) {
    const QString id = l.loan.id;
    entry(l.loan.name, QColor::fromRgba(kLoanColor), formatCurrencyCompact(l.loan.currentBalance), id,
          [id](QWidget* ctx) { openLoanScreen(ctx, id, "owe"); });
  }
  for (const LoansGivenData& g : hub.loansGiven()) {
    const QString id = g.id;
    entry(g.borrowerName + QStringLiteral(" (owes me)"), QColor::fromRgba(kLoanGivenColor),
          formatCurrencyCompact(g.outstandingBalance), id, [id](QWidget* ctx) { openLoanScreen(ctx, id, "given"); });
  }

  // The goals block belongs to the goals feature; until it registers its
  // control, one section entry keeps the goals reachable.
  if (ScreenRegistry::hasScreen(QStringLiteral("GoalsSidebarItems"))) {
    QVariantMap values{{QStringLiteral("selected"), noPage && selected_ == AccountSection::savingsGoals}};
    if (selectedId_) values.insert(QStringLiteral("selectedId"), *selectedId_);
    entries_->addWidget(ScreenRegistry::buildScreen(QStringLiteral("GoalsSidebarItems"), values));
  } else {
    section(QStringLiteral("Savings Analysis"), MaterialIcon::Savings, std::nullopt, AccountSection::savingsGoals);
  }
  entries_->addStretch(1);
}

}  // namespace cw
