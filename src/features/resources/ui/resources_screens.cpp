/*
 * Builds the pages that explain money topics and lead to outside help: a hub, articles, a credit
 * card finder, credit monitoring, job links and government links. Each constructor lays out its
 * page from constant text, adding widgets to the column that makeResourcePage returns. Control
 * leaves a page in three ways: hub rows push a named route, article rows push a widget onto the
 * PageHost, and links go to launchExternalUrl. Only the card finder keeps state of its own, a
 * chosen goal, whose key ties a radio button to a recommendation.
 */
#include "features/resources/ui/resources_screens.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "features/resources/ui/resource_links.h"
#include "features/resources/ui/resources_widgets.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The cast lets a number serve as a MaterialIcon without a named enumerator. The compiler does not
// check that the number stands for an icon, so a typing slip shows only on screen.
constexpr auto kCreditScoreIcon = static_cast<MaterialIcon>(0xeff1);
constexpr auto kWorkIcon = static_cast<MaterialIcon>(0xe8f9);
constexpr auto kSideIncomeIcon = static_cast<MaterialIcon>(0xe0f0);
constexpr auto kSecurityIcon = static_cast<MaterialIcon>(0xe32a);
constexpr auto kMoneyIcon = static_cast<MaterialIcon>(0xe227);
constexpr auto kTrendingUpIcon = static_cast<MaterialIcon>(0xe8e5);
constexpr auto kReceiptIcon = static_cast<MaterialIcon>(0xe8b0);

// Looks up the root navigator at the moment of the tap; if there is none, the tap does nothing.
// The route is a bare string that has to match the route table exactly, and a misspelt one still
// compiles.
void pushResourceRoute(const char* route) {
  if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(QString::fromLatin1(route));
}

// Text fields are UTF-8 literals. link points at a constant in resource_links instead of holding a
// copy, so that constant has to exist by the time addLinkRows reads it.
struct LinkItem {
  const char* title;
  const char* description;
  const QUrl* link;
};

// Adds one header and then a row per item, in list order. screen is both the place where a failed
// link reports its error and the owner of the page that column belongs to, so callers pass the two
// from the same screen.
void addLinkRows(QWidget* screen, QVBoxLayout* column, const char* section, std::initializer_list<LinkItem> items) {
  column->addWidget(resources::makeSectionHeader(QString::fromUtf8(section)));
  for (const LinkItem& item : items) {
    // Copies the QUrl because the tap comes long after this call, when the braced list behind
    // items is gone. The lambda can keep screen as a raw pointer, since the row sits inside that
    // screen's widget tree and is destroyed with it.
    const QUrl link = *item.link;
    column->addWidget(resources::makeResourceRow(MaterialIcon::OpenInNew, QString::fromUtf8(item.title),
                                                 QString::fromUtf8(item.description),
                                                 [screen, link] { launchExternalUrl(screen, link); }));
  }
}

// body is shown as plain text: each \n starts a new paragraph block, \n\n leaves an empty one
// between two paragraphs, and a leading "- " stays as typed. HTML or Markdown in it would appear
// literally.
struct Article {
  MaterialIcon icon;
  const char* title;
  const char* subtitle;
  const char* body;
};

// An article is identified by its position: a list row remembers its index and articlePage looks
// the entry up again. Reordering the array therefore reorders the list with no other change.
// Adding or removing an entry also calls for a new number in the hub's subtitle, which spells out
// "8 articles" as text.
const Article kArticles[] = {
    {MaterialIcon::Savings, "The 50/30/20 Rule", "Split your after-tax income into needs, wants, and savings.",
     "The 50/30/20 rule divides your take-home pay into three buckets:\n\n"
     "- 50% for needs: rent or mortgage, groceries, utilities and minimum debt payments.\n"
     "- 30% for wants: dining out, entertainment and subscriptions.\n"
     "- 20% for savings and paying down debt beyond the minimums.\n\n"
     "A target like this works without tracking every dollar: you only check that each bucket stays near its share.\n\n"
     "If your needs take more than 50%, look at your fixed costs first (housing, car, insurance). Cutting wants helps, "
     "but the big numbers live in the fixed costs.\n\n"
     "The analytics screen shows your own 50/30/20 breakdown from the spending you record."},
    {kSecurityIcon, "The Emergency Fund", "3-6 months of expenses in a liquid, high-yield savings account.",
     "An emergency fund covers the surprises: a job loss, a car repair, a medical bill. It keeps one bad month from "
     "turning into credit card debt.\n\n"
     "- Aim first for 3 months of essential expenses, then build toward 6.\n"
     "- Keep it in a high-yield savings account, ideally at a separate bank so it is not too easy to dip into. Many "
     "online banks pay 4-5% APY.\n"
     "- Never invest it. The money must be available within 1-2 business days, whatever the markets do."},
    {MaterialIcon::CreditCard, "Credit Cards: Friend or Foe?", "Credit cards are powerful tools - when paid in full every month.",
     "Used well, a credit card builds your credit history, protects you against fraud, earns rewards and adds "
     "purchase protections that debit cards lack.\n\n"
     "The one rule: pay the full statement balance every month. Card APRs average 20-25%, so a carried balance "
     "quickly costs more than any reward earns.\n\n"
     "The app warns you when your card spending approaches the income it predicts for the next two weeks, so you can "
     "slow down before a balance gets away from you."},
    {MaterialIcon::TrendingDown, "Understanding APR vs APY", "APR is what you pay on debt. APY is what you earn on savings.",
     "APR (annual percentage rate) is the yearly cost of borrowing. A card at 20% APR charges about 1.67% a month on "
     "the balance you carry.\n\n"
     "APY (annual percentage yield) is what savings earn in a year, including compounding, so it is the honest figure "
     "to compare accounts by.\n\n"
     "A savings APY should at least beat inflation (about 3%); otherwise your money loses buying power while it sits."},
    {kMoneyIcon, "Debt Payoff Strategies", "Avalanche vs. snowball - which works better for you.",
     "Both methods pay the minimum on every debt and put all extra money toward one of them.\n\n"
     "- Avalanche: the extra goes to the highest APR first. It costs the least interest.\n"
     "- Snowball: the extra goes to the smallest balance first. Each paid-off debt is a quick win that keeps you "
     "going.\n\n"
     "The best strategy is the one you stick to. The loan payoff calculator shows the payoff date and the total "
     "interest of both, side by side."},
    {MaterialIcon::AccountBalance, "High-Yield Savings Accounts", "HYSAs earn 10-50x more than traditional savings accounts.",
     "Big banks often pay 0.01-0.05% APY on savings; online banks pay 4.5-5.0%. Both are FDIC insured up to $250,000 "
     "per depositor and bank.\n\n"
     "A high-yield savings account is best for:\n\n"
     "- your emergency fund,\n"
     "- short-term goals,\n"
     "- money you need within 1-3 years.\n\n"
     "It is not a tool for long-term investing. The app tracks your savings APY and reminds you to update it when "
     "rates change."},
    {kTrendingUpIcon, "Starting to Invest", "Index funds, time in market, and why starting early matters.",
     "Time matters more than wealth. $100 a month at 7% grows to about $17,000 in 10 years, $52,000 in 20 and "
     "$121,000 in 30.\n\n"
     "Over the last 90 years the S&P 500 returned about 10% a year, or 7% after inflation.\n\n"
     "A beginner's path:\n\n"
     "- Take your employer's full 401k match.\n"
     "- Build a 3-month emergency fund.\n"
     "- Open a Roth IRA (the 2025 limit is $7,000 a year).\n"
     "- Invest in a total-market index fund.\n\n"
     "Aim to own the market, not to beat it."},
    {kReceiptIcon, "Tax Basics for W-2 Employees", "W-4, withholding, refunds, and what to do with a tax bill.",
     "Your W-4 tells your employer how much tax to withhold. Withhold too much and you get a big refund, which is an "
     "interest-free loan to the government; withhold too little and you owe at filing time.\n\n"
     "The 2025 standard deduction is $15,000 for single filers and $30,000 for married couples filing jointly.\n\n"
     "Key deductions and credits:\n\n"
     "- 401k and HSA contributions lower your taxable income.\n"
     "- The Child Tax Credit is worth $2,000 per child.\n"
     "- The Earned Income Tax Credit helps low and moderate incomes.\n\n"
     "With income under $84,000 you can file for free through IRS Free File, or get help at a volunteer tax "
     "assistance site."},
};

// key is internal: it forms the radio button's object name and selects the recommendation. title
// and subtitle are what the user reads.
struct GoalOption {
  const char* key;
  const char* title;
  const char* subtitle;
};
// Array order is the order on screen. Each key here has a partner in kRecommendations; a new goal
// needs an entry in both tables, or picking it leaves the recommendation area as it was.
const GoalOption kGoals[] = {
    {"cashback", "Cash back on everyday spending", "Groceries, gas, dining"},
    {"travel", "Travel rewards", "Flights, hotels, points"},
    {"build_credit", "Build or rebuild credit", "No credit history or poor credit"},
    {"balance_transfer", "Pay down existing credit card debt", "Move high-interest balance to 0% APR"},
    {"business", "Business expenses", "Office supplies, software, travel"},
};

// features does not own its strings, as an initializer_list only refers to an array elsewhere.
// That works for kRecommendations because the lists are written inside a static array's
// initializer, which gives their arrays the same lifetime. A Recommendation filled by assigning a
// temporary list would be left dangling.
struct Recommendation {
  const char* key;
  const char* title;
  const char* description;
  std::initializer_list<const char*> features;
};
// The order here has no effect on screen, as entries are found by key. The search stops at the
// first match, so a second entry with the same key would go unseen.
const Recommendation kRecommendations[] = {
    {"cashback", "Flat-rate or category cash-back card",
     "A flat 2% card rewards everything equally. Category cards pay 3-5% on rotating or fixed categories like groceries "
     "and gas.",
     {"No annual fee (or fee offset by rewards)", "2%+ on all purchases OR 3-5% on your top spending categories",
      "No minimum redemption threshold"}},
    {"travel", "Travel rewards card",
     "Travel cards earn points/miles worth 1-2\u00a2 each. Premium cards (annual fee $95-$695) include perks like lounge "
     "access and travel credits.",
     {"Sign-up bonus (often worth $500-$1,000 in travel)", "No foreign transaction fees",
      "Transfer partners (airlines, hotels)", "Travel protection and trip delay insurance"}},
    {"build_credit", "Secured credit card",
     "Secured cards require a deposit that becomes your credit limit. Use it for small purchases, pay in full monthly, "
     "and your score will grow.",
     {"Reports to all 3 credit bureaus", "Upgrade path to unsecured card after 12 months", "No (or low) annual fee"}},
    {"balance_transfer", "0% APR balance transfer card",
     "These cards offer 0% APR for 12-21 months. There is usually a 3-5% transfer fee - calculate fee vs. interest saved.",
     {"15+ months of 0% APR", "Low or waived balance transfer fee", "No annual fee"}},
    {"business", "Small business credit card",
     "Business cards offer higher limits and category rewards tailored to business spending. They also separate "
     "business from personal expenses.",
     {"High rewards on office supplies, advertising, and travel", "Employee cards with spending controls",
      "Expense tracking and reporting tools"}},
};

}  // namespace

// The rows carry route strings only, so the hub neither creates the other screens nor depends on
// their classes. A destination is built when its route is opened, not while the hub is.
ResourcesHubScreen::ResourcesHubScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("resourcesHubScreen"));
  QVBoxLayout* column = resources::makeResourcePage(this, QStringLiteral("Financial Resources"));
  column->addWidget(resources::makeSectionHeader(QStringLiteral("Learning & Education")));
  column->addWidget(resources::makeResourceRow(MaterialIcon::School, QStringLiteral("Financial Education"),
                                               QStringLiteral("8 articles on budgeting, saving, and debt"),
                                               [] { pushResourceRoute("/resources/education"); }));
  column->addWidget(resources::makeSectionHeader(QStringLiteral("Credit")));
  column->addWidget(
      resources::makeResourceRow(kCreditScoreIcon, QStringLiteral("Find the Right Credit Card"),
                                 QStringLiteral("Compare reward types - cash back, travel, secured, and more"),
                                 [] { pushResourceRoute("/resources/credit-cards"); }));
  column->addWidget(resources::makeResourceRow(MaterialIcon::VerifiedUser, QStringLiteral("Free Credit Monitoring"),
                                               QStringLiteral("Check your credit score at no cost"),
                                               [] { pushResourceRoute("/resources/credit-monitoring"); }));
  column->addWidget(resources::makeSectionHeader(QStringLiteral("Income & Employment")));
  column->addWidget(resources::makeResourceRow(kWorkIcon, QStringLiteral("Income & Job Resources"),
                                               QStringLiteral("Side income ideas, job boards, and gig platforms"),
                                               [] { pushResourceRoute("/resources/jobs"); }));
  column->addWidget(resources::makeSectionHeader(QStringLiteral("Government Tools")));
  column->addWidget(resources::makeResourceRow(MaterialIcon::AccountBalance,
                                               QStringLiteral("Government Financial Tools"),
                                               QStringLiteral("IRS, SSA, Benefits.gov, and student loan resources"),
                                               [] { pushResourceRoute("/resources/government-tools"); }));
  column->addWidget(resources::makeClosingNote(
      QStringLiteral("External links open in your browser. Coinwren does not receive any data from these sites.")));
  // The stretch takes up the spare height, so in a tall window the rows stay packed at the top
  // instead of spreading out. It has to be the last item added; the other pages end the same way.
  column->addStretch(1);
}

// Taken from the array itself, so the list and its loop follow the table when articles are added.
int FinancialEducationScreen::articleCount() { return int(std::size(kArticles)); }

// index has to lie in 0 to articleCount() - 1, which is 0 to 7 for the present table, as it goes
// straight into the array. The page is returned without a parent, so the caller has to hand it to
// an owner, as the list does with pushPage.
QWidget* FinancialEducationScreen::articlePage(int index) {
  const Article& a = kArticles[index];
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("articlePage"));
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(makeScreenAppBar(page, QString::fromUtf8(a.title), true));
  auto* body = new QTextEdit;
  body->setObjectName(QStringLiteral("articleBody"));
  body->setReadOnly(true);
  body->setFrameShape(QFrame::NoFrame);
  // The selector names the object, which keeps the rule on this editor and off its child widgets.
  // It depends on the object name set above.
  body->setStyleSheet(QStringLiteral("QTextEdit#articleBody { border: none; background: transparent; }"));
  // Lets the reader select text with the mouse without showing a text caret.
  body->setTextInteractionFlags(Qt::TextSelectableByMouse);
  body->setFont(textFont(TextRole::BodyLarge));
  body->setPlainText(QString::fromUtf8(a.body));
  body->document()->setDocumentMargin(16);
  // Line height is a property of the text blocks, so this step has to come after setPlainText has
  // created them. Selecting the whole document makes the change reach each paragraph, and merging
  // sets the line height alone while leaving the rest of the block format as it was.
  QTextCursor cursor(body->document());
  cursor.select(QTextCursor::Document);
  QTextBlockFormat spacing;
  spacing.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
  cursor.mergeBlockFormat(spacing);
  outer->addWidget(body, 1);
  return page;
}

// Lists the articles in table order, building titles and subtitles only. An article's page is
// created when its row is tapped, and again on each further tap.
FinancialEducationScreen::FinancialEducationScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("financialEducationScreen"));
  QVBoxLayout* column = resources::makeResourcePage(this, QStringLiteral("Financial Education"));
  for (int i = 0; i < articleCount(); ++i) {
    // Dividers stand between rows, not around them: 8 articles get 7 dividers, with none above the
    // first.
    if (i > 0) {
      QFrame* divider = makeDivider();
      divider->setContentsMargins(16, 0, 0, 0);
      column->addWidget(divider);
    }
    const Article& a = kArticles[i];
    column->addWidget(
        resources::makeResourceRow(a.icon, QString::fromUtf8(a.title), QString::fromUtf8(a.subtitle), [this, i] {
          // i is captured by value, as the loop variable is gone by the time of a tap. The host is
          // looked up here and not in the constructor because a registered screen is created
          // without a parent and is placed in a host later. If no host is found, the tap has no
          // effect.
          if (PageHost* host = PageHost::of(this)) host->pushPage(articlePage(i));
        }));
  }
  column->addStretch(1);
}

// Shows the goals as radio buttons, followed by an area that stays empty until one is picked.
// Nothing is preselected, so selectedGoal() has no value on a new screen.
CreditCardFinderScreen::CreditCardFinderScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("creditCardFinderScreen"));
  QVBoxLayout* column = resources::makeResourcePage(this, QStringLiteral("Find the Right Card"));
  column->addWidget(makeBoldLabel(QStringLiteral("What is your primary goal?"), TextRole::TitleMedium));
  // The group makes the buttons exclusive, so checking one unchecks the previous one. It is a
  // child of the screen but does not own the buttons, which belong to the page they are laid out
  // in.
  auto* group = new QButtonGroup(this);
  for (const GoalOption& g : kGoals) {
    auto* option = new QRadioButton(QString::fromUtf8(g.title));
    // selectGoal finds the button again by this name, for example "goal_travel" for the key
    // "travel", so both places have to build it the same way.
    option->setObjectName(QStringLiteral("goal_") + QString::fromLatin1(g.key));
    group->addButton(option);
    column->addWidget(option);
    QLabel* sub = makeLabel(QString::fromUtf8(g.subtitle), TextRole::BodySmall, true);
    // The left margin indents the subtitle past the radio indicator, so that it reads as part of
    // the title above.
    sub->setContentsMargins(28, 0, 0, 6);
    column->addWidget(sub);
    const QString key = QString::fromLatin1(g.key);
    // Moving from one goal to another emits toggled twice, once for the button going off and once
    // for the one going on; the test on the flag lets only the latter choose a goal. Unlike
    // clicked, toggled also fires when code calls setChecked, which selectGoal relies on.
    connect(option, &QRadioButton::toggled, this, [this, key](bool on) {
      if (on) selectGoal(key);
    });
  }
  // Created after the buttons are connected, which is fine because no button is checked during
  // construction and selectGoal cannot run before this is set. addLayout then makes it part of the
  // page, which owns it from there on.
  recommendation_ = new QVBoxLayout;
  recommendation_->setSpacing(6);
  column->addLayout(recommendation_);
  column->addStretch(1);
}

// Reached in two ways: from a radio button that was just checked, or by a direct call with a key.
// Both end with the button checked, selected_ set and one card for that goal.
void CreditCardFinderScreen::selectGoal(const QString& key) {
  const auto found = std::find_if(std::begin(kRecommendations), std::end(kRecommendations),
                                  [&](const Recommendation& r) { return key == QLatin1String(r.key); });
  // An unknown key returns before anything is changed, so the earlier choice, its button and its
  // card all stay.
  if (found == std::end(kRecommendations)) return;
  selected_ = key;
  // On a direct call with "travel" the button is still off, so setChecked emits toggled and this
  // method runs again, nested, for the same key. The inner run finds the button checked, adds a
  // card and returns; the outer run then continues below. When the user clicked, the button is
  // already on and there is no second run.
  if (auto* option = findChild<QRadioButton*>(QStringLiteral("goal_") + key); option && !option->isChecked())
    option->setChecked(true);
  // Has to come after the button is checked: the nested run may just have added a card, and
  // clearing any earlier would leave that card beside the one built below.
  clearLayoutLater(recommendation_);
  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("recommendationCard"));
  auto* inner = new QVBoxLayout(card);
  inner->setContentsMargins(0, 8, 0, 0);
  inner->setSpacing(8);
  inner->addWidget(makeDivider());
  // The title is placed inside markup, so it is escaped first; otherwise a character such as & or
  // < in the table could be read as HTML.
  QLabel* title = makeWrappedLabel(QStringLiteral("Recommended: <b>") + QString::fromUtf8(found->title).toHtmlEscaped() +
                                       QStringLiteral("</b>"),
                                   TextRole::TitleSmall);
  title->setObjectName(QStringLiteral("recommendationTitle"));
  // States the format outright instead of leaving the label to guess from its content whether the
  // text is markup.
  title->setTextFormat(Qt::RichText);
  inner->addWidget(title);
  inner->addWidget(makeWrappedLabel(QString::fromUtf8(found->description), TextRole::BodyMedium));
  inner->addWidget(makeBoldLabel(QStringLiteral("What to look for:"), TextRole::BodyMedium));
  for (const char* feature : found->features) {
    QLabel* line = makeWrappedLabel(QStringLiteral("- ") + QString::fromUtf8(feature), TextRole::BodyMedium);
    // The lines share one object name, so a search by it has to collect several children and not
    // just the first.
    line->setObjectName(QStringLiteral("recommendationFeature"));
    inner->addWidget(line);
  }
  recommendation_->addWidget(card);
  // Follows addWidget, which gives the card its parent; shown before that, it would open as a
  // window of its own. The explicit call is there because the card joins a page that is usually on
  // screen already.
  card->show();
}

// Lays out one card per service between two info cards. Colors are read once and written into
// style strings and icons here, so those keep the colors in force when the screen was built.
CreditMonitoringScreen::CreditMonitoringScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("creditMonitoringScreen"));
  const ColorScheme& c = appColors();
  QVBoxLayout* column = resources::makeResourcePage(this, QStringLiteral("Free Credit Monitoring"));
  // Replaces the spacing of 4 set by makeResourcePage, as cards with a background need more room
  // between them than plain rows.
  column->setSpacing(12);
  column->addWidget(resources::makeInfoCard(
      QStringLiteral("Your credit score is a 3-digit number (300-850) that lenders use to evaluate creditworthiness. You "
                     "are entitled to a free credit report from each bureau once per year - and several services offer "
                     "free ongoing monitoring."),
      c.primary));
  // A type local to the constructor, as nothing else needs it. bureaus is finished display text,
  // shown after "Bureau: ", not a list that gets split.
  struct Service {
    const char* name;
    const char* description;
    const char* bureaus;
    const QUrl* link;
  };
  const Service services[] = {
      {"AnnualCreditReport.com",
       "The official free credit report site authorized by federal law. Get your full report from Equifax, Experian, "
       "and TransUnion once per year each.",
       "Equifax, Experian, TransUnion", &resource_links::annualCreditReport},
      {"Credit Karma", "Free credit score and monitoring from TransUnion and Equifax. Updates weekly. No credit card required.",
       "TransUnion, Equifax", &resource_links::creditKarma},
      {"Experian Free",
       "Free Experian credit score and monitoring with monthly updates. Also offers a paid tier with 3-bureau monitoring.",
       "Experian", &resource_links::experianFree},
      {"Discover Credit Scorecard",
       "Free FICO score from Experian - open to anyone, even non-Discover customers. No credit card required.",
       "Experian (FICO)", &resource_links::discoverScorecard},
  };
  for (const Service& s : services) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("serviceCard"));
    // With the #serviceCard selector the background and rounded corners apply to the card alone; a
    // rule without a selector would also reach the labels and the button inside it.
    card->setStyleSheet(QStringLiteral("#serviceCard { background: %1; border-radius: 12px; }").arg(cssColor(c.surfaceContainerLow)));
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(16, 12, 16, 12);
    inner->setSpacing(6);
    inner->addWidget(makeBoldLabel(QString::fromUtf8(s.name), TextRole::TitleSmall));
    inner->addWidget(makeWrappedLabel(QString::fromUtf8(s.description), TextRole::BodyMedium));
    inner->addWidget(makeLabel(QStringLiteral("Bureau: ") + QString::fromUtf8(s.bureaus), TextRole::BodySmall, true));
    QPushButton* open = makeButton(QStringLiteral("Open"), ButtonVariant::Outlined);
    open->setObjectName(QStringLiteral("serviceOpen"));
    open->setIcon(materialIcon(MaterialIcon::OpenInNew, c.primary));
    // services is a local array and gone once the constructor returns, so the handler keeps its
    // own copy of the address. Passing this as the context object ends the connection when the
    // screen is destroyed.
    const QUrl link = *s.link;
    connect(open, &QPushButton::clicked, this, [this, link] { launchExternalUrl(this, link); });
    // Left alignment keeps the button at its natural width; without it the layout would stretch it
    // across the card.
    inner->addWidget(open, 0, Qt::AlignLeft);
    column->addWidget(card);
  }
  column->addWidget(resources::makeInfoCard(
      QStringLiteral("Coinwren does not connect to any credit bureau. These links open in your browser."), c.outline));
  column->addStretch(1);
}

// Combines two groups of rows that open a site with a group of ideas that are only text.
JobResourcesScreen::JobResourcesScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("jobResourcesScreen"));
  QVBoxLayout* column = resources::makeResourcePage(this, QStringLiteral("Income & Job Resources"));
  addLinkRows(this, column, "Job Boards",
              {{"LinkedIn Jobs", "Professional roles across all industries", &resource_links::linkedInJobs},
               {"Indeed", "Largest general job board", &resource_links::indeed},
               {"USAJOBS", "Federal government positions", &resource_links::usaJobs}});
  addLinkRows(this, column, "Gig & Freelance Platforms",
              {{"Upwork", "Freelance: writing, design, development, and more", &resource_links::upwork},
               {"Fiverr", "Sell services starting at any price", &resource_links::fiverr},
               {"DoorDash / Uber Eats", "Delivery driving - flexible hours", &resource_links::doorDash},
               {"TaskRabbit", "Local tasks: moving, assembly, cleaning", &resource_links::taskRabbit}});
  column->addWidget(resources::makeSectionHeader(QStringLiteral("Side Income Ideas")));
  const std::pair<const char*, const char*> ideas[] = {
      {"Sell unused items", "Facebook Marketplace, eBay, Poshmark, or local garage sale"},
      {"Rent a room or parking space", "Airbnb, Furnished Finder, SpotHero if you have extra space"},
      {"Tutoring or teaching", "Local students, online via Wyzant, or community college continuing ed"},
      {"Pet sitting / dog walking", "Rover or Wag for flexible local work"},
      {"Resell thrift finds", "Buy low at thrift stores, sell high on eBay or Poshmark (flipping)"},
  };
  // The empty braces make an empty callback, which the row takes as "not tappable": it keeps the
  // arrow cursor and gets no hover color. The final false leaves out the chevron, so nothing hints
  // at a page behind the idea.
  for (const auto& [title, description] : ideas)
    column->addWidget(resources::makeResourceRow(kSideIncomeIcon, QString::fromUtf8(title),
                                                 QString::fromUtf8(description), {}, false));
  column->addWidget(resources::makeClosingNote(QStringLiteral(
      "Links open in your browser. Coinwren is not affiliated with any employer or platform listed here.")));
  column->addStretch(1);
}

// Groups the links by topic. The closing note tells the user that all of them are .gov sites,
// which holds for each address used here; an item pointing elsewhere would make that text untrue.
GovernmentToolsScreen::GovernmentToolsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("governmentToolsScreen"));
  QVBoxLayout* column = resources::makeResourcePage(this, QStringLiteral("Government Financial Tools"));
  addLinkRows(this, column, "Taxes",
              {{"IRS Free File", "Free federal tax filing if income is under $84,000", &resource_links::irsFreeFile},
               {"IRS Where's My Refund?", "Track the status of your federal tax refund", &resource_links::irsRefund},
               {"IRS Tax Withholding Estimator", "Check if you're withholding the right amount from your paycheck",
                &resource_links::irsWithholding}});
  addLinkRows(this, column, "Benefits & Assistance",
              {{"Benefits.gov", "Find federal and state benefit programs you may qualify for", &resource_links::benefitsGov},
               {"HealthCare.gov", "Health insurance marketplace - open enrollment and special enrollment",
                &resource_links::healthcareGov},
               {"USA.gov - Financial Assistance", "Consolidated listing of financial assistance programs",
                &resource_links::usaGovAssistance}});
  addLinkRows(this, column, "Student Loans",
              {{"StudentAid.gov", "Federal student loan management, repayment plans, and forgiveness", &resource_links::studentAid},
               {"PSLF (Public Service Loan Forgiveness)", "Check eligibility and track progress toward forgiveness",
                &resource_links::pslf},
               {"Income-Driven Repayment Plans", "Cap monthly payments at a % of your discretionary income", &resource_links::idr}});
  addLinkRows(this, column, "Retirement",
              {{"Social Security Administration", "View your Social Security statement and estimated benefits", &resource_links::ssa},
               {"IRS Retirement Plans", "401k, IRA, Roth IRA contribution limits and rules", &resource_links::irsRetirement}});
  column->addWidget(resources::makeClosingNote(
      QStringLiteral("All links are official government (.gov) websites. Links open in your browser.")));
  column->addStretch(1);
}

// Registers a factory for each screen under its class name; the names are plain strings and have
// to match what the routes ask for. The factories ignore the route arguments and return a new
// widget without a parent, so whoever calls them has to take ownership. Article pages are not
// registered, because the education screen pushes them directly.
void registerResourcesScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("ResourcesHubScreen"), [](const RouteArgs&) { return new ResourcesHubScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("FinancialEducationScreen"),
                            [](const RouteArgs&) { return new FinancialEducationScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("CreditCardFinderScreen"), [](const RouteArgs&) { return new CreditCardFinderScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("CreditMonitoringScreen"), [](const RouteArgs&) { return new CreditMonitoringScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("JobResourcesScreen"), [](const RouteArgs&) { return new JobResourcesScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("GovernmentToolsScreen"), [](const RouteArgs&) { return new GovernmentToolsScreen; });
}

}  // namespace cw
