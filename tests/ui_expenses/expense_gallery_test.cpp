// Renders the expense screens to PNG files under test-output/gallery.
#include <QDir>

#include "expense_fixture.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/recurring_detection_banner.h"

using namespace cw;
using namespace cw::test;

namespace {

void saveShot(QWidget* w, const QString& name) { saveGalleryShot(w, name); }

class ExpenseGalleryTest : public ExpenseTest {
 protected:
  // The base set-up runs first, then the setting and the two accounts go in, so that they are
  // there before a test builds its form.
  void SetUp() override {
    ExpenseTest::SetUp();
    appConfigDao(db()).setShowSplitTransaction(true);
    addAccount(QStringLiteral("Everyday Checking"), QStringLiteral("primary"));
    addAccount(QStringLiteral("Rainy Day Savings"));
  }
};

TEST_F(ExpenseGalleryTest, FormAsNarrowPage) {
  QWidget* w = makeShownWindow(400, 900);
  auto* form = new AddEditExpenseScreen({}, false, w);
  form->resize(400, 900);
  // Added to a window that is already up, a child widget stays hidden until it is shown itself.
  form->show();
  form->fields()->merchantEdit()->setText(QStringLiteral("Fresh Market"));
  form->fields()->amountEdit()->setText(QStringLiteral("84.20"));
  form->onCategoryPicked(QStringLiteral("grocery-food"));
  saveShot(w, QStringLiteral("expense_form_page_narrow"));
}

TEST_F(ExpenseGalleryTest, FormAsWideDialogWithSplits) {
  QWidget* w = makeShownWindow(1100, 900);
  openExpenseForm(w);
  pumpEvents();
  // The form is looked up among the window's children once pending events have run; the assertion
  // ends the test before a null pointer is used.
  auto* form = w->findChild<AddEditExpenseScreen*>();
  ASSERT_TRUE(form);
  form->fields()->merchantEdit()->setText(QStringLiteral("Big Box Store"));
  form->fields()->amountEdit()->setText(QStringLiteral("120.00"));
  form->toggleSplit(true);
  saveShot(w, QStringLiteral("expense_form_dialog_wide"));
}

TEST_F(ExpenseGalleryTest, RecurringBanner) {
  QWidget* w = makeShownWindow(560, 160);
  const QString id = notificationsDao(db()).insertNotification(
      QStringLiteral("recurring_detected"), QStringLiteral("Recurring charge detected"),
      QStringLiteral("We've seen Gym Club appear 3 times before at a similar amount."), QStringLiteral("gym club"));
  // The row is read back by its new id, so the banner gets the notification as stored; the
  // dereference relies on the insert above.
  auto* banner = new RecurringDetectionBanner(*db().selectOne<SmartNotification>("WHERE id = ?", {id}), w);
  // Leaves 16 px free all round: 16 + 528 + 16 = 560 and 16 + 128 + 16 = 160, the window's size.
  banner->setGeometry(16, 16, 528, 128);
  banner->show();
  saveShot(w, QStringLiteral("recurring_banner"));
}

}  // namespace
