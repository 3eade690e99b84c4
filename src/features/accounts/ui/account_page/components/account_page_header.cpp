/*
 * Draws the top of the account page from plain view structures that the account logic computes
 * from the provider's data. Small factory functions each turn one part of such a view into a
 * widget with an object name, and two frames put these parts together. Both frames connect their
 * rebuild() to the provider's change signal and also call it in the constructor; a rebuild drops
 * the old widgets and makes new ones, so no child pointer may be kept across it. The wide header
 * makes its own balance math, while the narrow one leaves it out.
 */
#include "features/accounts/ui/account_page/components/account_page_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/clock.h"
#include "features/accounts/account_page_logic.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/layout_show.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The style sheet is applied after the role, so a weight or colour given in it wins over what the
// role's font says.
QLabel* accountHeaderLabel(const QString& text, TextRole role, const QString& css) {
  QLabel* l = makeLabel(text, role);
  l->setStyleSheet(css);
  return l;
}

// One term of the sum: its value over its label.
// `difference`: a term of the line under the sum, named apart from its terms.
QWidget* makeAccountMathTerm(const MathItem& item, bool difference = false) {
  auto* w = new QWidget;
  // Four names from two flags: a strong item is the result and others are terms, in the main sum
  // or in the difference line. With difference true and strong false the name is "differenceTerm".
  w->setObjectName(difference ? (item.strong ? QStringLiteral("differenceResult") : QStringLiteral("differenceTerm"))
                              : (item.strong ? QStringLiteral("mathResult") : QStringLiteral("mathTerm")));
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  QLabel* value =
      accountHeaderLabel(formatCurrency(item.value), TextRole::TitleSmall,
                         item.strong ? QStringLiteral("font-weight: 700; color: %1;").arg(cssColor(appColors().primary))
                                     : QStringLiteral("font-weight: 700;"));
  value->setObjectName(QStringLiteral("mathValue"));
  v->addWidget(value);
  QLabel* label = makeLabel(item.label, TextRole::LabelSmall, true);
  label->setObjectName(QStringLiteral("mathLabel"));
  v->addWidget(label);
  return w;
}

QWidget* makeAccountMathOp(const QString& symbol) {
  QLabel* l = accountHeaderLabel(
      symbol, TextRole::TitleSmall,
      QStringLiteral("font-weight: 700; color: %1; padding: 0px 2px;").arg(cssColor(appColors().onSurfaceVariant)));
  l->setObjectName(QStringLiteral("mathOp"));
  return l;
}

// A bar over its caption. The ratio is also set as a property, because the local Bar class cannot
// be named outside this function.
QWidget* makeUtilization(const UtilizationView& u) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("mathUtilization"));
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  class Bar : public QWidget {
   public:
    explicit Bar(double ratio) : ratio_(ratio) { setFixedHeight(8); }
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(appColors().surfaceContainerHighest);
      p.drawRoundedRect(rect(), 4, 4);
      // At zero or below only the track is drawn. A ratio of 0.3 on a bar 200 pixels wide fills 60
      // pixels; above 1 the fill runs past the right edge and is clipped to the widget, so the bar
      // looks full.
      if (ratio_ > 0) {
        p.setBrush(appColors().error);
        p.drawRoundedRect(QRectF(0, 0, width() * ratio_, height()), 4, 4);
      }
    }
    double ratio_;
  };
  auto* bar = new Bar(u.ratio);
  bar->setObjectName(QStringLiteral("utilizationBar"));
  bar->setProperty("ratio", u.ratio);
  v->addWidget(bar);
  QLabel* caption = makeLabel(u.caption, TextRole::BodySmall, true);
  caption->setObjectName(QStringLiteral("utilizationText"));
  v->addWidget(caption);
  return w;
}

QWidget* makeChip(const ChipSpec& chip) {
  QColor ink;
  QColor fill;
  // The ok and warn tones use fixed pairs of dark ink on a light fill, while mute takes its
  // colours from the theme. A new tone needs a case here, or both colours stay invalid.
  switch (chip.tone) {
    case ChipTone::ok:
      ink = QColor(0xFF2E7D32);
      fill = QColor(0xFFE3F1E4);
      break;
    case ChipTone::warn:
      ink = QColor(0xFF9A5B00);
      fill = QColor(0xFFFFF0D6);
      break;
    case ChipTone::mute:
      ink = appColors().onSurfaceVariant;
      fill = appColors().surfaceContainerHigh;
      break;
  }
  QLabel* l = accountHeaderLabel(chip.label, TextRole::LabelMedium,
                                 QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 3px 10px;")
                                     .arg(cssColor(ink), cssColor(fill)));
  l->setObjectName(QStringLiteral("accountChip"));
  // Kept as an int so that the tone can be read back from the plain label, which otherwise shows
  // it only through its style sheet.
  l->setProperty("tone", int(chip.tone));
  return l;
}

QWidget* makeAccountAvatar(const QString& initials, const QColor& color) {
  QLabel* l = accountHeaderLabel(
      initials, TextRole::TitleMedium,
      QStringLiteral("color: white; font-weight: 800; background: %1; border-radius: 12px;").arg(cssColor(color)));
  l->setObjectName(QStringLiteral("accountAvatar"));
  l->setFixedSize(44, 44);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

// Text and fill share one colour, the fill at 0.18 alpha, so the badge takes on the tint of
// whatever lies behind it.
QWidget* makeAccountBadge(const QString& text, const QColor& color) {
  QLabel* l = accountHeaderLabel(text, TextRole::LabelSmall,
                                 QStringLiteral("color: %1; font-weight: 800; letter-spacing: 1px; background: %2; "
                                                "border-radius: 6px; padding: 3px 8px;")
                                     .arg(cssColor(color), cssColor(withAlpha(color, 0.18))));
  l->setObjectName(QStringLiteral("accountBadge"));
  l->setAlignment(Qt::AlignCenter);
  return l;
}

QWidget* makeAccountBalanceBlock(const AccountHeaderView& v) {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // A ready text in the view takes precedence over the number; the headline is shown as currency
  // only when headlineText is empty.
  QLabel* amount = accountHeaderLabel(v.headlineText.value_or(formatCurrency(v.headline)), TextRole::DisplaySmall,
                                      QStringLiteral("font-weight: 800;"));
  amount->setObjectName(QStringLiteral("headlineAmount"));
  col->addWidget(amount);
  QLabel* caption = makeLabel(v.caption, TextRole::BodySmall, true);
  caption->setObjectName(QStringLiteral("headlineCaption"));
  col->addWidget(caption);
  return w;
}

QWidget* makeAccountChipRow(const std::vector<ChipSpec>& chips) {
  auto* w = new QWidget;
  auto* flow = new FlowLayout(w, 8, 6);
  flow->setContentsMargins(0, 0, 0, 0);
  // An empty list still gives a widget, so the callers add the row without a test.
  for (const ChipSpec& c : chips) flow->addWidget(makeChip(c));
  return w;
}

// Wide, a long name elides (its whole text on hover); narrow, it wraps.
QWidget* makeAccountNameBlock(const AccountHeaderView& v, bool wrap) {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  // One flag picks both the label class and the word wrap, since eliding and wrapping exclude each
  // other. The tooltip holds the full name either way.
  QLabel* name = wrap ? new QLabel(v.name) : new ElidedLabel(v.name);
  name->setWordWrap(wrap);
  setTextRole(name, TextRole::TitleLarge);
  name->setStyleSheet(QStringLiteral("font-weight: 700;"));
  name->setObjectName(QStringLiteral("accountName"));
  name->setToolTip(v.name);
  col->addWidget(name);
  // An empty subtitle counts as none; a label for it would leave a blank line under the name.
  if (v.subtitle && !v.subtitle->isEmpty()) {
    QLabel* sub = makeLabel(*v.subtitle, TextRole::BodySmall, true);
    sub->setObjectName(QStringLiteral("accountSubtitle"));
    col->addWidget(sub);
  }
  return w;
}

}  // namespace

// fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would ignore.
QColor accountQColor(const AccountPageProvider& provider) { return QColor::fromRgba(accountColor(provider.data())); }

// Balance math -------------------------------------------------------------------------

AccountBalanceMath::AccountBalanceMath(AccountPageProvider* provider, QWidget* parent)
    : QFrame(parent), provider_(provider) {
  setObjectName(QStringLiteral("accountBalanceMath"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(14, 10, 14, 10);
  column_->setSpacing(0);
  // Connected with this as the context, so the connection ends with the widget. The direct
  // rebuild() that follows fills the box without waiting for a first change.
  if (provider_) connect(provider_, &AccountPageProvider::changed, this, &AccountBalanceMath::rebuild);
  rebuild();
}

void AccountBalanceMath::rebuild() {
  // Cleared before the provider is tested, so a box whose provider is gone ends up empty instead
  // of keeping old figures.
  clearLayoutLater(column_);
  if (!provider_) return;
  const BalanceMathView v = balanceMathView(provider_->data(), clockNow());
  // A message replaces the whole sum: terms, difference and utilisation are all skipped. This
  // branch returns early and so needs its own showLaidOutWidgets() call.
  if (v.message) {
    QLabel* l = makeWrappedLabel(*v.message, TextRole::BodySmall, true);
    l->setObjectName(QStringLiteral("mathMessage"));
    column_->addWidget(l);
    showLaidOutWidgets(column_);
    return;
  }
  auto* terms = new QWidget;
  auto* flow = new FlowLayout(terms, 6, 6);
  flow->setContentsMargins(0, 0, 0, 0);
  // Operators are items of the same list, so the view alone decides their places. For an item list
  // of term, operator, term, operator, result, five widgets go into the flow in that order.
  for (const MathItem& item : v.items)
    flow->addWidget(item.isOperator ? makeAccountMathOp(item.symbol) : makeAccountMathTerm(item));
  column_->addWidget(terms);
  // The gap is added together with the line, so a sum without a difference leaves no empty space
  // below it. The utilisation below follows the same pattern.
  if (!v.difference.empty()) {
    auto* difference = new QWidget;
    difference->setObjectName(QStringLiteral("mathDifference"));
    auto* row = new FlowLayout(difference, 6, 6);
    row->setContentsMargins(0, 0, 0, 0);
    for (const MathItem& item : v.difference)
      row->addWidget(item.isOperator ? makeAccountMathOp(item.symbol) : makeAccountMathTerm(item, true));
    column_->addSpacing(8);
    column_->addWidget(difference);
  }
  if (v.utilization) {
    column_->addSpacing(8);
    column_->addWidget(makeUtilization(*v.utilization));
  }
  showLaidOutWidgets(column_);
}

void AccountBalanceMath::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(appColors().outlineVariant, 1));
  p.setBrush(appColors().surfaceContainerLowest);
  // A pen of width 1 is centred on its path, so the half pixel inset puts the stroke on whole
  // pixels inside the widget: at width 100 the path runs from 0.5 to 99.5 and covers pixels 0 to
  // 99.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

// Header ---------------------------------------------------------------------------------

AccountPageHeader::AccountPageHeader(AccountPageProvider* provider, bool wide, QWidget* parent)
    : QFrame(parent), provider_(provider), wide_(wide) {
  setObjectName(QStringLiteral("accountPageHeader"));
  if (provider_) connect(provider_, &AccountPageProvider::changed, this, &AccountPageHeader::rebuild);
  rebuild();
}

void AccountPageHeader::rebuild() {
  // A widget holds one layout at a time and Qt refuses a second, so the old one has to be deleted
  // before a new one is made on this. Its widgets are cleared first, because deleting a layout
  // does not delete them.
  if (QLayout* old = layout()) {
    clearLayoutLater(old);
    delete old;
  }
  if (!provider_) return;
  const AccountHeaderView v = accountHeaderView(provider_->data());
  // Stored in a member because paintEvent() needs it long after this call; the avatar and the
  // badge get the same colour.
  color_ = accountQColor(*provider_);
  std::vector<ChipSpec> chips = accountChips(provider_->data());
  // The due chip depends on the current time as well as on the data, and goes last in the row. It
  // is worked out only here, so the passing of time alone does not change it.
  if (const auto due = cardDueChip(provider_->data(), QDateTime::fromMSecsSinceEpoch(nowMs()))) chips.push_back(*due);
  if (wide_) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(0);
    row->addWidget(makeAccountAvatar(v.initials, color_), 0, Qt::AlignTop);
    row->addSpacing(14);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(makeAccountNameBlock(v, false));
    left->addSpacing(8);
    left->addWidget(makeAccountChipRow(chips));
    left->addStretch(1);
    // Stretch 4 here against 6 for the balance column: if the fixed parts leave 1000 pixels, the
    // name side gets about 400 and the balance side 600, as far as minimum sizes allow.
    row->addLayout(left, 4);
    row->addSpacing(16);
    // The breakdown goes under the balance with the column's width: beside
    // it, capped, its terms wrapped and the result after "=" was cut off.
    auto* right = new QWidget;
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(makeAccountBalanceBlock(v));
    // Subscribes to the provider by itself, but is replaced with each rebuild of the header. The
    // left alignment keeps the frame at its own width instead of stretching it over the column.
    column->addWidget(new AccountBalanceMath(provider_), 0, Qt::AlignLeft);
    row->addWidget(right, 6, Qt::AlignVCenter);
    row->addSpacing(12);
    row->addWidget(makeAccountBadge(v.badge, color_), 0, Qt::AlignTop);
  } else {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 16, 18, 16);
    col->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(makeAccountAvatar(v.initials, color_));
    top->addSpacing(14);
    // The stretch gives the name all the width beside the avatar, which the wrapping label needs
    // to break into as few lines as it can.
    top->addWidget(makeAccountNameBlock(v, true), 1);
    col->addLayout(top);
    col->addSpacing(12);
    // The badge ends the balance's line: beside the name it took the name's room.
    auto* balance = new QHBoxLayout;
    balance->setSpacing(12);
    balance->addWidget(makeAccountBalanceBlock(v), 1);
    balance->addWidget(makeAccountBadge(v.badge, color_), 0, Qt::AlignTop);
    col->addLayout(balance);
    col->addSpacing(10);
    col->addWidget(makeAccountChipRow(chips));
  }
  // layout() is the row or column made above, as the old layout was deleted at the start.
  showLaidOutWidgets(layout());
  // The frame's own tint comes from color_, so it is repainted even when the new children cover
  // the same area.
  update();
}

// Edge and fill are both derived from color_, which rebuild() sets; the fill is mixed over the
// theme's surface and so follows the theme too.
void AccountPageHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(withAlpha(color_, 0.25), 1));
  p.setBrush(colorOver(color_, 0.12, appColors().surface));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}

}  // namespace cw
