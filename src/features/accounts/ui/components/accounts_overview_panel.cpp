/*
 * Fills one scrolling column with the total tiles and the bank, card and investment groups, all
 * read from the hub. A hub change asks for a rebuild at most once per turn; the rebuild hides the
 * content, lets fill empty and refill the column, and shows it again. Until the hub has loaded,
 * fill puts in a spinner and stops there. Rows and buttons are made anew on each full fill and
 * hold guarded pointers to the panel, so a late click or dialog result does nothing once the panel
 * is gone. The tile grid stands apart from this and rearranges itself from its own resize events.
 */
#include "features/accounts/ui/components/accounts_overview_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

#include "core/clock.h"
#include "features/accounts/accounts_hub_provider.h"
#include "features/accounts/accounts_overview_logic.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/choice_sheet.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

constexpr QRgb kOverviewBankFallback = 0xFF1F5FBF;
constexpr QRgb kOverviewCardFallback = 0xFFD32F2F;
constexpr QRgb kInvestmentGreen = 0xFF2E9D47;

// The sheet is bound to the object name, so the border and background stay on the tile and do not
// reach the labels inside it. Without a colour the value keeps the colour its label was made with.
QWidget* totalTile(const QString& label, const QString& value, std::optional<QColor> color) {
  auto* tile = new QWidget;
  tile->setObjectName(QStringLiteral("totalTile"));
  tile->setAttribute(Qt::WA_StyledBackground);
  setOwnStyleSheet(tile, QStringLiteral("#totalTile { border: 1px solid %1; border-radius: 14px; background: %2; }")
                          .arg(cssColor(appColors().outlineVariant), cssColor(appColors().surface)));
  auto* v = new QVBoxLayout(tile);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(4);
  QLabel* l = makeLabel(label, TextRole::BodySmall, true);
  l->setObjectName(QStringLiteral("tileLabel"));
  v->addWidget(l);
  QLabel* val = makeBoldLabel(value, TextRole::TitleLarge);
  val->setObjectName(QStringLiteral("tileValue"));
  if (color) setOwnStyleSheet(val, QStringLiteral("color: %1;").arg(cssColor(*color)));
  v->addWidget(val);
  return tile;
}

// The "Add account" choices; the dialog closes with the chosen key.
QWidget* addAccountChooser() {
  // The first string of each choice is the key that openAdd branches on. It tests for "bank" and
  // "card" and treats whatever else comes back as the investment account, so a fourth choice needs
  // a branch of its own there.
  return makeChoiceSheet(QStringLiteral("Add account"),
                         {{QStringLiteral("bank"), QStringLiteral("Bank account"), {}, MaterialIcon::AccountBalance},
                          {QStringLiteral("card"), QStringLiteral("Credit card"), {}, MaterialIcon::CreditCard},
                          {QStringLiteral("inv"), QStringLiteral("Investment account"), {}, MaterialIcon::TrendingUp}},
                         QStringLiteral("addAccountChooser"), QStringLiteral("addOption_"));
}

}  // namespace

// The tiles are placed once here, so they sit in the grid before the first resize event. The
// stored column count starts at 0, which lets this first call past the early return in place.
OverviewTotals::OverviewTotals(std::vector<QWidget*> tiles, QWidget* parent) : QWidget(parent), tiles_(std::move(tiles)) {
  setObjectName(QStringLiteral("overviewTotals"));
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(kOverviewTileGap);
  place(width());
}

void OverviewTotals::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  place(e->size().width());
}

void OverviewTotals::place(int width) {
  // Equal columns 10 apart: (width − (columns − 1) × 10) / columns each. The
  // tiles ask for no width of their own, so a narrow window never overflows.
  const int c = overviewTileColumns(width, int(tiles_.size()));
  // Resizing within the same column count ends here, as the column stretches already share out the
  // new width. Only a change of count moves tiles.
  if (c == columns_) return;
  columns_ = c;
  for (QWidget* t : tiles_) grid_->removeWidget(t);
  // A QGridLayout does not shrink its column count when widgets leave it. Going from four columns
  // to two, the old stretches on columns 2 and 3 would go on claiming half the width, so every
  // stretch is cleared before the used columns get theirs.
  for (int i = 0; i < grid_->columnCount(); ++i) grid_->setColumnStretch(i, 0);
  for (size_t i = 0; i < tiles_.size(); ++i) {
    tiles_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Tiles fill the grid row by row: with two columns, tile 3 goes to row 3 / 2 = 1, column 3 % 2
    // = 1.
    grid_->addWidget(tiles_[i], int(i) / c, int(i) % c);
  }
  for (int i = 0; i < c; ++i) grid_->setColumnStretch(i, 1);
}

// The extra children are kept as guarded pointers, because they outlive single fills and the
// caller may delete one in between; fill then skips it. The column has to exist before the rebuild
// at the end, which also gives the panel its spinner when the hub has nothing yet.
AccountsOverviewPanel::AccountsOverviewPanel(AccountsHubProvider* hub, std::vector<QWidget*> extraChildren,
                                             QWidget* parent)
    : QWidget(parent), hub_(hub) {
  setObjectName(QStringLiteral("AccountsOverviewPanel"));
  for (QWidget* w : extraChildren) extra_.emplace_back(w);
  column_ = addScrollColumn(this, QMargins(20, 16, 20, 24));
  // The hub's first reads land in one turn: the panel is built once for them.
  if (hub) connect(hub, &AccountsHubProvider::changed, this, [this] { rebuildSoon_.request(); });
  rebuild();
}

void AccountsOverviewPanel::rebuild() {
  // Filled hidden and shown whole in this turn, once the sheets are set:
  // shown one by one on the next, the header and the totals pushed the
  // groups down and the whole panel was painted again.
  QWidget* content = column_->parentWidget();
  // Read before hiding, since it would be false afterwards. In the constructor's call the content
  // is not on screen yet, so it is neither hidden nor shown here and simply appears with the
  // panel.
  const bool shown = content->isVisible();
  if (shown) content->hide();
  fill();
  if (shown) content->show();
}

void AccountsOverviewPanel::fill() {
  // Own sheets are set once the body is in place, not at every level it is
  // assembled in.
  StyleSheetBatch sheets;
  // The extra children belong to the caller: take them out before clearing.
  for (const QPointer<QWidget>& w : extra_)
    if (w) {
      // Both steps are needed: the first drops the layout's item, the second ends the parentage,
      // so that clearing the column cannot take the widget with it. On the first fill the widget
      // is not in the column yet and the removal does nothing.
      column_->removeWidget(w);
      w->setParent(nullptr);
    }
  clearLayoutLater(column_);
  // The guarded hub pointer is null once the hub is destroyed, and that case shows the spinner
  // too. The extra children stay out of the column on this path; a later fill that gets past this
  // check puts them back.
  if (!hub_ || !hub_->loaded()) {
    column_->addStretch(1);
    auto* spinner = new BusySpinner(32, appColors().primary);
    spinner->setObjectName(QStringLiteral("overviewLoading"));
    column_->addWidget(spinner, 0, Qt::AlignCenter);
    column_->addStretch(1);
    return;
  }
  column_->addWidget(header());
  column_->addSpacing(16);
  // Between one and four tiles result. Cash in bank is there even at zero, while the others depend
  // on there being cards, investments or a net worth figure, so someone with bank accounts alone
  // does not see a row of zeros.
  std::vector<QWidget*> tiles{totalTile(QStringLiteral("Cash in bank"), formatCurrency(hub_->cashInBank()), std::nullopt)};
  if (!hub_->cards().empty())
    tiles.push_back(totalTile(QStringLiteral("Owed on cards"), formatCurrency(hub_->owedOnCards()), appColors().error));
  if (!hub_->investments().empty())
    tiles.push_back(totalTile(QStringLiteral("Investments"), formatCurrency(hub_->investmentsTotal()), std::nullopt));
  if (hub_->netWorth())
    tiles.push_back(totalTile(QStringLiteral("Net worth"), formatCurrency(hub_->netWorth()->netWorth), std::nullopt));
  column_->addWidget(new OverviewTotals(std::move(tiles)));
  column_->addSpacing(18);
  // The bank group is added even without banks, because it then carries the prompt to add the
  // first one. The card and investment groups have no such empty form and are left out instead.
  column_->addWidget(bankGroup());
  if (!hub_->cards().empty()) column_->addWidget(cardGroup());
  if (!hub_->investments().empty()) column_->addWidget(investmentGroup());
  for (const QPointer<QWidget>& w : extra_)
    if (w) column_->addWidget(w);
  column_->addStretch(1);
}

// The flow layout has two items, the titles and the pair of buttons, so a narrow window wraps
// between them and not inside the pair.
QWidget* AccountsOverviewPanel::header() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("overviewHeader"));
  auto* flow = new FlowLayout(w, 12, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  auto* titles = new QWidget;
  auto* tv = new QVBoxLayout(titles);
  tv->setContentsMargins(0, 0, 24, 0);
  tv->setSpacing(0);
  tv->addWidget(makeLabel(QStringLiteral("Accounts"), TextRole::LabelSmall, true));
  tv->addWidget(makeBoldLabel(QStringLiteral("All accounts"), TextRole::HeadlineSmall));
  flow->addWidget(titles);
  QPointer<AccountsOverviewPanel> self(this);
  QPushButton* add = makeButton(QStringLiteral("Add account"), ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("overviewAdd"));
  add->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimary));
  connect(add, &QPushButton::clicked, this, [self] {
    if (self) self->openAdd();
  });
  QPushButton* snap = makeButton(QStringLiteral("Update snapshots"), ButtonVariant::Outlined);
  snap->setObjectName(QStringLiteral("overviewSnapshots"));
  snap->setIcon(materialIcon(MaterialIcon::AccountBalance, appColors().primary));
  connect(snap, &QPushButton::clicked, this, [self] {
    if (self) self->openSnapshot();
  });
  // The two buttons move under the titles together.
  auto* buttons = new QWidget;
  auto* bh = new QHBoxLayout(buttons);
  bh->setContentsMargins(0, 0, 0, 0);
  bh->setSpacing(8);
  bh->addWidget(add);
  bh->addWidget(snap);
  flow->addWidget(buttons);
  return w;
}

// Runs in two stages: the chooser returns a key, then the form for that key is opened. Closing the
// chooser without a pick gives no key and ends it. The panel is checked again because it may have
// been destroyed while the chooser was open.
void AccountsOverviewPanel::openAdd() {
  QPointer<AccountsOverviewPanel> self(this);
  openPickerAdaptive(this, addAccountChooser(), [self](const QVariant& result) {
    const std::optional<QString> key = pickedId(result);
    if (!self || !key) return;
    // The key is copied into the builder, which therefore does not depend on the chooser's result
    // still being alive when the form is made.
    openFormAdaptive(self, [key = *key](bool asDialog) -> QWidget* {
      if (key == QLatin1String("bank")) {
        AddEditBankAccountOptions o;
        o.asDialog = asDialog;
        return new AddEditBankAccountScreen(o);
      }
      // Cards and investment accounts are other features' forms.
      return ScreenRegistry::buildScreen(key == QLatin1String("card") ? QStringLiteral("AddEditCreditCardScreen")
                                                                      : QStringLiteral("AddEditInvestmentAccountScreen"),
                                         {{QStringLiteral("asDialog"), asDialog}});
    });
  });
}

void AccountsOverviewPanel::openSnapshot() {
  openFormAdaptive(this, [](bool asDialog) -> QWidget* {
    AddBankSnapshotOptions o;
    o.asDialog = asDialog;
    return new AddBankSnapshotScreen(o);
  });
}

// The rows come from the recently used banks, but the heading's sum and the number in the last row
// cover the hub's full figures, so they need not match what is listed. The empty case returns
// early with its own heading and no sum.
QWidget* AccountsOverviewPanel::bankGroup() {
  QPointer<AccountsOverviewPanel> self(this);
  if (hub_->banks().empty()) {
    auto* empty = new OverviewEmptyRow(
        QStringLiteral("No bank accounts yet. Add one to start tracking your True Available Balance."),
        QStringLiteral("Add bank account"), [self] {
          if (!self) return;
          openFormAdaptive(self, [](bool asDialog) -> QWidget* {
            AddEditBankAccountOptions o;
            o.asDialog = asDialog;
            return new AddEditBankAccountScreen(o);
          });
        });
    return new OverviewGroup(QStringLiteral("Bank accounts"), {empty});
  }
  std::vector<QWidget*> rows;
  // Taken once, so that all captions in the group measure their age from the same moment.
  const QDateTime now = clockNow();
  for (const AccountEstimatedBalance& e : hub_->recentBanks()) {
    const BankAccountWithSnapshot& a = e.account;
    OverviewAccountRowData d;
    d.color = QColor::fromRgba(parseCategoryColor(a.institutionPrimaryColor, kOverviewBankFallback));
    d.name = a.name;
    d.subtitle = a.institutionName.value_or(a.institution.value_or(QString()));
    // The missing date is tested first because both other chips read it. An account without a
    // snapshot therefore says "No snapshot" whatever its mismatch flag holds; with a date, the
    // flag decides between the plain and the "Unverified" wording.
    if (!a.lastSnapshotDate) d.chips.push_back(new MiniChip(QStringLiteral("No snapshot"), MiniTone::warn));
    else if (!e.hasMismatch)
      d.chips.push_back(new MiniChip(QStringLiteral("Snapshot ") + formatShortDate(*a.lastSnapshotDate), MiniTone::ok));
    else
      d.chips.push_back(new MiniChip(QStringLiteral("Unverified · ") + formatShortDate(*a.lastSnapshotDate), MiniTone::warn));
    if (!a.includeInTab) d.chips.push_back(new MiniChip(QStringLiteral("Not in TAB"), MiniTone::mute));
    d.amount = formatCurrency(e.estimatedBalance);
    d.amountCaption = QStringLiteral("available · ") + overviewUsedLabel(hub_->lastBankActivity(a.id), now);
    // The tap handler outlives this loop, so it takes its own copy of the id and not a reference
    // into the hub's list.
    const QString id = a.id;
    d.onTap = [self, id] {
      if (self) openAccountPage(self, id, AccountPageKind::bank);
    };
    rows.push_back(new OverviewAccountRow(d));
  }
  rows.push_back(new OverviewViewAll(
      QStringLiteral("View all ") + QString::number(hub_->banks().size()) + QStringLiteral(" bank accounts"), [self] {
        if (self) openAccountsSection(self, AccountSection::bankAccounts);
      }));
  return new OverviewGroup(QStringLiteral("Bank · recently used"), rows, formatCurrency(hub_->cashInBank()));
}

// Has no branch for an empty list, as fill calls it only when the hub has cards.
QWidget* AccountsOverviewPanel::cardGroup() {
  QPointer<AccountsOverviewPanel> self(this);
  const QDateTime now = clockNow();
  std::vector<QWidget*> rows;
  for (const CreditCardWithStats& card : hub_->recentCards()) {
    OverviewAccountRowData d;
    // What decides is whether the card has a colour set at all; the institution's colour is looked
    // at only when it has none.
    d.color =
        QColor::fromRgba(card.cardColor ? parseCategoryColor(card.cardColor, kOverviewCardFallback)
                                        : parseCategoryColor(card.institutionPrimaryColor, kOverviewCardFallback));
    d.name = card.name;
    d.subtitle = card.issuer.value_or(QString());
    if (card.dueDay) d.chips.push_back(new MiniChip(QStringLiteral("Due day ") + QString::number(*card.dueDay), MiniTone::mute));
    if (const auto used = overviewCardPercentUsed(card.pendingBilledTotal, card.creditLimit))
      d.chips.push_back(new MiniChip(QString::number(*used) + QStringLiteral("% used"), MiniTone::mute));
    d.amount = formatCurrency(card.pendingBilledTotal);
    // A card with no entry in the activity map passes an empty value to the label, and the
    // iterator is read only when it was found.
    const auto it = hub_->cardActivity().constFind(card.id);
    d.amountCaption = QStringLiteral("owed · ") +
                      overviewUsedLabel(it == hub_->cardActivity().constEnd() ? std::nullopt : std::optional(*it), now);
    const QString id = card.id;
    d.onTap = [self, id] {
      if (self) openAccountPage(self, id, AccountPageKind::card);
    };
    rows.push_back(new OverviewAccountRow(d));
  }
  rows.push_back(new OverviewViewAll(
      QStringLiteral("View all ") + QString::number(hub_->cards().size()) + QStringLiteral(" credit cards"), [self] {
        if (self) openAccountsSection(self, AccountSection::creditCards);
      }));
  return new OverviewGroup(QStringLiteral("Credit cards · recently used"), rows, formatCurrency(hub_->owedOnCards()));
}

// Lists every investment account, so unlike the other two groups it needs no "View all" row.
QWidget* AccountsOverviewPanel::investmentGroup() {
  QPointer<AccountsOverviewPanel> self(this);
  std::vector<QWidget*> rows;
  for (const InvestmentAccountWithSnapshot& inv : hub_->investments()) {
    const InvestmentOverviewFigures f = investmentOverviewFigures(inv);
    OverviewAccountRowData d;
    d.color = QColor::fromRgba(kInvestmentGreen);
    d.name = inv.account.name;
    d.subtitle = inv.account.institution.value_or(QString());
    if (f.change) d.chips.push_back(new MiniChip(*f.change, f.changeUp ? MiniTone::ok : MiniTone::warn));
    // An account without a current figure keeps its row and says so in words, so it cannot be
    // mistaken for a balance of zero. The caption below appears only when there is a snapshot date
    // to show.
    d.amount = f.current ? formatCurrency(*f.current) : QStringLiteral("No balance yet");
    if (inv.latestSnapshotDate) d.amountCaption = QStringLiteral("value · ") + formatShortDate(*inv.latestSnapshotDate);
    const QString id = inv.account.id;
    d.onTap = [self, id] {
      if (self) openInvestmentPage(self, id, std::nullopt);
    };
    rows.push_back(new OverviewAccountRow(d));
  }
  return new OverviewGroup(QStringLiteral("Investments"), rows, formatCurrency(hub_->investmentsTotal()));
}

}  // namespace cw
