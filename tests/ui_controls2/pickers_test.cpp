/*
 * Shows the account, card, category, institution and scheduled-payment pickers in a window, clicks
 * their rows and buttons, and compares what reaches the callback with what was tapped. Rows are
 * found by their "rowId" property and their visibility, so the checks see the list as a user
 * would. Many tests keep the answer in an optional inside an optional: the outer one tells whether
 * the callback ran, the inner one whether something was chosen. In the overlay tests, events are
 * pumped after opening and after clicking, before the outcome is read.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls2_fixture.h"
#include "core/database/daos/recurring_bills_dao.h"
#include "core/database/daos/subscriptions_dao.h"
#include "shared/widgets/add_edit_category_screen.h"
#include "shared/widgets/account_dropdowns.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/category_picker.h"
#include "shared/widgets/institution_picker.h"
#include "shared/widgets/linked_item_row.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/scheduled_bill_picker.h"

using namespace cw;
using namespace cw::test;

namespace {

// The id doubles as the name, so expected lists can be written as plain ids. Fields that are not
// set here are zeroed by the braces.
Category cat(const QString& id, std::optional<QString> group = std::nullopt, qint64 userHidden = 0) {
  Category c{};
  c.id = id;
  c.name = id;
  c.budgetGroup = std::move(group);
  c.userHidden = userHidden;
  return c;
}

QStringList ids(const std::vector<Category>& cs) {
  QStringList out;
  for (const auto& c : cs) out << c.id;
  return out;
}

// Visibility is judged relative to the sheet, so hidden rows drop out whatever the state of the
// window around it. Rows that carry no "rowId" property are skipped, and the ids come in the order
// findChildren walks the tree, which the list comparisons rely on.
QStringList rowIds(const QWidget* sheet) {
  QStringList out;
  for (ClickableRow* r : sheet->findChildren<ClickableRow*>())
    if (r->property("rowId").isValid() && r->isVisibleTo(sheet)) out << r->property("rowId").toString();
  return out;
}

// Gives the first visible match, or nullptr if there is none. A row without the property reads as
// an empty string, so an empty id would match such a row.
ClickableRow* rowWithId(const QWidget* sheet, const QString& id) {
  for (ClickableRow* r : sheet->findChildren<ClickableRow*>())
    if (r->property("rowId").toString() == id && r->isVisibleTo(sheet)) return r;
  return nullptr;
}

}  // namespace

TEST(CategoryVisibility, RuleTable) {
  const std::vector<Category> all = {cat("groceries"),
                                     cat("cc-payments"),
                                     cat("refund"),
                                     cat("salary", QString("income")),
                                     cat("hiddenFood", std::nullopt, 1),
                                     cat("internal-transfer", std::nullopt, 1),
                                     cat("savings-transfers", std::nullopt, 1)};
  // The hidden flag alone does not decide: "internal-transfer" and "savings-transfers" both carry
  // 1, yet the first is listed and the second is not. "cc-payments" and "refund" are left out
  // although their flag is 0.
  EXPECT_EQ(ids(visiblePickerCategories(all, std::nullopt, false)), QStringList({"groceries", "internal-transfer"}));
  // The selected one is listed even from the left-out set; others stay out.
  EXPECT_EQ(ids(visiblePickerCategories(all, QString("cc-payments"), false)),
            QStringList({"groceries", "cc-payments", "internal-transfer"}));
  EXPECT_EQ(ids(visiblePickerCategories(all, QString("hiddenFood"), false)),
            QStringList({"groceries", "hiddenFood", "internal-transfer"}));
  // With the last argument true nothing is filtered: all seven come back in their input order.
  EXPECT_EQ(ids(visiblePickerCategories(all, std::nullopt, true)), ids(all));
}

TEST(AccountTypeLabels, Lookup) {
  EXPECT_EQ(kBankAccountTypeLabel("money_market"), "Money Market");
  // A type without a label of its own comes back unchanged.
  EXPECT_EQ(kBankAccountTypeLabel("hsa"), "hsa");
}

class PickerTest : public Controls2Test {};

TEST_F(PickerTest, AccountPickerDialogOrSheetAndResult) {
  struct Case {
    int width;
    OverlayPlacement placement;
  };
  std::vector<BankAccountWithSnapshot> accounts(2);
  accounts[0].id = "a1";
  accounts[0].name = "Everyday";
  accounts[0].institutionName = "First Bank";
  accounts[0].institutionPrimaryColor = "#123456";
  accounts[1].id = "a2";
  accounts[1].name = "Rainy day";
  // The two widths sit on either side of the switch: 699 still gives a bottom sheet, 700 is the
  // first to give a centred dialog.
  for (const Case& k : {Case{699, OverlayPlacement::Bottom}, Case{700, OverlayPlacement::Center}}) {
    QWidget* w = makeShownWindow(k.width, 800);
    std::optional<std::optional<QString>> got;
    ModalOverlay* o = showAccountPickerAdaptive(w, accounts, QString("a2"), [&](auto id) { got = id; });
    pumpEvents();
    EXPECT_EQ(o->options().placement, k.placement) << k.width;
    // The 400 pixel cap is checked for the dialog only.
    if (k.placement == OverlayPlacement::Center) EXPECT_LE(o->surface()->width(), 400);
    EXPECT_EQ(rowIds(o->content()), QStringList({"a1", "a2"}));
    // Only the selected row has the check mark; the subtitle shows when there is one.
    EXPECT_EQ(rowWithId(o->content(), "a2")->findChildren<QWidget*>("rowCheck").size(), 1);
    EXPECT_TRUE(rowWithId(o->content(), "a1")->findChildren<QWidget*>("rowCheck").isEmpty());
    // "a2" was given no institution name, which is why its row has no subtitle label at all.
    EXPECT_TRUE(rowWithId(o->content(), "a2")->findChildren<QLabel*>("rowSubtitle").isEmpty());
    click(rowWithId(o->content(), "a1"));
    pumpEvents();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, std::optional<QString>("a1"));
  }
}

TEST_F(PickerTest, EmptyCardPickerDismissedGivesNothing) {
  QWidget* w = makeShownWindow(900, 700);
  // Assigning an empty inner optional still fills the outer one. After a dismissal got therefore
  // has a value, and that value is empty; had the callback not run, got itself would be empty.
  std::optional<std::optional<QString>> got;
  ModalOverlay* o = showCardPickerAdaptive(w, {}, std::nullopt, [&](auto id) { got = id; });
  pumpEvents();
  EXPECT_EQ(o->content()->findChild<QLabel*>("pickerTitle")->text(), "Select Card");
  EXPECT_TRUE(rowIds(o->content()).isEmpty());
  // Ending the overlay from outside, with no row tapped, stands for a dismissal and must still run
  // the callback.
  o->finish();
  pumpEvents();
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->has_value());
}

TEST_F(PickerTest, SelectFieldsShowChoiceOrPlaceholder) {
  CreditCard plain{};
  plain.id = "c1";
  plain.name = "Travel";
  CreditCard four = plain;
  four.id = "c2";
  four.lastFour = "4242";
  int taps = 0;
  // The id "missing" belongs to neither card, so the field must fall back to its placeholder and
  // report no choice.
  CardPickerField none("Card *", {plain, four}, QString("missing"), [&] { ++taps; });
  EXPECT_FALSE(none.hasChoice());
  EXPECT_EQ(none.shownText(), "Select card");
  CardPickerField onlyName("Card *", {plain, four}, QString("c1"), {});
  EXPECT_EQ(onlyName.shownText(), "Travel");
  CardPickerField withDigits("Card *", {plain, four}, QString("c2"), {});
  EXPECT_EQ(withDigits.shownText(), QString("Travel  \u00B7\u00B7\u00B7\u00B74242"));
  // The field has no parent, so it is shown as a window of its own before the click is sent to it.
  none.show();
  click(none.findChild<QWidget*>("selectContent"));
  EXPECT_EQ(taps, 1);
  CategoryPickerField category({cat("groceries")}, QString("groceries"), {});
  EXPECT_EQ(category.shownText(), "groceries");
}

TEST_F(PickerTest, CategoryPickerClearAndAddOnTheSpot) {
  QWidget* w = makeShownWindow(1000, 800);
  // Taken from the database and not made by hand, because the picker later has to show a category
  // that the form stores there.
  std::vector<Category> cats = categoriesDao(db()).categories();
  ASSERT_FALSE(cats.empty());
  // Clear without clearable behaves like a dismissal; with it gives "".
  for (bool clearable : {false, true}) {
    std::optional<std::optional<QString>> got;
    ModalOverlay* o = showCategoryPickerAdaptive(w, cats, std::nullopt, [&](auto id) { got = id; }, {clearable});
    pumpEvents();
    EXPECT_LE(o->surface()->width(), 400);
    click(o->content()->findChild<QPushButton*>("clearButton"));
    pumpEvents();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, clearable ? std::optional<QString>("") : std::nullopt);
  }

  std::optional<std::optional<QString>> got;
  ModalOverlay* picker = showCategoryPickerAdaptive(w, cats, std::nullopt, [&](auto id) { got = id; });
  pumpEvents();
  // Counted before the form opens, so the later check can ask for exactly one row more.
  const int before = int(rowIds(picker->content()).size());
  click(picker->content()->findChild<ClickableRow*>("addCategoryRow"));
  pumpEvents();
  // findChild searches below a widget and does not return the widget itself. The form may be
  // nested in the overlay's content or be that content, so the cast covers the second case.
  auto* form = topOverlay(w)->content()->findChild<AddEditCategoryScreen*>();
  if (!form) form = qobject_cast<AddEditCategoryScreen*>(topOverlay(w)->content());
  ASSERT_NE(form, nullptr);
  form->findChild<QLineEdit*>("categoryName")->setText("Pet Care");
  form->save();
  // The form has to save and close, and the picker underneath has to take in the new category,
  // before the checks below can hold.
  pumpEvents(6);
  // The picker is still open, lists the new category and selects nothing.
  EXPECT_FALSE(got.has_value());
  // The picker pointer is used again below, so the test stops here if some other overlay, or none,
  // is on top.
  ASSERT_EQ(topOverlay(w), picker);
  const QStringList after = rowIds(picker->content());
  EXPECT_EQ(after.size(), before + 1);
  // save() hands no id to the test, so the new category is looked up by the name typed above.
  QString newId;
  for (const Category& c : categoriesDao(db()).categories())
    if (c.name == "Pet Care") newId = c.id;
  ASSERT_FALSE(newId.isEmpty());
  EXPECT_TRUE(after.contains(newId));
  EXPECT_TRUE(rowWithId(picker->content(), newId)->findChildren<QWidget*>("rowCheck").isEmpty());
  if (QWidget* grabbed = picker->window()) EXPECT_TRUE(grabbed->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/category_picker.png")));
  // Tapping the new row is what finally runs the callback; until then got stayed empty.
  click(rowWithId(picker->content(), newId));
  pumpEvents();
  EXPECT_EQ(*got, std::optional<QString>(newId));
}

TEST_F(PickerTest, InstitutionPickerChips) {
  std::vector<FinancialInstitution> all;
  for (int i = 1; i <= 8; ++i) {
    FinancialInstitution f{};
    f.id = QString("i%1").arg(i);
    f.name = QString("Bank %1").arg(i);
    f.primaryColor = "#336699";
    all.push_back(f);
  }
  // Banks 1 to 5 of the eight. "i7" is thus known to the picker but absent from its short list.
  const std::vector<FinancialInstitution> shortList(all.begin(), all.begin() + 5);
  std::vector<std::optional<QString>> changes;
  // The pickers made here all report into the same changes list, so its size also shows that the
  // earlier ones stayed silent.
  auto make = [&](std::optional<QString> selected, bool allowNone) {
    InstitutionPicker::Config config;
    config.selectedId = std::move(selected);
    config.shortList = shortList;
    config.allInstitutions = all;
    config.onChanged = [&](std::optional<QString> id) { changes.push_back(id); };
    config.label = "Bank";
    config.otherValue = QString("__other__");
    config.allowNone = allowNone;
    return std::make_unique<InstitutionPicker>(config);
  };
  auto seventh = make(QString("i7"), false);
  // A selected bank from outside the short list is put in front of it, giving six chips, and the
  // five keep their order.
  EXPECT_EQ(seventh->chipIds(), QStringList({"i7", "i1", "i2", "i3", "i4", "i5"}));
  // Tapping the selected chip without allowNone changes nothing.
  click(seventh->findChildren<QPushButton*>().first());
  EXPECT_TRUE(changes.empty());

  auto other = make(QString("__other__"), false);
  // With the "other" value selected, the Other chip comes last and shows up as an empty id. In the
  // case of "i7" there is no such entry.
  EXPECT_EQ(other->chipIds(), QStringList({"i1", "i2", "i3", "i4", "i5", ""}));
  click(other->findChild<QPushButton*>("otherChip"));
  EXPECT_TRUE(changes.empty());

  auto none = make(QString("i2"), true);
  QWidget* w = makeShownWindow(800, 700);
  // Changing the parent hides a widget, so show() has to come after it. The window also becomes
  // the owner of the picker.
  none->setParent(w);
  none->show();
  for (QPushButton* b : none->findChildren<QPushButton*>())
    if (b->property("institutionId").toString() == "i2") click(b);
  ASSERT_EQ(changes.size(), 1u);
  // With allowNone set, tapping the selected chip takes the choice away and reports no value.
  EXPECT_EQ(changes.back(), std::nullopt);
  ModalOverlay* browse = none->openBrowseAll();
  pumpEvents();
  const QStringList listed = rowIds(browse->content());
  ASSERT_EQ(listed.size(), 10);  // None, eight banks, Other
  EXPECT_EQ(listed.last(), "__other__");
  click(rowWithId(browse->content(), "__other__"));
  pumpEvents();
  EXPECT_EQ(changes.back(), std::optional<QString>("__other__"));
  // The window is the parent by now and deletes the picker, so the unique_ptr has to give it up.
  none.release();
}

// Each test opens the picker on one fixed month. The callback stores its answer in the fixture,
// because it runs long after open() has returned.
class ScheduledPickerTest : public Controls2Test {
 protected:
  // Midnight at the start of 1 March 2025 in local time, as milliseconds since the epoch.
  qint64 month = QDateTime(QDate(2025, 3, 1), QTime(0, 0)).toMSecsSinceEpoch();

  // The category id is built from the name, so "Music" gives "cat-Music", which the result can
  // later be compared with.
  QString addSubscription(const QString& name, std::optional<QString> card = std::nullopt) {
    SubscriptionInput s;
    s.name = name;
    s.amount = 9.99;
    s.linkedCardId = std::move(card);
    s.categoryId = "cat-" + name;
    return subscriptionsDao(db()).insertSubscription(s);
  }
  // Writes an expense that points at the subscription, dated three days into the month (86400000
  // ms is one day), so 4 March. Such an expense is what makes the subscription count as paid for
  // that month.
  void markPaid(const QString& subscriptionId) {
    db().customStatement(
        "INSERT INTO expenses (id, merchant, amount, date, subscription_id, last_modified) VALUES (?, 'x', 9.99, ?, ?, 0)",
        {QString("exp-" + subscriptionId), month + 86400000LL * 3, subscriptionId}, {"expenses"});
  }
  std::optional<ScheduledPickerResult> result;
  // Needed beside result, because a cancelled picker and one that has not answered yet both leave
  // result empty.
  bool closed = false;
  ModalOverlay* open(QWidget* w, std::optional<QString> bill = std::nullopt, std::optional<QString> sub = std::nullopt,
                     std::optional<QString> card = std::nullopt) {
    ModalOverlay* o = showScheduledBillPickerAdaptive(
        w, month, bill, sub,
        [this](std::optional<ScheduledPickerResult> r) {
          closed = true;
          result = r;
        },
        card);
    // The picker loads its rows after it opens, so reading them earlier could find none. EXPECT is
    // used because ASSERT needs a function that returns void.
    EXPECT_TRUE(waitFor([&] { return !o->content()->findChild<ScheduledBillPicker*>()->isLoading(); }));
    pumpEvents();
    return o;
  }
  QStringList headings(ModalOverlay* o) {
    QStringList out;
    for (QLabel* l : o->content()->findChildren<QLabel*>("heading"))
      if (l->isVisibleTo(o->content())) out << l->text();
    return out;
  }
};

TEST_F(ScheduledPickerTest, SizesAndEmptyMonth) {
  // 599 and 600 are the two sides of the switch from bottom sheet to dialog; the drag handle
  // exists only in the sheet.
  QWidget* w = makeShownWindow(599, 700);
  EXPECT_FALSE(hasScheduledPaymentOptions(month));
  ModalOverlay* o = open(w);
  EXPECT_EQ(o->options().placement, OverlayPlacement::Bottom);
  EXPECT_NE(o->content()->findChild<QWidget*>("dragHandle"), nullptr);
  EXPECT_NE(visibleChild<QLabel>(o->content(), "noneText"), nullptr);
  o->finish();
  pumpEvents();
  QWidget* wide = makeShownWindow(600, 700);
  ModalOverlay* d = open(wide);
  EXPECT_EQ(d->options().placement, OverlayPlacement::Center);
  EXPECT_EQ(d->surface()->width(), 420);
  EXPECT_EQ(d->content()->findChild<QWidget*>("dragHandle"), nullptr);
}

TEST_F(ScheduledPickerTest, SubscriptionsOnlyPaidKeptAndCardFirst) {
  const QString a = addSubscription("Alpha");
  const QString b = addSubscription("Beta", QString("card-1"));
  const QString paid = addSubscription("Gamma");
  markPaid(paid);
  EXPECT_TRUE(hasScheduledPaymentOptions(month));
  QWidget* w = makeShownWindow(800, 700);
  ModalOverlay* o = open(w, std::nullopt, paid, QString("card-1"));
  EXPECT_EQ(headings(o), QStringList({"SUBSCRIPTIONS"}));
  // "Beta" is linked to the card passed in, so it moves ahead of "Alpha", which was added first.
  // The paid "Gamma" is listed because it was passed as the current link.
  EXPECT_EQ(rowIds(o->content()), QStringList({b, a, paid}));
  EXPECT_EQ(rowWithId(o->content(), paid)->findChildren<QWidget*>("selectedMark").size(), 1);
  // Without the link the paid one is not offered.
  EXPECT_EQ(unpaidSubscriptions(db(), month).size(), 2u);
}

TEST_F(ScheduledPickerTest, ChoicesAndDone) {
  BillInput bill;
  bill.name = "Rent";
  bill.expectedAmount = 1200;
  bill.notes = "flat";
  bill.categoryId = "housing";
  const QString billId = recurringBillsDao(db()).insertBill(bill);
  const QString subId = addSubscription("Music");
  QWidget* w = makeShownWindow(800, 700);

  ModalOverlay* o = open(w);
  EXPECT_EQ(headings(o), QStringList({"BILLS", "SUBSCRIPTIONS"}));
  click(rowWithId(o->content(), billId));
  pumpEvents();
  // Bill and subscription exclude each other: this second tap must replace the bill chosen just
  // before.
  click(rowWithId(o->content(), subId));
  pumpEvents();
  click(o->content()->findChild<QPushButton*>("doneScheduled"));
  pumpEvents();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->subscriptionId, subId);
  EXPECT_EQ(result->subscriptionName, QString("Music"));
  EXPECT_DOUBLE_EQ(*result->subscriptionAmount, 9.99);
  EXPECT_EQ(result->subscriptionCategoryId, QString("cat-Music"));
  // An optional counts as true when it holds a value, so this one check demands that all five bill
  // fields are empty.
  EXPECT_FALSE(result->billId || result->billName || result->billAmount || result->billCategoryId || result->billNotes);

  // A second tap on the selected bill clears it.
  result.reset();
  o = open(w, billId);
  click(rowWithId(o->content(), billId));
  pumpEvents();
  click(o->content()->findChild<QPushButton*>("doneScheduled"));
  pumpEvents();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->billId || result->subscriptionId);

  // Done without a tap keeps the ids and fills nothing else; Cancel gives nothing.
  result.reset();
  o = open(w, billId);
  click(o->content()->findChild<QPushButton*>("doneScheduled"));
  pumpEvents();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->billId, billId);
  EXPECT_FALSE(result->billName.has_value());
  closed = false;
  o = open(w, billId);
  click(o->content()->findChild<QPushButton*>("cancelScheduled"));
  pumpEvents();
  EXPECT_TRUE(closed);
  // result still held the answer of the Done above when the picker was opened again. Finding it
  // empty shows that Cancel did call back, with no value.
  EXPECT_FALSE(result.has_value());
}

TEST_F(PickerTest, LinkedItemRowIgnoresTapsWhileLoading) {
  int taps = 0;
  LinkedItemRow ready(MaterialIcon::CreditCard, "Paid from Everyday", [&] { ++taps; });
  // The last argument marks the row as loading. Both rows count into taps, so a total of 1 means
  // that only the ready row reacted.
  LinkedItemRow loading(MaterialIcon::CreditCard, "Paid from Everyday", [&] { ++taps; }, true);
  ready.show();
  loading.show();
  click(&ready);
  click(&loading);
  EXPECT_EQ(taps, 1);
}
