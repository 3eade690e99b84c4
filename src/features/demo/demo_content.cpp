/*
 * Holds the fixed texts of the guided demo and the help list, and the two lookups over them. Three
 * functions hand out tables that are built on first use and never change afterwards: tour steps,
 * practice tasks and help groups. The tables are tied together by task ids, since a help entry may
 * name a task and demoTaskById() turns such an id into its definition. filterHelpGroups() reads
 * the help table and returns a reduced copy, leaving the table as it was. Routes, ids and target
 * names are plain strings, so the compiler does not notice a misspelt one.
 */
#include "features/demo/demo_content.h"

namespace cw {

// Nineteen steps, from adding an account to adding a subscription. A step starts with its route,
// title and text. A route does not identify a step: "/expenses" belongs to both the fifth and the
// eighth, and the first four all sit on "/settings/bank-accounts". Code that has to tell steps
// apart must therefore go by position or title, and inserting a step shifts the positions of all
// that follow.
const std::vector<DemoTourStep>& demoTourSteps() {
  // The values are positional. After the three texts come an alignment and a hint, which are
  // either both given or both nullopt; then the name and value pairs, empty for most steps; then a
  // target name, given just for the steps that have a hint. Adding an account, for example, has a
  // hint, no pairs and the target "bankAccountsFab", while the loans step ends after its empty
  // pairs and leaves the rest at their defaults. The contribution step alone goes one further and
  // sets a goal list view.
  static const std::vector<DemoTourStep> steps = {
      {QStringLiteral("/settings/bank-accounts"), QStringLiteral("Adding an Account"),
       QStringLiteral("Takes under 30 seconds. No bank connection, no OAuth. Just the details you know."),
       Qt::Alignment(Qt::AlignBottom | Qt::AlignRight), QStringLiteral("Tap + to add a bank account."), {}, QStringLiteral("bankAccountsFab")},
      {QStringLiteral("/settings/bank-accounts"), QStringLiteral("Log Expenses Per Account"),
       QStringLiteral("Every account row has quick-action buttons. \"Expense\" opens a pre-scoped expense form for that account."),
       Qt::Alignment(Qt::AlignVCenter | Qt::AlignLeft), QStringLiteral("Tap \"Expense\" on an account row to try it."), {}, QStringLiteral("rowExpense")},
      {QStringLiteral("/settings/bank-accounts"), QStringLiteral("Balance Snapshots"),
       QStringLiteral("Record the real balance from your bank app at any time. Coinwren uses it to reconcile your estimated balance."),
       Qt::Alignment(Qt::AlignVCenter | Qt::AlignLeft), QStringLiteral("Tap \"Snapshot\" on an account row."), {}, QStringLiteral("rowSnapshot")},
      {QStringLiteral("/settings/bank-accounts"), QStringLiteral("Edit Account Details"),
       QStringLiteral("Change the name, type, APY, or notes any time. Everything stays private on your device."),
       Qt::Alignment(Qt::AlignVCenter | Qt::AlignLeft), QStringLiteral("Tap \"Edit\" on an account row."), {}, QStringLiteral("rowEdit")},
      {QStringLiteral("/expenses"), QStringLiteral("Logging an Expense"),
       QStringLiteral("Every purchase in seconds. Pick a category, enter the amount -- your True Available Balance updates instantly."),
       Qt::Alignment(Qt::AlignBottom | Qt::AlignRight), QStringLiteral("Tap + to log an expense."), {{QStringLiteral("amount"), QStringLiteral("87.43")}, {QStringLiteral("merchant"), QStringLiteral("Grocery Store")}}, QStringLiteral("addTransaction")},
      {QStringLiteral("/income"), QStringLiteral("Recording Income"),
       QStringLiteral("Log a paycheck or any money received. Coinwren tracks your income history so you always know what came in."),
       Qt::Alignment(Qt::AlignTop | Qt::AlignRight), QStringLiteral("Tap + in the top-right to log income."), {{QStringLiteral("amount"), QStringLiteral("2400.00")}, {QStringLiteral("sourceName"), QStringLiteral("Direct Deposit")}}, QStringLiteral("addPaycheck")},
      {QStringLiteral("/transfers"), QStringLiteral("Moving Money Between Accounts"),
       QStringLiteral("Transfers between your own accounts never double-count in your True Available Balance."),
       Qt::Alignment(Qt::AlignTop | Qt::AlignRight), QStringLiteral("Tap + in the top-right to log a transfer."), {{QStringLiteral("amount"), QStringLiteral("500.00")}}, QStringLiteral("transfersAdd")},
      {QStringLiteral("/expenses"), QStringLiteral("Money In & Out by Account"),
       QStringLiteral("Each card here is one of your accounts with what came in and went out. Open one to see its transactions -- the demo has 3.5 months of them, already categorized."),
       std::nullopt, std::nullopt, {}},
      {QStringLiteral("/dashboard"), QStringLiteral("True Available Balance"),
       QStringLiteral("What you can actually spend today -- your bank balances minus everything you owe on your cards, pending or billed, not just the minimum payments. Bills and subscriptions come out as they fall due."),
       std::nullopt, std::nullopt, {}},
      {QStringLiteral("/settings/credit-cards"), QStringLiteral("Adding a Credit Card"),
       QStringLiteral("Your card, your rules. No bank connection required. Add a limit and Coinwren does the math."),
       Qt::Alignment(Qt::AlignBottom | Qt::AlignRight), QStringLiteral("Tap + to add a credit card."), {}, QStringLiteral("credit_cards_fab")},
      {QStringLiteral("/settings/credit-cards"), QStringLiteral("Your Credit Cards"),
       QStringLiteral("Track every card, statement cycle, and limit. Your True Available Balance already subtracts everything you owe on your cards."),
       std::nullopt, std::nullopt, {}},
      {QStringLiteral("/cc-charges"), QStringLiteral("Logging a CC Charge"),
       QStringLiteral("Log a charge and your available credit drops in real time. No bank sync needed -- you control what goes in."),
       Qt::Alignment(Qt::AlignTop | Qt::AlignRight), QStringLiteral("Select a card tab, then tap Add Charge to log a charge."), {{QStringLiteral("amount"), QStringLiteral("89.00")}, {QStringLiteral("merchant"), QStringLiteral("Amazon")}}, QStringLiteral("actionAddCharge|overviewAddCharge|ccTabBar:1")},
      {QStringLiteral("/settings/categories"), QStringLiteral("Categories & Budgets"),
       QStringLiteral("Pre-built categories covering everyday spending. Set a monthly limit per category and track progress in real time."),
       std::nullopt, std::nullopt, {}},
      {QStringLiteral("/savings/goals"), QStringLiteral("Savings Goals"),
       QStringLiteral("Visual goals tied to real account balances. Emergency Fund is fully funded in this demo."),
       std::nullopt, std::nullopt, {}},
      {QStringLiteral("/savings/goals"), QStringLiteral("Contributing to a Goal"),
       QStringLiteral("Log a contribution and the goal progress bar updates instantly. Link a high-yield account so the balance feeds the goal automatically."),
       Qt::Alignment(Qt::AlignBottom | Qt::AlignRight), QStringLiteral("Tap + to contribute to a savings goal."), {{QStringLiteral("amount"), QStringLiteral("250.00")}},
       QStringLiteral("goalsAddMoney"), GoalListView::activity},
      {QStringLiteral("/loans"), QStringLiteral("Loans"),
       QStringLiteral("Track every loan: student debt, car, mortgage. Log payments and watch the payoff timeline update."),
       std::nullopt, std::nullopt, {}},
      {QStringLiteral("/investments"), QStringLiteral("Investments"),
       QStringLiteral("401k, IRA, brokerage -- track the full picture of your net worth without connecting to any institution."),
       std::nullopt, std::nullopt, {}},
      {QStringLiteral("/subscriptions"), QStringLiteral("Subscriptions"),
       QStringLiteral("Every recurring payment in one view. Each charge comes out of your True Available Balance as soon as it is logged."),
       std::nullopt, std::nullopt, {}},
      {QStringLiteral("/subscriptions"), QStringLiteral("Adding a Subscription"),
       QStringLiteral("Set it once. Coinwren deducts it from TAB every cycle so you never forget a recurring charge."),
       Qt::Alignment(Qt::AlignTop | Qt::AlignRight), QStringLiteral("Tap + in the top-right to add a subscription."), {}, QStringLiteral("addSubscription")},
  };
  // Returning the reference is sound because the vector is static: it outlives the call, and since
  // it is const, references to single steps stay valid as well.
  return steps;
}

// Five tasks with two steps each. The first step names the screen to start from, the route its
// button leads to, and the button's alignment and target. The second step leaves both of those
// routes unset and repeats the destination in its third route: for the expense task, "/expenses"
// and "/expenses/add" in the first step, then "/expenses/add" again in the second. When a form's
// route changes, both places have to change together, or the two steps no longer refer to the same
// screen.
const std::vector<DemoTaskDefinition>& demoTaskDefinitions() {
  // The instruction text of a step is a list joined with line breaks. A list of one item gives the
  // item unchanged, while the three items of the expense form give three lines with two breaks
  // between them; the numbers "1.", "2." and so on are part of the strings and must be renumbered
  // by hand. Amounts are repeated as text too: the 47 of the expense task stands in its
  // description, in the second step's title and in its instructions, and nothing keeps the three
  // equal.
  static const std::vector<DemoTaskDefinition> tasks = {
      {QStringLiteral("add_expense"), QStringLiteral("Add an Expense"),
       QStringLiteral("Log a $47 grocery purchase to the Grocery & Food category."),
       0xef6e, 0xFF0F766Eu, QStringLiteral("Expense saved! Your True Available Balance just updated."),
       {
           {QStringLiteral("Tap Add transaction to open the Add Expense form."),
            QStringList{QStringLiteral("Look for the blue + Add transaction button at the top right of the screen (on a narrow window, the round + button at the bottom right). Tap it to open the expense entry form.")}.join(QLatin1Char('\n')),
            QStringLiteral("/expenses"), QStringLiteral("/expenses/add"), std::nullopt, Qt::Alignment(Qt::AlignBottom | Qt::AlignRight),
            QStringLiteral("addTransaction|expenses_mobile_fab")},
           {QStringLiteral("Enter $47, choose Grocery & Food, then tap Add Expense."),
            QStringList{QStringLiteral("1. Type 47 in the Amount field."), QStringLiteral("2. Tap the Category dropdown and pick \"Grocery & Food\"."), QStringLiteral("3. Tap the Add Expense button at the bottom.")}.join(QLatin1Char('\n')),
            std::nullopt, std::nullopt, QStringLiteral("/expenses/add"), std::nullopt},
       }},
      {QStringLiteral("log_income"), QStringLiteral("Record Income"),
       QStringLiteral("Log a $2,400 direct deposit paycheck."),
       0xe2eb, 0xFF1D4ED8u, QStringLiteral("Income recorded! Coinwren tracks every dollar that comes in."),
       {
           {QStringLiteral("Tap + to log money received."),
            QStringList{QStringLiteral("Find the + button at the bottom-right of the Income screen. Tap it to open the Add Money Received form.")}.join(QLatin1Char('\n')),
            QStringLiteral("/income"), QStringLiteral("/income/add-received"), std::nullopt, Qt::Alignment(Qt::AlignBottom | Qt::AlignRight),
            QStringLiteral("logMoneyReceived")},
           {QStringLiteral("Enter $2,400 and a source (e.g. \"Employer\"), then tap Add Money Received."),
            QStringList{QStringLiteral("1. Enter 2400 in the Amount field."), QStringLiteral("2. Type your employer name or \"Direct Deposit\" in the Source field."), QStringLiteral("3. Tap Add Money Received.")}.join(QLatin1Char('\n')),
            std::nullopt, std::nullopt, QStringLiteral("/income/add-received"), std::nullopt},
       }},
      {QStringLiteral("log_cc_charge"), QStringLiteral("Log a CC Charge"),
       QStringLiteral("Record an $89 online purchase on your credit card."),
       0xe870, 0xFF7C3AEDu, QStringLiteral("Charge logged! Your available credit and TAB updated instantly."),
       {
           {QStringLiteral("Open a card's tab, then tap Add Charge to log a credit card charge."),
            QStringList{QStringLiteral("The Credit Cards screen has one tab per card. Open a card's tab and tap its Add Charge button to open the Log CC Charge form.")}.join(QLatin1Char('\n')),
            QStringLiteral("/cc-charges"), QStringLiteral("/cc-charges/add"), std::nullopt, Qt::Alignment(Qt::AlignBottom | Qt::AlignRight),
            QStringLiteral("actionAddCharge|overviewAddCharge|ccTabBar:1")},
           {QStringLiteral("Enter $89, select your card, and tap Log Charge."),
            QStringList{QStringLiteral("1. Enter 89 in the Amount field."), QStringLiteral("2. Select a credit card from the dropdown."), QStringLiteral("3. Tap Log Charge.")}.join(QLatin1Char('\n')),
            std::nullopt, std::nullopt, QStringLiteral("/cc-charges/add"), std::nullopt},
       }},
      {QStringLiteral("log_savings"), QStringLiteral("Contribute to a Goal"),
       QStringLiteral("Add a $250 contribution to your Europe Vacation goal."),
       0xe153, 0xFFB45309u, QStringLiteral("Contribution saved! Your goal progress just increased."),
       {
           {QStringLiteral("Tap Add money to move money into savings."),
            QStringList{QStringLiteral("Find the Add money button at the top of the Savings Analysis screen. It opens a transfer into one of your savings accounts.")}.join(QLatin1Char('\n')),
            QStringLiteral("/savings"), QStringLiteral("/transfers/log"), std::nullopt, Qt::Alignment(Qt::AlignTop | Qt::AlignRight),
            QStringLiteral("goalsAddMoney")},
           {QStringLiteral("Move $250 into savings, count it toward Europe Vacation, and tap Log Transfer."),
            QStringList{QStringLiteral("1. From: your checking account. To: your savings account."), QStringLiteral("2. Set \"Counted toward\" to Europe Vacation."), QStringLiteral("3. Enter 250 and tap Log Transfer.")}.join(QLatin1Char('\n')),
            std::nullopt, std::nullopt, QStringLiteral("/transfers/log"), std::nullopt},
       }},
      {QStringLiteral("add_subscription"), QStringLiteral("Add a Subscription"),
       QStringLiteral("Set up a new $15/month subscription for a streaming service."),
       0xe639, 0xFFDB2777u, QStringLiteral("Subscription added! Coinwren will deduct it from TAB every cycle."),
       {
           {QStringLiteral("Tap + to add a new subscription."),
            QStringList{QStringLiteral("Find the + button at the top-right of the Subscriptions screen. Tap it to open the Add Subscription form.")}.join(QLatin1Char('\n')),
            QStringLiteral("/subscriptions"), QStringLiteral("/subscriptions/add"), std::nullopt, Qt::Alignment(Qt::AlignTop | Qt::AlignRight),
            QStringLiteral("addSubscription")},
           {QStringLiteral("Enter the service name, $15, set monthly, and save."),
            QStringList{QStringLiteral("1. Type the service name (e.g. \"Disney Plus\") in Service Name."), QStringLiteral("2. Enter 15 in the Amount field."), QStringLiteral("3. Make sure Billing Cycle is set to Monthly."), QStringLiteral("4. Tap Add Subscription.")}.join(QLatin1Char('\n')),
            std::nullopt, std::nullopt, QStringLiteral("/subscriptions/add"), std::nullopt},
       }},
  };
  // The same static lifetime matters more here, because demoTaskById() passes on pointers to
  // elements of this vector. Returning the vector by value would leave those pointers dangling.
  return tasks;
}

// Finds a task by its id, reading the table from the front. The result is null for an unset id and
// for an id that no task has, so a caller has to test it before use. A non-null result points into
// the static table: it stays valid for the rest of the run and must not be deleted.
const DemoTaskDefinition* demoTaskById(const std::optional<QString>& id) {
  // Accepts an unset id so that the optional id of a help entry can be passed straight in. It also
  // has to come before the loop, which dereferences the id.
  if (!id) return nullptr;
  for (const DemoTaskDefinition& task : demoTaskDefinitions()) {
    // The comparison is exact and case-sensitive: "add_expense" finds the first task,
    // "Add_Expense" finds none. Should two tasks share an id, the earlier one would win.
    if (task.id == *id) return &task;
  }
  return nullptr;
}

// Seven groups with eighteen entries. An entry has a title, three to five steps in reading order
// and, last, either a task id or nullopt. All five task ids occur here once: "log_savings", for
// instance, hangs on the entry about contributing to a goal. Renaming a task in
// demoTaskDefinitions() means renaming it here as well, otherwise demoTaskById() returns null for
// that entry.
const std::vector<HelpGroup>& helpGroups() {
  // The steps quote the labels of buttons, fields and menus word for word, and so do the task
  // texts above. "Add Expense", for example, stands in the first help entry as well as in the
  // title and the instructions of the expense task's second step. A label that changes on a screen
  // has to be changed in these tables too. The steps are also what the search reads, so rewording
  // one changes which queries find its entry.
  static const std::vector<HelpGroup> groups = {
      {QStringLiteral("Transactions"),
       {
          {QStringLiteral("How to add an expense"),
           {QStringLiteral("Tap Expenses in the bottom navigation (or sidebar)."),
            QStringLiteral("Tap + Add transaction at the top right (on a narrow window, the + button at the bottom right)."),
            QStringLiteral("Enter the amount, merchant name, and category."),
            QStringLiteral("Tap Add Expense. Your True Available Balance updates instantly.")},
           QStringLiteral("add_expense")},
          {QStringLiteral("How to record income"),
           {QStringLiteral("Tap Income in the bottom navigation."),
            QStringLiteral("Tap + to log money received."),
            QStringLiteral("Enter the amount and source (e.g. \"Employer\")."),
            QStringLiteral("Tap Add Money Received.")},
           QStringLiteral("log_income")},
          {QStringLiteral("How to log a transfer between accounts"),
           {QStringLiteral("Tap Transfers in the sidebar (or via the + menu)."),
            QStringLiteral("Select the source account (From) and destination account (To)."),
            QStringLiteral("Enter the transfer amount."),
            QStringLiteral("Tap Log Transfer. Transfers never double-count in TAB.")},
           std::nullopt},
          {QStringLiteral("How to log a credit card charge"),
           {QStringLiteral("Tap CC Charges in the sidebar."),
            QStringLiteral("Pick the card, then tap Add Charge."),
            QStringLiteral("Select your card, enter the amount and merchant."),
            QStringLiteral("Tap Log Charge. Your available credit updates immediately.")},
           QStringLiteral("log_cc_charge")},
       }},
      {QStringLiteral("Accounts"),
       {
          {QStringLiteral("How to add a bank account"),
           {QStringLiteral("Go to Settings > Bank Accounts."),
            QStringLiteral("Tap the + button."),
            QStringLiteral("Enter a nickname, starting balance, and account type."),
            QStringLiteral("Tap Add Account. No bank login needed.")},
           std::nullopt},
          {QStringLiteral("How to add a credit card"),
           {QStringLiteral("Go to Settings > Credit Cards."),
            QStringLiteral("Tap the + button."),
            QStringLiteral("Enter card name, last 4 digits, credit limit, and network."),
            QStringLiteral("Tap Add Card. Its charges now count in TAB.")},
           std::nullopt},
          {QStringLiteral("How to take a balance snapshot"),
           {QStringLiteral("Open a bank account from Bank Accounts."),
            QStringLiteral("Tap \"Add Snapshot\"."),
            QStringLiteral("Enter your current actual balance and the date."),
            QStringLiteral("Tap Save. Coinwren uses this to detect balance drift.")},
           std::nullopt},
       }},
      {QStringLiteral("Savings Analysis"),
       {
          {QStringLiteral("How to create a savings goal"),
           {QStringLiteral("Go to Savings Goals."),
            QStringLiteral("Tap + to create a new goal."),
            QStringLiteral("Enter a name (e.g. \"Emergency Fund\") and target amount."),
            QStringLiteral("Optionally set a target date."),
            QStringLiteral("Tap Save.")},
           std::nullopt},
          {QStringLiteral("How to contribute to a goal"),
           {QStringLiteral("Go to Savings Goals."),
            QStringLiteral("Tap + to log a contribution."),
            QStringLiteral("Enter the amount and select the goal."),
            QStringLiteral("Tap Save. Progress bar updates immediately.")},
           QStringLiteral("log_savings")},
          {QStringLiteral("How to link a high-yield account as a goal (SAG)"),
           {QStringLiteral("Open a savings or money market bank account."),
            QStringLiteral("Tap Edit."),
            QStringLiteral("Turn on \"Savings Account Goal (SAG)\"."),
            QStringLiteral("Tap Save. The account balance now feeds your goal automatically.")},
           std::nullopt},
       }},
      {QStringLiteral("Loans"),
       {
          {QStringLiteral("How to view your loan balance"),
           {QStringLiteral("Go to Loans in the sidebar."),
            QStringLiteral("Tap any loan to open its detail screen."),
            QStringLiteral("The detail shows current balance, interest rate, and payment history.")},
           std::nullopt},
          {QStringLiteral("How to log a loan payment"),
           {QStringLiteral("Open the loan from the Loans screen."),
            QStringLiteral("Tap \"Log Payment\"."),
            QStringLiteral("Enter the payment amount (and any extra principal)."),
            QStringLiteral("Tap Save. The balance drops and payoff timeline updates.")},
           std::nullopt},
       }},
      {QStringLiteral("Subscriptions"),
       {
          {QStringLiteral("How to add a subscription"),
           {QStringLiteral("Go to Subscriptions in the sidebar."),
            QStringLiteral("Tap + at the top right."),
            QStringLiteral("Enter service name, amount, billing cycle, and billing day."),
            QStringLiteral("Tap Add Subscription. It is deducted from TAB automatically.")},
           QStringLiteral("add_subscription")},
          {QStringLiteral("How to mark a subscription as paid"),
           {QStringLiteral("Open the subscription from Subscriptions."),
            QStringLiteral("Tap \"Mark as Paid\" (or log the payment when billed)."),
            QStringLiteral("Coinwren records the payment and resets the next due date.")},
           std::nullopt},
       }},
      {QStringLiteral("Budgets"),
       {
          {QStringLiteral("How to set a monthly budget for a category"),
           {QStringLiteral("Go to Settings > Categories (or Budget Groups in the sidebar)."),
            QStringLiteral("Tap any category."),
            QStringLiteral("Enter a monthly spending limit and tap Save."),
            QStringLiteral("A progress bar appears next to that category as you spend.")},
           std::nullopt},
          {QStringLiteral("How to view budget progress"),
           {QStringLiteral("Go to Budget Groups (sidebar) or Settings > Categories."),
            QStringLiteral("Each category shows how much has been spent vs. the limit this month."),
            QStringLiteral("Green = on track. Yellow = nearing limit. Red = over budget.")},
           std::nullopt},
       }},
      {QStringLiteral("True Available Balance"),
       {
          {QStringLiteral("What is True Available Balance (TAB)?"),
           {QStringLiteral("TAB = your bank balances minus what you owe on your credit cards."),
            QStringLiteral("It deducts every card charge not yet paid off, pending or billed."),
            QStringLiteral("It is what you can actually spend today without shortfalls."),
            QStringLiteral("TAB updates every time you log a transaction.")},
           std::nullopt},
          {QStringLiteral("Why does TAB differ from my bank balance?"),
           {QStringLiteral("Your bank shows the raw balance. TAB shows what is safe to spend."),
            QStringLiteral("Card charges are deducted the day you log them, not when the card is paid."),
            QStringLiteral("The whole charge counts, not just the minimum payment."),
            QStringLiteral("This prevents \"I thought I had money\" moments.")},
           std::nullopt},
       }},
  };
  // Callers get the table itself, not a copy. filterHelpGroups() copies from it because its result
  // can differ for each query.
  return groups;
}

// Returns the help entries whose title or steps contain the query, under their group titles and in
// table order. The query is matched as one piece, not word by word, and is not trimmed. "DRIFT"
// becomes "drift", misses the title "How to take a balance snapshot" but hits that entry's last
// step, so the result is the group "Accounts" with this single entry. A query without a match
// gives an empty vector.
std::vector<HelpGroup> filterHelpGroups(const QString& query) {
  // With nothing typed the full list is returned, as a copy. A query of one space is not empty: it
  // goes through the search and matches any text that contains a space.
  if (query.isEmpty()) return helpGroups();
  // The query is lowered once, ahead of the loops; titles and steps are lowered as they are
  // compared. Both sides need it, because contains() is case-sensitive by default.
  const QString q = query.toLower();
  std::vector<HelpGroup> kept;
  for (const HelpGroup& group : helpGroups()) {
    // Starts as the group's title with no entries. The group from the table is const and shared by
    // all callers, so matches are gathered in this copy rather than removed from the group itself.
    HelpGroup matches{group.title, {}};
    for (const HelpEntry& entry : group.entries) {
      // Entry titles are searched, group titles are not. "budget" keeps the two entries of the
      // group "Budgets" because their own titles contain the word, while "budgets" finds nothing,
      // as no entry title or step has it in that form.
      bool hit = entry.title.toLower().contains(q);
      // One matching step is enough. Once hit is true the || skips the remaining comparisons, so a
      // match in the title or an early step cannot be undone by a later step that does not match.
      for (const QString& step : entry.steps) hit = hit || step.toLower().contains(q);
      // The entry is copied whole, with its other steps and its task id, so a match in one step
      // still shows the complete instructions and can still lead to the task.
      if (hit) matches.entries.push_back(entry);
    }
    // Groups without a match are dropped, so a heading never appears with nothing below it. Moving
    // is fine here because matches is not read again; the next turn of the loop builds a new one.
    if (!matches.entries.empty()) kept.push_back(std::move(matches));
  }
  // The caller owns this list. It is independent of the table and of results from earlier queries.
  return kept;
}

}  // namespace cw
