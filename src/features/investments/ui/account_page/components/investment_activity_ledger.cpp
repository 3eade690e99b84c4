/*
 * Shows an investment ledger as a list, either as a full pane with column headers or as a compact
 * block inside a scrolling page. investmentLedgerItems flattens the pending and posted entries
 * into headings, lines and check-in bands, which the model holds and the delegate measures and
 * paints by kind. Headings are real widgets laid over their rows, so the delegate only reserves
 * their space. A click goes from the view to tapItem, which hands the item's id to the callback.
 * The items are built once, in the constructor.
 */
#include "features/investments/ui/account_page/components/investment_activity_ledger.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "features/accounts/ui/account_page/components/card_ledger_parts.h"
#include "features/investments/investment_page_provider.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/tx_ledger_list.h"
#include "shared/widgets/tx_ledger_row.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

constexpr auto kFlagIcon = static_cast<MaterialIcon>(0xe153);
const QColor kLedgerGainGreen(0xFF2E9D47);
const QColor kLedgerPendingOrange(0xFFFB8C00);

bool ledgerHasText(const std::optional<QString>& s) { return s && !s->isEmpty(); }

// The row carries the part's own id, not the payroll entry's, so tapping or highlighting it
// concerns that part alone.
TxRowData partRow(const Expense& part) {
  TxRowData r;
  r.id = part.id;
  r.dateMs = part.date;
  r.title = contributionTitle(part);
  r.amount = part.amount;
  r.categoryLabel = part.merchant;
  r.isInvestment = true;
  return r;
}

// Paints a check-in as a full-width strip between two hairlines: flag, date and balance, then the
// gain since the previous check-in where there is room.
void paintBand(QPainter& p, const QRect& rect, const InvLedgerEntry& e, bool selected) {
  const ColorScheme& c = appColors();
  p.fillRect(rect, selected ? colorOver(c.primaryContainer, 0.45, c.surface) : colorOver(c.primary, 0.07, c.surface));
  p.setPen(QPen(withAlpha(c.primary, 0.25), 1));
  p.drawLine(rect.topLeft(), rect.topRight());
  p.drawLine(rect.bottomLeft(), rect.bottomRight());
  const QRect inner = rect.adjusted(16, 7, -16, -7);
  paintGlyph(p, QRectF(inner.left(), inner.center().y() - 8, 16, 16), kFlagIcon, c.primary);
  QRect text = inner.adjusted(24, 0, 0, 0);
  QFont bold = textFont(TextRole::BodySmall);
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(c.primary);
  const QString head = QStringLiteral("Check-in ") + formatShortDate(e.dateMs) + QStringLiteral(" · ") +
                       formatCurrency(e.amount);
  const QString shownHead = p.fontMetrics().elidedText(head, Qt::ElideRight, text.width());
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shownHead);
  // The gain is left out when the heading had to be elided, as no width remains after it. The
  // first check-in has no gain to show.
  if (!e.gainSinceLast || shownHead != head) return;
  // The tail starts where the bold heading ends, so the width must be measured before the font
  // changes to the regular one.
  text.setLeft(text.left() + p.fontMetrics().horizontalAdvance(head));
  p.setFont(textFont(TextRole::BodySmall));
  p.setPen(*e.gainSinceLast >= 0 ? kLedgerGainGreen : c.error);
  const QString tail = QStringLiteral(" · gain since last ") + txAmountText(*e.gainSinceLast);
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(tail, Qt::ElideRight, text.width()));
}

// Paints the two-line row of the compact list: title above date and source, with the amount on the
// right. Nested payroll parts are indented by 32 instead of 16.
void paintCompactRow(QPainter& p, const QRect& rect, const InvLedgerItem& item) {
  const ColorScheme& c = appColors();
  p.fillRect(rect, item.tint ? cardLedgerRowColor(*item.tint) : c.surface);
  p.setPen(QPen(withAlpha(c.outlineVariant, 0.5), 1));
  p.drawLine(rect.bottomLeft(), rect.bottomRight());
  const TxRowData& r = item.row;
  QRect inner = rect.adjusted(item.nested ? 32 : 16, 8, -16, -8);
  p.setFont(textFont(TextRole::BodyMedium));
  const QString amount = txAmountText(r.amount);
  const int amountWidth = p.fontMetrics().horizontalAdvance(amount);
  p.setPen(r.amount >= 0 ? kLedgerGainGreen : c.error);
  p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, amount);
  // The amount is drawn first and its width plus a gap of 8 taken off, so a long title is elided
  // before it can run under the figure.
  inner.setRight(inner.right() - amountWidth - 8);
  const QRect top(inner.left(), inner.top(), inner.width(), inner.height() / 2);
  // The lower half takes the odd pixel: a height of 41 splits into 20 and 21, leaving no gap.
  const QRect bottom(inner.left(), inner.top() + inner.height() / 2, inner.width(), inner.height() - inner.height() / 2);
  p.setPen(c.onSurface);
  p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(r.title, Qt::ElideRight, top.width()));
  QString sub = formatShortDate(r.dateMs);
  if (ledgerHasText(r.categoryLabel)) sub += QStringLiteral(" · ") + *r.categoryLabel;
  p.setFont(textFont(TextRole::BodySmall));
  p.setPen(r.isPending ? kLedgerPendingOrange : c.onSurfaceVariant);
  p.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(sub, Qt::ElideRight, bottom.width()));
}

}  // namespace

// Texts -----------------------------------------------------------------------------------

QString contributionTitle(const Expense& e) {
  if (!isPayrollPart(e)) return QStringLiteral("Contribution");
  // isPayrollPart has already limited the notes to two texts, so whatever is not the own
  // contribution is the employer match.
  return e.notes && *e.notes == kMyContributionNote ? QStringLiteral("Your contribution")
                                                     : QStringLiteral("Employer match");
}

QString invEntryTitle(const InvLedgerEntry& entry) {
  switch (entry.kind) {
    case InvEntryKind::contribution: return entry.expense ? contributionTitle(*entry.expense) : QStringLiteral("Contribution");
    case InvEntryKind::payroll: return QStringLiteral("Payroll contribution");
    case InvEntryKind::withdrawal: return QStringLiteral("Withdrawal");
    case InvEntryKind::checkin: break;
  }
  // Check-ins break out of the switch to reach this, so the function returns a title on every
  // path.
  return QStringLiteral("Check-in");
}

// Names where the money came from or went to, trying the most specific source first. An entry
// without the row its kind needs gives an empty text.
QString invEntrySource(const InvLedgerEntry& entry, const InvestmentPageProvider& provider) {
  switch (entry.kind) {
    case InvEntryKind::contribution: {
      if (!entry.expense) return {};
      const Expense& e = *entry.expense;
      if (isPayrollPart(e)) return QStringLiteral("Paycheck: ") + e.merchant;
      // bank() finds nothing for an unset id or an account not in the provider's map. Such a
      // contribution falls back to its notes, then to "External".
      if (const auto bank = provider.bank(e.bankAccountId)) return bank->name;
      if (ledgerHasText(e.notes)) return *e.notes;
      return QStringLiteral("External");
    }
    case InvEntryKind::payroll:
      // One part is enough, because the parts of a payroll entry share their merchant.
      return entry.parts.empty() ? QString() : QStringLiteral("Paycheck: ") + entry.parts.front().merchant;
    case InvEntryKind::withdrawal: {
      if (!entry.withdrawalRow) return {};
      const MoneyReceivedData& r = entry.withdrawalRow->received;
      if (const auto bank = provider.bank(r.bankAccountId)) return QStringLiteral("To ") + bank->name;
      return r.notes.value_or(QString());
    }
    case InvEntryKind::checkin: break;
  }
  return entry.snapshot ? entry.snapshot->notes.value_or(QString()) : QString();
}

TxRowData invEntryRow(const InvLedgerEntry& entry, const InvestmentPageProvider& provider) {
  TxRowData r;
  r.id = entry.id;
  r.dateMs = entry.dateMs;
  r.title = invEntryTitle(entry);
  r.amount = entry.amount;
  r.categoryLabel = invEntrySource(entry, provider);
  // A withdrawal is marked as an internal transfer and everything else as an investment, so
  // exactly one of the two flags is set.
  r.isInvestment = entry.kind != InvEntryKind::withdrawal;
  r.isInternalTransfer = entry.kind == InvEntryKind::withdrawal;
  r.isPending = entry.isPending;
  return r;
}

// Flattens the ledger in display order, pending before posted, and leaves out the heading of an
// empty section. An empty ledger gives no items at all, not even the end space.
std::vector<InvLedgerItem> investmentLedgerItems(const InvLedger& ledger, const InvestmentPageProvider& provider,
                                                 bool endSpace) {
  std::vector<InvLedgerItem> out;
  if (ledger.isEmpty()) return out;
  int count = 0;
  auto line = [&](TxRowData row, bool nested, std::optional<CardLedgerTint> tint) {
    InvLedgerItem item;
    item.kind = InvLedgerItem::Kind::Line;
    item.row = std::move(row);
    item.nested = nested;
    item.tint = tint;
    // The count runs on across both sections and skips headings and bands. With two pending lines,
    // then a band and a payroll entry with two parts, the five lines alternate even, odd, even,
    // odd, even.
    item.even = count++ % 2 == 0;
    out.push_back(std::move(item));
  };
  if (!ledger.pending.empty()) {
    InvLedgerItem h;
    h.kind = InvLedgerItem::Kind::Heading;
    h.label = QStringLiteral("PENDING · ") + QString::number(ledger.pending.size());
    h.tint = CardLedgerTint::pending;
    out.push_back(std::move(h));
    // A pending payroll entry stays a single line; only posted ones list their parts below.
    for (const InvLedgerEntry& e : ledger.pending) line(invEntryRow(e, provider), false, CardLedgerTint::pending);
  }
  if (!ledger.posted.empty()) {
    InvLedgerItem h;
    h.kind = InvLedgerItem::Kind::Heading;
    h.label = QStringLiteral("POSTED");
    out.push_back(std::move(h));
    for (const InvLedgerEntry& e : ledger.posted) {
      if (e.kind == InvEntryKind::checkin) {
        InvLedgerItem band;
        band.kind = InvLedgerItem::Kind::Band;
        // A band carries the whole entry, since painting needs its gain. Its `row` stays empty, so
        // code that wants a band's id must read it from `checkin`.
        band.checkin = e;
        out.push_back(std::move(band));
        continue;
      }
      line(invEntryRow(e, provider), false, std::nullopt);
      if (e.kind == InvEntryKind::payroll)
        for (const Expense& part : e.parts) line(partRow(part), true, std::nullopt);
    }
  }
  // The trailing space is an item of its own, so it scrolls with the list.
  if (endSpace) out.push_back({InvLedgerItem::Kind::EndSpace});
  return out;
}

// Model and delegate ----------------------------------------------------------------------

int InvLedgerModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

// Gives text only, for display and for accessibility; the delegate reads the items directly. In
// the accessible role a line returns its spoken form instead of the bare title.
QVariant InvLedgerModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(items_.size())) return {};
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const InvLedgerItem& item = items_[size_t(index.row())];
  switch (item.kind) {
    case InvLedgerItem::Kind::Heading: return item.label;
    case InvLedgerItem::Kind::Line:
      return role == Qt::DisplayRole ? item.row.title
                                     : txRowSpokenText(item.row, false);
    case InvLedgerItem::Kind::Band:
      // The explicit QString gives QVariant a plain string whatever type the concatenation yields.
      return QString(QStringLiteral("Check-in ") + formatShortDate(item.checkin->dateMs));
    case InvLedgerItem::Kind::EndSpace: break;
  }
  return {};
}

// A compact list never shows a selection. A highlighted payroll part marks just its nested line,
// because the parent line has a different id.
bool InvLedgerDelegate::isSelected(int index) const {
  if (compact_ || !highlighted_ || index < 0 || index >= model_->rowCount()) return false;
  const InvLedgerItem& item = model_->item(index);
  if (item.kind == InvLedgerItem::Kind::Line) return item.row.id == *highlighted_;
  if (item.kind == InvLedgerItem::Kind::Band) return item.checkin->id == *highlighted_;
  return false;
}

void InvLedgerDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (index.row() >= model_->rowCount()) return;
  const InvLedgerItem& item = model_->item(index.row());
  // The painting functions change pen and font, so the state is saved here and restored after the
  // switch, keeping one row's settings out of the next.
  p->save();
  switch (item.kind) {
    case InvLedgerItem::Kind::Heading:
    case InvLedgerItem::Kind::EndSpace: break;  // headings are index widgets
    case InvLedgerItem::Kind::Band: paintBand(*p, option.rect, *item.checkin, isSelected(index.row())); break;
    case InvLedgerItem::Kind::Line:
      if (compact_) {
        paintCompactRow(*p, option.rect, item);
      } else {
        TxRowLook look;
        look.even = item.even;
        look.nested = item.nested;
        look.selected = isSelected(index.row());
        // Only tinted items, the pending lines, set this; the others keep the default look with
        // its striping.
        if (item.tint) look.tint = cardLedgerRowColor(*item.tint);
        paintTxLedgerRow(*p, option.rect, item.row, look);
      }
      break;
  }
  p->restore();
}

// Gives each kind a fixed height that does not depend on the width. The constructor adds these
// heights up for the compact list, so they must match what paint fills.
QSize InvLedgerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int w = option.rect.width();
  if (index.row() >= model_->rowCount()) return {w, 0};
  switch (model_->item(index.row()).kind) {
    case InvLedgerItem::Kind::Heading: return {w, kCardLedgerHeaderHeight};
    case InvLedgerItem::Kind::Band: return {w, kInvBandHeight};
    case InvLedgerItem::Kind::EndSpace: return {w, kTxLedgerEndSpace};
    case InvLedgerItem::Kind::Line: break;
  }
  return {w, compact_ ? kInvCompactRowHeight : kTxRowHeight};
}

// View ------------------------------------------------------------------------------------

InvestmentActivityLedger::InvestmentActivityLedger(const InvestmentPageProvider& provider, const InvLedger& ledger,
                                                   std::optional<QString> highlightedId,
                                                   std::function<void(const QString&)> onSelect, bool compact,
                                                   QWidget* parent)
    : QWidget(parent), compact_(compact), onSelect_(std::move(onSelect)) {
  setObjectName(QStringLiteral("InvestmentActivityLedger"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // An empty ledger gets a label and no model, view or delegate, which is why tapItem checks the
  // model first.
  if (ledger.isEmpty()) {
    QLabel* empty = makeWrappedLabel(kInvLedgerEmptyText, TextRole::BodyMedium);
    empty->setObjectName(QStringLiteral("invLedgerEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    setOwnStyleSheet(empty, QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
    empty->setContentsMargins(32, 32, 32, 32);
    column->addWidget(empty);
    // In the full pane the stretch takes the spare height and keeps the label at the top.
    if (!compact_) column->addStretch(1);
    return;
  }
  // The provider is used here only to look up names. Just the full list gets the end space, as the
  // compact one does not scroll.
  model_ = new InvLedgerModel(investmentLedgerItems(ledger, provider, !compact_), this);
  delegate_ = new InvLedgerDelegate(model_, compact_, std::move(highlightedId), this);
  if (!compact_) {
    column->addWidget(new TxLedgerHeader(false, QStringLiteral("ITEM"), QStringLiteral("FROM / NOTE")));
    column->addWidget(makeDivider());
  }
  view_ = makeLedgerListView(model_, delegate_, QStringLiteral("invLedgerView"), QStringLiteral("Activity"));
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& i) { tapItem(i.row()); });
  // Headings become widgets once the view has its model, since an index widget belongs to an index
  // of that model. The view takes ownership of them.
  for (int i = 0; i < model_->rowCount(); ++i) {
    const InvLedgerItem& item = model_->item(i);
    if (item.kind == InvLedgerItem::Kind::Heading)
      view_->setIndexWidget(model_->index(i), new CardLedgerSectionHeader(item.label, item.tint));
  }
  if (compact_) {
    // The page's list scrolls; this one is as tall as its lines.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Example: one heading and three lines give kCardLedgerHeaderHeight + 3 *
    // kInvCompactRowHeight. The default option has no width, which is fine because only the
    // heights are read.
    int height = 0;
    QStyleOptionViewItem option;
    for (int i = 0; i < model_->rowCount(); ++i) height += delegate_->sizeHint(option, model_->index(i)).height();
    view_->setFixedHeight(height);
    column->addWidget(view_);
  } else {
    column->addWidget(view_, 1);
  }
}

// Reports the id of a line or band. Headings and the end space fall through both tests and do
// nothing, as does any tap when no callback was given.
void InvestmentActivityLedger::tapItem(int index) {
  if (!model_ || index < 0 || index >= model_->rowCount() || !onSelect_) return;
  const InvLedgerItem& item = model_->item(index);
  if (item.kind == InvLedgerItem::Kind::Line) onSelect_(item.row.id);
  else if (item.kind == InvLedgerItem::Kind::Band) onSelect_(item.checkin->id);
}

}  // namespace cw
