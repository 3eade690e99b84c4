/*
 * Draws the card that compares net worth with 300 times the average monthly spending. The first
 * show event runs load(), which reads both figures from the open session's database and calls
 * rebuild(). From then on rebuild() is the one place that creates widgets: it empties the column
 * and builds the card again from the stored figures and the expanded flag, so a state change is
 * made by setting a member and calling it. While loading_ is true the column stays empty.
 */
#include "features/goals/ui/fire_calc_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/goals/fire_article_link.h"
#include "features/goals/ui/components/goal_list_labels.h"
#include "platform/gui/launcher.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_services.h"

namespace cw {

namespace {

// Packed as alpha, red, green, blue, here fully opaque. It replaces the primary colour on the bar
// and the percentage once progress() gives 1.
constexpr QRgb kReachedGreen = 0xFF4CAF50;
constexpr MaterialIcon kFireIcon = static_cast<MaterialIcon>(0xef55);
constexpr MaterialIcon kHelpIcon = static_cast<MaterialIcon>(0xe8fd);
constexpr MaterialIcon kArrowUp = static_cast<MaterialIcon>(0xe5d8);

// Word wrap lets a long sentence break to the card's width; without it the whole sentence would
// stay on one line and force the card to be that wide.
QLabel* fireWrapped(const QString& text, TextRole role, const QColor& color, int weight = 0) {
  QLabel* l = goalLabel(text, role, color, weight);
  l->setWordWrap(true);
  return l;
}

// The right-to-left direction puts the icon after the text, as a button normally draws its icon at
// the leading edge. The caller connects the click and places the button.
QPushButton* linkButton(const QString& text, const QString& name) {
  QPushButton* b = makeButton(text, ButtonVariant::Text);
  b->setObjectName(name);
  b->setIcon(materialIcon(MaterialIcon::OpenInNew, appColors().primary));
  b->setLayoutDirection(Qt::RightToLeft);
  return b;
}

}  // namespace

// Gives a share from 0 to 1. Spending of 3,000 a month makes the target 900,000, so a net worth of
// 225,000 gives 0.25, one of 1,200,000 is held at 1 and a negative one at 0. The conditions are
// written as !(x > 0) so that NaN also ends in 0, before the division.
double FireCalcCard::progress(double avgMonthly, double netWorth) {
  const double target = fireNumber(avgMonthly);
  if (!(avgMonthly > 0) || !(target > 0)) return 0;
  return std::clamp(netWorth / target, 0.0, 1.0);
}

FireCalcCard::FireCalcCard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FireCalcCard"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
}

// Show events come again whenever the widget is hidden and shown, for example on a page switch;
// started_ keeps those from reading the database again.
void FireCalcCard::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!started_) load();
}

void FireCalcCard::load() {
  // Set before anything can return or throw, so a failed read is not repeated at the next show. A
  // direct call to load() is not held back by the flag.
  started_ = true;
  AppSession* s = AppSession::current();
  if (!s) return;
  try {
    AnalyticsDao& analytics = analyticsDao(s->database());
    // Both queries finish before a member is assigned. If either throws, the stored figures and
    // loading_ stay as they were, so figures from two different reads are never mixed.
    const FireExpenseData expenses = analytics.getFireExpenseData();
    const NetWorthData worth = analytics.calculateNetWorth();
    avgMonthly_ = expenses.avgMonthly;
    monthsWithData_ = expenses.monthsWithData;
    netWorth_ = worth.netWorth;
    loading_ = false;
  } catch (const std::exception& e) {
    // The card stays out of the way; the section around it shows on.
    AppErrorLogger::log(QStringLiteral("FIRE card"), e);
  }
  // Also reached after a caught exception. On a failed first read loading_ is still true, and
  // rebuild() then leaves the column empty.
  rebuild();
}

// Has no check for an unchanged value, so each call rebuilds. Before the figures have arrived the
// flag is just stored, and the first card built takes it up.
void FireCalcCard::setExpanded(bool on) {
  expanded_ = on;
  rebuild();
}

void FireCalcCard::openArticle() {
  Launcher* launcher = widgetServices().launcher;
  if (!launcher) return;
  // A link the platform will not open is left alone, unreported.
  (void)launcher->openLink(QUrl(QStringLiteral(COINWREN_FIRE_ARTICLE_URL)));
}

void FireCalcCard::rebuild() {
  // The help button's click leads here through setExpanded(), so the old card holding that button
  // must outlive the running signal; deleting it at once would destroy the sender in the middle of
  // its own click.
  clearLayoutLater(column_);
  if (loading_) return;
  const ColorScheme& c = appColors();
  // A figure that was never read counts as 0, which leads to the text without numbers further
  // down.
  const double a = avgMonthly_.value_or(0);
  const double n = netWorth_.value_or(0);
  const double target = fireNumber(a);
  const double prog = progress(a, n);
  // The clamp in progress() makes 1.0 the exact top value, so this holds from the moment net worth
  // equals the target. The test uses the unrounded share, not the percentage shown.
  const bool reached = prog >= 1.0;
  const QColor accent = reached ? QColor::fromRgba(kReachedGreen) : c.primary;

  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("fireCard"));
  card->setAttribute(Qt::WA_StyledBackground, true);
  // The rule is tied to the object name because a bare rule would pass down to the labels and
  // frames inside and give them the border too.
  card->setStyleSheet(QStringLiteral("#fireCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                          .arg(cssColor(c.surface), cssColor(c.outlineVariant)));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(8);

  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new IconView(kFireIcon, 22, c.primary));
  head->addWidget(goalLabel(QStringLiteral("FIRE Number"), TextRole::TitleMedium, c.onSurface, 700), 1);
  auto* help = new QToolButton;
  help->setObjectName(QStringLiteral("fireHelp"));
  help->setAutoRaise(true);
  help->setCursor(Qt::PointingHandCursor);
  // The icon shows what the next click does: an arrow to fold the open explanation, a help sign to
  // open it. It needs no update of its own, since each toggle builds a new button.
  help->setIcon(materialIcon(expanded_ ? kArrowUp : kHelpIcon, c.onSurfaceVariant));
  help->setIconSize(QSize(18, 18));
  help->setToolTip(QStringLiteral("FIRE = Financial Independence, Retire Early.\n"
                                  "Your FIRE number is 25x your annual expenses -- the portfolio size\n"
                                  "that lets you live off a 4% withdrawal rate indefinitely.\n"
                                  "Tap to learn more."));
  connect(help, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
  head->addWidget(help);
  col->addLayout(head);

  // An average of zero or below has no meaningful target, so the number, bar and percentage give
  // way to a hint and a link to the article.
  if (a > 0) {
    QLabel* number = goalLabel(formatCurrency(target), TextRole::HeadlineSmall, c.primary, 700);
    number->setObjectName(QStringLiteral("fireNumber"));
    col->addWidget(number);
    col->addWidget(goalLabel(QStringLiteral("your Financial Independence target"), TextRole::BodySmall,
                             c.onSurfaceVariant));
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("fireProgress"));
    // A thousand steps match the one decimal of the percentage below: a share of 0.256 sets the
    // bar to 256 and the text to "25.6% there".
    bar->setRange(0, 1000);
    bar->setValue(int(std::lround(prog * 1000)));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    bar->setProperty("cwColor", accent);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                      "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                           .arg(cssColor(c.surfaceContainerHighest), cssColor(accent)));
    col->addWidget(bar);
    auto* line = new QHBoxLayout;
    QLabel* pct = goalLabel(QString::number(prog * 100, 'f', 1) + QStringLiteral("% there"), TextRole::BodyMedium,
                            accent, 700);
    pct->setObjectName(QStringLiteral("firePercent"));
    pct->setProperty("cwColor", accent);
    line->addWidget(pct);
    line->addStretch(1);
    QLabel* worth = goalLabel(QStringLiteral("Net worth: ") + formatCurrency(n), TextRole::BodySmall,
                              c.onSurfaceVariant);
    worth->setObjectName(QStringLiteral("fireNetWorth"));
    line->addWidget(worth);
    col->addLayout(line);
    QString basis = QStringLiteral("Based on ") + formatCurrency(a) + QStringLiteral("/mo avg expenses");
    // With fewer than twelve months the average rests on less than a year, so the text says how
    // much, such as "(5 mo of data)". From twelve on the note is dropped.
    if (monthsWithData_ < 12)
      basis += QStringLiteral(" (") + QString::number(monthsWithData_) + QStringLiteral(" mo of data)");
    QLabel* based = fireWrapped(basis, TextRole::BodySmall, c.onSurfaceVariant);
    based->setObjectName(QStringLiteral("fireBasis"));
    col->addWidget(based);
  } else {
    QLabel* none = fireWrapped(QStringLiteral("Once you have a month or more of expenses, your FIRE number can be "
                                              "calculated."),
                               TextRole::BodyMedium, c.onSurfaceVariant);
    none->setObjectName(QStringLiteral("fireNoData"));
    col->addWidget(none);
    QPushButton* what = linkButton(QStringLiteral("What is FIRE?"), QStringLiteral("fireWhatIs"));
    connect(what, &QPushButton::clicked, this, &FireCalcCard::openArticle);
    col->addWidget(what, 0, Qt::AlignLeft);
  }

  // Independent of the branch above, so the explanation can be opened with or without spending
  // data.
  if (expanded_) {
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("fireExplanation"));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    QColor tint = c.primary;
    tint.setAlphaF(0.06);
    panel->setStyleSheet(QStringLiteral("#fireExplanation { background: %1; border-radius: 10px; }").arg(cssColor(tint)));
    auto* pcol = new QVBoxLayout(panel);
    pcol->setContentsMargins(12, 10, 12, 10);
    pcol->setSpacing(6);
    auto* ph = new QHBoxLayout;
    ph->setSpacing(8);
    ph->addWidget(new IconView(MaterialIcon::School, 18, c.primary), 0, Qt::AlignTop);
    ph->addWidget(fireWrapped(QStringLiteral("What is FIRE? (Financial Independence, Retire Early)"),
                              TextRole::TitleSmall, c.onSurface, 700),
                  1);
    pcol->addLayout(ph);
    pcol->addWidget(fireWrapped(
        QStringLiteral("The 4% Rule says you can withdraw 4% of your investment portfolio per year and the money "
                       "should last 30+ years. Flip it around: you need 25x your annual spending saved and invested "
                       "to be financially independent.\n\n"
                       "Example: spend $3,000/month ($36,000/year)? Your FIRE number is $900,000. Every dollar you "
                       "invest gets you closer, and compound growth accelerates the journey as your portfolio "
                       "grows.\n\n"
                       "You do not have to retire early -- the number just means work becomes optional."),
        TextRole::BodySmall, c.onSurfaceVariant));
    QPushButton* more = linkButton(QStringLiteral("Learn more about FIRE (Investopedia)"), QStringLiteral("fireLearnMore"));
    connect(more, &QPushButton::clicked, this, &FireCalcCard::openArticle);
    pcol->addWidget(more, 0, Qt::AlignLeft);
    col->addWidget(panel);
  }
  // The card was built without a parent; adding it to the column makes this widget its owner. The
  // stretch after it takes spare height, so the card keeps its natural size at the top.
  column_->addWidget(card);
  column_->addStretch(1);
}

}  // namespace cw
