/*
 * Shows the subscriptions under an app bar with sorting, and lets the user open, add, hide and
 * restore them. A database watch hands each new set of rows to deliver, which reads the paid
 * marks, stores both and calls rebuild. Rebuild throws the old body away and makes a spinner, an
 * empty page or the full list from the stored state; sorting and folding the paused group go the
 * same way without a new read. Hiding and restoring only write to the database, and the list
 * follows through the watch. Rows are painted by hand from positions that a layout works out.
 */
#include "features/subscriptions/ui/manage_subscriptions_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/subscriptions_dao.h"
#include "core/error_logger.h"
#include "features/shell/ui/fab_quick_add.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/action_snackbar.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/painted_part.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/slidable_list_tile.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

#include "shared/navigation/ui/app_navigator.h"

namespace cw {

namespace {

constexpr int kManageSubsMaxWidth = 900;
constexpr QRgb kPaidGreen = 0xFF43A047;
constexpr QRgb kLeftOrange = 0xFFFFA000;
// The three accents are fixed and do not follow the theme. The green also marks paid rows and the
// orange also colours the card's note.
constexpr QRgb kNextBlue = 0xFF1E88E5;
// Glyphs of the icon font that have no name in the shared set.
constexpr auto kBoltIcon = static_cast<MaterialIcon>(0xea0b);
constexpr auto kBellOutlineIcon = static_cast<MaterialIcon>(0xe7f5);

// Makes one summary card. It sets no colours itself: the accent name, stored as a property on both
// the card and the amount, must be one that listStyleSheet knows ("green", "orange" or "blue"), or
// no rule matches. An empty note adds no label.
QWidget* overviewCard(const QString& label, double amount, const char* accentName, const QString& note) {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("overviewCard"));
  card->setProperty("accent", accentName);
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(12, 10, 12, 10);
  v->setSpacing(2);
  v->addWidget(makeLabel(label, TextRole::LabelSmall, true));
  auto* value = makeLabel(plainDollars(amount), TextRole::TitleMedium);
  value->setObjectName(QStringLiteral("overviewAmount"));
  value->setProperty("accent", accentName);
  v->addWidget(value);
  if (!note.isEmpty()) {
    auto* n = makeLabel(note, TextRole::LabelSmall);
    n->setObjectName(QStringLiteral("overviewNote"));
    v->addWidget(n);
  }
  v->addStretch(1);
  return card;
}

// One sheet for the whole list: a sheet per row would cost a style object
// per widget, and long lists would build slowly.
QString listStyleSheet() {
  // Colours are read from the theme on each call, so the sheet is as current as the last rebuild
  // of the list.
  const ColorScheme& c = appColors();
  const QColor green = QColor::fromRgba(kPaidGreen);
  const QColor orange = QColor::fromRgba(kLeftOrange);
  const QColor blue = QColor::fromRgba(kNextBlue);
  QString sheet;
  // Writes one pair of rules per accent: a faint fill (0.08) and a stronger border (0.3) for the
  // card, and the full colour for its amount.
  for (const auto& [name, color] : {std::pair{"green", green}, std::pair{"orange", orange}, std::pair{"blue", blue}}) {
    sheet += QStringLiteral("#overviewCard[accent=\"%1\"] { background: %2; border: 1px solid %3; border-radius: 12px; }"
                            " QLabel#overviewAmount[accent=\"%1\"] { color: %4; font-weight: 700; }")
                 .arg(QLatin1String(name), cssColor(withAlpha(color, 0.08)), cssColor(withAlpha(color, 0.3)),
                      cssColor(color));
  }
  // Paused and paid change different things, background and border, so the two rules can apply to
  // one tile together. The object names and properties here must match those set by overviewCard,
  // sectionHeading and SubscriptionTile.
  sheet += QStringLiteral(
               "QLabel#overviewNote { color: %1; }"
               " QLabel[heading=\"true\"] { font-weight: 700; color: %2; }"
               " QPushButton#subscriptionTile { background: %3; border: 1px solid %4; border-radius: 12px; }"
               " QPushButton#subscriptionTile[paused=\"true\"] { background: %5; }"
               " QPushButton#subscriptionTile[paid=\"true\"] { border-color: %6; }"
               " QLabel#subscriptionTileName { font-weight: 600; color: %7; }"
               " QLabel#subscriptionTileName[paused=\"true\"], QLabel#subscriptionTileSubtitle[paused=\"true\"]"
               " { color: %8; }")
               .arg(cssColor(orange), cssColor(c.primary), cssColor(c.surfaceContainerLow), cssColor(c.outlineVariant),
                    cssColor(c.surfaceContainerLowest), cssColor(withAlpha(green, 0.4)), cssColor(c.onSurface),
                    cssColor(c.outline));
  sheet += QStringLiteral(
               " QLabel#utilityBadge { background: %1; color: %2; border-radius: 4px; padding: 1px 6px; font-weight: 700; }"
               " QPushButton#addSubscriptionHere { border: 1px solid %3; border-radius: 12px; padding: 8px; color: %4;"
               " background: transparent; }"
               " QPushButton#pausedToggle { border: none; background: transparent; color: %4; font-weight: 700;"
               " text-align: left; padding: 6px 0px; }")
               .arg(cssColor(c.tertiaryContainer), cssColor(c.onTertiaryContainer), cssColor(c.outlineVariant),
                    cssColor(c.onSurfaceVariant));
  return sheet;
}

QLabel* sectionHeading(const QString& text) {
  auto* label = makeLabel(text, TextRole::LabelSmall);
  label->setProperty("heading", true);
  return label;
}

void openDetail(const QString& id) { pushNamedRoute(QStringLiteral("/subscriptions/detail"), id); }

}  // namespace

// Builds the app bar and a first body, then starts watching the subscriptions. The bar is made
// once and stays; only what is inside bodyHolder_ is replaced later.
ManageSubscriptionsScreen::ManageSubscriptionsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ManageSubscriptionsScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  sortButton_ = makeIconButton(MaterialIcon::Sort, QStringLiteral("Sort"));
  sortButton_->setObjectName(QStringLiteral("sortButton"));
  sortButton_->setPopupMode(QToolButton::InstantPopup);
  sortButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  // The menu has to be in place before refreshSortMenu, which fetches it from the button and uses
  // it without a null test.
  sortButton_->setMenu(new QMenu(sortButton_));
  refreshSortMenu();
  auto* detect = makeIconButton(MaterialIcon::AutoAwesome, QStringLiteral("Detect subscriptions"));
  connect(detect, &QToolButton::clicked, this, [] { pushNamedRoute(QStringLiteral("/subscriptions/suggestions")); });
  auto* analytics = makeIconButton(MaterialIcon::BarChart, QStringLiteral("Analytics"));
  connect(analytics, &QToolButton::clicked, this, [] { pushNamedRoute(QStringLiteral("/subscriptions/analytics")); });
  auto* add = makeIconButton(MaterialIcon::Add, QStringLiteral("Add subscription"));
  add->setObjectName(QStringLiteral("addSubscription"));
  connect(add, &QToolButton::clicked, this, [this] { openAdd(); });
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Subscriptions"), true, {sortButton_, detect, analytics, add}));

  bodyHolder_ = new QVBoxLayout;
  bodyHolder_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(bodyHolder_, 1);
  // Gives the screen a body before any rows arrive, and also when the session is locked and none
  // will.
  rebuild();

  // With a locked session dao_ stays null and no watch starts; hideWithUndo tests for that.
  if (!AppSession::isUnlocked()) return;
  dao_ = std::make_unique<SubscriptionsDao>(AppSession::current()->database());
  // The callback holds a guarded pointer, so rows that arrive after the screen is gone are dropped
  // instead of reaching a deleted object.
  QPointer<ManageSubscriptionsScreen> self(this);
  // A failed read leaves the last state shown.
  sub_ = dao_->watchAll([self](const std::vector<SubscriptionRow>& rows) {
    if (self) self->deliver(rows);
  }, logStreamError("ManageSubscriptionsScreen", "subscriptions"));
}

// Ends the watch before the members are destroyed, so no delivery can find a half-destroyed
// screen.
ManageSubscriptionsScreen::~ManageSubscriptionsScreen() { sub_.cancel(); }

// Takes in a new set of rows together with the ids paid within the current month's window. Both
// are stored only after the paid read has worked, so the list never pairs new rows with old marks.
void ManageSubscriptionsScreen::deliver(const std::vector<SubscriptionRow>& rows) {
  // The paid marks are read again only when the subscriptions change.
  const auto [start, end] = subscriptionMonthWindow(clockNow());
  QSet<QString> paid;
  try {
    paid = dao_->getPaidSubscriptionIds(start, end);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("ManageSubscriptionsScreen (paid this month)"), e);
    // Leaves before any member has changed: the previous list stays, or the spinner if nothing was
    // delivered yet.
    return;
  }
  rows_ = rows;
  paid_ = std::move(paid);
  // From here on an empty list means there really are no subscriptions, and rebuild shows the
  // empty page instead of the spinner.
  loading_ = false;
  rebuild();
}

// Choosing the current key turns the order round, and another key starts ascending. From name
// ascending, choosing amount gives amount ascending, and choosing amount again gives it
// descending.
void ManageSubscriptionsScreen::chooseSort(SubSort key) {
  if (key == sortKey_) ascending_ = !ascending_;
  else {
    sortKey_ = key;
    ascending_ = true;
  }
  // The arrow is part of the menu text, so the menu has to be written again along with the list.
  refreshSortMenu();
  rebuild();
}

// Writes the menu anew from sortKey_ and ascending_, so it must be called after either one
// changes.
void ManageSubscriptionsScreen::refreshSortMenu() {
  QMenu* menu = sortButton_->menu();
  menu->clear();
  for (SubSort key : {SubSort::name, SubSort::amount, SubSort::date}) {
    // The chosen key carries its direction; the others keep the slot empty.
    const QString arrow = key == sortKey_ ? (ascending_ ? QStringLiteral("↑ ") : QStringLiteral("↓ "))
                                          : QStringLiteral("    ");
    QAction* action = menu->addAction(arrow + subSortLabel(key));
    // Stores the key in the action as a number, so an entry can be identified without reading its
    // label.
    action->setData(static_cast<int>(key));
    connect(action, &QAction::triggered, this, [this, key] { chooseSort(key); });
  }
}

void ManageSubscriptionsScreen::setPausedExpanded(bool expanded) {
  pausedExpanded_ = expanded;
  rebuild();
}

// Replaces the whole body from the stored state. It reads nothing from the database, so it can be
// called after any change to the sort, the fold or the rows.
void ManageSubscriptionsScreen::rebuild() {
  discardWidget(body_);
  // The two lists hold plain pointers to rows inside the body just discarded, so they are emptied
  // with it.
  activeTiles_.clear();
  pausedTiles_.clear();
  // Loading is tested before emptiness, because rows_ is also empty before the first delivery and
  // would otherwise claim that there are no subscriptions.
  if (loading_) {
    body_ = new QWidget;
    auto* v = new QVBoxLayout(body_);
    v->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  } else if (rows_.empty()) {
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("subscriptionsEmpty"));
    auto* v = new QVBoxLayout(body_);
    v->addStretch(1);
    auto* icon = new QLabel;
    icon->setPixmap(materialPixmap(MaterialIcon::Autorenew, 64, appColors().onSurfaceVariant, devicePixelRatioF()));
    v->addWidget(icon, 0, Qt::AlignCenter);
    v->addWidget(makeLabel(QStringLiteral("No subscriptions yet."), TextRole::TitleMedium), 0, Qt::AlignCenter);
    v->addWidget(makeLabel(QStringLiteral("Track Netflix, Spotify, insurance, and other recurring charges."),
                           TextRole::BodyMedium, true),
                 0, Qt::AlignCenter);
    auto* add = makeButton(QStringLiteral("Add Subscription"), ButtonVariant::Filled);
    add->setObjectName(QStringLiteral("emptyAddSubscription"));
    add->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimary));
    connect(add, &QPushButton::clicked, this, [this] { openAdd(); });
    v->addSpacing(8);
    v->addWidget(add, 0, Qt::AlignCenter);
    v->addStretch(1);
  } else {
    auto* outer = new QWidget;
    outer->setObjectName(QStringLiteral("subscriptionsBody"));
    // Set before any row exists, so the rows take the sheet's rules when they are first styled.
    outer->setStyleSheet(listStyleSheet());
    body_ = makeScrollArea(outer);
    // The body joins the screen while empty: a built tree moved in would be
    // styled again part by part, twice (into the scroll area, then here).
    bodyHolder_->addWidget(body_);
    // This branch has already placed its body, so it returns; going on would add the same widget
    // to the layout a second time.
    buildBody(outer);
    return;
  }
  bodyHolder_->addWidget(body_);
}

// Fills the empty list page: summary cards, then active rows, then the foldable paused group. A
// group with no rows gets no heading at all.
void ManageSubscriptionsScreen::buildBody(QWidget* outer) {
  // The rows' labels are made apart and polished once, when placed.
  const DeferFirstPolish deferPolish;
  const ColorScheme& c = appColors();
  auto [active, paused] = splitByActive(rows_);
  // Each group is sorted on its own by the same key and direction, so a paused row never moves in
  // among the active ones.
  active = sortedSubscriptions(std::move(active), sortKey_, ascending_);
  paused = sortedSubscriptions(std::move(paused), sortKey_, ascending_);

  auto* centre = new QHBoxLayout(outer);
  centre->setContentsMargins(16, 16, 16, 24);
  auto* content = new QWidget;
  // On a wide window the content stops growing here instead of stretching the rows across the
  // whole screen.
  content->setMaximumWidth(kManageSubsMaxWidth);
  centre->addWidget(content);
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(8);

  // Only the active rows go into the totals; a paused subscription adds nothing to any of the
  // three cards, even if its id is in paid_.
  const SubscriptionOverview o = subscriptionOverview(active, paid_);
  auto* cards = new QHBoxLayout;
  cards->setSpacing(8);
  cards->addWidget(overviewCard(QStringLiteral("Paid This Month"), o.paid, "green", {}), 1);
  cards->addWidget(overviewCard(QStringLiteral("Left This Month"), o.left, "orange", {}), 1);
  cards->addWidget(overviewCard(QStringLiteral("Next Month"), o.nextMonth, "blue",
                                o.highNextMonth ? QStringLiteral("High next month") : QString()),
                   1);
  v->addLayout(cards);

  // Each row is made inside the list: moved in built, it was styled again
  // part by part.
  auto makeRow = [this, content](const SubscriptionRow& row, bool paid) {
    // The handlers below copy the id or the row, because the sorted vectors are locals of this
    // method and are gone by the time the user clicks.
    auto* face = new SubscriptionTile(row, paid);
    connect(face, &QPushButton::clicked, this, [id = row.id] { openDetail(id); });
    auto* tile = new SlidableListTile(
        row.id, face, [id = row.id] { openDetail(id); },
        [this, row] { hideWithUndo(row); }, QStringLiteral("Edit"), QStringLiteral("Hide"), content);
    tile->setObjectName(QStringLiteral("subscriptionRow"));
    // Kept on the outer tile so that activeNames and pausedNames can read the names back in the
    // order shown.
    tile->setProperty("subscriptionName", row.name);
    return tile;
  };
  if (!active.empty()) {
    v->addSpacing(8);
    auto* heading = sectionHeading(QStringLiteral("ACTIVE"));
    heading->setObjectName(QStringLiteral("activeHeading"));
    v->addWidget(heading);
    for (const SubscriptionRow& row : active) {
      SlidableListTile* tile = makeRow(row, paid_.contains(row.id));
      activeTiles_.push_back(tile);
      v->addWidget(tile);
    }
    // Belongs to the active group: when all subscriptions are paused this button is absent, and
    // the app bar's add button remains.
    auto* addHere = new QPushButton(QStringLiteral("Add subscription here"));
    addHere->setObjectName(QStringLiteral("addSubscriptionHere"));
    addHere->setIcon(materialIcon(MaterialIcon::Add, c.onSurfaceVariant));
    addHere->setCursor(Qt::PointingHandCursor);
    connect(addHere, &QPushButton::clicked, this, [this] { openAdd(); });
    v->addWidget(addHere);
  }
  if (!paused.empty()) {
    v->addSpacing(8);
    // The count covers the whole group, so it is right even while the rows are folded away.
    auto* toggle = new QPushButton(QStringLiteral("PAUSED / CANCELLED (%1)").arg(paused.size()));
    toggle->setObjectName(QStringLiteral("pausedToggle"));
    toggle->setIcon(materialIcon(pausedExpanded_ ? MaterialIcon::ExpandMore : MaterialIcon::ChevronRight,
                                 c.onSurfaceVariant));
    toggle->setCursor(Qt::PointingHandCursor);
    connect(toggle, &QPushButton::clicked, this, [this] { setPausedExpanded(!pausedExpanded_); });
    v->addWidget(toggle);
    // Folded rows are not built at all, which leaves pausedTiles_ empty; pausedNames then returns
    // an empty list although paused subscriptions exist.
    if (pausedExpanded_)
      for (const SubscriptionRow& row : paused) {
        // Paused rows are made as unpaid whatever paid_ holds, so they do not get the green check
        // or border.
        SlidableListTile* tile = makeRow(row, false);
        pausedTiles_.push_back(tile);
        v->addWidget(tile);
      }
  }
  v->addStretch(1);
}

// Chooses the row's glyph, colours and texts once and lays out placeholder items for them. Apart
// from the utility badge no child widgets are made; paintEvent later draws each part at the place
// its item was given.
SubscriptionTile::SubscriptionTile(const SubscriptionRow& row, bool paid, QWidget* parent) : QPushButton(parent) {
  const ColorScheme& c = appColors();
  const bool active = row.isActive == 1;
  const bool utility = isUtilitySubscription(row);
  setObjectName(QStringLiteral("subscriptionTile"));
  setCursor(Qt::PointingHandCursor);
  // Both properties are read by the list's sheet, and are set before the tile is first styled so
  // that the matching rules apply from the start.
  setProperty("paid", paid);
  setProperty("paused", !active);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(12, 10, 12, 10);
  h->setSpacing(12);

  leadInk_ = c.primary;
  leadFill_ = c.primaryContainer;
  // Paid wins over utility: a paid utility row shows the green check, not the bolt, but still
  // carries its badge below.
  if (paid) {
    leadGlyph_ = MaterialIcon::Check;
    leadInk_ = QColor::fromRgba(kPaidGreen);
    leadFill_ = withAlpha(leadInk_, 0.15);
  } else if (utility) {
    leadGlyph_ = kBoltIcon;
    leadInk_ = c.onTertiaryContainer;
    leadFill_ = c.tertiaryContainer;
  }
  // Fixed as the icon tile was: centred in the row's height.
  lead_ = new PaintedPartItem(QSize(36, 36), Qt::AlignCenter);
  h->addItem(lead_);

  // The labels' fonts: the application's with the sheet's weight for the
  // name, the text role's for the subtitle.
  const QFont base = QApplication::font();
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(6);
  QFont nameFont = base;
  nameFont.setWeight(QFont::DemiBold);
  // Cut to its width, as the eliding label was: no width of its own.
  name_ = PaintedText(row.name, nameFont, active ? c.onSurface : c.outline);
  // With a width of 0 a long name cannot widen the row. The stretch set below gives it whatever
  // the badge leaves over, and paintEvent cuts the text to that.
  nameItem_ = new PaintedPartItem(QSize(0, name_.labelSize().height()));
  titleRow->addItem(nameItem_);
  titleRow->setStretch(0, 1);
  if (utility) {
    // Rare, and drawn by its sheet: a label of its own.
    auto* badge = makeLabel(QStringLiteral("UTILITY"), TextRole::LabelSmall);
    badge->setObjectName(QStringLiteral("utilityBadge"));
    // Lets a click on the badge through to the button beneath, so the whole row reacts alike.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(badge);
  }
  texts->addLayout(titleRow);
  const QFont subtitleFont = textFont(TextRole::BodySmall).resolve(base);
  const QString subtitle = subscriptionSubtitle(row);
  subtitle_ = PaintedText(subtitle, subtitleFont, active ? c.onSurfaceVariant : c.outline);
  subtitleItem_ = new PaintedPartItem(subtitle_.labelSize());
  texts->addItem(subtitleItem_);
  h->addLayout(texts, 1);

  // Without a reminder no item is made and the subtitle gets the room; paintEvent tests bell_
  // before drawing for this reason.
  if (row.notifyEnabled == 1) {
    bell_ = new PaintedPartItem(QSize(18, 18));
    h->addItem(bell_);
  }
  chevron_ = new PaintedPartItem(QSize(20, 20));
  h->addItem(chevron_);
  // A button does not size itself by its layout.
  setMinimumHeight(64);
  // The texts are painted, not held by labels or by the button, so assistive tools would otherwise
  // find no name for the row.
  setAccessibleName(row.name + QStringLiteral(", ") + subtitle);
}

SubscriptionTile::~SubscriptionTile() = default;

// Returns the full name even when the painted one is cut short; nameRect tells where it is drawn.
QString SubscriptionTile::name() const { return name_.value; }
QString SubscriptionTile::subtitle() const { return subtitle_.value; }
QRect SubscriptionTile::nameRect() const { return nameItem_->geometry(); }
QRect SubscriptionTile::subtitleRect() const { return subtitleItem_->geometry(); }

// Draws the tile's parts over the button, using the rectangles the layout gave to the placeholder
// items. The button must be painted first, or its background would cover them.
void SubscriptionTile::paintEvent(QPaintEvent* e) {
  // The button's background and border, from the list's sheet.
  QPushButton::paintEvent(e);
  const ColorScheme& c = appColors();
  QPainter p(this);
  const QRect lead = lead_->geometry();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath circle;
  // The item is 36 by 36, so a corner radius of 18 makes a full circle.
  circle.addRoundedRect(QRectF(lead), 18, 18);
  p.fillPath(circle, leadFill_);
  // Smoothing is needed only for the circle's edge and is switched off again before the pixmaps
  // and texts.
  p.setRenderHint(QPainter::Antialiasing, false);
  const qreal dpr = devicePixelRatioF();
  // A 20 pixel glyph in a 36 pixel circle leaves 16, hence 8 on each side.
  p.drawPixmap(lead.x() + 8, lead.y() + 8, materialPixmap(leadGlyph_, 20, leadInk_, dpr));
  // The name, cut to its width; a cut name can be read whole on hover.
  name_.paint(p, nameItem_->geometry(), c.onSurface, Qt::AlignLeft | Qt::AlignVCenter, true);
  // Compared after painting, since the width available now decides how much of the name is shown.
  const bool cut = name_.shown() != name_.value;
  // The tooltip is set only when there is none and removed only when it is the name itself. A
  // tooltip set elsewhere is kept, and repeated paints do not set it again.
  if (cut && toolTip().isEmpty()) setToolTip(name_.value);
  else if (!cut && toolTip() == name_.value) setToolTip(QString());
  subtitle_.paint(p, subtitleItem_->geometry(), c.onSurfaceVariant);
  // As the icon labels placed their pixmaps: at the left, centred down.
  auto icon = [&](const PaintedPartItem* at, MaterialIcon glyph, int px) {
    // Centres the glyph by height only: an 18 pixel glyph in a 40 pixel high rectangle starts 11
    // pixels down.
    const QRect r = at->geometry();
    p.drawPixmap(r.x(), r.y() + (r.height() - px) / 2, materialPixmap(glyph, px, c.onSurfaceVariant, dpr));
  };
  if (bell_) icon(bell_, kBellOutlineIcon, 18);
  icon(chevron_, MaterialIcon::ChevronRight, 20);
}

QStringList ManageSubscriptionsScreen::activeNames() const {
  QStringList out;
  for (SlidableListTile* t : activeTiles_) out << t->property("subscriptionName").toString();
  return out;
}

QStringList ManageSubscriptionsScreen::pausedNames() const {
  QStringList out;
  for (SlidableListTile* t : pausedTiles_) out << t->property("subscriptionName").toString();
  return out;
}

// The form is made through the registry by its name, so this screen does not depend on the
// editor's class. The asDialog choice arrives as the builder's argument and is passed on. Nothing
// is reloaded here afterwards; a saved subscription comes in through the watch.
void ManageSubscriptionsScreen::openAdd() {
  openFormAdaptive(
      this,
      [](bool asDialog) {
        return ScreenRegistry::buildScreen(QStringLiteral("AddEditSubscriptionScreen"),
                                           {{QStringLiteral("asDialog"), asDialog}});
      },
      {}, RouteSettings{QStringLiteral("/subscriptions/add"), {}});
}

// Hides the row in the database and offers to undo it. Neither step changes rows_ or the tiles
// directly.
void ManageSubscriptionsScreen::hideWithUndo(const SubscriptionRow& row) {
  if (!dao_) return;
  const bool hidden = runReportingErrors(this, QStringLiteral("Error hiding subscription"),
                                         [this, id = row.id] { dao_->hideSubscription(id); });
  // After a failure the error has been reported and nothing was hidden, so no undo is offered.
  if (!hidden) return;
  // The snackbar's action may be used after this screen has closed. The guarded pointer turns that
  // late undo into no action, and the id is copied because `row` is a reference.
  QPointer<ManageSubscriptionsScreen> self(this);
  showActionSnackbar(this, row.name + QStringLiteral(" hidden"), QStringLiteral("Undo"), [self, id = row.id] {
    if (!self || !self->dao_) return;
    runReportingErrors(self, QStringLiteral("Error restoring subscription"), [self, id] { self->dao_->unhideSubscription(id); });
  });
}

}  // namespace cw
