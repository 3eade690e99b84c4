/*
 * Shows one month of recurring bills as a month bar above a body that is thrown away and built
 * anew from the last data set. setData() stores the bills, the payments and the day to judge them
 * by, then rebuild() adds up the totals once and picks the empty state, the narrow list with its
 * footer, or the wide list beside a detail panel. Each row works out its flags when it is built
 * and takes its colours, texts, menu and tap action from them. Clicks leave through the callbacks
 * in BillChecklistActions; nothing here writes data, so a change shows only after the next
 * setData().
 */
#include "features/recurring_bills/ui/components/bill_checklist.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/widgets/color_mix.h"
#include "shared/widgets/month_bar.h"
#include "features/recurring_bills/ui/components/bill_ui_parts.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/day_ordinal.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// A small bold capitals label on a tint of its colour.
QLabel* statusBadge(const QString& text, const QColor& color) {
  // The text is drawn as passed, so callers must supply the capitals themselves. %1 stands twice
  // in the style, which ties the border to the text colour.
  auto* badge = makeBoldLabel(text, TextRole::LabelSmall);
  badge->setObjectName(QStringLiteral("statusBadge"));
  QFont f = badge->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  badge->setFont(f);
  badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %1; border-radius: 4px;"
                                      " padding: 0px 5px;")
                           .arg(cssColor(color), cssColor(withScaledAlpha(color, 0.12))));
  return badge;
}

QLabel* methodChip(const QString& text) {
  auto* chip = makeLabel(text, TextRole::LabelSmall, true);
  chip->setObjectName(QStringLiteral("methodChip"));
  chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 1px 8px;")
                          .arg(cssColor(appColors().surfaceContainerHighest), cssColor(appColors().onSurfaceVariant)));
  return chip;
}

// A round badge: a glyph or a letter on a fill.
QWidget* circle(int side, const QColor& fill, std::optional<MaterialIcon> glyph, const QString& letter,
                const QColor& ink) {
  // A glyph wins over the letter, which is then ignored. Both sizes follow from side: 40 gives a
  // corner radius of 20, which makes the square a full circle, and a glyph of 20.
  auto* box = new QLabel;
  box->setObjectName(QStringLiteral("rowCircle"));
  box->setFixedSize(side, side);
  box->setAlignment(Qt::AlignCenter);
  box->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; color: %3; font-weight: 700;")
                         .arg(cssColor(fill))
                         .arg(side / 2)
                         .arg(cssColor(ink)));
  if (glyph) box->setPixmap(materialPixmap(*glyph, side / 2, ink, box->devicePixelRatioF()));
  else box->setText(letter);
  return box;
}

// Only exactly 1 takes the singular: 1 gives "1 bill", 0 gives "0 bills". Both words are read as
// Latin-1, so they must not hold other characters.
QString checklistPlural(int n, const char* one, const char* many) {
  return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

}  // namespace

// The tile comes back without a parent, so the caller has to put it in a layout. An empty onTap is
// allowed and makes the click do nothing.
QWidget* makeAddTile(const QString& label, std::function<void()> onTap, const QString& objectName) {
  auto* tile = new QPushButton(materialIcon(MaterialIcon::Add, appColors().primary), label);
  tile->setObjectName(objectName);
  setButtonVariant(tile, ButtonVariant::Outlined);
  tile->setMinimumHeight(44);
  tile->setCursor(Qt::PointingHandCursor);
  QObject::connect(tile, &QPushButton::clicked, tile, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
  return tile;
}

// --- BillRow -------------------------------------------------------------------

BillRow::BillRow(RecurringBill bill, std::optional<RecurringBillPayment> payment, bool isCurrentOrFuture,
                 const QDate& today, const BillChecklistActions& actions, QWidget* parent)
    : QWidget(parent), bill_(std::move(bill)), payment_(std::move(payment)), actions_(actions) {
  // The row is a snapshot: bill, payment and flags are settled here and not refreshed later. A
  // changed payment needs a new row, which BillChecklist::rebuild() makes.
  setObjectName(QStringLiteral("BillRow"));
  setCursor(Qt::PointingHandCursor);
  // Reads the members, not the parameters, because bill and payment have already been moved from.
  // A null pointer stands for a month without a payment.
  flags_ = bills::billRowFlags(bill_, payment_ ? &*payment_ : nullptr, isCurrentOrFuture, today);
  const ColorScheme& c = appColors();
  const QColor green = bills_ui::argb(bills::kPaidGreen), amber = bills_ui::argb(bills::kPendingAmber);
  using bills::RowState;
  const RowState state = flags_.state;
  // Outline is the neutral colour, kept by skipped bills and by open ones with no urgency. Overdue
  // is tested before due soon, so a bill flagged as both shows the error colour.
  QColor statusColor = c.outline;
  if (state == RowState::Paid) statusColor = green;
  else if (state == RowState::Pending) statusColor = amber;
  else if (state == RowState::Open && flags_.overdue) statusColor = c.error;
  else if (state == RowState::Open && flags_.dueSoon) statusColor = amber;

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 4, 10);
  row->setSpacing(12);
  switch (state) {
    case RowState::Paid:
      row->addWidget(circle(40, withScaledAlpha(green, 0.12), MaterialIcon::Check, {}, green));
      break;
    case RowState::Pending:
      row->addWidget(circle(40, withScaledAlpha(c.primaryContainer, 0.5), MaterialIcon::Schedule, {}, amber));
      break;
    case RowState::Skipped:
      row->addWidget(circle(40, c.surfaceContainerHighest, MaterialIcon::SkipNext, {}, c.onSurfaceVariant));
      break;
    // Only an open bill shows its initial; the other states have a glyph. Here overdue alone
    // changes the fill, while due soon keeps the ordinary primary colours and is told by the
    // status line and badge.
    case RowState::Open:
      row->addWidget(circle(40, withScaledAlpha(flags_.overdue ? c.errorContainer : c.primaryContainer, 0.5),
                            std::nullopt, bills::billInitial(bill_.name), flags_.overdue ? c.error : c.primary));
      break;
  }

  auto* text = new QVBoxLayout;
  text->setSpacing(4);
  auto* first = new QHBoxLayout;
  auto* name = bills_ui::semiBoldName(bill_.name, TextRole::TitleSmall);
  name->setObjectName(QStringLiteral("billName"));
  QFont nf = name->font();
  nf.setStrikeOut(state == RowState::Paid);
  name->setFont(nf);
  if (state == RowState::Paid) setMutedText(name);
  first->addWidget(name, 1);
  // A settled bill shows what was really paid, any other the expected amount. The payment is read
  // without a check, so settled must imply that payment_ holds a value.
  auto* amount = makeBoldLabel(formatCurrency(flags_.settled ? payment_->amountPaid : bill_.expectedAmount),
                               TextRole::TitleSmall);
  amount->setObjectName(QStringLiteral("billAmount"));
  if (flags_.settled) setMutedText(amount);
  first->addWidget(amount);
  text->addLayout(first);

  auto* second = new QHBoxLayout;
  second->setSpacing(6);
  // Every RowState has to set this label, as it is used right after the switch without a null
  // test. A new state needs a case here and in the circle switch above. Pending and Paid also read
  // payment_ directly and so depend on a payment being there.
  QLabel* line = nullptr;
  switch (state) {
    case RowState::Skipped: line = makeLabel(QStringLiteral("Skipped this month"), TextRole::BodySmall, true); break;
    case RowState::Pending: line = makeLabel(formatDate(payment_->datePaid), TextRole::BodySmall, true); break;
    case RowState::Paid:
      line = bills_ui::inked(makeLabel(QStringLiteral("Paid ") + formatDate(payment_->datePaid), TextRole::BodySmall),
                             green);
      break;
    case RowState::Open:
      // The neutral outline colour is swapped for onSurfaceVariant in the text; error and amber
      // pass through unchanged.
      line = bills_ui::inked(
          makeLabel(QStringLiteral("Due ") + ordinalDay(static_cast<int>(bill_.dueDayOfMonth)), TextRole::BodySmall),
          statusColor == c.outline ? c.onSurfaceVariant : statusColor);
      break;
  }
  line->setObjectName(QStringLiteral("billStatusLine"));
  second->addWidget(line);
  if (state == RowState::Pending) second->addWidget(statusBadge(QStringLiteral("PENDING"), amber));
  // The same precedence as for statusColor: at most one of the two badges appears, and overdue
  // wins.
  if (state == RowState::Open && flags_.overdue) second->addWidget(statusBadge(QStringLiteral("OVERDUE"), c.error));
  else if (state == RowState::Open && flags_.dueSoon)
    second->addWidget(statusBadge(QStringLiteral("DUE SOON"), amber));
  second->addStretch(1);
  second->addWidget(methodChip(bills::methodChipLabel(bill_.paymentMethod)));
  text->addLayout(second);
  row->addLayout(text, 1);

  if (hasLink()) {
    auto* portal = makeIconButton(MaterialIcon::OpenInBrowser, QStringLiteral("Open account portal"), true);
    portal->setObjectName(QStringLiteral("openPortal"));
    connect(portal, &QToolButton::clicked, this, [this] {
      if (actions_.onOpenPortal) actions_.onOpenPortal(bill_);
    });
    row->addWidget(portal);
  }
  // "Mark Paid" is offered only when the flags allow it, while history and edit are there in every
  // state. The entries capture this and look up their callback when chosen, so an unset callback
  // simply does nothing.
  bills_ui::MenuEntries entries;
  if (flags_.canMarkPaid)
    entries.push_back({QStringLiteral("Mark Paid"), [this] { if (actions_.onMarkPaid) actions_.onMarkPaid(bill_); }});
  entries.push_back({QStringLiteral("View History"), [this] { if (actions_.onViewHistory) actions_.onViewHistory(bill_); }});
  entries.push_back({QStringLiteral("Edit"), [this] { if (actions_.onEdit) actions_.onEdit(bill_); }});
  more_ = bills_ui::makeMoreMenu(this, entries, QStringLiteral("rowMenu"));
  row->addWidget(more_);

  // A press held for 500 ms opens the context sheet. The timer is single shot, so one press opens
  // it once at most. The flag is raised before the sheet opens so that the release that follows is
  // not taken for a tap.
  longPress_.setSingleShot(true);
  longPress_.setInterval(500);
  connect(&longPress_, &QTimer::timeout, this, [this] {
    longPressed_ = true;
    showContextSheet();
  });
}

// A missing link and an empty one count the same. The text of the link is not examined here.
bool BillRow::hasLink() const { return bill_.managementUrl && !bill_.managementUrl->isEmpty(); }

// What a tap means was decided with the flags in the constructor, so the tap and the "Mark Paid"
// menu entry both follow from the same computation.
void BillRow::tap() {
  switch (flags_.tap) {
    case bills::TapAction::MarkPaid:
      if (actions_.onMarkPaid) actions_.onMarkPaid(bill_);
      break;
    case bills::TapAction::ViewHistory:
      if (actions_.onViewHistory) actions_.onViewHistory(bill_);
      break;
    case bills::TapAction::None: break;
  }
}

QStringList BillRow::menuEntries() const { return bills_ui::menuTexts(more_); }

void BillRow::triggerMenuEntry(const QString& text) { bills_ui::triggerMenuText(more_, text); }

void BillRow::showContextSheet() {
  // The sheet works on copies and does not capture this, because a rebuild of the checklist can
  // delete the row while the sheet is still open.
  const RecurringBill bill = bill_;
  const bool link = hasLink();
  const BillChecklistActions actions = actions_;
  openAdaptiveSheet(this, [bill, link, actions](bool) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("billContextSheet"));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(8, 12, 8, 12);
    // Becomes null by itself when the sheet is deleted, so a late click does not reach a dead
    // widget.
    QPointer<QWidget> self(sheet);
    // Captures by reference, which is fine only because the helper is called before the builder
    // returns. The click handler inside outlives it and therefore holds self and run by value.
    auto entry = [&](MaterialIcon glyph, const QString& label, const QColor& ink,
                     std::function<void()> run) {
      auto* b = new QPushButton(materialIcon(glyph, ink), label);
      b->setObjectName(label);
      setButtonVariant(b, ButtonVariant::Text);
      b->setStyleSheet(QStringLiteral("text-align: left; color: %1; padding: 10px 16px;").arg(cssColor(ink)));
      // The sheet is closed before the action runs, so that a dialog opened by the action does not
      // start on top of it.
      QObject::connect(b, &QPushButton::clicked, b, [self, run = std::move(run)] {
        if (self) closeScreen(self);
        run();
      });
      column->addWidget(b);
    };
    if (link)
      entry(MaterialIcon::OpenInBrowser, QStringLiteral("Open Account Portal"), appColors().onSurface, [actions, bill] {
        if (actions.onOpenPortal) actions.onOpenPortal(bill);
      });
    entry(MaterialIcon::Archive, QStringLiteral("Archive"), appColors().error, [actions, bill] {
      if (actions.onArchive) actions.onArchive(bill);
    });
    return sheet;
  });
}

void BillRow::mousePressEvent(QMouseEvent* e) {
  // Only the left button arms the long press. Clearing the flag here keeps an earlier long press
  // from swallowing this tap.
  if (e->button() == Qt::LeftButton) {
    longPressed_ = false;
    longPress_.start();
  }
  QWidget::mousePressEvent(e);
}

void BillRow::mouseReleaseEvent(QMouseEvent* e) {
  // Read before the reset below, which would otherwise lose it. Released after 200 ms, the timer
  // is stopped before it fires and the press counts as a tap; released after 700 ms, it fired at
  // 500 and no tap follows. Letting go outside the row cancels the tap as well.
  const bool wasLong = longPressed_;
  longPress_.stop();
  longPressed_ = false;
  if (e->button() == Qt::LeftButton && !wasLong && rect().contains(e->position().toPoint())) {
    tap();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

void BillRow::contextMenuEvent(QContextMenuEvent* e) {
  // A context menu request opens the same sheet as a long press, without the wait. Accepting the
  // event keeps it from going on to the parent widget.
  e->accept();
  showContextSheet();
}

// --- SummaryFooter -------------------------------------------------------------

SummaryFooter::SummaryFooter(const bills::ChecklistTotals& t, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SummaryFooter"));
  // Without this attribute a plain QWidget subclass does not paint a style sheet background. The
  // id selector in the style keeps that background off the labels inside.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#SummaryFooter { background: %1; }").arg(cssColor(appColors().surfaceContainerHighest)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 10, 16, 12);
  column->setSpacing(2);
  auto* paid = makeBoldLabel(QStringLiteral("Paid: ") + formatCurrency(t.totalPaid) + QStringLiteral(" of ") +
                                 formatCurrency(t.totalExpected),
                             TextRole::TitleSmall);
  paid->setObjectName(QStringLiteral("footerPaid"));
  column->addWidget(paid);
  // Counts bills, not money: with 5 bills and 3 paid the line ends in "(2 bills)", and with none
  // left it is omitted. The amount comes from remaining(), whereas the detail panel uses
  // remainingClamped().
  const int left = t.totalCount - t.paidCount;
  if (left > 0) {
    auto* rest = makeLabel(QStringLiteral("Remaining: ") + formatCurrency(t.remaining()) + QStringLiteral(" (") +
                               checklistPlural(left, "bill", "bills") + QStringLiteral(")"),
                           TextRole::BodySmall, true);
    rest->setObjectName(QStringLiteral("footerRemaining"));
    column->addWidget(rest);
  }
}

// --- BillChecklist -------------------------------------------------------------

BillChecklist::BillChecklist(BillChecklistActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("BillChecklist"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  // Year, month and the empty callbacks are placeholders that rebuild() replaces. The bar itself
  // is made once and survives every rebuild.
  monthBar_ = new MonthBar(2000, 1, {}, {});
  column_->addWidget(monthBar_);
}

void BillChecklist::setData(BillChecklistData data, const QDate& today) {
  // The day is handed in and kept, so a rebuild caused by resizing judges due dates by the same
  // day. wide_ is measured before rebuild(), which depends on it, and the rebuild happens even if
  // the data is equal to the old.
  data_ = std::move(data);
  today_ = today;
  wide_ = width() >= kWideWidth;
  rebuild();
}

QList<BillRow*> BillChecklist::rows() const {
  // Searches the current body at any depth, since the rows sit inside cards within a scroll area.
  // Rows of a replaced body are not found, as that body has been let go.
  QList<BillRow*> out;
  if (!body_) return out;
  for (BillRow* r : body_->findChildren<BillRow*>()) out << r;
  return out;
}

void BillChecklist::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Rebuilds only when the width crosses kWideWidth; otherwise dragging the window edge would
  // recreate every row at each step.
  const bool wide = width() >= kWideWidth;
  if (wide != wide_) {
    wide_ = wide;
    rebuild();
  }
}

void BillChecklist::rebuild() {
  // For the current month or a later one the bar gets an empty callback for next, so there is no
  // step further ahead from there.
  monthBar_->setMonth(data_.month.year, data_.month.month, actions_.onPrevMonth,
                      data_.isCurrentOrFuture ? std::function<void()>() : actions_.onNextMonth);
  // Detaching takes the old body out of column_ at once, leaving room for the new one. The
  // deletion is deferred because a callback from one of its rows may have led here, and that row
  // must live until its event handler returns. The scroll position goes with the old body.
  if (body_) {
    body_->hide();
    body_->setParent(nullptr);
    body_->deleteLater();
  }
  // Computed once per rebuild and passed on, so the parts of the view that show totals agree with
  // each other.
  const bills::ChecklistTotals totals = bills::checklistTotals(data_.bills, data_.payments);
  body_ = new QWidget;
  body_->setObjectName(wide_ ? QStringLiteral("wideBills") : QStringLiteral("narrowBills"));
  auto* outer = new QVBoxLayout(body_);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  if (data_.bills.empty()) {
    outer->addWidget(buildEmptyState(), 1);
  } else if (!wide_) {
    outer->addWidget(buildList(totals), 1);
    outer->addWidget(new SummaryFooter(totals));
  } else {
    auto* centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QWidget;
    // Beyond 1100 pixels the frame stops growing and the layout centres it: a width of 1400 leaves
    // 150 free on either side. The stretches 58 and 42 then give roughly 638 pixels to the list
    // and 462 to the panel.
    frame->setMaximumWidth(1100);
    auto* split = new QHBoxLayout(frame);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);
    split->addWidget(buildList(totals), 58);
    split->addWidget(makeDivider(Qt::Vertical));
    split->addWidget(buildDetailPanel(totals), 42);
    centre->addWidget(frame, 1);
    outer->addLayout(centre, 1);
  }
  column_->addWidget(body_, 1);
}

QWidget* BillChecklist::buildEmptyState() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("EmptyState"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(32, 32, 32, 32);
  column->setSpacing(10);
  // One part of the spare height goes above and two parts below, which places the message somewhat
  // above the middle.
  column->addStretch(1);
  auto* icon = new IconView(MaterialIcon::Receipt, 56, appColors().onSurfaceVariant);
  column->addWidget(icon, 0, Qt::AlignHCenter);
  auto* title = makeBoldLabel(QStringLiteral("No recurring bills yet."), TextRole::TitleMedium);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  auto* hint = makeWrappedLabel(QStringLiteral("Add your fixed monthly obligations - rent, utilities, subscriptions."),
                                TextRole::BodyMedium, true);
  hint->setAlignment(Qt::AlignCenter);
  column->addWidget(hint);
  auto* add = makeButton(QStringLiteral("Add Recurring Bill"), ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("addRecurringBill"));
  add->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimary));
  connect(add, &QPushButton::clicked, this, [this] {
    if (actions_.onAdd) actions_.onAdd();
  });
  column->addWidget(add, 0, Qt::AlignHCenter);
  column->addStretch(2);
  return box;
}

QWidget* BillChecklist::buildList(const bills::ChecklistTotals&) {
  auto* content = new QWidget;
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(16, 12, 16, 16);
  list->setSpacing(8);
  const ColorScheme& c = appColors();
  for (const RecurringBill& b : data_.bills) {
    // Payments are looked up by bill id. A bill without an entry gets an empty optional, which the
    // row passes on as a null payment.
    const auto it = data_.payments.find(b.id);
    std::optional<RecurringBillPayment> payment;
    if (it != data_.payments.end()) payment = it->second;
    auto* card = new CardFrame;
    card->setObjectName(QStringLiteral("billCard"));
    card->setFill(c.surfaceContainerLow);
    // Any payment entry turns the border green, whatever its status; the row inside tells the
    // states apart.
    card->setBorder(payment ? withScaledAlpha(bills_ui::argb(bills::kPaidGreen), 0.4) : c.outlineVariant, 1);
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(new BillRow(b, payment, data_.isCurrentOrFuture, today_, actions_));
    list->addWidget(card);
  }
  // The tile scrolls along with the bills, right after the last one. onAdd may be unset, as
  // makeAddTile() checks it on each click.
  list->addWidget(makeAddTile(QStringLiteral("Add payment here"), actions_.onAdd, QStringLiteral("addPaymentTile")));
  list->addStretch(1);
  return makeScrollArea(content);
}

QWidget* BillChecklist::buildDetailPanel(const bills::ChecklistTotals& t) {
  const ColorScheme& c = appColors();
  const QColor green = bills_ui::argb(bills::kPaidGreen), amber = bills_ui::argb(bills::kPendingAmber);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("billDetailPanel"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 16, 20, 20);
  column->setSpacing(12);
  const int n = t.totalCount, p = t.paidCount;

  auto* stats = new QHBoxLayout;
  stats->setSpacing(8);
  // Adds one card to the stats row; the equal stretch gives the cards equal shares. With 3 of 5
  // bills paid the subtitles read "3/5 bills", "2 bills left" and "5 bills".
  auto stat = [&](const QString& title, double amount, const QString& subtitle, const QColor& accent,
                  const QString& name) {
    auto* card = new CardFrame;
    card->setObjectName(name);
    card->setFill(c.surfaceContainerLow);
    card->setBorder(c.outlineVariant, 1);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(2);
    col->addWidget(makeLabel(title, TextRole::LabelMedium, true));
    auto* value = bills_ui::inked(makeBoldLabel(formatCurrency(amount), TextRole::TitleMedium), accent);
    value->setObjectName(QStringLiteral("statAmount"));
    col->addWidget(value);
    auto* sub = makeLabel(subtitle, TextRole::BodySmall, true);
    sub->setObjectName(QStringLiteral("statSubtitle"));
    col->addWidget(sub);
    stats->addWidget(card, 1);
  };
  stat(QStringLiteral("Paid"), t.totalPaid, QString::number(p) + QLatin1Char('/') + checklistPlural(n, "bill", "bills"),
       green, QStringLiteral("statPaid"));
  stat(QStringLiteral("Remaining"), t.remainingClamped(), checklistPlural(n - p, "bill left", "bills left"), amber,
       QStringLiteral("statRemaining"));
  stat(QStringLiteral("Total"), t.totalExpected, checklistPlural(n, "bill", "bills"), c.primary,
       QStringLiteral("statTotal"));
  column->addLayout(stats);

  const double fraction = t.progressFraction();
  const QColor barColor = fraction >= 1.0 ? green : c.primary;
  auto* bar = new QProgressBar;
  bar->setObjectName(QStringLiteral("paidProgress"));
  // A scale of 1000 steps moves more finely than whole percents. Adding 0.5 rounds to the nearest
  // step: 0.6666 gives 667. QProgressBar ignores values outside its range, so the fraction has to
  // stay between 0 and 1.
  bar->setRange(0, 1000);
  bar->setValue(static_cast<int>(fraction * 1000 + 0.5));
  bar->setTextVisible(false);
  bar->setFixedHeight(12);
  bar->setProperty("barColor", barColor);
  bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 6px; }"
                                    " QProgressBar::chunk { background: %2; border-radius: 6px; }")
                         .arg(cssColor(c.surfaceContainerHighest), cssColor(barColor)));
  column->addWidget(bar);
  auto* under = new QHBoxLayout;
  auto* count = makeLabel(QString::number(p) + QStringLiteral(" of ") + QString::number(n) + QStringLiteral(" paid"),
                          TextRole::BodySmall, true);
  count->setObjectName(QStringLiteral("paidOf"));
  under->addWidget(count);
  under->addStretch(1);
  auto* percent =
      bills_ui::inked(makeBoldLabel(QString::number(t.percent()) + QLatin1Char('%'), TextRole::LabelLarge), barColor);
  percent->setObjectName(QStringLiteral("paidPercent"));
  under->addWidget(percent);
  column->addLayout(under);

  // An empty list here means that nothing is left to pay, not that there are no bills: rebuild()
  // shows the empty state in that case and does not build this panel.
  if (t.upNext.empty()) {
    auto* banner = new CardFrame;
    banner->setObjectName(QStringLiteral("allPaidBanner"));
    banner->setFill(withScaledAlpha(green, 0.1));
    banner->setBorder(withScaledAlpha(green, 0.3), 1);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(14, 12, 14, 12);
    row->addWidget(new IconView(MaterialIcon::CheckCircle, 24, green));
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(bills_ui::inked(makeBoldLabel(QStringLiteral("All bills paid!"), TextRole::TitleSmall), green));
    words->addWidget(makeLabel(QStringLiteral("Nothing left due this month."), TextRole::BodySmall, true));
    row->addLayout(words, 1);
    column->addWidget(banner);
  } else {
    auto* heading = bills_ui::inked(makeBoldLabel(QStringLiteral("UP NEXT"), TextRole::LabelSmall), c.primary);
    QFont hf = heading->font();
    hf.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    heading->setFont(hf);
    column->addWidget(heading);
    for (const RecurringBill& b : t.upNext) {
      // Negative means past due and gets the error colour, 0 to 3 amber, 4 and more the normal
      // text colour. The limit of 3 is repeated below for the days label and the amount, so all of
      // these have to change together.
      const int d = bills::daysUntilDue(b, today_);
      const QColor ink = d < 0 ? c.error : d <= 3 ? amber : c.onSurface;
      auto* line = new QWidget;
      line->setObjectName(QStringLiteral("upNextRow"));
      auto* row = new QHBoxLayout(line);
      row->setContentsMargins(0, 2, 0, 2);
      row->setSpacing(12);
      auto* badge = new QLabel(ordinalDay(static_cast<int>(b.dueDayOfMonth)));
      badge->setFixedSize(36, 36);
      badge->setAlignment(Qt::AlignCenter);
      setTextRole(badge, TextRole::LabelSmall);
      badge->setStyleSheet(
          QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px; color: %3;"
                         " font-weight: 700;")
              .arg(cssColor(withScaledAlpha(ink, 0.1)), cssColor(withScaledAlpha(ink, 0.25)), cssColor(ink)));
      row->addWidget(badge);
      auto* words = new QVBoxLayout;
      words->setSpacing(0);
      words->addWidget(bills_ui::semiBoldName(b.name, TextRole::BodyMedium));
      auto* days = makeLabel(bills::upNextDaysLabel(d), TextRole::BodySmall, d > 3);
      days->setObjectName(QStringLiteral("upNextDays"));
      // Near and late bills get a heavier label in the same ink as the badge; from 4 days on the
      // label keeps the muted look chosen when it was made.
      if (d <= 3) {
        QFont df = days->font();
        df.setWeight(QFont::DemiBold);
        days->setFont(df);
        bills_ui::inked(days, ink);
      }
      words->addWidget(days);
      row->addLayout(words, 1);
      auto* amount = makeBoldLabel(formatCurrency(b.expectedAmount), TextRole::BodyMedium);
      if (d <= 3) bills_ui::inked(amount, ink);
      row->addWidget(amount);
      column->addWidget(line);
    }
  }
  column->addStretch(1);
  // The panel has a scroll area of its own, so in the wide layout it scrolls independently of the
  // list.
  return makeScrollArea(content);
}

}  // namespace cw
