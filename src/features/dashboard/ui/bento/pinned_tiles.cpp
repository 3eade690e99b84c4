#include "features/dashboard/ui/bento/pinned_tiles.h"

#include <QDateTime>
#include <QTimer>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/clock.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "features/dashboard/ui/components/tab_card.h"
#include "features/dashboard/ui/dashboard_icons.h"
#include "shared/widgets/tinted_label.h"
#include "features/shell/ui/app_shell.h"
#include "shared/utils/currency_formatter.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kPinnedScheduleTab = 2;
const QColor kDarkAmber(0xB4, 0x53, 0x09);
const QColor kDriftAmber(0xD9, 0x77, 0x06);
const QColor kPaleAmber(0xFF, 0xF8, 0xEB);
const QColor kOkFill(0xDC, 0xFC, 0xE7);
const QColor kOkInk(0x16, 0x65, 0x34);
const QColor kWarnFill(0xFF, 0xF3, 0xCD);
const QColor kWarnInk(0x7A, 0x4D, 0x00);

QString pinnedColorCss(const QColor& c) { return QStringLiteral("color: %1;").arg(cssColor(c)); }

QFont pinnedFont(TextRole role, QFont::Weight weight, int px = 0) {
  QFont f = textFont(role);
  if (px > 0) f.setPixelSize(px);
  f.setWeight(weight);
  return f;
}

// A big money figure that shrinks to fit its width.
FitLabel* bigAmount(const QString& text, int px, const QColor& color, const char* name) {
  auto* label = new FitLabel(text);
  label->setObjectName(QLatin1String(name));
  label->setFont(pinnedFont(TextRole::HeadlineSmall, QFont::ExtraBold, px));
  label->setStyleSheet(pinnedColorCss(color));
  return label;
}

// An external text (bill, card or merchant name): never read as markup.
ElidedLabel* pinnedPlainName(const QString& text, TextRole role) {
  auto* label = new ElidedLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setFont(textFont(role));
  return label;
}

QWidget* rounded(QWidget* inner, const QColor& fill, int radius, const char* name,
                 std::function<void()> onTap = {}) {
  auto* frame = new CardFrame;
  frame->setObjectName(QLatin1String(name));
  frame->setRadius(radius);
  frame->setFill(fill);
  frame->setOnTap(std::move(onTap));
  auto* h = new QHBoxLayout(frame);
  h->setContentsMargins(8, 3, 8, 3);
  h->addWidget(inner);
  return frame;
}

// The snapshot pill: icon and text on a coloured ground.
QWidget* pinnedStatusPill(MaterialIcon icon, const QString& text, const QColor& fill, const QColor& ink,
                          std::function<void()> onTap) {
  auto* inner = new QWidget;
  auto* h = new QHBoxLayout(inner);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  h->addWidget(new IconView(icon, 14, ink));
  QLabel* label = tintLabel(makeLabel(text, TextRole::LabelMedium), ink);
  label->setObjectName(QStringLiteral("snapshotPillText"));
  label->setFont(pinnedFont(TextRole::LabelMedium, QFont::DemiBold));
  h->addWidget(label);
  auto* pill = new QWidget;
  auto* row = new QHBoxLayout(pill);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(rounded(inner, fill, 12, "snapshotPill", std::move(onTap)));
  row->addStretch(1);
  return pill;
}

QLabel* pinnedChip(const QString& text, const QColor& color) {
  QLabel* label = makeLabel(text, TextRole::LabelMedium);
  label->setObjectName(QStringLiteral("tabChip"));
  QColor fill = color;
  fill.setAlpha(28);
  label->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 3px 8px;")
                           .arg(cssColor(color), cssColor(fill)));
  label->setFont(pinnedFont(TextRole::LabelMedium, QFont::DemiBold));
  return label;
}

QLabel* tag(const pinned::PayTag& t) {
  QColor fill, ink;
  switch (t.tone) {
    case pinned::TagTone::late:
      fill = QColor(0xB7, 0x1C, 0x1C), ink = Qt::white;
      break;
    case pinned::TagTone::today:
      fill = kDriftAmber, ink = Qt::white;
      break;
    case pinned::TagTone::soon:
      fill = kWarnFill, ink = kWarnInk;
      break;
    case pinned::TagTone::neutral:
      fill = QColor(0xEE, 0xEE, 0xEE), ink = QColor(0x61, 0x61, 0x61);
      break;
  }
  QLabel* label = makeLabel(t.text, TextRole::LabelSmall);
  label->setObjectName(QStringLiteral("payTag"));
  label->setFont(pinnedFont(TextRole::LabelSmall, QFont::Bold));
  label->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 1px 6px;")
                           .arg(cssColor(ink), cssColor(fill)));
  return label;
}

QWidget* pinnedColumn(QVBoxLayout*& layout, int spacing) {
  auto* w = new QWidget;
  layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return w;
}

QWidget* payRow(const HomeBillLine& line) {
  QVBoxLayout* v = nullptr;
  QWidget* row = pinnedColumn(v, 3);
  row->setObjectName(QStringLiteral("payRow"));
  // The name has the row's whole width; the amount ends the tags' line.
  ElidedLabel* name = pinnedPlainName(line.label, TextRole::BodyMedium);
  name->setObjectName(QStringLiteral("payRowLabel"));
  v->addWidget(name);
  auto* tags = new QHBoxLayout;
  tags->setSpacing(4);
  for (const pinned::PayTag& t : pinned::payTags(line)) tags->addWidget(tag(t));
  tags->addStretch(1);
  QLabel* amount = makeBoldLabel(formatCurrency(line.amount), TextRole::BodyMedium);
  amount->setObjectName(QStringLiteral("payRowAmount"));
  tags->addWidget(amount);
  v->addLayout(tags);
  return row;
}

QWidget* lineRow(const QString& label, const QString& sub, const QString& amount, std::optional<QColor> color,
                 const char* name) {
  auto* row = new QWidget;
  row->setObjectName(QLatin1String(name));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  ElidedLabel* main = pinnedPlainName(label, TextRole::BodyMedium);
  main->setObjectName(QStringLiteral("lineLabel"));
  // The label takes its width first; the sub-text gets what is left.
  main->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  ElidedLabel* small = pinnedPlainName(sub, TextRole::BodySmall);
  small->setObjectName(QStringLiteral("lineSub"));
  if (color) {
    main->setStyleSheet(pinnedColorCss(*color));
    small->setStyleSheet(pinnedColorCss(*color));
  } else {
    setMutedText(small);
  }
  h->addWidget(main);
  h->addWidget(small, 1);
  QLabel* money = makeBoldLabel(amount, TextRole::BodyMedium);
  money->setObjectName(QStringLiteral("lineAmount"));
  if (color) tintLabel(money, *color);
  h->addWidget(money);
  return row;
}

QLabel* mutedLine(const QString& text, const char* name) {
  QLabel* label = makeLabel(text, TextRole::BodySmall, true);
  label->setObjectName(QLatin1String(name));
  label->setWordWrap(true);
  return label;
}

}  // namespace

// ProviderTile -------------------------------------------------------------

ProviderTile::ProviderTile(HomeBentoProvider& provider, QWidget* parent)
    : QWidget(parent), provider_(provider), providerAlive_(provider.lifetime()) {
  slot_ = new QVBoxLayout(this);
  slot_->setContentsMargins(0, 0, 0, 0);
  // The view-model notifies once per query event; one rebuild per turn.
  listener_ = provider_.addListener([this] {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] {
      rebuildPending_ = false;
      rebuild();
    });
  });
}

ProviderTile::~ProviderTile() {
  if (!providerAlive_.expired()) provider_.removeListener(listener_);
}

void ProviderTile::rebuild() {
  const qint64 now = nowMs();
  QString inputs = shownInputs(now);
  if (card_ && !inputs.isEmpty() && inputs == builtFor_) return;
  builtFor_ = std::move(inputs);
  if (card_) {
    card_->hide();
    card_->setParent(nullptr);
    card_->deleteLater();
  }
  card_ = build(now);
  slot_->addWidget(card_);
}

namespace {

// The inputs of the pinned tiles as text: exact numbers, and the day of
// `now`, which every relative date on them is counted from.
QString shownNumber(double value) { return QString::number(value, 'g', 17); }

QString shownDay(qint64 nowMs) { return QDateTime::fromMSecsSinceEpoch(nowMs).date().toString(Qt::ISODate); }

QString shownLines(const std::vector<HomeBillLine>& lines) {
  QString out;
  for (const HomeBillLine& l : lines)
    out += l.label + u'\x1f' + shownNumber(l.amount) + u'\x1f' + QString::number(l.dueMs) + u'\x1f' +
           QString::number(l.daysUntil) + u'\x1f' + QString::number(int(l.isCard) | int(l.isTransfer) << 1 |
                                                                    int(l.affectsTab) << 2) +
           u'\x1e';
  return out;
}

QString shownPrediction(const std::optional<IncomePrediction>& p) {
  if (!p) return QStringLiteral("-");
  return shownNumber(p->amount) + u'\x1f' + QString::number(p->nextDateMs) + u'\x1f' + p->source;
}

}  // namespace

// BillBar ------------------------------------------------------------------

BillBar::BillBar(pinned::BarWeights weights, QWidget* parent) : QWidget(parent), weights_(weights) {
  setObjectName(QStringLiteral("billBar"));
  setFixedHeight(8);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BillBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  QPainterPath clip;
  clip.addRoundedRect(r, 4, 4);
  p.setClipPath(clip);
  const int sum = weights_.red + weights_.green;
  const qreal redWidth = sum > 0 ? r.width() * weights_.red / sum : r.width();
  p.fillRect(QRectF(r.left(), r.top(), redWidth, r.height()), appColors().error);
  p.fillRect(QRectF(r.left() + redWidth, r.top(), r.width() - redWidth, r.height()), QColor(kSuccessGreen));
}

// BentoTabTile -------------------------------------------------------------

BentoTabTile::BentoTabTile(HomeBentoProvider& provider, DashboardDao& dashboardDao, SnapshotInputs snapshot,
                           QWidget* parent)
    : ProviderTile(provider, parent), dashboardDao_(dashboardDao), snapshot_(snapshot) {
  setObjectName(QStringLiteral("bentoTabTile"));
  rebuild();
}

void BentoTabTile::setSnapshotInputs(SnapshotInputs snapshot) {
  if (snapshot == snapshot_) return;
  snapshot_ = snapshot;
  rebuild();
}

QString BentoTabTile::shownInputs(qint64 nowMs) const {
  const HomeBentoProvider& p = provider();
  const HomeBills bills = p.bills(nowMs);
  const std::optional<double> free = p.freeBeforePayday(nowMs);
  return QStringLiteral("tab\x1d") + shownDay(nowMs) + u'\x1d' + shownNumber(p.tab()) + u'\x1d' +
         (free ? shownNumber(*free) : QStringLiteral("-")) + u'\x1d' + QString::number(int(snapshot_.hasAnyDrift)) +
         QString::number(int(snapshot_.isSnapshotStale)) + u'\x1d' + shownNumber(snapshot_.activeCcChargesTotal) +
         u'\x1d' + shownPrediction(p.prediction()) + u'\x1d' +
         (p.prediction() ? QString::number(pinned::daysToPayday(nowMs, p.prediction()->nextDateMs)) : QString()) +
         u'\x1d' + shownLines(bills.dueNow) + u'\x1d' + shownLines(bills.comingLater);
}

void BentoTabTile::openBreakdown() { dashboard::TabBreakdownSheet::open(this, dashboardDao_); }

void BentoTabTile::openSnapshot() {
  openFormAdaptive(this, [](bool asDialog) -> QWidget* {
    AddBankSnapshotOptions options;
    options.asDialog = asDialog;
    return new AddBankSnapshotScreen(options);
  });
}

BentoCard* BentoTabTile::build(qint64 nowMs) {
  const HomeBentoProvider& p = provider();
  const ColorScheme& c = appColors();
  const QColor ink = c.onPrimaryContainer;
  QColor faded = ink;
  faded.setAlphaF(0.75);
  const double tab = p.tab();
  const std::optional<double> free = p.freeBeforePayday(nowMs);

  QVBoxLayout* v = nullptr;
  QWidget* content = pinnedColumn(v, 10);
  v->addWidget(new TileLabel(MaterialIcon::AccountBalanceWallet, QStringLiteral("True available balance"), faded));
  v->addWidget(bigAmount(formatCurrency(tab), 40, snapshot_.hasAnyDrift ? kDriftAmber : ink, "tabAmount"));

  const pinned::SnapshotPill pill = pinned::snapshotPill(snapshot_.hasAnyDrift, snapshot_.isSnapshotStale);
  if (pill == pinned::SnapshotPill::matches)
    v->addWidget(pinnedStatusPill(kIconVerified, pinned::snapshotPillText(pill), kOkFill, kOkInk, {}));
  else
    v->addWidget(pinnedStatusPill(MaterialIcon::Warning, pinned::snapshotPillText(pill), kWarnFill, kWarnInk,
                                  [this] { openSnapshot(); }));

  if (snapshot_.activeCcChargesTotal > 0) {
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(pinnedChip(QStringLiteral("Bank ") + formatCurrency(tab + snapshot_.activeCcChargesTotal), ink));
    chips->addWidget(
        pinnedChip(QStringLiteral("CC charges -") + formatCurrency(snapshot_.activeCcChargesTotal), c.error));
    chips->addStretch(1);
    v->addLayout(chips);
  }

  if (free && pinned::showsFreeLine(tab, p.prediction())) {
    const HomeBills split = p.bills(nowMs);
    std::vector<HomeBillLine> all = split.dueNow;
    all.insert(all.end(), split.comingLater.begin(), split.comingLater.end());
    const qint64 payday = p.prediction()->nextDateMs;
    v->addWidget(new BillBar(pinned::barWeights(tab, billsBeforePayday(all, payday))));
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    QLabel* lead = tintLabel(makeLabel(QStringLiteral("Free after bills before payday: "), TextRole::BodySmall), ink);
    line->addWidget(lead);
    QLabel* amount = tintLabel(makeBoldLabel(formatCurrency(*free), TextRole::BodySmall),
                             *free >= 0 ? QColor(kSuccessGreen) : c.error);
    amount->setObjectName(QStringLiteral("freeAmount"));
    line->addWidget(amount);
    if (const auto perDay = pinned::freePerDay(*free, pinned::daysToPayday(nowMs, payday))) {
      QLabel* daily = tintLabel(
          makeLabel(QStringLiteral(" \u00B7 about ") + formatCurrency(*perDay) + QStringLiteral("/day"),
                    TextRole::BodySmall),
          ink);
      daily->setObjectName(QStringLiteral("freePerDay"));
      line->addWidget(daily);
    }
    line->addStretch(1);
    v->addLayout(line);
  }
  v->addStretch(1);
  v->addWidget(new TileLink(QStringLiteral("Open breakdown")));
  return new BentoCard(content, [this] { openBreakdown(); }, c.primaryContainer);
}

// PayNowTile ---------------------------------------------------------------

PayNowTile::PayNowTile(HomeBentoProvider& provider, QWidget* parent) : ProviderTile(provider, parent) {
  setObjectName(QStringLiteral("payNowTile"));
  rebuild();
}

QString PayNowTile::shownInputs(qint64 nowMs) const {
  return QStringLiteral("pay\x1d") + shownDay(nowMs) + u'\x1d' + shownLines(provider().bills(nowMs).dueNow);
}

BentoCard* PayNowTile::build(qint64 nowMs) {
  const std::vector<HomeBillLine> due = provider().bills(nowMs).dueNow;
  QVBoxLayout* v = nullptr;
  QWidget* content = pinnedColumn(v, 8);
  v->addWidget(new TileLabel(kIconPriorityHigh, QStringLiteral("Pay now"), kDarkAmber));
  v->addWidget(bigAmount(formatCurrency(billsOnlyTotal(due)), 28, kDarkAmber, "payNowAmount"));
  if (due.empty()) {
    v->addWidget(mutedLine(QStringLiteral("\u2713 Nothing due in the next 3 days"), "payNowEmpty"));
  } else {
    const int shown = std::min<int>(pinned::kPayRows, int(due.size()));
    for (int i = 0; i < shown; ++i) v->addWidget(payRow(due[i]));
    if (int(due.size()) > shown) v->addWidget(mutedLine(pinned::moreText(int(due.size()) - shown), "payNowMore"));
  }
  v->addStretch(1);
  v->addWidget(new TileLink(QStringLiteral("Open bills"), {}, kDarkAmber));
  return new BentoCard(content, [this] { goToShellTab(this, kPinnedScheduleTab); }, kPaleAmber, QColor(kWarningAmber));
}

// ComingUpTile -------------------------------------------------------------

ComingUpTile::ComingUpTile(HomeBentoProvider& provider, QWidget* parent) : ProviderTile(provider, parent) {
  setObjectName(QStringLiteral("comingUpTile"));
  rebuild();
}

QString ComingUpTile::shownInputs(qint64 nowMs) const {
  const std::optional<IncomePrediction>& prediction = provider().prediction();
  return QStringLiteral("coming\x1d") + shownDay(nowMs) + u'\x1d' + shownPrediction(prediction) + u'\x1d' +
         QString::number(int(pinned::paydaySoon(prediction, nowMs))) + u'\x1d' +
         shownLines(provider().bills(nowMs).comingLater);
}

BentoCard* ComingUpTile::build(qint64 nowMs) {
  const std::vector<HomeBillLine> later = provider().bills(nowMs).comingLater;
  const std::optional<IncomePrediction>& prediction = provider().prediction();
  const bool payday = pinned::paydaySoon(prediction, nowMs);
  QVBoxLayout* v = nullptr;
  QWidget* content = pinnedColumn(v, 8);
  v->addWidget(new TileLabel(MaterialIcon::CalendarToday, QStringLiteral("Coming up \u00B7 14 days")));
  if (later.empty() && !payday)
    v->addWidget(mutedLine(QStringLiteral("Nothing scheduled in the next two weeks"), "comingUpEmpty"));
  const int shown = std::min<int>(pinned::kComingRows, int(later.size()));
  for (int i = 0; i < shown; ++i)
    v->addWidget(lineRow(later[i].label, pinned::comingUpSubText(later[i]), formatCurrency(later[i].amount),
                         std::nullopt, "comingUpRow"));
  if (int(later.size()) > shown) v->addWidget(mutedLine(pinned::moreText(int(later.size()) - shown), "comingUpMore"));
  if (payday)
    v->addWidget(lineRow(QStringLiteral("Payday"), pinned::paydaySubText(prediction->nextDateMs),
                         QStringLiteral("+") + formatCurrency(prediction->amount), QColor(kSuccessGreen),
                         "paydayRow"));
  v->addStretch(1);
  v->addWidget(new TileLink(QStringLiteral("Open timeline")));
  return new BentoCard(content, [this] { goToShellTab(this, kPinnedScheduleTab); });
}

}  // namespace cw
