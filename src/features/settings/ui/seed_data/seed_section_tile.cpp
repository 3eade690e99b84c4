/*
 * Shows one seed section as a tile that can be opened, with an Add button, a done mark and a
 * running bar. A fixed table gives each section its icon, texts and required sections, and the
 * constructor builds all the widgets from it once. After that, setState changes what shows for the
 * work and setExpanded opens or closes the details, independently of each other. The tile doesn't
 * track progress itself: a click goes to the callback, and the screen answers by calling setState.
 */
#include "features/settings/ui/seed_data/seed_section_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/settings/ui/seed_data/seed_ui_parts.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

using S = SeedSection;

// The fixed content of one tile. The texts are string literals, which last as long as the program,
// so the bare pointers need no owner; they become QStrings through fromUtf8 where a label is made.
struct SectionDef {
  MaterialIcon icon;
  const char* title;
  const char* subtitle;
  std::vector<const char*> details;
  // Sections whose data this one builds on, shown as chips in the details. The underscore is
  // needed because the plain word is a keyword from C++20 on.
  std::vector<S> requires_;
};

// Fixed display texts: they describe the sections, they are not counted.
const SectionDef& def(S s) {
  // Built on the first call and kept until the program ends, so the returned references stay
  // valid. Numbers in a subtitle have to agree with its detail lines by hand: the bank
  // transactions add up as 15 + 12 + 9 + 5 + 8 + 10 + 4 + 5 = 68, and the card charges as 23 + 23
  // + 15 + 13 = 74. A change to what a section generates needs the same change here.
  static const std::map<S, SectionDef> defs = {
      {S::bankAccounts,
       {MaterialIcon::AccountBalance,
        "Bank Accounts",
        "3 accounts with 4 quarterly balance snapshots each",
        {"Chase Checking -- primary, inst-chase", "Ally Savings -- 4.35% APY", "PenFed Checking -- secondary"},
        {}}},
      {S::creditCards,
       {MaterialIcon::CreditCard,
        "Credit Cards & Rewards",
        "4 cards with reward rates pre-configured",
        {"Chase Sapphire Preferred -- 3% dining/grocery, 2% gas, 1% base", "Citi Double Cash -- 2% on all purchases",
         "Amazon Prime Visa -- 5% Amazon, 2% Whole Foods, 1% base",
         "Discover it Cash Back -- 5% rotating (grocery + entertainment)"},
        {}}},
      {S::income,
       {MaterialIcon::Payments,
        "Income",
        "8 bi-weekly paychecks from Quillmere Inc.",
        {"$4,000 gross / $3,125 net per paycheck", "Deposited to Chase Checking", "Covers the full 3.5-month period"},
        {S::bankAccounts}}},
      {S::bankTransactions,
       {seed_glyph::kReceiptLong,
        "Bank Transactions",
        "68 expenses across Chase Checking",
        {"Grocery (15) -- Kroger, Walmart, Publix, Aldi, Whole Foods",
         "Gas (12) -- Shell, BP, ExxonMobil, Chevron, Speedway", "Utilities (9) -- Comcast, Duke Energy, City Water",
         "Healthcare (5) -- CVS, Urgent Care, Walgreens, Dental",
         "Entertainment (8) -- AMC, Home Depot, Best Buy, Barnes & Noble",
         "Shopping (10) -- Target, Costco, Petco, Dollar Tree",
         "Personal Care (4) -- Great Clips, Sports Clips, Supercuts",
         "Misc (5) -- Parking, DMV, Office Depot, Dry Cleaners, UPS"},
        {S::bankAccounts}}},
      {S::ccCharges,
       {MaterialIcon::Receipt,
        "CC Charges & Payments",
        "74 CC charges + 13 payments across all 4 cards",
        {"Chase Sapphire -- 23 charges (dining, travel, YouTube Premium)",
         "Citi Double Cash -- 23 charges (shopping, Spotify, Planet Fitness, Hulu)",
         "Amazon Prime Visa -- 15 charges (Amazon, Whole Foods, Amazon Prime)",
         "Discover it -- 13 charges (AMC, Google Play, Netflix, iCloud)", "13 CC payments from Chase Checking"},
        {S::bankAccounts, S::creditCards}}},
      {S::loans,
       {MaterialIcon::AccountBalance,
        "Loans",
        "2 loans with payment history + 1 loan given",
        {"2021 Toyota Camry -- Toyota Financial, $18,450 bal, $385/mo, 4 payments",
         "Federal Student Loan -- MOHELA, $22,800 bal, $287/mo, 4 payments",
         "Loan given: Sam Whitfield $2,000 (personal -- car repair)"},
        {}}},
      {S::investments,
       {seed_glyph::kShowChart,
        "Investments",
        "2 accounts with snapshots and 401k contributions",
        {"Fidelity 401(k) -- 3 quarterly snapshots + 3 contribution periods",
         "Vanguard Roth IRA -- 3 quarterly snapshots"},
        {}}},
      {S::savingsGoals,
       {MaterialIcon::Savings,
        "Savings Analysis",
        "4 goals on 3 accounts, with tagged transfers",
        {"Emergency Fund + Europe Vacation share the savings account", "3 transfers tagged to Europe Vacation",
         "High Yield Reserve follows the Discover account", "Knee Surgery follows a new HSA"},
        {S::bankAccounts}}},
      {S::subscriptions,
       {MaterialIcon::Autorenew,
        "Subscriptions",
        "7 recurring digital services linked to cards",
        {"Netflix $15.99 -- Discover it", "Spotify $9.99 -- Citi Double Cash",
         "Amazon Prime $14.99 -- Amazon Prime Visa", "Planet Fitness $24.99 -- Citi Double Cash",
         "iCloud Storage $2.99 -- Discover it", "Hulu $7.99 -- Citi Double Cash",
         "YouTube Premium $13.99 -- Chase Sapphire"},
        {S::creditCards}}},
      {S::recurringBills,
       {seed_glyph::kReceiptLong,
        "Scheduled Payments",
        "7 monthly fixed bills with due dates",
        {"Rent $1,200 -- auto-debit on the 1st", "Electric (Duke Energy) $85 -- 15th",
         "Internet (Xfinity) $64.99 -- 8th", "Car Insurance (State Farm) $124.50 -- 20th",
         "Phone Bill (T-Mobile) $55 -- 12th", "Water & Sewer $42 -- 22nd", "Renters Insurance $18 -- 5th"},
        {S::bankAccounts}}},
      {S::extendedHistory,
       {seed_glyph::kHistory,
        "2-Year History + Quests",
        "24 months of income, expenses, savings, and loan payments",
        {"2 paychecks/month ($7,000-7,500 net) for year-2 and year-1",
         "9 expense records/month: rent, groceries, gas, dining, utilities, etc.",
         "1 savings entry/month to an emergency fund goal", "1 loan payment/month for a rent history record",
         "Year-in-Review shows 2 full years with YoY income growth", "FIRE calc gets 24 months of average expense data",
         "Starter track + base quests marked complete; builder 50%"},
        {S::bankAccounts}}},
  };
  // at() throws std::out_of_range for a section without an entry, so a new SeedSection value needs
  // one before a tile can be built or its title asked for.
  return defs.at(s);
}

}  // namespace

// The same text heads the section's own tile and names it on the chips of tiles that require it,
// so the two can't drift apart.
QString SeedSectionTile::title(SeedSection section) { return QString::fromUtf8(def(section).title); }

SeedSectionTile::SeedSectionTile(SeedSection section, std::function<void()> onAdd, QWidget* parent)
    : CardFrame(parent), section_(section) {
  const SectionDef& d = def(section);
  const ColorScheme& c = appColors();
  setRadius(12);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* head = new QHBoxLayout;
  head->setContentsMargins(16, 10, 8, 10);
  head->setSpacing(12);
  icon_ = new IconView(d.icon, 24, c.onSurfaceVariant);
  head->addWidget(icon_, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* titleLabel = makeBoldLabel(QString::fromUtf8(d.title), TextRole::TitleSmall);
  texts->addWidget(titleLabel);
  texts->addWidget(makeWrappedLabel(QString::fromUtf8(d.subtitle), TextRole::BodySmall, true));
  head->addLayout(texts, 1);
  add_ = makeButton(QStringLiteral("Add"), ButtonVariant::Tonal);
  add_->setObjectName(QStringLiteral("seedAdd"));
  connect(add_, &QPushButton::clicked, this, [onAdd = std::move(onAdd)] {
    // The callback may be empty, and calling an empty std::function would throw.
    if (onAdd) onAdd();
  });
  head->addWidget(add_, 0, Qt::AlignVCenter);
  check_ = new IconView(MaterialIcon::CheckCircle, 20, c.primary);
  check_->setObjectName(QStringLiteral("seedDone"));
  head->addWidget(check_, 0, Qt::AlignVCenter);
  expand_ = makeIconButton(MaterialIcon::ExpandMore, QStringLiteral("Details"), true);
  expand_->setObjectName(QStringLiteral("seedExpand"));
  // Flips the current state, so the one button both opens and closes the details.
  connect(expand_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
  head->addWidget(expand_, 0, Qt::AlignVCenter);
  column->addLayout(head);

  details_ = new QWidget;
  auto* detailColumn = new QVBoxLayout(details_);
  detailColumn->setContentsMargins(16, 0, 16, 12);
  detailColumn->setSpacing(4);
  detailColumn->addWidget(makeDivider());
  // The dash is added here, so the table's lines hold only their own text.
  for (const char* line : d.details)
    detailColumn->addWidget(makeWrappedLabel(QStringLiteral("- ") + QString::fromUtf8(line), TextRole::BodySmall));
  // Sections that stand alone, such as loans, get no "Requires:" row. The card charges get two
  // chips, one for bank accounts and one for credit cards.
  if (!d.requires_.empty()) {
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(chips, 6, 4);
    flow->setContentsMargins(0, 4, 0, 0);
    flow->addWidget(makeLabel(QStringLiteral("Requires:"), TextRole::LabelMedium, true));
    for (SeedSection r : d.requires_) {
      // "&" is text here, not a shortcut mark.
      auto* chip = new ChipButton(title(r));
      chip->setObjectName(QStringLiteral("seedRequires"));
      // Information only: adding never checks it.
      chip->setFocusPolicy(Qt::NoFocus);
      // Goes with the focus policy above: that one keeps the keyboard off the chip, this one the
      // mouse, so it never acts as a button.
      chip->setAttribute(Qt::WA_TransparentForMouseEvents);
      flow->addWidget(chip);
    }
    detailColumn->addWidget(chips);
  }
  // The details start closed and stay built while hidden, so opening them only changes visibility.
  details_->setVisible(false);
  column->addWidget(details_);

  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("seedRunning"));
  // An empty range makes a busy indicator: the section's count is known only when its work is
  // over, so there is no share to show.
  bar_->setRange(0, 0);
  bar_->setTextVisible(false);
  bar_->setFixedHeight(3);
  bar_->setStyleSheet(QStringLiteral("QProgressBar { background: transparent; max-height: 3px; }"));
  bar_->setVisible(false);
  column->addWidget(bar_);
  // Puts the tile in its idle look. It has to come last, because setState works on the icon, the
  // button, the check mark and the bar made above.
  setState(false, false, false);
}

// Takes the full state on each call and keeps none of it, so calls can come in any order. While
// loans runs and income was added before, loans gets (false, true, true): a bar and a disabled
// Add. Income gets (true, false, true): the check mark and no button. When loans succeeds it gets
// (true, false, false).
void SeedSectionTile::setState(bool done, bool running, bool busy) {
  const ColorScheme& c = appColors();
  if (done) {
    setBorder(seedWithAlpha(c.primary, 102), 1);
    setFill(seedWithAlpha(c.primaryContainer, 38));
    icon_->setColor(c.primary);
  } else {
    // Sets back all that the done look changed, which is needed when "Clear All" empties the
    // screen's marks and the same tile goes back to not added.
    setBorder(c.outlineVariant, 1);
    setFill(c.surfaceContainerLow);
    icon_->setColor(c.onSurfaceVariant);
  }
  // Add and the check mark take turns, so a section already added can't be started again from its
  // tile during this visit, which would duplicate transactions.
  add_->setVisible(!done);
  add_->setEnabled(!busy);
  check_->setVisible(done);
  // Tied to this tile's own run and not to `busy`, so the other tiles lose their Add button's
  // response but show no bar.
  bar_->setVisible(running);
  update();
}

// Sets the state outright instead of flipping it, so a repeated call with the same value changes
// nothing. The arrow is drawn anew each time to show what the next click does: up to close, down
// to open.
void SeedSectionTile::setExpanded(bool expanded) {
  expanded_ = expanded;
  details_->setVisible(expanded);
  expand_->setIcon(
      materialIcon(expanded ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, appColors().onSurfaceVariant));
}

}  // namespace cw
