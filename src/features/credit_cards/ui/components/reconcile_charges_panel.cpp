/*
 * Shows the charges being reconciled as a scrolling list, with a detail card above it for the
 * selected charge and the adjustment and total below the rows. Everything is drawn from one props
 * value: setProps() replaces it and rebuild() empties the slots and fills them again. Taps and
 * edits change nothing here; they go out through the two callbacks, and the view follows once the
 * owner hands in new props.
 */
#include "features/credit_cards/ui/components/reconcile_charges_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "features/credit_cards/ui/components/reconcile_charge_rows.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr QRgb kRewardAmber = 0xFFFFA000;
constexpr int kRowMargin = 12;
constexpr int kDotWidth = 16;
constexpr int kDotGap = 10;

// Changes only the weight of the font that makeLabel chose, so size and family stay those of the
// body text.
QLabel* reconcileSemiBold(const QString& text) {
  QLabel* l = makeLabel(text, TextRole::BodyMedium);
  QFont f = l->font();
  f.setWeight(QFont::DemiBold);
  l->setFont(f);
  return l;
}

// "Statement adjustment" and "Total logged": text under the merchants,
// the amount in the amounts' column.
QWidget* reconcileSummaryRow(const QString& label, double amount, bool bold, const QString& name) {
  auto* w = new QWidget;
  w->setObjectName(name);
  auto* h = new QHBoxLayout(w);
  // A plain row is indented by 12 + 16 + 10 = 38 pixels, past the margin, dot and gap of a charge
  // row, so its label starts under the merchants. The bold total starts at the 12 pixel margin.
  h->setContentsMargins(bold ? kRowMargin : kRowMargin + kDotWidth + kDotGap, 10, kRowMargin, 10);
  QLabel* l = bold ? makeBoldLabel(label, TextRole::BodyMedium) : makeLabel(label, TextRole::BodyMedium, true);
  h->addWidget(l, 1);
  QLabel* a =
      bold ? makeBoldLabel(formatCurrency(amount), TextRole::BodyMedium) : reconcileSemiBold(formatCurrency(amount));
  a->setObjectName(QStringLiteral("summaryAmount"));
  h->addWidget(a);
  return w;
}

}  // namespace

ReconcileChargeRow::ReconcileChargeRow(const CcChargeRow& charge, const CreditCardWithStats& card, bool selected,
                                       std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), charge_(charge), selected_(selected), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("ReconcileChargeRow"));
  setCursor(Qt::PointingHandCursor);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(kRowMargin, 8, kRowMargin, 8);
  h->setSpacing(kDotGap);
  // The charge's own card colour wins; the panel's card only fills in when the charge carries
  // none.
  addChargeLineStart(h, charge, charge.cardColor ? charge.cardColor : card.cardColor);
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  // What is still open on it, as the total counts it: a charge paid in part
  // since (an opening balance, say) shows the rest, and what was paid.
  QLabel* amount = reconcileSemiBold(formatCurrency(charge.openAmount()));
  amount->setObjectName(QStringLiteral("chargeAmount"));
  right->addWidget(amount, 0, Qt::AlignRight);
  // Credits and untouched charges get no such line, and paid amounts up to half a cent count as
  // none. A charge of 100 with 40 paid reads "$40.00 paid of $100.00".
  if (charge.amount > 0 && charge.paidAmount && *charge.paidAmount > 0.005) {
    QLabel* paid =
        makeLabel(formatCurrency(*charge.paidAmount) + QStringLiteral(" paid of ") + formatCurrency(charge.amount),
                  TextRole::BodySmall, true);
    paid->setObjectName(QStringLiteral("chargePaidPart"));
    right->addWidget(paid, 0, Qt::AlignRight);
  }
  // The reward is dereferenced below, so this relies on showsReward() being false for an empty
  // one.
  if (const auto reward = charge.rewardEarned(); showsReward(reward))
    right->addWidget(makeRewardBadge(*reward, QColor::fromRgba(kRewardAmber)), 0, Qt::AlignRight);
  right->addStretch(1);
  h->addLayout(right);
}

void ReconcileChargeRow::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  // The tint is painted by the row itself, so it lies behind the labels, which are child widgets
  // and paint later.
  if (!selected_) return;
  QPainter p(this);
  QColor tint = appColors().primaryContainer;
  tint.setAlphaF(0.4);
  p.fillRect(rect(), tint);
}

// Accepting the press makes this row the receiver of the matching release; an ignored press would
// pass to the parent, and the tap would never arrive.
void ReconcileChargeRow::mousePressEvent(QMouseEvent* e) { e->accept(); }

void ReconcileChargeRow::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // The tap counts on release inside the row, so dragging off it cancels. The callback comes last
  // because it can lead to a rebuild() that clears this very row.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

ReconcileChargesPanel::ReconcileChargesPanel(ReconcileChargesProps props,
                                             std::function<void(const CcChargeRow&)> onChargeTapped,
                                             std::function<void()> onChargesChanged, QWidget* parent)
    : QWidget(parent),
      props_(std::move(props)),
      onChargeTapped_(std::move(onChargeTapped)),
      onChargesChanged_(std::move(onChargesChanged)) {
  setObjectName(QStringLiteral("ReconcileChargesPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Stays in the layout for the panel's whole life and is empty while no charge is selected, so
  // the card can come and go above the header.
  detailSlot_ = new QVBoxLayout;
  detailSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(detailSlot_);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 12, 16, 8);
  QLabel* title = makeLabel(QStringLiteral("CHARGES TO RECONCILE"), TextRole::LabelSmall, true);
  QFont tf = title->font();
  tf.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
  title->setFont(tf);
  header->addWidget(title, 1);
  count_ = makeLabel(QString(), TextRole::LabelSmall, true);
  count_->setObjectName(QStringLiteral("chargeCount"));
  header->addWidget(count_);
  column->addLayout(header);
  column->addWidget(makeDivider());

  auto* listHost = new QWidget;
  list_ = addScrollColumn(listHost, QMargins());
  column->addWidget(listHost, 1);
  // Needs detailSlot_, count_ and list_, so it runs after all three are made.
  rebuild();
}

void ReconcileChargesPanel::setProps(const ReconcileChargesProps& props) {
  // Equal props keep the present widgets; any differing field, even one of a single charge,
  // rebuilds the whole list.
  if (props == props_) return;
  props_ = props;
  rebuild();
}

QString ReconcileChargesPanel::countText() const { return count_->text(); }

// The rows sit below the scroll column's host, not directly under the panel, so this depends on
// the search being recursive.
std::vector<ReconcileChargeRow*> ReconcileChargesPanel::rows() const {
  const QList<ReconcileChargeRow*> found = findChildren<ReconcileChargeRow*>();
  return {found.begin(), found.end()};
}

void ReconcileChargesPanel::rebuild() {
  clearLayoutLater(detailSlot_);
  clearLayoutLater(list_);
  // The callbacks below belong to child widgets and go through this guarded pointer, which turns
  // null when the panel is destroyed.
  QPointer<ReconcileChargesPanel> self(this);
  if (props_.selected) {
    // A copy, because the callback may run after setProps() has replaced props_.
    const CcChargeRow selected = *props_.selected;
    auto* detail = new ReconcileChargeDetail(
        selected,
        [self, selected] {
          // Closing is reported as another tap on the selected charge. The panel keeps its
          // selection until the owner passes props without it.
          if (self && self->onChargeTapped_) self->onChargeTapped_(selected);
        },
        [self] {
          if (self && self->onChargesChanged_) self->onChargesChanged_();
        });
    detail->setProperty("chargeId", selected.id);
    detailSlot_->addWidget(detail);
  }
  // Counts charges only; the adjustment row is not included.
  count_->setText(QString::number(props_.charges.size()));
  bool first = true;
  for (const CcChargeRow& charge : props_.charges) {
    // Dividers go between rows, so three charges get two here, and the summary rows bring their
    // own.
    if (!first) list_->addWidget(makeDivider());
    first = false;
    // Compared by id, so the row is still marked when the selected copy differs from the listed
    // one in other fields.
    const bool selected = props_.selected && props_.selected->id == charge.id;
    list_->addWidget(new ReconcileChargeRow(charge, props_.card, selected, [self, charge] {
      if (self && self->onChargeTapped_) self->onChargeTapped_(charge);
    }));
  }
  // Shown whenever a value is set, even zero. Neither it nor the total is computed here; both are
  // displayed as given.
  if (props_.adjustment) {
    list_->addWidget(makeDivider());
    list_->addWidget(reconcileSummaryRow(QStringLiteral("Statement adjustment"), *props_.adjustment, false,
                                         QStringLiteral("adjustmentRow")));
  }
  list_->addWidget(makeDivider());
  list_->addWidget(reconcileSummaryRow(QStringLiteral("Total logged"), props_.total, true, QStringLiteral("totalRow")));
  list_->addStretch(1);
}

}  // namespace cw
