/*
 * Draws the charges a payment cleared as tappable rows, and the same charges summed by category.
 * ChargesList resolves how much of each charge was cleared, builds one BatchChargeRow per charge
 * and adds those amounts up; BatchCategorySummary hands the same inputs to spendingByCategory and
 * chargesTotal. Both lay everything out in their constructors and have no way to take new data, so
 * changed charges need a new widget. What can change later is the selection: setSelected on a row
 * starts a fade whose ticks update highlight_, and paintEvent turns that into the tint.
 */
#include "features/expenses/ui/components/batch_charge_row.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include "features/expenses/payment_batch_logic.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/tx_leading_icon.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kFadeMs = 200;

// The indent is a style sheet margin, and a background is not painted in the margin, so the
// visible line starts leftIndent pixels in while the frame still spans the full width.
QFrame* lineIn(const QColor& color, int leftIndent = 0) {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1; margin-left: %2px;").arg(cssColor(color)).arg(leftIndent));
  return line;
}

QLabel* spacedCaps(const QString& text) {
  auto* l = makeLabel(text, TextRole::LabelSmall, true);
  l->setStyleSheet(QStringLiteral("letter-spacing: 1px; font-weight: 600;"));
  return l;
}

// The leading dot's colour: the category's, else the card's, else primary.
QColor dotColor(const CcChargeRow& charge) {
  // Passed as the fallback, so getting it back means the colour text could not be read. Its alpha
  // is zero, so it would be invisible as a dot and is not a colour worth showing.
  constexpr quint32 kUnread = 0x00000001;
  const quint32 category = parseCategoryColor(charge.categoryColor, kUnread);
  // Both checks are needed: a missing colour and an unreadable one each move on to the card's
  // colour, and from there to primary.
  if (charge.categoryColor && category != kUnread) return QColor::fromRgba(category);
  const quint32 card = parseCategoryColor(charge.cardColor, kUnread);
  if (charge.cardColor && card != kUnread) return QColor::fromRgba(card);
  return appColors().primary;
}

}  // namespace

SubscriptionChip::SubscriptionChip(const QString& flag, QWidget* parent)
    : QLabel(subscriptionChipText(flag), parent) {
  setObjectName(QStringLiteral("subscriptionChip"));
  setTextRole(this, TextRole::LabelSmall);
  const ColorScheme& c = appColors();
  setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;")
                    .arg(cssColor(c.secondaryContainer), cssColor(c.onSecondaryContainer)));
  // Maximum width stops the text column from stretching the chip's background across the whole
  // row.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QLabel* makeChargeAmountLabel(double amount, TextRole role, bool bold) {
  const ChargeAmountText t = chargeAmountText(amount);
  QLabel* l = bold ? makeBoldLabel(t.text, role) : makeLabel(t.text, role);
  l->setObjectName(QStringLiteral("chargeAmount"));
  // The dynamic property lets other code ask whether the label shows a credit without reading its
  // text or colour.
  l->setProperty("credit", t.credit);
  // setStyleSheet replaces the whole sheet, so the colour is appended to whatever the label
  // factory has already set.
  if (t.credit)
    l->setStyleSheet(l->styleSheet() + QStringLiteral("color: %1;").arg(cssColor(QColor::fromRgba(kCreditGreen))));
  return l;
}

// highlight_ starts at its end value, so a row built as selected is fully tinted at the first
// paint and does not fade in.
BatchChargeRow::BatchChargeRow(const CcChargeRow& charge, double cleared, bool selected, std::function<void()> onTap,
                               QWidget* parent)
    : QWidget(parent),
      charge_(charge),
      onTap_(std::move(onTap)),
      selected_(selected),
      hasChevron_(chargeHasMore(charge)),
      highlight_(selected ? 1.0 : 0.0) {
  setObjectName(QStringLiteral("chargeRow_") + charge.id);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 10, 16, 10);
  row->setSpacing(12);
  TxLeadingIconSpec dot;
  dot.color = dotColor(charge);
  row->addWidget(new TxLeadingIcon(dot), 0, Qt::AlignTop);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* merchant = new ElidedLabel(charge.merchant);
  merchant->setObjectName(QStringLiteral("chargeMerchant"));
  setTextRole(merchant, TextRole::BodyMedium);
  texts->addWidget(merchant);
  texts->addWidget(makeLabel(formatDate(charge.chargeDate), TextRole::BodySmall, true));
  if (charge.subscriptionFlag) texts->addWidget(new SubscriptionChip(*charge.subscriptionFlag));
  if (charge.notes && !charge.notes->isEmpty()) {
    // Notes may span several lines. simplified() turns line breaks and runs of spaces into single
    // spaces so that they fit the one elided line.
    auto* notes = new ElidedLabel(charge.notes->simplified());
    notes->setObjectName(QStringLiteral("chargeNotes"));
    setTextRole(notes, TextRole::BodySmall);
    setMutedText(notes);
    notes->setStyleSheet(QStringLiteral("font-style: italic;"));
    texts->addWidget(notes);
  }
  row->addLayout(texts, 1);

  auto* trailing = new QVBoxLayout;
  trailing->setSpacing(2);
  trailing->addWidget(makeChargeAmountLabel(cleared, TextRole::BodyMedium), 0, Qt::AlignRight);
  // The amounts are doubles, so they count as equal when less than half a cent apart. A charge of
  // 120.00 with 45.50 cleared differs by 74.50 and gets the "of" line; a rounding remainder such
  // as 0.0000001 does not.
  if (std::abs(cleared - charge.amount) >= 0.005) {
    QLabel* of = makeLabel(QStringLiteral("of ") + chargeAmountText(charge.amount).text, TextRole::BodySmall, true);
    of->setObjectName(QStringLiteral("chargeWholeAmount"));
    trailing->addWidget(of, 0, Qt::AlignRight);
  }
  if (hasChevron_) {
    auto* chevron = new IconView(MaterialIcon::ChevronRight, 16, appColors().onSurfaceVariant);
    chevron->setObjectName(QStringLiteral("chargeChevron"));
    trailing->addWidget(chevron, 0, Qt::AlignRight);
  }
  // Keeps the amount at the top of the row when the text column is taller.
  trailing->addStretch();
  row->addLayout(trailing);

  // One animation, owned by the row, serves both directions. Each tick stores the value in
  // highlight_, which paintEvent reads, and asks for a repaint.
  fade_ = new QVariantAnimation(this);
  fade_->setDuration(kFadeMs);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    highlight_ = v.toDouble();
    update();
  });
}

void BatchChargeRow::setSelected(bool selected) {
  // Without this, selecting an already selected row would start its fade again.
  if (selected == selected_) return;
  selected_ = selected;
  fade_->stop();
  // Starting from the current highlight avoids a jump when the selection changes in the middle of
  // a fade: a row deselected at 0.6 fades from 0.6 to 0, again over the full duration.
  fade_->setStartValue(highlight_);
  fade_->setEndValue(selected ? 1.0 : 0.0);
  fade_->start();
}

// The tint goes on the row itself, and Qt paints child widgets after their parent, so the texts
// stay on top of it. Full highlight gives an alpha of 0.4, and half way through the fade it is
// 0.2.
void BatchChargeRow::paintEvent(QPaintEvent*) {
  if (highlight_ <= 0.0) return;
  QPainter p(this);
  const ColorScheme& c = appColors();
  QColor tint = c.primaryContainer.isValid() ? c.primaryContainer : c.primary;
  tint.setAlphaF(0.4 * highlight_);
  p.fillRect(rect(), tint);
}

// A tap counts only when the left button is released inside the row, so dragging off the row
// before letting go cancels it.
void BatchChargeRow::mouseReleaseEvent(QMouseEvent* e) {
  QWidget::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && rect().contains(e->pos()) && onTap_) onTap_();
}

// The rows belong to the widget tree, and rows_ only points at them for callers that move the
// selection. An empty list of charges still gets its heading with "(0)", the lines and a zero
// total.
ChargesList::ChargesList(const std::vector<CcChargeRow>& charges, const QHash<QString, double>& cleared,
                         const std::optional<QString>& selectedId, std::function<void(const CcChargeRow&)> onTap,
                         const QColor& dividerColor, bool scrolls, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ChargesList"));
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 14, 16, 10);
  header->setSpacing(6);
  header->addWidget(spacedCaps(QStringLiteral("CHARGES CLEARED")));
  auto* count = makeLabel(QStringLiteral("(%1)").arg(charges.size()), TextRole::LabelSmall, true);
  count->setObjectName(QStringLiteral("chargesCount"));
  header->addWidget(count);
  header->addStretch();
  column->addLayout(header);
  column->addWidget(lineIn(dividerColor));

  double total = 0;
  for (size_t i = 0; i < charges.size(); ++i) {
    if (i > 0) column->addWidget(lineIn(dividerColor, 44));
    const CcChargeRow charge = charges[i];
    // A charge without an entry counts in full, while an entry of 0 counts as nothing. With
    // charges of 50 and 30 and only the first listed, at 20, the rows show 20 "of" 50 and 30, and
    // the total is 50.
    const double placed = cleared.value(charge.id, charge.amount);
    total += placed;
    // The tap handler keeps its own copies of the charge and the callback, because it can run long
    // after the caller's vector is gone.
    auto* row = new BatchChargeRow(charge, placed, selectedId && *selectedId == charge.id, [onTap, charge] {
      if (onTap) onTap(charge);
    });
    rows_.push_back(row);
    column->addWidget(row);
  }
  column->addWidget(lineIn(dividerColor));

  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(16, 12, 16, 12);
  footer->addWidget(makeBoldLabel(QStringLiteral("Total cleared"), TextRole::BodyMedium), 1);
  auto* totalLabel = makeBoldLabel(formatCurrency(total), TextRole::BodyMedium);
  totalLabel->setObjectName(QStringLiteral("chargesTotal"));
  footer->addWidget(totalLabel);
  column->addLayout(footer);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The header and footer are part of the scrolled body, so they move with the rows. The stretch
  // keeps a short list at the top of the scroll area.
  if (scrolls) {
    column->addStretch();
    outer->addWidget(makeScrollArea(body));
  } else {
    outer->addWidget(body);
  }
}

// The optional footer is placed in the layout, which makes it a child of this widget tree; passing
// null leaves it out together with its spacing.
BatchCategorySummary::BatchCategorySummary(const std::vector<CcChargeRow>& charges,
                                           const QHash<QString, double>& cleared, QWidget* footer, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("BatchCategorySummary"));
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(24, 16, 24, 16);
  column->setSpacing(10);
  column->addWidget(spacedCaps(QStringLiteral("SPENDING BY CATEGORY")));
  for (const BatchCategoryTotal& group : spendingByCategory(charges, cleared)) {
    auto* line = new QHBoxLayout;
    auto* name = makeLabel(group.name, TextRole::BodyMedium);
    name->setObjectName(QStringLiteral("summaryName"));
    line->addWidget(name, 1);
    auto* sum = makeLabel(formatCurrency(group.total), TextRole::BodyMedium);
    sum->setObjectName(QStringLiteral("summaryTotal"));
    line->addWidget(sum);
    column->addLayout(line);
  }
  column->addWidget(makeDivider());
  auto* totalLine = new QHBoxLayout;
  totalLine->addWidget(makeBoldLabel(QStringLiteral("Total"), TextRole::BodyMedium), 1);
  // The grand total is computed from the charges and not by adding up the lines above, so
  // spendingByCategory and chargesTotal must treat `cleared` the same way for the two to agree.
  auto* total = makeBoldLabel(formatCurrency(chargesTotal(charges, cleared)), TextRole::BodyMedium);
  total->setObjectName(QStringLiteral("summaryGrandTotal"));
  totalLine->addWidget(total);
  column->addLayout(totalLine);
  if (footer) {
    column->addSpacing(8);
    column->addWidget(footer);
  }
  column->addStretch();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(makeScrollArea(body));
}

}  // namespace cw
