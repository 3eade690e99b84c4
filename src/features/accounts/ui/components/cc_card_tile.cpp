/*
 * Draws the grouped credit card list: the list sorts its cards into due sections, gives each card
 * a tile, and an expanded tile owns a section that follows the card's charges. Taps travel outward
 * and state travels back in: a tile calls its callbacks, the list flips an id in its expanded or
 * masked set, then tells the tile through setExpanded or setBalanceVisible. Edit and log charge
 * pass on to the actions given to the list. Since those sets live in the list, a rebuild can
 * replace the tiles and bring the new ones up in the same state. The tap callbacks hold a QPointer
 * and do nothing once their widget is gone.
 */
#include "features/accounts/ui/components/cc_card_tile.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database_daos.h"
#include "core/utils/currency_formatter.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "features/accounts/ui/components/bank_list_views.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/finance/card_groups_logic.h"
#include "shared/navigation/ui/app_navigator.h"
#include "shared/utils/color_parser.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The share of the limit at which the use bar changes to the error colour, as a fraction of 1.
constexpr double kBarAlarm = 0.9;

// Replaces the label's whole style sheet, so a second call drops what the first one set. Further
// declarations have to come in through extra, which lands after the colour's semicolon.
void inkCardTileLabel(QLabel* l, const QColor& c, const QString& extra = {}) {
  l->setStyleSheet(QStringLiteral("color: %1;%2").arg(cssColor(c), extra));
}

QLabel* sectionCaption(const QString& text, const QString& name) {
  QLabel* l = makeLabel(text, TextRole::LabelSmall);
  l->setObjectName(name);
  inkCardTileLabel(l, appColors().primary, QStringLiteral(" font-weight: 700; letter-spacing: 1.0px;"));
  return l;
}

QLabel* noneText(const QString& text, const QString& name) {
  QLabel* l = makeLabel(text, TextRole::BodySmall);
  l->setObjectName(name);
  inkCardTileLabel(l, appColors().outline);
  return l;
}

// The card charges feature's charge line once it is registered; until then
// the reconcile column's row, which opens the same charge detail.
QWidget* cardTileChargeRow(const CcChargeRow& charge, const CreditCardWithStats& card) {
  const QString screen = QStringLiteral("ChargeRow");
  // Asked again for each row, so a screen registered after the tile was made is picked up the next
  // time charges are applied.
  if (ScreenRegistry::hasScreen(screen))
    return ScreenRegistry::buildScreen(screen, {{QStringLiteral("charge"), QVariant::fromValue(charge)},
                                           {QStringLiteral("card"), QVariant::fromValue(card)},
                                           {QStringLiteral("showCardName"), false}});
  return ScreenRegistry::buildScreen(QStringLiteral("ChargeColumnRow"), {{QStringLiteral("charge"), QVariant::fromValue(charge)},
                                                                     {QStringLiteral("card"), QVariant::fromValue(card)}});
}

// Callers pass a QPointer, which arrives here as null once its widget is destroyed; the tap is
// then dropped.
void openCardPage(QWidget* context, const QString& id) {
  if (context) openAccountPage(context, id, AccountPageKind::card);
}

}  // namespace

CcNetworkBadge::CcNetworkBadge(const QString& network, QWidget* parent) : QLabel(network, parent) {
  setObjectName(QStringLiteral("CcNetworkBadge"));
  const ColorScheme& c = appColors();
  QFont f = font();
  f.setPointSize(10);
  setFont(f);
  setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 2px 6px; }")
                    .arg(cssColor(c.onSecondaryContainer), cssColor(c.secondaryContainer)));
  // Holds the pill at its size hint, so in a narrow row the elided card name gives way and not the
  // badge.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The row does not know which card it acts for; the callbacks must carry that themselves.
CcActionRow::CcActionRow(std::function<void()> onLogCharge, std::function<void()> onEdit,
                         std::function<void()> onView, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("CcActionRow"));
  addListActionButtons(this,
                       {{QStringLiteral("Log Charge"), std::move(onLogCharge)},
                        {QStringLiteral("Edit"), std::move(onEdit)},
                        {QStringLiteral("View"), std::move(onView)}},
                       QStringLiteral("ccAction"), 12);
}

// Builds the fixed frame once: captions, dividers and buttons stay, and later updates touch just
// the contents of pending_ and billed_.
CardChargesSection::CardChargesSection(const CreditCardWithStats& card, std::function<void()> onLogCharge,
                                       std::function<void()> onEdit, QWidget* parent)
    : QWidget(parent), card_(card) {
  setObjectName(QStringLiteral("CardChargesSection"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 10);
  v->setSpacing(6);
  v->addWidget(makeDivider());
  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 4, 16, 0);
  body->setSpacing(6);
  body->addWidget(sectionCaption(QStringLiteral("PENDING"), QStringLiteral("pendingCaption")));
  pending_ = new QVBoxLayout;
  pending_->setSpacing(0);
  body->addLayout(pending_);
  auto* indented = new QHBoxLayout;
  indented->setContentsMargins(16, 4, 16, 4);
  indented->addWidget(makeDivider());
  body->addLayout(indented);
  body->addWidget(sectionCaption(QStringLiteral("POSTED"), QStringLiteral("postedCaption")));
  billed_ = new QVBoxLayout;
  billed_->setSpacing(0);
  body->addLayout(billed_);
  // View is handled here and opens the card's page directly, while the other two buttons run what
  // the tile passed in.
  QPointer<CardChargesSection> self(this);
  const QString id = card.id;
  body->addWidget(new CcActionRow(std::move(onLogCharge), std::move(onEdit), [self, id] { openCardPage(self, id); }));
  v->addLayout(body);
  // Needs pending_ and billed_ to exist already. It puts up both "No ..." lines, which stand until
  // the first charges arrive, or for good when there is no session to read from.
  apply({});
  // Each list that arrives runs apply again. An error goes to the log handler and nothing here
  // clears the rows, so the last ones stay up.
  if (AppSession* s = AppSession::current())
    sub_ = creditCardsDao(s->database())
               .watchCharges([this](const std::vector<CcChargeRow>& l) { apply(l); }, card.id,
                             logStreamError("Card tile", "charges"));
}

// Redraws both columns from the full list, with no merging into the rows already there. Two
// pending, one posted and one paid charge give two rows under PENDING and one under POSTED; the
// paid one appears in neither. An empty column gets its placeholder line instead of rows.
void CardChargesSection::apply(const std::vector<CcChargeRow>& charges) {
  // Both columns are emptied before a row is added, else the old rows would stay above the new
  // ones.
  clearLayoutLater(pending_);
  clearLayoutLater(billed_);
  const CardChargeSplit split = splitCardCharges(charges);
  for (const CcChargeRow& c : split.pending) pending_->addWidget(cardTileChargeRow(c, card_));
  if (split.pending.empty()) pending_->addWidget(noneText(QStringLiteral("No pending charges"), QStringLiteral("noPending")));
  for (const CcChargeRow& c : split.billed) billed_->addWidget(cardTileChargeRow(c, card_));
  if (split.billed.empty()) billed_->addWidget(noneText(QStringLiteral("No posted charges"), QStringLiteral("noPosted")));
}

QColor CcExpandableCardTile::colorOf(const CreditCardWithStats& card) {
  // fromRgba keeps the alpha byte, which the plain QColor(QRgb) constructor would ignore.
  return QColor::fromRgba(parseCategoryColor(card.cardColor, appColors().primary.rgba()));
}

// Builds the header once from the card given here. The amount, the eye and the arrow are
// placeholders until the two setters at the end fill them in. Name, badge, bar and detail line
// have no setter, so changed card data needs a new tile, which is what the list makes in setCards.
CcExpandableCardTile::CcExpandableCardTile(const CreditCardWithStats& card, bool expanded, bool balanceVisible,
                                           CcCardTileCallbacks callbacks, QWidget* parent)
    : QWidget(parent), card_(card), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("CcExpandableCardTile"));
  setProperty("cardId", card.id);
  const ColorScheme& c = appColors();
  const QColor color = colorOf(card);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);

  QPointer<CcExpandableCardTile> self(this);
  const QString id = card.id;
  // Turns a pointer to one callback member into a click handler. The member is looked up at the
  // time of the click, and an empty one is skipped: run(&CcCardTileCallbacks::onEdit) gives a
  // function that calls callbacks_.onEdit if it is set.
  auto run = [self](std::function<void()> CcCardTileCallbacks::*member) {
    return [self, member] {
      if (self && self->callbacks_.*member) (self->callbacks_.*member)();
    };
  };

  // The header as a whole opens the card's page; the amount, the eye and the two buttons inside it
  // have handlers of their own.
  auto* header = new TapArea([self, id] { openCardPage(self, id); });
  header->setObjectName(QStringLiteral("tileHeader"));
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(14, 10, 8, 10);
  h->setSpacing(12);
  QColor veil = color;
  veil.setAlphaF(0.15);
  QWidget* icon = makeIconTile(MaterialIcon::CreditCard, 44, 12, veil, color, 22);
  icon->setObjectName(QStringLiteral("cardIconTile"));
  icon->setProperty("tint", color);
  h->addWidget(icon, 0, Qt::AlignTop);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(8);
  auto* name = new ElidedLabel(card.name);
  name->setObjectName(QStringLiteral("cardName"));
  setTextRole(name, TextRole::BodyLarge);
  QFont nf = name->font();
  nf.setWeight(QFont::DemiBold);
  name->setFont(nf);
  // Its full width when there is room (the badge follows it), cut when not.
  name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  nameRow->addWidget(name, 0);
  // An absent network and an empty one are treated alike, since an empty string would still draw a
  // small coloured pill.
  if (card.cardNetwork && !card.cardNetwork->isEmpty()) nameRow->addWidget(new CcNetworkBadge(*card.cardNetwork));
  nameRow->addStretch(1);
  texts->addLayout(nameRow);
  if (card.issuer && !card.issuer->isEmpty()) {
    auto* issuer = new ElidedLabel(*card.issuer);
    issuer->setObjectName(QStringLiteral("cardIssuer"));
    setTextRole(issuer, TextRole::BodySmall);
    issuer->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
    texts->addWidget(issuer);
  }

  auto* owedRow = new QHBoxLayout;
  owedRow->setSpacing(4);
  // The amount and the eye run the same callback, so a tap on either flips the mask. The last four
  // digits sit between them, outside both tap areas.
  auto* owedTap = new TapArea(run(&CcCardTileCallbacks::onToggleBalanceVisible));
  owedTap->setObjectName(QStringLiteral("owedTap"));
  auto* ot = new QHBoxLayout(owedTap);
  ot->setContentsMargins(0, 0, 0, 0);
  owed_ = makeLabel(QString(), TextRole::BodySmall);
  owed_->setObjectName(QStringLiteral("cardOwed"));
  owed_->setStyleSheet(QStringLiteral("font-weight: 600;"));
  ot->addWidget(owed_);
  owedRow->addWidget(owedTap);
  if (card.lastFour && !card.lastFour->isEmpty()) {
    // A lastFour of 1234 reads " · ····1234" and directly follows the amount.
    QLabel* four = makeLabel(QStringLiteral(" · ····") + *card.lastFour, TextRole::BodySmall);
    four->setObjectName(QStringLiteral("cardLastFour"));
    inkCardTileLabel(four, c.outline);
    owedRow->addWidget(four);
  }
  auto* eyeTap = new TapArea(run(&CcCardTileCallbacks::onToggleBalanceVisible));
  eyeTap->setObjectName(QStringLiteral("maskEye"));
  eyeTap->setCursor(Qt::PointingHandCursor);
  auto* et = new QHBoxLayout(eyeTap);
  et->setContentsMargins(2, 0, 2, 0);
  // Stored as a plain QWidget pointer and cast back unchecked in setBalanceVisible, so it must be
  // an IconView. The glyph given here is replaced before the constructor ends.
  eye_ = new IconView(MaterialIcon::VisibilityOff, 14, c.onSurfaceVariant);
  et->addWidget(eye_);
  owedRow->addWidget(eyeTap);
  owedRow->addStretch(1);
  texts->addLayout(owedRow);

  const QString detail = cardTileDetailLine(card);
  // No value means no bar at all, not an empty one.
  if (const std::optional<double> u = cardUtilization(card)) {
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("tileUtilBar"));
    bar->setRange(0, 1000);
    // The bar counts in thousandths: a use of 0.3456 becomes 345.6 and is rounded to 346 of 1000.
    bar->setValue(int(std::lround(*u * 1000)));
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    // At 0.95 the bar takes the error colour, at 0.5 the card's own; exactly kBarAlarm already
    // counts as alarm.
    const QColor fill = *u >= kBarAlarm ? c.error : color;
    bar->setProperty("fillColor", fill);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                                      "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                           .arg(cssColor(c.surfaceContainerHighest), cssColor(fill)));
    texts->addSpacing(4);
    texts->addWidget(bar);
  }
  if (!detail.isEmpty()) {
    auto* line = new ElidedLabel(detail);
    line->setObjectName(QStringLiteral("tileDetail"));
    // Under a bar the line is set in the smaller label style; without one it takes the body style.
    setTextRole(line, cardUtilization(card) ? TextRole::LabelSmall : TextRole::BodySmall);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
    texts->addWidget(line);
  }
  h->addLayout(texts, 1);

  QToolButton* edit = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit"), true);
  edit->setObjectName(QStringLiteral("editCard"));
  connect(edit, &QToolButton::clicked, this, run(&CcCardTileCallbacks::onEdit));
  h->addWidget(edit, 0, Qt::AlignVCenter);
  QToolButton* expand = makeIconButton(MaterialIcon::ExpandMore, QStringLiteral("Expand"), true);
  expand->setObjectName(QStringLiteral("toggleExpanded"));
  connect(expand, &QToolButton::clicked, this, run(&CcCardTileCallbacks::onToggleExpanded));
  // setExpanded casts this back to QToolButton without a check, so no other kind of widget may be
  // stored here.
  expandButton_ = expand;
  h->addWidget(expand, 0, Qt::AlignVCenter);
  column_->addWidget(header);

  // These come last because they write to owed_, eye_, expandButton_ and column_. The header is in
  // column_ by now, so a section added by setExpanded lands below it.
  setBalanceVisible(balanceVisible);
  setExpanded(expanded);
}

// The amount is formatted again from card_ on each call, so showing it after a mask needs no saved
// text. The mask has four characters whatever the amount, so its width does not hint at the size.
void CcExpandableCardTile::setBalanceVisible(bool visible) {
  owed_->setText(visible ? cardOwedText(card_.pendingBilledTotal) : QStringLiteral("****"));
  owed_->setProperty("masked", !visible);
  readMasksAsHidden(owed_);
  // Crossed out while the amount shows: a tap hides it.
  static_cast<IconView*>(eye_)->setGlyph(visible ? MaterialIcon::VisibilityOff : MaterialIcon::Visibility);
}

// The icon and tooltip are refreshed even if the state stays the same; this is how the constructor
// sets them for a tile that starts collapsed.
void CcExpandableCardTile::setExpanded(bool expanded) {
  auto* expand = static_cast<QToolButton*>(expandButton_);
  expand->setIcon(materialIcon(expanded ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore,
                               appColors().onSurfaceVariant));
  expand->setToolTip(expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
  // section_ is itself the expanded state, so there is no flag to keep in step. Expanding an open
  // tile compares true with true and returns, which keeps a second section from being added.
  if (expanded == (section_ != nullptr)) return;
  if (!expanded) {
    // Hidden and taken out of the layout at once, while the deletion waits for the event loop.
    // With section_ cleared, expanded() is false as soon as this returns.
    section_->hide();
    section_->setParent(nullptr);
    section_->deleteLater();
    section_ = nullptr;
    return;
  }
  QPointer<CcExpandableCardTile> self(this);
  // Made on expanding and dropped on collapsing, so a collapsed tile does not watch its charges.
  section_ = new CardChargesSection(
      card_,
      [self] {
        if (self && self->callbacks_.onLogCharge) self->callbacks_.onLogCharge();
      },
      [self] {
        if (self && self->callbacks_.onEdit) self->callbacks_.onEdit();
      });
  column_->addWidget(section_);
}

CardGroupedList::CardGroupedList(std::vector<CreditCardWithStats> cards, CardGroupedActions actions, QString addLabel,
                                 std::function<void()> onAdd, QWidget* parent)
    : WidthLayoutList(parent),
      cards_(std::move(cards)),
      actions_(std::move(actions)),
      addLabel_(std::move(addLabel)),
      onAdd_(std::move(onAdd)) {
  setObjectName(QStringLiteral("CardGroupedList"));
  // Only when the list is made: later lists never expand a card again.
  if (!cards_.empty()) expandedIds_.insert(cards_.front().id);
  // Called here and not left to the base constructor, because a virtual build reaches this class
  // only once the base part is finished, and it reads the members set above.
  rebuild();
}

// The id sets are not trimmed to the new cards. A card that was expanded, then filtered out, comes
// back expanded.
void CardGroupedList::setCards(std::vector<CreditCardWithStats> cards) {
  cards_ = std::move(cards);
  rebuildKeepingPlace();
}

// Gives null for a card that has no tile now, for example one hidden by the filter; both toggles
// check for that.
CcExpandableCardTile* CardGroupedList::tileOf(const QString& id) const {
  for (CcExpandableCardTile* t : tiles_)
    if (t->cardId() == id) return t;
  return nullptr;
}

void CardGroupedList::toggleExpanded(const QString& id) {
  // remove returns false when the id was not in the set, and then it is inserted. With {a},
  // toggling a leaves {} and toggling b leaves {a, b}. The set changes even if the card has no
  // tile, and the next build applies it.
  if (!expandedIds_.remove(id)) expandedIds_.insert(id);
  if (CcExpandableCardTile* t = tileOf(id)) t->setExpanded(expandedIds_.contains(id));
}

// The set names the masked cards, so a card it has never seen shows its amount. That is why the
// tile gets the negated lookup.
void CardGroupedList::toggleMasked(const QString& id) {
  if (!maskedIds_.remove(id)) maskedIds_.insert(id);
  if (CcExpandableCardTile* t = tileOf(id)) t->setBalanceVisible(!maskedIds_.contains(id));
}

void CardGroupedList::build(QVBoxLayout* column, int) {
  // The pointers belong to the tiles of the last build, so they are forgotten before new ones are
  // made; tileOf must not find an old tile.
  tiles_.clear();
  column->setContentsMargins(16, 0, 16, 24);
  QPointer<CardGroupedList> self(this);
  // No return here: the add row at the end still follows the message.
  if (cards_.empty()) {
    QLabel* none = makeLabel(QStringLiteral("No cards match this filter."), TextRole::BodyMedium, true);
    none->setObjectName(QStringLiteral("noCardsMatch"));
    none->setContentsMargins(24, 24, 24, 24);
    column->addWidget(none);
  }
  // The groups are worked out for the time of this build, so a card moves to another group at the
  // next rebuild and not by itself as time passes.
  for (const CardDueSection& section : groupCardsByDue(cards_, clockNow())) {
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("dueGroup"));
    inner->setProperty("group", enumName(section.group));
    auto* v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QLabel* label = makeLabel(cardDueGroupLabel(section.group), TextRole::LabelMedium);
    label->setStyleSheet(QStringLiteral("font-weight: 700; letter-spacing: 0.6px;"));
    v->addWidget(makeListGroupCaption(nullptr, label, qsizetype(section.cards.size()), formatCurrency(section.owed)));
    // Puts dividers between tiles only: three cards get two, a single card none.
    bool first = true;
    for (const CreditCardWithStats& card : section.cards) {
      if (!first) v->addWidget(makeDivider());
      first = false;
      const QString id = card.id;
      CcCardTileCallbacks cb;
      cb.onToggleExpanded = [self, id] {
        if (self) self->toggleExpanded(id);
      };
      cb.onToggleBalanceVisible = [self, id] {
        if (self) self->toggleMasked(id);
      };
      // Captures a copy of the card, since the sections exist only during this loop. setCards
      // rebuilds the tiles, which renews the copies.
      cb.onEdit = [self, card] {
        if (self && self->actions_.onEdit) self->actions_.onEdit(card);
      };
      cb.onLogCharge = [self, card] {
        if (self && self->actions_.onLogCharge) self->actions_.onLogCharge(card);
      };
      auto* tile = new CcExpandableCardTile(card, expandedIds_.contains(id), !maskedIds_.contains(id), std::move(cb));
      tiles_.push_back(tile);
      v->addWidget(tile);
    }
    column->addWidget(new AccountListCard(inner, QMargins(0, 0, 0, 12)));
  }
  // onAdd_ is passed without a move because the next build needs it again.
  column->addWidget(makeListAddRow(addLabel_, onAdd_));
}

}  // namespace cw
