#include "features/investments/ui/components/investment_account_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/database/daos/investment_figures.h"
#include "features/investments/ui/components/investment_row_menu.h"
#include "shared/navigation/ui/linked_pages.h"
#include "features/investments/ui/investment_nav.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/illustrations.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

struct CardType {
  const char* type;
  const char* label;
  QRgb color;
};
constexpr CardType kCardTypes[] = {
    {"401k", "401(k)", 0xFF009688},       {"roth_ira", "Roth IRA", 0xFF9C27B0}, {"traditional_ira", "Trad. IRA", 0xFF3F51B5},
    {"brokerage", "Brokerage", 0xFF2196F3}, {"crypto", "Crypto", 0xFFFF9800},
};

const CardType* cardType(const std::optional<QString>& type) {
  if (!type) return nullptr;
  for (const CardType& t : kCardTypes)
    if (*type == QLatin1String(t.type)) return &t;
  return nullptr;
}

constexpr QRgb kGainInk = 0xFF4CAF50;
constexpr QRgb kLossInk = 0xFFF44336;

}  // namespace

std::optional<QString> investmentCardTypeLabel(const std::optional<QString>& accountType) {
  const CardType* t = cardType(accountType);
  if (!t) return std::nullopt;
  return QString::fromUtf8(t->label);
}

QColor investmentCardTypeColor(const std::optional<QString>& accountType) {
  const CardType* t = cardType(accountType);
  return t ? QColor::fromRgba(t->color) : appColors().secondary;
}

InvestmentAccountCard::InvestmentAccountCard(InvestmentAccountWithSnapshot account, std::optional<FinancialInstitution> broker,
                         QWidget* parent)
    : CardFrame(parent), account_(std::move(account)) {
  setObjectName(QStringLiteral("InvestmentAccountCard"));
  const ColorScheme& c = appColors();
  setRadius(12);
  setFill(c.surface);
  setBorder(c.outlineVariant, 1);
  color_ = investmentCardTypeColor(account_.account.accountType);
  if (broker) color_ = QColor::fromRgba(parseCategoryColor(broker->primaryColor, color_.rgba()));

  const std::optional<double> value = estimatedInvestmentValue(account_);
  const double base = investedBase(account_);
  const bool showGain = base > 0 && value.has_value();
  const double gain = showGain ? *value - base : 0;
  const double pct = base > 0 ? gain / base * 100 : 0;
  drawing_ = showGain && gain < 0 ? QColor::fromRgba(kLossDrawing) : color_;

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 14, 12, 12);
  col->setSpacing(10);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  auto* chart = new StockChartIllustration(drawing_, 44, 44);
  chart->setObjectName(QStringLiteral("cardChart"));
  top->addWidget(chart);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  auto* name = new ElidedLabel(account_.account.name);
  name->setObjectName(QStringLiteral("cardName"));
  setTextRole(name, TextRole::TitleSmall);
  names->addWidget(name);
  const QString institution = account_.account.institution.value_or(QString());
  if (!institution.isEmpty()) {
    QLabel* inst = makeLabel(institution, TextRole::BodySmall, true);
    inst->setObjectName(QStringLiteral("cardInstitution"));
    names->addWidget(inst);
  }
  top->addLayout(names, 1);
  if (const std::optional<QString> label = investmentCardTypeLabel(account_.account.accountType)) {
    QLabel* tag = makeLabel(*label, TextRole::LabelSmall);
    tag->setObjectName(QStringLiteral("cardTypeTag"));
    QColor veil = color_;
    veil.setAlphaF(0.12f);
    setOwnStyleSheet(tag, QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 2px 8px; font-weight: 600;")
                           .arg(cssColor(color_), cssColor(veil)));
    top->addWidget(tag, 0, Qt::AlignTop);
  }
  top->addWidget(new InvestmentRowMenu(account_.account), 0, Qt::AlignTop);
  col->addLayout(top);
  col->addWidget(makeDivider());

  const QString id = account_.account.id;
  if (!value) {
    QPushButton* first = makeButton(QStringLiteral("Record first check-in"), ButtonVariant::Text);
    first->setObjectName(QStringLiteral("recordFirstCheckin"));
    first->setIcon(materialIcon(MaterialIcon::Add, c.primary));
    connect(first, &QPushButton::clicked, this, [this, id] { openInvestmentCheckin(this, id); });
    col->addWidget(first, 0, Qt::AlignLeft);
  } else {
    QLabel* amount = makeBoldLabel(formatCurrency(*value), TextRole::TitleMedium);
    amount->setObjectName(QStringLiteral("cardValue"));
    col->addWidget(amount);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(makeLabel(QStringLiteral("as of ") + formatDate(account_.latestSnapshotDate.value_or(0)),
                              TextRole::BodySmall, true));
    if (showGain) {
      const QString sign = gain >= 0 ? QStringLiteral("+") : QString();
      gain_ = makeLabel(sign + formatCurrency(gain) + QStringLiteral(" (") + sign + QString::number(pct, 'f', 1) +
                            QStringLiteral("%)"),
                        TextRole::BodySmall);
      gain_->setObjectName(QStringLiteral("cardGain"));
      setOwnStyleSheet(gain_, QStringLiteral("color: %1; font-weight: 600;")
                               .arg(cssColor(QColor::fromRgba(gain >= 0 ? kGainInk : kLossInk))));
      line->addWidget(gain_);
    }
    line->addStretch(1);
    col->addLayout(line);
  }
  setOnTap([this, id] { openInvestmentPage(this, id); });
}

QString InvestmentAccountCard::gainText() const { return gain_ ? gain_->text() : QString(); }

}  // namespace cw
