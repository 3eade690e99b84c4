#include "features/dashboard/ui/bento/cc_strip.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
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
constexpr QRgb kCcCreditGreen = 0xFF4CAF50;

// The size a plain label asks for its text in `font`.
QSize labelSize(const QFont& font, const QString& text) {
  return QFontMetrics(font).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, text).size();
}

}  // namespace

// A painted part of a card row in the row's box layout, asking for what its
// widget asked for: a label never less than its text and free to grow (the
// name expanding from nothing), the swatch fixed and centred down the row.
class CcRowPart : public QLayoutItem {
 public:
  CcRowPart(QSize hint, QSize minimum, QSize maximum, Qt::Orientations expanding, Qt::Alignment alignment = {})
      : QLayoutItem(alignment), hint_(hint), min_(minimum), max_(maximum), expanding_(expanding) {}
  QSize sizeHint() const override { return hint_; }
  QSize minimumSize() const override { return min_; }
  QSize maximumSize() const override {
    const Qt::Alignment a = alignment();
    return {a & Qt::AlignHorizontal_Mask ? QLAYOUTSIZE_MAX : max_.width(),
            a & Qt::AlignVertical_Mask ? QLAYOUTSIZE_MAX : max_.height()};
  }
  Qt::Orientations expandingDirections() const override { return expanding_; }
  bool isEmpty() const override { return false; }
  void setGeometry(const QRect& r) override {
    // As a widget item places its widget: an aligned side keeps its hint.
    QRect g = r;
    if (alignment() & Qt::AlignVCenter && r.height() > hint_.height()) {
      g.setHeight(hint_.height());
      g.moveTop(r.y() + (r.height() - hint_.height()) / 2);
    }
    rect_ = g;
  }
  QRect geometry() const override { return rect_; }

 private:
  QSize hint_, min_, max_;
  Qt::Orientations expanding_;
  QRect rect_;
};

namespace {

constexpr QSize kUnbounded(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX);

CcRowPart* textPart(const QFont& font, const QString& text) {
  const QSize size = labelSize(font, text);
  return new CcRowPart(size, size, kUnbounded, {});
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

CcCardRow::CcCardRow(const CreditCardWithStats& card, std::function<void()> onTap, QWidget* parent)
    : CardFrame(parent),
      name_(card.name, nameFont()),
      // A credit is the card's own figure, in the green credits are shown in.
      owed_(cardOwedText(card.pendingBilledTotal), owedFont(),
            cardHoldsCredit(card.pendingBilledTotal) ? QColor::fromRgba(kCcCreditGreen) : appColors().error),
      swatch_(QColor::fromRgba(pinned::cardSwatchColor(card))) {
  setObjectName(QStringLiteral("ccCardRow"));
  setRadius(10);
  setFill(Qt::transparent);
  setOnTap(std::move(onTap));
  const auto utilisation = pinned::cardUtilisation(card);
  if (utilisation) share_ = PaintedText(pinned::utilisationText(card), utilisationFont(), appColors().onSurfaceVariant);
  QString spoken = name_.value + QStringLiteral(", ") + owed_.value;
  if (!share_.value.isEmpty()) spoken += QStringLiteral(", ") + share_.value;
  setAccessibleName(spoken);
  // The parts take the sizes and stretch the swatch and the labels had.
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(6, 6, 6, 6);
  h->setSpacing(10);
  swatchSpace_ = new CcRowPart(QSize(14, 10), QSize(14, 10), QSize(14, 10), {}, Qt::AlignVCenter);
  h->addItem(swatchSpace_);
  auto* middle = new QVBoxLayout;
  middle->setSpacing(4);
  h->addLayout(middle, 1);
  // The name took no width of its own and all the room left.
  const int nameHeight = labelSize(nameFont(), name_.value).height();
  nameSpace_ = new CcRowPart(QSize(0, nameHeight), QSize(0, nameHeight), kUnbounded, Qt::Horizontal);
  middle->addItem(nameSpace_);
  if (utilisation) {
    auto* bar = new ShareBar(*utilisation, appColors().error, 4, appColors().surfaceContainerHighest);
    bar->setObjectName(QStringLiteral("utilisationBar"));
    bar->setMaximumWidth(kUtilisationBarMax);
    middle->addWidget(bar);
  }
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  h->addLayout(right);
  owedSpace_ = textPart(owedFont(), owed_.value);
  right->addItem(owedSpace_);
  if (utilisation) {
    shareSpace_ = textPart(utilisationFont(), share_.value);
    right->addItem(shareSpace_);
  }
}

QFont CcCardRow::nameFont() { return textFont(TextRole::BodyMedium); }

QFont CcCardRow::owedFont() {
  QFont f = textFont(TextRole::BodyMedium);
  f.setWeight(QFont::Bold);
  return f;
}

QFont CcCardRow::utilisationFont() { return textFont(TextRole::LabelSmall); }

void CcCardRow::paintEvent(QPaintEvent* e) {
  CardFrame::paintEvent(e);
  QPainter p(this);
  // Centred in its room as the fixed-size square was.
  paintColorSquare(p, QRectF(swatchSpace_->geometry()), swatch_);
  const QRect name = nameSpace_->geometry();
  name_.paint(p, name, palette().color(QPalette::WindowText), Qt::AlignLeft | Qt::AlignVCenter, true);
  // A cut name can be read whole on hover.
  const bool cut = name_.shown() != name_.value;
  if (cut && toolTip().isEmpty()) setToolTip(name_.value);
  else if (!cut && toolTip() == name_.value) setToolTip(QString());
  owed_.paint(p, owedSpace_->geometry(), owed_.ink, Qt::AlignRight);
  if (shareSpace_) share_.paint(p, shareSpace_->geometry(), share_.ink, Qt::AlignRight);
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
  QVBoxLayout* v = nullptr;
  card_ = new BentoCard(&v, 6, [this] { goToShellTab(this, kTransactionsTab); });
  QWidget* content = card_;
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
  for (const auto* rows : {&summary.owed, &summary.credits})
    for (const CreditCardWithStats& c : *rows) v->addWidget(new CcCardRow(c, [this, id = c.id] { openCard(id); }));
  if (summary.zeroCount > 0) addZeroRow(v, summary.zeroCount, !summary.owed.empty() || !summary.credits.empty());
  card_->show();
}

}  // namespace cw
