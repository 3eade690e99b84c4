#include "features/accounts/ui/account_page/components/account_page_sections.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/accounts/card_activity_logic.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/tx_ledger_row.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr auto kAccountSectionListIcon = static_cast<MaterialIcon>(0xe896);

std::optional<QString> bankSubtitle(const AccountTransaction& t) {
  if (t.isPending && t.heldBySnapshotMs)
    return QStringLiteral("Pending \u00B7 ") + heldBySnapshotText(*t.heldBySnapshotMs).toLower();
  if (t.isPending) return QStringLiteral("Pending");
  if (t.categoryName) return t.categoryName;
  if (t.isInternalTransfer) return QStringLiteral("Internal transfer");
  return std::nullopt;
}

QWidget* bankRow(const AccountTransaction& t) {
  TxLeadingIconSpec spec;
  spec.categoryColor = t.categoryColor;
  if (t.isCcPayment) spec.cardColor = t.ccCardColor;
  spec.loanColor = t.loanColor;
  spec.isIncome = t.amount > 0;
  spec.isInterest = t.isInterest;
  spec.isInternalTransfer = t.isInternalTransfer;
  spec.isCcPayment = t.isCcPayment;
  spec.isSavingsTransfer = t.isSavingsTransfer;
  spec.isLoanPayment = t.isLoanPayment;
  spec.isInvestment = t.isInvestment;
  return new ActivityRow(spec, t.label, bankSubtitle(t), t.amount);
}

// A charge opens its detail (the charge feature's dialog or sheet).
QWidget* accountChargeRow(const CcChargeRow& c, const std::optional<CreditCardWithStats>& card) {
  TxLeadingIconSpec spec;
  spec.categoryColor = c.categoryColor;
  spec.color = QColor::fromRgba(parseCategoryColor(card ? card->cardColor : std::nullopt));
  QVariantMap values{{QStringLiteral("charge"), QVariant::fromValue(c)}};
  if (card) values.insert(QStringLiteral("card"), QVariant::fromValue(*card));
  auto* row = new OpeningActivityRow(spec, c.merchant, chargeActivitySubtitle(c), -c.amount, [values](QWidget* from) {
    ScreenRegistry::open(QStringLiteral("CcChargeDetail"), from, values);
  });
  row->setObjectName(QStringLiteral("activityChargeRow"));
  return row;
}

}  // namespace

ActivityRow::ActivityRow(const TxLeadingIconSpec& leading, const QString& title,
                         const std::optional<QString>& subtitle, double amount, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("activityRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 8, 0, 8);
  row->setSpacing(8);
  auto* slot = new QWidget;
  slot->setFixedWidth(32);
  auto* slotLayout = new QHBoxLayout(slot);
  slotLayout->setContentsMargins(0, 0, 0, 0);
  slotLayout->addWidget(new TxLeadingIcon(leading), 0, Qt::AlignCenter);
  row->addWidget(slot);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new ElidedLabel(title);
  title_->setObjectName(QStringLiteral("activityTitle"));
  QFont tf = textFont(TextRole::BodyMedium);
  tf.setWeight(QFont::DemiBold);
  title_->setFont(tf);
  texts->addWidget(title_);
  if (subtitle) {
    subtitle_ = makeLabel(*subtitle, TextRole::BodySmall, true);
    subtitle_->setTextFormat(Qt::PlainText);  // a category name is the user's text
    subtitle_->setObjectName(QStringLiteral("activitySubtitle"));
    texts->addWidget(subtitle_);
  }
  row->addLayout(texts, 1);
  const bool in = amount > 0;
  amountColor_ = in ? QColor::fromRgba(kMoneyInGreen) : appColors().onSurface;
  amount_ = new QLabel(in ? QStringLiteral("+") + formatCurrency(amount) : formatCurrency(amount));
  amount_->setObjectName(QStringLiteral("activityAmount"));
  QFont af = textFont(TextRole::BodyMedium);
  af.setWeight(QFont::Bold);
  amount_->setFont(af);
  amount_->setStyleSheet(QStringLiteral("color: %1;").arg(amountColor_.name()));
  row->addWidget(amount_);
}

OpeningActivityRow::OpeningActivityRow(const TxLeadingIconSpec& leading, const QString& title,
                                       const std::optional<QString>& subtitle, double amount,
                                       std::function<void(QWidget*)> onOpen, QWidget* parent)
    : ActivityRow(leading, title, subtitle, amount, parent), onOpen_(std::move(onOpen)) {
  // Room for the focus ring inside the row.
  layout()->setContentsMargins(8, 8, 8, 8);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

void OpeningActivityRow::open() {
  if (onOpen_) onOpen_(this);
}

void OpeningActivityRow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) open();
  ActivityRow::mouseReleaseEvent(e);
}

void OpeningActivityRow::keyPressEvent(QKeyEvent* e) {
  const bool press = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
  if (press && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    open();
    return;
  }
  ActivityRow::keyPressEvent(e);
}

QString ActivityRow::title() const { return title_->text(); }
QString ActivityRow::subtitle() const { return subtitle_ ? subtitle_->text() : QString(); }
QString ActivityRow::amountText() const { return amount_->text(); }
QColor ActivityRow::amountColor() const { return amountColor_; }

void ActivityRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRect(0, height() - 1, width(), 1), appColors().outlineVariant);
}

RecentActivityList::RecentActivityList(AccountPageProvider* provider, QWidget* parent)
    : QWidget(parent), provider_(provider) {
  setObjectName(QStringLiteral("recentActivity"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  if (provider_) connect(provider_, &AccountPageProvider::changed, this, &RecentActivityList::rebuild);
  rebuild();
}

void RecentActivityList::rebuild() {
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
  if (!provider_) return;
  std::vector<std::pair<qint64, QWidget*>> pairs;
  if (provider_->kind() == AccountPageKind::bank) {
    for (const AccountTransaction& t : provider_->recentTransactions()) pairs.emplace_back(t.dateMs, bankRow(t));
  } else {
    for (const CcChargeRow& c : provider_->recentCharges())
      pairs.emplace_back(c.chargeDate, accountChargeRow(c, provider_->cardStats()));
  }
  QString previous;
  for (size_t i = 0; i < pairs.size(); ++i) {
    const QString day = formatDate(pairs[i].first);
    if (i == 0 || day != previous) {
      QLabel* caption = makeBoldLabel(day, TextRole::LabelSmall);
      caption->setObjectName(QStringLiteral("activityDay"));
      setMutedText(caption);
      caption->setContentsMargins(0, 12, 0, 4);
      column_->addWidget(caption);
    }
    previous = day;
    column_->addWidget(pairs[i].second);
  }
  if (pairs.empty()) {
    QLabel* empty = makeLabel(QStringLiteral("No activity yet"), TextRole::BodyMedium, true);
    empty->setObjectName(QStringLiteral("activityEmpty"));
    empty->setContentsMargins(0, 12, 0, 12);
    column_->addWidget(empty);
  }
  QPushButton* link = makeButton(QStringLiteral("See all activity (search, filters, export) \u203A"), ButtonVariant::Text);
  link->setObjectName(QStringLiteral("activitySeeAll"));
  link->setIcon(materialIcon(kAccountSectionListIcon, appColors().primary));
  connect(link, &QPushButton::clicked, this, &RecentActivityList::openAll);
  auto* linkRow = new QHBoxLayout;
  linkRow->setContentsMargins(0, 8, 0, 0);
  linkRow->addWidget(link);
  linkRow->addStretch(1);
  auto* linkHost = new QWidget;
  linkHost->setLayout(linkRow);
  column_->addWidget(linkHost);
}

void RecentActivityList::openAll() {
  if (!provider_) return;
  if (provider_->kind() == AccountPageKind::bank) {
    openAccountLedgerPage(this, provider_->accountId(),
                          provider_->estimate() ? std::optional<QString>(provider_->estimate()->account.name)
                                                : std::nullopt);
    return;
  }
  openScreenAsPage(this, QStringLiteral("CcChargesScreen"), {{QStringLiteral("id"), provider_->accountId()}});
}

}  // namespace cw
