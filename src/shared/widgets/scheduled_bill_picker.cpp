/*
 * Lists a month's unpaid bills and subscriptions and lets the user link one of them to a payment.
 * ScheduledBillPicker loads the rows once, after its constructor, and only reports taps; it
 * changes its marks when the owner calls setSelection(). ScheduledPickerSheet is such an owner: it
 * turns each tap into result_, feeds the ids back to the picker and finishes the enclosing overlay
 * with the result on Done. showScheduledBillPickerAdaptive() opens that sheet and unpacks the
 * overlay's QVariant for the caller.
 */
#include "shared/widgets/scheduled_bill_picker.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

// Lets the result travel through the overlay in a QVariant. The macro specialises a Qt template,
// so it stands outside the namespace and before the first fromValue() or value() of this type.
Q_DECLARE_METATYPE(cw::ScheduledPickerResult)

namespace cw {

std::vector<SubscriptionRow> unpaidSubscriptions(AppDatabase& db, qint64 month, const std::optional<QString>& keepId) {
  SubscriptionsDao dao = subscriptionsDao(db);
  const std::vector<SubscriptionRow> all = dao.getAll();
  const QSet<QString> paid = dao.getPaidForPeriod(all, month);
  std::vector<SubscriptionRow> out;
  // The order of getAll() is kept. With A and B paid, C unpaid and keepId B, the result is B and
  // C, so a linked subscription stays in the list after it is paid.
  for (const SubscriptionRow& s : all)
    if (!paid.contains(s.id) || (keepId && s.id == *keepId)) out.push_back(s);
  return out;
}

bool hasScheduledPaymentOptions(qint64 month) {
  // A form built while a lock or a restore swaps the session has none to read.
  AppSession* session = AppSession::current();
  if (!session) return false;
  AppDatabase& db = session->database();
  // Bills are asked first, and one unpaid bill is enough to skip the subscription queries. No
  // keepId is passed below, so a paid subscription does not count as an option.
  if (!recurringBillsDao(db).getUnpaidBillsForMonth(month).empty()) return true;
  return !unpaidSubscriptions(db, month).empty();
}

ScheduledBillPicker::ScheduledBillPicker(Config config, QWidget* parent) : QWidget(parent), config_(std::move(config)) {
  setObjectName(QStringLiteral("ScheduledBillPicker"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  draw();
  QPointer<ScheduledBillPicker> self(this);
  // The queries wait for the event loop, so the constructor returns at once with the loading bar
  // in place and isLoading() true.
  QTimer::singleShot(0, this, [self] {
    if (self) self->load();
  });
}

// Replaces both ids, so passing an empty one clears that mark. It does not call the change
// callbacks, which is why an owner can call it from inside them without a loop.
void ScheduledBillPicker::setSelection(std::optional<QString> billId, std::optional<QString> subscriptionId) {
  config_.selectedBillId = std::move(billId);
  config_.selectedSubscriptionId = std::move(subscriptionId);
  draw();
}

void ScheduledBillPicker::load() {
  // Comes before current() is dereferenced below; while locked the picker keeps its loading bar.
  if (!AppSession::isUnlocked()) return;
  // A failed query leaves the picker loading.
  try {
    AppDatabase& db = AppSession::current()->database();
    bills_ = recurringBillsDao(db).getUnpaidBillsForMonth(config_.month);
    std::vector<SubscriptionRow> subs = unpaidSubscriptions(db, config_.month, config_.selectedSubscriptionId);
    if (config_.cardId) {
      // Subscriptions linked to the given card move to the front, and both groups keep their
      // order: A, B, C with B and C on the card become B, C, A.
      std::stable_partition(subs.begin(), subs.end(),
                            [&](const SubscriptionRow& s) { return s.linkedCardId == config_.cardId; });
    }
    subscriptions_ = std::move(subs);
    // Set only after both queries have succeeded. If the second one throws, bills_ may be filled
    // already, but draw() still shows the loading bar and not half a list.
    loaded_ = true;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("ScheduledBillPicker load failed"), e);
    return;
  }
  draw();
}

// Rebuilds the whole column from loaded_, the two lists and config_, as one of three views:
// loading, nothing to pick, or the rows. It can run inside a row's own click, when the owner's
// callback calls setSelection().
void ScheduledBillPicker::draw() {
  clearLayoutLater(column_);
  const ColorScheme& c = appColors();
  if (!loaded_) {
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("loadingBar"));
    // An empty range makes the bar a busy indicator with no percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    column_->addWidget(bar);
    return;
  }
  if (bills_.empty() && subscriptions_.empty()) {
    QLabel* none =
        makeWrappedLabel(QStringLiteral("No unpaid scheduled bills or subscriptions this month."), TextRole::BodySmall);
    none->setObjectName(QStringLiteral("noneText"));
    none->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
    column_->addWidget(none);
    return;
  }
  auto heading = [&](const QString& text) {
    QLabel* h = makeLabel(text, TextRole::LabelSmall);
    h->setObjectName(QStringLiteral("heading"));
    h->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; letter-spacing: 0.8px;").arg(cssColor(c.outline)));
    column_->addWidget(h);
  };
  auto row = [&](const QString& id, const QString& name, const QString& sub, bool selected) {
    auto* r = new ClickableRow;
    r->setProperty("rowId", id);
    auto* h = new QHBoxLayout(r);
    h->setContentsMargins(8, 4, 8, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(makeLabel(name, TextRole::BodyMedium));
    texts->addWidget(makeLabel(sub, TextRole::BodySmall, true));
    h->addLayout(texts, 1);
    auto* mark = new IconView(selected ? MaterialIcon::CheckCircle : MaterialIcon::RadioButtonUnchecked, 22,
                              selected ? c.primary : c.outline);
    mark->setObjectName(selected ? QStringLiteral("selectedMark") : QStringLiteral("emptyMark"));
    h->addWidget(mark);
    column_->addWidget(r);
    return r;
  };
  if (!bills_.empty()) {
    // Bills alone need no heading; it appears only to set them apart from subscriptions below.
    if (!subscriptions_.empty()) heading(QStringLiteral("BILLS"));
    for (const RecurringBill& b : bills_) {
      const bool selected = config_.selectedBillId == b.id;
      ClickableRow* r = row(b.id, b.name, formatCurrency(b.expectedAmount), selected);
      // The handler keeps its own copies of the bill and of its selected state. A tap on a
      // selected row passes an empty optional, which means unlink; a tap on another row passes
      // that row's data. The next draw() makes new handlers with the new state.
      connect(r, &ClickableRow::clicked, this, [this, b, selected] {
        if (config_.onBillChanged) config_.onBillChanged(selected ? std::nullopt : std::optional(b));
      });
    }
  }
  if (!subscriptions_.empty()) {
    heading(QStringLiteral("SUBSCRIPTIONS"));
    for (const SubscriptionRow& s : subscriptions_) {
      const bool selected = config_.selectedSubscriptionId == s.id;
      ClickableRow* r = row(s.id, s.name, formatCurrency(s.amount) + QStringLiteral("/") + s.billingCycle, selected);
      connect(r, &ClickableRow::clicked, this, [this, s, selected] {
        if (config_.onSubscriptionChanged) config_.onSubscriptionChanged(selected ? std::nullopt : std::optional(s));
      });
    }
  }
}

namespace {

// The sheet's state: the nine values, starting from the two ids.
class ScheduledPickerSheet : public QWidget {
 public:
  ScheduledPickerSheet(qint64 month, std::optional<QString> billId, std::optional<QString> subscriptionId,
                       std::optional<QString> cardId, bool dialog) {
    // Only the ids are known at the start. If the user presses Done without tapping a row, the
    // names, amounts and categories in the result are still empty.
    result_.billId = std::move(billId);
    result_.subscriptionId = std::move(subscriptionId);
    setObjectName(QStringLiteral("ScheduledPickerSheet"));
    const ColorScheme& c = appColors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, dialog ? 20 : 10, 20, 16);
    column->setSpacing(12);
    if (!dialog) {
      column->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);
    }
    auto* head = new QHBoxLayout;
    head->addWidget(new IconView(MaterialIcon::Event, 22, c.primary));
    QLabel* title = makeLabel(QStringLiteral("Mark as Scheduled Payment"), TextRole::TitleMedium);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    head->addWidget(title, 1);
    column->addLayout(head);
    ScheduledBillPicker::Config config;
    config.month = month;
    config.selectedBillId = result_.billId;
    config.selectedSubscriptionId = result_.subscriptionId;
    config.cardId = std::move(cardId);
    config.onBillChanged = [this](std::optional<RecurringBill> b) {
      // Everything is cleared first, for both kinds, so after a tap the result names a bill or a
      // subscription but never both. Tapping a subscription while a bill is linked drops the bill,
      // and tapping the linked row leaves all nine fields empty.
      result_ = {};
      if (b) {
        result_.billId = b->id;
        result_.billName = b->name;
        result_.billAmount = b->expectedAmount;
        result_.billCategoryId = b->categoryId;
        result_.billNotes = b->notes;
      }
      // The picker does not mark the tapped row by itself, so the new ids go back to it here.
      picker_->setSelection(result_.billId, result_.subscriptionId);
    };
    config.onSubscriptionChanged = [this](std::optional<SubscriptionRow> s) {
      result_ = {};
      if (s) {
        result_.subscriptionId = s->id;
        result_.subscriptionName = s->name;
        result_.subscriptionAmount = s->amount;
        result_.subscriptionCategoryId = s->categoryId;
      }
      picker_->setSelection(result_.billId, result_.subscriptionId);
    };
    // The callbacks above use picker_ through this, and they run only on a tap, when it has been
    // set.
    picker_ = new ScheduledBillPicker(std::move(config));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(picker_);
    scroll->setMinimumHeight(160);
    column->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Outlined);
    cancel->setObjectName(QStringLiteral("cancelScheduled"));
    QPushButton* done = makeButton(QStringLiteral("Done"), ButtonVariant::Filled);
    done->setObjectName(QStringLiteral("doneScheduled"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(done, 1);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] {
      // Finishes without a result, which the caller sees as an empty optional.
      if (ModalOverlay* o = ModalOverlay::enclosing(this)) o->finish();
    });
    connect(done, &QPushButton::clicked, this, [this] {
      // Done gives a result even when nothing is linked. A caller can so tell "unlinked" (a result
      // with empty ids) from "cancelled" (no result).
      if (ModalOverlay* o = ModalOverlay::enclosing(this)) o->finish(QVariant::fromValue(result_));
    });
  }

 private:
  ScheduledPickerResult result_;
  ScheduledBillPicker* picker_ = nullptr;
};

}  // namespace

ModalOverlay* showScheduledBillPickerAdaptive(QWidget* context, qint64 month,
                                              const std::optional<QString>& selectedBillId,
                                              const std::optional<QString>& selectedSubscriptionId,
                                              std::function<void(std::optional<ScheduledPickerResult>)> onDone,
                                              const std::optional<QString>& cardId) {
  // The same breakpoint is passed to openPickerAdaptive() below, so the sheet's margins and drag
  // handle are chosen by the same width limit as its frame.
  const bool dialog = windowWidthOf(context) >= kScheduledPickerBreakpoint;
  auto* sheet = new ScheduledPickerSheet(month, selectedBillId, selectedSubscriptionId, cardId, dialog);
  return openPickerAdaptive(
      context, sheet,
      [onDone = std::move(onDone)](const QVariant& r) {
        if (!onDone) return;
        // A dismissal arrives as an invalid QVariant, which cannot convert and becomes an empty
        // optional.
        onDone(r.canConvert<ScheduledPickerResult>() ? std::optional(r.value<ScheduledPickerResult>()) : std::nullopt);
      },
      kScheduledPickerBreakpoint, kScheduledPickerDialogWidth, kScheduledPickerDialogWidth);
}

}  // namespace cw
