/*
 * Checks subscriptions from the pure calculations up to the editor, list and detail screens. The
 * logic tests work on rows built in memory. The screen tests store rows through the DAO, open a
 * screen with one of the fixture helpers, act on it, call settle(), and then compare both what is
 * shown and what the database holds. Several tests change the database while a screen is open and
 * expect it to follow without being reopened. The editor is tested in three modes: adding a row,
 * editing a stored row, and editing an action object without touching the table.
 */
#include <QCheckBox>
#include <QTest>
#include <QScrollArea>

#include "core/database/daos/subscriptions_dao.h"
#include "shared/widgets/category_picker.h"
#include "shared/widgets/form_dialog_helper.h"
#include "features/subscriptions/subscription_form_logic.h"
#include "features/subscriptions/subscriptions_list_logic.h"
#include "features/subscriptions/ui/add_edit_subscription_screen.h"
#include "features/subscriptions/ui/components/reminder_card.h"
#include "features/subscriptions/ui/manage_subscriptions_screen.h"
#include "features/subscriptions/ui/subscription_detail_screen.h"
#include "recurring_bills_fixture.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/slidable_list_tile.h"

namespace cw::test {
namespace {

// Builds a row in memory without storing it. The id doubles as the name, so a test can list the
// same string among the paid ids and find it in a sorted result. Columns not named here keep their
// value-initialised state.
SubscriptionRow subRow(const QString& id, double amount, const QString& cycle, std::optional<qint64> day = {},
                       std::optional<qint64> interval = {}, bool active = true) {
  SubscriptionRow r{};
  r.id = id;
  r.name = id;
  r.amount = amount;
  r.billingCycle = cycle;
  r.billingDay = day;
  r.repeatIntervalDays = interval;
  r.isActive = active ? 1 : 0;
  return r;
}

// Each cycle is turned into a monthly amount before summing. An annual 120 counts as 10, and 20
// every 15 days counts as 30 / 15 * 20 = 40. A custom cycle without an interval has nothing to
// divide by and counts once.
TEST(SubscriptionListLogicTest, OverviewCountsMonthlyEquivalentsOfActiveRows) {
  struct Case {
    const char* name;
    std::vector<SubscriptionRow> rows;
    QSet<QString> paid;
    // Listed as paid, left, next month and the high flag. With the annual 10 open and the monthly
    // 15 paid, that is 15, 10 and 25. The flag is set in the two cases where next month's sum
    // exceeds what is left of this one.
    SubscriptionOverview expected;
  };
  const std::vector<Case> cases = {
      {"custom without interval counts once", {subRow("c", 20, "custom")}, {}, {0, 20, 20, false}},
      {"every 15 days counts twice", {subRow("c", 20, "custom", {}, 15)}, {}, {0, 40, 40, false}},
      {"annual a twelfth, paid one wholly", {subRow("a", 120, "annual"), subRow("m", 15, "monthly", 3)},
       {"m"}, {15, 10, 25, true}},
      {"all paid: nothing left, high next month", {subRow("m", 15, "monthly", 3)}, {"m"}, {15, 0, 15, true}},
      {"nothing active", {}, {}, {0, 0, 0, false}},
  };
  for (const Case& c : cases) {
    const SubscriptionOverview o = subscriptionOverview(c.rows, c.paid);
    // Compared with a tolerance because the monthly amounts come from floating-point division; the
    // case name tells which row of the table failed.
    EXPECT_NEAR(o.paid, c.expected.paid, 1e-9) << c.name;
    EXPECT_NEAR(o.left, c.expected.left, 1e-9) << c.name;
    EXPECT_NEAR(o.nextMonth, c.expected.nextMonth, 1e-9) << c.name;
    EXPECT_EQ(o.highNextMonth, c.expected.highNextMonth) << c.name;
  }
}

TEST(SubscriptionListLogicTest, SortsByOneKeyAndLabelsBillingDays) {
  // The prices are chosen so that the two possible meanings of sorting by amount disagree. Stored
  // prices order the rows 5, 15, 120, whereas monthly equivalents would put the annual row first
  // with 10 and the weekly one last with more than 20.
  const std::vector<SubscriptionRow> rows = {subRow("b-annual", 120, "annual"), subRow("A-monthly", 15, "monthly", 20),
                                             subRow("c-weekly", 5, "weekly", 3)};
  auto names = [](const std::vector<SubscriptionRow>& list) {
    QStringList out;
    for (const auto& r : list) out << r.name;
    return out;
  };
  EXPECT_EQ(names(sortedSubscriptions(rows, SubSort::name, true)), (QStringList{"A-monthly", "b-annual", "c-weekly"}));
  // The stored price, not the monthly equivalent.
  EXPECT_EQ(names(sortedSubscriptions(rows, SubSort::amount, true)), (QStringList{"c-weekly", "A-monthly", "b-annual"}));
  // No billing day counts as 999: last ascending, first descending.
  EXPECT_EQ(names(sortedSubscriptions(rows, SubSort::date, true)), (QStringList{"c-weekly", "A-monthly", "b-annual"}));
  EXPECT_EQ(names(sortedSubscriptions(rows, SubSort::date, false)), (QStringList{"b-annual", "A-monthly", "c-weekly"}));

  SubscriptionRow monthly = subRow("Gym", 15.99, "monthly", 3);
  EXPECT_EQ(subscriptionSubtitle(monthly), "$15.99 · Monthly - due on the 3rd");
  // The [bd:est] mark in the notes says that the billing day is an estimate, which changes the
  // wording from "due on the" to "~21st (estimated)". The pause suffix is added after it.
  monthly.notes = QString("from statement | [bd:est]");
  monthly.billingDay = 21;
  monthly.isActive = 0;
  EXPECT_EQ(subscriptionSubtitle(monthly), "$15.99 · Monthly - ~21st (estimated) · Paused");
  EXPECT_EQ(subscriptionSubtitle(subRow("Box", 120, "annual")), "$120.00 · Annual");
  // A weekly row's billing day is a weekday number, so it must not be worded as a day of the
  // month.
  EXPECT_EQ(billingDayLabel(subRow("w", 5, "weekly", 3)), "");
  // The minus sign follows the dollar sign, and thousands are not grouped. The editor's amount
  // field does group them, as the gallery test at the end shows.
  EXPECT_EQ(plainDollars(-5), "$-5.00");
  EXPECT_EQ(plainDollars(1234.5), "$1234.50");
}

// Adds helpers that store rows, open each screen in the fixture's window, and read rows back
// directly from the table, so that saved values are checked apart from what a screen displays.
class SubscriptionsTest : public RecurringBillsTest {
 protected:
  SubscriptionsDao subs() { return SubscriptionsDao(db()); }

  // The day is set only when given, so a row can be stored without one, as the annual rows here
  // are.
  QString addSub(const QString& name, double amount, const QString& cycle, std::optional<int> day = {}) {
    SubscriptionInput in;
    in.name = name;
    in.amount = amount;
    in.billingCycle = cycle;
    if (day) in.billingDay = *day;
    return subs().insertSubscription(in);
  }
  // The id must belong to an existing row, since the result is dereferenced directly. The query
  // does not filter on state, so paused rows are found as well.
  SubscriptionRow stored(const QString& id) { return *db().selectOne<SubscriptionRow>("WHERE id = ?", {id}); }
  // Expects the table to hold exactly one row, so a test that stores several must empty it in
  // between. The count is checked with EXPECT because googletest's ASSERT macros cannot be used in
  // a function that returns a value.
  SubscriptionRow onlyRow() {
    auto all = db().select<SubscriptionRow>("");
    EXPECT_EQ(all.size(), 1u);
    return all.front();
  }

  // The window's layout takes ownership of the editor. The input is moved in, but an action it
  // points to stays with the caller and must live as long as the editor uses it.
  AddEditSubscriptionScreen* openEditor(SubscriptionEditorInput input = {}, bool asDialog = false, int width = 900) {
    QWidget* w = showWindow(width, 900);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* editor = new AddEditSubscriptionScreen(std::move(input), asDialog);
    layout->addWidget(editor);
    w->show();
    settle();
    return editor;
  }
  // Sets the text from code, for which QLineEdit emits textChanged but not textEdited. A failed
  // ASSERT here leaves only this helper; the calling test goes on.
  static void type(QWidget* root, const char* name, const QString& text) {
    auto* edit = root->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
  }
  // The error text belongs to the decorated field around the line edit, so this climbs the parents
  // until it meets one. If the edit or such a parent is missing, the result is an empty string,
  // which fails a comparison with an expected message.
  static QString fieldError(QWidget* root, const char* fieldName) {
    auto* edit = root->findChild<QLineEdit*>(QString::fromLatin1(fieldName));
    for (QWidget* p = edit; p; p = p->parentWidget())
      if (auto* field = qobject_cast<DecoratedField*>(p)) return field->errorText();
    return {};
  }

  ManageSubscriptionsScreen* openList(int width = 900) {
    QWidget* w = showWindow(width, 820);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new ManageSubscriptionsScreen;
    layout->addWidget(screen);
    w->show();
    settle();
    return screen;
  }
  SubscriptionDetailScreen* openDetail(const QString& id) {
    QWidget* w = showWindow(720, 820);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new SubscriptionDetailScreen(id);
    layout->addWidget(screen);
    w->show();
    settle();
    return screen;
  }
};

// One form writes different columns for each cycle: a monthly row stores a day of the month, a
// weekly row a weekday and a date, an annual row just a date, and a custom row a date and an
// interval. Columns the cycle does not use must stay null.
TEST_F(SubscriptionsTest, AddModeStoresTheColumnsOfEachCycle) {
  addAccount("acc-1", "Checking");
  struct Case {
    const char* name;
    QString cycle;
    // Runs after setCycle() and sets the one input that the case depends on.
    std::function<void(AddEditSubscriptionScreen*)> fill;
    std::optional<qint64> billingDay;
    bool hasNextDate;
    std::optional<qint64> interval;
    QStringList preview;
  };
  // Qt counts weekdays from Monday as 1, which is why this date is stored with billing day 3.
  const QDateTime nextWednesday(QDate(2026, 6, 17), QTime(9, 30));
  // Day 31 is kept as chosen but previewed as 30 June, the last day of that month, and returns to
  // 31 in July and August. The custom case sets no date, so it starts from the clock's day: 10
  // June plus 45 days is 25 July, and 45 more is 8 September.
  const std::vector<Case> cases = {
      {"monthly on the 31st", "monthly",
       [](AddEditSubscriptionScreen* e) { e->findChild<QSlider*>("billingDaySlider")->setValue(31); }, 31, false,
       std::nullopt, {"6/30/2026", "7/31/2026", "8/31/2026"}},
      {"weekly on a Wednesday", "weekly",
       [&](AddEditSubscriptionScreen* e) { e->setNextBillingDate(nextWednesday); }, 3, true, std::nullopt,
       {"6/17/2026", "6/24/2026", "7/1/2026"}},
      {"annual keeps only the date", "annual",
       [&](AddEditSubscriptionScreen* e) { e->setNextBillingDate(QDateTime(QDate(2026, 9, 1), QTime(9, 30))); },
       std::nullopt, true, std::nullopt, {"9/1/2026", "9/1/2027", "9/1/2028"}},
      {"custom every 45 days", "custom",
       [](AddEditSubscriptionScreen* e) { type(e, "subscriptionInterval", "45"); }, std::nullopt, true, 45,
       {"6/10/2026", "7/25/2026", "9/8/2026"}},
  };
  for (const Case& c : cases) {
    // Empties the table before each case, as onlyRow() expects a single row afterwards.
    db().customStatement("DELETE FROM subscriptions", {}, {"subscriptions"});
    AddEditSubscriptionScreen* e = openEditor();
    type(e, "subscriptionName", "Stream");
    type(e, "subscriptionAmount", "12.50");
    e->setCycle(c.cycle);
    c.fill(e);
    settle();
    // The preview is compared before saving, so it must follow the form's current values and not a
    // stored row.
    EXPECT_EQ(e->previewTexts(), c.preview) << c.name;
    e->save();
    settle();
    const SubscriptionRow row = onlyRow();
    EXPECT_EQ(row.billingCycle, c.cycle) << c.name;
    EXPECT_EQ(row.billingDay, c.billingDay) << c.name;
    EXPECT_EQ(row.nextBillingDate.has_value(), c.hasNextDate) << c.name;
    EXPECT_EQ(row.repeatIntervalDays, c.interval) << c.name;
    // Add mode pays from the first account when nothing was chosen.
    EXPECT_EQ(row.fromAccountId, QString("acc-1")) << c.name;
    EXPECT_EQ(row.isActive, 1) << c.name;
  }
}

// All faults are reported in one attempt to save. A name of blanks counts as empty, an amount of 0
// is refused, and the interval must be at least 1.
TEST_F(SubscriptionsTest, FieldChecksRefuseBadInput) {
  AddEditSubscriptionScreen* e = openEditor();
  e->setCycle("custom");
  // The same editor serves both passes, so each field is typed again before the second save.
  for (const QString& interval : {QString(""), QString("0")}) {
    type(e, "subscriptionName", "  ");
    type(e, "subscriptionAmount", "0");
    type(e, "subscriptionInterval", interval);
    e->save();
    settle();
    EXPECT_EQ(fieldError(e, "subscriptionName"), "Enter a name");
    EXPECT_EQ(fieldError(e, "subscriptionAmount"), "Enter a valid amount");
    EXPECT_EQ(fieldError(e, "subscriptionInterval"), "Enter a positive number") << interval.toStdString();
    // Without a usable interval there are no dates to compute, so the preview is empty.
    EXPECT_TRUE(e->previewTexts().isEmpty());
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM subscriptions"), 0);
}

TEST_F(SubscriptionsTest, EditModeSwitchesCyclesKeepsPauseAndCarriesTheCategory) {
  addCard("card-1", "Visa");
  const QString id = addSub("Paper", 9.0, "monthly", 5);
  subs().setActive(id, false);
  // Gives the row a category through an ordinary update. The input carries the active state too,
  // so it has to repeat the pause set just above.
  SubscriptionInput withCategory;
  withCategory.name = "Paper";
  withCategory.amount = 9;
  withCategory.billingDay = 5;
  withCategory.categoryId = QString("shopping");
  withCategory.isActive = false;
  subs().updateSubscription(id, withCategory);
  // A charge linked to the subscription and holding the same category, so that the last check can
  // see whether clearing one reaches the other.
  auto charge = CcChargesCompanion::insert("ch-1", "card-1", "Paper", 9.0, localMs(2026, 6, 5), clock->now());
  charge.subscriptionId = id;
  charge.categoryId = QString("shopping");
  db().insert(charge);

  AddEditSubscriptionScreen* e = openEditor({.subscriptionId = id});
  EXPECT_EQ(e->title(), "Edit Subscription");
  e->setCycle("annual");
  e->setNextBillingDate(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
  e->save();
  settle();
  SubscriptionRow row = stored(id);
  // Going from monthly to annual drops the billing day, and the date keeps its time of day. The
  // switch back below does the opposite: the date goes and a day is set.
  EXPECT_EQ(row.billingDay, std::nullopt);
  EXPECT_EQ(row.nextBillingDate, QDateTime(QDate(2026, 12, 1), QTime(8, 0)).toMSecsSinceEpoch());
  EXPECT_EQ(row.isActive, 0);

  // Opens a new editor so that the second change starts from the stored annual row and not from
  // values left in the first form.
  e = openEditor({.subscriptionId = id});
  e->setCycle("monthly");
  // Charge to the card, and clear the category.
  auto* payer = e->findChild<QComboBox*>("subscriptionPayer");
  ASSERT_TRUE(chooseOption(payer, "Visa (card)"));
  // QComboBox emits activated for a choice made by the user, not when code changes the index, so
  // the test sends the signal itself.
  Q_EMIT payer->activated(payer->currentIndex());
  e->setCategory(std::nullopt);
  {
    // A subscription is paid either from an account or by a card, so choosing the card must leave
    // the account unset.
    SubscriptionFormValues v = e->values();
    EXPECT_EQ(v.linkedCardId, QString("card-1"));
    EXPECT_EQ(v.fromAccountId, std::nullopt);
  }
  e->save();
  settle();
  row = stored(id);
  EXPECT_EQ(row.nextBillingDate, std::nullopt);
  EXPECT_EQ(row.billingDay, 10);  // the annual row kept no day, so today's
  EXPECT_EQ(row.linkedCardId, QString("card-1"));
  EXPECT_EQ(row.fromAccountId, std::nullopt);
  // The pause has now survived two saves, although the test never touched it in the editor.
  EXPECT_EQ(row.isActive, 0);
  EXPECT_EQ(row.categoryId, std::nullopt);
  // Clearing the category clears it on the linked charge too.
  EXPECT_TRUE(db().customSelect("SELECT category_id FROM cc_charges WHERE id = 'ch-1'", {}).front().at(0).isNull());

}

TEST(SubscriptionFormLogicTest, ClearedCategoryIsWrittenAsNone) {
  // A new form takes its billing day from the date passed in, here the 10th.
  SubscriptionFormValues v = newSubscriptionForm(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
  v.name = "Gym";
  v.amount = "30";
  v.categoryId.reset();
  v.linkedCardId = QString("card-1");
  // The second argument is the active state to write; false must arrive in the input as a paused
  // subscription.
  const SubscriptionInput in = subscriptionInputFrom(v, false);
  EXPECT_EQ(in.categoryId, std::nullopt);
  EXPECT_EQ(in.fromAccountId, std::nullopt);
  EXPECT_FALSE(in.isActive);
  EXPECT_EQ(in.billingDay, 10);
}

// In this mode the editor changes the caller's action in place and reports through the callback.
// The subscriptions table must stay empty throughout.
TEST_F(SubscriptionsTest, ActionModeEditsTheActionOnly) {
  addAccount("acc-1", "Checking");
  AddSubscriptionAction action("Cloud", 4.99, "monthly", "USD", 0.9);
  // Names an account that does not exist yet. The payer box shows it as pending, and saving must
  // keep the hint without inventing a resolved account id.
  action.accountHint = QString("New Savings");
  bool saved = false;
  AddEditSubscriptionScreen* e = openEditor({.action = &action,
                                             .onActionSaved = [&] { saved = true; },
                                             .pendingBankAccountNames = {"New Savings"}});
  EXPECT_EQ(e->title(), "Edit Subscription");
  EXPECT_EQ(e->findChild<QComboBox*>("subscriptionPayer")->currentText(), "New Savings (pending)");
  e->setCycle("custom");
  type(e, "subscriptionInterval", "");
  e->save();
  EXPECT_FALSE(saved);  // the interval is checked while shown
  type(e, "subscriptionInterval", "30");
  e->setNextBillingDate(QDateTime(QDate(2026, 7, 4), QTime(9, 0)));
  e->save();
  settle();
  EXPECT_TRUE(saved);
  EXPECT_EQ(action.accountHint, QString("New Savings"));
  EXPECT_EQ(action.resolvedAccountId, std::nullopt);
  EXPECT_EQ(action.billingCycle, "custom");
  // The action holds its date as ISO text, without the time of day that was chosen.
  EXPECT_EQ(action.nextBillingDateStr, QString("2026-07-04"));
  EXPECT_EQ(action.billingDay, std::nullopt);
  EXPECT_EQ(count("SELECT COUNT(*) FROM subscriptions"), 0);

  // A card-only action gets no default account.
  AddSubscriptionAction cardOnly("Music", 10, "monthly", "USD", 0.9);
  cardOnly.resolvedCardId = QString("card-9");
  const SubscriptionFormValues v =
      subscriptionFormFromAction(cardOnly, {}, {}, QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
  SubscriptionFormValues withDefault = v;
  // An account is available here, yet the default must not be applied, because the card already
  // pays. The function returns false and leaves the form's account unset.
  EXPECT_FALSE(applyDefaultSubscriptionPayer(withDefault, bankAccountsDao(db()).accountsWithSnapshots()));
  EXPECT_EQ(withDefault.fromAccountId, std::nullopt);
}

TEST_F(SubscriptionsTest, ListShowsOverviewSectionsAndHidesWithUndo) {
  const QString gym = addSub("Gym", 30, "monthly", 2);
  addSub("Box", 120, "annual");
  const QString paper = addSub("Paper", 9, "monthly", 5);
  subs().setActive(paper, false);
  // The linked expense in the clock's month is what marks Gym as paid.
  auto e = ExpensesCompanion::insert("ex-1", "Gym", 30, localMs(2026, 6, 2), clock->now());
  e.subscriptionId = gym;
  db().insert(e);

  ManageSubscriptionsScreen* screen = openList();
  ASSERT_FALSE(screen->isLoading());
  EXPECT_EQ(screen->paidIds(), QSet<QString>{gym});
  // Paid, left and next month: Gym's 30 is paid, Box leaves 120 / 12 = 10, and together they make
  // 40 for next month. Paper is paused and adds nothing.
  EXPECT_EQ(labelTexts(screen, "overviewAmount"), (QStringList{"$30.00", "$10.00", "$40.00"}));
  EXPECT_EQ(labelTexts(screen, "overviewNote"), QStringList{"High next month"});
  EXPECT_EQ(screen->activeNames(), (QStringList{"Box", "Gym"}));
  EXPECT_TRUE(screen->pausedNames().isEmpty());  // folded away
  EXPECT_EQ(screen->findChild<QPushButton*>("pausedToggle")->text(), "PAUSED / CANCELLED (1)");
  screen->setPausedExpanded(true);
  EXPECT_EQ(screen->pausedNames(), QStringList{"Paper"});
  saveGalleryShot(window.get(), "subscriptions_list_900");

  // The first choice of a key sorts ascending, 30 before 120, and choosing the same key again
  // reverses the order.
  screen->chooseSort(SubSort::amount);
  EXPECT_EQ(screen->activeNames(), (QStringList{"Gym", "Box"}));
  screen->chooseSort(SubSort::amount);
  EXPECT_EQ(screen->activeNames(), (QStringList{"Box", "Gym"}));

  screen->hideWithUndo(stored(gym));
  settle();
  EXPECT_EQ(screen->activeNames(), QStringList{"Box"});
  Snackbar* first = Snackbar::current(window.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), "Gym hidden");
  // Undo is pressed through the bar's own button, so the path from the message back to the stored
  // row is tested too.
  first->findChild<QPushButton*>("snackbarAction")->click();
  settle();
  EXPECT_EQ(screen->activeNames(), (QStringList{"Box", "Gym"}));

  // A second hide replaces the first bar.
  screen->hideWithUndo(stored(gym));
  settle();
  // The id of Box was not kept when it was added, so the row is looked up by name first.
  screen->hideWithUndo(stored(db().selectOne<SubscriptionRow>("WHERE name = 'Box'")->id));
  settle();
  EXPECT_EQ(snack(), "Box hidden");
  EXPECT_TRUE(screen->activeNames().isEmpty());
  // With both active rows hidden the section's heading must go as well, not stay above an empty
  // list.
  EXPECT_EQ(screen->findChild<QLabel*>("activeHeading"), nullptr);
}

TEST_F(SubscriptionsTest, ListWithOnlyPausedRowsShowsZeroesAndTheEmptyStateWithout) {
  ManageSubscriptionsScreen* screen = openList(420);
  EXPECT_NE(screen->findChild<QWidget*>("subscriptionsEmpty"), nullptr);
  saveGalleryShot(window.get(), "subscriptions_empty_420");

  // Stored while the list is open. The list has to pick up the change by itself and swap the empty
  // state for the overview, where paused rows count as zero.
  subs().setActive(addSub("Paper", 9, "monthly", 5), false);
  settle();
  EXPECT_EQ(labelTexts(screen, "overviewAmount"), (QStringList{"$0.00", "$0.00", "$0.00"}));
  EXPECT_EQ(screen->findChild<QLabel*>("activeHeading"), nullptr);
  EXPECT_EQ(screen->findChild<QPushButton*>("addSubscriptionHere"), nullptr);
  // One active row beside the paused one, so that the narrow picture shows both kinds.
  addSub("Gym", 30, "monthly", 2);
  settle();
  saveGalleryShot(window.get(), "subscriptions_list_420");
}

// Each row is as tall as its two lines need: the title and the subtitle
// show whole, none cut at the bottom, active and paused, at 1280x800.
TEST_F(SubscriptionsTest, RowsShowTheirWholeTitleAt1280) {
  // Six plans, one utility and one paused row make the eight rows counted below.
  for (int i = 0; i < 6; ++i) addSub(QStringLiteral("Streaming plan %1").arg(i + 1), 9.99 + i, "monthly", i + 2);
  const QString utility = addSub("Electric (Duke Energy)", 85, "monthly", 14);
  db().customStatement(QStringLiteral("UPDATE subscriptions SET notes = '[category:utility]' WHERE id = ?"), {utility},
                       {QStringLiteral("subscriptions")});
  subs().setActive(addSub("Paper", 9, "monthly", 5), false);
  ManageSubscriptionsScreen* screen = openList(1280);
  // The helper opens its window 820 high, so the size is set again to test exactly 1280x800. The
  // paused section is unfolded afterwards because its row is not shown while folded.
  window->resize(1280, 800);
  screen->setPausedExpanded(true);
  settle();
  const QList<QWidget*> rows = screen->findChildren<QWidget*>("subscriptionRow");
  ASSERT_EQ(rows.size(), 8);
  for (QWidget* row : rows) {
    // Adds the row's name to each failure message inside the loop.
    SCOPED_TRACE(row->property("subscriptionName").toString().toStdString());
    auto* tile = row->findChild<SubscriptionTile*>("subscriptionTile");
    ASSERT_NE(tile, nullptr);
    EXPECT_GE(row->height(), tile->layout()->minimumSize().height()) << "the row holds its content";
    EXPECT_EQ(tile->height(), row->height());
    // The painted name and subtitle each get a whole line inside the tile.
    EXPECT_EQ(tile->name(), row->property("subscriptionName").toString());
    EXPECT_FALSE(tile->subtitle().isEmpty());
    for (const QRect& text : {tile->nameRect(), tile->subtitleRect()}) {
      // Allows the text's rectangle to be up to 4 pixels lower than the font's full line height.
      EXPECT_GE(text.height(), QFontMetrics(tile->font()).height() - 4);
      EXPECT_GE(text.top(), 0);
      // QRect::bottom() is the last pixel row inside the rectangle, so the largest value that fits
      // is the height minus one.
      EXPECT_LE(text.bottom(), tile->height() - 1);
    }
    // Strictly less, so the two lines may not share even one pixel row.
    EXPECT_LT(tile->nameRect().bottom(), tile->subtitleRect().top());
    // Painted whole: only the utility badge is a widget of its own.
    const bool isUtility = row->property("subscriptionName").toString().startsWith(QStringLiteral("Electric"));
    EXPECT_EQ(tile->findChildren<QWidget*>().size(), isUtility ? 1 : 0);
    EXPECT_TRUE(tile->accessibleName().startsWith(tile->name()));
  }
  EXPECT_TRUE(clippedTextFaults(screen).filter(QStringLiteral("vertically")).isEmpty())
      << clippedTextFaults(screen).join(u'\n').toStdString();
  saveGalleryShot(window.get(), "subscriptions_list_1280");
}

// The rows' edit and hide actions are made when a row is first opened, not
// for every row of the list as it is shown.
TEST_F(SubscriptionsTest, RowActionsAreMadeWhenARowIsFirstOpened) {
  // Four rows are enough to tell "made for the opened row" from "made for every row": two buttons
  // against eight.
  for (int i = 0; i < 4; ++i) addSub(QStringLiteral("Plan %1").arg(i + 1), 5 + i, "monthly", i + 2);
  // The registry builds screens by name, so the names have to be registered before buildScreen()
  // is called.
  registerSubscriptionScreens();
  QWidget* w = showWindow(900, 820);
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  QWidget* screen = ScreenRegistry::buildScreen(QStringLiteral("ManageSubscriptionsScreen"), {});
  ASSERT_NE(screen, nullptr);
  layout->addWidget(screen);
  w->show();
  settle();
  const QList<SlidableListTile*> rows = screen->findChildren<SlidableListTile*>("subscriptionRow");
  ASSERT_EQ(rows.size(), 4);
  // Counts the buttons inside the rows afresh at each call. Buttons named subscriptionTile are
  // skipped, as that is the row's own tile and not an action.
  const auto actionButtons = [&] {
    int n = 0;
    for (SlidableListTile* row : rows)
      for (QPushButton* b : row->findChildren<QPushButton*>())
        if (b->objectName() != QStringLiteral("subscriptionTile")) ++n;
    return n;
  };
  EXPECT_EQ(actionButtons(), 0);
  SlidableListTile* second = rows.at(1);
  // A right click on the tile opens the row; the wait gives it time to slide open before its state
  // is read.
  QTest::mouseClick(second->findChild<QWidget*>("subscriptionTile"), Qt::RightButton);
  QTest::qWait(250);
  ASSERT_TRUE(second->isOpen());
  // Edit and hide for the second row alone; the other three rows must still have none.
  EXPECT_EQ(actionButtons(), 2);
  ASSERT_NE(second->hideButton(), nullptr);
  EXPECT_TRUE(second->hideButton()->isVisible());
  EXPECT_EQ(second->hideButton()->text(), QStringLiteral("Hide"));
  // Read before the click, because hiding takes the row out of the list.
  const QString name = second->property("subscriptionName").toString();
  second->hideButton()->click();
  settle();
  EXPECT_FALSE(static_cast<ManageSubscriptionsScreen*>(screen)->activeNames().contains(name));
}

// The subscription has a reminder of three days set but not switched on, so the page must show
// "Off" until the switch is used, and only then the days.
TEST_F(SubscriptionsTest, DetailShowsFiguresAndItsSwitchWritesOnlyTheReminder) {
  SubscriptionInput in;
  in.name = "Wash";
  in.amount = 5;
  in.billingCycle = "custom";
  // Every 10 days is three times in a 30-day month, so a price of 5 is shown as about $15.00 a
  // month.
  in.repeatIntervalDays = 10;
  in.nextBillingDate = localMs(2026, 6, 12);
  in.categoryId = QString("shopping");
  in.fromAccountId = QString("acc-1");
  in.notifyDaysBefore = 3;
  const QString id = subs().insertSubscription(in);
  // A negative charge from an earlier year: linked charges are listed whatever their age, and the
  // amount keeps its sign.
  auto charge = CcChargesCompanion::insert("ch-1", "card-1", "Wash Co", -5.0, localMs(2025, 1, 3), clock->now());
  charge.subscriptionId = id;
  db().insert(charge);

  SubscriptionDetailScreen* d = openDetail(id);
  ASSERT_TRUE(d->row());
  EXPECT_EQ(d->findChild<QLabel*>("detailMonthly")->text(), "≈ $15.00/mo");
  EXPECT_EQ(d->findChild<QLabel*>("statusPill")->text(), "Active");
  EXPECT_EQ(labelTexts(d, "linkedAmount"), QStringList{"$-5.00"});
  EXPECT_EQ(labelTexts(d, "emptyLinked"), QStringList{"No linked expenses yet."});
  EXPECT_EQ(d->findChild<QLabel*>("reminderSubtitle")->text(), "Off");
  saveGalleryShot(window.get(), "subscription_detail");

  const SubscriptionRow before = stored(id);
  // Sets the clock before the click so that the write gets a lastModified different from the
  // stored one.
  clock->set(localMs(2026, 6, 10, 10));
  d->findChild<QCheckBox*>("reminderSwitch")->click();
  settle();
  SubscriptionRow after = stored(id);
  EXPECT_EQ(after.notifyEnabled, 1);
  EXPECT_NE(after.lastModified, before.lastModified);
  // Puts the two columns that may change back to their old values and then compares whole rows, so
  // a write to any other column fails the test.
  after.notifyEnabled = before.notifyEnabled;
  after.lastModified = before.lastModified;
  EXPECT_EQ(after, before);
  EXPECT_EQ(d->findChild<QLabel*>("reminderSubtitle")->text(), "3 days before billing date");
  // The wording is singular only for 1; zero takes the plural.
  EXPECT_EQ(reminderDaysText(1, " before billing date"), "1 day before billing date");
  EXPECT_EQ(reminderDaysText(0, " before billing date"), "0 days before billing date");

  // A hidden subscription turns the page into the untitled spinner page.
  subs().hideSubscription(id);
  settle();
  // The page stays open but has lost its row, so code using row() must allow for it being unset at
  // any time after loading.
  EXPECT_FALSE(d->row());
  EXPECT_EQ(d->findChild<QLabel*>("detailMonthly"), nullptr);
}

TEST_F(SubscriptionsTest, PausingFromTheDetailMovesTheRowToPaused) {
  const QString id = addSub("Gym", 30, "monthly", 2);
  SubscriptionDetailScreen* d = openDetail(id);
  // Uses the menu entry's key rather than its visible text. The stored row is checked first and
  // then the list, so a failure shows whether the write or the display is wrong.
  d->runMenu("toggle_active");
  settle();
  EXPECT_EQ(stored(id).isActive, 0);
  ManageSubscriptionsScreen* list = openList();
  list->setPausedExpanded(true);
  EXPECT_EQ(list->pausedNames(), QStringList{"Gym"});
  EXPECT_TRUE(list->activeNames().isEmpty());
}

TEST_F(SubscriptionsTest, EditorGallery) {
  addAccount("acc-1", "Checking");
  addCard("card-1", "Visa");
  // The dialog is pictured at 900 wide and the full page at 420. Nothing is saved; the test only
  // confirms that the initial name and amount reach the form, with 1299.5 formatted as 1,299.50.
  for (bool asDialog : {true, false}) {
    AddEditSubscriptionScreen* e = openEditor({.initialName = QString("Streaming"), .initialAmount = 1299.5}, asDialog,
                                              asDialog ? 900 : 420);
    EXPECT_EQ(e->values().name, "Streaming");
    EXPECT_EQ(e->values().amount, "1,299.50");
    saveGalleryShot(window.get(), asDialog ? "subscription_editor_dialog" : "subscription_editor_page");
  }
}

}  // namespace
}  // namespace cw::test
