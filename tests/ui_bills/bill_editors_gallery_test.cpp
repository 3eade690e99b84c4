// Renders the bill and planned-transfer editors to PNG files under the
// build folder (test-output/gallery): as a dialog in a wide window and as a
// page in a narrow one.
#include <QDir>

#include "bill_editors_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

void saveShot(QWidget* w, const QString& name) { saveGalleryShot(w, name); }

// Supplies the accounts and the card that the shots choose from. One account name is far longer
// than the others, so the pictures show how long text fits.
class BillEditorsGallery : public BillEditorsTest {
 protected:
  void SetUp() override {
    // Must run first, since adding accounts needs the session it creates.
    BillEditorsTest::SetUp();
    addAccount("chk", "Everyday Checking", 1);
    addAccount("sav", "High-Yield Savings With A Very Long Name", 2);
    addCard("card", "Travel Rewards Visa");
  }
};

}  // namespace

TEST_F(BillEditorsGallery, Editors) {
  BillInput b;
  b.name = "Electric";
  b.expectedAmount = 112.4;
  b.dueDayOfMonth = 22;
  b.paymentMethod = "auto_debit";
  b.linkedCardId = QString("card");
  b.notes = QString("Budget billing plan");
  b.managementUrl = QString("https://power.example.com/account");
  const QString id = bills().insertBill(b);
  struct Shot {
    const char* name;
    int width;
    // True opens the stored bill; false opens an empty form and submits it to show its errors.
    bool edit;
  } shots[] = {{"bills_01_bill_dialog", 1000, true},
               {"bills_02_bill_page", 420, true},
               {"bills_05_bill_page_errors", 420, false}};
  for (const Shot& s : shots) {
    RecurringBillEditorInput input;
    if (s.edit) input.bill = row(id);
    AddEditRecurringBillScreen* form = openBill(input, s.width);
    ASSERT_TRUE(form);
    if (!s.edit) {
      // An address without a scheme, together with the empty name and amount, puts several errors
      // on one page. The submit is refused, so the form is still there for the picture.
      setLine(form, "billPortal", "power.example.com");
      pressSubmit(form);
    }
    saveShot(window.get(), QString::fromLatin1(s.name));
    window.reset();
  }
  struct TransferShot {
    const char* name;
    int width;
    const char* frequency;
    bool locked;
  } transfers[] = {{"bills_03_transfer_dialog", 1000, "segment_weekly", false},
                   {"bills_04_transfer_page", 420, "segment_yearly", true}};
  for (const TransferShot& s : transfers) {
    RecurringTransferEditorInput input;
    if (s.locked) {
      // The locked target is given by id and by a name to display, which here differs from the
      // account's own name.
      input.lockedToAccountId = QString("sav");
      input.lockedToAccountName = QString("Emergency Fund");
    }
    AddEditRecurringTransferScreen* form = openTransfer(input, s.width);
    ASSERT_TRUE(form);
    chooseItem(named<QComboBox>(form, "transferSource"), "Everyday Checking");
    setLine(form, "transferAmount", "250");
    // The segment's object name comes from the table, so each shot shows a different frequency.
    click(named<QPushButton>(form, s.frequency));
    saveShot(window.get(), QString::fromLatin1(s.name));
    window.reset();
  }
}
