/*
 * Builds the summary card of an investment account as a tree of small widgets, and turns the
 * account's figures into the texts they show. Free functions derive the chips, subtitle, initials,
 * caption and arithmetic terms without creating widgets, and the widget builders then only style
 * and place those results. InvestmentPageHeader::rebuild() joins the two: it drops the old layout,
 * reads the account and totals from the provider and lays the same blocks out in a wide or a
 * stacked form. The provider's changed signal runs it again, so nothing is updated in place. The
 * type colour found there is kept in color_ for paintEvent, which draws the card behind the
 * widgets.
 */
#include "features/investments/ui/account_page/components/investment_page_header.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/clock.h"
#include "core/database/daos/investment_figures.h"
#include "features/accounts/account_page_logic.h"
#include "features/investments/investment_page_provider.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/investment_style.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/layout_show.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/tx_ledger_row.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

// Stays the same in any theme, while the loss and primary tones read appColors() at the moment a
// term is built.
const QColor kHeaderGainGreen(0xFF2E9D47);

QLabel* invStyled(const QString& text, TextRole role, const QString& css, const QString& name) {
  QLabel* l = makeLabel(text, role);
  setOwnStyleSheet(l, css);
  l->setObjectName(name);
  return l;
}

// Puts the value above its caption. The style string starts with the weight and gains a colour by
// tone; a plain term adds none and so keeps the colour its text role gives it.
QWidget* makeInvTerm(const InvMathItem& item) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("invMathTerm"));
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  QString css = QStringLiteral("font-weight: 700;");
  switch (item.tone) {
    case InvMathTone::gain: css += QStringLiteral("color: %1;").arg(cssColor(kHeaderGainGreen)); break;
    case InvMathTone::loss: css += QStringLiteral("color: %1;").arg(cssColor(appColors().error)); break;
    case InvMathTone::primary: css += QStringLiteral("color: %1;").arg(cssColor(appColors().primary)); break;
    case InvMathTone::plain: break;
  }
  QLabel* value = invStyled(item.text, TextRole::TitleSmall, css, QStringLiteral("invMathValue"));
  // Kept as a plain int so the tone can be read back from the label without parsing its style
  // sheet.
  value->setProperty("tone", int(item.tone));
  v->addWidget(value);
  QLabel* label = makeLabel(item.label, TextRole::LabelSmall, true);
  label->setObjectName(QStringLiteral("invMathLabel"));
  v->addWidget(label);
  return w;
}

QWidget* makeInvOp(const QString& symbol) {
  return invStyled(symbol, TextRole::TitleSmall,
                   QStringLiteral("color: %1; padding: 0px 2px;").arg(cssColor(appColors().onSurfaceVariant)),
                   QStringLiteral("invMathOp"));
}

// The row is never empty when fed from investmentHeaderChips, which adds a check-in chip in both
// of its branches.
QWidget* makeInvChipRow(const std::vector<InvChipSpec>& chips) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("invChips"));
  auto* flow = new FlowLayout(w, 8, 6);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const InvChipSpec& c : chips) flow->addWidget(new InvChip(c.label, c.tone));
  return w;
}

QWidget* makeInvAvatar(const QString& initials, const QColor& color) {
  QLabel* l = invStyled(
      initials, TextRole::TitleMedium,
      QStringLiteral("color: white; font-weight: 800; background: %1; border-radius: 12px;").arg(cssColor(color)),
      QStringLiteral("invAvatar"));
  l->setFixedSize(44, 44);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

// Text and background share one colour, the background at 0.18 alpha, so a caller passes only the
// account type's colour.
QWidget* makeInvBadge(const QString& text, const QColor& color) {
  QLabel* l = invStyled(text.toUpper(), TextRole::LabelSmall,
                        QStringLiteral("color: %1; font-weight: 800; letter-spacing: 1px; background: %2; "
                                       "border-radius: 6px; padding: 3px 8px;")
                            .arg(cssColor(color), cssColor(withAlpha(color, 0.18))),
                        QStringLiteral("invTypeBadge"));
  l->setAlignment(Qt::AlignCenter);
  return l;
}

QWidget* makeInvNameBlock(const InvestmentAccountWithSnapshot& a) {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* name = new ElidedLabel(a.account.name);
  setTextRole(name, TextRole::TitleLarge);
  setOwnStyleSheet(name, QStringLiteral("font-weight: 700;"));
  name->setObjectName(QStringLiteral("invName"));
  // The label may cut a long name short, so the whole name stays readable in the tooltip.
  name->setToolTip(a.account.name);
  col->addWidget(name);
  // No label is made without a subtitle, so the block shrinks to the name instead of keeping a
  // blank line.
  if (const auto sub = investmentHeaderSubtitle(a)) {
    QLabel* l = makeLabel(*sub, TextRole::BodySmall, true);
    l->setObjectName(QStringLiteral("invSubtitle"));
    col->addWidget(l);
  }
  return w;
}

QWidget* makeInvBalanceBlock(const InvestmentAccountWithSnapshot& a, const InvestmentTotals& t) {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // Tests whether a value is present, not whether it is above zero: a balance of 0 is shown as an
  // amount, and only a missing one gives the text.
  col->addWidget(invStyled(t.currentValue ? formatCurrency(*t.currentValue) : QStringLiteral("No balance yet"),
                           TextRole::DisplaySmall, QStringLiteral("font-weight: 800;"), QStringLiteral("invBalance")));
  QLabel* caption = makeLabel(investmentBalanceCaption(a), TextRole::BodySmall, true);
  caption->setObjectName(QStringLiteral("invBalanceCaption"));
  col->addWidget(caption);
  return w;
}

}  // namespace

// Texts -----------------------------------------------------------------------------------

std::vector<InvChipSpec> investmentHeaderChips(const InvestmentAccountWithSnapshot& a, const InvestmentTotals& t,
                                               const QDateTime& now) {
  // The order of the pushes is the order on screen: return, employer match, check-in. The first
  // two can be absent.
  std::vector<InvChipSpec> out;
  // A return of exactly 0 counts as ok; only a negative one takes the warn tone.
  if (const auto pct = t.returnPct())
    out.push_back({signedPct(*pct) + QStringLiteral(" all time"), *pct >= 0 ? InvChipTone::ok : InvChipTone::warn});
  if (a.account.track401kContributions != 0)
    out.push_back({QStringLiteral("Employer match tracked"), InvChipTone::mute});
  if (!a.latestSnapshotDate) {
    out.push_back({QStringLiteral("No check-in yet"), InvChipTone::warn});
  } else {
    // The date shown and the tone come from separate calls: nextCheckinDue gives the date, while
    // checkinDue compares with now and turns the chip to warn once the check-in is due.
    const auto next = nextCheckinDue(a.latestSnapshotDate);
    out.push_back({QStringLiteral("Next check-in ") + (next ? formatShortDate(next->toMSecsSinceEpoch()) : QString()),
                   checkinDue(a.latestSnapshotDate, now) ? InvChipTone::warn : InvChipTone::mute});
  }
  return out;
}

std::optional<QString> investmentHeaderSubtitle(const InvestmentAccountWithSnapshot& a) {
  QStringList parts;
  // An empty institution is treated like a missing one, so the text never starts with a bare
  // separator.
  if (a.account.institution && !a.account.institution->isEmpty()) parts << *a.account.institution;
  if (a.latestSnapshotDate) parts << QStringLiteral("last check-in ") + formatShortDate(*a.latestSnapshotDate);
  if (parts.isEmpty()) return std::nullopt;
  return parts.join(QStringLiteral(" · "));
}

QString investmentHeaderInitials(const InvestmentAccount& a) {
  return accountInitials(a.institution ? *a.institution : a.name);
}

QString investmentBalanceCaption(const InvestmentAccountWithSnapshot& a) {
  // Tested before the contribution sum: an account without a check-in whose value can be estimated
  // is described by its contributions, as there is no check-in for the other captions to refer to.
  if (!a.latestSnapshotDate && estimatedInvestmentValue(a)) return QStringLiteral("contributions so far");
  return a.postSnapshotContribSum > 0 ? QStringLiteral("last check-in + contributions since")
                                      : QStringLiteral("balance at last check-in");
}

// Only arranges figures that the totals already hold. With a first snapshot of 1,000, 500
// contributed, 200 withdrawn, a gain of 150 and a balance of 1,450 it returns nine items, 1,000 +
// 500 − 200 + 150 = 1,450; without a withdrawal the operator and its term are both left out, which
// gives seven.
std::vector<InvMathItem> investmentBalanceMathItems(const InvestmentTotals& t) {
  const auto gain = t.gain();
  // Both values are dereferenced below. The empty result is also what makes InvestmentBalanceMath
  // show its message instead of terms.
  if (!t.currentValue || !gain) return {};
  std::vector<InvMathItem> out;
  auto op = [&out](const QString& s) { out.push_back({true, s, {}, InvMathTone::plain}); };
  out.push_back({false, formatCurrency(t.firstSnapshotBalance.value_or(0.0)), QStringLiteral("first snapshot")});
  op(QStringLiteral("+"));
  out.push_back({false, formatCurrency(t.contributed), QStringLiteral("contributed")});
  if (t.withdrawn > 0) {
    // U+2212 is the true minus sign, not the hyphen on the keyboard.
    op(QString(QChar(0x2212)));
    out.push_back({false, formatCurrency(t.withdrawn), QStringLiteral("withdrawn")});
  }
  // The sign of a loss is carried by the term, never by the operator.
  op(QStringLiteral("+"));
  out.push_back({false, txAmountText(*gain), QStringLiteral("market gain"),
                 *gain >= 0 ? InvMathTone::gain : InvMathTone::loss});
  op(QStringLiteral("="));
  out.push_back({false, formatCurrency(*t.currentValue), QStringLiteral("balance"), InvMathTone::primary});
  return out;
}

// Chip ------------------------------------------------------------------------------------

QColor InvChip::ink(InvChipTone tone) {
  // The ok and warn inks are fixed and belong with the fixed backgrounds in fill(), so change them
  // as pairs. Mute leaves the switch and takes its colour from the theme.
  switch (tone) {
    case InvChipTone::ok: return QColor(0xFF166534);
    case InvChipTone::warn: return QColor(0xFF7A4D00);
    case InvChipTone::mute: break;
  }
  return appColors().onSurfaceVariant;
}

QColor InvChip::fill(InvChipTone tone) {
  switch (tone) {
    case InvChipTone::ok: return QColor(0xFFDCFCE7);
    case InvChipTone::warn: return QColor(0xFFFFF3CD);
    case InvChipTone::mute: break;
  }
  return appColors().surfaceContainerHighest;
}

// The colours are written into the style sheet once and the tone has no setter, so another tone or
// a changed theme needs a new chip.
InvChip::InvChip(const QString& label, InvChipTone tone, QWidget* parent) : QLabel(label, parent), tone_(tone) {
  setObjectName(QStringLiteral("invChip"));
  setProperty("tone", int(tone));
  setOwnStyleSheet(this, QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 3px 8px; font-size: 11pt;")
                    .arg(cssColor(ink(tone)), cssColor(fill(tone))));
}

// Balance math ----------------------------------------------------------------------------

InvestmentBalanceMath::InvestmentBalanceMath(const InvestmentTotals& totals, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("invBalanceMath"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 10, 14, 10);
  column->setSpacing(0);
  // Worked out once from the totals passed in. The strip listens to no signal; the header makes a
  // new one on each rebuild.
  const std::vector<InvMathItem> items = investmentBalanceMathItems(totals);
  if (items.empty()) {
    QLabel* l = makeWrappedLabel(kInvMathEmptyText, TextRole::BodySmall, true);
    l->setObjectName(QStringLiteral("invMathMessage"));
    column->addWidget(l);
    return;
  }
  auto* terms = new QWidget;
  auto* flow = new FlowLayout(terms, 6, 6);
  flow->setContentsMargins(0, 0, 0, 0);
  // Operators and terms are separate widgets in the flow, so a line can break between any two of
  // them.
  for (const InvMathItem& item : items) flow->addWidget(item.isOperator ? makeInvOp(item.text) : makeInvTerm(item));
  column->addWidget(terms);
}

void InvestmentBalanceMath::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(appColors().outlineVariant, 1));
  // Falls back to the plain surface colour when the theme defines no valid lowest container
  // colour.
  p.setBrush(appColors().surfaceContainerLowest.isValid() ? appColors().surfaceContainerLowest : appColors().surface);
  // A pen 1 wide is centred on its path, so the half-pixel inset keeps the whole stroke inside the
  // widget: at a width of 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

// Header ----------------------------------------------------------------------------------

InvestmentPageHeader::InvestmentPageHeader(InvestmentPageProvider* provider, bool wide, QWidget* parent)
    : QFrame(parent), provider_(provider), wide_(wide) {
  setObjectName(QStringLiteral("investmentPageHeader"));
  // A null provider is accepted: nothing is connected and rebuild() returns before it adds
  // content.
  if (provider_) connect(provider_, &InvestmentPageProvider::changed, this, &InvestmentPageHeader::rebuild);
  rebuild();
}

// Replaces the whole content. The old layout has to be deleted first, because a widget that still
// has a layout does not take a new one. Without an account the card is then left empty until the
// next change.
void InvestmentPageHeader::rebuild() {
  if (QLayout* old = layout()) {
    // Deleting a layout does not delete the widgets it arranged, so they are handed over before
    // the layout goes.
    clearLayoutLater(old);
    delete old;
  }
  if (!provider_ || !provider_->account()) return;
  // The header's labels are made apart and styled once, when placed.
  const DeferFirstPolish deferPolish;
  const InvestmentAccountWithSnapshot& a = *provider_->account();
  // Totals worked out from the account alone stand in while the provider has none.
  const InvestmentTotals t = provider_->totals().value_or(InvestmentTotals::of(a));
  // Set before the blocks are built, since the avatar and badge use it as well as paintEvent.
  color_ = investmentTypeColor(a.account.accountType);
  const QString initials = investmentHeaderInitials(a.account);
  const QString badge = investmentTypeName(a.account.accountType);
  // The clock is read once per rebuild, so a chip turns to warn at the next rebuild, not at the
  // moment the check-in falls due.
  const auto chips = investmentHeaderChips(a, t, QDateTime::fromMSecsSinceEpoch(nowMs()));
  if (wide_) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(0);
    row->addWidget(makeInvAvatar(initials, color_), 0, Qt::AlignTop);
    row->addSpacing(14);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(makeInvNameBlock(a));
    left->addSpacing(8);
    left->addWidget(makeInvChipRow(chips));
    left->addStretch(1);
    // The factors 4 and 6 share out the width left by the avatar, badge and gaps: of 1,000 pixels
    // about 400 go to this side and 600 to the figures, as far as minimum sizes allow.
    row->addLayout(left, 4);
    row->addSpacing(16);
    // The arithmetic takes what the balance leaves and wraps its terms in it.
    auto* right = new QHBoxLayout;
    right->setSpacing(20);
    right->addWidget(makeInvBalanceBlock(a, t), 0, Qt::AlignVCenter);
    right->addWidget(new InvestmentBalanceMath(t), 1, Qt::AlignVCenter);
    row->addLayout(right, 6);
    row->addSpacing(12);
    row->addWidget(makeInvBadge(badge, color_), 0, Qt::AlignTop);
  } else {
    // Same blocks in a stack, with only avatar, name and badge side by side; the name takes the
    // spare width and so pushes the badge to the right edge.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 16, 18, 16);
    col->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(makeInvAvatar(initials, color_));
    top->addSpacing(14);
    top->addWidget(makeInvNameBlock(a), 1);
    top->addWidget(makeInvBadge(badge, color_), 0, Qt::AlignTop);
    col->addLayout(top);
    col->addSpacing(12);
    col->addWidget(makeInvBalanceBlock(a, t));
    col->addSpacing(10);
    col->addWidget(makeInvChipRow(chips));
    col->addSpacing(10);
    col->addWidget(new InvestmentBalanceMath(t));
  }
  showLaidOutWidgets(layout());
  // The background depends on color_, which may have changed with the account type, so the card
  // itself must be repainted too.
  update();
}

void InvestmentPageHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(withAlpha(color_, 0.25), 1));
  p.setBrush(colorOver(color_, 0.12, appColors().surface));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}

}  // namespace cw
