/*
 * Builds the accounts navigation column: section rows with rows for single accounts and loans
 * under them, filled again from the hub when it reports a change. Rows and captions have no child
 * labels; they reserve room with layout spacers and paint into the spacers' rectangles, so
 * measuring and painting must use the same fonts. A section tap is handed to the owner's callback,
 * while an account tap opens its page from here. Each row gets its highlight when it is built,
 * from the selected section and the selected id. Nothing is listed until the hub's reads are
 * complete.
 */
#include "features/accounts/ui/components/accounts_sidebar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/database/daos/investment_figures.h"
#include "features/accounts/accounts_hub_provider.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "shared/widgets/layout_show.h"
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

// Three accounts give "3 ›"; an empty list still gives "0 ›".
QString countDetail(size_t n) { return QString::number(n) + QStringLiteral(" ›"); }

// Loans owed and loans given share one page but come from separate lists, so the id alone does not
// say which loan is meant; the kind, "owe" or "given", settles it.
void openLoanScreen(QWidget* context, const QString& id, const char* kind) {
  openScreenAsPage(context, QStringLiteral("LoanPage"), {{QStringLiteral("id"), id}, {QStringLiteral("kind"), QLatin1String(kind)}});
}

}  // namespace

// A colour takes precedence over an icon when both are passed. The label starts 12 + 10 + 16 = 38
// pixels in after a square, 12 + 18 + 12 = 42 after an icon and 24 with neither. The layout owns
// the spacers; the members only point at them, so that painting can read where the layout put
// them.
SidebarItem::SidebarItem(const QString& label, std::function<void()> onTap, std::optional<MaterialIcon> icon,
                         std::optional<QColor> color, std::optional<QString> detail, bool selected, QWidget* parent)
    : QWidget(parent),
      label_(label),
      detail_(std::move(detail)),
      onTap_(std::move(onTap)),
      selected_(selected),
      icon_(icon),
      square_(color) {
  setObjectName(QStringLiteral("sidebarItem"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  const ColorScheme& c = appColors();
  setAttribute(Qt::WA_StyledBackground);
  // Only the selected row pays for a style sheet. Its selector is the object name set above, so
  // renaming one without the other would lose the background.
  if (selected) {
    QColor bg = c.primaryContainer;
    bg.setAlphaF(0.4);
    setStyleSheet(QStringLiteral("#sidebarItem { background: %1; border-radius: 8px; }").arg(cssColor(bg)));
  }
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(12, 7, 12, 7);
  h->setSpacing(0);
  // The square, the icon, the label and the detail are painted by the item
  // in the room these spacers keep: as widgets each was polished through
  // the application sheet, entry by entry.
  if (square_) {
    lead_ = new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed);
    h->addSpacerItem(lead_);
    h->addSpacing(16);  // the square sits where an 18-pixel icon would
  } else if (icon_) {
    lead_ = new QSpacerItem(18, 18, QSizePolicy::Fixed, QSizePolicy::Fixed);
    h->addSpacerItem(lead_);
    h->addSpacing(12);
  } else {
    h->addSpacing(12);
  }
  // The label asks for no width and takes what the rest leaves, so a long name is cut and does not
  // widen the column. Its height is one line of the label font, which depends on the selected
  // state already set in the initialiser list.
  labelSpace_ = new QSpacerItem(0, QFontMetrics(labelFont()).height(), QSizePolicy::Expanding, QSizePolicy::Fixed);
  h->addSpacerItem(labelSpace_);
  if (detail_) {
    h->addSpacing(6);
    // Measured as a label measures its text, so it sits where the label did.
    const QRect br = QFontMetrics(detailFont()).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, *detail_);
    detailSpace_ = new QSpacerItem(br.width(), br.height(), QSizePolicy::Fixed, QSizePolicy::Fixed);
    h->addSpacerItem(detailSpace_);
  }
}

QFont SidebarItem::detailFont() { return textFont(TextRole::LabelSmall); }

// Used both for the spacer's height and for painting. A font changed in only one of those places
// would no longer fit the room kept for it.
QFont SidebarItem::labelFont() const {
  QFont f = textFont(TextRole::BodySmall);
  f.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
  return f;
}

QColor SidebarItem::labelColor() const { return selected_ ? appColors().primary : appColors().onSurface; }

QColor SidebarItem::iconColor() const { return selected_ ? appColors().primary : appColors().onSurfaceVariant; }

// Empty when the row has no square. The spacer gets the full height of the row's content, so the
// square is centred in it: in 16 pixels it starts (16 − 10) / 2 = 3 down.
QRect SidebarItem::squareRect() const {
  if (!square_ || !lead_) return {};
  const QRect r = lead_->geometry();
  return {r.x(), r.y() + (r.height() - 10) / 2, 10, 10};
}

void SidebarItem::paintEvent(QPaintEvent* e) {
  // The selected item's rounded background comes from its sheet.
  QWidget::paintEvent(e);
  QPainter p(this);
  if (square_) {
    paintColorSquare(p, QRectF(squareRect()), *square_);
  } else if (icon_ && lead_) {
    const QRect r = lead_->geometry();
    // The pixmap is asked for at the widget's device pixel ratio, which keeps the icon sharp on
    // scaled displays.
    p.drawPixmap(r.x(), r.y() + (r.height() - 18) / 2, materialPixmap(*icon_, 18, iconColor(), devicePixelRatioF()));
  }
  if (labelSpace_) {
    const QRect r = labelSpace_->geometry();
    const QFont font = labelFont();
    p.setFont(font);
    p.setPen(labelColor());
    const QFontMetrics fm(font);
    // Cut to the width the layout gave this time, so the same row can show a different text after
    // a resize. The tooltip below follows that: it is set only where none exists and removed only
    // while it still equals the label, which leaves a tooltip set from elsewhere alone.
    const QString shown = fm.elidedText(label_, Qt::ElideRight, r.width());
    // Laid out again only when the cut changes: the item is painted several
    // times on its way to the first frame.
    if (labelText_.text() != shown) {
      // Account names are user text. Left to detect the format itself, QStaticText could read a
      // name with tags in it as rich text.
      labelText_.setTextFormat(Qt::PlainText);
      labelText_.setText(shown);
      labelText_.prepare(QTransform(), font);
    }
    p.drawStaticText(QPointF(r.x(), r.y() + (r.height() - fm.height()) / 2), labelText_);
    // A cut label can be read whole on hover.
    if (shown != label_ && toolTip().isEmpty()) setToolTip(label_);
    else if (shown == label_ && toolTip() == label_) setToolTip(QString());
  }
  if (detail_ && detailSpace_) {
    const QFont font = detailFont();
    const QFontMetrics fm(font);
    // The detail is not cut to fit, so one layout on the first paint serves all later ones.
    if (detailText_.text().isEmpty()) {
      detailText_.setTextFormat(Qt::PlainText);
      detailText_.setText(*detail_);
      detailText_.prepare(QTransform(), font);
    }
    const QRect r = detailSpace_->geometry();
    p.setFont(font);
    p.setPen(appColors().onSurfaceVariant);
    p.drawStaticText(QPointF(r.x(), r.y() + (r.height() - fm.height()) / 2), detailText_);
  }
}

// The callback may lead to this row being destroyed, and its stored function with it. Running a
// local copy keeps the function alive until it returns, and nothing of the row is touched
// afterwards.
void SidebarItem::tap() {
  if (onTap_) {
    auto cb = onTap_;
    cb();
  }
}

// Accepting the press makes Qt send the matching release here. Ignored, it would pass to the
// parent and the row would never see the release that triggers the tap.
void SidebarItem::mousePressEvent(QMouseEvent* e) { e->accept(); }

void SidebarItem::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // Releasing outside the row cancels the tap, as with an ordinary button.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
}

void SidebarItem::keyPressEvent(QKeyEvent* e) {
  // The Enter key of the number pad arrives with the keypad modifier, so that one is masked out
  // before testing for none. Ctrl+Enter, for example, is not plain and goes on to the base class.
  const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
    e->accept();
    // Repeats from a held key are accepted but do not tap again, so holding Enter opens a page
    // once.
    if (!e->isAutoRepeat()) tap();
    return;
  }
  QWidget::keyPressEvent(e);
}

SidebarHeader::SidebarHeader(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
  setObjectName(QStringLiteral("sidebarHeader"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 14, 12, 4);
  // The caption is painted in the room this spacer keeps: as a label it
  // carried a sheet of its own, parsed and polished header by header.
  text_ = new QSpacerItem(0, QFontMetrics(captionFont()).height(), QSizePolicy::Expanding, QSizePolicy::Fixed);
  v->addSpacerItem(text_);
}

// The face the label showed: the sheet's small label face (its polish
// dropped the bolder, spaced font the label was given).
QFont SidebarHeader::captionFont() { return textFont(TextRole::LabelSmall); }

// The title is drawn uncut in the spacer's rectangle, with the colour looked up at each paint.
void SidebarHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(captionFont());
  p.setPen(appColors().primary);
  p.drawText(text_->geometry(), Qt::AlignLeft | Qt::AlignVCenter, title_);
}

// The two forms differ at the edges: standalone has a back row above the list, the other a Home
// row below it. Both of these sit outside the scroll area and are made once, so they stay in view
// and are untouched when the entries are rebuilt. The entries come last because they need the
// list's layout.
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
  // Lets the list take the width of the viewport. Without it the list would keep its own size, and
  // with the horizontal bar switched off the rows could not follow the column.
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
          // Without a shell around the sidebar the tap does nothing.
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

// Searches the whole sidebar, so the Home row is found as well as the list's rows. If two accounts
// share a name, the first match is returned; null means there is none.
SidebarItem* AccountsSidebar::item(const QString& label) const {
  for (SidebarItem* i : findChildren<SidebarItem*>())
    if (i->label() == label && !i->isHidden() && i->parent()) return i;
  return nullptr;
}

// The clearing comes before the check on the hub, so a hub that is gone or still reading leaves an
// empty list and not the previous entries.
void AccountsSidebar::rebuildEntries() {
  clearLayoutLater(entries_);
  // Before all the hub's first reads land the entries would show empty counts
  // and be built again a turn later: they wait for the data. Reads past one
  // turn's budget land on the next.
  if (!hub_ || !hub_->complete()) return;
  const DeferFirstPolish deferPolish;  // the entries' labels are polished once, when placed
  const AccountsHubProvider& hub = *hub_;
  QPointer<AccountsSidebar> self(this);
  // With an account page open, the section it belongs to is not marked: for a selected card id,
  // the card's own row is highlighted and "Credit cards" stays plain.
  const bool noPage = !selectedId_.has_value();
  // Made inside the list: an entry built apart and moved in is styled twice.
  QWidget* list = entries_->parentWidget();
  // The helpers borrow this function's locals and are used only while it runs. The handlers they
  // hand to the rows live on after it, so those capture the guarded pointer and their values by
  // copy.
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
          // The sidebar itself is passed as the context from which the page is opened. With no
          // selected id the comparison below is false for every entry.
          if (self) open(self);
        },
        std::nullopt, color, std::move(detail), selectedId_ == id, list));
  };
  auto header = [&](const QString& t) { entries_->addWidget(new SidebarHeader(t, list)); };

  header(QStringLiteral("START HERE"));
  section(QStringLiteral("All accounts"), MaterialIcon::Dashboard, QStringLiteral("opens first"), AccountSection::overview);
  // The rewards row depends on there being a card to compare.
  if (!hub.cards().empty())
    section(QStringLiteral("Rewards · best card"), MaterialIcon::Redeem, std::nullopt, AccountSection::rewards);

  header(QStringLiteral("BANK"));
  // The count covers all banks, while the rows below come from the recently used ones, so the two
  // can differ. The card section works the same way.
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
    // The inner result serves as the fallback of the outer call, which gives the order: the card's
    // own colour, the institution's, then the fixed red.
    const quint32 color =
        parseCategoryColor(card.cardColor, parseCategoryColor(card.institutionPrimaryColor, kSidebarCardFallback));
    entry(card.name, QColor::fromRgba(color), formatCurrencyCompact(card.pendingBilledTotal), id,
          [id](QWidget* ctx) { openAccountPage(ctx, id, AccountPageKind::card); });
  }

  header(QStringLiteral("MORE"));
  // Without investments the detail is left out altogether, where the bank and card sections would
  // show a zero count.
  section(QStringLiteral("Investments"), MaterialIcon::TrendingUp,
          hub.investments().empty() ? std::nullopt : std::optional(formatCurrencyCompact(hub.investmentsTotal())),
          AccountSection::investments);
  for (const InvestmentAccountWithSnapshot& inv : hub.investments()) {
    const QString id = inv.account.id;
    // An account whose value cannot be estimated still gets its row, only without an amount.
    const std::optional<double> value = estimatedInvestmentValue(inv);
    entry(inv.account.name, investmentTypeColor(inv.account.accountType),
          value ? std::optional(formatCurrencyCompact(*value)) : std::nullopt, id, [id](QWidget* ctx) {
            openScreenAsPage(ctx, QStringLiteral("InvestmentAccountPage"), {{QStringLiteral("id"), id}});
          });
  }
  // The total covers money owed and carries a minus sign; loans given are not part of it. With
  // loans given alone the row has no detail, though entries follow under it. The single loans
  // below show their balances without a sign.
  section(QStringLiteral("Loans"), MaterialIcon::Payments,
          hub.loans().empty() ? std::nullopt : std::optional(QStringLiteral("-") + formatCurrencyCompact(hub.loansOwed())),
          AccountSection::loans);
  for (const LoanWithPayments& l : hub.loans()) {
    const QString id = l.loan.id;
    entry(l.loan.name, QColor::fromRgba(kLoanColor), formatCurrencyCompact(l.loan.currentBalance), id,
          [id](QWidget* ctx) { openLoanScreen(ctx, id, "owe"); });
  }
  // The suffix tells these rows from the loans above, since both kinds stand under the same
  // section.
  for (const LoansGivenData& g : hub.loansGiven()) {
    const QString id = g.id;
    entry(g.borrowerName + QStringLiteral(" (owes me)"), QColor::fromRgba(kLoanGivenColor),
          formatCurrencyCompact(g.outstandingBalance), id, [id](QWidget* ctx) { openLoanScreen(ctx, id, "given"); });
  }

  // The goals block belongs to the goals feature; until it registers its
  // control, one section entry keeps the goals reachable.
  if (ScreenRegistry::hasScreen(QStringLiteral("GoalsSidebarItems"))) {
    // The goals control draws its own highlight, so it is told both things the rows here use:
    // whether its section is selected with no page open, and the selected id, which is left out
    // when there is none.
    QVariantMap values{{QStringLiteral("selected"), noPage && selected_ == AccountSection::savingsGoals}};
    if (selectedId_) values.insert(QStringLiteral("selectedId"), *selectedId_);
    entries_->addWidget(ScreenRegistry::buildScreen(QStringLiteral("GoalsSidebarItems"), values));
  } else {
    section(QStringLiteral("Savings Analysis"), MaterialIcon::Savings, std::nullopt, AccountSection::savingsGoals);
  }
  // Takes up the spare height, so a short list stays at the top and its rows are not spread out.
  entries_->addStretch(1);
  // Shown in this turn, with the panel the same reads fill: one paint for
  // both, not the entries again on a turn of their own.
  showLaidOutWidgets(entries_);
}

}  // namespace cw
