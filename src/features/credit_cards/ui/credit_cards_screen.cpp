/*
 * Shows the user's credit cards as a scrolling page or, when there is room, hands over to
 * DesktopAccountsShell. showEvent and resizeEvent both lead to arrange, which picks one of the
 * two; the narrow page then subscribes to the cards and rebuildBody draws the whole list anew from
 * the stored lists and the archived flag. Row buttons call back into the screen, which opens forms
 * or writes through the DAO. The handlers here never edit the lists: a changed list comes back
 * through the subscriptions and causes the next redraw. Card names, badges and utilization texts
 * are painted into spacers, so their layout must have run before their geometry means anything.
 */
#include "features/credit_cards/ui/credit_cards_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/accounts/ui/components/account_list_icons.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "features/accounts/ui/components/account_row.h"
#include "features/accounts/ui/components/bank_list_views.h"
#include "features/accounts/ui/components/institution_container.h"
#include "features/accounts/ui/components/institution_links.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "shared/finance/card_groups_logic.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "features/credit_cards/ui/cc_education_screen.h"
#include "features/credit_cards/ui/log_cc_charge_screen.h"
#include "shared/utils/color_parser.h"
#include "shared/utils/credit_util_colors.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/floating_add_button.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// ---- The credit cards screen -------------------------------------------------

namespace credit_cards_screen {

namespace {

// Shared by the amber utilization tone and by a reached spending alert, so the two look the same.
// The first byte is the alpha, which is why it is read with fromRgba.
constexpr QRgb kAlertAmber = 0xFFFFA000;

// Green and amber are fixed colours, while the error tone leaves the switch and takes the current
// theme's error colour. With no default case, a compiler that checks enum switches can point here
// when a tone is added.
QColor utilizationColor(double u) {
  switch (utilizationTone(u)) {
    case UtilizationTone::green: return QColor::fromRgba(0xFF4CAF50);
    case UtilizationTone::amber: return QColor::fromRgba(kAlertAmber);
    case UtilizationTone::error: break;
  }
  return appColors().error;
}

// Filled by position, so the order must follow the fields of UtilBadgeTheme: the four values have
// the same type and a swap would still compile. The theme is read at each call, but a badge keeps
// the colours it was built with.
UtilBadgeTheme cardsScreenBadgeTheme() {
  const ColorScheme& c = appColors();
  return {c.error.rgba(), c.onError.rgba(), c.errorContainer.rgba(), c.onErrorContainer.rgba()};
}

// "Due $x" on the colours of the utilization and alert.
QLabel* dueBadge(double owed, std::optional<double> utilization, bool alert) {
  const BadgeColors colors = utilBadgeColors(cardsScreenBadgeTheme(), utilization, alert);
  auto* badge = new QLabel(QStringLiteral("Due ") + formatCurrency(owed));
  badge->setObjectName(QStringLiteral("dueBadge"));
  setTextRole(badge, TextRole::LabelSmall);
  QFont f = badge->font();
  f.setBold(true);
  badge->setFont(f);
  // The chosen colours are also kept as properties, so they can be read back without parsing the
  // style sheet set below.
  badge->setProperty("badgeBackground", QColor::fromRgba(colors.background));
  badge->setProperty("badgeForeground", QColor::fromRgba(colors.foreground));
  badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;")
                           .arg(cssColor(QColor::fromRgba(colors.background)),
                                cssColor(QColor::fromRgba(colors.foreground))));
  // Fixed both ways keeps the rounded background at the size of its text; otherwise the header's
  // layout could stretch it.
  badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return badge;
}

QLabel* cardsScreenSectionHeader(const QString& text, const QString& name) {
  QLabel* l = makeLabel(text, TextRole::LabelMedium, true);
  l->setObjectName(name);
  QFont f = l->font();
  f.setBold(true);
  // Adds 1.1 pixels after each letter instead of scaling the spacing. The text is shown as passed,
  // so callers write their headings in capitals themselves.
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
  l->setFont(f);
  l->setContentsMargins(20, 16, 20, 6);
  return l;
}

// A list tile: leading icon, title (and subtitle), trailing widget.
ClickableRow* listTile(MaterialIcon icon, const QString& title, QWidget* trailing) {
  auto* row = new ClickableRow;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(20, 10, 16, 10);
  h->setSpacing(16);
  h->addWidget(new IconView(icon, 22, appColors().onSurfaceVariant));
  // The title takes the spare width, which pushes the trailing widget to the right edge. The row
  // has no parent yet: the caller owns it until it is added to a layout.
  h->addWidget(makeLabel(title, TextRole::BodyLarge), 1);
  if (trailing) h->addWidget(trailing);
  return row;
}

}  // namespace

// Draws a fixed picture of the cards it is given and follows no stream. A changed list reaches the
// user because rebuildBody discards the old boxes and makes new ones.
InstitutionCardContainer::InstitutionCardContainer(FinancialInstitution institution,
                                                   std::vector<CreditCardWithStats> cards, CardCallbacks callbacks,
                                                   QWidget* parent)
    : QWidget(parent), institution_(std::move(institution)) {
  setObjectName(QStringLiteral("InstitutionCardContainer"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 4);
  v->setSpacing(0);
  QPointer<InstitutionCardContainer> self(this);
  QHBoxLayout* h = nullptr;
  // The call also sets h, the layout into which the badge goes further down, so the header has to
  // be made before the badge.
  header_ = institution_frame::makeInstitutionHeader(institution_, hasLink(), [self] {
    if (self) self->showLinkSheet();
  }, h);
  const CardGroupFigures figures = cardGroupFigures(cards);
  // A group badge appears only for two or more cards with something owed. With a single card the
  // badge in its own row is enough, and badge_ stays null.
  if (figures.owed > 0 && cards.size() > 1) {
    badge_ = dueBadge(figures.owed, figures.utilization, figures.alert);
    h->addWidget(badge_);
  }
  v->addWidget(header_);
  v->addWidget(institution_frame::insetDivider());
  for (size_t i = 0; i < cards.size(); ++i) {
    if (i > 0) v->addWidget(institution_frame::insetDivider());
    const CreditCardWithStats card = cards[i];
    // Turns a callback that takes a card into one without arguments. Both the function and the
    // card are copied, because the buttons outlive this loop and its parameters. The result is
    // never an empty std::function, so CardRow's own test passes and an unset callback has to be
    // caught here, at the click.
    auto bind = [card](const std::function<void(const CreditCardWithStats&)>& f) {
      return std::function<void()>([f, card] {
        if (f) f(card);
      });
    };
    v->addWidget(new CardRow(card, bind(callbacks.onEdit), bind(callbacks.onArchive), bind(callbacks.onLogCharge), true));
  }
}

bool InstitutionCardContainer::hasLink() const {
  return institution_frame::presentText(institution_.portalUrl) || institution_frame::presentText(institution_.mobileUrl);
}

// With one link it opens directly, with none nothing happens, and only with both is the chooser
// built. The dereferences rely on presentText having been true for that link, so the tests must
// stay ahead of them.
void InstitutionCardContainer::showLinkSheet() {
  const bool web = institution_frame::presentText(institution_.portalUrl);
  const bool app = institution_frame::presentText(institution_.mobileUrl);
  if (web && !app) return openCardIssuerLink(*institution_.portalUrl);
  if (app && !web) return openCardIssuerLink(*institution_.mobileUrl);
  if (!web) return;
  const QString title = QStringLiteral("Open ") + institution_.name;
  const QString mobile = *institution_.mobileUrl;
  const QString portal = *institution_.portalUrl;
  // The sheet's builder captures copies of the three strings and not this container, since a
  // redraw of the list may remove the container while the chooser is open.
  openAdaptiveSheet(
      this,
      [title, mobile, portal](bool asDialog) -> QWidget* {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("institutionLinkSheet"));
        auto* col = new QVBoxLayout(sheet);
        col->setContentsMargins(0, asDialog ? 0 : 8, 0, 8);
        col->setSpacing(0);
        if (asDialog) {
          // The route is looked up at the click, not here: while the builder runs, the sheet has
          // no parent and belongs to no route. Both forms of the title carry the same object name.
          auto* header = new FormDialogHeader(title, [sheet] {
            if (FormRoute* r = FormRoute::of(sheet)) r->close();
          });
          header->setObjectName(QStringLiteral("linkSheetTitle"));
          col->addWidget(header);
        } else {
          QLabel* t = makeLabel(title, TextRole::TitleMedium);
          t->setObjectName(QStringLiteral("linkSheetTitle"));
          t->setContentsMargins(24, 8, 24, 8);
          col->addWidget(t);
        }
        // Closing first: the link opens once the chooser is gone.
        auto choose = [sheet](const QString& link) {
          return [sheet, link] {
            if (FormRoute* r = FormRoute::of(sheet)) r->close();
            openCardIssuerLink(link);
          };
        };
        col->addWidget(institution_frame::sheetRow(listicons::Smartphone, QStringLiteral("Open mobile app"),
                                QStringLiteral("Play Store / App Store"), QStringLiteral("openMobileApp"),
                                choose(mobile)));
        col->addWidget(institution_frame::sheetRow(MaterialIcon::Language, QStringLiteral("Open website"), portal,
                                QStringLiteral("openWebsite"), choose(portal)));
        col->addSpacing(8);
        return sheet;
      });
}

void InstitutionCardContainer::paintEvent(QPaintEvent*) {
  institution_frame::paintInstitutionFrame(this, institution_, appColors().outline);
}

namespace {

// The frame of a card outside a box, with the card's head painted on it.
class CardRowFrame : public CardFrame {
 public:
  // A plain pointer is enough: the frame sits in the row's own layout and so is its child,
  // destroyed no later than the row's QWidget part.
  explicit CardRowFrame(const CardRow* row) : row_(row) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    // The frame's background and border come first; painted after the head they would cover it.
    CardFrame::paintEvent(e);
    QPainter p(this);
    row_->paintHead(p);
  }

 private:
  const CardRow* row_;
};

}  // namespace

// The painter must be open on the widget whose layout holds the spacers, since their geometry is
// in that widget's coordinates: the row itself inside a box, CardRowFrame outside one.
void CardRow::paintHead(QPainter& p) const {
  auto line = [&](QSpacerItem* space, const QString& text, const QFont& f, const QColor& ink) {
    // A missing spacer means the line is not shown, as with the issuer inside a box. The result
    // tells whether the text was shortened, which decides the tooltip.
    if (!space) return false;
    const QRect r = space->geometry();
    const QString shown = QFontMetrics(f).elidedText(text, Qt::ElideRight, r.width());
    p.setFont(f);
    p.setPen(ink);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, shown);
    return shown != text;
  };
  const ColorScheme& c = appColors();
  // The single | is deliberate, as both calls also paint. With || a shortened title would end the
  // expression early and the issuer would not be drawn.
  const bool cut = line(titleSpace_, title_, titleFont_, c.onSurface) | line(issuerSpace_, issuer_, issuerFont_, c.outline);
  // A cut name can be read whole on hover.
  const QString tip = cut ? title_ + (issuer_.isEmpty() ? QString() : QStringLiteral("\n") + issuer_) : QString();
  // Set only on a change, so that repeated paints do not keep touching the widget. The cast is
  // needed because painting is const and CardRowFrame holds a const row.
  if (toolTip() != tip) const_cast<CardRow*>(this)->setToolTip(tip);
  if (!badgeSpace_) return;
  // At the top of its room, at its own size.
  const QRect room = badgeSpace_->geometry();
  const QRect box(room.topLeft(), badgeSpace_->sizeHint());
  // Saving and restoring keeps the antialiasing hint and the brush of the badge's background away
  // from whatever is drawn later with the same painter.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(badgeBackground_);
  p.drawRoundedRect(QRectF(box), 8, 8);
  p.restore();
  p.setFont(badgeFont_);
  p.setPen(badgeForeground_);
  // The text starts after the 8 pixel padding plus the indent. For a text 60 wide and an indent of
  // 3, the spacer is 60 + 6 + 16 = 82 wide, and 82 - 11 - 8 = 63 remain for drawing, so the text
  // fits.
  p.drawText(box.adjusted(8 + badgeIndent_, 2, -8, -2), Qt::AlignLeft | Qt::AlignVCenter, badgeText_);
}

// Gives the same rectangle that paintHead fills, in the coordinates of the row inside a box and of
// the frame outside one. Without a badge it is a null rectangle.
QRect CardRow::badgeRect() const {
  return badgeSpace_ ? QRect(badgeSpace_->geometry().topLeft(), badgeSpace_->sizeHint()) : QRect();
}

void CardRow::paintEvent(QPaintEvent*) {
  // Outside a box the frame paints the head.
  if (framed_) return;
  QPainter p(this);
  paintHead(p);
}

// Builds the whole row once from the card. Inside a box it has no frame, no outer margins and no
// issuer line, since the box already supplies the border and names the bank. The three functions
// may be empty; their buttons then do nothing.
CardRow::CardRow(const CreditCardWithStats& card, std::function<void()> onEdit, std::function<void()> onArchive,
                 std::function<void()> onLogCharge, bool inGroup, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("CardRow"));
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(inGroup ? 0 : 16, inGroup ? 0 : 4, inGroup ? 0 : 16, inGroup ? 0 : 4);
  QWidget* frame = this;
  // paintEvent relies on this flag: the head has to be painted by exactly one of the row and its
  // frame.
  framed_ = !inGroup;
  if (!inGroup) {
    auto* card_ = new CardRowFrame(this);
    card_->setObjectName(QStringLiteral("cardRowFrame"));
    card_->setBorder(c.outlineVariant, 1);
    outer->addWidget(card_);
    frame = card_;
  }
  auto* v = new QVBoxLayout;
  // The row already has a layout and takes the content as a nested one, while the new frame has
  // none and gets it as its own. This choice also settles whose coordinates the spacers use.
  if (frame == this)
    outer->addLayout(v);
  else
    frame->setLayout(v);
  v->setContentsMargins(14, 10, 8, 4);
  v->setSpacing(3);

  // A card named "Travel" with last digits 1234 gets the title "Travel  ····1234"; without digits
  // the name stands alone. The same string is painted, spoken and used in the tooltip.
  title_ = card.name;
  if (card.lastFour && !card.lastFour->isEmpty())
    title_ += QStringLiteral("  \u00B7\u00B7\u00B7\u00B7") + *card.lastFour;
  // The name, the issuer and the "Due" badge are painted in the room these
  // spacers keep, laid out as their labels were (the sheet kept each label
  // at its role's weight): as labels they were polished card by card.
  // A layout puts no spacing beside spacers: the gaps are set here.
  auto* top = new QHBoxLayout;
  top->setSpacing(0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  // Measures text on its own lines: no wrap flag is passed, so 2000 by 2000 is merely an ample box
  // and does not break long names.
  auto measured = [](const QFont& f, const QString& text) {
    return QFontMetrics(f).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, text).size();
  };
  // The role's font takes the attributes it leaves open from the row's font. It is stored because
  // paintHead must draw with the very font that was measured here, or the reserved height would
  // not match.
  titleFont_ = textFont(TextRole::TitleSmall).resolve(font());
  // The width of 24 is only a hint and ignores the text: the spacer takes the room that is left
  // and paintHead shortens a long title, so a name cannot widen the row. Vertically, Minimum keeps
  // at least the text's height.
  titleSpace_ = new QSpacerItem(24, measured(titleFont_, title_).height(), QSizePolicy::Expanding, QSizePolicy::Minimum);
  texts->addSpacerItem(titleSpace_);
  if (!inGroup && institution_frame::presentText(card.issuer)) {
    issuer_ = *card.issuer;
    issuerFont_ = textFont(TextRole::BodySmall).resolve(font());
    texts->addSpacing(1);
    issuerSpace_ = new QSpacerItem(24, measured(issuerFont_, issuer_).height(), QSizePolicy::Expanding, QSizePolicy::Minimum);
    texts->addSpacerItem(issuerSpace_);
  }
  top->addLayout(texts, 1);
  // This one amount feeds both the badge and the balance in UtilizationDetail. At zero or below
  // there is no badge, and badgeSpace_ stays null, which paintHead and badgeRect test for.
  const double owed = card.pendingBilledTotal;
  if (owed > 0) {
    const BadgeColors colors = utilBadgeColors(cardsScreenBadgeTheme(), cardUtilization(card), cardAlertReached(card));
    badgeText_ = QStringLiteral("Due ") + formatCurrency(owed);
    badgeBackground_ = QColor::fromRgba(colors.background);
    badgeForeground_ = QColor::fromRgba(colors.foreground);
    badgeFont_ = textFont(TextRole::LabelSmall).resolve(font());
    // The label's padding (8 by 2) and the indent a framed label gives its text.
    badgeIndent_ = QFontMetrics(badgeFont_).horizontalAdvance(QLatin1Char('x')) / 2;
    const QSize text = measured(badgeFont_, badgeText_);
    top->addSpacing(8);
    badgeSpace_ = new QSpacerItem(text.width() + 2 * badgeIndent_ + 16, text.height() + 4, QSizePolicy::Fixed,
                                  QSizePolicy::Minimum);
    top->addSpacerItem(badgeSpace_);
  }
  // Painted text is no widget that a screen reader could find, so the row's accessible name
  // repeats it, for example "Travel  ····1234, Due $50.00". The issuer and the badge are joined in
  // only when present.
  QString spoken = title_;
  if (!issuer_.isEmpty()) spoken += QStringLiteral(", ") + issuer_;
  if (!badgeText_.isEmpty()) spoken += QStringLiteral(", ") + badgeText_;
  setAccessibleName(spoken);
  v->addLayout(top);
  // A line of spacers only counts as empty: the gap under it is set here.
  v->addSpacing(3);
  detail_ = cardDueAprLine(card);
  if (!detail_.isEmpty()) {
    QLabel* detail = makeLabel(detail_, TextRole::BodySmall, true);
    detail->setObjectName(QStringLiteral("cardDetail"));
    v->addWidget(detail);
  }
  // UtilizationDetail divides by the limit, so a missing or zero limit must be stopped here.
  if (card.creditLimit && *card.creditLimit > 0)
    v->addWidget(new UtilizationDetail(owed, *card.creditLimit, card.spendingAlertLimit));
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  buttons->addStretch(1);
  auto addButton = [&](const QString& text, const QString& objectName, std::function<void()> run, bool danger) {
    QPushButton* b = makeButton(text, ButtonVariant::Text);
    b->setObjectName(objectName);
    if (danger) b->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
    // The button is its own context and the function is moved into the handler, so both go away
    // together with the button. An empty function is skipped.
    connect(b, &QPushButton::clicked, b, [run = std::move(run)] {
      if (run) run();
    });
    buttons->addWidget(b);
  };
  addButton(QStringLiteral("Log Charge"), QStringLiteral("logCharge"), std::move(onLogCharge), false);
  addButton(QStringLiteral("Edit"), QStringLiteral("editCard"), std::move(onEdit), false);
  addButton(QStringLiteral("Archive"), QStringLiteral("archiveCard"), std::move(onArchive), true);
  v->addLayout(buttons);
}

// The limit must be above zero; the caller checks it. Everything shown is fixed here, and
// paintEvent only places it.
UtilizationDetail::UtilizationDetail(double balance, double limit, std::optional<double> alertLimit, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("UtilizationDetail"));
  // Only the share is limited, not the amounts. A balance of 300 on a limit of 1000 gives 0.3;
  // 1500 gives 1.0 and a negative balance 0.0, while the text beside it still shows the real
  // balance.
  const double u = std::clamp(balance / limit, 0.0, 1.0);
  percentColor_ = utilizationColor(u);
  percent_ = utilizationText(u);
  const ColorScheme& c = appColors();
  const QFont small = textFont(TextRole::BodySmall).resolve(font());
  QFont bold = small;
  bold.setBold(true);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  // A layout puts no spacing beside spacers: the gaps the widgets had are set here.
  h->setSpacing(0);
  // The texts and the mark are painted in the room these spacers keep, laid
  // out as the labels and the icon were: as widgets they were up to four
  // more per card, each polished through the application sheet.
  auto addText = [&](Part part, const QString& text, const QFont& f, const QColor& ink, bool stretches) {
    // An entry that is never filled keeps a null space, and paintEvent skips it: that is how the
    // alert text stays out when there is no alert limit.
    Text& t = parts_[part];
    t.text = text;
    t.font = f;
    t.ink = ink;
    const QRect br = QFontMetrics(f).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, text);
    // At least as tall as the text, as a label's minimum: the hub's list is
    // laid out at its minimum height.
    t.space = stretches ? new QSpacerItem(24, br.height(), QSizePolicy::Expanding, QSizePolicy::Minimum)
                        : new QSpacerItem(br.width(), br.height(), QSizePolicy::Fixed, QSizePolicy::Minimum);
    h->addSpacerItem(t.space);
  };
  addText(kOf, formatCurrency(balance) + QStringLiteral(" of ") + formatCurrency(limit) + QStringLiteral(" limit"), small,
          c.onSurfaceVariant, true);
  h->addSpacing(kGap);
  addText(kPercent, QStringLiteral("\u00B7  ") + percent_, bold, percentColor_, false);
  QString spoken = parts_[kOf].text + QStringLiteral(", ") + percent_;
  if (alertLimit) {
    // Compares the real balance, not the limited share, and equality counts as reached: with an
    // alert at 500, a balance of 500 turns amber and 499.99 keeps the outline colour. The mark and
    // its text use the same colour.
    const QColor color = balance >= *alertLimit ? QColor::fromRgba(kAlertAmber) : c.outline;
    alertColor_ = color;
    h->addSpacing(8 + kGap);
    markSpace_ = new QSpacerItem(kMark, kMark, QSizePolicy::Fixed, QSizePolicy::Minimum);
    h->addSpacerItem(markSpace_);
    h->addSpacing(kGap);
    addText(kAlert, QStringLiteral("Alert ") + formatCurrency(*alertLimit), small, color, false);
    spoken += QStringLiteral(", ") + parts_[kAlert].text;
  }
  setAccessibleName(spoken);
}

void UtilizationDetail::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (Text& t : parts_) {
    if (!t.space) continue;
    const QRect r = t.space->geometry();
    const QString shown = QFontMetrics(t.font).elidedText(t.text, Qt::ElideRight, r.width());
    p.setFont(t.font);
    p.setPen(t.ink);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, shown);
    // A cut text can be read whole on hover.
    if (&t == &parts_[kOf]) {
      const QString tip = shown != t.text ? t.text : QString();
      if (toolTip() != tip) setToolTip(tip);
    }
  }
  if (markSpace_ && alertColor_) {
    const QRect r = markSpace_->geometry();
    // Centres the mark in its room by height: with a room 17 high and a mark of 13 it sits 2
    // pixels down. The device pixel ratio is passed so that the pixmap can be made for scaled
    // displays.
    p.drawPixmap(r.x(), r.y() + (r.height() - kMark) / 2,
                 materialPixmap(MaterialIcon::Warning, kMark, *alertColor_, devicePixelRatioF()));
  }
}

// Exists only while archived cards are shown, so their stream is watched only then. The column
// must be ready before subscribing, because the callback fills it through rebuild. The callback
// uses a plain this, hence the subscription is held as a member. Without a session the section
// stays empty.
ArchivedSection::ArchivedSection(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ArchivedSection"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  if (AppSession* s = AppSession::current())
    sub_ = creditCardsDao(s->database())
               .watchArchivedCards(
                   [this](const std::vector<CreditCard>& list) {
                     cards_ = list;
                     rebuild();
                   },
                   logStreamError("Credit cards screen", "archived cards"));
}

void ArchivedSection::rebuild() {
  // The old rows go before the test for an empty list, so restoring the last card also takes away
  // the heading.
  clearLayoutLater(column_);
  if (cards_.empty()) return;
  column_->addWidget(cardsScreenSectionHeader(QStringLiteral("ARCHIVED"), QStringLiteral("archivedHeader")));
  const ColorScheme& c = appColors();
  for (const CreditCard& card : cards_) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("archivedCard"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(20, 6, 12, 6);
    h->setSpacing(16);
    h->addWidget(new IconView(MaterialIcon::CreditCard, 22, c.outline));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = new ElidedLabel(card.name);
    name->setObjectName(QStringLiteral("archivedName"));
    setTextRole(name, TextRole::BodyLarge);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
    texts->addWidget(name);
    if (institution_frame::presentText(card.issuer)) {
      auto* issuer = new ElidedLabel(*card.issuer);
      issuer->setObjectName(QStringLiteral("archivedIssuer"));
      setTextRole(issuer, TextRole::BodySmall);
      setMutedText(issuer);
      texts->addWidget(issuer);
    }
    h->addLayout(texts, 1);
    QPushButton* restore = makeButton(QStringLiteral("Restore"), ButtonVariant::Text);
    restore->setObjectName(QStringLiteral("restoreCard"));
    // Copied because card refers into cards_, which the next list from the stream replaces.
    const QString id = card.id;
    QPointer<ArchivedSection> self(this);
    // The session is looked up at the click and not captured. The inner lambda captures by
    // reference, so it may run only within this handler. The row is not removed here: it goes when
    // the stream delivers a list without the card.
    connect(restore, &QPushButton::clicked, this, [self, id] {
      AppSession* s = AppSession::current();
      if (!self || !s) return;
      runReportingErrors(self, QStringLiteral("Error restoring card"), [&] { creditCardsDao(s->database()).restoreCard(id); });
    });
    h->addWidget(restore);
    column_->addWidget(row);
  }
}

EmptyState::EmptyState(std::function<void()> onAdd, QWidget* parent)
    : CcEmptyState(QStringLiteral("No credit cards yet."), std::move(onAdd), parent) {
  setObjectName(QStringLiteral("CreditCardsEmptyState"));
}

}  // namespace credit_cards_screen

// Reads the institutions but builds no page yet: which layout fits depends on the width and on the
// surroundings, so that waits for showEvent.
CreditCardsScreen::CreditCardsScreen(bool openAdd, QWidget* parent) : QWidget(parent), openAdd_(openAdd) {
  setObjectName(QStringLiteral("CreditCardsScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  loadInstitutions();
}

// Null before the first arrangement and while the narrow page is up, because the cast fails for
// any other widget.
DesktopAccountsShell* CreditCardsScreen::shell() const { return qobject_cast<DesktopAccountsShell*>(current_); }

void CreditCardsScreen::loadInstitutions() {
  AppSession* s = AppSession::current();
  if (!s) return;
  try {
    institutions_ = institutionsDao(s->database()).getAllInstitutions();
  } catch (const std::exception& e) {
    // Without the list every card is listed as unassigned.
    AppErrorLogger::log(QStringLiteral("Credit cards screen: loading institutions"), e);
  }
}

// The flag is set before the timer starts, so showing the screen again cannot open a second form.
// The delay lets the show event finish first, and the visibility is tested again because the
// screen may have been hidden or destroyed meanwhile.
void CreditCardsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  arrange();
  if (!openAdd_ || openAddDone_) return;
  openAddDone_ = true;
  QPointer<CreditCardsScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->isVisible()) self->openForm(std::nullopt);
  });
}

void CreditCardsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void CreditCardsScreen::arrange() {
  // At 699 pixels the narrow page is used, at 700 the shell. The scope test keeps a screen that
  // already stands inside a shell from building another one within itself.
  const bool wide = width() >= kShellWidth && !AccountsShellScope::isActive(this);
  // wide_ starts empty and an empty optional equals neither value, so the first call always
  // builds. Later calls return here unless the limit was crossed, which keeps frequent resize
  // events cheap.
  if (wide_ == wide) return;
  wide_ = wide;
  discardWidget(current_);
  // The subscription and the pointers belong to the page just discarded. bodyHost_ is a raw
  // pointer that would dangle, and rebuildBody takes null as the sign that there is no narrow
  // page. cards_ and showArchived_ are kept for a later return to it.
  cardsSub_.cancel();
  body_ = nullptr;
  bodyHost_ = nullptr;
  fab_ = nullptr;
  if (wide) {
    current_ = new DesktopAccountsShell(AccountSection::creditCards, true);
    layout()->addWidget(current_);
    return;
  }
  buildNarrow();
}

void CreditCardsScreen::buildNarrow() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("creditCardsPage"));
  current_ = page;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Credit Cards"), true));
  auto* host = new QWidget;
  bodyHost_ = new QVBoxLayout(host);
  bodyHost_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(host, 1);
  // Made as a child of the page and put in no layout, so it can lie over the list instead of
  // taking up room.
  auto* fab = new FloatingAddButton(page, QStringLiteral("Add card"));
  fab->setObjectName(QStringLiteral("credit_cards_fab"));
  QPointer<CreditCardsScreen> self(this);
  connect(fab, &QPushButton::clicked, this, [self] {
    if (self) self->openForm(std::nullopt);
  });
  fab_ = fab;
  layout()->addWidget(page);
  // bodyHost_ is already set at this point, so a list can be drawn whenever it arrives. The
  // callback uses a plain this; arrange cancels the subscription when the layout changes.
  if (AppSession* s = AppSession::current())
    cardsSub_ = creditCardsDao(s->database())
                    .watchCardsWithStats(
                        [this](const std::vector<CreditCardWithStats>& list) {
                          cards_ = list;
                          hasCards_ = !list.empty();
                          rebuildBody();
                        },
                        logStreamError("Credit cards screen", "cards"));
  // Draws at once from the cards already held, for example after a return from the wide layout,
  // and also covers the case without a session, where no list would come.
  rebuildBody();
}

void CreditCardsScreen::setShowArchived(bool on) {
  if (showArchived_ == on) return;
  showArchived_ = on;
  rebuildBody();
}

void CreditCardsScreen::updateFab() {
  if (!fab_) return;
  // Hidden only when the last list was empty and archived cards are off; the empty state offers
  // its own way to add a card.
  fab_->setVisible(hasCards_ || showArchived_);
  fab_->raise();
}

// Redraws the whole body from cards_, institutions_ and showArchived_; nothing is patched in
// place, so a change to any of them must end in a call here.
void CreditCardsScreen::rebuildBody() {
  if (!bodyHost_) return;
  // The scroll position survives a redraw of the same list.
  int scrollY = 0;
  // Has to be read before the old body is discarded. The empty state is no scroll area, so a list
  // that follows it starts at the top.
  if (auto* old = qobject_cast<QScrollArea*>(body_.data())) scrollY = old->verticalScrollBar()->value();
  discardWidget(body_);
  QPointer<CreditCardsScreen> self(this);
  updateFab();
  // With archived cards on, the list is built even without active cards, so that the archived
  // section and the switch that turns it off stay reachable.
  if (cards_.empty() && !showArchived_) {
    body_ = new credit_cards_screen::EmptyState([self] {
      if (self) self->openForm(std::nullopt);
    });
    bodyHost_->addWidget(body_);
    return;
  }
  // The rows' labels and buttons are made apart and placed at once: one polish each, when placed.
  const DeferFirstPolish deferPolish;
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("creditCardsList"));
  list->setMaximumWidth(900);
  auto* v = new QVBoxLayout(list);
  v->setContentsMargins(0, 8, 0, 88);
  v->setSpacing(8);
  auto* centre = new QWidget;
  auto* ch = new QHBoxLayout(centre);
  ch->setContentsMargins(0, 0, 0, 0);
  // Full width up to 900, centred beyond.
  ch->addStretch(0);
  ch->addWidget(list, 1);
  ch->addStretch(0);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("creditCardsScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(centre);
  body_ = scroll;
  // In place before it is filled: a built subtree moved under a new parent
  // is restyled widget by widget.
  bodyHost_->addWidget(scroll);
  // Filled by position: edit, archive, log charge. All three have the same type, so a change of
  // order would compile and attach the wrong action to a button.
  credit_cards_screen::CardCallbacks callbacks{
      [self](const CreditCardWithStats& c) { if (self) self->openForm(c); },
      [self](const CreditCardWithStats& c) { if (self) self->confirmArchive(c); },
      [self](const CreditCardWithStats& c) { if (self) self->openLogCharge(c); },
  };
  const CardInstitutionGrouping groups = groupCardsByInstitution(cards_, institutions_, CardGroupOrder::firstMet);
  for (const CardInstitutionGroup& g : groups.known) {
    auto* box = new QWidget;
    auto* bh = new QVBoxLayout(box);
    bh->setContentsMargins(16, 0, 16, 0);
    bh->addWidget(new credit_cards_screen::InstitutionCardContainer(g.institution, g.cards, callbacks));
    v->addWidget(box);
  }
  if (!groups.unassigned.empty()) {
    // The heading only sets these cards apart from the boxes above; when no card has a known bank
    // there is nothing to separate and it is left out.
    if (!groups.known.empty())
      v->addWidget(credit_cards_screen::cardsScreenSectionHeader(QStringLiteral("NO INSTITUTION"),
                                                                 QStringLiteral("noInstitutionHeader")));
    for (const CreditCardWithStats& c : groups.unassigned) {
      const CreditCardWithStats card = c;
      // The handlers hold their own copy of the card, since the groups end with this function
      // while the buttons live on. Passing false gives the row its own frame and issuer line.
      v->addWidget(new credit_cards_screen::CardRow(
          card, [self, card] { if (self) self->openForm(card); }, [self, card] { if (self) self->confirmArchive(card); },
          [self, card] { if (self) self->openLogCharge(card); }, false));
    }
  }
  v->addWidget(makeListAddRow(QStringLiteral("Add credit card here"), [self] {
    if (self) self->openForm(std::nullopt);
  }));
  // A new section, with a subscription of its own, is made at each redraw.
  if (showArchived_) v->addWidget(new credit_cards_screen::ArchivedSection);
  ClickableRow* learn =
      credit_cards_screen::listTile(MaterialIcon::School, QStringLiteral("Learn about credit card interest"),
                                    new IconView(MaterialIcon::ChevronRight, 22, appColors().onSurfaceVariant));
  learn->setObjectName(QStringLiteral("learnInterest"));
  connect(learn, &ClickableRow::clicked, this, [self] {
    if (self) self->openInterestScreen();
  });
  v->addWidget(learn);
  v->addWidget(makeDivider());
  auto* toggle = new QCheckBox;
  toggle->setObjectName(QStringLiteral("showArchivedSwitch"));
  // Set before the signal is connected, so restoring the state does not count as a change by the
  // user and cause another redraw.
  toggle->setChecked(showArchived_);
  connect(toggle, &QCheckBox::toggled, this, [self](bool on) {
    if (!self) return;
    // Rebuilding removes the switch itself: wait for its own signal to end.
    QTimer::singleShot(0, self, [self, on] {
      if (self) self->setShowArchived(on);
    });
  });
  QWidget* switchRow = makeSwitchRow(QStringLiteral("Show archived cards"), QString(), toggle);
  switchRow->setContentsMargins(20, 0, 16, 0);
  v->addWidget(switchRow);
  v->addStretch(1);
  scroll->verticalScrollBar()->setValue(scrollY);
  updateFab();
}

// No result is awaited here. A card that was added or changed shows up when the stream delivers
// the next list.
void CreditCardsScreen::openForm(const std::optional<CreditCardWithStats>& card) {
  AddEditCreditCardOptions o;
  o.card = card;
  openCreditCardForm(this, std::move(o));
}

// Only the id is handed on, as the form's initial choice.
void CreditCardsScreen::openLogCharge(const CreditCardWithStats& card) {
  CcChargeFormArgs args;
  args.initialCardId = card.id;
  openCcChargeForm(this, std::move(args));
}

void CreditCardsScreen::openInterestScreen() {
  openFormAdaptive(this, [](bool asDialog) { return new CcEducationScreen(std::nullopt, asDialog); });
}

void CreditCardsScreen::confirmArchive(const CreditCardWithStats& card) {
  QPointer<CreditCardsScreen> self(this);
  // The dialog answers later, when the referenced card may be gone with its row, so the id is
  // copied while the name goes into the message right away.
  const QString id = card.id;
  showConfirmDialog(this, QStringLiteral("Archive Card?"),
                    QStringLiteral("Archive \"") + card.name +
                        QStringLiteral("\"? It will be hidden from your lists, but all charge history is preserved."),
                    QStringLiteral("Archive"), [self, id](bool yes) {
                      AppSession* s = AppSession::current();
                      // A refusal, a screen that no longer exists or a missing session all leave
                      // the card as it is.
                      if (!yes || !self || !s) return;
                      runReportingErrors(self, QStringLiteral("Error archiving card"),
                                         [&] { creditCardsDao(s->database()).archiveCard(id); });
                    });
}

// Must run before anything asks the registry for this name. The route's openAdd argument becomes
// the constructor flag that makes the first showEvent open an empty card form.
void registerCreditCardsScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("CreditCardsScreen"), [](const RouteArgs& args) -> QWidget* {
    return new CreditCardsScreen(args.value(QStringLiteral("openAdd")).toBool());
  });
}

}  // namespace cw
