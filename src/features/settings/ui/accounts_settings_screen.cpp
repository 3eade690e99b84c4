/*
 * Shows bank accounts, cards, investments, loans and goals as sections of one scrolling list, each
 * with an add button and rows that open an edit form. Database watches fill one vector per list
 * and queue a rebuild, which turns the vectors into plain rows and creates the widgets anew. A
 * row's or section's kind string decides which form opens, so the row builders, rebuild, openRow
 * and add must agree on these strings.
 */
#include "features/settings/ui/accounts_settings_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/savings_dao.h"
#include "core/error_logger.h"
#include "features/accounts/ui/components/neighbour_controls.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "features/goals/ui/add_edit_goal_screen.h"
#include "features/investments/ui/add_edit_investment_account_screen.h"
#include "features/loans/ui/add_edit_loan_given_screen.h"
#include "features/loans/ui/add_edit_loan_screen.h"
#include "shared/widgets/settings_icons.h"
#include "features/settings/ui/components/settings_rows.h"
#include "shared/widgets/settings_support.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/account_dropdowns.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Leaves out empty parts, so a missing institution gives "Checking" rather than a separator with
// nothing before it.
QString joined(const QStringList& parts) {
  QStringList kept;
  for (const QString& p : parts)
    if (!p.isEmpty()) kept << p;
  return kept.join(QStringLiteral(" · "));
}

// No value gives an empty text, for which section adds no amount label. A balance of zero is still
// shown.
QString settingsMoney(std::optional<double> v) { return v ? formatCurrency(*v) : QString(); }

}  // namespace

// A missing or unknown type falls through to "Other", so a new stored type needs a line here to
// get its own label.
QString AccountsSettingsScreen::investmentTypeLabel(const std::optional<QString>& type) {
  const QString t = type.value_or(QString());
  if (t == QLatin1String("401k")) return QStringLiteral("401k");
  if (t == QLatin1String("roth_ira")) return QStringLiteral("Roth IRA");
  if (t == QLatin1String("traditional_ira")) return QStringLiteral("Traditional IRA");
  if (t == QLatin1String("brokerage")) return QStringLiteral("Brokerage");
  if (t == QLatin1String("crypto")) return QStringLiteral("Crypto");
  return QStringLiteral("Other");
}

// Falls back to "Other" in the same way as investmentTypeLabel.
QString AccountsSettingsScreen::loanTypeLabel(const std::optional<QString>& type) {
  const QString t = type.value_or(QString());
  if (t == QLatin1String("mortgage")) return QStringLiteral("Mortgage");
  if (t == QLatin1String("auto")) return QStringLiteral("Auto");
  if (t == QLatin1String("student")) return QStringLiteral("Student");
  if (t == QLatin1String("personal")) return QStringLiteral("Personal");
  return QStringLiteral("Other");
}

// The subtitle joins institution and account type, either of which may be missing.
AccountsSettingsRow AccountsSettingsScreen::bankRow(const BankAccountWithSnapshot& a) {
  return {QStringLiteral("bank"),
          a.id,
          QColor::fromRgba(parseCategoryColor(a.institutionPrimaryColor)),
          a.name,
          joined({a.institutionName.value_or(QString()),
                  a.accountType ? kBankAccountTypeLabel(*a.accountType) : QString()}),
          settingsMoney(a.lastBalance)};
}

// The theme's primary colour is handed over as the fallback for the card's own. The last field,
// the amount, is left empty, so card rows show no money. Last digits of 1234 give the subtitle
// "···· 1234", and a card without them gets none.
AccountsSettingsRow AccountsSettingsScreen::cardRow(const CreditCardWithStats& c) {
  return {QStringLiteral("card"),
          c.id,
          QColor::fromRgba(parseCategoryColor(c.cardColor, appColors().primary.rgba())),
          c.name,
          c.lastFour && !c.lastFour->isEmpty() ? QStringLiteral("···· ") + *c.lastFour : QString(),
          QString()};
}

// Investments have a fixed theme colour instead of one of their own. It is read when the row is
// built, so existing rows keep the old colour until the next rebuild.
AccountsSettingsRow AccountsSettingsScreen::investmentRow(const InvestmentAccountWithSnapshot& i) {
  return {QStringLiteral("investment"), i.account.id, appColors().tertiary, i.account.name,
          joined({i.account.institution.value_or(QString()), investmentTypeLabel(i.account.accountType)}),
          settingsMoney(i.latestBalance)};
}

AccountsSettingsRow AccountsSettingsScreen::loanRow(const LoanWithPayments& l) {
  return {QStringLiteral("loan"), l.loan.id, appColors().error, l.loan.name,
          joined({l.loan.institution.value_or(QString()), loanTypeLabel(l.loan.loanType)}),
          formatCurrency(l.loan.currentBalance)};
}

// Has its own kind although it is listed under Loans, because it opens a different form from a
// borrowed loan.
AccountsSettingsRow AccountsSettingsScreen::loanGivenRow(const LoansGivenData& l) {
  return {QStringLiteral("loanGiven"), l.id, appColors().primary, l.borrowerName, QStringLiteral("Loan given"),
          formatCurrency(l.outstandingBalance)};
}

// The subtitle is the name of the linked account, or empty when the goal has none.
AccountsSettingsRow AccountsSettingsScreen::goalRow(const GoalWithProgress& g) {
  return {QStringLiteral("goal"),      g.goal.id, appColors().secondary, g.goal.name, g.accountName.value_or(QString()),
          formatCurrency(g.currentAmount)};
}

// Lays out the frame once; later updates replace just what is inside list_. The watches are
// started after list_ exists, since a rebuild needs it.
AccountsSettingsScreen::AccountsSettingsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("accountsSettingsScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Accounts"), true));
  auto* host = new QWidget;
  QVBoxLayout* outer = addScrollColumn(host, QMargins(16, 8, 16, 16));
  auto* centred = new QHBoxLayout;
  auto* content = new QWidget;
  content->setMaximumWidth(kMaxWidth);
  list_ = new QVBoxLayout(content);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(0);
  // The middle column's weight of 100 against 1 on each side gives it nearly the full width on a
  // narrow window. Once it reaches kMaxWidth, the two side stretches share the rest and keep it
  // centred.
  centred->addStretch(1);
  centred->addWidget(content, 100);
  centred->addStretch(1);
  outer->addLayout(centred);
  // Takes up the spare height, so short content stays at the top.
  outer->addStretch(1);
  column->addWidget(host, 1);

  // A burst of deliveries (the first six lists) rebuilds once.
  auto later = [this] {
    if (rebuildQueued_) return;
    rebuildQueued_ = true;
    // Runs when control returns to the event loop, after deliveries already under way have stored
    // their rows. Passing `this` as the context drops the call if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
      // Cleared before rebuilding, so a delivery that arrives during the rebuild can queue another
      // one.
      rebuildQueued_ = false;
      rebuild();
    });
  };
  try {
    // Caught below like a failed query: the error is logged and the screen shows its empty
    // sections.
    if (!AppSession::current()) throw StateError(QStringLiteral("No open session"));
    AppDatabase& db = AppSession::current()->database();
    // The callback takes a copy of `later`, since the local one is gone once the constructor
    // returns. It stores the rows before queueing, so the rebuild sees them.
    watches_.push_back(db.dao<BankAccountsDao>().watchAccountsWithSnapshots([this, later](auto rows) {
      banks_ = std::move(rows);
      later();
    }));
    watches_.push_back(db.dao<CreditCardsDao>().watchCardsWithStats([this, later](auto rows) {
      cards_ = std::move(rows);
      later();
    }));
    watches_.push_back(db.dao<InvestmentsDao>().watchAccountsWithSnapshot([this, later](auto rows) {
      investments_ = std::move(rows);
      later();
    }));
    watches_.push_back(db.dao<LoansDao>().watchLoansWithPayments([this, later](auto rows) {
      loans_ = std::move(rows);
      later();
    }));
    watches_.push_back(db.dao<LoansDao>().watchActiveLoansGiven([this, later](auto rows) {
      loansGiven_ = std::move(rows);
      later();
    }));
    // This callback gets its rows by const reference, so they are copied, not moved. The handle is
    // kept in its own member instead of in watches_.
    goalsWatch_ = db.dao<SavingsDao>().watchGoalsWithProgress({}, [this, later](const std::vector<GoalWithProgress>& rows) {
      goals_ = rows;
      later();
    });
  } catch (const std::exception& e) {
    // The watches started before the failure stay in place and keep updating their sections, while
    // the remaining lists stay empty.
    AppErrorLogger::log(QStringLiteral("Error loading accounts"), e);
  }
  // Draws straight away, without waiting for the queued rebuild. After a failed load this may be
  // the only draw.
  rebuild();
}

AccountsSettingsScreen::~AccountsSettingsScreen() = default;

// One flat list in the order shown on screen, with loans given right after borrowed loans. It is
// built from the current vectors, so it can be ahead of the widgets while a rebuild is queued.
std::vector<AccountsSettingsRow> AccountsSettingsScreen::rows() const {
  std::vector<AccountsSettingsRow> out;
  for (const auto& a : banks_) out.push_back(bankRow(a));
  for (const auto& c : cards_) out.push_back(cardRow(c));
  for (const auto& i : investments_) out.push_back(investmentRow(i));
  for (const auto& l : loans_) out.push_back(loanRow(l));
  for (const auto& l : loansGiven_) out.push_back(loanGivenRow(l));
  for (const auto& g : goals_) out.push_back(goalRow(g));
  return out;
}

// Builds one section: header, rows or the empty text, and a divider. `kind` names the widget and
// is what the header's add button passes to add. The rows may be of another kind, as loans given
// are under "loan".
QWidget* AccountsSettingsScreen::section(const QString& title, const QString& kind,
                                         const std::vector<AccountsSettingsRow>& rows, const QString& emptyText) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("accountsSection_") + kind);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AccountsSettingsSectionHeader(title, [this, kind] { add(kind); }));
  if (rows.empty()) {
    QLabel* empty = makeLabel(emptyText, TextRole::BodyMedium, true);
    empty->setObjectName(QStringLiteral("accountsEmpty"));
    empty->setContentsMargins(0, 8, 0, 8);
    column->addWidget(empty);
  }
  for (const AccountsSettingsRow& r : rows) {
    // The tile is given an icon that is hidden just below; the coloured dot takes its place at the
    // front of the line.
    auto* tile = new SettingsTile(MaterialIcon::Add, r.name, r.subtitle, false);
    tile->setObjectName(QStringLiteral("accountsRow"));
    tile->setProperty("rowId", r.id);
    tile->icon()->hide();
    // If the tile's layout were of another type, the row would simply appear without its dot.
    if (auto* line = qobject_cast<QHBoxLayout*>(tile->layout())) {
      auto* dot = new QLabel;
      dot->setPixmap(colorDotIcon(r.color, 18).pixmap(18, 18));
      line->insertWidget(0, dot);
    }
    if (!r.amount.isEmpty()) {
      QLabel* amount = makeLabel(r.amount, TextRole::BodyMedium);
      amount->setObjectName(QStringLiteral("accountsAmount"));
      QFont f = amount->font();
      f.setWeight(QFont::Medium);
      amount->setFont(f);
      tile->addTrailing(amount);
    }
    QToolButton* edit = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit"), true);
    tile->addTrailing(edit);
    // The handlers need their own copy: `r` refers to an element of a vector that is local to
    // rebuild and gone by the time of a click.
    const AccountsSettingsRow row = r;
    connect(edit, &QToolButton::clicked, this, [this, row] { openRow(row); });
    // Clicking anywhere on the tile does the same as its edit button.
    connect(tile, &SettingsTile::clicked, this, [this, row] { openRow(row); });
    column->addWidget(tile);
  }
  auto* gap = new QWidget;
  gap->setFixedHeight(24);
  auto* gapLine = new QVBoxLayout(gap);
  gapLine->setContentsMargins(0, 0, 0, 0);
  gapLine->addWidget(makeDivider(), 0, Qt::AlignVCenter);
  column->addWidget(gap);
  return box;
}

// Recreates the whole list from the vectors, whichever of them changed. Nothing is carried over
// from the old widgets, so state that must outlast a delivery belongs in members.
void AccountsSettingsScreen::rebuild() {
  clearLayoutLater(list_);
  std::vector<AccountsSettingsRow> banks, cards, investments, loans, goals;
  for (const auto& a : banks_) banks.push_back(bankRow(a));
  for (const auto& c : cards_) cards.push_back(cardRow(c));
  for (const auto& i : investments_) investments.push_back(investmentRow(i));
  for (const auto& l : loans_) loans.push_back(loanRow(l));
  // Both sorts of loan share one section, so "No loans yet" appears only when both lists are
  // empty.
  for (const auto& l : loansGiven_) loans.push_back(loanGivenRow(l));
  for (const auto& g : goals_) goals.push_back(goalRow(g));
  list_->addWidget(section(QStringLiteral("Bank Accounts"), QStringLiteral("bank"), banks,
                           QStringLiteral("No bank accounts yet")));
  list_->addWidget(section(QStringLiteral("Credit Cards"), QStringLiteral("card"), cards,
                           QStringLiteral("No credit cards yet")));
  list_->addWidget(section(QStringLiteral("Investments"), QStringLiteral("investment"), investments,
                           QStringLiteral("No investment accounts yet")));
  list_->addWidget(section(QStringLiteral("Loans"), QStringLiteral("loan"), loans, QStringLiteral("No loans yet")));
  list_->addWidget(section(QStringLiteral("Savings Analysis"), QStringLiteral("goal"), goals,
                           QStringLiteral("No goals yet")));
  auto* recover = new SettingsTile(settings_icons::glyph(0xe8b3), QStringLiteral("Recover Accounts"),
                                   QStringLiteral("Restore archived bank accounts and credit cards"), true);
  recover->setObjectName(QStringLiteral("accountsRecover"));
  connect(recover, &SettingsTile::clicked, this, [] { pushSettingsRoute(QStringLiteral("/settings/accounts/recover")); });
  list_->addWidget(recover);
  list_->addSpacing(32);
}

// Opens the edit form for a row. The bank and card forms take the whole record, so it is looked up
// by id in the current lists, and nothing opens if it has gone since the row was drawn. The other
// forms are given just the id. An unknown kind does nothing.
void AccountsSettingsScreen::openRow(const AccountsSettingsRow& row) {
  const QString id = row.id;
  if (row.kind == QLatin1String("bank")) {
    for (const auto& a : banks_)
      if (a.id == id) {
        // Copied so that the form's data doesn't depend on banks_, which the next delivery
        // replaces.
        const BankAccountWithSnapshot account = a;
        openFormAdaptive(this, [account](bool asDialog) -> QWidget* {
          AddEditBankAccountOptions o;
          o.account = account;
          o.asDialog = asDialog;
          return new AddEditBankAccountScreen(o);
        });
      }
  } else if (row.kind == QLatin1String("card")) {
    for (const auto& c : cards_)
      if (c.id == id) {
        // Copied for the same reason as the bank account: cards_ can be replaced at any delivery.
        const CreditCardWithStats card = c;
        openFormAdaptive(this, [card](bool asDialog) -> QWidget* {
          AddEditCreditCardOptions o;
          o.card = card;
          o.asDialog = asDialog;
          return new AddEditCreditCardScreen(o);
        });
      }
  } else if (row.kind == QLatin1String("investment")) {
    // The id is captured by value, since `row` is a reference and may not outlive this call.
    openFormAdaptive(this, [id](bool asDialog) -> QWidget* {
      InvestmentAccountFormArgs args;
      args.accountId = id;
      args.asDialog = asDialog;
      return new AddEditInvestmentAccountScreen(args);
    });
  } else if (row.kind == QLatin1String("loan")) {
    AddEditLoanOptions o;
    o.loanId = id;
    openAddEditLoan(this, o);
  } else if (row.kind == QLatin1String("loanGiven")) {
    openAddEditLoanGiven(this, id);
  } else if (row.kind == QLatin1String("goal")) {
    openFormAdaptive(this, [id](bool asDialog) -> QWidget* { return new AddEditGoalScreen(id, asDialog); });
  }
}

// Opens an empty form for the section's kind by leaving out the record or id that openRow
// supplies. There is no "loanGiven" case because no section uses that kind: the Loans header
// passes "loan", which leads to a chooser instead of directly to a form.
void AccountsSettingsScreen::add(const QString& kind) {
  if (kind == QLatin1String("bank")) {
    openFormAdaptive(this, [](bool asDialog) -> QWidget* {
      AddEditBankAccountOptions o;
      o.asDialog = asDialog;
      return new AddEditBankAccountScreen(o);
    });
  } else if (kind == QLatin1String("card")) {
    openFormAdaptive(this, [](bool asDialog) -> QWidget* {
      AddEditCreditCardOptions o;
      o.asDialog = asDialog;
      return new AddEditCreditCardScreen(o);
    });
  } else if (kind == QLatin1String("investment")) {
    openFormAdaptive(this, [](bool asDialog) -> QWidget* {
      InvestmentAccountFormArgs args;
      args.asDialog = asDialog;
      return new AddEditInvestmentAccountScreen(args);
    });
  } else if (kind == QLatin1String("loan")) {
    openAddLoanChooser(this);
  } else if (kind == QLatin1String("goal")) {
    // No id means a new goal, where openRow passes the id of an existing one.
    openFormAdaptive(this, [](bool asDialog) -> QWidget* { return new AddEditGoalScreen(std::nullopt, asDialog); });
  }
}

// Links the screen's name to a factory, so it has to run before that name is looked up. Each call
// makes a new screen without a parent and ignores the route arguments.
void registerAccountsSettingsScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("AccountsSettingsScreen"),
                            [](const RouteArgs&) -> QWidget* { return new AccountsSettingsScreen; });
}

}  // namespace cw
