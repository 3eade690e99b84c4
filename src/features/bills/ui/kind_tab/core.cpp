/*
 * Builds one kind's tab from the provider and replaces it as a whole when something it shows has
 * changed. A provider change reaches refresh, which compares a new Shown snapshot with that of the
 * last build and calls rebuild only when they differ. A new sort order or a width that crosses the
 * wide limit calls rebuild directly. Each rebuild discards the body, so pointers to its parts hold
 * only until the next one. Callbacks that act on the tab check a guarded pointer to it first.
 */
#include "features/bills/ui/kind_tab/core.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/schedule/bills_overview_logic.h"
#include "core/schedule/schedule_dates.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "features/bills/bills_overview_provider.h"
#include "features/bills/ui/kind_tab/components/detail_sheet.h"
#include "features/bills/ui/kind_tab/components/kind_menu.h"
#include "features/bills/ui/kind_tab/components/source_group.h"
#include "features/bills/ui/kind_tab/kind_actions.h"
#include "features/bills/ui/overview/components/paycheck_presets_section.h"
#include "features/bills/ui/overview/components/schedule_list.h"
#include "features/bills/ui/overview/components/schedule_summary.h"
#include "features/bills/ui/overview/components/tab_explainer.h"
#include "features/bills/ui/overview/core.h"
#include "features/bills/ui/overview/provider_listener.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "features/shell/ui/fab_quick_add.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {
namespace {

// Marks an ascending sort in the menu; descending uses ArrowDownward.
constexpr auto kArrowUpIcon = static_cast<MaterialIcon>(0xe5d8);

// The label also ends the object name of its menu entry, as in "sort_Date", so a new wording
// changes that name too.
QString sortLabel(ScheduleSort s) {
  switch (s) {
    case ScheduleSort::date: return QStringLiteral("Date");
    case ScheduleSort::name: return QStringLiteral("Name");
    case ScheduleSort::amount: return QStringLiteral("Amount");
  }
  return {};
}

// The button is the context of its own connection, so the callback is released together with it.
QWidget* toolButton(const QString& text, MaterialIcon icon, std::function<void()> onClick) {
  auto* b = makeButton(text, ButtonVariant::Text);
  b->setIcon(materialIcon(icon, appColors().primary));
  b->setIconSize(QSize(18, 18));
  QObject::connect(b, &QPushButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
  return b;
}

// Returns the scroll area and hands back the layout of its still empty content through `column`.
// The caller places the scroll area first and fills the column afterwards.
QScrollArea* scrollColumn(QVBoxLayout*& column, int bottom) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  column = new QVBoxLayout(content);
  column->setContentsMargins(16, 8, 16, bottom);
  column->setSpacing(0);
  scroll->setWidget(content);
  return scroll;
}

}  // namespace

ScheduleKindTab::ScheduleKindTab(BillsOverviewProvider& vm, ScheduleKind kind, std::function<void()> onAdd,
                                 std::function<void(const QString&)> onLogPreset,
                                 std::function<void(const QString&)> onOpenPreset, QWidget* parent)
    : QWidget(parent),
      vm_(vm),
      kind_(kind),
      onAdd_(std::move(onAdd)),
      onLogPreset_(std::move(onLogPreset)),
      onOpenPreset_(std::move(onOpenPreset)) {
  setObjectName(QStringLiteral("ScheduleKindTab_") + kindName(kind));
  // Holds a single child, the current body, which rebuild swaps.
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  // The id is kept for the destructor, which has to take the listener off because it captures
  // `this`.
  listener_ = listenOncePerTurn(vm_, this, [this] { refresh(); });
  // Made inside its place, it takes the place's size: a new child's default
  // width would build the narrow layout first and the wide one at the resize.
  if (parent) resize(parent->size());
  rebuild();
}

ScheduleKindTab::~ScheduleKindTab() {
  // A disposed provider is not asked to remove anything. The check itself still reads vm_, so the
  // provider object must outlive the tab even when disposed.
  if (!vm_.isDisposed()) vm_.removeListener(listener_);
}

// From date ascending, choosing date gives date descending; choosing name then gives name
// ascending. It calls rebuild rather than refresh because the sort is not part of Shown, and
// refresh would find nothing changed.
void ScheduleKindTab::setSort(ScheduleSort sort) {
  if (sort == sort_) {
    ascending_ = !ascending_;
  } else {
    sort_ = sort;
    ascending_ = true;
  }
  rebuild();
}

void ScheduleKindTab::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Builds again only when the limit is crossed: 899 to 900 does, 950 to 1200 does not. While
  // loading, list_ is null and the resize is ignored, since the build that follows the data reads
  // the width itself.
  if (body_ && list_ && (e->size().width() >= kWideWidth) != wide_) rebuild();
}

// Does nothing for an item without a source id.
void ScheduleKindTab::open(const std::optional<QString>& sourceId) {
  if (sourceId) showScheduleDetail(this, vm_, kind_, *sourceId);
}

// Also sets sortButton_, which sortMenu needs, so it runs after rebuild has cleared the old
// pointer.
QWidget* ScheduleKindTab::buildToolbar(QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("kindToolbar"));
  auto* line = new QHBoxLayout(bar);
  line->setContentsMargins(0, 4, 0, 0);
  line->setSpacing(4);
  auto* title = makeLabel(kindLabel(kind_), TextRole::TitleSmall);
  title->setFont(weightedFont(TextRole::TitleSmall, QFont::DemiBold));
  line->addWidget(title);
  line->addStretch(1);
  if (kind_ == ScheduleKind::subscription) {
    line->addWidget(toolButton(QStringLiteral("Detect subscriptions"), MaterialIcon::AutoAwesome,
                               [] { pushNamedRoute(QStringLiteral("/subscriptions/suggestions")); }));
    line->addWidget(toolButton(QStringLiteral("Analytics"), MaterialIcon::BarChart,
                               [] { pushNamedRoute(QStringLiteral("/subscriptions/analytics")); }));
  } else if (kind_ == ScheduleKind::transfer) {
    QPointer<ScheduleKindTab> self(this);
    line->addWidget(toolButton(QStringLiteral("Find transfers"), MaterialIcon::AutoAwesome, [self] {
      if (self) openScreenAsPage(self, QStringLiteral("FindTransfersScreen"), {});
    }));
  }
  sortButton_ = makeIconButton(MaterialIcon::Sort, QStringLiteral("Sort"));
  sortButton_->setObjectName(QStringLiteral("sortButton"));
  sortButton_->setPopupMode(QToolButton::InstantPopup);
  // The menu is made at the first press: most openings never sort.
  QPointer<ScheduleKindTab> self(this);
  // A plain pointer is enough: the connection ends with the button, and the handler compares it
  // with the current one before using it.
  QToolButton* button = sortButton_;
  connect(sortButton_, &QToolButton::pressed, this, [self, button] {
    // Only the first press of the current button gets past this. Later presses find a menu, which
    // InstantPopup opens without help.
    if (!self || button != self->sortButton_ || button->menu()) return;
    self->sortMenu();
    // The button had no menu when Qt handled this press, so the first opening has to be asked for.
    button->showMenu();
  });
  line->addWidget(sortButton_);
  return bar;
}

// Returns null while loading, when there is no button. A menu made earlier can be reused as it is:
// each change of the sort rebuilds the toolbar, so its marks can't be out of date.
QMenu* ScheduleKindTab::sortMenu() {
  if (!sortButton_) return nullptr;
  if (QMenu* made = sortButton_->menu()) return made;
  // No menu indicator: the button keeps the look it had without a menu.
  sortButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  // setMenu does not take ownership; the parent is what frees the menu with the button.
  auto* menu = new QMenu(sortButton_);
  menu->setObjectName(QStringLiteral("sortMenu"));
  QPointer<ScheduleKindTab> self(this);
  for (ScheduleSort s : {ScheduleSort::date, ScheduleSort::name, ScheduleSort::amount}) {
    // The current entry carries the direction; the others keep the slot empty.
    QIcon icon;
    if (s == sort_) {
      QPixmap arrow = materialPixmap(ascending_ ? kArrowUpIcon : MaterialIcon::ArrowDownward, 16, appColors().onSurface);
      // The 16 wide arrow is centred in the 22 wide slot: 3 + 16 + 3.
      QPixmap slot(22, 22);
      slot.fill(Qt::transparent);
      // The temporary painter ends with this statement, before the pixmap is copied into the icon.
      QPainter(&slot).drawPixmap(3, 3, arrow);
      icon = QIcon(slot);
    } else {
      // A transparent slot of the same size keeps the labels of all entries in line.
      QPixmap slot(22, 22);
      slot.fill(Qt::transparent);
      icon = QIcon(slot);
    }
    QAction* a = menu->addAction(icon, sortLabel(s));
    a->setObjectName(QStringLiteral("sort_") + sortLabel(s));
    a->setProperty("current", s == sort_);
    // False on the entries that are not current, even while the order is ascending.
    a->setProperty("ascending", s == sort_ && ascending_);
    connect(a, &QAction::triggered, this, [self, s] {
      // The menu belongs to the build being replaced.
      QTimer::singleShot(0, self, [self, s] {
        if (self) self->setSort(s);
      });
    });
  }
  sortButton_->setMenu(menu);
  return menu;
}

// Returns a widget without a parent for subscriptions and transfers, and null for the other kinds.
// The result goes to the ScheduleSummary made in rebuild.
QWidget* ScheduleKindTab::buildFooter() {
  const ColorScheme& c = appColors();
  if (kind_ == ScheduleKind::subscription) {
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("kindFooter"));
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new IconView(MaterialIcon::Repeat, 16, c.onSurfaceVariant));
    // The label is rich text, so the formatted amount is escaped. Both places are filled by one
    // arg call, so a percent sign in a value is not read as another placeholder.
    auto* text = new QLabel(QStringLiteral("Next month: <b><span style=\"color:%1\">%2</span></b>")
                                .arg(kindColor(kind_).name(), formatCurrency(vm_.subscriptionsNextMonth()).toHtmlEscaped()));
    text->setObjectName(QStringLiteral("kindFooterText"));
    text->setTextFormat(Qt::RichText);
    text->setFont(textFont(TextRole::BodySmall));
    setMutedText(text);
    line->addWidget(text, 1);
    return footer;
  }
  if (kind_ == ScheduleKind::transfer) {
    auto* text = makeWrappedLabel(QStringLiteral("Moves money between your own accounts. Not counted as spending."),
                                  TextRole::BodySmall, true);
    text->setObjectName(QStringLiteral("kindFooterText"));
    return text;
  }
  return nullptr;
}

// Stacks the item list, the two source groups and then either the presets or an add row. The
// lambdas get copies of what they need, because they run long after this method has returned.
QWidget* ScheduleKindTab::buildListArea(const QList<ScheduleItem>& items, const QDateTime& now, QWidget* parent) {
  auto* area = new QWidget(parent);
  area->setObjectName(QStringLiteral("kindListArea"));
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QPointer<ScheduleKindTab> self(this);
  BillsOverviewProvider* vm = &vm_;
  const ScheduleKind kind = kind_;

  ScheduleList::Options options;
  options.emptyText = QStringLiteral("No ") + kindLabel(kind).toLower() + QStringLiteral(" this month.");
  options.showDone = true;
  options.showKind = false;
  options.tapFor = [self](const ScheduleItem& item) -> std::function<void()> {
    // A card payment's sourceId is an account id, so it opens the account page instead of the
    // schedule detail. Its menu is left out below for the same kind.
    if (item.kind == ScheduleKind::cardPayment)
      return [self, id = item.sourceId] {
        if (self)
          openScreenAsPage(self, QStringLiteral("AccountPage"),
                           {{QStringLiteral("kind"), QStringLiteral("card")}, {QStringLiteral("accountId"), id}});
      };
    const std::optional<QString> id = item.scheduleSourceId();
    // The empty function stands for no tap action.
    if (!id) return {};
    return [self, id] {
      if (self) self->open(id);
    };
  };
  // `now` is captured, so the actions offered are worked out for the same moment as the rest of
  // this build.
  options.menuFor = [self, vm, kind, now](const ScheduleItem& item) -> QWidget* {
    if (item.kind == ScheduleKind::cardPayment) return nullptr;
    return new KindMenu(actionsFor(item, *vm, now), [self, vm, kind, item](ScheduleAction a) {
      const std::optional<QString> id = item.scheduleSourceId();
      if (self && id) runActionReporting(self, *vm, a, kind, *id, item);
    });
  };
  list_ = new ScheduleList(items, now, options, area);
  column->addWidget(list_);

  // The groups hold sources rather than items: the detail opens by the source's own id, and an
  // action runs with the source's own kind and without an item.
  auto openSource = [self](const ScheduleSource& s) {
    if (self) self->open(s.id);
  };
  auto runSource = [self, vm](const ScheduleSource& s, ScheduleAction a) {
    if (self) runActionReporting(self, *vm, a, s.kind, s.id);
  };
  notThisMonth_ = new SourceGroup(QStringLiteral("Not this month"), vm_.notThisMonth(kind_), false, openSource, runSource);
  column->addWidget(notThisMonth_);
  paused_ = new SourceGroup(QStringLiteral("Paused"), vm_.paused(kind_), true, openSource, runSource);
  column->addWidget(paused_);
  column->addSpacing(8);

  // The presets section gets its own add action, so paychecks have no separate add row.
  if (kind_ == ScheduleKind::paycheck) {
    PaycheckPresetsSection::Actions actions;
    actions.log = [self](const PaycheckPreset& p) {
      if (self && self->onLogPreset_) self->onLogPreset_(p.id);
    };
    actions.edit = [self](const PaycheckPreset& p) {
      if (self && self->onOpenPreset_) self->onOpenPreset_(p.id);
    };
    actions.add = [self] {
      if (self && self->onAdd_) self->onAdd_();
    };
    // The section looks up pay dates and pay days through the provider. shownNow records the same
    // two lookups for each preset, so a change in them leads to a new build.
    column->addWidget(new PaycheckPresetsSection(
        vm_.presets(), [vm](const QString& id) { return vm->lastPayDateFor(id); }, now, actions,
        [vm](const QString& id) { return vm->semiMonthlyDaysFor(id); }));
  } else {
    const ColorScheme& c = appColors();
    auto* add = new CardFrame;
    add->setObjectName(QStringLiteral("kindAddRow"));
    add->setBorder(c.outlineVariant, 1);
    add->setFill(Qt::transparent);
    // The tap checks both the tab and the callback, as onAdd_ may be empty.
    add->setOnTap([self] {
      if (self && self->onAdd_) self->onAdd_();
    });
    auto* line = new QHBoxLayout(add);
    line->setContentsMargins(12, 14, 12, 14);
    line->setSpacing(6);
    line->addStretch(1);
    line->addWidget(new IconView(MaterialIcon::Add, 16, c.outline));
    auto* text = new QLabel(QStringLiteral("Add ") + wordsFor(kind_).singular + QStringLiteral(" here"));
    text->setObjectName(QStringLiteral("kindAddText"));
    text->setFont(textFont(TextRole::BodyMedium));
    setInk(text, c.outline);
    line->addWidget(text);
    line->addStretch(1);
    column->addWidget(add);
  }
  return area;
}

// Must cover whatever a build reads from the provider: a value used there but missing here would
// stay stale on screen, because refresh would see no change.
ScheduleKindTab::Shown ScheduleKindTab::shownNow() {
  Shown s;
  s.loaded = vm_.bills().has_value();
  // The other fields keep their defaults, so two snapshots taken while loading are equal and the
  // spinner is not built again.
  if (!s.loaded) return s;
  s.year = vm_.year();
  s.month = vm_.month();
  // The day alone is kept. With the full time, nearly every snapshot would differ and each
  // provider change would cause a build.
  s.today = QDateTime::fromMSecsSinceEpoch(nowMs()).toLocalTime().date();
  s.explainerDismissed = vm_.isExplainerDismissed(kindName(kind_));
  // Wider than the filter in rebuild: an item of this kind that is listed under another tab counts
  // too, so a change in it also builds this tab again.
  for (const ScheduleItem& i : vm_.items())
    if (listedUnder(i.kind) == kind_ || i.kind == kind_) s.items.append(i);
  s.notThisMonth = vm_.notThisMonth(kind_);
  s.paused = vm_.paused(kind_);
  // Read for paychecks only; on the other tabs these fields stay empty and can't cause a build.
  if (kind_ == ScheduleKind::paycheck) {
    s.presets = vm_.presets();
    for (const PaycheckPreset& p : s.presets) {
      // Entry i of both lists belongs to preset i, so they are filled in the same loop.
      s.lastPayDates.append(vm_.lastPayDateFor(p.id));
      s.payDays.append(vm_.semiMonthlyDaysFor(p.id));
    }
  }
  if (kind_ == ScheduleKind::subscription) s.nextMonth = vm_.subscriptionsNextMonth();
  return s;
}

void ScheduleKindTab::refresh() {
  // shown_ is empty only before the first build. A new day counts as a change, but it is noticed
  // only when the provider next reports something.
  if (shown_ && *shown_ == shownNow()) return;
  rebuild();
}

void ScheduleKindTab::rebuild() {
  ++builds_;
  // Taken before any widget is made, so the next refresh compares with the data this build started
  // from.
  shown_ = shownNow();
  // These point into the body about to be discarded. They stay null when the build stops at the
  // spinner, which resizeEvent and sortMenu rely on.
  list_ = nullptr;
  summary_ = nullptr;
  notThisMonth_ = nullptr;
  paused_ = nullptr;
  sortButton_ = nullptr;
  discardWidget(body_);
  body_ = new QWidget;
  root_->addWidget(body_);
  auto* bodyLayout = new QVBoxLayout(body_);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(0);
  if (!vm_.bills()) {
    bodyLayout->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
    return;
  }
  // Fixed for this build; resizeEvent compares later widths with it.
  wide_ = width() >= kWideWidth;
  // Read once, so the list, the summary and the presets agree on the time even across midnight.
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  // The list shows what is listed under the tab, and its summary sums it
  // all (the Bills tab's card payments too).
  QList<ScheduleItem> mine;
  for (const ScheduleItem& i : vm_.items())
    if (listedUnder(i.kind) == kind_) mine.append(i);
  // One sorted list serves both the summary and the item list.
  const QList<ScheduleItem> items = sortItems(mine, sort_, ascending_);
  // The first of the viewed month, used only to format the month titles.
  const QDateTime first = localMidnight(QDate(vm_.year(), vm_.month(), 1));
  BillsOverviewProvider* vm = &vm_;

  // Every part is made inside its place once that is in the body: a built
  // tree moved in is styled and measured again.
  auto addHead = [&](QVBoxLayout* column) {
    // The layout must already sit in a widget, or parentWidget gives null and the parts would be
    // made without a parent.
    QWidget* place = column->parentWidget();
    // The dismissed flag is part of Shown, so the refresh after a dismissal builds the tab without
    // the explainer.
    if (!vm_.isExplainerDismissed(kindName(kind_)))
      column->addWidget(
          new ScheduleTabExplainer(kind_, [vm, key = kindName(kind_)] { vm->dismissExplainer(key); }, place));
    column->addWidget(buildToolbar(place));
    // The steps only tell the provider. Year and month are in Shown, so the tab follows through
    // refresh.
    column->addWidget(new ScheduleMonthNav(formatMonthYear(first.toMSecsSinceEpoch()), [vm] { vm->prevMonth(); },
                                           [vm] { vm->nextMonth(); }, place));
  };
  auto addSummary = [&](QVBoxLayout* column) {
    summary_ = new ScheduleSummary(items, now, formatMonthLong(first), kind_, buildFooter(),
                                   column->parentWidget());
    column->addWidget(summary_);
  };
  auto addListArea = [&](QVBoxLayout* column) { column->addWidget(buildListArea(items, now, column->parentWidget())); };

  // The wide layout keeps the head in place above two columns that scroll separately. At a width
  // of 900 the summary takes 420, which leaves the list 480 less the divider.
  if (wide_) {
    auto* head = new QVBoxLayout;
    head->setContentsMargins(16, 8, 16, 0);
    // Comes before addHead, which takes its parent widget from this layout.
    bodyLayout->addLayout(head);
    addHead(head);
    // The columns join the body while empty (see the overview panel).
    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    // Null until scrollColumn sets it, so the column can be filled only after that call.
    QVBoxLayout* left = nullptr;
    columns->addWidget(scrollColumn(left, 24), 1);
    columns->addWidget(makeDivider(Qt::Vertical));
    QVBoxLayout* right = nullptr;
    QScrollArea* side = scrollColumn(right, 24);
    side->setFixedWidth(kSummaryWidth);
    columns->addWidget(side);
    bodyLayout->addLayout(columns, 1);
    addListArea(left);
    // Pushes the content to the top when it is shorter than the column.
    left->addStretch(1);
    addSummary(right);
    right->addStretch(1);
  } else {
    // The narrow layout puts everything in one scrolling column, so the head scrolls away with the
    // rest and the summary comes before the list. Its bottom margin is 96 instead of 24.
    QVBoxLayout* column = nullptr;
    bodyLayout->addWidget(scrollColumn(column, 96), 1);
    addHead(column);
    addSummary(column);
    column->addSpacing(8);
    addListArea(column);
    column->addStretch(1);
  }
}

}  // namespace cw::schedule
