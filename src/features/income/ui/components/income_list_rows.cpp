#include "features/income/ui/components/income_list_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "features/income/income_detail_logic.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {
QString incomeRowRgba(QColor c, double alpha) {
  c.setAlphaF(float(alpha));
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}
}  // namespace

QWidget* makeIncomeBadge(const QString& label, std::optional<QColor> color) {
  const QColor c = color.value_or(appColors().primary);
  QLabel* badge = makeBoldLabel(label, TextRole::LabelSmall);
  badge->setObjectName(QStringLiteral("incomeBadge"));
  badge->setAlignment(Qt::AlignCenter);
  badge->setMinimumWidth(64);
  badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 8px; "
                                      "padding: 2px 6px;")
                           .arg(cssColor(c), incomeRowRgba(c, 0.15), incomeRowRgba(c, 0.4)));
  return badge;
}

IncomeEntryRow::IncomeEntryRow(const income::IncomeEntry& entry, const std::optional<QString>& accountName,
                               bool selected, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), selected_(selected), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("incomeRow"));
  setProperty("entryKey", income::incomeEntryKey(entry));
  setCursor(Qt::PointingHandCursor);
  const ColorScheme& c = appColors();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 10, 16, 10);
  row->setSpacing(12);
  const auto* period = std::get_if<income::PeriodEntry>(&entry);
  row->addWidget(period ? makeIncomeBadge(income::incomeTypeBadgeLabel(period->period.incomeType))
                        : makeIncomeBadge(QStringLiteral("Received"), c.secondary),
                 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QString title;
  if (period) {
    title = income::paycheckTitle(period->period.incomeSource);
  } else {
    title = std::get<income::ReceivedEntry>(entry).received.source;
  }
  QLabel* titleLabel = makeLabel(title, TextRole::BodyLarge);
  titleLabel->setObjectName(QStringLiteral("incomeRowTitle"));
  QFont f = titleLabel->font();
  f.setWeight(QFont::Medium);
  titleLabel->setFont(f);
  texts->addWidget(titleLabel);
  QString subtitle = formatDate(income::incomeEntryDate(entry));
  if (accountName) subtitle += QStringLiteral(" · ") + *accountName;
  QLabel* sub = makeLabel(subtitle, TextRole::BodySmall, true);
  sub->setObjectName(QStringLiteral("incomeRowSubtitle"));
  texts->addWidget(sub);
  row->addLayout(texts, 1);
  auto* amounts = new QVBoxLayout;
  amounts->setSpacing(0);
  QLabel* amount = makeBoldLabel(formatCurrency(income::incomeEntryAmount(entry)), TextRole::BodyLarge);
  amount->setObjectName(QStringLiteral("incomeRowAmount"));
  amount->setAlignment(Qt::AlignRight);
  amounts->addWidget(amount);
  if (period) {
    QLabel* net = makeLabel(QStringLiteral("net"), TextRole::LabelSmall);
    net->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
    net->setAlignment(Qt::AlignRight);
    amounts->addWidget(net);
  }
  row->addLayout(amounts);
}

void IncomeEntryRow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

void IncomeEntryRow::paintEvent(QPaintEvent*) {
  if (!selected_) return;
  QPainter p(this);
  QColor tint = appColors().primaryContainer;
  tint.setAlphaF(0.45f);
  p.fillRect(rect(), tint);
}

QWidget* makeIncomeMonthSummaryCard(double total) {
  const ColorScheme& c = appColors();
  auto* card = new CardFrame;
  card->setObjectName(QStringLiteral("incomeSummaryCard"));
  card->setRadius(12);
  card->setFill(c.primaryContainer);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 16, 14);
  QLabel* caption = makeLabel(QStringLiteral("Total Money In"), TextRole::TitleSmall);
  caption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(c.onPrimaryContainer)));
  row->addWidget(caption, 1);
  QLabel* value = makeBoldLabel(formatCurrency(total), TextRole::TitleMedium);
  value->setObjectName(QStringLiteral("incomeTotal"));
  value->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(c.onPrimaryContainer)));
  row->addWidget(value);
  return card;
}

QWidget* makeEmptyIncomeState(const income::IncomeMonth& month) {
  const ColorScheme& c = appColors();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("emptyIncomeState"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(32, 32, 32, 32);
  column->setSpacing(8);
  column->addStretch();
  column->addWidget(new IconView(MaterialIcon::AttachMoney, 64, c.outline), 0, Qt::AlignHCenter);
  QLabel* text = makeWrappedLabel(QStringLiteral("No income logged for ") + month.label() + QStringLiteral("."),
                                  TextRole::BodyLarge);
  text->setObjectName(QStringLiteral("emptyIncomeText"));
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  QLabel* hint = makeWrappedLabel(QStringLiteral("Tap + or use the FAB to log a paycheck or money received."),
                                  TextRole::BodyMedium);
  hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  hint->setAlignment(Qt::AlignCenter);
  column->addWidget(hint);
  column->addStretch(2);
  return box;
}

QWidget* makeEmptyIncomePanel() {
  const ColorScheme& c = appColors();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("emptyIncomePanel"));
  auto* column = new QVBoxLayout(box);
  column->addStretch();
  column->addWidget(new IconView(MaterialIcon::AttachMoney, 40, c.outline), 0, Qt::AlignHCenter);
  QLabel* text = makeLabel(QStringLiteral("Select an entry"), TextRole::BodyMedium);
  text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  column->addWidget(text, 0, Qt::AlignHCenter);
  column->addStretch();
  return box;
}

}  // namespace cw
