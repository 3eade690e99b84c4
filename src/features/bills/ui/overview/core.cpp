/*
 * Shows one month of scheduled items as a filterable list with a summary, and keeps both in step
 * with the provider. Provider changes, chip clicks, the show-done switch, a resize across the wide
 * limit and a late show all lead to rebuild(). It shows a spinner, updates the parts in place or
 * replaces the whole body, depending on what is loaded and on the layout flags noted at the last
 * full build. Pointers to the parts are valid for the current body only and are cleared before a
 * new one is made. Month steps and dismissals just call the provider; its listener brings the
 * result back here.
 */
#include "features/bills/ui/overview/core.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/schedule/schedule_dates.h"
#include "features/bills/bills_overview_provider.h"
#include "features/bills/ui/overview/components/schedule_list.h"
#include "features/bills/ui/overview/components/schedule_summary.h"
#include "features/bills/ui/overview/components/tab_explainer.h"
#include "features/bills/ui/overview/provider_listener.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

using schedule::ScheduleItem;
using schedule::ScheduleKind;

// Holds no month itself: clicks go to the callbacks, either of which may be empty, and the owner
// sets the new text through setLabel().
ScheduleMonthNav::ScheduleMonthNav(const QString& label, std::function<void()> onPrev, std::function<void()> onNext,
                                   QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("scheduleMonthNav"));
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 6, 0, 6);
  line->setSpacing(4);
  line->addStretch(1);
  QToolButton* prev = makeIconButton(MaterialIcon::ChevronLeft, QStringLiteral("Previous month"));
  prev->setObjectName(QStringLiteral("previousMonth"));
  connect(prev, &QToolButton::clicked, this, [cb = std::move(onPrev)] {
    if (cb) cb();
  });
  line->addWidget(prev);
  label_ = new QLabel(label);
  label_->setObjectName(QStringLiteral("monthLabel"));
  QFont f = textFont(TextRole::TitleMedium);
  f.setWeight(QFont::Bold);
  label_->setFont(f);
  label_->setAlignment(Qt::AlignCenter);
  // Labels narrower than this still take 96 px, so the arrows don't move when stepping between
  // short month names.
  label_->setMinimumWidth(96);
  line->addWidget(label_);
  QToolButton* next = makeIconButton(MaterialIcon::ChevronRight, QStringLiteral("Next month"));
  next->setObjectName(QStringLiteral("nextMonth"));
  connect(next, &QToolButton::clicked, this, [cb = std::move(onNext)] {
    if (cb) cb();
  });
  line->addWidget(next);
  line->addStretch(1);
}

QString ScheduleMonthNav::label() const { return label_->text(); }

void ScheduleMonthNav::setLabel(const QString& label) { label_->setText(label); }

BillsOverviewPanel::BillsOverviewPanel(BillsOverviewProvider& provider,
                                       std::function<void(ScheduleKind)> openKind, QWidget* parent)
    : QWidget(parent), provider_(provider), openKind_(std::move(openKind)) {
  setObjectName(QStringLiteral("billsOverviewPanel"));
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  // While the window itself is not visible the build goes ahead, so its content is ready for the
  // first show. A skipped build is made up for in showEvent().
  listener_ = listenOncePerTurn(provider_, this, [this] {
    // Behind another tab of a shown window, the panel is built when shown.
    if (!isVisible() && window()->isVisible()) {
      stale_ = true;
      return;
    }
    rebuild();
  });
  // Made inside its place, it takes the place's size: a new child's default
  // width would build the narrow layout first and the wide one at the resize.
  if (parent) resize(parent->size());
  rebuild();
}

// The provider is asked whether it is disposed, so the object itself has to outlive the panel. The
// listener is removed only if it is not.
BillsOverviewPanel::~BillsOverviewPanel() {
  if (!provider_.isDisposed()) provider_.removeListener(listener_);
}

// No kind stands for the "All" chip, since two empty optionals compare equal. Gives null for a
// kind without a chip, and for every kind while loading.
ChipButton* BillsOverviewPanel::chip(std::optional<ScheduleKind> kind) const {
  for (const auto& [k, c] : chips_)
    if (k == kind) return c;
  return nullptr;
}

void BillsOverviewPanel::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (stale_) rebuild();
}

// Only crossing the limit changes the layout: going from 899 to 900 px rebuilds, from 900 to 1200
// does not. While loading, a rebuild would just replace the spinner with another.
void BillsOverviewPanel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!loading_ && (e->size().width() >= kWideWidth) != wide_) rebuild();
}

// Returns the scroll area and hands back the layout of its content through `column`. Areas are
// noted in the order they are made, and rebuild() matches old and new scroll positions by that
// order.
QScrollArea* BillsOverviewPanel::scrollColumn(QVBoxLayout*& column) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the content follow the width of the view, which matters as the horizontal scroll bar is
  // off.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("overviewColumn"));
  column = new QVBoxLayout(content);
  column->setContentsMargins(16, 8, 16, 24);
  column->setSpacing(0);
  // The content must have its layout before it is handed to the scroll area, or widgets added
  // later would not show.
  scroll->setWidget(content);
  scrolls_.push_back(scroll);
  return scroll;
}

// The controls start from the panel's current filter and switch state. Their handlers change that
// one field and call rebuild(), which brings the rest in line.
QWidget* BillsOverviewPanel::buildControls(bool hasTransfers) {
  const ColorScheme& c = appColors();
  auto* controls = new QWidget;
  controls->setObjectName(QStringLiteral("overviewControls"));
  auto* line = new QHBoxLayout(controls);
  line->setContentsMargins(0, 0, 0, 4);
  line->setSpacing(12);
  auto* chipArea = new QWidget;
  auto* flow = new FlowLayout(chipArea, 8, 6);
  flow->setContentsMargins(0, 0, 0, 0);
  chips_.clear();
  auto addChip = [&](std::optional<ScheduleKind> kind) {
    auto* chip = new ChipButton(kind ? schedule::kindLabel(*kind) : QStringLiteral("All"));
    chip->setObjectName(kind ? QStringLiteral("chip_") + schedule::kindName(*kind) : QStringLiteral("chip_all"));
    if (kind) {
      chip->setIcon(colorDotIcon(schedule::kindColor(*kind), 10));
      chip->setIconSize(QSize(10, 10));
    }
    // Compares two optionals, so "All" is highlighted when no filter is set.
    chip->setHighlighted(kindFilter_ == kind);
    connect(chip, &QPushButton::clicked, this, [this, kind] {
      kindFilter_ = kind;
      rebuild();
    });
    flow->addWidget(chip);
    chips_.emplace_back(kind, chip);
  };
  addChip(std::nullopt);
  // The transfer chip exists only with scheduled transfers; rebuild() drops a transfer filter when
  // they are gone.
  for (ScheduleKind kind : schedule::kAllKinds)
    if (kind != ScheduleKind::transfer || hasTransfers) addChip(kind);
  line->addWidget(chipArea, 1);
  auto* label = new QLabel(QStringLiteral("Show done"));
  QFont f = textFont(TextRole::BodySmall);
  f.setPixelSize(12);  // 12.5 in the design; whole pixels draw sharper
  label->setFont(f);
  schedule::setInk(label, c.onSurfaceVariant);
  line->addWidget(label, 0, Qt::AlignVCenter);
  showDoneSwitch_ = new QCheckBox;
  showDoneSwitch_->setObjectName(QStringLiteral("showDoneSwitch"));
  showDoneSwitch_->setAccessibleName(QStringLiteral("Show done"));
  // Set before the signal is connected: a new box is unchecked, so checking it emits toggled,
  // which would start a rebuild inside the running one.
  showDoneSwitch_->setChecked(showDone_);
  connect(showDoneSwitch_, &QCheckBox::toggled, this, [this](bool on) {
    showDone_ = on;
    rebuild();
  });
  line->addWidget(showDoneSwitch_, 0, Qt::AlignVCenter);
  return controls;
}

// Ends in one of three ways: a spinner while the bills are not loaded, an update in place while
// the layout stays the same, or a new body. The count goes up in each case.
void BillsOverviewPanel::rebuild() {
  ++builds_;
  stale_ = false;
  // A new body for a new layout (or the spinner).
  std::vector<int> scrollValues;
  QVBoxLayout* bodyLayout = nullptr;
  // Scroll positions are read before the list of areas is emptied. The part pointers are cleared
  // because they point into the old body, which is about to go.
  auto startBody = [&] {
    for (QScrollArea* s : scrolls_) scrollValues.push_back(s->verticalScrollBar()->value());
    scrolls_.clear();
    chips_.clear();
    list_ = nullptr;
    summary_ = nullptr;
    typeCards_ = nullptr;
    monthNav_ = nullptr;
    showDoneSwitch_ = nullptr;
    if (body_) {
      // A chip or switch of the old body may be the sender of this build.
      body_->hide();
      // Deletion waits for the event loop; being hidden, the old body takes no room in the layout
      // until then.
      body_->deleteLater();
    }
    body_ = new QWidget;
    root_->addWidget(body_);
    bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
  };
  // Leaving here with loading_ set forces a full build once the bills arrive. Scroll positions
  // from before the spinner are not kept.
  if (!provider_.bills().has_value()) {
    startBody();
    loading_ = true;
    bodyLayout->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
    return;
  }

  const bool wide = width() >= kWideWidth;
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  const QList<ScheduleItem>& items = provider_.items();
  const bool hasTransfers = !provider_.transfers().empty();
  const bool withCards = !provider_.isExplainerDismissed(QStringLiteral("overview"));
  // Without transfers there is no chip to show or undo this filter. It has to go before the list
  // is filtered, or the list would come out empty with no chip highlighted.
  if (kindFilter_ == ScheduleKind::transfer && !hasTransfers) kindFilter_.reset();

  // Only the list is filtered; the summary gets all items of the month. An item is matched by the
  // kind it is listed under, which may differ from its own.
  QList<ScheduleItem> listed;
  for (const ScheduleItem& i : items)
    if (!kindFilter_ || schedule::listedUnder(i.kind) == *kindFilter_) listed.append(i);
  const QString monthLabel =
      formatMonthYear(localMidnight(firstOfMonth(provider_.year(), provider_.month())).toMSecsSinceEpoch());
  // The part before the first space: "Jan 2025" gives "Jan".
  const QString monthName = monthLabel.section(QLatin1Char(' '), 0, 0);
  const QDate today = now.toLocalTime().date();

  schedule::ScheduleList::Options options;
  options.emptyText = QStringLiteral("Nothing scheduled this month.");
  options.showDone = showDone_;
  options.showKind = true;
  // The tap callbacks are handed to the list, so they check that the panel still exists. They copy
  // the kind because the item reference is only good during the call.
  QPointer<BillsOverviewPanel> self(this);
  options.tapFor = [self](const ScheduleItem& item) -> std::function<void()> {
    return [self, kind = item.kind] {
      if (self && self->openKind_) self->openKind_(kind);
    };
  };

  // While the layout stays, the shown build is brought up to date in place:
  // building every part again costs more than a frame.
  if (body_ && !loading_ && wide == wide_ && hasTransfers == builtTransfers_ && withCards == builtCards_) {
    // The parts exist here: the last build was not the spinner, so it made them all. The type
    // cards need no update, as they depend only on whether there are transfers.
    monthNav_->setLabel(monthLabel);
    for (const auto& [kind, chip] : chips_) chip->setHighlighted(kindFilter_ == kind);
    {
      // Without the blocker a changed state would emit toggled and enter rebuild() again from
      // within.
      const QSignalBlocker block(showDoneSwitch_);
      showDoneSwitch_->setChecked(showDone_);
    }
    list_->setItems(listed, now, options);
    // The summary reads the items and, for its "in 2 days", today's date.
    if (items != summaryItems_ || today != summaryDay_ || monthName != summaryMonth_) {
      auto* summary =
          new schedule::ScheduleSummary(items, now, monthName, std::nullopt, nullptr, summary_->parentWidget());
      // replaceWidget() hands back the old layout item, which is then the caller's to delete. That
      // doesn't delete the old summary widget, so it is discarded separately.
      delete summary_->parentWidget()->layout()->replaceWidget(summary_, summary);
      discardWidget(summary_);
      summary_ = summary;
      summaryItems_ = items;
      summaryDay_ = today;
      summaryMonth_ = monthName;
    }
    return;
  }

  startBody();
  loading_ = false;
  // These flags describe the body about to be built. The next rebuild() compares against them to
  // choose the update in place, and resizeEvent() uses wide_ to notice a crossing.
  wide_ = wide;
  builtTransfers_ = hasTransfers;
  builtCards_ = withCards;

  summaryItems_ = items;
  summaryDay_ = today;
  summaryMonth_ = monthName;
  // The columns join the body while empty and each part is made inside its
  // column: a built tree moved in is styled and measured again, part by part
  // (and a scroll area moved with its content re-measures all of it).
  BillsOverviewProvider* p = &provider_;
  auto addNav = [&](QVBoxLayout* column) {
    monthNav_ = new ScheduleMonthNav(monthLabel, [p] { p->prevMonth(); }, [p] { p->nextMonth(); },
                                     column->parentWidget());
    column->addWidget(monthNav_);
  };
  // Once dismissed, the cards and the space below them are left out and typeCards_ stays null.
  auto addCards = [&](QVBoxLayout* column) {
    if (!withCards) return;
    typeCards_ = new schedule::ScheduleTypeCards(
        hasTransfers, [p] { p->dismissExplainer(QStringLiteral("overview")); }, column->parentWidget());
    column->addWidget(typeCards_);
    column->addSpacing(14);
  };
  auto addSummary = [&](QVBoxLayout* column) {
    summary_ = new schedule::ScheduleSummary(items, now, monthName, std::nullopt, nullptr, column->parentWidget());
    column->addWidget(summary_);
  };
  auto addList = [&](QVBoxLayout* column) {
    column->addWidget(buildControls(hasTransfers));
    list_ = new schedule::ScheduleList(listed, now, options, column->parentWidget());
    column->addWidget(list_);
  };
  // In the wide layout the month stays in place above two columns that scroll on their own. In the
  // narrow one everything, the month included, scrolls in a single column.
  if (wide_) {
    addNav(bodyLayout);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    QVBoxLayout* left = nullptr;
    columns->addWidget(scrollColumn(left), 1);
    columns->addWidget(makeDivider(Qt::Vertical));
    QVBoxLayout* right = nullptr;
    QScrollArea* side = scrollColumn(right);
    // The summary keeps 420 px and the list takes the rest, so at 900 px the list's column has 480
    // less the divider.
    side->setFixedWidth(kSummaryWidth);
    columns->addWidget(side);
    bodyLayout->addLayout(columns, 1);
    addCards(left);
    addList(left);
    // Takes up spare height, so short content stays at the top and is not spread out.
    left->addStretch(1);
    addSummary(right);
    right->addStretch(1);
  } else {
    QVBoxLayout* column = nullptr;
    bodyLayout->addWidget(scrollColumn(column), 1);
    addNav(column);
    addCards(column);
    addSummary(column);
    column->addSpacing(16);
    addList(column);
    column->addStretch(1);
  }
  // Laid out now, before the first frame: the columns' scroll bars are
  // decided only when their content is laid out, and a bar that appears
  // after the first frame narrows every part and paints the window again.
  if (isVisible()) {
    // A child added to a visible parent stays hidden until shown, so it is shown before the
    // pending layout requests are sent.
    body_->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
  // Positions are restored only if the number of columns is the same. A change between wide and
  // narrow, two columns against one, starts at the top, as does the first build after the spinner.
  if (scrollValues.size() == scrolls_.size() && !scrollValues.empty()) {
    // The kept scroll position may lie past the first screen's rows.
    list_->buildPendingRows();
    // The new columns get their heights on the next layout pass.
    QPointer<QWidget> body(body_);
    std::vector<QPointer<QScrollArea>> scrolls(scrolls_.begin(), scrolls_.end());
    // The timer is tied to this body and does not fire if another build has deleted it first. A
    // position past the end of a shorter list is limited to the scroll bar's maximum.
    QTimer::singleShot(0, body_, [body, scrolls, scrollValues] {
      for (size_t i = 0; i < scrolls.size(); ++i)
        if (scrolls[i]) scrolls[i]->verticalScrollBar()->setValue(scrollValues[i]);
    });
  }
}

}  // namespace cw
