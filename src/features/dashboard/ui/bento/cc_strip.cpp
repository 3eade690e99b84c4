#include "features/dashboard/ui/bento/cc_strip.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/utils/currency_formatter.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/dashboard/pinned_tiles_logic.h"
#include "features/shell/ui/app_shell.h"
#include "shared/finance/card_groups_logic.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/color_square.h"
#include "shared/widgets/share_bar.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kTransactionsTab = 1;
constexpr int kUtilisationBarMax = 220;

// The card's colour square, painted (see ColorSquare).
QWidget* swatch(const QColor& color, QWidget* parent) {
  auto* box = new ColorSquare(color, parent);
  box->setObjectName(QStringLiteral("cardSwatch"));
  box->setFixedSize(14, 10);
  return box;
}

// The owed figure: bold in the error colour by its font and palette, set
// once it is under its row (a move drops a palette set before). It takes no
// text role, whose sheet rule would put back the role's weight.
QLabel* errorBold(const QString& text, TextRole role, QWidget* parent) {
  auto* label = new TextLabel(text, parent);
  QFont f = textFont(role);
  f.setWeight(QFont::Bold);
  label->setFont(f);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, appColors().error);
  label->setPalette(pal);
  return label;
}

// Each row and part joins the strip before its children are made: a
// subtree moved under a new parent has every sheet in it styled again.
void addCardRow(QVBoxLayout* into, const CreditCardWithStats& card, std::function<void()> onTap) {
  auto* row = new CardFrame;
  row->setObjectName(QStringLiteral("ccCardRow"));
  row->setRadius(10);
  row->setFill(Qt::transparent);
  row->setOnTap(std::move(onTap));
  into->addWidget(row);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(6, 6, 6, 6);
  h->setSpacing(10);
  h->addWidget(swatch(QColor::fromRgba(pinned::cardSwatchColor(card)), row), 0, Qt::AlignVCenter);
  auto* middle = new QVBoxLayout;
  middle->setSpacing(4);
  h->addLayout(middle, 1);
  auto* name = new ElidedLabel(card.name);
  name->setTextFormat(Qt::PlainText);
  name->setObjectName(QStringLiteral("ccCardName"));
  name->setFont(textFont(TextRole::BodyMedium));
  middle->addWidget(name);
  const auto utilisation = pinned::cardUtilisation(card);
  if (utilisation) {
    auto* bar = new ShareBar(*utilisation, appColors().error, 4, appColors().surfaceContainerHighest);
    bar->setObjectName(QStringLiteral("utilisationBar"));
    bar->setMaximumWidth(kUtilisationBarMax);
    middle->addWidget(bar);
  }
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  h->addLayout(right);
  QLabel* owed = errorBold(cardOwedText(card.pendingBilledTotal), TextRole::BodyMedium, row);
  owed->setObjectName(QStringLiteral("ccCardOwed"));
  owed->setAlignment(Qt::AlignRight);
  right->addWidget(owed);
  if (utilisation) {
    QLabel* share = makeLabel(pinned::utilisationText(card), TextRole::LabelSmall, true);
    share->setObjectName(QStringLiteral("ccCardUtilisation"));
    share->setAlignment(Qt::AlignRight);
    right->addWidget(share);
  }
}

void addZeroRow(QVBoxLayout* into, int count, bool afterCardRows) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("ccZeroRow"));
  into->addWidget(row);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(6, 4, 6, 4);
  h->setSpacing(10);
  h->addWidget(new IconView(MaterialIcon::CreditCard, 16, appColors().onSurfaceVariant));
  QLabel* text = makeLabel(pinned::zeroRowText(count, afterCardRows), TextRole::BodyMedium);
  text->setObjectName(QStringLiteral("ccZeroText"));
  h->addWidget(text, 1);
  h->addWidget(makeLabel(formatCurrency(0), TextRole::BodyMedium));
  auto* fade = new QGraphicsOpacityEffect(row);
  fade->setOpacity(0.7);
  row->setGraphicsEffect(fade);
}

}  // namespace

CcStrip::CcStrip(std::vector<CreditCardWithStats> cards, QWidget* parent) : QWidget(parent), cards_(std::move(cards)) {
  setObjectName(QStringLiteral("ccStrip"));
  slot_ = new QVBoxLayout(this);
  slot_->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

void CcStrip::setCards(std::vector<CreditCardWithStats> cards) {
  cards_ = std::move(cards);
  rebuild();
}

void CcStrip::openCard(const QString& cardId) { openAccountPage(this, cardId, AccountPageKind::card); }

void CcStrip::rebuild() {
  if (card_) {
    card_->hide();
    card_->setParent(nullptr);
    card_->deleteLater();
  }
  const pinned::CardStripSummary summary = pinned::cardStripSummary(cards_);
  // The card is in the strip before its content is made (see addCardRow).
  auto* content = new QWidget;
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(6);
  card_ = new BentoCard(content, [this] { goToShellTab(this, kTransactionsTab); });
  // Hidden while it fills: a part added to a shown card is shown on its own
  // turn, one by one.
  card_->hide();
  slot_->addWidget(card_);
  auto* head = new QHBoxLayout;
  v->addLayout(head);
  auto* figures = new QVBoxLayout;
  figures->setSpacing(2);
  head->addLayout(figures, 1);
  figures->addWidget(new TileLabel(MaterialIcon::CreditCard, QStringLiteral("Credit cards"), std::nullopt, nullptr, content));
  auto* total = new FitLabel(formatCurrency(summary.owedTotal), content);
  total->setObjectName(QStringLiteral("ccOwedTotal"));
  QFont big = textFont(TextRole::HeadlineSmall);
  big.setPixelSize(26);
  big.setWeight(QFont::ExtraBold);
  total->setFont(big);
  total->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  figures->addWidget(total);
  QLabel* owedOn = makeLabel(pinned::owedLine(summary), TextRole::BodySmall, true);
  owedOn->setObjectName(QStringLiteral("ccOwedLine"));
  figures->addWidget(owedOn);
  head->addWidget(new TileLink(QStringLiteral("All cards"), {}, std::nullopt, content), 0, Qt::AlignBottom);
  for (const CreditCardWithStats& c : summary.owed) addCardRow(v, c, [this, id = c.id] { openCard(id); });
  if (summary.zeroCount > 0) addZeroRow(v, summary.zeroCount, !summary.owed.empty());
  card_->show();
}

}  // namespace cw
