#include "features/credit_cards/ui/components/card_components.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/credit_cards/reward_rates_logic.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "core/utils/reward_rate_format.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QColor kComponentPendingAmber(0xFFFFA000u);

QLabel* colouredCardLabel(QLabel* label, const QColor& color) {
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  return label;
}

QString owedText(double amount) { return QStringLiteral("-") + formatCurrency(amount); }

// Centred icon and texts, as the empty states show them.
QVBoxLayout* centredCardColumn(QWidget* host) {
  auto* v = new QVBoxLayout(host);
  v->setContentsMargins(24, 32, 24, 32);
  v->setSpacing(12);
  v->addStretch(1);
  v->addWidget(new IconView(MaterialIcon::CreditCard, 56, appColors().outline), 0, Qt::AlignHCenter);
  return v;
}

QLabel* centredText(const QString& text, TextRole role, bool muted) {
  QLabel* l = makeWrappedLabel(text, role, muted);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace

TabBreakdownSheet::TabBreakdownSheet(const std::vector<CreditCardWithStats>& cards, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("TabBreakdownSheet"));
  const ColorScheme& c = appColors();
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(24, 16, 24, 24);
  v->setSpacing(10);
  v->addWidget(makeLabel(QStringLiteral("Active CC Charges"), TextRole::TitleMedium));
  double total = 0.0;
  for (const CreditCardWithStats& card : cards) {
    if (card.pendingBilledTotal <= 0) continue;
    total += card.pendingBilledTotal;
    rows_.emplace_back(card.name, owedText(card.pendingBilledTotal));
    auto* row = new QHBoxLayout;
    row->addWidget(makeLabel(card.name, TextRole::BodyMedium), 1);
    row->addWidget(colouredCardLabel(makeLabel(rows_.back().second, TextRole::BodyMedium), c.error));
    v->addLayout(row);
  }
  v->addWidget(makeDivider());
  auto* totalRow = new QHBoxLayout;
  totalRow->addWidget(makeBoldLabel(QStringLiteral("Total deducted from TAB"), TextRole::BodyMedium), 1);
  total_ = colouredCardLabel(makeBoldLabel(owedText(total), TextRole::BodyMedium), c.error);
  total_->setObjectName(QStringLiteral("breakdownTotal"));
  totalRow->addWidget(total_);
  v->addLayout(totalRow);
}

QString TabBreakdownSheet::totalText() const { return total_->text(); }

QString RewardChip::labelFor(const CcRewardRateRow& rate) {
  return rewardValueText(rate.rewardPercent) + QStringLiteral("% ") + rewardRateLabel(rate);
}

RewardChip::RewardChip(const CcRewardRateRow& rate, std::function<void()> onTap, QWidget* parent)
    : QPushButton(labelFor(rate), parent) {
  setObjectName(QStringLiteral("rewardChip"));
  setToolTip(rate.notes.value_or(QString()));
  setCursor(Qt::PointingHandCursor);
  const ColorScheme& c = appColors();
  setStyleSheet(QStringLiteral("QPushButton#rewardChip { background: %1; color: %2; border: none; border-radius: 8px; "
                               "padding: 0 10px; min-height: 0; font-size: 12px; }")
                    .arg(cssColor(c.secondaryContainer), cssColor(c.onSecondaryContainer)));
  setFixedHeight(28);
  connect(this, &QPushButton::clicked, this, [cb = std::move(onTap)] {
    if (cb) cb();
  });
}

KnownRewardsSection::KnownRewardsSection(const CreditCardWithStats& card, std::function<void()> onEditRewards,
                                         QWidget* parent)
    : QWidget(parent), onEditRewards_(std::move(onEditRewards)) {
  setObjectName(QStringLiteral("KnownRewardsSection"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->addWidget(makeBoldLabel(QStringLiteral("Known Rewards"), TextRole::TitleSmall), 1);
  auto* edit = makeButton(QStringLiteral("Edit Rewards"), ButtonVariant::Text);
  edit->setObjectName(QStringLiteral("editRewards"));
  edit->setIcon(materialIcon(MaterialIcon::Edit, appColors().primary));
  connect(edit, &QPushButton::clicked, this, [this] {
    if (onEditRewards_) onEditRewards_();
  });
  head->addWidget(edit);
  v->addLayout(head);
  list_ = new QWidget;
  v->addWidget(list_);
  render();
  if (AppSession::isUnlocked()) {
    QPointer<KnownRewardsSection> self(this);
    watch_ = creditCardsDao(AppSession::current()->database())
                 .watchRewardRatesForCard(card.id, [self](const std::vector<CcRewardRateRow>& rates) {
                   if (!self) return;
                   self->rates_ = rates;
                   self->render();
                 });
  }
}

void KnownRewardsSection::render() {
  if (QLayout* old = list_->layout()) {
    clearLayoutLater(old);
    delete old;
  }
  if (rates_.empty()) {
    auto* v = new QVBoxLayout(list_);
    v->setContentsMargins(0, 0, 0, 0);
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("noRewardsBox"));
    box->setStyleSheet(QStringLiteral("#noRewardsBox { border: 1px solid %1; border-radius: 8px; }")
                           .arg(cssColor(appColors().outlineVariant)));
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(12, 10, 12, 10);
    inner->addWidget(makeWrappedLabel(
        QStringLiteral("No reward rates set up yet. Tap \"Edit Rewards\" to add them."), TextRole::BodySmall, true));
    v->addWidget(box);
    return;
  }
  auto* flow = new FlowLayout(list_, 6, 6);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const CcRewardRateRow& rate : rates_)
    flow->addWidget(new RewardChip(rate, [this] {
      if (onEditRewards_) onEditRewards_();
    }));
}

QString PaymentBatchRow::breakdownText(const CcPaymentBatche& batch) {
  QString text = formatCurrency(batch.principalPaid) + QStringLiteral(" principal");
  if (batch.interestPaid > 0) text += QStringLiteral(" + ") + formatCurrency(batch.interestPaid) + QStringLiteral(" interest");
  return text;
}

PaymentBatchRow::PaymentBatchRow(const CcPaymentBatche& batch, std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("PaymentBatchRow"));
  setCursor(Qt::PointingHandCursor);
  const ColorScheme& c = appColors();
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(14, 10, 14, 10);
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  auto* top = new QHBoxLayout;
  top->setSpacing(6);
  top->addWidget(makeLabel(formatDate(batch.paymentDateMs), TextRole::BodyMedium));
  if (batch.isPending == 1) {
    QLabel* chip = makeLabel(QStringLiteral("Pending"), TextRole::LabelSmall);
    chip->setObjectName(QStringLiteral("pendingChip"));
    chip->setStyleSheet(QStringLiteral("#pendingChip { color: %1; border: 1px solid %1; border-radius: 6px; "
                                       "padding: 0 6px; }")
                            .arg(cssColor(kComponentPendingAmber)));
    top->addWidget(chip);
  }
  top->addStretch(1);
  left->addLayout(top);
  QLabel* breakdown = makeLabel(breakdownText(batch), TextRole::BodySmall, true);
  breakdown->setObjectName(QStringLiteral("batchBreakdown"));
  left->addWidget(breakdown);
  h->addLayout(left, 1);
  h->addWidget(colouredCardLabel(makeBoldLabel(formatCurrency(batch.paymentAmount), TextRole::BodyMedium), c.primary));
}

void PaymentBatchRow::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

QString CcSectionMiniHeader::countText(int count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" charge") : QStringLiteral(" charges"));
}

CcSectionMiniHeader::CcSectionMiniHeader(int count, const QString& summary, const QColor& color, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("CcSectionMiniHeader"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(16, 8, 16, 8);
  h->setSpacing(8);
  h->addWidget(CategoryColorCircle::filled(color, 4), 0, Qt::AlignVCenter);
  QLabel* counted = makeLabel(countText(count), TextRole::LabelMedium, true);
  counted->setObjectName(QStringLiteral("miniHeaderCount"));
  h->addWidget(counted);
  h->addStretch(1);
  h->addWidget(colouredCardLabel(makeBoldLabel(summary, TextRole::LabelMedium), color));
}

NoCardsState::NoCardsState(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("NoCardsState"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(makeScreenAppBar(this, QStringLiteral("Log CC Charge"), true));
  auto* body = new QWidget;
  QVBoxLayout* v = centredCardColumn(body);
  v->addWidget(centredText(QStringLiteral("No credit cards found."), TextRole::TitleMedium, false));
  v->addWidget(centredText(QStringLiteral("Add a credit card in Settings -> Credit Cards before logging a charge."),
                           TextRole::BodyMedium, true));
  v->addStretch(1);
  root->addWidget(body, 1);
}

EmptyChargesState::EmptyChargesState(const QString& message, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EmptyChargesState"));
  QVBoxLayout* v = centredCardColumn(this);
  v->addWidget(centredText(message, TextRole::BodyMedium, true));
  v->addStretch(1);
}

CardTile::CardTile(QWidget* summaryRow, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("CardTile"));
  setStyleSheet(QStringLiteral("#CardTile { border: 1px solid %1; border-radius: 12px; }")
                    .arg(cssColor(appColors().outlineVariant)));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);
  if (summaryRow) v->addWidget(summaryRow);
}

}  // namespace cw
