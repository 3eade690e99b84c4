// The screens as a screen reader reads them: every registered screen and
// every form opened by name, built through the wiring over the demo's data,
// walked through the accessibility interfaces (QAccessible): whatever takes
// the focus or draws a text has a name; and the parts a reader needs most
// (the accounts sidebar, a card's charges, goals, charts, the shell's tabs,
// dialogs) say what they show, with the roles a reader expects.
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QListView>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include "core/database/daos/credit_cards_dao.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/account_page/components/card_activity_view.h"
#include "features/accounts/ui/components/accounts_sidebar.h"
#include "features/analytics/ui/components/analytics_charts.h"
#include "features/goals/ui/components/goals_list_views.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/settings/seed_data_service.h"
#include "features/settings/ui/components/settings_rows.h"
#include "features/settings/ui/settings_screen.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/chart_rules.h"
#include "shared/widgets/drawn_texts.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/segmented_button.h"
#include "support/stray_windows.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

bool startsOver(const QString& screen) {
  for (const char* prefix : {"Step", "Pin", "Demo", "GuidedPractice", "RestoreFromBackup", "MobileHandoff",
                             "SecurityUpgrade", "Onboarding"})
    if (screen.startsWith(QLatin1String(prefix))) return true;
  return false;
}

QString describeRead(QAccessibleInterface* iface) {
  QObject* o = iface->object();
  QString d = o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("(row)");
  if (o && !o->objectName().isEmpty()) d += QLatin1Char('#') + o->objectName();
  return d + QStringLiteral(" role ") + QString::number(int(iface->role()));
}

// The texts `w` draws itself; a scroll area's are its surface's.
QString drawnBy(QWidget* w) {
  QString drawn;
  const auto add = [&](QWidget* by) {
    for (const DrawnText& t : drawnTexts(by))
      if (!readableText(t.text).isEmpty()) drawn += readableText(t.text) + QLatin1Char('|');
  };
  auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
  if (!(area && area->viewport() == w)) add(w);
  if (auto* scroll = qobject_cast<QAbstractScrollArea*>(w)) add(scroll->viewport());
  return drawn;
}

// Every shown object under `iface` that takes the focus or draws a text and
// has no name. A scroll area's surface is the area's (its texts count for
// the area), and a plain scroll area is a page's frame, not a control.
void findUnnamed(QAccessibleInterface* iface, const QString& path, QStringList& out, int depth = 0) {
  if (!iface || depth > 60) return;
  const QAccessible::State state = iface->state();
  if (state.invisible) return;
  auto* w = qobject_cast<QWidget*>(iface->object());
  auto* area = w ? qobject_cast<QAbstractScrollArea*>(w->parentWidget()) : nullptr;
  const bool surface = area && area->viewport() == w;
  const QString drawn = w ? drawnBy(w) : QString();
  const bool control = state.focusable && !(w && w->inherits("QScrollArea"));
  const QString here = path + QLatin1Char('/') + describeRead(iface);
  if (iface->text(QAccessible::Name).trimmed().isEmpty() && !surface && (control || !drawn.isEmpty()))
    out << here + (control ? QStringLiteral(" [takes the focus]") : QString()) + QStringLiteral(" draws: ") + drawn.left(80);
  const int n = std::min(iface->childCount(), 80);
  for (int i = 0; i < n; ++i) findUnnamed(iface->child(i), here, out, depth + 1);
}

// Every shown interface under `iface`, itself first.
void flatten(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& out, int depth = 0) {
  if (!iface || depth > 60 || iface->state().invisible) return;
  out.push_back(iface);
  for (int i = 0; i < iface->childCount(); ++i) flatten(iface->child(i), out, depth + 1);
}

std::vector<QAccessibleInterface*> readTree(QWidget* root) {
  std::vector<QAccessibleInterface*> all;
  flatten(QAccessible::queryAccessibleInterface(root), all);
  return all;
}

QAccessibleInterface* readOf(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }
QString nameOf(QWidget* w) { return readOf(w)->text(QAccessible::Name); }

// A screen to build with its values, and what to do once it is shown.
struct Visit {
  QString screen;
  QVariantMap values;
  std::function<void(QWidget*)> then;
  QString label;
};

class AccessibleTree : public WiredAppTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    ASSERT_EQ(SeedDataService::seedFullDemo(db(), [] { return true; }), std::nullopt);
  }
  // The navigator over Home, the first start's notice put away.
  void showHome() {
    showNavigator(QStringLiteral("/dashboard"));
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    pumpEvents();
  }
  void ensureSession() {
    if (AppSession::isUnlocked()) return;
    waitCheckpoint();
    (void)provider().unlockWithKey(provider().keys().loadRawMasterKey());
  }
  QString firstId(const char* table, const QString& where = QStringLiteral("1")) {
    const QueryRows rows = db().customSelect(
        QStringLiteral("SELECT id FROM %1 WHERE %2 ORDER BY rowid LIMIT 1").arg(QLatin1String(table), where));
    return rows.empty() ? QStringLiteral("no-such-id") : rows.front().text("id");
  }
  // The page built by name and shown on the navigator, its loads done.
  QWidget* showScreen(const QString& screen, const QVariantMap& values) {
    QWidget* page = AppRouter::buildScreen(screen, values);
    if (!page) return nullptr;
    nav->push(page);
    pumpEvents(3);
    return page;
  }
};

TEST_F(AccessibleTree, EveryRegisteredScreenNamesWhatItShowsAndWhatTakesTheFocus) {
  showNavigator(QStringLiteral("/dashboard"));
  // No part of a screen shows as a window of its own on the way.
  const StrayWindows strays;
  const QHash<QString, const char*> idTables{
      {QStringLiteral("GoalDetailScreen"), "finance_goals"},
      {QStringLiteral("LoanPage"), "loans"},
      {QStringLiteral("InvestmentAccountPage"), "investment_accounts"},
      {QStringLiteral("InvestmentCheckinScreen"), "investment_accounts"},
      {QStringLiteral("SubscriptionDetailScreen"), "subscriptions"},
      {QStringLiteral("SubscriptionAnalyticsDetailScreen"), "subscriptions"},
      {QStringLiteral("ExpenseDetailScreen"), "expenses"},
      {QStringLiteral("IncomePeriodDetailScreen"), "income_periods"},
      {QStringLiteral("MoneyReceivedDetailScreen"), "money_received"},
  };
  std::vector<Visit> visits;
  std::vector<Visit> startersLast;
  QStringList walked;
  for (const QString& name : AppRouter::registeredScreens()) {
    // The onboarding, lock and demo screens may end the session: walked last.
    if (startsOver(name)) {
      startersLast.push_back({name, {}, {}, name});
      continue;
    }
    if (name == QLatin1String("AppShell")) {
      for (int tab = 0; tab < kTabCount; ++tab)
        visits.push_back({name, {}, [tab](QWidget* shell) { qobject_cast<AppShell*>(shell)->selectTab(tab); },
                          QStringLiteral("AppShell tab ") + QString::number(tab)});
      continue;
    }
    if (name == QLatin1String("AccountPage")) {
      visits.push_back({name, {{QStringLiteral("accountId"), firstId("bank_accounts")}}, {}, QStringLiteral("AccountPage bank")});
      visits.push_back({name,
                        {{QStringLiteral("accountId"), firstId("credit_cards")}, {QStringLiteral("kind"), QStringLiteral("card")}},
                        {},
                        QStringLiteral("AccountPage card")});
      continue;
    }
    const QString cardId = firstId("credit_cards");
    if (name == QLatin1String("CcReconcileScreen")) {
      visits.push_back({name, {{QStringLiteral("card"), QVariant::fromValue(*creditCardsDao(db()).getCardWithStatsById(cardId))}}, {}, name});
      continue;
    }
    if (name == QLatin1String("ChargeRow") || name == QLatin1String("ChargeColumnRow")) {
      visits.push_back({name, {{QStringLiteral("charge"), QVariant::fromValue(creditCardsDao(db()).charges(cardId).front())}}, {}, name});
      continue;
    }
    const char* table = idTables.value(name);
    visits.push_back({name, {{QStringLiteral("id"), table ? firstId(table) : QStringLiteral("no-such-id")}}, {}, name});
  }
  visits.insert(visits.end(), startersLast.begin(), startersLast.end());
  QStringList problems;
  // The forms and dialogs features open by name, over Home.
  for (const QString& opener : ScreenRegistry::registeredOpeners()) {
    ensureSession();
    QWidget* home = nav->topPage();
    ASSERT_NO_THROW(ScreenRegistry::open(opener, home)) << opener.toStdString();
    pumpEvents();
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) {
      findUnnamed(readOf(o), opener, problems);
      o->finish();
    }
    while (nav->topPage() && nav->topPage() != home) {
      findUnnamed(readOf(nav->topPage()), opener, problems);
      nav->removePage(nav->topPage());
    }
    walked << opener;
    pumpEvents();
  }
  for (const Visit& visit : visits) {
    ensureSession();
    QWidget* page = nullptr;
    ASSERT_NO_THROW(page = AppRouter::buildScreen(visit.screen, visit.values)) << visit.label.toStdString();
    if (!page) continue;  // nothing to show for a record that is gone
    QPointer<QWidget> shown(page);
    nav->push(page);
    pumpEvents();
    if (visit.then && shown) {
      visit.then(shown);
      pumpEvents();
    }
    if (shown) findUnnamed(readOf(shown), visit.label, problems);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) {
      findUnnamed(readOf(o), visit.label + QStringLiteral(" dialog"), problems);
      o->finish();
    }
    walked << visit.label;
    if (shown) nav->removePage(shown);
    pumpEvents();
  }
  EXPECT_GT(walked.size(), 120);
  EXPECT_TRUE(problems.isEmpty()) << problems.size() << " unnamed:\n" << problems.join("\n").toStdString();
  EXPECT_TRUE(strays.seen().isEmpty()) << "shown as windows: " << strays.seen().join(", ").toStdString();
  RecordProperty("walked", walked.join(QStringLiteral(", ")).toStdString());
}

// Every entry of the accounts sidebar says its label and its figure, every
// caption reads as a heading, and an entry takes Tab's focus and opens with
// Enter; the figures are the database's.
TEST_F(AccessibleTree, TheAccountsSidebarReadsEveryEntryAndOpensOneWithEnter) {
  showHome();
  QWidget* page = showScreen(QStringLiteral("BankAccountsScreen"), {});
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(waitFor([&] { return page->findChild<SidebarItem*>() != nullptr; }));
  pumpEvents(3);
  QStringList read;
  QStringList headings;
  for (QAccessibleInterface* i : readTree(page)) {
    if (i->role() == QAccessible::Heading && qobject_cast<SidebarHeader*>(i->object())) headings << i->text(QAccessible::Name);
    if (qobject_cast<SidebarItem*>(i->object())) {
      EXPECT_EQ(i->role(), QAccessible::Button);
      EXPECT_TRUE(i->state().focusable) << i->text(QAccessible::Name).toStdString();
      EXPECT_TRUE(i->actionInterface() && i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
      read << i->text(QAccessible::Name);
    }
  }
  EXPECT_EQ(headings, (QStringList{"START HERE", "BANK", "CREDIT CARDS", "MORE"}));
  const int banks = int(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM bank_accounts WHERE is_hidden = 0"))
                            .front().at(0).toInteger());
  const int cards = int(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM credit_cards WHERE is_hidden = 0"))
                            .front().at(0).toInteger());
  EXPECT_TRUE(read.contains(QStringLiteral("All accounts, opens first"))) << read.join(" | ").toStdString();
  EXPECT_TRUE(read.contains(QStringLiteral("Bank accounts, ") + QString::number(banks))) << read.join(" | ").toStdString();
  EXPECT_TRUE(read.contains(QStringLiteral("Credit cards, ") + QString::number(cards))) << read.join(" | ").toStdString();
  EXPECT_TRUE(read.contains(QStringLiteral("Rewards · best card")));
  // Every goal with its saved share, as its entry shows it.
  const QueryRows goals = db().customSelect(QStringLiteral("SELECT name FROM finance_goals WHERE is_hidden = 0 AND is_completed = 0"));
  ASSERT_FALSE(goals.empty());
  for (const QueryRow& g : goals) {
    const QString name = g.text("name");
    EXPECT_TRUE(std::any_of(read.begin(), read.end(), [&](const QString& r) {
      return r.startsWith(name + QStringLiteral(", ")) && r.endsWith(QLatin1Char('%'));
    })) << name.toStdString();
  }
  EXPECT_TRUE(std::any_of(read.begin(), read.end(), [](const QString& r) { return r.startsWith("Savings Analysis, "); }));
  // A bank account's entry: its name and balance; Enter opens its page.
  SidebarItem* bank = nullptr;
  QSet<QString> bankNames;
  for (const QueryRow& b : db().customSelect(QStringLiteral("SELECT name FROM bank_accounts WHERE is_hidden = 0")))
    bankNames.insert(b.text("name"));
  for (SidebarItem* item : page->findChildren<SidebarItem*>())
    if (!bank && bankNames.contains(item->label()) && item->isVisible() && item->detail()) bank = item;
  ASSERT_NE(bank, nullptr);
  const QString bankName = bank->label();
  EXPECT_EQ(nameOf(bank), bankName + QStringLiteral(", ") + *bank->detail());
  EXPECT_TRUE(bank->focusPolicy() & Qt::TabFocus);
  bank->setFocus(Qt::TabFocusReason);
  QTest::keyClick(bank, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] {
    for (AccountPage* shown : nav->findChildren<AccountPage*>())
      if (shown->isVisible()) return true;
    return false;
  })) << "Enter on a focused entry opens its page";
}

// A card's page reads each charge with its date, merchant, category and
// amount (worked out from the rows), its column headings, and the section
// captions with their "Approve all" and "Pay billed" buttons in the list.
TEST_F(AccessibleTree, ACardsPageReadsItsChargesHeadingsAndSectionButtons) {
  const QString card = firstId("credit_cards",
                               QStringLiteral("EXISTS (SELECT 1 FROM cc_charges c WHERE c.card_id = credit_cards.id AND "
                                              "c.status = 'pending' AND c.is_hidden = 0) AND EXISTS (SELECT 1 FROM "
                                              "cc_charges c WHERE c.card_id = credit_cards.id AND c.status = 'billed' "
                                              "AND c.is_hidden = 0)"));
  ASSERT_NE(card, QStringLiteral("no-such-id")) << "the demo has a card with pending and billed charges";
  showHome();
  auto* page = qobject_cast<AccountPage*>(
      showScreen(QStringLiteral("AccountPage"), {{QStringLiteral("accountId"), card}, {QStringLiteral("kind"), QStringLiteral("card")}}));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(waitFor([&] { return page->cardActivity() && page->cardActivity()->model()->entryCount() > 0; }));
  pumpEvents(3);
  QListView* list = page->cardActivity()->view();
  QAccessibleInterface* ledger = readOf(list);
  EXPECT_EQ(ledger->role(), QAccessible::List);
  EXPECT_EQ(ledger->text(QAccessible::Name), QStringLiteral("Charges"));
  QStringList rows;
  QStringList buttons;
  QStringList groups;
  std::vector<QAccessibleInterface*> inList;
  flatten(ledger, inList);
  for (QAccessibleInterface* i : inList) {
    if (i->role() == QAccessible::ListItem) rows << i->text(QAccessible::Name);
    if (i->role() == QAccessible::Grouping) groups << i->text(QAccessible::Name);
    if (i->role() == QAccessible::Button) buttons << i->text(QAccessible::Name);
  }
  EXPECT_TRUE(buttons.contains(QStringLiteral("Approve all"))) << buttons.join(" | ").toStdString();
  EXPECT_TRUE(buttons.contains(QStringLiteral("Pay billed"))) << buttons.join(" | ").toStdString();
  EXPECT_GE(groups.size(), 2) << "the section captions are read in the list";
  // The newest pending charge, by hand from its row.
  const QueryRows newest = db().customSelect(
      QStringLiteral("SELECT ch.merchant, ch.amount, ch.charge_date, cat.name AS category FROM cc_charges ch "
                     "LEFT JOIN categories cat ON cat.id = ch.category_id WHERE ch.card_id = ? AND ch.is_hidden = 0 "
                     "AND ch.status = 'pending' ORDER BY ch.charge_date DESC LIMIT 1"),
      {card});
  ASSERT_EQ(newest.size(), 1u);
  const QueryRow& r = newest.front();
  const QString expected = formatDate(r.at(2).toInteger()) + QStringLiteral(", ") + r.text("merchant") +
                           QStringLiteral(", ") + r.text("category") + QStringLiteral(", -") +
                           formatCurrency(r.at(1).toReal()) + QStringLiteral(", pending");
  EXPECT_TRUE(rows.contains(expected)) << expected.toStdString() << "\nin: " << rows.join(" | ").toStdString();
  // The column headings over the list.
  const auto all = readTree(page);
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](QAccessibleInterface* i) {
    return i->text(QAccessible::Name) == QLatin1String("DATE, MERCHANT, CATEGORY, AMOUNT");
  }));
  // A row pressed through the reader opens it as a click does.
  for (int i = 0; i < ledger->childCount(); ++i) {
    QAccessibleInterface* row = ledger->child(i);
    if (row->role() != QAccessible::ListItem || row->text(QAccessible::Name) != expected) continue;
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    pumpEvents();
    ASSERT_TRUE(page->cardActivity()->selectedCharge().has_value());
    EXPECT_EQ(page->cardActivity()->selectedCharge()->merchant, r.text("merchant"));
  }
  // "Approve all" pressed through the reader asks first, in a dialog named by its title.
  int pressed = 0;
  for (int i = 0; i < ledger->childCount(); ++i)
    for (int k = 0; k < ledger->child(i)->childCount(); ++k) {
      QAccessibleInterface* b = ledger->child(i)->child(k);
      if (b->role() == QAccessible::Button && b->text(QAccessible::Name) == QLatin1String("Approve all")) {
        b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ++pressed;
      }
    }
  ASSERT_EQ(pressed, 1);
  // Qt's own button presses a moment later, as a click shows.
  ASSERT_TRUE(waitFor([&] { return !ModalOverlay::openOverlays(nav.get()).isEmpty(); }));
  const QList<ModalOverlay*> open = ModalOverlay::openOverlays(nav.get());
  ASSERT_EQ(open.size(), 1);
  EXPECT_EQ(readOf(open.front())->role(), QAccessible::Dialog);
  EXPECT_EQ(readOf(open.front())->text(QAccessible::Name), QStringLiteral("Approve all pending?"));
}

// Each list of painted rows on the screens that show one (a card's charges,
// an account's, every transaction, transfers, a loan's and a goal's
// ledger): while it has the focus, a reader asking it for its focused child
// is given the current row, which reads focused, and that row is the one
// focused object of the window; it follows Down; with the focus elsewhere no
// row is given.
TEST_F(AccessibleTree, AListOfRowsAnswersItsCurrentRowAsItsFocusedChild) {
  showHome();
  const std::vector<Visit> visits{
      {QStringLiteral("AccountPage"),
       {{QStringLiteral("accountId"), firstId("credit_cards", QStringLiteral("EXISTS (SELECT 1 FROM cc_charges c WHERE "
                                                                             "c.card_id = credit_cards.id)"))},
        {QStringLiteral("kind"), QStringLiteral("card")}},
       {},
       QStringLiteral("card page")},
      {QStringLiteral("AccountPage"),
       {{QStringLiteral("accountId"), firstId("bank_accounts", QStringLiteral("EXISTS (SELECT 1 FROM expenses e WHERE "
                                                                              "e.bank_account_id = bank_accounts.id)"))}},
       {},
       QStringLiteral("bank page")},
      {QStringLiteral("AllTransactionsScreen"), {}, {}, QStringLiteral("all transactions")},
      {QStringLiteral("TransfersScreen"), {}, {}, QStringLiteral("transfers")},
      {QStringLiteral("LoanPage"), {{QStringLiteral("id"), firstId("loans")}}, {}, QStringLiteral("loan page")},
      {QStringLiteral("GoalDetailScreen"), {{QStringLiteral("id"), firstId("finance_goals")}}, {},
       QStringLiteral("goal page")},
  };
  // The objects of the window that read focused; a scroll area's surface
  // (its focus proxy is the area) is the area.
  const auto focusedObjects = [&] {
    QStringList out;
    for (QAccessibleInterface* i : readTree(nav->window())) {
      auto* w = qobject_cast<QWidget*>(i->object());
      if (i->state().focused && !(w && w->focusProxy())) out << describeRead(i) + QStringLiteral(" '") + i->text(QAccessible::Name) + u'\'';
    }
    return out;
  };
  const auto isPaintedRow = [](QListView* list, const QModelIndex& index) {
    return index.isValid() && !list->indexWidget(index) &&
           !(index.data(Qt::AccessibleTextRole).toString().isEmpty() && index.data(Qt::DisplayRole).toString().isEmpty());
  };
  QStringList covered;
  for (const Visit& visit : visits) {
    SCOPED_TRACE(visit.label.toStdString());
    ensureSession();
    QWidget* page = showScreen(visit.screen, visit.values);
    ASSERT_NE(page, nullptr);
    QTest::qWait(300);  // the ledgers' own loads
    pumpEvents(3);
    for (QListView* list : page->findChildren<QListView*>()) {
      if (!list->isVisible() || !list->property("cwRowsWithIndexWidgets").toBool()) continue;
      // Down from the top to the first two rows a reader reads.
      nav->activateWindow();
      list->setFocus(Qt::TabFocusReason);
      pumpEvents();
      QList<int> rowsRead;
      for (int step = 0; step < 12 && rowsRead.size() < 2; ++step) {
        QTest::keyClick(list, Qt::Key_Down);
        pumpEvents();
        if (!isPaintedRow(list, list->currentIndex()) || rowsRead.contains(list->currentIndex().row())) continue;
        QAccessibleInterface* read = readOf(list);
        QAccessibleInterface* focused = read->focusChild();
        ASSERT_NE(focused, nullptr) << "the list gives no focused child";
        EXPECT_EQ(focused->role(), QAccessible::ListItem) << describeRead(focused).toStdString();
        EXPECT_EQ(focused, read->child(list->currentIndex().row())) << "the focused child is the current row";
        EXPECT_TRUE(focused->state().focused);
        EXPECT_FALSE(read->state().focused) << "the list reads focused beside its row";
        const QStringList all = focusedObjects();
        EXPECT_EQ(all.size(), 1) << all.join(" | ").toStdString();
        rowsRead << list->currentIndex().row();
      }
      if (rowsRead.size() < 2) continue;  // a list of one row
      covered << visit.label;
      // The focus elsewhere: no row is the list's focused child.
      list->clearFocus();
      pumpEvents();
      QAccessibleInterface* away = readOf(list)->focusChild();
      EXPECT_TRUE(!away || away->role() != QAccessible::ListItem) << describeRead(away).toStdString();
      for (int i = 0; i < readOf(list)->childCount(); ++i)
        if (QAccessibleInterface* row = readOf(list)->child(i); row && row->role() == QAccessible::ListItem)
          EXPECT_FALSE(row->state().focused) << row->text(QAccessible::Name).toStdString();
    }
    nav->removePage(page);
    pumpEvents();
  }
  covered.removeDuplicates();
  // Every kind of ledger the demo fills is walked.
  EXPECT_EQ(covered.size(), qsizetype(visits.size())) << covered.join(", ").toStdString();
  RecordProperty("lists", covered.join(QStringLiteral(", ")).toStdString());
}

// The roles a reader expects: the rail's entries are tabs (the open one
// selected), a segmented choice is radio buttons, a dialog is a dialog named
// by its title, a page's title is a heading, a goal tile is a button that
// says its ring's percent, the goal page's ring a progress bar.
TEST_F(AccessibleTree, ControlsReadWithTheRolesAReaderExpects) {
  showHome();
  auto* shell = nav->findChild<AppShell*>();
  ASSERT_NE(shell, nullptr);
  shell->selectTab(3);
  pumpEvents(3);
  QStringList tabs;
  QString selectedTab;
  for (QAccessibleInterface* i : readTree(shell))
    if (i->role() == QAccessible::PageTab) {
      tabs << i->text(QAccessible::Name);
      if (i->state().selected) selectedTab = i->text(QAccessible::Name);
    }
  tabs.removeDuplicates();
  EXPECT_EQ(tabs, (QStringList{"Home", "Transactions", "Schedule", "Analytics", "Accounts", "Settings"}));
  EXPECT_EQ(selectedTab, QStringLiteral("Analytics"));
  const auto all = readTree(shell);
  EXPECT_FALSE(std::any_of(all.begin(), all.end(), [](QAccessibleInterface* i) {
    return i->role() == QAccessible::CheckBox && qobject_cast<QToolButton*>(i->object());
  })) << "no rail entry reads as a check box";
  // Icon-only buttons say what they do.
  for (const char* name : {"notificationBell", "shell_rail_fab", "statusTile"}) {
    auto* b = shell->findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(nameOf(b).isEmpty()) << name;
  }

  // The Transactions tab's "+" of each account says whose it is.
  shell->selectTab(kTabTransactions);
  OverviewAccountRow* withAdd = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (OverviewAccountRow* r : shell->findChildren<OverviewAccountRow*>())
      if (r->isVisible() && r->addMenu()) withAdd = r;
    return withAdd != nullptr;
  }));
  EXPECT_EQ(nameOf(withAdd->addMenu()), QStringLiteral("Add to ") + withAdd->name());

  // A segmented choice: radio buttons, the chosen one checked.
  QWidget* form = showScreen(QStringLiteral("AddEditCreditCardScreen"), {});
  ASSERT_NE(form, nullptr);
  auto* segmented = form->findChild<SegmentedButton*>();
  if (!segmented) {
    QWidget* bank = showScreen(QStringLiteral("AccountPage"), {{QStringLiteral("accountId"), firstId("credit_cards")},
                                                               {QStringLiteral("kind"), QStringLiteral("card")}});
    segmented = bank->findChild<SegmentedButton*>();
  }
  ASSERT_NE(segmented, nullptr);
  for (QPushButton* b : segmented->findChildren<QPushButton*>()) {
    EXPECT_EQ(readOf(b)->role(), QAccessible::RadioButton) << b->text().toStdString();
    EXPECT_EQ(readOf(b)->state().checked, b->isChecked());
  }

  // A goal tile: a button with the ring's percent, never a window; the goal
  // page's ring: a progress bar.
  QWidget* goals = showScreen(QStringLiteral("GoalsScreen"), {});
  ASSERT_NE(goals, nullptr);
  ASSERT_TRUE(waitFor([&] { return !goals->findChildren<GoalListTile*>().isEmpty(); }));
  for (GoalListTile* tile : goals->findChildren<GoalListTile*>()) {
    QAccessibleInterface* read = readOf(tile);
    EXPECT_EQ(read->role(), QAccessible::Button);
    EXPECT_TRUE(read->text(QAccessible::Name).contains(QStringLiteral(", ") + tile->ringText() + QStringLiteral(", ")));
    EXPECT_TRUE(tile->focusPolicy() & Qt::TabFocus);
  }
  QWidget* goal = showScreen(QStringLiteral("GoalDetailScreen"), {{QStringLiteral("id"), firstId("finance_goals")}});
  ASSERT_NE(goal, nullptr);
  ASSERT_TRUE(waitFor([&] { return goal->findChild<QWidget*>(QStringLiteral("goalProgressRing")) != nullptr; }));
  QAccessibleInterface* ring = readOf(goal->findChild<QWidget*>(QStringLiteral("goalProgressRing")));
  EXPECT_EQ(ring->role(), QAccessible::ProgressBar);
  EXPECT_TRUE(ring->text(QAccessible::Name).endsWith(QStringLiteral("% saved")));
  // The page's title reads as a heading.
  const auto onGoal = readTree(goal);
  EXPECT_TRUE(std::any_of(onGoal.begin(), onGoal.end(), [](QAccessibleInterface* i) { return i->role() == QAccessible::Heading; }));

  // A dialog: its role and its title as its name (the Add Bank Account form).
  QWidget* banks = showScreen(QStringLiteral("BankAccountsScreen"), {});
  ASSERT_NE(banks, nullptr);
  // Its "Add bank account here" row, pressed as a reader presses it.
  QAccessibleInterface* add = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (QAccessibleInterface* i : readTree(banks))
      if (i->role() == QAccessible::Button && i->text(QAccessible::Name) == QLatin1String("Add bank account here")) add = i;
    return add != nullptr;
  }));
  add->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitFor([&] { return !ModalOverlay::openOverlays(nav.get()).isEmpty(); }));
  const QList<ModalOverlay*> open = ModalOverlay::openOverlays(nav.get());
  ASSERT_FALSE(open.isEmpty());
  QAccessibleInterface* dialog = readOf(open.back());
  EXPECT_EQ(dialog->role(), QAccessible::Dialog);
  EXPECT_EQ(dialog->text(QAccessible::Name), QStringLiteral("Add Bank Account"));
  // Its fields are named by their labels, which point to them.
  auto* nickname = open.back()->findChild<QLineEdit*>(QStringLiteral("accountName"));
  ASSERT_NE(nickname, nullptr);
  EXPECT_EQ(nameOf(nickname), QStringLiteral("Nickname, required"));
  const auto labelled = readOf(nickname)->relations(QAccessible::Label);
  EXPECT_FALSE(labelled.isEmpty()) << "a label relation, not the placeholder alone";
  auto* tab = open.back()->findChild<QCheckBox*>(QStringLiteral("includeInTab"));
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(nameOf(tab), QStringLiteral("Include in True Available Balance"));
}

// Settings reads as what it is, never as plain panes: wide, its sections are
// page tabs (the open one selected) and its rows buttons named by their
// titles; narrow, each section's header is a button that says whether the
// section is open, and a press through the reader opens it.
TEST_F(AccessibleTree, SettingsSectionsAndRowsReadAsTabsAndButtons) {
  showHome();
  for (const int width : {1280, 800}) {
    SCOPED_TRACE(width);
    nav->resize(width, 800);
    auto* settings = qobject_cast<SettingsScreen*>(showScreen(QStringLiteral("SettingsScreen"), {}));
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(waitFor([&] { return settings->isWide() == (width >= 900); }));
    pumpEvents(3);
    QStringList tabs;
    QString selected;
    QStringList plain;
    QList<QAccessibleInterface*> headers;
    for (QAccessibleInterface* i : readTree(settings)) {
      auto* tile = qobject_cast<SettingsTile*>(i->object());
      if (!tile || !tile->focusPolicy()) continue;
      const QString name = i->text(QAccessible::Name);
      EXPECT_EQ(name, tile->title());
      if (i->role() == QAccessible::PageTab) {
        tabs << name;
        if (i->state().selected) selected = name;
      } else if (i->role() == QAccessible::Button) {
        if (i->state().expandable) headers << i;
        EXPECT_TRUE(i->actionInterface() &&
                    i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            << name.toStdString();
      } else {
        plain << name + QStringLiteral(" role ") + QString::number(int(i->role()));
      }
    }
    EXPECT_TRUE(plain.isEmpty()) << "read as no control: " << plain.join(" | ").toStdString();
    if (width >= 900) {
      EXPECT_EQ(tabs, settings->sectionTitles());
      EXPECT_EQ(selected, settings->sectionTitles().value(settings->selectedSection()));
    } else {
      ASSERT_EQ(headers.size(), settings->sectionTitles().size());
      QAccessibleInterface* first = headers.front();
      EXPECT_FALSE(first->state().expanded);
      EXPECT_TRUE(first->state().collapsed);
      first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
      pumpEvents();
      EXPECT_TRUE(settings->collapsibleSection(0)->isExpanded());
      EXPECT_TRUE(first->state().expanded);
    }
    nav->removePage(settings);
    pumpEvents();
  }
}

// The onboarding's choice cards read as the choices they are: radio buttons
// named by their title and line, the chosen one checked.
TEST_F(AccessibleTree, OnboardingChoiceCardsReadAsRadioButtons) {
  showHome();
  QWidget* step = showScreen(QStringLiteral("Step4FinancialSituationScreen"), {});
  ASSERT_NE(step, nullptr);
  const QList<OnboardingOptionCard*> cards = step->findChildren<OnboardingOptionCard*>();
  ASSERT_GE(cards.size(), 2);
  for (OnboardingOptionCard* card : cards) {
    QAccessibleInterface* read = readOf(card);
    EXPECT_EQ(read->role(), QAccessible::RadioButton);
    EXPECT_TRUE(read->text(QAccessible::Name).startsWith(card->title())) << read->text(QAccessible::Name).toStdString();
    EXPECT_EQ(read->state().checked, card->isSelected());
  }
  readOf(cards.back())->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  pumpEvents();
  EXPECT_TRUE(cards.back()->isSelected()) << "pressed through the reader, it is chosen";
  EXPECT_TRUE(readOf(cards.back())->state().checked);
}

// A chart reads as a chart: a name that says what it shows and its values
// in the description; the donut's centre is its name.
TEST_F(AccessibleTree, ChartsReadTheirSummaryAndTheirValues) {
  showHome();
  QWidget* worth = showScreen(QStringLiteral("NetWorthScreen"), {});
  ASSERT_NE(worth, nullptr);
  ASSERT_TRUE(waitFor([&] { return worth->findChild<QChartView*>() != nullptr; }));
  QAccessibleInterface* chart = readOf(worth->findChild<QChartView*>());
  EXPECT_EQ(chart->role(), QAccessible::Chart);
  EXPECT_EQ(chart->text(QAccessible::Name), QStringLiteral("Net worth trend"));
  EXPECT_TRUE(chart->text(QAccessible::Description).contains(QRegularExpression(QStringLiteral("\\d")))) << "its values";

  QWidget* analytics = showScreen(QStringLiteral("AnalyticsScreen"), {});
  ASSERT_NE(analytics, nullptr);
  ASSERT_TRUE(waitFor([&] { return analytics->findChild<DonutChart*>() != nullptr; }));
  auto* donut = analytics->findChild<DonutChart*>();
  QAccessibleInterface* ring = readOf(donut);
  EXPECT_EQ(ring->role(), QAccessible::Chart);
  EXPECT_TRUE(ring->text(QAccessible::Name).contains(donut->options().centerValue)) << ring->text(QAccessible::Name).toStdString();
  if (!donut->options().slices.empty()) {
    EXPECT_TRUE(ring->text(QAccessible::Description).contains(QLatin1Char('%')));
  }
}

}  // namespace
}  // namespace cw::test
