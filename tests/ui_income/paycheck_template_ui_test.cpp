// The quick-fill bar of a new paycheck: saving, updating, applying and
// removing templates through the screen, and what each writes.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "../ui_controls2/controls2_fixture.h"
#include "features/income/ui/add_edit_income_period_screen.h"
#include "features/income/ui/components/income_form_cards.h"
#include "features/income/ui/components/income_period_form.h"
#include "features/income/ui/components/template_bar.h"
#include "features/income/ui/open_add_paycheck.h"
#include "features/income/ui/template_section_dialog.h"
#include "shared/widgets/modal_overlay.h"

using namespace cw;
using namespace cw::test;

namespace {

// Gross equals net, so these templates carry no withheld pay. What is not set here keeps the
// struct's defaults; a test that needs a source sets it on the returned copy.
PaycheckTemplate tmpl(const QString& name, double net) {
  PaycheckTemplate t;
  t.name = name;
  t.net = net;
  t.gross = net;
  return t;
}

class PaycheckTemplateUiTest : public Controls2Test {
 protected:
  // A member, so the clock is fixed at 9:00 on 15 June 2024 before SetUp runs and stays so until
  // the fixture is destroyed.
  ScopedClockOverride clock{QDateTime(QDate(2024, 6, 15), QTime(9, 0)).toMSecsSinceEpoch()};

  // The base part goes first, as the rows need its database. openNew waits for exactly these two
  // accounts, so adding a third here means changing the count there. The default type is what
  // names a template when no source is typed: "Salary / W-2".
  void SetUp() override {
    Controls2Test::SetUp();
    db().insert(BankAccountsCompanion::insert(QStringLiteral("A"), QStringLiteral("Checking"), 1));
    db().insert(BankAccountsCompanion::insert(QStringLiteral("B"), QStringLiteral("Savings"), 1));
    appConfigDao(db()).setValue(QString::fromLatin1(kDefaultIncomeTypeKey), QStringLiteral("salary"));
  }
  void store(const std::vector<PaycheckTemplate>& list) { storePaycheckTemplates(appConfigDao(db()), list); }
  std::vector<PaycheckTemplate> stored() { return loadPaycheckTemplates(appConfigDao(db())); }
  // Opens the form through openAddPaycheck and waits for the accounts, which may arrive after the
  // screen exists. Each call overwrites `screen`; between window.reset() and the next call that
  // pointer must not be used.
  AddEditIncomePeriodScreen* openNew(int width = 1000) {
    QWidget* w = makeShownWindow(width, 900);
    openAddPaycheck(w);
    pumpEvents();
    screen = w->findChild<AddEditIncomePeriodScreen*>();
    EXPECT_NE(screen, nullptr);
    EXPECT_TRUE(waitFor([&] { return screen->formState().bankAccounts.size() == 2; }));
    pumpEvents();
    return screen;
  }
  // Writes to the form state, not to the input, so redraw is needed before the widgets show the
  // new amount.
  void setAmount(const QString& text) {
    screen->formState().amountText = text;
    screen->redraw();
    pumpEvents();
  }
  // A hidden button is skipped, and the chips' remove buttons are QToolButtons, so neither kind
  // appears in the result.
  QStringList barButtons() {
    QStringList names;
    for (QPushButton* b : screen->templateBar()->findChildren<QPushButton*>())
      if (b->isVisibleTo(screen)) names << b->text();
    return names;
  }
  // Reads the tool tip, so a label that shortens a long name would still give the full one.
  QStringList chipNames() {
    QStringList names;
    for (QLabel* l : screen->templateBar()->findChildren<QLabel*>("templateChipName")) names << l->toolTip();
    return names;
  }
  QWidget* dialog() { return window->findChild<TemplateSectionDialog*>(); }

  AddEditIncomePeriodScreen* screen = nullptr;
};

TEST_F(PaycheckTemplateUiTest, BarOffersWhatTheListAllows) {
  openNew();
  EXPECT_EQ(barButtons(), QStringList{"Save as Template"});
  EXPECT_EQ(screen->templateBar()->findChild<QLabel*>("templateCaption"), nullptr);

  window.reset();
  store({tmpl("Acme", 2000), tmpl("Beta", 500)});
  openNew();
  EXPECT_EQ(chipNames(), (QStringList{"Acme", "Beta"}));
  EXPECT_EQ(barButtons(), QStringList{"Save Template"});
  click(screen->templateBar()->findChildren<QFrame*>("templateChip").at(1));
  pumpEvents();
  EXPECT_EQ(screen->templateState().activeName, "Beta");
  EXPECT_EQ(screen->form()->amountInput()->edit()->text(), "500.00");
  EXPECT_EQ(barButtons(), (QStringList{"Clear", "Update Template"}));
  click(visibleChild<QPushButton>(screen, "templateClear"));
  pumpEvents();
  EXPECT_TRUE(screen->form()->amountInput()->edit()->text().isEmpty());
  EXPECT_EQ(barButtons(), QStringList{"Save Template"});

  window.reset();
  std::vector<PaycheckTemplate> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(tmpl(QStringLiteral("T%1").arg(i), 100 + i));
  store(ten);
  openNew();
  EXPECT_EQ(chipNames().size(), 10);
  // At ten templates the bar offers no save; the chips remain.
  EXPECT_TRUE(barButtons().isEmpty());
}

TEST_F(PaycheckTemplateUiTest, SaveAsChecksTheAmountAndDuplicatesThenStoresFirst) {
  store({tmpl("Beta", 500)});
  openNew();
  // The form is still empty, so the amount check stops the save before anything is written.
  click(visibleChild<QPushButton>(screen, "templateSave"));
  EXPECT_EQ(snackText(window.get()), "Enter an income amount before saving a template");
  EXPECT_EQ(stored().size(), 1u);

  setAmount("500");
  // Beta holds an amount and no account, so the form must lose its account to match. The name
  // plays no part: this setup would be saved under another name and still counts as a duplicate.
  screen->formState().bankAccountId.reset();
  screen->saveAsTemplate();
  EXPECT_EQ(snackText(window.get()), "A template with this setup already exists");

  // Account A makes the setup differ from Beta's. The spaces around the source are trimmed before
  // it becomes the name.
  screen->formState().bankAccountId = QStringLiteral("A");
  screen->formState().sourceText = QStringLiteral(" Acme ");
  screen->saveAsTemplate();  // no rows: no dialog
  pumpEvents();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(snackText(window.get()), "\"Acme\" saved as template");
  const auto list = stored();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Acme");
  EXPECT_EQ(list[0].bankAccountId, "A");
  EXPECT_EQ(chipNames(), (QStringList{"Acme", "Beta"}));
  EXPECT_FALSE(screen->templateState().activeName);
}

TEST_F(PaycheckTemplateUiTest, TheSectionDialogChoosesRowsAndCancelStoresNothing) {
  openNew();
  setAmount("2,000");
  PaycheckFormState& f = screen->formState();
  // Rows hold typed text at this point; the split's "150.00" is stored as the number 150.
  f.splits = {{QStringLiteral("B"), QStringLiteral("150.00")}};
  f.deductions = {{QString(), std::nullopt, QStringLiteral("10")}};
  screen->redraw();

  screen->saveAsTemplate();
  pumpEvents();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_NE(dialog()->findChild<QCheckBox*>("sectionSplits"), nullptr);
  // The dialog offers a box for a section that has rows, and no contribution was entered.
  EXPECT_EQ(dialog()->findChild<QCheckBox*>("sectionContribs"), nullptr);
  saveGalleryShot(topOverlay(window.get()), "paycheck_template_sections");
  click(window->findChild<QPushButton*>("sectionCancel"));
  pumpEvents();
  EXPECT_TRUE(stored().empty());
  EXPECT_TRUE(snackText(window.get()).isEmpty());

  screen->saveAsTemplate();
  pumpEvents();
  ASSERT_NE(dialog(), nullptr);
  // Splits stays ticked as the dialog opened it, so one section is kept and the other dropped.
  dialog()->findChild<QCheckBox*>("sectionDeductions")->setChecked(false);
  click(window->findChild<QPushButton*>("sectionSave"));
  pumpEvents();
  const auto list = stored();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Salary / W-2");
  EXPECT_EQ(list[0].splits, (std::vector<TemplatedSplit>{{QStringLiteral("B"), 150}}));
  EXPECT_TRUE(list[0].deductions.empty());
}

TEST_F(PaycheckTemplateUiTest, UpdateKeepsTheAppliedNameAndDeleteAsksFirst) {
  PaycheckTemplate acme = tmpl("Acme", 2000);
  acme.source = QStringLiteral("Acme");
  // Acme goes second, so the checks on list[1] also show that an update leaves the template in its
  // place.
  store({tmpl("Beta", 500), acme});
  openNew();
  screen->applyTemplate(acme);
  pumpEvents();
  // A new source would give a new name on a fresh save. An update goes by the applied name, so
  // "Acme" stays while its source and amount change.
  screen->formState().sourceText = QStringLiteral("Acme Corp");
  setAmount("2,100");
  click(visibleChild<QPushButton>(screen, "templateUpdate"));
  pumpEvents();
  EXPECT_EQ(snackText(window.get()), "\"Acme\" template updated");
  auto list = stored();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, "Acme");
  EXPECT_EQ(list[1].net, 2100);
  EXPECT_EQ(list[1].source, "Acme Corp");

  auto removeButtons = screen->templateBar()->findChildren<QToolButton*>("templateChipRemove");
  ASSERT_EQ(removeButtons.size(), 2);
  click(removeButtons[0]);
  pumpEvents();
  click(window->findChild<QPushButton*>("confirmCancel"));
  pumpEvents();
  EXPECT_EQ(stored().size(), 2u);
  click(screen->templateBar()->findChildren<QToolButton*>("templateChipRemove").at(1));
  pumpEvents();
  click(window->findChild<QPushButton*>("confirmAccept"));
  pumpEvents();
  list = stored();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Beta");
  EXPECT_EQ(chipNames(), QStringList{"Beta"});
  EXPECT_EQ(screen->templateState().activeName, "Acme");
}

TEST_F(PaycheckTemplateUiTest, AFailedWriteKeepsTheListAndSaysSo) {
  store({tmpl("Beta", 500)});
  openNew();
  // Switched on after store, whose own write must succeed. 800 differs from Beta's 500, so the
  // save gets past the duplicate check and reaches the write.
  failWritesTo("app_config");
  setAmount("800");
  screen->saveAsTemplate();
  pumpEvents();
  EXPECT_TRUE(snackText(window.get()).startsWith("Error saving template: ")) << snackText(window.get()).toStdString();
  EXPECT_EQ(chipNames(), QStringList{"Beta"});
  EXPECT_EQ(loggedErrors(), 1);
  allowWritesTo("app_config");
  EXPECT_EQ(stored().size(), 1u);
}

TEST_F(PaycheckTemplateUiTest, Gallery) {
  PaycheckTemplate longName = tmpl("Northwind Logistics International", 2450.75);
  store({tmpl("Acme", 2000), longName, tmpl("Gig work", 310.4)});
  // The stored list outlives each window, so both widths draw the same three chips.
  for (int width : {420, 1000}) {
    openNew(width);
    saveGalleryShot(screen->templateBar(), QStringLiteral("paycheck_template_bar_%1").arg(width));
    window.reset();
  }
}

}  // namespace
