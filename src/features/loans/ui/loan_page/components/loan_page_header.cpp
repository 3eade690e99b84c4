/*
 * Builds the loan page's top card from the values a provider holds at construction, for both a
 * loan the user owes and one they gave. The constructor first turns either record into the same
 * set of strings, chips, sum terms and fraction, and from then on the widget code no longer cares
 * which kind it was beyond the avatar's shape. The small builders above it each return one piece
 * without a parent, and the layouts take them over. No signal is connected here, so a later change
 * in the provider does not reach an existing card. The kind colour outlives the constructor
 * because the painting code needs it for the background and border.
 */
#include "features/loans/ui/loan_page/components/loan_page_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "features/loans/loan_page_provider.h"
#include "features/loans/loans_logic.h"
#include "shared/models/option_labels.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

// One figure of the sum under the header. The sign is put before the amount, and the first term
// leaves it empty because nothing precedes it. The emphasized term is the result and gets the
// primary colour.
struct MathTerm {
  double value = 0;
  QString label;
  QString sign;
  bool emphasized = false;
};

// The style is scoped to QLabel and the label has no parent yet; the flow layout that receives it
// takes it over.
QLabel* loanChip(const QString& text) {
  auto* l = new QLabel(text);
  l->setObjectName(QStringLiteral("loanChip"));
  l->setFont(textFont(TextRole::LabelMedium));
  setOwnStyleSheet(l, QStringLiteral("QLabel{background:%1;border:1px solid %2;border-radius:10px;padding:2px 8px;}")
                       .arg(cssColor(appColors().surface), cssColor(appColors().outlineVariant)));
  return l;
}

// A bar 8 pixels high, filled to the fraction in the kind colour.
class ProgressTrack : public QWidget {
 public:
  // The clamp keeps the fill inside the track: a fraction of 1.2 is drawn as 1.0 and -0.1 as an
  // empty bar.
  ProgressTrack(double fraction, QColor colour) : fraction_(std::clamp(fraction, 0.0, 1.0)), colour_(colour) {
    setFixedHeight(8);
    setMinimumWidth(80);
  }

 protected:
  // The track is the kind colour at 18% opacity and the fill is the same colour at full strength.
  // A 200 pixel wide track at 0.25 gets a fill 50 pixels wide.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(colour_, 0.18));
    p.drawRoundedRect(rect(), 4, 4);
    // At zero the fill is skipped, so an untouched loan shows the bare track.
    if (fraction_ > 0) {
      p.setBrush(colour_);
      p.drawRoundedRect(QRectF(0, 0, width() * fraction_, height()), 4, 4);
    }
  }

 private:
  double fraction_;
  QColor colour_;
};

// Stacks the sum, its progress bar and the caption. The terms sit in a flow layout, so on a narrow
// card they wrap onto further lines instead of being cut off. All terms are drawn the same way,
// and their order in the vector is the order in which the sum reads.
QWidget* mathBox(const std::vector<MathTerm>& terms, double fraction, const QString& caption, QColor colour) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("loanMathBox"));
  box->setMaximumWidth(420);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(6);
  auto* figures = new QWidget;
  auto* flow = new FlowLayout(figures, 16, 6);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const MathTerm& t : terms) {
    auto* cell = new QWidget;
    auto* cv = new QVBoxLayout(cell);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);
    // A sign is followed by one space, so a term with "−" reads as the sign, a gap and the amount,
    // while the first term starts directly with its amount.
    const QString text = (t.sign.isEmpty() ? QString() : t.sign + QLatin1Char(' ')) + formatCurrency(t.value);
    QLabel* value = makeBoldLabel(text, TextRole::TitleSmall);
    value->setObjectName(QStringLiteral("loanMathValue"));
    // The value labels share one object name, so the term's label is kept as a property to tell
    // them apart.
    value->setProperty("mathLabel", t.label);
    if (t.emphasized) setOwnStyleSheet(value, QStringLiteral("color:%1;").arg(cssColor(appColors().primary)));
    cv->addWidget(value);
    cv->addWidget(makeLabel(t.label, TextRole::LabelSmall, true));
    flow->addWidget(cell);
  }
  v->addWidget(figures);
  v->addWidget(new ProgressTrack(fraction, colour));
  QLabel* cap = makeLabel(caption, TextRole::LabelMedium, true);
  cap->setObjectName(QStringLiteral("loanProgressCaption"));
  v->addWidget(cap);
  return box;
}

// The avatar: the initials on a rounded square, or a person on a circle.
class Avatar : public QWidget {
 public:
  // The initials matter just for the square form. The constructor of the header leaves them empty
  // for a given loan, which uses the circle.
  Avatar(QString initials, bool circle, QColor colour)
      : initials_(std::move(initials)), circle_(circle), colour_(colour) {
    setFixedSize(44, 44);
    setObjectName(QStringLiteral("loanAvatar"));
    setProperty("initials", initials_);
    markDecorative(this);  // the name beside it says who
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    if (circle_) p.drawEllipse(rect());
    else p.drawRoundedRect(rect(), 10, 10);
    // The circle ends here with a glyph inset by 10 pixels on each side, which leaves 24 of the 44
    // pixels. The text drawing below is for the square alone.
    if (circle_) {
      paintGlyph(p, QRectF(rect()).adjusted(10, 10, -10, -10), MaterialIcon::Handshake, Qt::white);
      return;
    }
    QFont f = textFont(TextRole::TitleMedium);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, initials_);
  }

 private:
  QString initials_;
  bool circle_;
  QColor colour_;
};

}  // namespace

// Gathers the texts first and lays them out second. The provider must not be null; it is read here
// and not stored.
LoanPageHeader::LoanPageHeader(LoanPageProvider* provider, bool wide, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LoanPageHeader"));
  const bool owe = provider->kind() == LoanPageKind::owe;
  colour_ = QColor::fromRgba(owe ? kOweLoanColor : kGivenLoanColor);

  // These defaults stay in place when the provider has no record for its kind. The card is then
  // still built, with empty labels, no chips, no terms and an empty bar.
  QString name, second, amount, amountCaption, badge, caption, initials;
  QStringList chips;
  std::vector<MathTerm> terms;
  double fraction = 0;
  if (owe && provider->loan()) {
    const Loan& l = *provider->loan();
    name = l.name;
    const bool hasInstitution = l.institution.has_value();
    second = l.institution.value_or(QString());
    // The initials follow the institution when one is set, otherwise the loan's own name.
    initials = loanInitials(hasInstitution ? *l.institution : l.name);
    if (l.loanType) chips << kLoanTypeLabel(*l.loanType);
    // The rate is stored as a fraction, so 0.065 becomes "APR 6.50%".
    if (l.apr) chips << QStringLiteral("APR ") + QString::number(*l.apr * 100, 'f', 2) + QStringLiteral("%");
    if (l.paymentDueDay) chips << QStringLiteral("Due the ") + loanOrdinal(*l.paymentDueDay);
    if (l.minPayment) chips << QStringLiteral("Min ") + formatCurrency(*l.minPayment);
    if (provider->plan())
      chips << QStringLiteral("Planned ") + formatShortDate(provider->plan()->plannedDate.toMSecsSinceEpoch());
    amount = formatCurrency(l.currentBalance);
    amountCaption = QStringLiteral("Left to pay");
    // The middle term is derived rather than stored. With 10,000 borrowed and 7,500 left it is
    // 2,500, and the line reads 10,000 − 2,500 = 7,500. A balance above the principal makes it
    // negative.
    terms = {{l.principal, QStringLiteral("borrowed"), {}, false},
             {l.principal - l.currentBalance, QStringLiteral("paid off"), QStringLiteral("−"), false},
             {l.currentBalance, QStringLiteral("left"), QStringLiteral("="), true}};
    fraction = loanPaidFraction(l);
    // Rounded to a whole percent for the text, while the bar gets the exact fraction: 0.254 reads
    // "25% paid off".
    caption = QString::number(std::lround(fraction * 100)) + QStringLiteral("% paid off");
    badge = QStringLiteral("LOAN");
  } else if (!owe && provider->loanGiven()) {
    const LoansGivenData& g = *provider->loanGiven();
    // Lent, received, outstanding and the fraction come from this one object, so the amount, the
    // sum and the bar agree with each other.
    const LoanGivenTotals t = LoanGivenTotals::of(g);
    name = g.borrowerName;
    second = QStringLiteral("Lent ") + formatDate(g.lentDate);
    if (g.expectedMonthlyPayment)
      chips << QStringLiteral("Expected ") + formatCurrency(*g.expectedMonthlyPayment) + QStringLiteral("/mo");
    if (g.isActive == 0) chips << QStringLiteral("Settled");
    amount = formatCurrency(t.outstanding);
    amountCaption = g.isActive == 1 ? QStringLiteral("Still owed to you") : QStringLiteral("Settled");
    terms = {{t.lent, QStringLiteral("lent"), {}, false},
             {t.received, QStringLiteral("received"), QStringLiteral("−"), false},
             {t.outstanding, QStringLiteral("still owed"), QStringLiteral("="), true}};
    fraction = t.fraction;
    caption = QString::number(std::lround(fraction * 100)) + QStringLiteral("% repaid");
    badge = QStringLiteral("OWES ME");
  }

  // A given loan gets the circle, an owed one the square with initials.
  auto* avatar = new Avatar(initials, !owe, colour_);
  auto* nameBlock = new QWidget;
  auto* nv = new QVBoxLayout(nameBlock);
  nv->setContentsMargins(0, 0, 0, 0);
  nv->setSpacing(2);
  QLabel* title = makeBoldLabel(name, TextRole::TitleMedium);
  title->setObjectName(QStringLiteral("loanHeaderName"));
  nv->addWidget(title);
  // A loan without an institution has no second line, and skipping the label avoids an empty row
  // under the name.
  if (!second.isEmpty()) {
    QLabel* s = makeLabel(second, TextRole::BodySmall, true);
    s->setObjectName(QStringLiteral("loanHeaderSecond"));
    nv->addWidget(s);
  }
  auto* chipRow = new QWidget;
  chipRow->setObjectName(QStringLiteral("loanChips"));
  auto* chipFlow = new FlowLayout(chipRow, 6, 6);
  chipFlow->setContentsMargins(0, 4, 0, 0);
  for (const QString& c : chips) chipFlow->addWidget(loanChip(c));

  auto* amountBlock = new QWidget;
  auto* av = new QVBoxLayout(amountBlock);
  av->setContentsMargins(0, 0, 0, 0);
  av->setSpacing(0);
  QLabel* amountLabel = makeBoldLabel(amount, TextRole::HeadlineSmall);
  amountLabel->setObjectName(QStringLiteral("loanHeaderAmount"));
  av->addWidget(amountLabel);
  QLabel* amountCap = makeLabel(amountCaption, TextRole::LabelMedium, true);
  amountCap->setObjectName(QStringLiteral("loanHeaderAmountCaption"));
  av->addWidget(amountCap);

  QLabel* badgeLabel = new QLabel(badge);
  badgeLabel->setObjectName(QStringLiteral("loanBadge"));
  QFont bf = textFont(TextRole::LabelSmall);
  bf.setWeight(QFont::Black);
  bf.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  badgeLabel->setFont(bf);
  setOwnStyleSheet(badgeLabel, QStringLiteral("QLabel{color:%1;background:%2;border-radius:6px;padding:3px 8px;}")
                                .arg(cssColor(colour_), cssColor(withAlpha(colour_, 0.18))));

  // The sum is built once and placed by one of the two branches below, as are the avatar, the name
  // block, the amount, the badge and the chip row. Each branch has to place all of them, since a
  // widget left out would have no parent to own it.
  QWidget* sum = mathBox(terms, fraction, caption, colour_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 14, 16, 14);
  outer->setSpacing(10);
  // In the wide form the chips go under the name, and the amount and the sum share a flow layout
  // that puts the sum below when the two do not fit side by side. Stretch 4 to 6 gives the figures
  // the larger share of the spare width.
  if (wide) {
    nv->addWidget(chipRow);
    auto* figures = new QWidget;
    auto* ff = new FlowLayout(figures, 24, 8);
    ff->setContentsMargins(0, 0, 0, 0);
    ff->addWidget(amountBlock);
    ff->addWidget(sum);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(avatar, 0, Qt::AlignTop);
    row->addWidget(nameBlock, 4);
    row->addWidget(figures, 6);
    row->addWidget(badgeLabel, 0, Qt::AlignTop);
    outer->addLayout(row);
  } else {
    // In the narrow form the amount, the sum and the chips each get their own line below the name,
    // with the chips last.
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(avatar, 0, Qt::AlignTop);
    row->addWidget(nameBlock, 1);
    row->addWidget(badgeLabel, 0, Qt::AlignTop);
    outer->addLayout(row);
    outer->addWidget(amountBlock);
    outer->addWidget(sum);
    outer->addWidget(chipRow);
  }
}

// The rectangle is moved in by half a pixel on each side so that the 1 pixel border falls on whole
// pixels and is not cut at the widget's edge.
void LoanPageHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(withAlpha(colour_, 0.10));
  p.setPen(QPen(withAlpha(colour_, 0.25), 1));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

}  // namespace cw
