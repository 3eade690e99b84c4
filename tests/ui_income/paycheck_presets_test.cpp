/*
 * Tests the preset list, the preset editor, its allocation dialog and the screen that logs a
 * paycheck from a preset. Each part is driven through its widgets and then checked against the
 * stored rows, so a test covers the way from typed text to the database. Edits to allocations live
 * in drafts until the editor is saved, and saving or logging is expected to write everything or
 * nothing. Screens rebuild parts of themselves, so settle() has to run before widgets are looked
 * up again or expected to be gone.
 */
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include "shared/widgets/card_frame.h"

#include "paycheck_presets_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Collects the summary line of each card in the order the labels are found, so a comparison checks
// the text and the order of the cards together.
QStringList cardLines(const QWidget* screen) {
  QStringList out;
  for (const QLabel* l : screen->findChildren<QLabel*>(QStringLiteral("presetLine"))) out << l->text();
  return out;
}

// ---------------------------------------------------------------- the list

TEST_F(PresetScreensTest, ListFollowsTheTableAndDeleteArchivesAfterConfirming) {
  auto* screen = showPage(new PaycheckPresetsScreen);
  ASSERT_TRUE(waitFor([&] { return screen->presets().has_value(); }));
  settle();
  EXPECT_NE(screen->findChild<QWidget*>("presetsEmpty"), nullptr);

  // The screen is already open and empty at this point, so the cards can only come from its live
  // query. Four presets are added, but the paused and the archived one must stay out, which leaves
  // two.
  const QString acme = addPreset("Acme", 1800, 2400, QString("Acme Corp"));
  addPreset("Bakery", 600, {}, {}, {}, true, "gig");
  const QString paused = addPreset("Paused", 100);
  presets().setActive(paused, false);
  presets().archivePreset(addPreset("Archived", 100));
  ASSERT_TRUE(waitFor([&] { return screen->presets() && screen->presets()->size() == 2; }));
  settle();
  EXPECT_EQ(screen->findChild<QWidget*>("presetsEmpty"), nullptr);
  // The part in brackets appears only when a gross amount is stored; Bakery has none.
  EXPECT_EQ(cardLines(screen), QStringList({QString::fromUtf8("Salary · Bi-weekly · $1,800.00 net (gross $2,400.00)"),
                                            QString::fromUtf8("Gig · Bi-weekly · $600.00 net")}));

  const PaycheckPreset acmeRow = *presets().getPreset(acme);
  ModalOverlay* confirm = screen->confirmDelete(acmeRow);
  ASSERT_NE(confirm, nullptr);
  QStringList texts;
  for (const QLabel* l : confirm->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("Delete preset?"));
  EXPECT_TRUE(texts.contains("Remove \"Acme\"? This will not affect already-logged paychecks."));
  click(overlayButton("confirmCancel"));
  settle();
  // Cancelling must leave the row as it was. Settling beforehand also removes the first dialog, so
  // the next overlay lookup finds the new one.
  EXPECT_EQ(presets().getPreset(acme)->isHidden, 0);

  screen->confirmDelete(acmeRow);
  click(overlayButton("confirmAccept"));
  // The card goes through the live query, without a reload.
  ASSERT_TRUE(waitFor([&] { return screen->presets()->size() == 1; }));
  settle();
  EXPECT_EQ(screen->findChildren<QWidget*>("presetCard").size(), 1);
  // Deleting keeps the row and marks it hidden, so paychecks that refer to the preset still find
  // it. The exact time comparison works because the clock is pinned.
  const PaycheckPreset hidden = *presets().getPreset(acme);
  EXPECT_EQ(hidden.isHidden, 1);
  EXPECT_EQ(hidden.hiddenAt, clock.now());
}

TEST_F(PresetScreensTest, ListOpensTheEditorAndTheLogScreenAsPages) {
  const QString id = addPreset("Acme", 1800);
  auto* screen = showPage(new PaycheckPresetsScreen, 1000);
  ASSERT_TRUE(waitFor([&] { return screen->presets() && !screen->presets()->empty(); }));
  settle();
  auto* card = screen->findChild<CardFrame*>("presetCard");
  ASSERT_NE(card, nullptr);
  click(card);
  auto* log = loadedLog();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->title(), "Acme");
  QWidget* top = stack->currentWidget();
  // The stack may show the screen itself or a page wrapped around it; both count as being on top.
  EXPECT_TRUE(top == log || top->isAncestorOf(log));

  screen->openEdit(id);
  auto* editor = loadedEditor();
  ASSERT_NE(editor, nullptr);
  // A page even in a wide window.
  EXPECT_EQ(ModalOverlay::enclosing(editor), nullptr);
  EXPECT_EQ(editor->fields()->name(), "Acme");
}

// -------------------------------------------------------------- the editor

TEST_F(PresetScreensTest, SaveChecksNameAndNetThenStoresATrimmedActivePreset) {
  showPage(new AddEditPaycheckPresetScreen(std::nullopt, false));
  auto* editor = loadedEditor();
  ASSERT_NE(editor, nullptr);
  PresetFieldsSection* f = editor->fields();
  // Name and net pay are both empty here, and the message is about the name, so the name is
  // checked first.
  click(editor->saveButton());
  EXPECT_EQ(snackText(window.get()), "Preset name is required");
  type(f->nameInput()->edit(), "  Acme payroll  ");
  // Zero is refused just like a missing amount, and the row count below shows that neither attempt
  // wrote anything.
  type(f->netInput()->edit(), "0");
  click(editor->saveButton());
  EXPECT_EQ(snackText(window.get()), "Enter a valid typical net pay");
  EXPECT_EQ(count("SELECT COUNT(*) FROM paycheck_presets"), 0);

  type(f->netInput()->edit(), "1800");
  // The field groups digits while typing: the keys 1800 read back as 1,800, and the save must turn
  // that into 1800 again.
  EXPECT_EQ(f->typicalNet(), "1,800");
  // An employer made of spaces is trimmed to nothing and must be stored as null, not as an empty
  // text. The gross was never filled in and becomes null too, not 0.
  type(f->employerInput()->edit(), "   ");
  choose(f->incomeTypeMenu(), "other");
  choose(f->frequencyMenu(), "monthly");
  click(editor->saveButton());
  settle();
  const std::vector<PaycheckPreset> stored = db().select<PaycheckPreset>();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, "Acme payroll");
  EXPECT_EQ(stored[0].employer, std::nullopt);
  EXPECT_EQ(stored[0].typicalGross, std::nullopt);
  EXPECT_DOUBLE_EQ(stored[0].typicalNet, 1800);
  EXPECT_EQ(stored[0].incomeType, "other");
  EXPECT_EQ(stored[0].payFrequency, "monthly");
  EXPECT_EQ(stored[0].isActive, 1);
  // A new row gets the same time in both columns; a difference would mean that it was written
  // twice.
  EXPECT_EQ(stored[0].createdAt, stored[0].lastModified);
  // Saved: the page closed.
  EXPECT_EQ(window->findChild<AddEditPaycheckPresetScreen*>(), nullptr);
}

TEST_F(PresetScreensTest, DraggedAndRemovedDraftsAreStoredInTheirNewOrder) {
  const QString id = addPreset("Acme", 1800, 2400);
  addLine(id, 0, "tax", "A", 100);
  const QString removed = addLine(id, 1, "pretax", "Removed", 40);
  addLine(id, 2, "posttax", "B", 20);
  addLine(id, 3, "tax", "C", 10);
  showPage(new AddEditPaycheckPresetScreen(id, false), 420, 1400);
  auto* editor = loadedEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->drafts().size(), 4u);

  // The bin takes a draft out at once.
  click(editor->allocations()->tiles()[1]->removeButton());
  settle();
  ASSERT_EQ(editor->allocations()->tiles().size(), 3);

  // C is dragged by its handle above A.
  QList<AllocTile*> tiles = editor->allocations()->tiles();
  QWidget* handle = tiles[2]->dragHandle();
  QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
  // The handle receives the mouse events throughout the drag, so the drop point has to be given in
  // its own coordinates. The point lies 4 px below the top of A's tile, which counts as above A.
  const QPoint overA = handle->mapFromGlobal(tiles[0]->mapToGlobal(QPoint(20, 4)));
  QTest::mouseMove(handle, overA);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, overA);
  settle();
  QStringList order;
  for (const AllocDraft& d : editor->drafts()) order << d.label;
  EXPECT_EQ(order, QStringList({"C", "A", "B"}));
  // The keyboard moves a draft too: B up one place.
  editor->allocations()->focusHandle(2);
  // After the drag the order is C, A, B, so index 2 is B, and one step up puts it before A.
  QTest::keyClick(editor->allocations()->tiles()[2]->dragHandle(), Qt::Key_Up);
  settle();
  order.clear();
  for (const AllocDraft& d : editor->drafts()) order << d.label;
  EXPECT_EQ(order, QStringList({"C", "B", "A"}));

  click(editor->saveButton());
  settle();
  QStringList stored;
  for (const PaycheckAllocation& a : presets().getAllocationsForPreset(id))
    stored << a.label + ':' + QString::number(a.sortOrder);
  // The sort orders are numbered anew from 0. The remaining lines had 0, 2 and 3 before, so
  // neither the gap left by the removed line nor the old order survives.
  EXPECT_EQ(stored, QStringList({"C:0", "B:1", "A:2"}));
  // Read by id directly, because the removed line no longer comes back from
  // getAllocationsForPreset(). It is hidden, not deleted.
  const auto gone = *db().selectOne<PaycheckAllocation>("WHERE id = ?", {removed});
  EXPECT_EQ(gone.isHidden, 1);

  // The log screen offers only what is listed, in the stored order.
  window.reset();
  showPage(new LogPaycheckWithPresetScreen(id));
  auto* log = loadedLog();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->allocationField(removed), nullptr);
  EXPECT_EQ(log->findChildren<QWidget*>("allocRow").size(), 3);
}

TEST_F(PresetScreensTest, FailedSaveKeepsNothingAndARetryWritesOnePreset) {
  showPage(new AddEditPaycheckPresetScreen(std::nullopt, false));
  auto* editor = loadedEditor();
  ASSERT_NE(editor, nullptr);
  type(editor->fields()->nameInput()->edit(), "Acme");
  type(editor->fields()->netInput()->edit(), "1,800");
  // Both lines are new drafts without an id. They get the sort orders 0 and 1 when saved, which
  // the trigger below depends on.
  for (const char* label : {"Federal", "State"}) {
    AllocationEditorDialog* d = editor->openAllocationEditor(std::nullopt);
    ASSERT_NE(d, nullptr);
    type(d->labelInput()->edit(), label);
    choose(d->categoryMenu(), "tax");
    click(d->doneButton());
    settle();
  }
  ASSERT_EQ(editor->drafts().size(), 2u);
  // Lets the first allocation through and aborts on the second, so the save breaks after part of
  // the work is done. A save that wrote step by step would leave rows behind.
  db().customStatement(
      "CREATE TRIGGER fail_second BEFORE INSERT ON paycheck_allocations WHEN NEW.sort_order = 1 "
      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  click(editor->saveButton());
  EXPECT_TRUE(snackText(window.get()).startsWith("Error saving preset: ")) << snackText(window.get()).toStdString();
  EXPECT_TRUE(snackText(window.get()).contains("disk I/O error"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM paycheck_presets"), 0);
  // The log entry is there although the preset is not, so it must not be undone together with the
  // failed save.
  EXPECT_EQ(count("SELECT COUNT(*) FROM error_log WHERE message LIKE 'Error saving paycheck preset: %'"), 1);
  EXPECT_FALSE(editor->isSaving());
  EXPECT_TRUE(editor->saveButton()->isEnabled());

  db().customStatement("DROP TRIGGER fail_second");
  // The drafts and fields are still filled in, so pressing save again is enough. One preset and
  // two allocations show that nothing from the first attempt was kept or written twice.
  click(editor->saveButton());
  settle();
  EXPECT_EQ(count("SELECT COUNT(*) FROM paycheck_presets"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM paycheck_allocations"), 2);
}

TEST_F(PresetScreensTest, EditorOpensHiddenPresetsAndHandsTheFormsSwitchToTheDialog) {
  const QString id = addPreset("Old job", 1000, 1234.5, QString("Acme"), {}, false);
  addLine(id, 0, "se_tax", "Set-aside", 50);
  // An archived preset is missing from the list but can still be opened by its id.
  presets().archivePreset(id);
  showPage(new AddEditPaycheckPresetScreen(id, false));
  auto* editor = loadedEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->fields()->typicalGross(), "1,234.50");
  EXPECT_EQ(editor->fields()->typicalNet(), "1,000.00");
  EXPECT_EQ(editor->fields()->employer(), "Acme");
  ASSERT_EQ(editor->drafts().size(), 1u);
  EXPECT_EQ(editor->allocations()->tiles()[0]->subtitle(), QString::fromUtf8("SE tax · $50.00"));

  // The switch as it stands now decides whether SE tax is offered.
  AllocationEditorDialog* d = editor->openAllocationEditor(0);
  ASSERT_NE(d, nullptr);
  // The menu leaves out the self-employment category although the line being edited uses it; the
  // switch decides, not the line.
  EXPECT_FALSE(menuCodes(d->categoryMenu()).contains("se_tax"));
  click(d->cancelButton());
  settle();
  // The switch is changed but not saved, so the dialog opened next must get its value from the
  // form and not from the stored preset.
  editor->fields()->selfEmployedSwitch()->setChecked(true);
  d = editor->openAllocationEditor(0);
  EXPECT_TRUE(menuCodes(d->categoryMenu()).contains("se_tax"));
  type(d->labelInput()->edit(), "SE reserve");
  click(d->doneButton());
  settle();
  // The pencil keeps the draft's id.
  EXPECT_EQ(editor->drafts()[0].label, "SE reserve");
  // The new label exists only in the draft so far, and the stored row supplies the id to compare
  // with. Losing the id would make the next save treat the line as a new one.
  EXPECT_EQ(editor->drafts()[0].id, presets().getAllocationsForPreset(id)[0].id);
}

// ------------------------------------------------------ the allocation editor

class AllocationDialogTest : public PresetScreensTest {
 protected:
  std::optional<AllocDraft> result;
  // Tells a cancelled dialog from one still open, as result is empty in both cases: after a cancel
  // closed is true, while an open dialog leaves it false.
  bool closed = false;

  // Opens the dialog on its own, with accounts handed over directly and no rows in the database.
  // The window is kept between calls, but result and closed are reset, so an earlier answer can't
  // pass for the new one.
  AllocationEditorDialog* open(bool selfEmployed, const std::optional<AllocDraft>& start = {}) {
    if (!window) makeShownWindow(700, 900);
    result.reset();
    closed = false;
    BankAccountWithSnapshot chk;
    chk.id = "chk";
    chk.name = "Checking";
    BankAccountWithSnapshot sav;
    sav.id = "sav";
    sav.name = "Savings";
    InvestmentAccountWithSnapshot k401;
    k401.account.id = "k401";
    k401.account.name = "Work 401k";
    auto* d = AllocationEditorDialog::open(window.get(), {chk, sav}, {k401}, selfEmployed, start,
                                           [this](std::optional<AllocDraft> r) {
                                             closed = true;
                                             result = std::move(r);
                                           });
    pumpEvents();
    return d;
  }
  // A draft as it would come from a saved line: it has an id and a fixed amount of 1500. Category
  // and type are given separately because they may differ.
  static AllocDraft stored(const QString& category, const QString& type) {
    AllocDraft d;
    d.id = "stored";
    d.label = "Line";
    d.category = category;
    d.type = type;
    d.fixedAmount = 1500;
    return d;
  }
};

TEST_F(AllocationDialogTest, DoneBuildsTheDraftFromTheFields) {
  // One dialog run: start is the draft to open with, or nothing for a new line, edit works the
  // fields, and check looks at the draft that Done returns.
  struct Case {
    const char* name;
    std::optional<AllocDraft> start;
    bool selfEmployed;
    std::function<void(AllocationEditorDialog*)> edit;
    std::function<void(const AllocDraft&)> check;
  } cases[] = {
      {"new tax takes its category as type", std::nullopt, false,
       [](AllocationEditorDialog* d) {
         type(d->labelInput()->edit(), "Federal");
         choose(d->categoryMenu(), "tax");
       },
       [](const AllocDraft& r) {
         EXPECT_EQ(r.category, "tax");
         EXPECT_EQ(r.type, "tax");
         EXPECT_EQ(r.id, std::nullopt);
       }},
      {"a stored type survives a category change", stored("pretax", "pretax"), false,
       [](AllocationEditorDialog* d) { choose(d->categoryMenu(), "posttax"); },
       [](const AllocDraft& r) {
         EXPECT_EQ(r.category, "posttax");
         EXPECT_EQ(r.type, "pretax");
         EXPECT_EQ(r.id, std::nullopt);  // the editor keeps the id
         EXPECT_EQ(r.fixedAmount, 1500.0);
       }},
      {"6.25 with the switch on is a percentage", std::nullopt, false,
       [](AllocationEditorDialog* d) {
         type(d->labelInput()->edit(), "401k");
         d->percentSwitch()->setChecked(true);
         type(d->amountInput()->edit(), "6.25");
       },
       [](const AllocDraft& r) {
         EXPECT_TRUE(r.isPercent);
         EXPECT_EQ(r.percentOfGross, 6.25);
         EXPECT_EQ(r.fixedAmount, std::nullopt);
       }},
      {"switched off again it is a fixed amount", std::nullopt, false,
       [](AllocationEditorDialog* d) {
         type(d->labelInput()->edit(), "401k");
         d->percentSwitch()->setChecked(true);
         type(d->amountInput()->edit(), "6.25");
         // Switching back keeps the typed number and changes only its meaning: 6.25 percent
         // becomes the fixed amount 6.25, and the percentage is emptied.
         d->percentSwitch()->setChecked(false);
       },
       [](const AllocDraft& r) {
         EXPECT_FALSE(r.isPercent);
         EXPECT_EQ(r.fixedAmount, 6.25);
         EXPECT_EQ(r.percentOfGross, std::nullopt);
       }},
      {"a category change clears the target", std::nullopt, true,
       [](AllocationEditorDialog* d) {
         type(d->labelInput()->edit(), "Split");
         choose(d->categoryMenu(), "bank_split");
         choose(d->targetMenu(), "sav");
         // Confirms that a target was really set; otherwise the empty target at the end would
         // prove nothing.
         EXPECT_EQ(d->targetAccountId(), QString("sav"));
         choose(d->categoryMenu(), "se_tax");
       },
       [](const AllocDraft& r) {
         EXPECT_EQ(r.category, "se_tax");
         EXPECT_EQ(r.targetAccountId, std::nullopt);
       }},
      {"the match stays when its field is hidden", std::nullopt, false,
       [](AllocationEditorDialog* d) {
         type(d->labelInput()->edit(), "401k");
         choose(d->categoryMenu(), "investment");
         type(d->matchInput()->edit(), "1250");
         choose(d->categoryMenu(), "tax");
         // isVisibleTo() asks whether the field would show if the dialog did, so the answer
         // depends on the field's own state and not on the window.
         EXPECT_FALSE(d->matchInput()->isVisibleTo(d));
       },
       [](const AllocDraft& r) { EXPECT_EQ(r.employerMatch, 1250.0); }},
      {"an SE tax line keeps its category while the switch is off", stored("se_tax", "se_tax"), false,
       [](AllocationEditorDialog* d) {
         EXPECT_FALSE(menuCodes(d->categoryMenu()).contains("se_tax"));
         // The category is missing from the menu, so there may be no current item. Its name is
         // then expected as the placeholder, and both places are accepted here.
         EXPECT_EQ(d->categoryMenu()->combo()->currentText().isEmpty() ? d->categoryMenu()->combo()->placeholderText()
                                                                        : d->categoryMenu()->combo()->currentText(),
                   "SE tax set-aside");
       },
       [](const AllocDraft& r) { EXPECT_EQ(r.category, "se_tax"); }},
  };
  for (const Case& c : cases) {
    // Adds the case name to failure messages, since the assertions are shared by all cases.
    SCOPED_TRACE(c.name);
    AllocationEditorDialog* d = open(c.selfEmployed, c.start);
    ASSERT_NE(d, nullptr);
    c.edit(d);
    click(d->doneButton());
    settle();
    // Checked before the draft: a dialog that refused the input would still be open, and that is a
    // different failure from one that closed without a result.
    ASSERT_TRUE(closed);
    ASSERT_TRUE(result.has_value());
    c.check(*result);
  }
}

TEST_F(AllocationDialogTest, OpensStoredAmountsAndOffersTargetsByCategory) {
  AllocDraft percent = stored("investment", "investment");
  percent.isPercent = true;
  percent.fixedAmount.reset();
  // A percentage this large is used to show the format: as an amount it would read 1,234.50, as a
  // percentage it has no comma.
  percent.percentOfGross = 1234.5;
  percent.employerMatch = 2500;
  AllocationEditorDialog* d = open(false, percent);
  EXPECT_EQ(d->amountInput()->edit()->text(), "1234.50");  // no grouping for a percentage
  EXPECT_EQ(d->amountInput()->labelWidget()->text(), "Percent of gross");
  EXPECT_EQ(d->matchInput()->edit()->text(), "2,500.00");
  EXPECT_EQ(d->targetMenu()->labelWidget()->text(), "Investment account");
  // The empty code stands for "None" and comes first, so a target can be taken away again. The
  // bank accounts are not offered for an investment.
  EXPECT_EQ(menuCodes(d->targetMenu()), QStringList({"", "k401"}));
  EXPECT_EQ(d->targetMenu()->combo()->itemText(0), "None");
  click(d->cancelButton());
  settle();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(result.has_value());

  d = open(false, stored("tax", "tax"));
  EXPECT_EQ(d->amountInput()->edit()->text(), "1,500.00");
  EXPECT_EQ(d->amountInput()->labelWidget()->text(), "Amount");
  EXPECT_FALSE(d->targetMenu()->isVisibleTo(d));
  // The target menu follows the category at once: hidden for a tax line, it now appears with the
  // bank accounts in place of the investment account.
  choose(d->categoryMenu(), "bank_split");
  EXPECT_TRUE(d->targetMenu()->isVisibleTo(d));
  EXPECT_EQ(d->targetMenu()->labelWidget()->text(), "Destination account");
  EXPECT_EQ(menuCodes(d->targetMenu()), QStringList({"", "chk", "sav"}));
  click(d->doneButton());
  settle();
  ASSERT_TRUE(result.has_value());
  // The untouched amount makes the round trip from 1500 to the text 1,500.00 and back without a
  // change.
  EXPECT_EQ(result->fixedAmount, 1500.0);

  // An empty label keeps the dialog open.
  d = open(false);
  click(d->doneButton());
  settle();
  EXPECT_EQ(snackText(window.get()), "Label is required");
  EXPECT_FALSE(closed);
  EXPECT_NE(topOverlay(window.get()), nullptr);
}

// -------------------------------------------------------- the log screen

class LogScreenTest : public PresetScreensTest {
 protected:
  QString preset, percentLine, fixedLine;
  // The preset has gross 2000, a line of 7.5 percent into a tracked 401k and a fixed 100 into
  // savings. The income type is "other", so a screen that fell back to "salary" would be noticed.
  void SetUp() override {
    PresetScreensTest::SetUp();
    addBank("chk", "Checking");
    addBank("sav", "Savings");
    addInvestment("k401", "Work 401k", true);
    preset = addPreset("Acme", 1500, 2000, QString("Acme Corp"), QString("chk"), false, "other");
    percentLine = addLine(preset, 0, "investment", "401k", {}, 7.5, QString("k401"));
    fixedLine = addLine(preset, 1, "bank_split", "To savings", 100, {}, QString("sav"));
  }
  PaycheckSummarySheet* summary() { return window ? window->findChild<PaycheckSummarySheet*>() : nullptr; }
};

TEST_F(LogScreenTest, PercentFieldsFollowTheGrossAndClearedFieldsUseThePreset) {
  auto* s = showPage(new LogPaycheckWithPresetScreen(preset));
  // The pointer is the same page as before; the call matters because it waits until the preset has
  // loaded and the fields are filled.
  s = loadedLog();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->title(), "Acme");
  EXPECT_EQ(s->grossInput()->edit()->text(), "2,000.00");
  EXPECT_EQ(s->sourceEdit()->text(), "Acme Corp");
  // 7.5 percent of 2,000 is 150.00.
  EXPECT_EQ(s->allocationField(percentLine)->text(), "150.00");
  EXPECT_EQ(s->allocationField(fixedLine)->text(), "100.00");
  type(s->allocationField(fixedLine), "90");
  type(s->grossInput()->edit(), "2010");
  // The percentage line is worked out again from the new gross, 2010 x 0.075 = 150.75, while the
  // 90 typed into the fixed line stays.
  EXPECT_EQ(s->allocationField(percentLine)->text(), "150.75");
  EXPECT_EQ(s->allocationField(fixedLine)->text(), "90");
  // A cleared field is no override: the preset's own 100 is used.
  type(s->allocationField(fixedLine), "");
  click(s->logButton());
  ASSERT_TRUE(waitFor([&] { return summary() != nullptr; }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM bank_transfers WHERE amount = 100"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM expenses WHERE category_id = 'investments' AND amount = 150.75"), 1);
  // The one investment line writes two rows: an expense and, because the target account tracks
  // contributions, a contribution of the same amount.
  EXPECT_EQ(count("SELECT COUNT(*) FROM four_oh_one_k_contributions WHERE employee_contribution = 150.75"), 1);
  const IncomePeriod period = db().select<IncomePeriod>().front();
  EXPECT_EQ(period.incomeType, "other");  // the preset's code, unchanged
  EXPECT_EQ(period.bankAccountId, QString("chk"));
  EXPECT_EQ(period.presetId, preset);
  EXPECT_EQ(summary()->appliedLabels(), QStringList({"401k", "To savings"}));
  settle();
  // The log page is gone while the summary still shows, so the summary must not depend on it.
  EXPECT_EQ(window->findChild<LogPaycheckWithPresetScreen*>(), nullptr);
}

TEST_F(LogScreenTest, PickedDayIsStoredAsItsMidnight) {
  auto* s = showPage(new LogPaycheckWithPresetScreen(preset));
  s = loadedLog();
  ASSERT_NE(s, nullptr);
  ModalOverlay* picker = s->pickDate();
  auto* calendar = picker->findChild<QCalendarWidget*>("datePickerCalendar");
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
  // The latest day is the pinned today, so a paycheck can't be dated in the future.
  EXPECT_EQ(calendar->maximumDate(), QDate(2024, 6, 14));
  calendar->setSelectedDate(QDate(2024, 6, 13));
  click(overlayButton("pickerOk"));
  settle();
  // The screen holds the picked day at noon, but the row below is stored at 00:00 of the same day.
  // Comparing one with the other directly would be 12 hours off.
  EXPECT_EQ(s->payDate(), QDateTime(QDate(2024, 6, 13), QTime(12, 0)));
  click(s->logButton());
  ASSERT_TRUE(waitFor([&] { return summary() != nullptr; }));
  EXPECT_EQ(db().select<IncomePeriod>().front().payDate, QDateTime(QDate(2024, 6, 13), QTime(0, 0)).toMSecsSinceEpoch());
}

TEST_F(LogScreenTest, RefusesMissingAmountsAndKeepsValuesAfterAFailure) {
  auto* s = showPage(new LogPaycheckWithPresetScreen(preset));
  s = loadedLog();
  ASSERT_NE(s, nullptr);
  // Each case has one bad field, blank or zero, so the message shows which check refused it.
  struct Case {
    const char* gross;
    const char* net;
    const char* message;
  } cases[] = {{"", "1,500", "Enter a valid gross amount"},
               {"0", "1,500", "Enter a valid gross amount"},
               {"2,000", "", "Enter a valid net amount"},
               {"2,000", "0.00", "Enter a valid net amount"}};
  for (const Case& c : cases) {
    type(s->grossInput()->edit(), c.gross);
    type(s->netInput()->edit(), c.net);
    click(s->logButton());
    EXPECT_EQ(snackText(window.get()), c.message) << c.gross << " / " << c.net;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM income_periods"), 0);

  // The savings line needs this table, so logging fails although the paycheck and the investment
  // expense could be written.
  failWritesTo("bank_transfers");
  type(s->grossInput()->edit(), "2,000");
  type(s->netInput()->edit(), "2,500");  // more than the gross is accepted
  click(s->logButton());
  settle();
  EXPECT_TRUE(snackText(window.get()).startsWith("Error: ")) << snackText(window.get()).toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM error_log WHERE message LIKE 'Error logging paycheck from preset: %'"), 1);
  // No table may keep a row from the failed attempt, or a retry would count the same pay twice.
  for (const char* table : {"income_periods", "expenses", "money_received"})
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM ") + table), 0) << table;
  // It has to be the very same page object; a new page would have lost the typed values.
  ASSERT_EQ(window->findChild<LogPaycheckWithPresetScreen*>(), s);
  EXPECT_FALSE(s->isSaving());
  EXPECT_EQ(s->netInput()->edit()->text(), "2,500");
}

TEST_F(LogScreenTest, LinesThatWriteNothingAreListedForReference) {
  // Four lines that end differently: an investment without a target, a split into the account the
  // pay already goes to, a tax line, and one that is not applied automatically.
  const QString bare = addPreset("Bare", 900, 1000, {}, QString("chk"));
  addLine(bare, 0, "investment", "No target", 50);
  addLine(bare, 1, "bank_split", "Own account", 25, {}, QString("chk"));
  addLine(bare, 2, "tax", "Federal", 120);
  addLine(bare, 3, "posttax", "Union dues", 10, {}, {}, false);
  auto* s = showPage(new LogPaycheckWithPresetScreen(bare));
  s = loadedLog();
  ASSERT_NE(s, nullptr);
  // Information-only lines show their amount in a disabled field.
  QList<QLineEdit*> disabled;
  for (QLineEdit* e : s->findChildren<QLineEdit*>())
    if (e->objectName().startsWith("allocAmount_") && !e->isEnabled()) disabled << e;
  // Only "Union dues" is locked, because its autoApply is off. The tax line can be edited even
  // though it writes nothing.
  ASSERT_EQ(disabled.size(), 1);
  EXPECT_EQ(disabled[0]->text(), "10.00");
  click(s->logButton());
  ASSERT_TRUE(waitFor([&] { return summary() != nullptr; }));
  // The investment without a target writes its expense only.
  EXPECT_EQ(count("SELECT COUNT(*) FROM expenses WHERE category_id = 'investments' AND investment_account_id IS NULL"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM four_oh_one_k_contributions"), 0);
  // Moving money from the account to itself would change nothing, so no transfer is written and
  // the line is listed for reference.
  EXPECT_EQ(count("SELECT COUNT(*) FROM bank_transfers"), 0);
  EXPECT_EQ(summary()->appliedLabels(), QStringList({"No target"}));
  EXPECT_EQ(summary()->referenceLabels(), QStringList({"Own account", "Federal", "Union dues"}));
  click(summary()->findChild<QPushButton*>("summaryDone"));
  settle();
  EXPECT_EQ(summary(), nullptr);
}

TEST_F(LogScreenTest, AMissingPresetStillLogsAsSalaryWithoutAnAccount) {
  // No preset has this id. The screen must still finish loading, with a general title and empty
  // fields.
  auto* s = showPage(new LogPaycheckWithPresetScreen("no-such-preset"));
  s = loadedLog();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->title(), "Log Paycheck");
  EXPECT_TRUE(s->grossInput()->edit()->text().isEmpty());
  EXPECT_EQ(s->findChild<QWidget*>("logAllocations"), nullptr);
  type(s->grossInput()->edit(), "1000");
  type(s->netInput()->edit(), "800");
  click(s->logButton());
  ASSERT_TRUE(waitFor([&] { return summary() != nullptr; }));
  const IncomePeriod period = db().select<IncomePeriod>().front();
  // With no preset to read from, the type falls back to "salary" and the account stays null.
  EXPECT_EQ(period.incomeType, "salary");
  EXPECT_EQ(period.bankAccountId, std::nullopt);
  // The id is stored as it was given, even though no preset has it.
  EXPECT_EQ(period.presetId, QString("no-such-preset"));
  EXPECT_TRUE(summary()->appliedLabels().isEmpty());
  EXPECT_TRUE(summary()->referenceLabels().isEmpty());
}

}  // namespace
