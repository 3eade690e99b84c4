/*
 * Turns a card's figures into a ledger row with chips, a utilization bar and a "+" menu.
 * CardTxRow::parts gathers colour, texts, chips and bar into a plain row description,
 * withTxActions adds the tap and a factory for the menu, and the private constructor hands the
 * result to OverviewAccountRow. The chip texts are kept in a second list beside the chips, so a
 * chip added to one must be added to the other at the same place.
 */
#include "features/expenses/ui/components/transactions_rows.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QAction>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/schedule/schedule_dates.h"
#include "features/expenses/transactions_rows_logic.h"
#include "shared/finance/card_groups_logic.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/theme.h"

namespace cw {

TxAddMenu::TxAddMenu(std::vector<TxAddAction> actions, QWidget* parent) : QToolButton(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("TxAddMenu"));
  setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
  setToolTip(QStringLiteral("Add"));
  setAutoRaise(true);
  // With InstantPopup a press opens the menu straight away; the button has no click action of its
  // own.
  setPopupMode(QToolButton::InstantPopup);
  // The button's own actions: it makes their menu when pressed (and marks
  // itself as a menu's as before) instead of every row keeping one built.
  for (const TxAddAction& a : actions_) {
    auto* item = new QAction(materialIcon(a.icon, appColors().onSurfaceVariant), a.label, this);
    // The action holds its own copy of the callback, so it does not reach into actions_, which
    // labels() and trigger() read. An entry without a callback still appears in the menu and does
    // nothing.
    const std::function<void()> run = a.run;
    connect(item, &QAction::triggered, this, [run] {
      if (run) run();
    });
    addAction(item);
  }
}

QStringList TxAddMenu::labels() const {
  QStringList out;
  for (const TxAddAction& a : actions_) out << a.label;
  return out;
}

// Runs an action by its label without opening the menu. The loop does not stop at the first match:
// two actions with the same label both run, in list order. An unknown label does nothing.
void TxAddMenu::trigger(const QString& label) {
  for (const TxAddAction& a : actions_)
    if (a.label == label && a.run) a.run();
}

OverviewChip networkBadgeChip(const QString& network) {
  const NetworkBadgeLook look = networkBadgeLook(network);
  // The face and box its label's sheet gave it.
  QFont f = textFont(TextRole::LabelSmall);
  f.setPixelSize(9);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  return {look.text, f, Qt::white, QColor::fromRgba(look.color), 3, QMargins(5, 2, 5, 2)};
}

OverviewAccountRowData withTxActions(OverviewAccountRowData spec, std::function<void()> onTap,
                                     std::vector<TxAddAction> actions) {
  spec.onTap = std::move(onTap);
  // The factory copies its list into each menu, so it can be called more than once.
  // CardTxRow::addMenu casts the result to TxAddMenu without a check, so it must keep returning
  // that type.
  spec.makeAddMenu = [actions = std::move(actions)]() -> QWidget* { return new TxAddMenu(actions); };
  // The same text as the object name TxAddMenu gives itself; change the two together.
  spec.addMenuLook = QStringLiteral("TxAddMenu");
  return spec;
}

CcUtilizationBar::CcUtilizationBar(double balance, double limit, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CcUtilizationBar"));
  const ColorScheme& c = appColors();
  const Utilization u = cardUtilization(balance, limit);
  // The bar and the percentage share this colour, chosen from the level cardUtilization reports:
  // green for low, amber for middle and the theme's error colour for the rest.
  color_ = u.level == Utilization::Level::low      ? QColor(0xFF4CAF50)
           : u.level == Utilization::Level::middle ? QColor(0xFFFFA000)
                                                    : c.error;
  percent_ = QString::number(u.percent) + QLatin1Char('%');
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* bar = new QProgressBar;
  // A range of 1000 lets the bar move in tenths of a percent: a ratio of 0.4567 becomes 457, where
  // a range of 100 would give 46.
  bar->setRange(0, 1000);
  bar->setValue(int(std::lround(u.ratio * 1000)));
  bar->setTextVisible(false);
  bar->setFixedHeight(5);
  bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; } "
                                    "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                         .arg(cssColor(c.surfaceContainerHighest), cssColor(color_)));
  row->addWidget(bar, 1);
  row->addSpacing(8);
  auto* pct = new QLabel(percent_);
  pct->setObjectName(QStringLiteral("utilizationPercent"));
  pct->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 700;").arg(cssColor(color_)));
  row->addWidget(pct);
  row->addSpacing(4);
  auto* of = new QLabel(QStringLiteral("of ") + formatCurrency(limit));
  of->setStyleSheet(QStringLiteral("color: %1; font-size: 10px;").arg(cssColor(c.onSurfaceVariant)));
  row->addWidget(of);
}

QString CcUtilizationBar::percentText() const { return percent_; }

CardTxRow::Parts CardTxRow::parts(const CreditCardWithStats& card, bool showInstitution) {
  Parts out;
  OverviewAccountRowData& spec = out.spec;
  // The card's own colour wins over the institution's. With neither, or with text that cannot be
  // parsed, the stripe takes kCardStripeFallback.
  const std::optional<QString> colour = card.cardColor ? card.cardColor : card.institutionPrimaryColor;
  spec.color = QColor::fromRgba(parseCategoryColor(colour, kCardStripeFallback));
  const double balance = card.pendingBilledTotal;
  spec.name = card.name;
  if (card.lastFour && !card.lastFour->isEmpty()) spec.name += QStringLiteral("  \u00B7\u00B7\u00B7\u00B7") + *card.lastFour;
  if (showInstitution && card.issuer) spec.subtitle = *card.issuer;
  if (card.cardNetwork && !card.cardNetwork->isEmpty()) {
    spec.chips.push_back(networkBadgeChip(*card.cardNetwork));
    out.chips << spec.chips.back().text;
  }
  if (card.dueDay) {
    // Warns on what is due, by the schedule's date: something late, or due
    // within three days.
    const QDate today = localDate(nowMs());
    const std::optional<schedule::CardDuePart> due = cardStandingOf(card, today).firstDue();
    // A late part has a negative day count and so passes the same test: due two days ago gives -2.
    // A card with nothing due gets the muted chip.
    const bool warn = due && today.daysTo(due->date) <= kCardDueWarnDays;
    const QString text = QStringLiteral("Due ") + dueDayOrdinal(int(*card.dueDay));
    spec.chips.push_back(miniChip(text, warn ? MiniTone::warn : MiniTone::mute));
    out.chips << text + (warn ? QStringLiteral("|warn") : QStringLiteral("|mute"));
  }
  if (card.apr) {
    // The rate is stored as a fraction: 0.1999 shows as "19.99% APR". A rate of 0 is still a value
    // and gets its chip.
    const QString text = QString::number(*card.apr * 100, 'f', 2) + QStringLiteral("% APR");
    spec.chips.push_back(miniChip(text, MiniTone::mute));
    out.chips << text;
  }
  // Without a limit above zero there is nothing to measure against, so the row has no bar and
  // hasUtilizationBar() is false.
  if (card.creditLimit && *card.creditLimit > 0) {
    out.bar = new CcUtilizationBar(balance, *card.creditLimit);
    spec.utilizationBar = out.bar;
  }
  // A credit is the card's own figure, never "paid off" below zero.
  const bool credit = cardHoldsCredit(balance);
  // A credit is a negative balance shown without its sign, the caption telling the two apart: 80
  // reads as 80 "owed", and -25, once cardHoldsCredit accepts it, as 25 "credit". Only an owed
  // amount takes the error colour.
  spec.amount = formatCurrency(credit ? -balance : balance);
  spec.amountCaption = balance > 0 ? QStringLiteral("owed") : credit ? QStringLiteral("credit") : QStringLiteral("paid off");
  if (balance > 0) spec.amountColor = appColors().error;
  spec.bottomGap = 6;
  return out;
}

CardTxRow::CardTxRow(const CreditCardWithStats& card, bool showInstitution, std::function<void()> onTap,
                     std::vector<TxAddAction> actions, QWidget* parent)
    : CardTxRow(
          [&] {
            // The description must be complete before the base class is constructed, so it is
            // built in a lambda and passed to the private constructor, which then reads the
            // stripe, chips and bar from the same Parts.
            Parts p = parts(card, showInstitution);
            p.spec = withTxActions(std::move(p.spec), std::move(onTap), std::move(actions));
            return p;
          }(),
          parent) {}

CardTxRow::CardTxRow(const Parts& parts, QWidget* parent)
    : OverviewAccountRow(parts.spec, parent), stripe_(parts.spec.color), chips_(parts.chips), bar_(parts.bar) {
  setObjectName(QStringLiteral("CardTxRow"));
}

}  // namespace cw
