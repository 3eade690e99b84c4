/*
 * Lists the transactions behind one category's total, a page at a time. The constructor builds the
 * widgets once, then the provider, the model that reads it and the connections, and calls
 * refresh() for the first state. From then on the provider's changed signal runs refresh(), which
 * replaces the tiles and merely shows, hides or relabels the rest. A separate pair of signals
 * tells the model about appended rows. The model keeps no copy of the transactions, and the
 * delegate paints each line from the model's roles.
 */
#include "features/analytics/ui/category_spending/category_transactions_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "features/analytics/category_transactions_provider.h"
#include "features/analytics/ui/components/analytics_app_bar.h"
#include "features/analytics/ui/components/category_row.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Used both for the delegate's size hint and for the list's total height in fitList(). The two
// must agree, or the last rows would be cut off, as the list has no scroll bars.
constexpr int kRowHeight = 58;
constexpr int kCategoryTxMaxWidth = 820;

// One transaction line: merchant over date and source, the amount at the right.
class TxRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), kRowHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const ColorScheme& c = appColors();
    p->save();
    p->setRenderHint(QPainter::TextAntialiasing);
    const QRect r = option.rect.adjusted(16, 0, -16, 0);
    // The amount is measured and drawn first because it is never shortened; the merchant and
    // subtitle get what is left.
    QFont amountFont = textFont(TextRole::BodyMedium);
    amountFont.setWeight(QFont::Bold);
    const QString amount = index.data(CategoryTransactionsModel::AmountRole).toString();
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
    p->setFont(amountFont);
    p->setPen(c.onSurface);
    p->drawText(QRect(r.right() - amountWidth, r.top(), amountWidth, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                amount);

    // A row 400 wide has 368 inside its insets; an amount 80 wide and the gap of 12 leave 276 for
    // the text. The lower bound of 0 covers an amount wider than the row.
    const int textWidth = std::max(0, r.width() - amountWidth - 12);
    QFont merchantFont = textFont(TextRole::BodyMedium);
    merchantFont.setWeight(QFont::DemiBold);
    const QFontMetrics mm(merchantFont);
    p->setFont(merchantFont);
    p->drawText(QRect(r.left(), r.top() + 9, textWidth, mm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                mm.elidedText(index.data(CategoryTransactionsModel::MerchantRole).toString(), Qt::ElideRight,
                              textWidth));
    const QFont subFont = textFont(TextRole::BodySmall);
    const QFontMetrics sm(subFont);
    p->setFont(subFont);
    p->setPen(c.onSurfaceVariant);
    // The merchant line starts 9 below the top, so an offset of 11 plus its height leaves a gap of
    // 2. With a font height of 20 the subtitle starts at 31.
    p->drawText(QRect(r.left(), r.top() + 11 + mm.height(), textWidth, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                sm.elidedText(index.data(CategoryTransactionsModel::SubtitleRole).toString(), Qt::ElideRight,
                              textWidth));
    // The separator spans the full row, outside the text insets, and is left out under the last
    // row, where the card's edge follows.
    if (index.row() + 1 < index.model()->rowCount()) {
      p->setPen(QPen(c.outlineVariant, 1));
      p->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
    }
    p->restore();
  }
};


}  // namespace

// Model ------------------------------------------------------------------------

CategoryTransactionsModel::CategoryTransactionsModel(const CategoryTransactionsProvider& provider, QObject* parent)
    : QAbstractListModel(parent), provider_(provider) {}

int CategoryTransactionsModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is a row, and rows have no children. The count is read live from
  // the provider, so it changes the moment the provider's items do.
  return parent.isValid() ? 0 : static_cast<int>(provider_.items().size());
}

QVariant CategoryTransactionsModel::data(const QModelIndex& index, int role) const {
  // The bound is checked before the unsigned cast and the lookup, so an index past the current
  // items yields an empty value.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const CategoryRecentTx& tx = provider_.items()[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case MerchantRole: return tx.merchant;
    case SubtitleRole: {
      QString sub = formatDate(tx.dateMs);
      // The source is optional. If it is absent or empty, the subtitle is the date alone, with no
      // trailing dot.
      if (tx.src && !tx.src->isEmpty()) sub += QStringLiteral(" · ") + *tx.src;
      return sub;
    }
    case AmountRole: return outgoingAmount(tx.amount);
    default: return {};
  }
}

// Screen -----------------------------------------------------------------------

QString CategoryTransactionsScreen::moreLabel(int remaining) {
  // The first number is what the next click can bring, at most one page. With 7 left and a page
  // larger than that, the label reads "Show more (7 of 7 left)".
  return QStringLiteral("Show more (%1 of %2 left)").arg(std::min(remaining, CategoryTransactionsProvider::kPageSize)).arg(remaining);
}

CategoryTransactionsScreen::CategoryTransactionsScreen(CategorySpend row, AnalyticsPeriod period,
                                                       std::shared_ptr<CategorySpendingSource> source,
                                                       QWidget* parent)
    : QWidget(parent), row_(std::move(row)), period_(std::move(period)) {
  const ColorScheme& c = appColors();
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  // App bar: back, the period caption over the category's dot and name.
  ElidedLabel* name = analyticsHeading(row_.name);
  name->setObjectName(QStringLiteral("categoryName"));
  // Filled in by makeAnalyticsAppBar through the pointer passed as its last argument, then used to
  // name the label.
  QLabel* caption = nullptr;
  page->addWidget(makeAnalyticsAppBar(period_.label() + QStringLiteral(" · transactions"),
                                      {categoryDot(categoryColor(row_)), name}, [this] { closeScreen(this); }, {},
                                      &caption));
  caption->setObjectName(QStringLiteral("periodCaption"));

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* canvas = new QWidget;
  auto* center = new QHBoxLayout(canvas);
  center->setContentsMargins(16, 8, 16, 24);
  auto* column = new QWidget;
  column->setMaximumWidth(kCategoryTxMaxWidth);
  center->addWidget(column, 1, Qt::AlignTop);
  auto* body = new QVBoxLayout(column);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(12);
  scroll->setWidget(canvas);
  page->addWidget(scroll, 1);

  // An empty slot that holds the tiles' place above the list, so refresh() can put in a new row
  // without working out an index.
  tilesSlot_ = new QVBoxLayout;
  tilesSlot_->setContentsMargins(0, 0, 0, 0);
  body->addLayout(tilesSlot_);

  spinner_ = new BusySpinner(28, c.primary);
  body->addWidget(spinner_, 0, Qt::AlignHCenter);

  heading_ = makeLabel(QString(), TextRole::LabelSmall, true);
  heading_->setObjectName(QStringLiteral("showingHeading"));
  heading_->setStyleSheet(QStringLiteral("font-weight: 700; letter-spacing: 1px;"));
  body->addWidget(heading_);

  auto* card = new CardFrame;
  card->setRadius(14);
  card->setFill(c.surfaceContainerLowest);
  card->setBorder(c.outlineVariant, 1);
  card_ = card;
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(0, 2, 0, 2);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("transactionsList"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The list does not scroll by itself: fitList() makes it as tall as all its rows, and the page's
  // scroll area moves it together with the tiles.
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setFocusPolicy(Qt::NoFocus);
  // Lets the view measure one row and use that size for all, which holds because the delegate
  // gives each row the same height.
  list_->setUniformItemSizes(true);
  list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  // The list is passed as parent because setItemDelegate does not take ownership.
  list_->setItemDelegate(new TxRowDelegate(list_));
  cardLayout->addWidget(list_);
  body->addWidget(card_);

  error_ = makeLabel(QString(), TextRole::BodySmall);
  error_->setObjectName(QStringLiteral("moreError"));
  error_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
  body->addWidget(error_);

  auto* moreLine = new QHBoxLayout;
  moreLine->setSpacing(8);
  moreLine->addStretch(1);
  moreSpinner_ = new BusySpinner(16, c.primary);
  moreLine->addWidget(moreSpinner_);
  more_ = makeButton(QString(), ButtonVariant::Outlined);
  more_->setObjectName(QStringLiteral("showMore"));
  more_->setIcon(materialIcon(MaterialIcon::ExpandMore, c.primary));
  moreLine->addWidget(more_);
  moreLine->addStretch(1);
  body->addLayout(moreLine);

  empty_ = makeWrappedLabel(QString(), TextRole::BodyMedium, true);
  empty_->setObjectName(QStringLiteral("emptyText"));
  empty_->setAlignment(Qt::AlignHCenter);
  body->addWidget(empty_);
  body->addStretch(1);

  // Made after the widgets, since refresh() touches nearly all of them. The model comes next as it
  // keeps a reference to the provider, and the screen is the parent of both.
  provider_ = new CategoryTransactionsProvider(row_.id, period_, std::move(source), this);
  model_ = new CategoryTransactionsModel(*provider_, this);
  list_->setModel(model_);
  // Qt views must hear of new rows before the model's count grows. As rowCount() reads the
  // provider directly, that order depends on these two signals enclosing the append.
  connect(provider_, &CategoryTransactionsProvider::itemsAboutToAppend, model_, &CategoryTransactionsModel::beginAppend);
  connect(provider_, &CategoryTransactionsProvider::itemsAppended, model_, [this] { model_->endAppend(); });
  connect(provider_, &CategoryTransactionsProvider::changed, this, &CategoryTransactionsScreen::refresh);
  connect(more_, &QPushButton::clicked, provider_, &CategoryTransactionsProvider::loadMore);
  // Sets the first state directly, without waiting for a notification. Until this call the labels
  // have no text and every part is marked neither shown nor hidden.
  refresh();
}

// The provider is a child object, so it still exists here; QObject deletes it after this body has
// run.
CategoryTransactionsScreen::~CategoryTransactionsScreen() { provider_->dispose(); }

void CategoryTransactionsScreen::fitList() {
  // 25 rows give 1450 pixels, and an empty model gives 0.
  list_->setFixedHeight(std::max(0, model_->rowCount()) * kRowHeight);
}

void CategoryTransactionsScreen::refresh() {
  const CategoryTransactionsProvider& p = *provider_;
  // The count tile changes with the load; rebuilt in place.
  if (tiles_) {
    // Hidden and taken out of the layout at once, so old and new tiles are not seen together. The
    // deletion itself waits for the event loop.
    tiles_->hide();
    tiles_->setParent(nullptr);
    tiles_->deleteLater();
  }
  auto* spent = new StatTile({QStringLiteral("Spent"), formatCurrency(row_.thisTotal), period_.label(), nullptr,
                              std::nullopt, true});
  // Guards the average below against a total of zero and against a count not yet loaded. The
  // divisor is the whole count, not the rows fetched so far: 120 spent over 8 transactions reads
  // as 15 each, even with fewer listed.
  const bool counted = !p.loading() && p.total() >= 1;
  countTile_ = new StatTile({QStringLiteral("Transactions"), p.loading() ? QStringLiteral("-") : QString::number(p.total()),
                             counted ? QStringLiteral("avg ") + formatCurrency(row_.thisTotal / p.total()) + QStringLiteral(" each")
                                     : QStringLiteral("in this period"),
                             nullptr, std::nullopt, false});
  countTile_->setObjectName(QStringLiteral("countTile"));
  tiles_ = new StatTileRow({spent, countTile_}, 480);
  tilesSlot_->addWidget(tiles_);

  // Just one of three states shows: the spinner during the first load, the heading and card when
  // there are items, or the centred text when there are none.
  const bool any = !p.items().empty();
  spinner_->setVisible(p.loading());
  heading_->setVisible(!p.loading() && any);
  heading_->setText(QStringLiteral("SHOWING %1 OF %2").arg(p.items().size()).arg(p.total()));
  card_->setVisible(!p.loading() && any);
  fitList();
  // An error with rows on screen appears under the list and leaves them in place. With no rows the
  // same message takes the place of the empty text further down.
  error_->setVisible(!p.loading() && any && p.error().has_value());
  error_->setText(p.error().value_or(QString()));
  const bool more = !p.loading() && any && p.hasMore();
  more_->setVisible(more);
  // While a further page loads the button stays visible but disabled, and its icon gives way to
  // the small spinner beside it. This keeps a second click from asking for another page.
  more_->setEnabled(!p.loadingMore());
  more_->setText(moreLabel(p.remaining()));
  more_->setIcon(p.loadingMore() ? QIcon() : materialIcon(MaterialIcon::ExpandMore, appColors().primary));
  moreSpinner_->setVisible(more && p.loadingMore());
  empty_->setVisible(!p.loading() && !any);
  empty_->setText(p.error().value_or(QStringLiteral("No transactions in this period.")));
}

}  // namespace cw
