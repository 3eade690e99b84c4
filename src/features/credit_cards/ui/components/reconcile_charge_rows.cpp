/*
 * Shows one credit card charge in two forms: a compact clickable row and a detail card with edit
 * and delete. Both reach other screens through the replaceable hooks in ccChargeViews(), so
 * neither is tied to a particular view. The row paints its icon and amount itself, in rooms its
 * layout reserves, and leaves the rest to child widgets. The detail card reports back through two
 * callbacks, one for closing and one after a saved edit or a delete. Status texts, status colors
 * and the reward threshold are shared helpers.
 */
#include "features/credit_cards/ui/components/reconcile_charge_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/screen_registry.h"
#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/expenses/payment_batch_logic.h"
#include "features/expenses/ui/components/batch_charge_row.h"
#include "features/expenses/ui/components/card_detail_charge_content.h"
#include "features/expenses/ui/components/card_detail_edit_charge.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/tx_leading_icon.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// QRgb values read as alpha, red, green, blue: 0xFFFFA000 is opaque with red 255, green 160 and
// blue 0. They need the leading FF because fromRgba keeps the alpha.
constexpr QRgb kReconcileRewardGreen = 0xFF43A047;
constexpr QRgb kStatusPending = 0xFFFFA000;
constexpr QRgb kStatusBilled = 0xFF1E88E5;
// A glyph code, not a color, despite its type: the detail card casts it to MaterialIcon.
constexpr QRgb kLabelGlyph = 0xe892;  // "label"

CcChargeViews defaultViews() {
  CcChargeViews v;
  v.showDetail = [](QWidget* ctx, const CcChargeRow& charge, const CreditCardWithStats& card) {
    showCcChargeDetail(ctx, charge, card);
  };
  v.showEdit = [](QWidget* ctx, const CcChargeRow& charge, std::function<void(bool)> done) {
    showCcChargeEdit(ctx, charge, std::move(done));
  };
  return v;
}

QLabel* italicNotes(const QString& notes) {
  auto* l = new ElidedLabel(notes);
  l->setObjectName(QStringLiteral("chargeNotes"));
  setTextRole(l, TextRole::BodySmall);
  setMutedText(l);
  l->setStyleSheet(QStringLiteral("font-style: italic;"));
  return l;
}

}  // namespace

// Built on the first call and handed out by reference, so a replaced hook takes effect at the next
// click, even for rows that already exist. A hook may be left empty; both callers test it first
// and then do nothing.
CcChargeViews& ccChargeViews() {
  static CcChargeViews views = defaultViews();
  return views;
}

// The match is exact and case-sensitive. Any other status is shown as stored, so "paid" stays
// "paid".
QString chargeStatusLabel(const QString& status) {
  if (status == QLatin1String("pending")) return QStringLiteral("Pending");
  if (status == QLatin1String("billed")) return QStringLiteral("Billed");
  return status;
}

// Pending and billed keep fixed colors in every theme; any other status takes the theme's outline
// color.
QColor chargeStatusColor(const QString& status) {
  if (status == QLatin1String("pending")) return QColor::fromRgba(kStatusPending);
  if (status == QLatin1String("billed")) return QColor::fromRgba(kStatusBilled);
  return appColors().outline;
}

// Hides rewards below one cent, negative ones included. The small tolerance keeps a cent that
// arithmetic left a hair short: 0.00999999999 shows, 0.009 does not. An empty reward gives false
// before it is read, so callers may dereference after a true result.
bool showsReward(const std::optional<double>& reward) { return reward && *reward >= 0.01 - 1e-9; }

namespace {

// Room for a painted part that its layout treats as it treated the widget
// there: spacing beside it and a share of any extra room.
class PaintedRoom : public QSpacerItem {
 public:
  using QSpacerItem::QSpacerItem;
  // QSpacerItem reports itself empty, and a box layout then drops the spacing next to it. Without
  // this override the row's 10 pixel gap between icon and texts would vanish.
  bool isEmpty() const override { return false; }
};

TxLeadingIconSpec chargeLeadSpec(const CcChargeRow& charge, const std::optional<QString>& cardColor) {
  TxLeadingIconSpec spec;
  spec.categoryColor = charge.categoryColor;
  spec.color = storedColorOr(cardColor, appColors().primary);
  return spec;
}

// The merchant, the date and category, the subscription chip and the notes.
void addChargeLineTexts(QHBoxLayout* h, const CcChargeRow& charge) {
  auto* mid = new QVBoxLayout;
  mid->setSpacing(2);
  auto* merchant = new ElidedLabel(charge.merchant);
  setTextRole(merchant, TextRole::BodyMedium);
  QFont mf = merchant->font();
  mf.setWeight(QFont::Medium);
  merchant->setFont(mf);
  mid->addWidget(merchant);
  QString line = formatDate(charge.chargeDate);
  // Without a category the date stands alone, with no trailing separator.
  if (charge.categoryName) line += QStringLiteral("  ·  ") + *charge.categoryName;
  QLabel* sub = makeLabel(line, TextRole::BodySmall, true);
  sub->setObjectName(QStringLiteral("chargeSubline"));
  mid->addWidget(sub);
  // The alignment keeps the chip at its own width; without it the layout would stretch it across
  // the column.
  if (charge.subscriptionFlag) mid->addWidget(new SubscriptionChip(*charge.subscriptionFlag), 0, Qt::AlignLeft);
  // Null and empty notes both add nothing, so no blank line or extra spacing appears.
  if (charge.notes && !charge.notes->isEmpty()) mid->addWidget(italicNotes(*charge.notes));
  // The stretch of 1 gives the texts the spare width, which pushes whatever follows to the right
  // edge.
  h->addLayout(mid, 1);
}

}  // namespace

// The widget form of a row's start, for layouts that don't paint the icon themselves. It uses the
// same icon spec and texts as ChargeColumnRow, so a change to those helpers shows in both.
void addChargeLineStart(QHBoxLayout* h, const CcChargeRow& charge, const std::optional<QString>& cardColor) {
  auto* lead = new TxLeadingIcon(chargeLeadSpec(charge, cardColor));
  lead->setObjectName(QStringLiteral("chargeLeading"));
  h->addWidget(lead, 0, Qt::AlignTop);
  addChargeLineTexts(h, charge);
}

// Returned without a parent, so the caller must place it in a layout or own it. It shows any
// amount it is given; test with showsReward first.
QWidget* makeRewardBadge(double reward, const QColor& color) {
  auto* rw = new QWidget;
  rw->setObjectName(QStringLiteral("chargeReward"));
  auto* rh = new QHBoxLayout(rw);
  rh->setContentsMargins(0, 0, 0, 0);
  rh->setSpacing(3);
  rh->addWidget(new IconView(MaterialIcon::Star, 11, color));
  QLabel* r = makeLabel(formatCurrency(reward), TextRole::BodySmall);
  r->setObjectName(QStringLiteral("rewardText"));
  r->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  rh->addWidget(r);
  return rw;
}

// Text, font and room sizes are all worked out here, once. Another charge needs a new row.
ChargeColumnRow::ChargeColumnRow(const CcChargeRow& charge, const CreditCardWithStats& card, QWidget* parent)
    : QWidget(parent), charge_(charge), card_(card) {
  setObjectName(QStringLiteral("ChargeColumnRow"));
  setCursor(Qt::PointingHandCursor);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(12, 8, 12, 8);
  h->setSpacing(10);
  // The dot and the amount are painted in the room these items keep, laid
  // out as their widgets were: the column's rows are drawn one by one as
  // widgets, and these were two more per row.
  lead_ = chooseTxLeadingIcon(chargeLeadSpec(charge, card.cardColor));
  leadSpace_ = new PaintedRoom(kTxLeadingIconSize, kTxLeadingIconSize, QSizePolicy::Preferred, QSizePolicy::Preferred);
  h->addItem(leadSpace_);
  addChargeLineTexts(h, charge);

  const ChargeAmountText amount = chargeAmountText(charge.amount);
  amountText_ = amount.text;
  credit_ = amount.credit;
  // At its role's weight, as the sheet kept the label (a weight set on it was dropped).
  amountFont_ = textFont(TextRole::BodyMedium).resolve(font());
  // Measured in a 2000 by 2000 box so that the box doesn't limit the text. The room below gets
  // this size, so changing the text or font later would call for a new measurement.
  const QRect br =
      QFontMetrics(amountFont_).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, amountText_);
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  // The column may widen this room: with an amount 40 wide above a badge 60 wide, the room becomes
  // 60 and the right-aligned text starts 20 in.
  amountSpace_ = new PaintedRoom(br.width(), br.height(), QSizePolicy::Preferred, QSizePolicy::Preferred);
  right->addItem(amountSpace_);
  if (const auto reward = charge.rewardEarned(); showsReward(reward)) {
    QWidget* rw = makeRewardBadge(*reward, QColor::fromRgba(kReconcileRewardGreen));
    right->addWidget(rw, 0, Qt::AlignRight);
  }
  h->addLayout(right);
  // Painted text is invisible to assistive tools, so the accessible name carries the amount.
  setAccessibleName(charge.merchant + QStringLiteral(", ") + amountText_);
}

// Looked up at each paint, so an ordinary amount follows the current theme.
QColor ChargeColumnRow::amountInk() const {
  return credit_ ? QColor::fromRgba(kCreditGreen) : appColors().onSurface;
}

// In the row's own coordinates, and meaningful only once the layout has placed its items.
QRect ChargeColumnRow::amountRect() const { return amountSpace_->geometry(); }

void ChargeColumnRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // At the top of its room, as the icon sat.
  const QRect lead = leadSpace_->geometry();
  // The room can be taller than the icon, since the layout gives it the full inner height: in a
  // row 60 high it spans 44, and the icon starts at y 8.
  paintTxLeadingIcon(p, QPointF(lead.x(), lead.y()), lead_);
  p.setFont(amountFont_);
  p.setPen(amountInk());
  // A credit's label, with its own sheet, held its text a pixel in.
  p.drawText(amountSpace_->geometry().adjusted(0, 0, credit_ ? -1 : 0, 0), Qt::AlignRight | Qt::AlignVCenter, amountText_);
}

// Accepting the press makes this row the one that receives the release. Left ignored, the press
// would go on to the parent.
void ChargeColumnRow::mousePressEvent(QMouseEvent* e) { e->accept(); }

void ChargeColumnRow::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // The release arrives even when the pointer has left the row, so dragging off before letting go
  // cancels the click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && ccChargeViews().showDetail)
    ccChargeViews().showDetail(this, charge_, card_);
}

ReconcileChargeDetail::ReconcileChargeDetail(const CcChargeRow& charge, std::function<void()> onClose,
                                             std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), charge_(charge), onClose_(std::move(onClose)), onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("ReconcileChargeDetail"));
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(12, 12, 12, 0);
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("chargeDetailCard"));
  // The id selector confines the background and border to the frame; a bare rule would also reach
  // the labels inside.
  card->setStyleSheet(QStringLiteral("#chargeDetailCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                          .arg(cssColor(c.surfaceContainerLow), cssColor(c.outlineVariant)));
  outer->addWidget(card);
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(8);

  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  auto* merchant = new ElidedLabel(charge.merchant);
  setTextRole(merchant, TextRole::BodyLarge);
  merchant->setStyleSheet(QStringLiteral("font-weight: 700;"));
  first->addWidget(merchant, 1);
  QLabel* amount = makeBoldLabel(formatCurrency(charge.amount), TextRole::BodyLarge);
  amount->setObjectName(QStringLiteral("detailAmount"));
  first->addWidget(amount);
  // Becomes null when this widget is destroyed, so the callbacks below can tell whether it still
  // exists.
  QPointer<ReconcileChargeDetail> self(this);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"), true);
  close->setObjectName(QStringLiteral("closeDetail"));
  connect(close, &QToolButton::clicked, this, [self] {
    if (self && self->onClose_) self->onClose_();
  });
  first->addWidget(close);
  v->addLayout(first);

  auto* second = new QHBoxLayout;
  second->setSpacing(8);
  second->addWidget(makeLabel(formatDate(charge.chargeDate), TextRole::BodySmall, true));
  const QColor sc = chargeStatusColor(charge.status);
  // The pill's fill is the status color at 15 percent opacity, behind text in the full color.
  QColor fill = sc;
  fill.setAlphaF(0.15);
  auto* pill = new QLabel(chargeStatusLabel(charge.status));
  pill->setObjectName(QStringLiteral("statusPill"));
  QFont pf = textFont(TextRole::LabelSmall);
  pf.setWeight(QFont::DemiBold);
  pill->setFont(pf);
  pill->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 2px 10px; }")
                          .arg(cssColor(sc), cssColor(fill)));
  second->addWidget(pill);
  second->addStretch(1);
  v->addLayout(second);

  if (charge.categoryName) {
    auto* cap = new QHBoxLayout;
    cap->setSpacing(4);
    cap->addWidget(new IconView(static_cast<MaterialIcon>(kLabelGlyph), 14, c.onSurfaceVariant));
    cap->addWidget(makeLabel(QStringLiteral("Category"), TextRole::BodySmall, true));
    cap->addStretch(1);
    v->addLayout(cap);
    QLabel* cat = makeLabel(*charge.categoryName, TextRole::BodyMedium);
    cat->setObjectName(QStringLiteral("detailCategory"));
    v->addWidget(cat);
  }
  if (charge.subscriptionFlag) v->addWidget(new SubscriptionChip(*charge.subscriptionFlag), 0, Qt::AlignLeft);
  if (charge.notes && !charge.notes->isEmpty()) v->addWidget(italicNotes(*charge.notes));

  v->addWidget(makeDivider());
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  QPushButton* edit = makeButton(QStringLiteral("Edit"), ButtonVariant::Outlined);
  edit->setObjectName(QStringLiteral("editCharge"));
  edit->setIcon(materialIcon(MaterialIcon::Edit, c.primary));
  connect(edit, &QPushButton::clicked, this, [self] {
    if (self) self->edit();
  });
  QPushButton* del = makeButton(QStringLiteral("Delete"), ButtonVariant::Outlined);
  del->setObjectName(QStringLiteral("deleteCharge"));
  del->setIcon(materialIcon(MaterialIcon::Delete, c.error));
  // One argument fills both %1 places, so text and border share the error color.
  del->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(cssColor(c.error)));
  connect(del, &QPushButton::clicked, this, [self] {
    if (self) self->confirmDelete();
  });
  buttons->addWidget(edit, 1);
  buttons->addWidget(del, 1);
  v->addLayout(buttons);
}

// A cancelled edit reports false and changes nothing here. After a saved one charge_ still holds
// the old values, so showing the new ones is up to the onChanged_ handler.
void ReconcileChargeDetail::edit() {
  if (!ccChargeViews().showEdit) return;
  QPointer<ReconcileChargeDetail> self(this);
  ccChargeViews().showEdit(this, charge_, [self](bool saved) {
    if (saved && self && self->onChanged_) self->onChanged_();
  });
}

void ReconcileChargeDetail::confirmDelete() {
  AlertSpec spec;
  spec.title = QStringLiteral("Delete charge?");
  // Joined with + rather than arg(), so a percent sign in a merchant's name stays literal.
  QLabel* text = makeWrappedLabel(QStringLiteral("Remove \"") + charge_.merchant + QStringLiteral("\" from this reconciliation?"),
                                  TextRole::BodyMedium);
  text->setObjectName(QStringLiteral("deleteChargeText"));
  spec.content = text;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("cancelDelete")},
                  {QStringLiteral("Delete"), ButtonVariant::DangerText, true, QStringLiteral("confirmDelete")}};
  QPointer<ReconcileChargeDetail> self(this);
  showYesNoDialog(this, spec, [self](bool yes) {
    // The card may be gone by the time the answer comes, so self is tested before charge_ is read.
    if (!yes || !self) return;
    AppSession* s = AppSession::current();
    // With no current session there is no database to write to: the charge stays and onChanged_ is
    // not called.
    if (!s) return;
    try {
      creditCardsDao(s->database()).hideCharge(self->charge_.id);
    } catch (const std::exception& e) {
      // Not reported: the charge stays selected and nothing changed.
      AppErrorLogger::log(QStringLiteral("Reconcile charge delete"), e);
      // Leaving here skips onChanged_, which therefore runs only after hideCharge has returned
      // normally.
      return;
    }
    if (self->onChanged_) self->onChanged_();
  });
}

// Makes the row available by name, and must run before that name is requested. The charge is
// required and its absence throws; a missing card becomes a default-constructed one. The row is
// returned without a parent, so the requester takes it over.
void registerChargeColumnRow() {
  ScreenRegistry::registerScreen(QStringLiteral("ChargeColumnRow"), [](const RouteArgs& a) -> QWidget* {
    const QVariant charge = a.value(QStringLiteral("charge"));
    if (!charge.canConvert<CcChargeRow>()) throw RouteArgumentError(QStringLiteral("ChargeColumnRow needs a charge"));
    return new ChargeColumnRow(charge.value<CcChargeRow>(), a.value(QStringLiteral("card")).value<CreditCardWithStats>());
  });
}

}  // namespace cw
