/*
 * Keeps the credit cards section in step with two sources: the watched cards and the saved style
 * and filter. Both lead to rebuild, which waits for the first read, then remakes the header and
 * updates or swaps the body. The header's choices are not applied directly; they are written to
 * the shared preference, whose change signals bring them back here. A list view stays in place
 * while the style is unchanged, so what it holds outlives new data. Add, edit and log charge
 * requests come back from the views to the panel, which opens the forms.
 */
#include "features/accounts/ui/components/credit_cards_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "features/accounts/ui/components/card_list_views.h"
#include "features/accounts/ui/components/cc_card_tile.h"
#include "features/accounts/ui/components/credit_cards_panel_empty_state.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// A fixed colour, whereas the late part of the summary takes the scheme's error colour.
constexpr QRgb kCardsPanelPendingOrange = 0xFFEF8A00;

// Gives the order of the filter buttons and also serves to turn a chosen name back into its
// filter, so a filter left out here could not be picked.
const CardListFilter kFilters[] = {CardListFilter::all, CardListFilter::pending, CardListFilter::readyToBill};

// The summary line with its pending amount in orange.
QLabel* summaryLabel(const CardPanelSummary& s) {
  QLabel* l = makeLabel(QString(), TextRole::BodySmall, true);
  // The coloured spans need rich text, so each part is escaped first; a "<" or "&" in one would
  // otherwise be read as markup. The late part brings its own separator, so nothing trails when it
  // is empty.
  l->setTextFormat(Qt::RichText);
  l->setText(
      s.count.toHtmlEscaped() +
      QStringLiteral(" · <span style=\"color: %1;\">").arg(cssColor(QColor::fromRgba(kCardsPanelPendingOrange))) +
      s.pending.toHtmlEscaped() + QStringLiteral("</span> · ") + s.readyToBill.toHtmlEscaped() +
      (s.late.isEmpty() ? QString()
                        : QStringLiteral(" · <span style=\"color: %1;\">").arg(cssColor(appColors().error)) +
                              s.late.toHtmlEscaped() + QStringLiteral("</span>")));
  // text() would return the markup, so the bare line is kept beside it.
  l->setProperty("plainText", s.joined());
  return l;
}

}  // namespace

CreditCardsPanel::CreditCardsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CreditCardsPanel"));
  const ListPanelFrame frame = buildListPanelFrame(this);
  headerColumn_ = frame.header;
  bodyHost_ = frame.body;

  // Started for the card screens that read it later; nothing here uses it.
  CcLayoutPref::instance().load();
  AccountListStylePref& pref = AccountListStylePref::instance();
  connect(&pref, &AccountListStylePref::cardStyleChanged, this, [this] { onPrefChanged(); });
  connect(&pref, &AccountListStylePref::cardFilterChanged, this, [this] { onPrefChanged(); });
  if (AppSession* s = AppSession::current()) {
    cardsSub_ = creditCardsDao(s->database())
                    .watchCardsWithStats([this](const std::vector<CreditCardWithStats>& l) { applyCards(l); },
                                         [this, log = logStreamError("Credit cards panel", "cards")](
                                             const std::exception& e) {
                                           // Once cards have been read, an error is only logged
                                           // and the cards last shown stay.
                                           log(e);
                                           // A failed first read shows what a read of none would.
                                           if (!loaded_) applyCards({});
                                         });
  } else {
    // With no session there is no read to wait for, so the panel counts as loaded with no cards
    // and can show its empty state.
    loaded_ = true;
  }
  // Loaded after the signals are connected, so a style or filter changed by the load still reaches
  // onPrefChanged.
  pref.load();
  // Draws the empty state when there is no session; otherwise it returns early unless cards have
  // already arrived.
  rebuild();
}

// Cancelled in the destructor body, while the members that applyCards writes to still exist.
CreditCardsPanel::~CreditCardsPanel() { cardsSub_.cancel(); }

// Null when the body is another view, the empty state or not made yet.
CardGroupedList* CreditCardsPanel::groupedList() const { return qobject_cast<CardGroupedList*>(body_); }

// Computed on each call for the present time, so it can differ from the header's label, which
// dates from the last rebuild.
QString CreditCardsPanel::summaryText() const { return cardPanelSummary(cards_, clockNow()).joined(); }

void CreditCardsPanel::applyCards(const std::vector<CreditCardWithStats>& cards) {
  cards_ = cards;
  // Has to be set before rebuild, which returns at once without it.
  loaded_ = true;
  rebuild();
}

void CreditCardsPanel::onPrefChanged() { rebuild(); }

void CreditCardsPanel::rebuild() {
  // Before the first read lands an empty state and a header of no cards were
  // made, and dropped when it landed.
  if (!loaded_) return;
  maybeOpenLoneCard();
  rebuildHeader();
  rebuildBody();
}

// Opens the page of a sole card, at most once per panel. A first read of one card triggers it and
// later filter changes do not. A list that starts with three cards and later drops to one triggers
// it then, because the flag is set only when the count is one. If the panel is hidden when the
// timer fires, the chance is used up all the same.
void CreditCardsPanel::maybeOpenLoneCard() {
  if (cards_.size() != 1 || autoOpened_) return;
  autoOpened_ = true;
  QPointer<CreditCardsPanel> self(this);
  // Copied, because cards_ may be replaced before the timer fires.
  const QString id = cards_.front().id;
  // After the frame is drawn, and only while the panel is still shown.
  QTimer::singleShot(0, this, [self, id] {
    if (self && self->isVisible()) openAccountPage(self, id, AccountPageKind::card);
  });
}

void CreditCardsPanel::rebuildHeader() {
  clearLayoutLater(headerColumn_);
  const DeferFirstPolish deferPolish;  // the header's labels are polished once, when placed
  AccountListStylePref& pref = AccountListStylePref::instance();
  const AccountListStyle style = pref.cardStyle();
  QPointer<CreditCardsPanel> self(this);
  // A spacer in widget form, since the header takes its trailing parts as a list of widgets.
  auto* gap = new QWidget;
  gap->setFixedWidth(8);
  // Named as the narrow list's round "+", which the demo tour points at.
  QToolButton* add = makeListHeaderAddButton(QStringLiteral("Add credit card"), QStringLiteral("credit_cards_fab"), this,
                                             [self] {
                                               if (self) self->openAdd();
                                             });
  headerColumn_->addWidget(new AccountListHeader(
      QStringLiteral("Credit cards"), summaryLabel(cardPanelSummary(cards_, clockNow())), style,
      [](AccountListStyle s) { AccountListStylePref::instance().setCardStyle(s); }, {gap, add}));
  // Without cards there is nothing to filter, so the header ends after its title row.
  if (cards_.empty()) return;
  const CardListFilter filter = pref.cardFilter();
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("cardFilterRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 0);
  h->setSpacing(10);
  h->addWidget(makeLabel(QStringLiteral("Show"), TextRole::LabelLarge, true));
  std::vector<Segment> segments;
  for (CardListFilter f : kFilters) segments.push_back({enumName(f), cardFilterLabel(f), std::nullopt});
  auto* seg = new SegmentedButton(std::move(segments));
  seg->setObjectName(QStringLiteral("cardFilter"));
  seg->setSelected(enumName(filter));
  // The button reports the enum's name, the same text its segment was made with, so it is matched
  // against kFilters to find the filter. A name that matches none changes nothing.
  connect(seg, &SegmentedButton::chosen, this, [](const QString& value) {
    for (CardListFilter f : kFilters)
      if (enumName(f) == value) AccountListStylePref::instance().setCardFilter(f);
  });
  h->addWidget(seg);
  h->addStretch(1);
  headerColumn_->addWidget(row);
  headerColumn_->addWidget(new ListStyleSavedNote(style, QStringLiteral("filter ") + cardFilterLabel(filter)));
}

void CreditCardsPanel::rebuildBody() {
  // Takes the view off the panel at once and leaves its deletion to the event loop. bodyStyle_
  // must be cleared too: going from table to no cards and back to table, a leftover value would
  // make the empty state pass for the table view, and it would never be replaced.
  auto drop = [this] {
    if (!body_) return;
    body_->hide();
    body_->setParent(nullptr);
    body_->deleteLater();
    body_ = nullptr;
    bodyStyle_.reset();
  };
  QPointer<CreditCardsPanel> self(this);
  if (cards_.empty()) {
    // The empty state is known by its object name and left as it is, so repeated empty reads do
    // not remake it.
    if (body_ && body_->objectName() == QLatin1String("CreditCardsPanelEmptyState")) return;
    drop();
    body_ = new CreditCardsPanelEmptyState([self] {
      if (self) self->openAdd();
    });
    bodyHost_->addWidget(body_);
    return;
  }
  const AccountListStyle style = AccountListStylePref::instance().cardStyle();
  CardListInput in;
  // Can come out empty although cards_ is not. The view is still built then, and the grouped list
  // has its own line for that case.
  in.cards = filterCards(cards_, AccountListStylePref::instance().cardFilter(), clockNow());
  in.filter = AccountListStylePref::instance().cardFilter();
  in.onAdd = [self] {
    if (self) self->openAdd();
  };
  // The same style keeps its view, and with it what a grouped list expanded.
  if (body_ && bodyStyle_ == style) {
    // The grouped list takes just the cards; its actions and add callback stay those from its
    // creation, which still work because they go through self and get the card as an argument.
    if (auto* g = qobject_cast<CardGroupedList*>(body_)) g->setCards(std::move(in.cards));
    else if (auto* t = qobject_cast<CardTableList*>(body_)) t->setInput(std::move(in));
    else if (auto* tiles = qobject_cast<CardTileGrid*>(body_)) tiles->setInput(std::move(in));
    return;
  }
  drop();
  switch (style) {
    case AccountListStyle::table: body_ = new CardTableList(std::move(in)); break;
    case AccountListStyle::tiles: body_ = new CardTileGrid(std::move(in)); break;
    case AccountListStyle::grouped: {
      CardGroupedActions a;
      a.onEdit = [self](const CreditCardWithStats& card) {
        if (self) self->openEdit(card);
      };
      a.onLogCharge = [self](const CreditCardWithStats& card) {
        if (self) self->openLogCharge(card);
      };
      body_ = new CardGroupedList(std::move(in.cards), std::move(a), in.addLabel, in.onAdd);
      break;
    }
  }
  // Set after drop, which clears it, and only for list views; the empty state leaves it unset.
  bodyStyle_ = style;
  bodyHost_->addWidget(body_);
}

void CreditCardsPanel::openAdd() { openScreenAdaptive(this, QStringLiteral("AddEditCreditCardScreen"), {}); }

// Uses the same screen as openAdd, with the whole card as its argument.
void CreditCardsPanel::openEdit(const CreditCardWithStats& card) {
  openScreenAdaptive(this, QStringLiteral("AddEditCreditCardScreen"), {{QStringLiteral("card"), QVariant::fromValue(card)}});
}

// Hands over the card's id alone, unlike openEdit.
void CreditCardsPanel::openLogCharge(const CreditCardWithStats& card) {
  ScreenRegistry::open(QStringLiteral("CcChargeForm"), this, {{QStringLiteral("initialCardId"), card.id}});
}

}  // namespace cw
