/*
 * Turns the state of a goal, read from a GoalPageProvider, into the summary card of its page. The
 * free functions reduce that state to plain values (a colour, texts, chip specs, math items) and
 * create no widgets; the GoalHeaderCard constructor then lays these out from top to bottom. The
 * card, ring and track copy their colour and fraction when built and keep no link to the provider,
 * so a later change shows only once a new card is made. goalMilestoneLabels and the constructor
 * depend on each other: the labels are matched by index with a second list of fractions.
 */
#include "features/goals/ui/components/goal_header_card.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "features/goals/goal_page_provider.h"
#include "features/goals/goals_logic.h"
#include "features/goals/ui/components/goals_list_views.h"
#include "features/goals/ui/goal_nav.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/day_ordinal.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

// U+2212 is the mathematical minus sign, not the ASCII hyphen; U+00B7 below it is the middle dot
// that separates terms.
const QString kGoalMinus = QString(QChar(0x2212));
const QString kDot = QString(QChar(0x00B7));

// Hands back the label it was given, so a label can be made, named and added in one expression.
QLabel* namedGoalLabel(QLabel* l, const QString& name) {
  l->setObjectName(name);
  return l;
}

// Stacks the value above its caption. Only the item with the primary tone gets a colour here; the
// others keep the one makeLabel gave them.
QWidget* makeGoalTerm(const InvMathItem& item) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("goalMathTerm"));
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  QLabel* value = namedGoalLabel(makeLabel(item.text, TextRole::TitleSmall), QStringLiteral("goalMathValue"));
  QString css = QStringLiteral("font-weight: 700;");
  if (item.tone == InvMathTone::primary) css += QStringLiteral("color: %1;").arg(cssColor(appColors().primary));
  setOwnStyleSheet(value, css);
  v->addWidget(value);
  v->addWidget(namedGoalLabel(makeLabel(item.label, TextRole::LabelSmall, true), QStringLiteral("goalMathLabel")));
  return w;
}

// Operators become a single label and terms a two-line widget, in the order of the items. The flow
// layout lets the sum wrap when the card is narrow.
QWidget* makeMathBox(const std::vector<InvMathItem>& items) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("goalMathBox"));
  // The id selector keeps the border and background on the box itself. In Qt, a declaration
  // without a selector would reach the child labels too.
  setOwnStyleSheet(box, QStringLiteral("#goalMathBox { border: 1px solid %1; border-radius: 12px; background: %2; }")
                         .arg(cssColor(appColors().outlineVariant), cssColor(appColors().surfaceContainerLowest)));
  auto* flow = new FlowLayout(box, 8, 6);
  flow->setContentsMargins(14, 10, 14, 10);
  for (const InvMathItem& item : items) {
    if (item.isOperator) {
      QLabel* op = namedGoalLabel(makeLabel(item.text, TextRole::TitleSmall), QStringLiteral("goalMathOp"));
      setOwnStyleSheet(op, QStringLiteral("font-weight: 700; color: %1;").arg(cssColor(appColors().onSurfaceVariant)));
      flow->addWidget(op);
    } else {
      flow->addWidget(makeGoalTerm(item));
    }
  }
  return box;
}

}  // namespace

// The same default serves twice: for a goal without a category, and as the fallback handed to the
// parser along with the category's colour text.
QColor goalColor(const GoalPageProvider& provider) {
  const auto category = provider.category();
  if (!category) return QColor::fromRgba(kDefaultGoalColor);
  return QColor::fromRgba(parseCategoryColor(category->colorHex, kDefaultGoalColor));
}

QString goalPriorityLabel(int priority) {
  if (priority == 0) return QStringLiteral("High");
  if (priority == 1) return QStringLiteral("Medium");
  return QStringLiteral("Low");
}

// The parts are added in a fixed order. An HSA named X that two goals share, with priority 0 on
// this one, gives "Saving into X (HSA) · priority High". The investment type is looked at only
// when the account is an investment.
QString goalAccountLine(const GoalPageProvider& provider) {
  const auto& goal = provider.goal();
  if (!goal || !goalIsSagTracked(*goal)) return QStringLiteral("No account yet");
  QString line = QStringLiteral("Saving into ") + provider.accountName();
  if (provider.isInvestment())
    line += provider.investmentType() == QLatin1String("hsa") ? QStringLiteral(" (HSA)") : QStringLiteral(" (investment)");
  if (provider.goalsOnAccount() >= 2)
    line += QStringLiteral(" · priority ") + goalPriorityLabel(int(goal->goalPriority));
  return line;
}

// The order of the push_back calls is the order on screen. The result is empty without a goal, and
// the card then leaves out the whole row.
std::vector<GoalChipSpec> goalHeaderChips(const GoalPageProvider& provider) {
  std::vector<GoalChipSpec> out;
  const auto& goal = provider.goal();
  if (!goal) return out;
  if (!goalIsSagTracked(*goal))
    out.push_back({QStringLiteral("Pick the account this saves into"), InvChipTone::warn, true});
  const double earmarked = provider.progress() ? provider.progress()->earmarkedAmount : 0.0;
  // Amounts up to half a cent count as nothing, so 0.004 adds no chip and 0.01 does. The tagged
  // amount is shown only when at least two goals share the account.
  if (earmarked > 0.005 && provider.goalsOnAccount() >= 2)
    out.push_back({formatCurrency(earmarked) + QStringLiteral(" tagged to this goal"), InvChipTone::mute});
  const double pending = provider.pendingAmount();
  // The test and the text both use the absolute value, so pending amounts of 40 and -40 give the
  // same chip.
  if (std::abs(pending) > 0.005)
    out.push_back({QStringLiteral("Includes ") + formatCurrency(std::abs(pending)) + QStringLiteral(" pending"),
                   InvChipTone::warn});
  const bool completed = goal->isCompleted != 0;
  if (completed) out.push_back({QStringLiteral("Completed"), InvChipTone::ok});
  if (goal->targetDate)
    out.push_back({QStringLiteral("Target ") + formatDate(*goal->targetDate), InvChipTone::mute});
  // A completed goal gets no pace chip, so "Completed" and "Behind" can't appear together. A goal
  // without a date has no pace to judge and adds nothing either.
  if (!completed) {
    switch (provider.pace()) {
      case GoalPace::reached: out.push_back({QStringLiteral("Reached"), InvChipTone::ok}); break;
      case GoalPace::onTrack: out.push_back({QStringLiteral("On track"), InvChipTone::ok}); break;
      case GoalPace::behind: out.push_back({QStringLiteral("Behind"), InvChipTone::warn}); break;
      case GoalPace::noDate: break;
    }
  }
  if (const auto apy = provider.apy())
    out.push_back({QString::number(*apy, 'f', 2) + QStringLiteral("% APY"), InvChipTone::mute});
  std::vector<RecurringBill> active;
  for (const RecurringBill& b : provider.transfers())
    if (b.isActive == 1) active.push_back(b);
  // Sorts a copy, since the provider is const. The sort is stable, so transfers due on the same
  // day keep the provider's order: days 15, 1, 15 become 1, then the first 15, and the loop below
  // stops after these two.
  std::stable_sort(active.begin(), active.end(),
                   [](const RecurringBill& a, const RecurringBill& b) { return a.dueDayOfMonth < b.dueDayOfMonth; });
  for (size_t i = 0; i < active.size() && i < 2; ++i) {
    const RecurringBill& b = active[i];
    // A monthly transfer names its day of the month; for the others the stored frequency word is
    // appended as it is, so "weekly" reads "Auto-transfer … weekly".
    const QString schedule = b.frequency == QLatin1String("monthly")
                                 ? QStringLiteral(" on the ") + ordinalDay(int(b.dueDayOfMonth))
                                 : QStringLiteral(" ") + b.frequency;
    out.push_back({QStringLiteral("Auto-transfer ") + formatCurrency(b.expectedAmount) + schedule, InvChipTone::mute});
  }
  return out;
}

// Returns the labels in rising order, which the card relies on. With pct 0.5 and a finish date
// they are "✓ 25%", "✓ 50%", "75%" and "100% · <month> at this pace".
std::vector<QString> goalMilestoneLabels(double pct, const std::optional<QDate>& finishDate) {
  std::vector<QString> out;
  for (const double f : {0.25, 0.5, 0.75, 1.0}) {
    QString label = pct >= f ? QStringLiteral("✓ ") : QString();
    label += QString::number(int(std::lround(f * 100))) + QLatin1Char('%');
    // 1.0 is exact in a double, so the equality test picks out the last entry. The projection is
    // dropped once the goal is reached or when no finish date is known. Noon is used to turn the
    // date into a timestamp, well away from both ends of the day.
    if (f == 1.0 && pct < 1 && finishDate)
      label += QStringLiteral(" · ") + formatMonthYear(QDateTime(*finishDate, QTime(12, 0)).toMSecsSinceEpoch()) +
               QStringLiteral(" at this pace");
    out.push_back(label);
  }
  return out;
}

// The amounts come from the provider as they are; nothing is subtracted here. A goal might read
// 1,000 − 400 = 600 · 100 · 80, each number with its caption below.
std::vector<InvMathItem> goalMathItems(const GoalPageProvider& provider) {
  std::vector<InvMathItem> out;
  // Operators carry no caption, and their isOperator flag is what makes makeMathBox draw them as a
  // bare symbol.
  auto op = [&out](const QString& s) { out.push_back({true, s, {}, InvMathTone::plain}); };
  out.push_back({false, formatCurrency(provider.target()), QStringLiteral("target")});
  op(kGoalMinus);
  out.push_back({false, formatCurrency(provider.current()), QStringLiteral("saved")});
  op(QStringLiteral("="));
  out.push_back({false, formatCurrency(provider.remaining()), QStringLiteral("to go"), InvMathTone::primary});
  // The dot is added inside the condition, so a missing or zero monthly need leaves no stray
  // separator behind.
  if (const auto needed = provider.neededPerMonth(); needed && *needed > 0) {
    op(kDot);
    out.push_back({false, formatCurrency(*needed), QStringLiteral("needed / month")});
  }
  op(kDot);
  out.push_back({false, formatCurrency(averagePerMonth(provider.monthlyNet())), QStringLiteral("avg last 6 mo")});
  return out;
}

// Track and ring ------------------------------------------------------------------------

GoalMilestoneTrack::GoalMilestoneTrack(double pct, QColor color, QWidget* parent)
    : QWidget(parent), pct_(std::clamp(pct, 0.0, 1.0)), color_(std::move(color)) {
  // The fraction was clamped to 0..1 above, so a goal at 130% paints a full bar and a negative one
  // an empty bar.
  setObjectName(QStringLiteral("goalMilestoneTrack"));
  // Only the height is fixed; the width is left to the layout, and paintEvent scales everything to
  // it.
  setFixedHeight(12);
}

// The order of painting matters: pale track, then the fill, then the dividers, which would vanish
// under the fill if drawn earlier. At a width of 200 and pct 0.6 the fill is 120 wide.
void GoalMilestoneTrack::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  p.setPen(Qt::NoPen);
  p.setBrush(withAlpha(color_, 0.15));
  p.drawRoundedRect(r, 6, 6);
  if (pct_ > 0) {
    p.setBrush(color_);
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * pct_, r.height()), 6, 6);
  }
  p.setBrush(withAlpha(appColors().surface, 0.9));
  // Moving each divider back by 1 centres its width of 2 on the fraction: at a width of 200 the
  // first covers 49 to 51.
  for (const double f : {0.25, 0.5, 0.75}) p.drawRect(QRectF(r.width() * f - 1, r.top(), 2, r.height()));
}

GoalProgressRing::GoalProgressRing(double pct, QColor color, QWidget* parent)
    : QWidget(parent), pct_(std::clamp(pct, 0.0, 1.0)), color_(std::move(color)) {
  setObjectName(QStringLiteral("goalProgressRing"));
  setFixedSize(52, 52);
}

// Works from the clamped fraction, so it stays within 0% and 100%; 0.996 rounds to "100%". Both
// the painted centre and spokenName() use it, which keeps the two the same.
QString GoalProgressRing::text() const { return QString::number(std::lround(pct_ * 100)) + QLatin1Char('%'); }

void GoalProgressRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A stroke is centred on its path, so an inset of half the pen width of 5 keeps the ring inside
  // the widget instead of cut off at the edges.
  const QRectF r = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
  p.setPen(QPen(withAlpha(color_, 0.18), 5));
  p.drawEllipse(r);
  if (pct_ > 0) {
    p.setPen(QPen(color_, 5, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts in sixteenths of a degree from three o'clock. 90 * 16 starts at the top and a
    // negative span runs clockwise: pct 0.25 gives -1440, a quarter turn to the right.
    p.drawArc(r, 90 * 16, -int(std::lround(pct_ * 360 * 16)));
  }
  QFont f = textFont(TextRole::LabelMedium);
  f.setBold(true);
  p.setFont(f);
  p.setPen(appColors().onSurface);
  p.drawText(rect(), Qt::AlignCenter, text());
}

// Card ------------------------------------------------------------------------------------

GoalHeaderCard::GoalHeaderCard(const GoalPageProvider& provider, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("goalHeaderCard"));
  // Set before the early return, because paintEvent needs the colour even for a card without a
  // goal, which has a background but no children.
  color_ = goalColor(provider);
  const auto& goal = provider.goal();
  if (!goal) return;
  const ColorScheme& cs = appColors();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(18, 16, 18, 16);
  col->setSpacing(10);

  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  top->addWidget(new GoalProgressRing(provider.pct(), color_), 0, Qt::AlignTop);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(8);
  // The name takes the spare width and is elided when too long, so the category badge beside it
  // keeps its full size.
  auto* name = new ElidedLabel(goal->name);
  name->setObjectName(QStringLiteral("goalName"));
  setTextRole(name, TextRole::TitleLarge);
  setOwnStyleSheet(name, QStringLiteral("font-weight: 700;"));
  nameRow->addWidget(name, 1);
  if (const auto category = provider.category()) {
    QLabel* badge =
        namedGoalLabel(makeLabel(category->name.toUpper(), TextRole::LabelSmall), QStringLiteral("goalKindBadge"));
    setOwnStyleSheet(badge, QStringLiteral("color: %1; font-weight: 800; letter-spacing: 1px; background: %2; "
                                        "border-radius: 6px; padding: 2px 8px;")
                             .arg(cssColor(color_), cssColor(withAlpha(color_, 0.18))));
    nameRow->addWidget(badge, 0, Qt::AlignVCenter);
  }
  names->addLayout(nameRow);
  names->addWidget(namedGoalLabel(makeLabel(goalAccountLine(provider), TextRole::BodySmall, true),
                                  QStringLiteral("goalAccountLine")));
  top->addLayout(names, 1);
  col->addLayout(top);

  const auto chips = goalHeaderChips(provider);
  if (!chips.empty()) {
    auto* chipRow = new QWidget;
    chipRow->setObjectName(QStringLiteral("goalChips"));
    auto* flow = new FlowLayout(chipRow, 8, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    // Copied because the click handler runs long after this constructor, when the provider's goal
    // may have changed.
    const QString goalId = goal->id;
    for (const GoalChipSpec& c : chips) {
      // The action chip is a real button, so it can be clicked, and borrows InvChip's ink and fill
      // to match its neighbours.
      if (c.action) {
        QPushButton* b = makeButton(c.label, ButtonVariant::Text);
        b->setObjectName(QStringLiteral("goalPickAccountChip"));
        b->setIcon(materialIcon(MaterialIcon::Warning, InvChip::ink(c.tone)));
        b->setIconSize({14, 14});
        setOwnStyleSheet(b, QStringLiteral("QPushButton { color: %1; background: %2; border-radius: 6px; padding: 3px 8px; "
                                        "font-weight: 700; }")
                             .arg(cssColor(InvChip::ink(c.tone)), cssColor(InvChip::fill(c.tone))));
        QPointer<QPushButton> self(b);
        // The button is also the context object, so the connection ends with it.
        connect(b, &QPushButton::clicked, b, [self, goalId] {
          if (self) openGoalEdit(self, goalId);
        });
        flow->addWidget(b);
      } else {
        flow->addWidget(new InvChip(c.label, c.tone));
      }
    }
    col->addWidget(chipRow);
  }

  auto* amountRow = new QHBoxLayout;
  amountRow->setSpacing(0);
  QLabel* amount = namedGoalLabel(makeLabel(formatCurrency(provider.current()), TextRole::HeadlineSmall),
                                  QStringLiteral("goalAmount"));
  setOwnStyleSheet(amount, QStringLiteral("font-weight: 800;"));
  // Baseline alignment sets the large amount and the smaller target text on one line of writing.
  amountRow->addWidget(amount, 0, Qt::AlignBaseline);
  amountRow->addWidget(
      namedGoalLabel(makeLabel(QStringLiteral("  of ") + formatCurrency(provider.target()), TextRole::BodyMedium, true),
                     QStringLiteral("goalTarget")),
      0, Qt::AlignBaseline);
  amountRow->addStretch(1);
  col->addLayout(amountRow);

  col->addWidget(new GoalMilestoneTrack(provider.pct(), color_));
  auto* labels = new QHBoxLayout;
  labels->setSpacing(4);
  const double pct = provider.pct();
  const std::vector<QString> texts = goalMilestoneLabels(pct, provider.finishDate());
  // Must hold the same values in the same order as goalMilestoneLabels. A fifth label there
  // without a fifth entry here would read past the end of this array.
  const double fractions[] = {0.25, 0.5, 0.75, 1.0};
  for (size_t i = 0; i < texts.size(); ++i) {
    auto* l = new ElidedLabel(texts[i]);
    l->setObjectName(QStringLiteral("goalMilestoneLabel"));
    setTextRole(l, TextRole::LabelSmall);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const bool reached = pct >= fractions[i];
    l->setProperty("reached", reached);
    setOwnStyleSheet(l, reached ? QStringLiteral("font-weight: 700; color: %1;").arg(cssColor(color_))
                             : QStringLiteral("color: %1;").arg(cssColor(cs.onSurfaceVariant)));
    // Ignoring the text's own width and giving each label the same stretch yields four equal
    // columns. With the text aligned right, each label then ends about under its milestone on the
    // track.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labels->addWidget(l, 1);
  }
  col->addLayout(labels);
  col->addWidget(makeMathBox(goalMathItems(provider)));
}

void GoalHeaderCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(withAlpha(color_, 0.25), 1));
  p.setBrush(colorOver(color_, 0.10, appColors().surface));
  // The half-pixel inset puts the outline of width 1 on whole pixels and inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}

}  // namespace cw
