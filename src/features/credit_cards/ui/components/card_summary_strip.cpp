/*
 * Builds the summary widgets for a credit card: a framed strip with balance, due day, utilization
 * and APR, a small status chip, a warning banner and an interest nudge. Each constructor reads its
 * arguments once and builds a fixed layout from them; nothing here refreshes a widget later, so
 * changed card data needs a new widget. The strip first settles one danger flag, which then picks
 * the colour of both the chip and the balance. User actions leave through two buttons: the strip's
 * edit button runs the caller's callback, while the nudge's button opens the education screen with
 * the card's APR.
 */
#include "features/credit_cards/ui/components/card_summary_strip.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/accounts/account_lists_logic.h"
#include "features/credit_cards/per_card_logic.h"
#include "features/credit_cards/ui/cc_education_screen.h"
#include "features/credit_cards/ui/components/card_view_style.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/day_ordinal.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The style rule selects by object name, so the border and fill stay on this frame and don't
// spread to the labels inside it, as a plain QFrame rule would. The name goes into the selector as
// it is and must therefore be a valid style sheet identifier.
QFrame* framedBox(QFrame* box, const QString& name, const QColor& fill, const QColor& border) {
  box->setObjectName(name);
  box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                         .arg(name, cssColor(fill), cssColor(border)));
  return box;
}

}  // namespace

BillChip::BillChip(const QString& label, const QColor& color, QWidget* parent) : QLabel(label, parent), color_(color) {
  // The object name must match the selector in the style sheet below, or the chip loses its look.
  // Fill and border reuse the text colour at alpha 26 and 90, so one colour sets the whole chip.
  setObjectName(QStringLiteral("billChip"));
  setTextRole(this, TextRole::LabelSmall);
  setStyleSheet(QStringLiteral("#billChip { color: %1; font-weight: 700; background: %2; border: 1px solid %3; "
                               "border-radius: 6px; padding: 1px 6px; }")
                    .arg(cssColor(color), cssColor(withAlpha(color, 26)), cssColor(withAlpha(color, 90))));
}

CardSummaryStrip::CardSummaryStrip(const CreditCardWithStats& card, bool isPastDue, std::function<void()> onEdit,
                                   QWidget* parent)
    : QFrame(parent) {
  const ColorScheme& c = appColors();
  framedBox(this, QStringLiteral("CardSummaryStrip"), c.surfaceContainerLow, c.outlineVariant);
  // This one amount decides whether the chip appears and is also the figure in the heading and in
  // the "of" line under the bar.
  const double owed = card.pendingBilledTotal;
  const std::optional<double> u = cardUtilization(card);
  const bool overLimit = isOverAlertLimit(card);
  // Any one of the three conditions is enough, and 0.70 itself counts. A card without a
  // utilization value can still be in danger through the other two.
  danger_ = (u && *u >= 0.70) || isPastDue || overLimit;
  const QColor amber = QColor::fromRgba(kCardPendingAmber);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 14, 16, 14);
  v->setSpacing(8);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  auto* caption = new QHBoxLayout;
  caption->setSpacing(8);
  caption->addWidget(makeLabel(QStringLiteral("Current Balance"), TextRole::LabelMedium, true));
  if (owed > 0) {
    // Past due wins over over limit when both hold. High utilization has no wording of its own: at
    // 0.80 with neither flag set the chip reads "Bill Due" in the error colour, at 0.50 the same
    // text is amber.
    const QString label = isPastDue ? QStringLiteral("Past Due")
                          : overLimit ? QStringLiteral("Over Limit")
                                      : QStringLiteral("Bill Due");
    chip_ = new BillChip(label, danger_ ? c.error : amber);
    caption->addWidget(chip_);
  }
  caption->addStretch(1);
  left->addLayout(caption);
  balance_ = inkLabel(makeLabel(formatCurrency(owed), TextRole::HeadlineSmall), danger_ ? c.error : c.onSurface, true);
  balance_->setObjectName(QStringLiteral("stripBalance"));
  left->addWidget(balance_);
  if (card.issuer) {
    // The issuer's colour is tried in order: the institution's colour, then the card's, then the
    // theme's primary.
    const quint32 fallback = parseCategoryColor(card.cardColor, c.primary.rgba());
    left->addWidget(inkLabel(makeLabel(*card.issuer, TextRole::LabelSmall),
                             QColor::fromRgba(parseCategoryColor(card.institutionPrimaryColor, fallback))));
  }
  // The limit line is left out once the card is over its alert limit.
  if (card.spendingAlertLimit && !overLimit) {
    limit_ = makeLabel(QStringLiteral("Limit: ") + formatCurrency(*card.spendingAlertLimit), TextRole::BodySmall, true);
    limit_->setObjectName(QStringLiteral("stripLimit"));
    left->addWidget(limit_);
  }
  top->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  if (card.dueDay) {
    right->addWidget(makeLabel(QStringLiteral("Payment Due"), TextRole::LabelSmall, true), 0, Qt::AlignRight);
    QLabel* due = makeBoldLabel(ordinalDay(int(*card.dueDay)), TextRole::TitleMedium);
    due->setObjectName(QStringLiteral("stripDueDay"));
    right->addWidget(due, 0, Qt::AlignRight);
  }
  edit_ = makeButton(QStringLiteral("Edit Card"), ButtonVariant::Text);
  edit_->setObjectName(QStringLiteral("editCard"));
  edit_->setIcon(materialIcon(MaterialIcon::Edit, c.primary));
  // The callback may be empty, so it is tested at each click.
  connect(edit_, &QPushButton::clicked, this, [cb = std::move(onEdit)] {
    if (cb) cb();
  });
  right->addWidget(edit_, 0, Qt::AlignRight);
  right->addStretch(1);
  top->addLayout(right);
  // Joining the strip's own layout is what gives the labels and button added above their parent;
  // until then the nested layouts belong to no widget.
  v->addLayout(top);

  // Without a utilization value both the bar and its text row are omitted. The credit limit is
  // dereferenced below with no test of its own, so this relies on cardUtilization returning a
  // value only when a limit is set.
  if (u) {
    const QColor level = utilizationLevelColor(*u);
    bar_ = makeThinBar(*u, level);
    v->addWidget(bar_);
    auto* row = new QHBoxLayout;
    row->addWidget(makeLabel(formatCurrency(owed) + QStringLiteral(" of ") + formatCurrency(*card.creditLimit),
                             TextRole::BodySmall, true));
    row->addStretch(1);
    used_ = inkLabel(makeLabel(utilizationText(u) + QStringLiteral(" used"), TextRole::BodySmall), level);
    used_->setObjectName(QStringLiteral("stripUsed"));
    row->addWidget(used_);
    v->addLayout(row);
  }

  if (card.apr || card.autoPayType) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    if (isPastDue) {
      aprIcon_ = new IconView(MaterialIcon::AccountBalance, 14, c.error);
      aprIcon_->setObjectName(QStringLiteral("aprBankIcon"));
      row->addWidget(aprIcon_);
    }
    QStringList parts;
    if (card.apr) parts << aprText(*card.apr);
    // An auto-pay type of "none" is a stored value, not an absent one, so it needs its own test: a
    // card with an APR and "none" shows just the APR text, with no separator.
    if (card.autoPayType && *card.autoPayType != QLatin1String("none")) parts << QStringLiteral("Auto-pay on");
    aprLine_ = inkLabel(makeLabel(parts.join(QStringLiteral("  ·  ")), TextRole::BodySmall),
                        isPastDue ? c.error : c.outline);
    aprLine_->setObjectName(QStringLiteral("stripAprLine"));
    row->addWidget(aprLine_, 1);
    v->addLayout(row);
  }
}

// The banner takes only the limit and compares nothing, so the caller decides when the balance
// calls for it.
SpendingAlertBanner::SpendingAlertBanner(double limit, QWidget* parent) : QFrame(parent) {
  const ColorScheme& c = appColors();
  setObjectName(QStringLiteral("SpendingAlertBanner"));
  setStyleSheet(QStringLiteral("#SpendingAlertBanner { background: %1; }").arg(cssColor(c.errorContainer)));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(16, 8, 16, 8);
  h->setSpacing(8);
  h->addWidget(new IconView(MaterialIcon::Warning, 16, c.onErrorContainer));
  text_ = inkLabel(makeWrappedLabel(QStringLiteral("Balance exceeds your ") + formatCurrency(limit) +
                                        QStringLiteral(" limit -- consider paying this down"),
                                    TextRole::BodySmall),
                   c.onErrorContainer);
  h->addWidget(text_, 1);
}

// Balance and monthly interest arrive already computed and are only formatted here. The APR is
// kept from the card for the education screen and plays no part in the text.
EarlyPayoffNudge::EarlyPayoffNudge(double balance, double monthlyInterest, const CreditCardWithStats& card,
                                   QWidget* parent)
    : QFrame(parent), apr_(card.apr) {
  const ColorScheme& c = appColors();
  setObjectName(QStringLiteral("EarlyPayoffNudge"));
  setStyleSheet(QStringLiteral("#EarlyPayoffNudge { background: %1; border-radius: 12px; }")
                    .arg(cssColor(c.tertiaryContainer)));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(14, 8, 8, 8);
  h->setSpacing(8);
  h->addWidget(new IconView(MaterialIcon::TrendingUp, 18, c.onTertiaryContainer));
  text_ = inkLabel(makeWrappedLabel(QStringLiteral("Carrying ") + formatCurrency(balance) + QStringLiteral(" may cost ~") +
                                        formatCurrency(monthlyInterest) + QStringLiteral(" in interest. "),
                                    TextRole::BodySmall),
                   c.onTertiaryContainer);
  h->addWidget(text_, 1);
  QPushButton* more = makeButton(QStringLiteral("Learn more"), ButtonVariant::Text);
  more->setObjectName(QStringLiteral("learnMore"));
  connect(more, &QPushButton::clicked, this, &EarlyPayoffNudge::learnMore);
  h->addWidget(more);
}

void EarlyPayoffNudge::learnMore() {
  // The local copy lets the lambda capture the APR by value instead of capturing this, so building
  // the screen doesn't depend on the nudge still existing. An unset APR is passed on as unset.
  const std::optional<double> apr = apr_;
  openFormAdaptive(this, [apr](bool asDialog) { return new CcEducationScreen(apr, asDialog); });
}

}  // namespace cw
