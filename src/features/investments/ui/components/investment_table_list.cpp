/*
 * Builds the investments list as a table of widgets: a heading line, then one row per account,
 * with a caption and total before each type group when grouping is on. The constructor sets up
 * only the card and the empty rows_ layout; the first resizeEvent or showEvent calls rebuild(),
 * which fills it through accountRow(). built_ and wide_ record what was last built, so later
 * resizes rebuild only when the width crosses kWideWidth. The heading line and the rows are
 * separate layouts, so the column widths appear in both rebuild() and accountRow() and have to be
 * changed together.
 */
#include "features/investments/ui/components/investment_table_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/database/daos/investment_figures.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/investments/investment_list_logic.h"
#include "shared/widgets/investment_style.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/widget_helpers.h"
#include "core/clock.h"
#include "features/investments/investment_page_logic.h"
#include "features/investments/ui/components/investment_row_menu.h"
#include "features/investments/ui/investment_nav.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/style_sheet_batch.h"
#include <cmath>

namespace cw {

namespace {

constexpr QRgb kTableGainGreen = 0xFF2E9D47;
constexpr QRgb kDueBrown = 0xFF7A4D00;

// The column headings' style.
QLabel* invTableCaption(const QString& text, int width, Qt::Alignment align = Qt::AlignLeft) {
  QLabel* l = makeLabel(text, TextRole::LabelSmall, true);
  setOwnStyleSheet(l, QStringLiteral("font-weight: 600; letter-spacing: 0.8px;"));
  // A width of 0 leaves the size to the layout, as for ACCOUNT, which stretches, and for the group
  // headings.
  if (width > 0) l->setFixedWidth(width);
  l->setAlignment(align | Qt::AlignVCenter);
  return l;
}

QLabel* invTableTinted(const QString& text, const QColor& color, int weight) {
  QLabel* l = makeLabel(text, TextRole::BodyMedium);
  setOwnStyleSheet(l, QStringLiteral("color: %1; font-weight: %2;").arg(cssColor(color)).arg(weight));
  return l;
}

// Makes a row without a parent; the layout it is added to takes it over. What outlives the call,
// the menu's account and the id in the tap handler, is a copy, so the argument may belong to a
// temporary group list.
QWidget* accountRow(const InvestmentAccountWithSnapshot& a, bool wide) {
  const ColorScheme& c = appColors();
  auto* row = new CardFrame;
  row->setObjectName(QStringLiteral("investmentRow"));
  row->setProperty("accountId", a.account.id);
  row->setRadius(0);
  row->setFill(c.surface);
  auto* outer = new QVBoxLayout(row);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // The line sits on top of each row, so it also parts the first row from the heading above it.
  outer->addWidget(makeDivider());
  auto* h = new QHBoxLayout;
  h->setContentsMargins(16, 10, 8, 10);
  h->setSpacing(12);
  outer->addLayout(h);
  const InvestmentTotals totals = InvestmentTotals::of(a);
  const QColor color = investmentTypeColor(a.account.accountType);
  const QString name = a.account.name;
  // An account called "savings" gets "S"; one without a name gets "?".
  QLabel* letter = new QLabel(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
  letter->setObjectName(QStringLiteral("rowLetter"));
  letter->setFixedSize(32, 32);
  letter->setAlignment(Qt::AlignCenter);
  setOwnStyleSheet(letter, QStringLiteral("background: %1; color: white; border-radius: 8px; font-weight: 900;")
                            .arg(cssColor(color)));
  h->addWidget(letter);
  auto* names = new QVBoxLayout;
  names->setSpacing(1);
  auto* nameLabel = new ElidedLabel(name);
  setTextRole(nameLabel, TextRole::BodyMedium);
  names->addWidget(nameLabel);
  // The wide form has a type column of its own, so the subtitle is free for the institution and
  // stays blank without one. The narrow form has no such column and names the type here.
  QLabel* sub = makeLabel(wide ? a.account.institution.value_or(QString()) : investmentTypeName(a.account.accountType),
                          TextRole::BodySmall, true);
  sub->setObjectName(QStringLiteral("rowSubtitle"));
  names->addWidget(sub);
  h->addLayout(names, 1);
  if (wide) {
    // The cell holds the column at 110 pixels while the stretch after the tag keeps its tinted
    // background no wider than the tag needs.
    auto* cell = new QWidget;
    cell->setFixedWidth(110);
    auto* ch = new QHBoxLayout(cell);
    ch->setContentsMargins(0, 0, 0, 0);
    QLabel* tag = makeLabel(investmentTypeName(a.account.accountType), TextRole::LabelSmall);
    tag->setObjectName(QStringLiteral("rowTypeTag"));
    setOwnStyleSheet(tag, QStringLiteral("color: %1; background: %2; font-weight: bold; border-radius: 6px; padding: 2px 8px;")
                           .arg(cssColor(color), cssColor(withAlpha(color, 0.14))));
    ch->addWidget(tag);
    ch->addStretch(1);
    h->addWidget(cell);
  }
  // Without a current value the cell says so in words, so that it can't be taken for a balance of
  // zero.
  QLabel* bal = makeBoldLabel(totals.currentValue ? formatCurrency(*totals.currentValue) : QStringLiteral("No check-in"),
                              TextRole::BodyMedium);
  bal->setObjectName(QStringLiteral("investmentValue"));
  bal->setFixedWidth(120);
  bal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  h->addWidget(bal);
  if (wide) {
    QLabel* gain;
    if (const std::optional<double> g = totals.gain()) {
      // The sign is written here and the amount made positive: a gain of -25.5 reads as "-"
      // followed by the formatted 25.5. Exactly 0 counts as a gain and gets "+".
      QString text = (*g >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + formatCurrency(std::abs(*g));
      if (const std::optional<double> pct = totals.returnPct()) text += QStringLiteral(" (") + signedPct(*pct) + ")";
      gain = invTableTinted(text, *g >= 0 ? QColor::fromRgba(kTableGainGreen) : c.error, 600);
    } else {
      gain = invTableTinted(QStringLiteral("--"), c.outline, 600);
    }
    gain->setObjectName(QStringLiteral("rowGain"));
    gain->setFixedWidth(160);
    gain->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(gain);
    // The layout already puts its spacing of 12 between the two labels, so the spacer adds the
    // other 8 for a gap of 20 pixels.
    h->addSpacing(20 - h->spacing());
    // The brown follows checkinDue() alone, whether the cell shows a date or "Never".
    const bool due = checkinDue(a.latestSnapshotDate, QDateTime::fromMSecsSinceEpoch(nowMs()));
    QLabel* last =
        invTableTinted(a.latestSnapshotDate ? formatShortDate(*a.latestSnapshotDate) : QStringLiteral("Never"),
                       due ? QColor::fromRgba(kDueBrown) : c.onSurfaceVariant, 400);
    last->setObjectName(QStringLiteral("rowLastCheckin"));
    last->setFixedWidth(110);
    h->addWidget(last);
  }
  h->addWidget(new InvestmentRowMenu(a.account));
  const QString id = a.account.id;
  row->setOnTap([row, id] { openInvestmentPage(row, id); });
  return row;
}

}  // namespace

InvestmentTableList::InvestmentTableList(std::vector<InvestmentAccountWithSnapshot> accounts, QWidget* trailing,
                                         bool grouped, QWidget* parent)
    : QWidget(parent), accounts_(std::move(accounts)), grouped_(grouped) {
  setObjectName(QStringLiteral("InvestmentTableList"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto* inner = new QWidget;
  rows_ = new QVBoxLayout(inner);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  v->addWidget(new AccountListCard(inner));
  // The trailing widget may be null. It goes below the card and outside rows_, so a rebuild leaves
  // it in place.
  if (trailing) v->addWidget(trailing);
  // The rows come with the first size (a resize comes before the first
  // show): a new widget's default width would build the narrow rows only
  // for a wide list to build them again.
}

void InvestmentTableList::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The first size always builds, even a narrow one that agrees with the initial wide_. After
  // that, going from 700 to 800 pixels rebuilds, while going from 800 to 900 does not.
  if (!built_ || (e->size().width() >= kWideWidth) != wide_) rebuild();
}

void InvestmentTableList::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Covers a first show that no resize event came before.
  if (!built_) rebuild();
}

void InvestmentTableList::rebuild() {
  // Own sheets are set once the body is in place, not at every level it is
  // assembled in.
  StyleSheetBatch sheets;
  // The rows' labels are made apart and styled once, when placed.
  const DeferFirstPolish deferPolish;
  built_ = true;
  // A widget already has its new width when its resize event arrives, so this agrees with the test
  // in resizeEvent().
  wide_ = width() >= kWideWidth;
  // Everything below is appended to rows_, so the former heading line and rows have to go first.
  clearLayoutLater(rows_);
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("investmentHeader"));
  header->setProperty("wide", wide_);
  header->setAttribute(Qt::WA_StyledBackground);
  // The id selector keeps the background to this widget and off the labels inside it.
  setOwnStyleSheet(header, QStringLiteral("#investmentHeader { background: %1; }").arg(cssColor(appColors().surfaceContainerLow)));
  auto* hh = new QHBoxLayout(header);
  hh->setContentsMargins(16, 10, 8, 10);
  hh->addWidget(invTableCaption(QStringLiteral("ACCOUNT"), 0), 1);
  if (wide_) hh->addWidget(invTableCaption(QStringLiteral("TYPE"), 110));
  hh->addWidget(invTableCaption(QStringLiteral("BALANCE"), 120, Qt::AlignRight));
  if (wide_) {
    hh->addWidget(invTableCaption(QStringLiteral("GAIN"), 160, Qt::AlignRight));
    // This layout keeps its default spacing, and taking that off the spacer gives the same 20
    // pixel gap as in the rows.
    hh->addSpacing(20 - hh->spacing());
    hh->addWidget(invTableCaption(QStringLiteral("LAST CHECK-IN"), 110));
  }
  // Keeps room at the end for the rows' menu button, which has no caption.
  hh->addSpacing(40);
  rows_->addWidget(header);
  if (!grouped_) {
    for (const auto& a : accounts_) rows_->addWidget(accountRow(a, wide_));
    return;
  }
  for (const InvestmentTypeGroup& g : groupInvestmentsByType(accounts_)) {
    auto* label = new QWidget;
    label->setObjectName(QStringLiteral("investmentGroup"));
    auto* lh = new QHBoxLayout(label);
    lh->setContentsMargins(16, 14, 16, 6);
    label->setAttribute(Qt::WA_StyledBackground);
    setOwnStyleSheet(label, QStringLiteral("#investmentGroup { background: %1; }").arg(cssColor(appColors().surfaceContainerLowest)));
    QLabel* heading = invTableCaption(g.heading, 0);
    heading->setObjectName(QStringLiteral("groupHeading"));
    lh->addWidget(heading);
    lh->addStretch(1);
    QLabel* total = invTableCaption(formatCurrency(g.total), 0, Qt::AlignRight);
    total->setObjectName(QStringLiteral("groupTotal"));
    lh->addWidget(total);
    rows_->addWidget(label);
    for (const auto& a : g.accounts) rows_->addWidget(accountRow(a, wide_));
  }
}

}  // namespace cw
