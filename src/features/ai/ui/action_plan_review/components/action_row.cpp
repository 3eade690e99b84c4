/*
 * Builds the texts of a review row from a parsed action and draws the items of the review list.
 * The text functions read just the action and, for one overload, a map of category names; the
 * delegate never sees an action, it takes finished texts and flags from the index through
 * review_roles. sizeHint adds up the height of an item and paint then walks down the same lines
 * with the same fonts and gaps, so a change to one has to be made in the other or text is cut off
 * or overlaps. Nothing is kept between calls.
 */
#include "features/ai/ui/action_plan_review/components/action_row.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>

#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "core/database/system_categories.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"

namespace cw {

namespace {

// An id that is absent and one that is an empty string count the same.
bool emptyId(const std::optional<QString>& id) { return !id || id->isEmpty(); }
// Only a truly empty text is replaced; one made of spaces is kept as it is.
QString orWord(const QString& text, const char* word) { return text.isEmpty() ? QString::fromUtf8(word) : text; }
QString actionRate(double value) { return QString::number(value, 'f', 2); }
QString actionMoney(double value) { return formatCurrency(value); }
QString sep() { return QStringLiteral("  |  "); }

}  // namespace

// The default branch also takes in kinds added later: a new kind that needs a stored record counts
// as matched until it gets a case here.
bool isActionUnmatched(const ParsedAction& a) {
  switch (a.kind()) {
    case ActionKind::addLoanPayment:
      return emptyId(a.resolvedLoanId);
    case ActionKind::addCcPayment:
      return emptyId(a.resolvedCardId);
    case ActionKind::addBankSnapshot:
    case ActionKind::addSavingsSnapshot:
    case ActionKind::addInvestmentSnapshot:
      return emptyId(a.resolvedAccountId);
    default:
      return false;
  }
}

// The kind picks the class to cast to, and the result of actionAs is used without a null test, so
// kind() and the object's class must agree. There is no default branch, which lets compilers warn
// when a new kind has no title.
QString actionRowTitle(const ParsedAction& a) {
  const QString gap = QStringLiteral("  ");
  switch (a.kind()) {
    case ActionKind::addExpense: {
      auto* x = actionAs<AddExpenseAction>(&a);
      return x->merchant + gap + actionMoney(x->amount);
    }
    case ActionKind::addCcCharge: {
      auto* x = actionAs<AddCcChargeAction>(&a);
      return x->merchant + gap + actionMoney(x->amount);
    }
    case ActionKind::addIncome: {
      auto* x = actionAs<AddIncomeAction>(&a);
      return x->source + gap + actionMoney(x->amountNet);
    }
    case ActionKind::addBankSnapshot: {
      auto* x = actionAs<AddBankSnapshotAction>(&a);
      return orWord(x->accountHint, "Account") + gap + actionMoney(x->balance);
    }
    case ActionKind::addSavingsSnapshot: {
      auto* x = actionAs<AddSavingsSnapshotAction>(&a);
      return orWord(x->accountHint, "Savings") + gap + actionMoney(x->balance);
    }
    case ActionKind::addInvestmentSnapshot: {
      auto* x = actionAs<AddInvestmentSnapshotAction>(&a);
      return orWord(x->accountHint, "Investment") + gap + actionMoney(x->balance);
    }
    case ActionKind::addLoanPayment: {
      auto* x = actionAs<AddLoanPaymentAction>(&a);
      return orWord(x->loanHint, "Loan payment") + gap + actionMoney(x->paymentAmount);
    }
    case ActionKind::addCcPayment: {
      auto* x = actionAs<AddCcPaymentAction>(&a);
      return orWord(x->cardHint, "CC payment") + gap + actionMoney(x->amount);
    }
    case ActionKind::updateAccountApy: {
      auto* x = actionAs<UpdateAccountApyAction>(&a);
      // The rate is printed unscaled with two decimals, so it has to be a percentage already: 4.5
      // reads "APY 4.50%", while 0.04 would read "APY 0.04%".
      return orWord(x->accountHint, "Account") + QStringLiteral("  APY ") + actionRate(x->apy) + QStringLiteral("%");
    }
    case ActionKind::updateLoanApr: {
      auto* x = actionAs<UpdateLoanAprAction>(&a);
      return orWord(x->loanHint, "Loan") + QStringLiteral("  APR ") + actionRate(x->apr) + QStringLiteral("%");
    }
    case ActionKind::add401kContribution: {
      auto* x = actionAs<Add401kContributionAction>(&a);
      return orWord(x->accountHint, "401k") + gap + actionMoney(x->employeeContribution);
    }
    case ActionKind::addSubscription: {
      auto* x = actionAs<AddSubscriptionAction>(&a);
      return orWord(x->name, "Subscription") + gap + actionMoney(x->amount);
    }
    // Not left blank: the user must be able to tell these rows apart.
    case ActionKind::addScheduledTransfer: {
      auto* x = actionAs<AddScheduledTransferAction>(&a);
      return orWord(x->name, "Scheduled transfer") + gap + actionMoney(x->amount);
    }
    case ActionKind::addCreditCardProfile: {
      auto* x = actionAs<AddCreditCardProfileAction>(&a);
      return orWord(x->cardHint, "Card profile");
    }
  }
  return {};
}

// The pointers refer to fields inside the action, so expenses and card charges share the category
// logic below without copying. Example: no picked category, hint "Food" and date 2026-03-05 give
// "Uncategorized (Food)  |  2026-03-05".
std::optional<QString> actionRowSubtitle(const ParsedAction& a, const QHash<QString, QString>& categoryNames) {
  const std::optional<QString>* picked = nullptr;
  const std::optional<QString>* hint = nullptr;
  const QString* date = nullptr;
  if (auto* x = actionAs<AddExpenseAction>(&a)) {
    picked = &x->resolvedCategoryId;
    hint = &x->categoryHint;
    date = &x->date;
  } else if (auto* c = actionAs<AddCcChargeAction>(&a)) {
    picked = &c->resolvedCategoryId;
    hint = &c->categoryHint;
    date = &c->date;
  } else {
    // Other kinds have no category to look up and get the plain subtitle, whatever the map holds.
    return actionRowSubtitle(a);
  }
  QString category = QStringLiteral("Uncategorized");
  const QString transfer = QString::fromLatin1(category_id::kInternalTransfer);
  // The picked id must also be in the map. One that is not there falls through to the hint in
  // brackets, never to the transfer name, because that branch requires that nothing is picked.
  if (*picked && categoryNames.contains(**picked)) {
    category = categoryNames.value(**picked);
  } else if (!*picked && *hint == QStringLiteral("transfer") && categoryNames.contains(transfer)) {
    category = categoryNames.value(transfer);  // what saving picks for that hint alone
  } else if (*hint && !(*hint)->trimmed().isEmpty()) {
    // Trimming only decides whether the hint is blank; a hint that has text is shown with its own
    // spaces.
    category += QStringLiteral(" (") + **hint + QLatin1Char(')');
  }
  return category + sep() + *date;
}

// Expenses and card charges show the raw hint here, for callers that have no category names; the
// overload with the map handles those two kinds itself and never passes them on.
std::optional<QString> actionRowSubtitle(const ParsedAction& a) {
  switch (a.kind()) {
    case ActionKind::addExpense: {
      auto* x = actionAs<AddExpenseAction>(&a);
      return x->categoryHint.value_or(QStringLiteral("Uncategorized")) + sep() + x->date;
    }
    case ActionKind::addCcCharge: {
      auto* x = actionAs<AddCcChargeAction>(&a);
      return x->categoryHint.value_or(QStringLiteral("Uncategorized")) + sep() + x->date;
    }
    case ActionKind::addIncome: {
      auto* x = actionAs<AddIncomeAction>(&a);
      return x->sourceType + sep() + x->date;
    }
    case ActionKind::addBankSnapshot:
      return QStringLiteral("Snapshot  |  As of ") + actionAs<AddBankSnapshotAction>(&a)->asOfDate;
    case ActionKind::addInvestmentSnapshot:
      return QStringLiteral("Snapshot  |  As of ") + actionAs<AddInvestmentSnapshotAction>(&a)->asOfDate;
    case ActionKind::addSavingsSnapshot: {
      auto* x = actionAs<AddSavingsSnapshotAction>(&a);
      QString s = QStringLiteral("Snapshot  |  As of ") + x->asOfDate;
      // The test is for presence, not amount, so known interest of zero is still shown.
      if (x->interestEarned) s += QStringLiteral("  |  Interest ") + actionMoney(*x->interestEarned);
      return s;
    }
    case ActionKind::addLoanPayment: {
      auto* x = actionAs<AddLoanPaymentAction>(&a);
      // As with interest, a principal of zero is shown; only an absent one leaves the date alone.
      if (x->principalPortion)
        return QStringLiteral("Principal ") + actionMoney(*x->principalPortion) + sep() + x->paymentDate;
      return x->paymentDate;
    }
    case ActionKind::addCcPayment:
      return actionAs<AddCcPaymentAction>(&a)->paymentDate;
    case ActionKind::updateAccountApy:
      return actionAs<UpdateAccountApyAction>(&a)->notes;
    case ActionKind::updateLoanApr:
      return actionAs<UpdateLoanAprAction>(&a)->notes;
    case ActionKind::add401kContribution: {
      auto* x = actionAs<Add401kContributionAction>(&a);
      // The match is a plain number without an "absent" state, so zero stands for no match and is
      // left out.
      if (x->employerMatch > 0)
        return QStringLiteral("Employer match ") + actionMoney(x->employerMatch) + sep() + x->periodDate;
      return x->periodDate;
    }
    case ActionKind::addSubscription: {
      auto* x = actionAs<AddSubscriptionAction>(&a);
      QString s = x->billingCycle;
      if (x->billingDay) s += QStringLiteral("  |  day ") + QString::number(*x->billingDay);
      if (x->cardHint) s += sep() + *x->cardHint;
      return s;
    }
    case ActionKind::addScheduledTransfer: {
      auto* x = actionAs<AddScheduledTransferAction>(&a);
      QString s = x->billingCycle;
      if (x->billingDay) s += QStringLiteral("  |  day ") + QString::number(*x->billingDay);
      return s;
    }
    case ActionKind::addCreditCardProfile:
      return std::nullopt;
  }
  return std::nullopt;
}

// An empty name is treated like a missing one, so the row never ends in a bare "Paid from ".
QString actionPaidFromText(const std::optional<QString>& accountName) {
  if (accountName && !accountName->isEmpty()) return QStringLiteral("Paid from ") + *accountName;
  return QStringLiteral("Paid from: unknown account");
}

std::optional<QString> actionConfidenceLine(const ParsedAction& a) {
  // A confidence of exactly 0.7 counts as confident. The test uses the unrounded value, so 0.698
  // still gets the line although it reads "Confidence 70%".
  if (a.confidence >= kConfidentThreshold) return std::nullopt;
  // std::round takes halves away from zero (0.625 -> 63).
  const auto percent = static_cast<long long>(std::round(a.confidence * 100));
  return QStringLiteral("Confidence %1% -- verify before applying").arg(percent);
}

// ---- painting ----

namespace {

constexpr int kPadX = 16;
constexpr int kCheckSide = 20;
// 16 + 20 + 12 = 48: the texts of an action row and its divider start here, right of the checkbox.
constexpr int kTextX = kPadX + kCheckSide + 12;
constexpr int kActionLineGap = 4;

// Used for measuring as well as drawing; a font set in only one of the two places would make row
// heights wrong.
QFont titleFont() {
  QFont f = textFont(TextRole::BodyLarge);
  f.setWeight(QFont::DemiBold);
  return f;
}
QFont headerFont() {
  QFont f = textFont(TextRole::LabelSmall);
  f.setBold(true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  return f;
}
QColor darkAmber() { return QColor(0xB4, 0x53, 0x09); }

// Height of the wrapped summary inside the card of an item `width` wide.
int summaryHeight(const QString& text, int width) {
  // The 40 keeps the measuring rectangle usable when the item is very narrow. Otherwise it is the
  // card's text width: an item 360 wide gives 360 - 32 - 24 = 304.
  const int inner = std::max(width - kPadX * 2 - 24, 40);
  // The tall rectangle leaves room for every wrapped line; only the height actually used is
  // returned.
  return QFontMetrics(textFont(TextRole::BodySmall)).boundingRect(QRect(0, 0, inner, 100000), Qt::TextWordWrap, text).height();
}

}  // namespace

// Depends on the item rect alone, so it gives the same place outside of painting: an item at (0,
// 100) has its box at (16, 112), 20 by 20. The 12 matches the top of the title.
QRect ActionRowDelegate::checkboxRect(const QRect& r) {
  return QRect(r.left() + kPadX, r.top() + 12, kCheckSide, kCheckSide);
}

QSize ActionRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // An index without this role reads as 0, which is Summary, the first enumerator.
  const auto type = static_cast<ReviewItemType>(index.data(review_roles::ItemType).toInt());
  // When the option carries no width yet, 360 stands in, since the wrapped summary cannot be
  // measured without one.
  const int width = option.rect.width() > 0 ? option.rect.width() : 360;
  const int small = QFontMetrics(textFont(TextRole::BodySmall)).height();
  switch (type) {
    case ReviewItemType::Spacer:
      return {width, 100};
    case ReviewItemType::SectionHeader:
      // paint sets the text 6 above the bottom edge, so the 20 become the gap to the section
      // before.
      return {width, 20 + QFontMetrics(headerFont()).height() + 6};
    case ReviewItemType::Warning:
      return {width, small + 8};
    case ReviewItemType::Summary: {
      const QStringList lines = index.data(review_roles::Lines).toStringList();
      // On a summary item the Subtitle role is a flag, not a text: it says that the last entry of
      // Lines is the wrapping summary.
      const bool hasSummary = index.data(review_roles::Subtitle).toBool();
      // 16 is the margin of 8 above and below the card; 20 is 8 of padding over the title and 12
      // under the last line. With a title 20 high, one line of 16 and a summary of 32 the item is
      // 56 + 20 + 40 = 116 high.
      int h = 16 + QFontMetrics(textFont(TextRole::TitleMedium)).height() + 20;
      for (int i = 0; i < lines.size(); ++i) {
        const bool summary = hasSummary && i == lines.size() - 1;
        h += (summary ? kActionLineGap * 2 : kActionLineGap) + (summary ? summaryHeight(lines[i], width) : small);
      }
      return {width, h};
    }
    case ReviewItemType::Action: {
      int h = 12 + QFontMetrics(titleFont()).height();
      if (!index.data(review_roles::Subtitle).isNull()) h += kActionLineGap + small;
      if (!index.data(review_roles::ConfidenceLine).isNull()) h += kActionLineGap + small;
      if (index.data(review_roles::Unmatched).toBool()) h += kActionLineGap + small;
      // The lower bound also leaves room for the checkbox, which ends 32 below the top, when fonts
      // are small.
      return {width, std::max(h + 12, 44)};
    }
  }
  return {width, 0};
}

void ActionRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const ColorScheme& c = appColors();
  const auto type = static_cast<ReviewItemType>(index.data(review_roles::ItemType).toInt());
  const QRect r = option.rect;
  // The cases change pen, brush and font on the view's painter. They leave the switch with break,
  // not return, so that the restore at the end is reached.
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  const QFont smallFont = textFont(TextRole::BodySmall);
  const int small = QFontMetrics(smallFont).height();
  const int textW = r.width() - kPadX * 2;
  auto elided = [](const QFont& f, const QString& s, int w) { return QFontMetrics(f).elidedText(s, Qt::ElideRight, w); };

  switch (type) {
    case ReviewItemType::Spacer:
      break;
    case ReviewItemType::SectionHeader: {
      p->setFont(headerFont());
      p->setPen(c.primary);
      p->drawText(QRect(r.left() + kPadX, r.bottom() - 6 - QFontMetrics(headerFont()).height(), textW,
                        QFontMetrics(headerFont()).height()),
                  Qt::AlignLeft | Qt::AlignVCenter, index.data(review_roles::Title).toString().toUpper());
      break;
    }
    case ReviewItemType::Warning: {
      const int iconPx = small;
      const QRect iconRect(r.left() + kPadX, r.top() + 4, iconPx, iconPx);
      paintGlyph(*p, iconRect, MaterialIcon::InfoOutline, c.secondary);
      p->setPen(c.secondary);
      p->setFont(smallFont);
      // The text gives up the icon's width and the gap of 8, and is elided to that same width.
      p->drawText(QRect(iconRect.right() + 8, r.top() + 4, textW - iconPx - 8, small), Qt::AlignLeft | Qt::AlignVCenter,
                  elided(smallFont, index.data(review_roles::Title).toString(), textW - iconPx - 8));
      break;
    }
    case ReviewItemType::Summary: {
      // These insets are the ones sizeHint and summaryHeight count on: 16 at each side, 8 above
      // and below.
      const QRect card = r.adjusted(kPadX, 8, -kPadX, -8);
      p->setPen(Qt::NoPen);
      p->setBrush(c.surfaceContainerLow);
      p->drawRoundedRect(card, 12, 12);
      const QFont tf = textFont(TextRole::TitleMedium);
      int y = card.top() + 8;
      p->setFont(tf);
      p->setPen(c.onSurface);
      p->drawText(QRect(card.left() + 12, y, card.width() - 24, QFontMetrics(tf).height()), Qt::AlignLeft,
                  index.data(review_roles::Title).toString());
      y += QFontMetrics(tf).height();
      const QStringList lines = index.data(review_roles::Lines).toStringList();
      p->setFont(smallFont);
      for (int i = 0; i < lines.size(); ++i) {
        // The last line is the summary when the card has one: plain, after a gap.
        const bool summary = index.data(review_roles::Subtitle).toBool() && i == lines.size() - 1;
        y += summary ? kActionLineGap * 2 : kActionLineGap;
        p->setPen(summary ? c.onSurface : c.onSurfaceVariant);
        if (summary) {
          // The summary wraps; the shorter lines above it elide.
          const int h = summaryHeight(lines[i], r.width());
          // The width equals the one summaryHeight measured for, so the text wraps at the same
          // places. That function takes off the insets itself, which is why it gets the item's
          // width and not the card's.
          p->drawText(QRect(card.left() + 12, y, card.width() - 24, h), Qt::AlignLeft | Qt::TextWordWrap, lines[i]);
          y += h;
          continue;
        }
        p->drawText(QRect(card.left() + 12, y, card.width() - 24, small), Qt::AlignLeft,
                    elided(smallFont, lines[i], card.width() - 24));
        y += small;
      }
      break;
    }
    case ReviewItemType::Action: {
      // Selection wins over hover, so a selected row keeps its colour under the mouse.
      if (option.state & QStyle::State_Selected) p->fillRect(r, c.secondaryContainer);
      else if (option.state & QStyle::State_MouseOver) p->fillRect(r, c.surfaceContainerLow);
      QStyleOptionButton box;
      // The box is only a picture drawn by the style; its state comes from the Checked role at
      // each paint, so a toggle shows once the model's value changes and the row is redrawn.
      box.rect = checkboxRect(r);
      box.state = QStyle::State_Enabled |
                  (index.data(review_roles::Checked).toBool() ? QStyle::State_On : QStyle::State_Off);
      QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, option.widget);

      const bool unmatched = index.data(review_roles::Unmatched).toBool();
      const QFont tf = titleFont();
      const int th = QFontMetrics(tf).height();
      const QFont editFont = textFont(TextRole::LabelLarge);
      const QString editText = QStringLiteral("Edit");
      // The 16 leave 8 on either side of the centred word. The title is elided to what remains, so
      // a long merchant name cannot run into "Edit".
      const int editW = QFontMetrics(editFont).horizontalAdvance(editText) + 16;
      const int x = r.left() + kTextX;
      // QRect::right() is the last pixel inside: an item at 0 and 360 wide has right() 359, which
      // makes w 359 - 16 - 48 = 295.
      const int w = r.right() - kPadX - x;
      int y = r.top() + 12;
      p->setFont(tf);
      p->setPen(unmatched ? c.error : c.onSurface);
      p->drawText(QRect(x, y, w - editW, th), Qt::AlignLeft | Qt::AlignVCenter,
                  elided(tf, index.data(review_roles::Title).toString(), w - editW));
      p->setFont(editFont);
      p->setPen(c.primary);
      p->drawText(QRect(r.right() - kPadX - editW, y, editW, th), Qt::AlignCenter, editText);
      y += th;
      p->setFont(smallFont);
      const QVariant sub = index.data(review_roles::Subtitle);
      // A missing line moves y by nothing, so the lines after it close up, just as sizeHint leaves
      // out its height.
      if (!sub.isNull()) {
        y += kActionLineGap;
        p->setPen(c.onSurfaceVariant);
        p->drawText(QRect(x, y, w, small), Qt::AlignLeft | Qt::AlignVCenter, elided(smallFont, sub.toString(), w));
        y += small;
      }
      const QVariant conf = index.data(review_roles::ConfidenceLine);
      if (!conf.isNull()) {
        y += kActionLineGap;
        paintGlyph(*p, QRect(x, y, small, small), MaterialIcon::Warning, QColor(kWarningAmber));
        // Set again after the glyph, so the text does not depend on the font that paintGlyph
        // leaves on the painter.
        p->setFont(smallFont);
        p->setPen(darkAmber());
        p->drawText(QRect(x + small + 6, y, w - small - 6, small), Qt::AlignLeft | Qt::AlignVCenter,
                    elided(smallFont, conf.toString(), w - small - 6));
        y += small;
      }
      // The last text line, so y is not moved past it; a line added below has to add the height of
      // this one first.
      if (unmatched) {
        y += kActionLineGap;
        p->setPen(c.error);
        p->drawText(QRect(x, y, w, small), Qt::AlignLeft | Qt::AlignVCenter,
                    elided(smallFont, kActionNotMatchedLine, w));
      }
      p->setPen(c.outlineVariant);
      // bottom() is the last pixel row of the item, so the divider stays inside it and the next
      // row does not paint over it.
      p->drawLine(r.left() + kTextX, r.bottom(), r.right() - kPadX, r.bottom());
      break;
    }
  }
  p->restore();
}

}  // namespace cw
