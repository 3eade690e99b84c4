/*
 * Lists the logged transfers and switches between a loading, an empty and a list page in a stack.
 * The model's stateChanged signal decides which page is shown. The view turns mouse input into
 * tapped and longPressed signals, and the screen uses the row number to fetch the transfer from
 * the model, then opens its detail page or asks to delete it. Rows are painted by the delegate
 * straight from the model's roles. After a delete the screen does not edit the list itself; what
 * is shown follows the model.
 */
#include "features/transfers/ui/transfers_screen.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/transfers/transfer_logic.h"
#include "features/transfers/transfers_list_model.h"
#include "features/transfers/ui/log_transfer_screen.h"
#include "features/transfers/ui/transfer_detail_screen.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kHeaderHeight = 36;
// paint places the icon and both text lines at fixed offsets that suit this height: the title box
// covers 10 to 34 and the subtitle box 32 to 52 of the 64 pixels. Change them together.
constexpr int kTileHeight = 64;

// owner is the context of the click connection, so onLog is no longer called once owner is
// destroyed, even if the callback captured it.
QWidget* makeEmptyState(QWidget* owner, std::function<void()> onLog) {
  const ColorScheme& c = appColors();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("transfersEmpty"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(32, 32, 32, 32);
  column->setSpacing(12);
  // One part of stretch here and two at the end put a third of the spare height above the content
  // and two thirds below, so it sits a little above the middle.
  column->addStretch(1);
  column->addWidget(new IconView(MaterialIcon::SwapHoriz, 64, c.outline), 0, Qt::AlignHCenter);
  QLabel* title = makeWrappedLabel(QStringLiteral("No transfers logged yet."), TextRole::TitleLarge);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  QLabel* hint = makeWrappedLabel(QStringLiteral("Use the + button to log a cross-institution transfer. Transfers "
                                                 "keep your balances accurate across different banks."),
                                  TextRole::BodyMedium);
  hint->setAlignment(Qt::AlignCenter);
  hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  hint->setMaximumWidth(420);
  column->addWidget(hint, 0, Qt::AlignHCenter);
  QPushButton* log = makeButton(QStringLiteral("Log Transfer"), ButtonVariant::Filled);
  log->setObjectName(QStringLiteral("transfersEmptyLog"));
  log->setIcon(materialIcon(MaterialIcon::Add, c.onPrimary));
  QObject::connect(log, &QPushButton::clicked, owner, std::move(onLog));
  column->addSpacing(8);
  column->addWidget(log, 0, Qt::AlignHCenter);
  column->addStretch(2);
  return box;
}

}  // namespace

// Draws a month band or a transfer row, depending on IsHeaderRole. The painter is shared with the
// other rows, so each way out has to call restore to match the save at the top.
void TransferListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const ColorScheme& c = appColors();
  const QRect r = option.rect;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  if (index.data(TransfersListModel::IsHeaderRole).toBool()) {
    p->fillRect(r, c.surface);
    QFont f = textFont(TextRole::LabelSmall);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    p->setFont(f);
    p->setPen(c.primary);
    // Both texts of the band use this one rectangle, the month aligned left and the total aligned
    // right.
    const QRect inner = r.adjusted(16, 0, -16, 0);
    p->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    QFont t = textFont(TextRole::LabelMedium);
    t.setWeight(QFont::DemiBold);
    p->setFont(t);
    p->setPen(c.outline);
    p->drawText(inner, Qt::AlignRight | Qt::AlignVCenter, index.data(TransfersListModel::AmountTextRole).toString());
    p->restore();
    return;
  }
  if (option.state & QStyle::State_MouseOver) p->fillRect(r, c.surfaceContainerLow);
  // Centres the 40 pixel circle on the row. For a row starting at 0 with height 64, center().y()
  // is 31, so the circle starts at 11.
  const QRect circle(r.left() + 16, r.center().y() - 20, 40, 40);
  p->setPen(Qt::NoPen);
  p->setBrush(c.primaryContainer);
  p->drawEllipse(circle);
  const bool toGoal = index.data(TransfersListModel::ToGoalRole).toBool();
  paintGlyph(*p, QRectF(circle.center().x() - 10, circle.center().y() - 10, 20, 20),
             toGoal ? MaterialIcon::Savings : MaterialIcon::SwapHoriz, c.onPrimaryContainer);

  QFont amountFont = textFont(TextRole::BodyLarge);
  amountFont.setWeight(QFont::DemiBold);
  const QString amount = index.data(TransfersListModel::AmountTextRole).toString();
  const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
  // The amount is measured first and gets its full width; the title is shortened to what is left.
  // In a row 400 wide with an amount of 60, the amount starts at 399 - 16 - 60 = 323, the text
  // starts at 55 + 16 = 71, and 323 - 12 - 71 = 240 pixels remain for the title.
  const QRect amountRect(r.right() - 16 - amountWidth, r.top(), amountWidth, r.height());
  p->setFont(amountFont);
  p->setPen(c.onSurface);
  p->drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter, amount);

  const int textLeft = circle.right() + 16;
  // A narrow row with a long amount could make this negative, so it stops at 0.
  const int textWidth = std::max(0, amountRect.left() - 12 - textLeft);
  QFont titleFont = textFont(TextRole::BodyLarge);
  p->setFont(titleFont);
  const QString title =
      QFontMetrics(titleFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth);
  p->drawText(QRect(textLeft, r.top() + 10, textWidth, 24), Qt::AlignLeft | Qt::AlignVCenter, title);
  p->setFont(textFont(TextRole::BodyMedium));
  p->setPen(c.outline);
  p->drawText(QRect(textLeft, r.top() + 32, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
              index.data(TransfersListModel::SubtitleRole).toString());
  p->restore();
}

QSize TransferListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool header = index.data(TransfersListModel::IsHeaderRole).toBool();
  return {option.rect.width(), header ? kHeaderHeight : kTileHeight};
}

TransferListView::TransferListView(QWidget* parent) : QListView(parent) {
  setObjectName(QStringLiteral("transfersList"));
  readRowsWithIndexWidgets(this);
  setAccessibleName(QStringLiteral("Transfers"));
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(true);
  // Bands and transfers differ in height. With uniform sizes on, QListView would apply one item's
  // size hint to all rows.
  setUniformItemSizes(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setItemDelegate(new TransferListDelegate(this));
  // One press gives at most one timeout; the next press starts the timer again.
  longPress_.setSingleShot(true);
  longPress_.setInterval(kLongPressMs);
  connect(&longPress_, &QTimer::timeout, this, &TransferListView::firePendingLongPress);
}

// Also callable directly, so it stops the timer itself. pressed_ is a persistent index: if its row
// was removed during the press it is invalid and nothing is emitted. consumed_ is set before the
// signal, so the release that follows is not taken for a tap.
void TransferListView::firePendingLongPress() {
  longPress_.stop();
  if (!pressed_.isValid()) return;
  consumed_ = true;
  Q_EMIT longPressed(pressed_);
}

// Starts a new gesture. A press beside the rows or with a button other than the left leaves
// pressed_ invalid, which rules out both a tap and a long press.
void TransferListView::mousePressEvent(QMouseEvent* e) {
  consumed_ = false;
  pressed_ = e->button() == Qt::LeftButton ? indexAt(e->position().toPoint()) : QModelIndex();
  if (pressed_.isValid()) longPress_.start();
  QListView::mousePressEvent(e);
}

void TransferListView::mouseReleaseEvent(QMouseEvent* e) {
  // Must be read before stop(), which makes isActive() false. With the 500 ms interval, a release
  // after 200 ms finds the timer running and is a tap; after 600 ms it has fired and is not.
  const bool wasTap = longPress_.isActive() && !consumed_;
  longPress_.stop();
  QListView::mouseReleaseEvent(e);
  // The release has to be over the row that was pressed, so dragging to another row opens nothing.
  if (wasTap && pressed_.isValid() && indexAt(e->position().toPoint()) == pressed_) Q_EMIT tapped(pressed_);
  pressed_ = QModelIndex();
}

// Stops the timer first, so that a press which also brings up the context menu does not emit
// longPressed twice.
void TransferListView::contextMenuEvent(QContextMenuEvent* e) {
  longPress_.stop();
  const QModelIndex index = indexAt(e->pos());
  if (index.isValid()) Q_EMIT longPressed(index);
}

TransfersScreen::TransfersScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TransfersScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QToolButton* add = makeIconButton(MaterialIcon::Add, QStringLiteral("Log transfer"));
  add->setObjectName(QStringLiteral("transfersAdd"));
  connect(add, &QToolButton::clicked, this, &TransfersScreen::openLogForm);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Transfers"), true, {add}));

  stack_ = new QStackedWidget;
  loading_ = new QWidget;
  auto* spin = new QVBoxLayout(loading_);
  spin->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  stack_->addWidget(loading_);
  empty_ = makeEmptyState(this, [this] { openLogForm(); });
  stack_->addWidget(empty_);
  list_ = new TransferListView;
  stack_->addWidget(list_);
  column->addWidget(stack_, 1);

  connect(list_, &TransferListView::tapped, this, [this](const QModelIndex& i) { openTransferAt(i.row()); });
  connect(list_, &TransferListView::longPressed, this, [this](const QModelIndex& i) { confirmDeleteAt(i.row()); });
  // Without a session there is no model, and refreshState keeps the loading page.
  if (AppSession* session = AppSession::current()) {
    model_ = new TransfersListModel(session->database(), this);
    list_->setModel(model_);
    connect(model_, &TransfersListModel::stateChanged, this, &TransfersScreen::refreshState);
  }
  // Sets the first page directly, for the case without a model and for one that finished loading
  // before the connection was made.
  refreshState();
}

TransfersScreen::~TransfersScreen() = default;

// Answers from the page actually on top of the stack and not from the model.
QString TransfersScreen::shownState() const {
  if (stack_->currentWidget() == list_) return QStringLiteral("list");
  if (stack_->currentWidget() == empty_) return QStringLiteral("empty");
  return QStringLiteral("loading");
}

// isLoaded is tested before isEmpty, so a model still waiting for its rows is shown as loading and
// not as having no transfers.
void TransfersScreen::refreshState() {
  if (!model_ || !model_->isLoaded()) stack_->setCurrentWidget(loading_);
  else stack_->setCurrentWidget(model_->isEmpty() ? empty_ : list_);
}

void TransfersScreen::openLogForm() { openLogTransferForm(this); }

// The view reports taps on any valid row, month bands included; a row without a transfer ends at
// the null check.
void TransfersScreen::openTransferAt(int row) {
  const TransferWithAccounts* t = model_ ? model_->transferAt(row) : nullptr;
  if (!t) return;
  // The pointer leads into the model's data, which can change while the page is open, so the page
  // is built from a copy.
  const TransferWithAccounts entry = *t;
  openFormAsPage(this, [entry](bool) { return new TransferDetailScreen(entry); });
}

// Returns null when the row holds no transfer. The id is copied because rows can shift while the
// dialog is open; deleting by row number could then hit a different transfer.
ModalOverlay* TransfersScreen::confirmDeleteAt(int row) {
  const TransferWithAccounts* t = model_ ? model_->transferAt(row) : nullptr;
  if (!t) return nullptr;
  const QString id = t->transfer.id;
  QPointer<TransfersScreen> self(this);
  return showConfirmDialog(this, QStringLiteral("Delete Transfer?"),
                           transferDeleteMessage(t->fromAccountName, t->toAccountName), QStringLiteral("Delete"),
                           [self, id](bool confirmed) {
                             AppSession* session = AppSession::current();
                             if (!confirmed || !self || !session) return;
                             // A failed delete is said; the list keeps the transfer.
                             runReportingErrors(self, QStringLiteral("Error deleting transfer"),
                                                [&] { transfersDao(session->database()).softDeleteTransfer(id); });
                           });
}

}  // namespace cw
