/*
 * Lists the credit cards, either flat or under institution headings, and opens the screens for
 * charging, paying and managing them. The constructor reads the institutions once, then watches
 * the cards with their totals; each delivery replaces cards_ and rebuild makes the whole content
 * anew. cards_ carries the state: unset shows progress, empty shows the empty state, and filled
 * shows the list. groups, groupTitles and rows search the built widgets instead of keeping lists
 * of their own.
 */
#include "features/expenses/ui/cc_cards_tab.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "features/accounts/ui/accounts_nav.h"
#include "shared/finance/card_groups_logic.h"
#include "shared/navigation/ui/screen_registry.h"
#include "features/expenses/ui/bank_transactions_tab.h"
#include "features/expenses/ui/components/cc_empty_state.h"
#include "features/expenses/ui/components/transactions_rows.h"
#include "features/expenses/ui/components/tx_body.h"
#include "shared/utils/color_parser.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/theme.h"

namespace cw {

CcCardsTab::CcCardsTab(bool groupByInstitution, QWidget* parent) : QWidget(parent), group_(groupByInstitution) {
  setObjectName(QStringLiteral("CcCardsTab"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  // Read before the watch starts, because rebuild groups the cards by institutions_.
  loadInstitutions();
  if (AppSession* session = AppSession::current()) {
    QPointer<CcCardsTab> self(this);
    cardsSub_ = creditCardsDao(session->database())
                    .watchCardsWithStats(
                        [this](const std::vector<CreditCardWithStats>& list) {
                          cards_ = list;
                          rebuild();
                        },
                        [self](const std::exception& e) {
                          // A failed read counts as no cards.
                          AppErrorLogger::log(QStringLiteral("Cards tab: loading cards"), e);
                          if (!self) return;
                          // An empty list, not an unset one: unset would keep the progress
                          // indicator up.
                          self->cards_ = std::vector<CreditCardWithStats>{};
                          self->rebuild();
                        });
  }
  rebuild();
}

void CcCardsTab::loadInstitutions() {
  AppSession* session = AppSession::current();
  if (!session) return;
  try {
    institutions_ = institutionsDao(session->database()).getAllInstitutions();
  } catch (const std::exception& e) {
    // Without the list every card sits under "Other cards".
    AppErrorLogger::log(QStringLiteral("Cards tab: loading institutions"), e);
  }
}

QList<OverviewGroup*> CcCardsTab::groups() const {
  return content_ ? content_->findChildren<OverviewGroup*>() : QList<OverviewGroup*>{};
}

QStringList CcCardsTab::groupTitles() const {
  QStringList out;
  // groupTitle is the property buildGroupedCards sets on each group; a flat list has no groups and
  // gives no titles.
  for (const OverviewGroup* g : groups()) out << g->property("groupTitle").toString();
  return out;
}

QList<CardTxRow*> CcCardsTab::rows() const {
  return content_ ? content_->findChildren<CardTxRow*>() : QList<CardTxRow*>{};
}

CardTxRow* CcCardsTab::row(const CreditCardWithStats& card, bool showInstitution) {
  QPointer<CcCardsTab> self(this);
  // The actions run on a later click, so they hold their own copy of the card and a guarded
  // pointer to the tab.
  const CreditCardWithStats c = card;
  std::vector<TxAddAction> actions{
      {MaterialIcon::CreditCard, QStringLiteral("Add charge"),
       [self, c] {
         if (!self) return;
         ScreenRegistry::open(QStringLiteral("CcChargeForm"), self,
                              {{QStringLiteral("initialCardId"), c.id}, {QStringLiteral("routeName"), QStringLiteral("/cc-charges/add")}});
       }},
      {MaterialIcon::Payments, QStringLiteral("Pay card"), [self, c] { if (self) self->openPayCard(c); }},
  };
  return new CardTxRow(
      c, showInstitution, [self, c] { if (self) openAccountPage(self, c.id, AccountPageKind::card); },
      std::move(actions));
}

void CcCardsTab::openPayCard(const CreditCardWithStats& card) {
  // The whole card travels inside a QVariant, unlike the charge form, which is given just the
  // card's id.
  openScreenAsPage(this, QStringLiteral("CcReconcileScreen"), {{QStringLiteral("card"), QVariant::fromValue(card)}});
}

void CcCardsTab::buildGroupedCards(const std::vector<CreditCardWithStats>& cards, QVBoxLayout* into) {
  // In place before it is filled: a built subtree moved in is restyled.
  auto* box = new QWidget;
  into->addWidget(box);
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(16, 4, 16, 4);
  rows->setSpacing(0);
  // With no heading to name the institution, each row shows its own.
  if (!group_) {
    for (const CreditCardWithStats& c : cards) rows->addWidget(row(c, true));
    return;
  }
  const ColorScheme& colors = appColors();
  // Builds the rows first, since OverviewGroup takes them ready made, and adds up
  // pendingBilledTotal on the way: cards at 120.00 and 30.50 give their heading the text for
  // 150.50. The total gets the error colour only when cardOwedTotalText marks it as owed.
  auto addGroup = [&](const QString& title, const std::vector<CreditCardWithStats>& members, bool showInstitution,
                      std::optional<QColor> dot) {
    std::vector<QWidget*> children;
    double owed = 0;
    for (const CreditCardWithStats& c : members) {
      children.push_back(row(c, showInstitution));
      owed += c.pendingBilledTotal;
    }
    const OwedTotalText total = cardOwedTotalText(owed);
    auto* g = new OverviewGroup(title, std::move(children), total.text,
                                total.owed ? std::optional<QColor>(colors.error) : std::nullopt, dot);
    g->setProperty("groupTitle", title);
    rows->addWidget(g);
  };
  const CardInstitutionGrouping grouping =
      groupCardsByInstitution(cards, institutions_, CardGroupOrder::institutionList);
  // Rows leave the institution out here as the heading carries it; the theme's primary colour is
  // handed over as the fallback for the dot.
  for (const CardInstitutionGroup& g : grouping.known)
    addGroup(g.institution.name, g.cards, false,
             QColor::fromRgba(parseCategoryColor(g.institution.primaryColor, colors.primary.rgba())));
  // This heading names no institution, so the rows show it, and there is no dot.
  if (!grouping.unassigned.empty()) addGroup(QStringLiteral("Other cards"), grouping.unassigned, true, std::nullopt);
}

// Throws the old content away and builds one of three, so scrolling starts at the top again after
// each delivery. The filled case places its scroll area itself and returns early; the other two
// share the lines at the end.
void CcCardsTab::rebuild() {
  discardWidget(content_);
  QWidget* content = nullptr;
  QPointer<CcCardsTab> self(this);
  if (!cards_) {
    content = makeCentredProgress();
  } else if (cards_->empty()) {
    content = new CcEmptyState([self] {
      if (self) openScreenAdaptive(self, QStringLiteral("AddEditCreditCardScreen"), {});
    });
  } else {
    // The headings' and buttons' own sheets are set once they are placed.
    const StyleSheetBatch sheets;
    // The scroll area joins the tab while empty and the rows go in last: a
    // scroll area moved with its content re-measures all of it.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = scroll;
    column_->addWidget(scroll, 1);
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 16);
    v->setSpacing(0);
    // body already has its layout here: Qt does not show a scroll area's widget whose layout is
    // set after setWidget.
    scroll->setWidget(body);
    v->addWidget(new TxColumnHeader(MaterialIcon::CreditCard, QStringLiteral("Credit cards"), cardCountText(cards_->size())));
    buildGroupedCards(*cards_, v);
    auto* manage = new OverviewViewAll(QStringLiteral("Manage credit cards"), [self] {
      if (self) openAccountsSection(self, AccountSection::creditCards);
    });
    manage->setObjectName(QStringLiteral("manageCreditCards"));
    manage->setContentsMargins(16, 4, 16, 0);
    v->addWidget(manage);
    // Takes up the spare height, as the resizable body fills the viewport, and keeps a short list
    // at the top.
    v->addStretch(1);
    return;
  }
  content_ = content;
  column_->addWidget(content, 1);
}

void registerCcCardsTab() {
  ScreenRegistry::registerScreen(QStringLiteral("CcCardsTab"), [](const RouteArgs& a) -> QWidget* {
    // A missing groupByInstitution reads as false and gives the flat list.
    return new CcCardsTab(a.value(QStringLiteral("groupByInstitution")).toBool());
  });
}

}  // namespace cw
