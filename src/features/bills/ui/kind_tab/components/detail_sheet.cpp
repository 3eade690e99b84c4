/*
 * Builds the detail sheet of one schedule source and opens it as a side panel or a page. A
 * provider lookup is condensed into a SourceSummary, from which rebuild() draws the header block
 * and the buttons; an empty lookup shows the removed text instead. The view listens to its
 * provider, so a change made through a button or elsewhere comes back as a notification and a
 * fresh rebuild(), not as an edit of single labels. Two entry points share one presenter: one
 * borrows the caller's provider, the other hands the view a provider to own.
 */
#include "features/bills/ui/kind_tab/components/detail_sheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/bills/bills_overview_provider.h"
#include "features/bills/ui/kind_tab/components/detail_sections.h"
#include "features/bills/ui/kind_tab/kind_actions.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {
namespace {

// Any frequency other than the three tested reads as monthly, and only then does dueDayOfMonth
// matter.
QString transferCadence(const RecurringBill& t) {
  if (t.frequency == u"weekly") return QStringLiteral("Weekly");
  if (t.frequency == u"yearly") return QStringLiteral("Yearly");
  if (t.frequency == u"daily") return QStringLiteral("Daily");
  return QStringLiteral("Monthly - on the ") + ordinalDay(int(t.dueDayOfMonth));
}

// The yearly cycle is stored as "annual" here, where transfers store "yearly". An unknown cycle
// counts as monthly, and a missing billingDay drops the "due on" part. A custom cycle of 10 days
// gives "Every 10 days"; with no interval stored it gives "Every ? days".
QString subscriptionCadence(const SubscriptionRow& s) {
  if (s.billingCycle == u"annual") return QStringLiteral("Yearly");
  if (s.billingCycle == u"weekly") return QStringLiteral("Weekly");
  if (s.billingCycle == u"custom")
    return QStringLiteral("Every ") +
           (s.repeatIntervalDays ? QString::number(*s.repeatIntervalDays) : QStringLiteral("?")) +
           QStringLiteral(" days");
  if (!s.billingDay) return QStringLiteral("Monthly");
  return QStringLiteral("Monthly - due on the ") + ordinalDay(int(*s.billingDay));
}

// Unlike the two above, an unknown frequency falls to "Irregular" rather than to a monthly text.
QString presetCadence(const PaycheckPreset& p) {
  if (p.payFrequency == u"weekly") return QStringLiteral("Weekly");
  if (p.payFrequency == u"biweekly") return QStringLiteral("Every 2 weeks");
  if (p.payFrequency == u"semimonthly") return QStringLiteral("Twice a month");
  if (p.payFrequency == u"monthly") return QStringLiteral("Monthly");
  return QStringLiteral("Irregular");
}

}  // namespace

// Each case breaks out to the nullopt at the end when its lookup finds nothing, so callers have
// one test for a missing source. The stored isActive is a number, and only 1 counts as active. A
// card payment has no summary at all, so a view opened on that kind shows the removed text.
std::optional<SourceSummary> sourceSummary(const BillsOverviewProvider& vm, ScheduleKind kind, const QString& id) {
  switch (kind) {
    case ScheduleKind::transfer:
      if (const auto t = vm.transfer(id)) return SourceSummary{t->name, t->expectedAmount, transferCadence(*t), t->isActive == 1};
      break;
    case ScheduleKind::subscription:
      if (const auto s = vm.subscription(id)) return SourceSummary{s->name, s->amount, subscriptionCadence(*s), s->isActive == 1};
      break;
    case ScheduleKind::bill:
      if (const auto b = vm.bill(id))
        return SourceSummary{b->name, b->expectedAmount,
                             QStringLiteral("Monthly - due on the ") + ordinalDay(int(b->dueDayOfMonth)),
                             b->isActive == 1};
      break;
    case ScheduleKind::paycheck:
      if (const auto p = vm.preset(id)) return SourceSummary{p->name, p->typicalNet, presetCadence(*p), p->isActive == 1};
      break;
    case ScheduleKind::cardPayment: break;  // the card's own page tells it
  }
  return std::nullopt;
}

// Pending and awaiting share one word, and a passed date reads "scheduled". The switch has no
// default, which lets a compiler warn when a new status is left out; the empty string after it
// covers a value outside the enum.
QString detailStatusLabel(ScheduleStatus status) {
  switch (status) {
    case ScheduleStatus::paid: return QStringLiteral("done");
    case ScheduleStatus::received: return QStringLiteral("received");
    case ScheduleStatus::pending:
    case ScheduleStatus::awaiting: return QStringLiteral("pending");
    case ScheduleStatus::skipped: return QStringLiteral("skipped");
    case ScheduleStatus::overdue: return QStringLiteral("overdue");
    case ScheduleStatus::notLogged: return QStringLiteral("not logged");
    case ScheduleStatus::expected: return QStringLiteral("expected");
    case ScheduleStatus::upcoming: return QStringLiteral("upcoming");
    case ScheduleStatus::passed: return QStringLiteral("scheduled");
  }
  return {};
}

// Moving the unique_ptr does not move the provider itself, so vm may refer to the very object that
// owned holds. The column starts as the removed label at index 0 and a stretch at the end;
// rebuild() counts on this when it inserts the other blocks between them.
ScheduleDetailView::ScheduleDetailView(BillsOverviewProvider& vm, ScheduleKind kind, QString sourceId,
                                       std::unique_ptr<BillsOverviewProvider> owned, QWidget* parent)
    : QWidget(parent), owned_(std::move(owned)), vm_(vm), kind_(kind), sourceId_(std::move(sourceId)) {
  setObjectName(QStringLiteral("ScheduleDetailView"));
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(20, 16, 20, 24);
  column_->setSpacing(0);
  removed_ = makeLabel(QString::fromUtf8(kRemovedText), TextRole::BodyLarge, true);
  removed_->setObjectName(QStringLiteral("detailRemoved"));
  removed_->setAlignment(Qt::AlignCenter);
  removed_->setMinimumHeight(160);
  column_->addWidget(removed_);
  column_->addStretch(1);
  scroll->setWidget(content);
  outer->addWidget(scroll);
  // The callback holds a guarded pointer, so a notification that finds the view gone does nothing.
  // The first rebuild() below is called by hand because registering a listener is not relied on to
  // draw the current state.
  QPointer<ScheduleDetailView> self(this);
  listener_ = vm_.addListener([self] {
    if (self) self->rebuild();
  });
  rebuild();
}

// The listener goes first, while the provider still exists, so that disposing an owned provider
// cannot call back into a half-destroyed view. Child widgets are deleted later by the QWidget
// base, after owned_ is released, so their destructors must not use the provider.
ScheduleDetailView::~ScheduleDetailView() {
  vm_.removeListener(listener_);
  if (owned_) owned_->dispose();
}

// isHidden() tells whether the label itself was hidden. isVisible() would also be false while the
// sheet is not yet on screen.
bool ScheduleDetailView::showsRemoved() const { return !removed_->isHidden(); }

// Finds the lines by object name, so the "Nothing due in" line, which carries the same name, is
// returned too.
QStringList ScheduleDetailView::thisMonthLines() const {
  QStringList out;
  for (const QLabel* l : findChildren<QLabel*>(QStringLiteral("thisMonthLine"))) out.append(l->text());
  return out;
}

// The page route is tried first, then the overlay. A view inside neither is left as it is.
void ScheduleDetailView::close() {
  if (FormRoute* route = FormRoute::of(this)) route->close();
  else if (ModalOverlay* overlay = ModalOverlay::enclosing(this)) overlay->finish();
}

// The top and the buttons are thrown away and made anew, while the history section is kept, since
// it runs its own stream and would otherwise have to start again. A source that is missing now may
// turn up at a later notification, and then the same steps bring everything back.
void ScheduleDetailView::rebuild() {
  const std::optional<SourceSummary> s = sourceSummary(vm_, kind_, sourceId_);
  discardWidget(top_);
  discardWidget(buttons_);
  top_ = nullptr;
  buttons_ = nullptr;
  removed_->setVisible(!s);
  if (history_) history_->setVisible(bool(s));
  if (!s) return;
  top_ = buildTop(*s);
  // The indexes depend on the order of insertion: removed label 0, top 1, history 2, buttons 3,
  // then the stretch. On a later run the kept history sits at 1 until the new top pushes it to 2,
  // so the top must go in before the buttons.
  column_->insertWidget(1, top_);
  // Made only once a source has been found. From then on it is hidden or shown, and told the
  // viewed month.
  if (!history_) {
    history_ = new HistorySection(vm_.database(), kind_, sourceId_, vm_.year(), vm_.month(), kindColor(kind_));
    column_->insertWidget(2, history_);
  } else {
    history_->setViewedMonth(vm_.year(), vm_.month());
  }
  buttons_ = buildButtons(*s);
  column_->insertWidget(3, buttons_);
}

QWidget* ScheduleDetailView::buildTop(const SourceSummary& s) {
  const ColorScheme& c = appColors();
  const QColor color = kindColor(kind_);
  auto* top = new QWidget;
  auto* column = new QVBoxLayout(top);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  header->addWidget(new IconView(kindIcon(kind_), 28, color), 0, Qt::AlignTop);
  auto* name = makeWrappedLabel(s.name, TextRole::TitleLarge);
  name->setObjectName(QStringLiteral("detailName"));
  // Limits a wrapped name to two lines with 2 pixels to spare: a line spacing of 28 gives 28 * 2 +
  // 2 = 58.
  name->setMaximumHeight(QFontMetrics(name->font()).lineSpacing() * 2 + 2);
  header->addWidget(name, 1);
  auto* closeButton = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"));
  closeButton->setObjectName(QStringLiteral("detailClose"));
  QPointer<ScheduleDetailView> self(this);
  connect(closeButton, &QToolButton::clicked, this, [self] {
    if (self) self->close();
  });
  header->addWidget(closeButton, 0, Qt::AlignTop);
  column->addLayout(header);
  column->addSpacing(6);

  auto* amount = makeToneLabel((kind_ == ScheduleKind::paycheck ? QStringLiteral("+") : QString()) +
                                   formatCurrency(s.amount),
                               TextRole::HeadlineSmall, color, true);
  amount->setObjectName(QStringLiteral("detailAmount"));
  column->addWidget(amount);
  auto* cadence = makeLabel(s.cadence + (s.active ? QString() : QStringLiteral(" - paused")), TextRole::BodyMedium, true);
  cadence->setObjectName(QStringLiteral("detailCadence"));
  column->addWidget(cadence);

  auto* thisMonth = new DetailSection(QStringLiteral("This month"));
  bool any = false;
  for (const ScheduleItem& item : vm_.items()) {
    // Both kind and id must match, as ids are looked up per kind. A source can have several items
    // in the month, and each gets its own line.
    if (item.kind != kind_ || item.scheduleSourceId() != sourceId_) continue;
    any = true;
    auto* line = makeLabel(formatMonthShort(item.date) + QLatin1Char(' ') + QString::number(item.date.date().day()) +
                               QStringLiteral(" - ") + detailStatusLabel(item.status),
                           TextRole::BodyMedium);
    line->setObjectName(QStringLiteral("thisMonthLine"));
    thisMonth->rows()->addWidget(line);
  }
  if (!any) {
    auto* none = makeLabel(QStringLiteral("Nothing due in ") +
                               formatMonthLong(QDateTime(QDate(vm_.year(), vm_.month(), 1), QTime(0, 0))) +
                               QStringLiteral("."),
                           TextRole::BodyMedium, true);
    none->setObjectName(QStringLiteral("thisMonthLine"));
    thisMonth->rows()->addWidget(none);
  }
  column->addWidget(thisMonth);

  if (kind_ == ScheduleKind::subscription) {
    // Reads the row again because the summary carries no reminder fields.
    if (const auto sub = vm_.subscription(sourceId_)) {
      auto* reminder = new DetailSection(QStringLiteral("Reminder"));
      const bool on = sub->notifyEnabled == 1;
      const qint64 days = sub->notifyDaysBefore;
      // Only 1 is singular: "1 day before", but "0 days before" and "3 days before".
      const QString subtitle = on ? QString::number(days) + QStringLiteral(" day") +
                                        (days == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" before")
                                  : QStringLiteral("Off");
      auto* row = new QHBoxLayout;
      row->setSpacing(12);
      row->addWidget(new IconView(MaterialIcon::Notifications, 22, c.onSurfaceVariant));
      auto* texts = new QVBoxLayout;
      texts->setSpacing(2);
      texts->addWidget(makeLabel(QStringLiteral("Remind me on billing day"), TextRole::BodyLarge));
      auto* sub2 = makeLabel(subtitle, TextRole::BodySmall, true);
      sub2->setObjectName(QStringLiteral("reminderSubtitle"));
      texts->addWidget(sub2);
      row->addLayout(texts, 1);
      auto* toggle = new QCheckBox;
      toggle->setObjectName(QStringLiteral("reminderSwitch"));
      toggle->setAccessibleName(QStringLiteral("Remind me on billing day"));
      // Set before the signal is connected; the other way round, drawing a switch that is on would
      // itself write to the database.
      toggle->setChecked(on);
      AppDatabase* db = &vm_.database();
      // The id is copied into the slot because sub ends with this block. A successful write
      // redraws nothing here.
      connect(toggle, &QCheckBox::toggled, this, [self, db, id = sub->id, on](bool wanted) {
        try {
          subscriptionsDao(*db).setNotifyEnabled(id, wanted);
        } catch (const std::exception& e) {
          // The switch goes back to what is stored.
          AppErrorLogger::log(QStringLiteral("Error saving subscription reminder"), e);
          if (self) self->rebuild();
        }
        (void)on;
      });
      row->addWidget(toggle);
      reminder->rows()->addLayout(row);
      column->addWidget(reminder);
    }
  } else if (kind_ == ScheduleKind::transfer && s.active) {
    auto* reminder = new DetailSection(QStringLiteral("Reminder"));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new IconView(MaterialIcon::Notifications, 18, c.onSurfaceVariant));
    auto* text = makeLabel(QStringLiteral("Reminder on the due date"), TextRole::BodyMedium, true);
    text->setObjectName(QStringLiteral("transferReminder"));
    row->addWidget(text, 1);
    reminder->rows()->addLayout(row);
    column->addWidget(reminder);
  }
  return top;
}

QWidget* ScheduleDetailView::buildButtons(const SourceSummary& s) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("detailButtons"));
  box->setContentsMargins(0, 20, 0, 0);
  auto* flow = new FlowLayout(box, 8, 8);
  flow->setContentsMargins(0, 20, 0, 0);
  // Edit comes first for every kind. The rest depends on the kind and on whether the source is
  // paused, hence the negated active flag.
  QList<ActionEntry> entries{{ScheduleAction::edit, QStringLiteral("Edit"), MaterialIcon::Edit, true, false}};
  entries << sourceActions(kind_, !s.active);
  for (const ActionEntry& e : entries) {
    auto* b = makeButton(e.label, ButtonVariant::Outlined);
    b->setObjectName(QStringLiteral("detailButton"));
    const QColor ink = e.destructive ? appColors().error : appColors().primary;
    b->setIcon(materialIcon(e.icon, ink));
    b->setIconSize(QSize(18, 18));
    // The icon is already tinted with the same ink; the style sheet brings the text into line with
    // it.
    if (e.destructive) b->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(cssColor(ink)));
    QPointer<ScheduleDetailView> self(this);
    const int action = int(e.action);
    connect(b, &QPushButton::clicked, this, [self, action] {
      if (self) self->runSourceAction(action);
    });
    flow->addWidget(b);
  }
  return box;
}

// Only archive gets a follow-up. For other actions done stays empty, and the sheet remains open to
// be redrawn by the provider's notifications.
void ScheduleDetailView::runSourceAction(int action) {
  const auto a = ScheduleAction(action);
  QPointer<ScheduleDetailView> self(this);
  std::function<void()> done;
  if (a == ScheduleAction::archive)
    done = [self] {
      // Closes once the provider dropped the source; until then the view
      // shows the removed text as soon as it does.
      if (self && !sourceSummary(self->vm_, self->kind_, self->sourceId_)) self->close();
    };
  runActionReporting(this, vm_, a, kind_, sourceId_, std::nullopt, std::move(done));
}

namespace {

void presentDetailSheet(QWidget* context, ScheduleDetailView* view, std::function<void()> onClosed) {
  // The breakpoint itself belongs to the panel: a window 600 wide gets the panel, one of 599 the
  // page.
  if (windowWidthOf(context) >= kDetailPanelBreakpoint) {
    ModalOverlay* overlay = ModalOverlay::open(context, view, OverlayOptions::rightPanel(kDetailPanelWidth));
    if (onClosed)
      QObject::connect(overlay, &ModalOverlay::finished, overlay, [onClosed](const QVariant&) { onClosed(); });
    return;
  }
  QPointer<ScheduleDetailView> page(view);
  // The builder below captures this flag by reference, so it has to run before openFormAsPage()
  // returns.
  bool used = false;
  openFormAsPage(
      context,
      [page, &used](bool) -> QWidget* {
        used = true;
        return page;
      },
      [onClosed](const QVariant&) {
        if (onClosed) onClosed();
      });
  // If the builder was not run, no page took the view, and it is deleted here.
  if (!used) delete view;
}

}  // namespace

// The caller's provider must outlive the view, whose destructor still removes its listener from
// it.
void showScheduleDetail(QWidget* context, BillsOverviewProvider& vm, ScheduleKind kind, const QString& sourceId,
                        std::function<void()> onClosed) {
  presentDetailSheet(context, new ScheduleDetailView(vm, kind, sourceId), std::move(onClosed));
}

void openScheduleSourceDetail(QWidget* context, ScheduleKind kind, const QString& sourceId,
                              std::function<void()> onClosed) {
  auto provider = std::make_unique<BillsOverviewProvider>(AppSession::current()->database(),
                                                          BillsOverviewProvider::Options{.createPendingTransfers = false});
  // Taken before the move below, after which provider is null.
  BillsOverviewProvider& vm = *provider;
  // The view owns the provider from here: closing the sheet, or a failure to
  // show it, disposes it with the view.
  auto* view = new ScheduleDetailView(vm, kind, sourceId, std::move(provider));
  try {
    presentDetailSheet(context, view, std::move(onClosed));
  } catch (...) {
    delete view;
    throw;
  }
}

}  // namespace cw::schedule
