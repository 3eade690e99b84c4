/*
 * Lays Home out in one scrolling column, as the simple view or as the grid of tiles. Provider
 * notifications and setData() go through scheduleRebuild(); rebuild() then makes a new body when
 * the view has changed, or else refreshes the present one. The pointers to parts inside body_ are
 * cleared together with it. An application-wide event filter turns presses in the list into a long
 * press, which enters edit mode, or a pull, which refreshes. Crossing the wide limit adjusts the
 * tile grid in place but builds the simple view anew.
 */
#include "features/dashboard/ui/bento/dashboard_bento_layout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "features/dashboard/dashboard_alerts.h"
#include "features/dashboard/dashboard_tile_config.h"
#include "features/dashboard/ui/bento/bento_flow_layout.h"
#include "features/dashboard/ui/bento/bento_tile_frame.h"
#include "features/dashboard/ui/bento/cc_strip.h"
#include "features/dashboard/ui/bento/pinned_tiles.h"
#include "features/dashboard/ui/components/dashboard_banners.h"
#include "features/dashboard/ui/components/dashboard_widget_builder.h"
#include "features/dashboard/ui/dashboard_icons.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/painted_part.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr MaterialIcon kBentoRobotIcon = MaterialIcon(0xf06c);

// A zone heading: icon, TITLE and "· hint" on one wrapping line.
QWidget* makeZone(const QString& title, std::optional<MaterialIcon> icon, const QString& hint, QLabel** hintOut) {
  const ColorScheme& c = appColors();
  auto* zone = new QWidget;
  zone->setObjectName(QStringLiteral("zoneHeading"));
  auto* row = new QHBoxLayout(zone);
  row->setContentsMargins(2, 4, 2, 8);
  row->setSpacing(6);
  if (icon) row->addWidget(new IconView(*icon, 14, c.onSurfaceVariant), 0, Qt::AlignTop);
  auto* text = new QLabel(title.toUpper());
  text->setObjectName(QStringLiteral("zoneTitle"));
  text->setFont(tileCapsFont());
  text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onSurfaceVariant)));
  row->addWidget(text, 0, Qt::AlignTop);
  auto* hintLabel = new QLabel(QStringLiteral("\u00B7 ") + hint);
  hintLabel->setObjectName(QStringLiteral("zoneHint"));
  hintLabel->setTextFormat(Qt::PlainText);
  hintLabel->setWordWrap(true);
  setTextRole(hintLabel, TextRole::LabelSmall);
  hintLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onSurfaceVariant)));
  // The label is made even for an empty hint, so a caller asking for it through hintOut gets a
  // real one to show or hide later.
  hintLabel->setVisible(!hint.isEmpty());
  row->addWidget(hintLabel, 1, Qt::AlignTop);
  // A hidden label takes no room in the row, so a stretch has to hold the title at the left.
  if (hint.isEmpty()) row->addStretch(1);
  if (hintOut) *hintOut = hintLabel;
  return zone;
}

// A zone heading without a hint: icon and TITLE, painted where the icon
// and the label stood (the hint's label stayed hidden).
class ZoneHeading : public QWidget {
 public:
  // The layout holds only blank items of the icon's and the text's size; paintEvent() draws into
  // wherever it put them. Text and colour are fixed here, so a change of either needs a new
  // heading.
  ZoneHeading(const QString& title, MaterialIcon icon)
      : icon_(icon), title_(title.toUpper(), tileCapsFont(), appColors().onSurfaceVariant) {
    setObjectName(QStringLiteral("zoneHeading"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 4, 2, 8);
    row->setSpacing(6);
    iconPart_ = new PaintedPartItem(QSize(kIcon, kIcon), Qt::AlignLeft | Qt::AlignTop);
    row->addItem(iconPart_);
    titlePart_ = new PaintedPartItem(title_.labelSize(), Qt::AlignLeft | Qt::AlignTop);
    row->addItem(titlePart_);
    row->addStretch(1);
    // Painted text is invisible to a screen reader, so the role and the name are given by hand.
    setAccessibleRole(this, QAccessible::Heading);
    setAccessibleName(title_.value);
  }
  QString text() const { return title_.value; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The pixmap is asked for at the screen's pixel ratio, so the icon stays sharp on a scaled
    // display.
    p.drawPixmap(iconPart_->geometry().topLeft(), materialPixmap(icon_, kIcon, title_.ink, devicePixelRatioF()));
    title_.paint(p, titlePart_->geometry(), title_.ink);
  }

 private:
  static constexpr int kIcon = 14;
  MaterialIcon icon_;
  PaintedText title_;
  // Owned by the layout.
  PaintedPartItem* iconPart_ = nullptr;
  PaintedPartItem* titlePart_ = nullptr;
};

// The grid tile that invites the user to the assistant.
QWidget* makeAiTile(std::function<void()> onOpenAi, QWidget* parent) {
  // The card's tap and the link's look belong to the tile; what opening means is left to onOpenAi,
  // which is handed to the card.
  const ColorScheme& c = appColors();
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  // The card is in place before its content is made: each part is styled once.
  auto* card = new BentoCard(content, std::move(onOpenAi), std::nullopt, std::nullopt, parent);
  card->setObjectName(QStringLiteral("aiAssistantTile"));
  col->addWidget(new TileLabel(kBentoRobotIcon, QStringLiteral("AI assistant"), std::nullopt, nullptr, content));
  QLabel* lead = makeWrappedLabel(QStringLiteral("Ask a question about your finances"), TextRole::TitleSmall);
  QFont f = lead->font();
  f.setBold(true);
  lead->setFont(f);
  col->addWidget(lead);
  auto* sample = new CardFrame;
  sample->setObjectName(QStringLiteral("aiSampleQuestion"));
  sample->setRadius(12);
  sample->setFill(c.surfaceContainerLowest);
  sample->setBorder(c.outlineVariant, 1);
  col->addWidget(sample);
  auto* sampleRow = new QVBoxLayout(sample);
  sampleRow->setContentsMargins(12, 10, 12, 10);
  QLabel* question = makeWrappedLabel(QStringLiteral("\"What's due before payday?\""), TextRole::BodyMedium, true);
  question->setTextFormat(Qt::PlainText);
  sampleRow->addWidget(question);
  col->addWidget(new TileLink(QStringLiteral("Open assistant"), {}, std::nullopt, content));
  return card;
}

}  // namespace

// A caller that knows the coming width passes it, so the first body suits it before a layout has
// sized the widget; without it the present width decides. The provider is held by reference, with
// its lifetime token beside it for the destructor.
DashboardBentoLayout::DashboardBentoLayout(HomeBentoProvider& provider, DashboardLayoutData data, QWidget* parent,
                                           std::optional<int> width)
    : QWidget(parent), provider_(provider), providerAlive_(provider.lifetime()), data_(std::move(data)) {
  setObjectName(QStringLiteral("dashboardBentoLayout"));
  setFocusPolicy(Qt::ClickFocus);  // F5 after a click; Tab goes on to the tiles
  setAccessibleName(QStringLiteral("Home"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("dashboardScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* canvas = new QWidget;
  canvas->setObjectName(QStringLiteral("dashboardCanvas"));
  column_ = new QVBoxLayout(canvas);
  column_->setSpacing(0);

  // The refresh row is made by the first pull (column index 0, above the body).
  column_->addStretch(1);
  scroll_->setWidget(canvas);
  outer->addWidget(scroll_);

  // The timer runs once per press and is stopped by a move or the release.
  longPress_.setSingleShot(true);
  longPress_.setInterval(kLongPressMs);
  connect(&longPress_, &QTimer::timeout, this, [this] {
    // Checked again when the time is up, since data_ may have been replaced during the press.
    if (!pressing_ || !data_.showTiles || data_.editMode || !data_.onEnterEditMode) return;
    longPressFired_ = true;
    data_.onEnterEditMode();
  });
  // Presses land on the tiles' own child widgets and may be used up there, so they are watched at
  // the application and not in this widget's handlers.
  qApp->installEventFilter(this);

  // The view-model notifies once per query event (a dozen at start-up):
  // one rebuild per event-loop turn is enough.
  listener_ = provider_.addListener([this] { scheduleRebuild(); });
  // The width class comes first: applyWidth() takes the margins from it and buildSimple() the
  // arrangement of the pinned row.
  wide_ = bento::isWide(width.value_or(this->width()));
  applyWidth();
  rebuild();
}

DashboardBentoLayout::~DashboardBentoLayout() {
  qApp->removeEventFilter(this);
  // The provider may be destroyed before this widget. The expired token tells, and the reference
  // is then left alone.
  if (!providerAlive_.expired()) provider_.removeListener(listener_);
}

// The widgets follow on the next event-loop turn, but the tile actions read data_ when they run
// and so use the new callbacks at once.
void DashboardBentoLayout::setData(DashboardLayoutData data) {
  data_ = std::move(data);
  scheduleRebuild();
}

void DashboardBentoLayout::scheduleRebuild() {
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the rebuild, so a notification that arrives during it schedules another turn
    // and is not lost.
    rebuildPending_ = false;
    rebuild();
  });
}

// Nothing is built until the data says which view is wanted. After that each call either replaces
// the body or brings the present one up to date.
void DashboardBentoLayout::rebuild() {
  if (!data_.viewKnown) return;
  const bool tiles = data_.showTiles;
  // A new body is needed on the first build, on a change of view, and in the simple view on a
  // change of width class. The tile grid survives that last change, because applyWidth() hands it
  // to the flow layout.
  const bool fresh = !builtTiles_ || *builtTiles_ != tiles || (!tiles && builtWide_ != wide_);
  if (fresh) {
    // Leaving a view drops its widgets; the grid's tiles are made anew
    // when the My tiles view comes back.
    discardWidget(body_);
    // These pointers lead to parts of the discarded body, and later code tests them for null to
    // learn what exists. One left set would be used after its widget is gone.
    body_ = nullptr;
    tabTile_ = nullptr;
    extras_ = nullptr;
    // Without this reset, equal inputs would let refreshSimpleExtras() take the extras as already
    // built.
    extrasBuiltFor_.reset();
    grid_ = nullptr;
    flow_ = nullptr;
    addSlot_ = nullptr;
    hint_ = nullptr;
    frames_.clear();
    gridOrder_.clear();
    builtTiles_ = tiles;
    builtWide_ = wide_;
    // Each part joins the tree before its children are made, so the style
    // sheet styles each widget once (a subtree moved under a new parent is
    // styled again).
    body_ = new QWidget;
    // The body goes below the refresh row once that exists, and to the top until then; the stretch
    // stays last and keeps it up.
    column_->insertWidget(refreshRow_ ? 1 : 0, body_);
    if (tiles)
      buildTiles();
    else
      buildSimple();
  }
  if (tiles)
    refreshTiles();
  else
    refreshSimpleExtras();
}

// Makes the parts of the simple view that last as long as the body: the heading and the pinned
// tiles. What depends on changing data below them is left to refreshSimpleExtras().
void DashboardBentoLayout::buildSimple() {
  body_->setObjectName(QStringLiteral("simpleView"));
  simpleColumn_ = new QVBoxLayout(body_);
  simpleColumn_->setContentsMargins(0, 0, 0, 0);
  simpleColumn_->setSpacing(0);
  simpleColumn_->addWidget(new ZoneHeading(QStringLiteral("Pinned \u00B7 always on top"), kIconPushPin));

  const DashboardLayoutData& d = data_;
  const SnapshotInputs snapshot{d.inputs.hasAnyDrift, d.inputs.isSnapshotStale, d.inputs.activeCcChargesTotal};
  auto* pinned = new QWidget;
  pinned->setObjectName(QStringLiteral("pinnedRow"));
  simpleColumn_->addWidget(pinned);
  // Without the DAO there is no tab tile, and the two other tiles share the pinned area.
  if (d.dashboardDao) tabTile_ = new BentoTabTile(provider_, *d.dashboardDao, snapshot, pinned);
  auto* payNow = new PayNowTile(provider_, pinned);
  auto* comingUp = new ComingUpTile(provider_, pinned);
  if (wide_) {
    auto* row = new QHBoxLayout(pinned);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(bento::kGap);
    // The stretches are 2, 1 and 1, so the tab tile gets half the free width where the minimum
    // sizes allow; 1000 pixels between them make 500, 250 and 250.
    if (tabTile_) row->addWidget(tabTile_, 2);
    row->addWidget(payNow, 1);
    row->addWidget(comingUp, 1);
  } else {
    auto* col = new QVBoxLayout(pinned);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(bento::kGap);
    if (tabTile_) col->addWidget(tabTile_);
    auto* row = new QHBoxLayout;
    row->setSpacing(bento::kGap);
    row->addWidget(payNow, 1);
    row->addWidget(comingUp, 1);
    col->addLayout(row);
  }
}

// Updates the tab tile, then replaces the cards under it as one block, but only when something
// they show has changed.
void DashboardBentoLayout::refreshSimpleExtras() {
  const DashboardLayoutData& d = data_;
  // Done before the comparison below, since these figures are no part of it and an early return
  // would leave the tile with old ones.
  if (tabTile_)
    tabTile_->setSnapshotInputs({d.inputs.hasAnyDrift, d.inputs.isSnapshotStale, d.inputs.activeCcChargesTotal});
  // A nudge still loading counts as none, so the end of loading alone makes the inputs differ when
  // there is a nudge to show.
  ExtrasInputs inputs{provider_.cards(), d.ccOverLimitCards, d.ccDueReminders, d.ccMissingSubscriptions,
                      d.nudgeLoading ? std::nullopt : d.nudge};
  // The provider notifies often; with equal inputs the present widgets stay, and with them their
  // state.
  if (extras_ && extrasBuiltFor_ == inputs) return;
  extrasBuiltFor_ = std::move(inputs);
  discardWidget(extras_);
  extras_ = new QWidget;
  extras_->setObjectName(QStringLiteral("simpleExtras"));
  simpleColumn_->addWidget(extras_);
  auto* col = new QVBoxLayout(extras_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  if (provider_.hasCards()) {
    col->addSpacing(bento::kGap);
    col->addWidget(new CcStrip(provider_.cards(), extras_));
  }
  if (!d.ccOverLimitCards.empty()) {
    col->addSpacing(bento::kGap);
    // The banner's callback keeps its own copy of the list, because data_ may be replaced while
    // the banner is up.
    const std::vector<CreditCardWithStats> over = d.ccOverLimitCards;
    col->addWidget(new CcSpendingAlertBanner(over, [over] { openCcChargesForAlert(over); }));
  }
  // One card serves both lists, so either being filled is enough to show it.
  if (!d.ccDueReminders.empty() || !d.ccMissingSubscriptions.empty()) {
    col->addSpacing(bento::kGap);
    col->addWidget(new CcAlertsCard(d.ccDueReminders, d.ccMissingSubscriptions, d.onDismissCcMissingSub,
                                    [] { openCcChargesForAlert({}); }));
  }
  if (d.nudge && !d.nudgeLoading) {
    col->addSpacing(bento::kGap);
    col->addWidget(new NudgeCard(*d.nudge, d.onDismissNudge));
  }
}

// Makes only the heading and an empty grid; refreshTiles() runs right after and fills it. The hint
// label is kept in hint_ because it shows in edit mode alone.
void DashboardBentoLayout::buildTiles() {
  body_->setObjectName(QStringLiteral("tilesView"));
  auto* col = new QVBoxLayout(body_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(makeZone(QStringLiteral("Your tiles"), std::nullopt,
                          QStringLiteral("Drag or \u25C0 \u25B6 to reorder \u00B7 S / M / L to resize \u00B7 \u2715 to "
                                         "remove"),
                          &hint_));
  grid_ = new QWidget;
  grid_->setObjectName(QStringLiteral("tileGrid"));
  flow_ = new BentoFlowLayout(grid_);
  flow_->setWide(wide_);
  col->addWidget(grid_);
}

// The assistant tile is made here because its tap needs data_; it looks the callback up when
// tapped, so one set later by setData() is used. Other ids go to the shared builder.
QWidget* DashboardBentoLayout::makeTile(const QString& id, QWidget* parent) {
  if (id == QLatin1String("AiAssistant")) {
    return makeAiTile(
        [this] {
          if (data_.onOpenAi) data_.onOpenAi();
        },
        parent);
  }
  return buildDashboardTile(id, provider_.database(), parent);
}

// Brings the grid in line with the ids to show: frames no longer wanted go, known ones are
// updated, missing ones are made. Frames are kept by id, so a notification or a new order does not
// load the tiles' contents again.
void DashboardBentoLayout::refreshTiles() {
  const DashboardLayoutData& d = data_;
  hint_->setVisible(d.editMode);
  gridOrder_ = bento::gridIds(d.visibleWidgetIds, provider_.aiAllowed(), provider_.hasGoals());
  for (auto it = frames_.begin(); it != frames_.end();) {
    if (gridOrder_.contains(it.key())) {
      ++it;
      continue;
    }
    discardWidget(it.value());
    // erase() returns the following entry, which is why the loop head has no step of its own.
    it = frames_.erase(it);
  }
  std::vector<BentoFlowLayout::Entry> entries;
  for (const QString& id : gridOrder_) {
    const TileSize size = bento::sizeFor(provider_.sizes(), id);
    BentoTileFrame::Actions actions;
    // The actions hold the id by value and read data_ and gridOrder_ when used, so a move is
    // reported against the order shown at that moment.
    actions.move = [this, id](int step) {
      if (data_.onMoveTile) data_.onMoveTile(id, step, gridOrder_);
    };
    actions.resize = [this, id](TileSize s) { provider_.setSize(id, s); };
    actions.remove = [this, id] {
      if (data_.onToggleWidget) data_.onToggleWidget(id, false);
    };
    actions.drop = [this, id](const QString& dragged) {
      if (data_.onDropTile) data_.onDropTile(dragged, id);
    };
    BentoTileFrame* frame = frames_.value(id);
    // value() gives null for an id without a frame. Only then is a tile made; a present frame just
    // takes the new actions, size and mode.
    if (!frame) {
      frame = new BentoTileFrame(
          id, size, d.editMode, [this, id](QWidget* parent) { return makeTile(id, parent); }, std::move(actions), grid_);
      frames_.insert(id, frame);
    } else {
      frame->setActions(std::move(actions));
      frame->setSize(size);
      frame->setEditMode(d.editMode);
    }
    frame->setProperty("tileSize", tileSizeName(size));
    entries.push_back({frame, size});
  }
  if (d.editMode) {
    // Made on the first edit and reused after that, until the body is replaced.
    if (!addSlot_) {
      auto* add = new QPushButton(QStringLiteral("Add tile"), grid_);
      add->setObjectName(QStringLiteral("addTileSlot"));
      setButtonVariant(add, ButtonVariant::Outlined);
      add->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
      add->setFixedHeight(120);
      // The theme's button heights would win over a fixed height.
      add->setStyleSheet(QStringLiteral("QPushButton{min-height:118px;max-height:118px;border-radius:20px;}"));
      connect(add, &QPushButton::clicked, this, [this] {
        if (data_.onOpenWidgetPicker) data_.onOpenWidgetPicker();
      });
      addSlot_ = add;
    }
    // Comes after all the tiles, with no tile size of its own.
    entries.push_back({addSlot_, std::nullopt});
  } else if (addSlot_) {
    // Leaving the slot out of the entries does not hide it, as it is still a child of the grid.
    addSlot_->hide();
  }
  flow_->setEntries(entries);
  grid_->updateGeometry();
}

// Sets the margins for the present width class. The bottom one is at least 32: an end room of 20
// gives 32, one of 80 gives 80. In the simple view there is no flow layout to tell.
void DashboardBentoLayout::applyWidth() {
  const int margin = bento::sideMargin(wide_);
  column_->setContentsMargins(margin, 8, margin, std::max(32, endRoom_));
  if (flow_) flow_->setWide(wide_);
}

void DashboardBentoLayout::setEndRoom(int pixels) {
  if (pixels == endRoom_) return;
  endRoom_ = pixels;
  applyWidth();
}

void DashboardBentoLayout::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Hidden (built while another tab is shown), the widget has no width its
  // layout gave it: the body was built for the screen's, and showing it
  // lays it out first.
  if (isVisible()) followWidth();
}

// Catches up with width changes that resizeEvent() passed over while the widget was hidden.
void DashboardBentoLayout::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  followWidth();
}

void DashboardBentoLayout::followWidth() {
  const bool wide = bento::isWide(width());
  // Most resizes stay within one width class and end here, so dragging the window edge does not
  // rebuild at every step.
  if (wide == wide_) return;
  wide_ = wide;
  applyWidth();
  // The simple view fixes its arrangement when built, so it is built again; wide_ has to be set by
  // then. Before the first build there is nothing to redo.
  if (builtTiles_ && !*builtTiles_) rebuild();
}

void DashboardBentoLayout::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F5) {
    pullToRefresh();
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

// Returns true when a refresh was started. In edit mode, during a running refresh or without a
// handler it does nothing and returns false.
bool DashboardBentoLayout::pullToRefresh() {
  if (data_.editMode || refreshing_ || !data_.onRefresh) return false;
  // Set before the handler is called, since that may report the end at once and clear it.
  refreshing_ = true;
  if (!refreshRow_) {
    refreshRow_ = new QWidget;
    refreshRow_->setObjectName(QStringLiteral("refreshIndicator"));
    auto* spinRow = new QHBoxLayout(refreshRow_);
    spinRow->setContentsMargins(0, 4, 0, 8);
    spinRow->addStretch(1);
    spinRow->addWidget(new BusySpinner(22, appColors().primary));
    spinRow->addStretch(1);
    // Going in at index 0 moves the body to 1, the place rebuild() counts on while the row exists.
    // Later refreshes only show and hide the row.
    column_->insertWidget(0, refreshRow_);
  }
  refreshRow_->show();
  QPointer<DashboardBentoLayout> self(this);
  // Only this callback ends the refresh, so the handler must call it after a failure too; until
  // then F5 and pulling are refused. It may come after the layout is gone, hence the guarded
  // pointer.
  data_.onRefresh([self] {
    if (!self) return;
    self->refreshing_ = false;
    self->refreshRow_->hide();
  });
  return true;
}

// The filter sees events for objects that are not widgets too; the cast turns those into null.
// isAncestorOf() looks within one window only, so a popup opened from a tile does not count as the
// list.
bool DashboardBentoLayout::insideList(QObject* watched) const {
  auto* w = qobject_cast<QWidget*>(watched);
  QWidget* viewport = scroll_->viewport();
  return w && (w == viewport || viewport->isAncestorOf(w));
}

// A press has to begin in the list, but its moves and release are then followed wherever they
// arrive. Events pass on untouched, except the release that ends a long press.
bool DashboardBentoLayout::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton || data_.editMode || !insideList(watched)) break;
      // A widget that ignores a press hands it to its parent, and the filter meets it again at the
      // same point. Taking it as new would restart the timer and reset the flags.
      if (pressing_ && m->globalPosition().toPoint() == pressGlobal_) break;  // the same press, passed up
      pressing_ = true;
      longPressFired_ = false;
      pressGlobal_ = m->globalPosition().toPoint();
      // Kept for the release: a drag is a pull only if the list stood at its top when the press
      // began.
      pressScroll_ = scroll_->verticalScrollBar()->value();
      if (data_.showTiles) longPress_.start();
      break;
    }
    case QEvent::MouseMove: {
      if (!pressing_) break;
      auto* m = static_cast<QMouseEvent*>(e);
      // The distance is the sideways and the vertical part added: 5 and 5 make 10 and still count
      // as holding still, 6 and 5 make 11 and end the long press.
      if ((m->globalPosition().toPoint() - pressGlobal_).manhattanLength() > 10) longPress_.stop();
      break;
    }
    case QEvent::MouseButtonRelease: {
      if (!pressing_) break;
      auto* m = static_cast<QMouseEvent*>(e);
      pressing_ = false;
      longPress_.stop();
      // Downward is positive, so an upward drag is negative and cannot reach the pull distance.
      const int pulled = m->globalPosition().toPoint().y() - pressGlobal_.y();
      if (pressScroll_ == 0 && pulled >= kPullDistance) pullToRefresh();
      if (longPressFired_) {
        // The press became edit mode; it is no tap on the tile.
        longPressFired_ = false;
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace cw
