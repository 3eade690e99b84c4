/*
 * Seeds paycheck presets and shows their screens, for both the picture tests and the behaviour
 * tests. A test first writes rows with the add helpers, then showPage() puts a page on a new stack
 * in a new window, and the loaded helpers wait until the page has read its data. The window and
 * the stack belong together: resetting the window also destroys the stack, so the pointer is
 * usable again only after the next showPage().
 */
#pragma once

#include <QComboBox>
#include <QVBoxLayout>

#include "../ui_controls2/controls2_fixture.h"
#include "core/database/daos/paycheck_presets_dao.h"
#include "features/income/ui/add_edit_paycheck_preset_screen.h"
#include "features/income/ui/components/alloc_tile.h"
#include "features/income/ui/components/allocation_editor_dialog.h"
#include "features/income/ui/components/allocations_section.h"
#include "features/income/ui/components/income_form_cards.h"
#include "features/income/ui/components/preset_fields_section.h"
#include "features/income/ui/log_paycheck_with_preset_screen.h"
#include "features/income/ui/paycheck_presets_screen.h"
#include "shared/widgets/page_host.h"
#include "support/new_york_time.h"

namespace cw::test {

// An unlocked session at 9:00 on 14 June 2024 (New York), with helpers to
// seed accounts and presets and a window holding a page stack.
class PresetScreensTest : public Controls2Test {
 protected:
  ScopedClockOverride clock{QDateTime(QDate(2024, 6, 14), QTime(9, 0)).toMSecsSinceEpoch()};
  PageStack* stack = nullptr;

  PaycheckPresetsDao& presets() { return db().dao<PaycheckPresetsDao>(); }

  void addBank(const QString& id, const QString& name) { db().insert(BankAccountsCompanion::insert(id, name, 1)); }
  // The column is an integer, so the flag is stored as 1 or 0.
  void addInvestment(const QString& id, const QString& name, bool track401k) {
    auto a = InvestmentAccountsCompanion::insert(id, name, 1);
    a.track401kContributions = qint64(track401k ? 1 : 0);
    db().insert(a);
  }
  // Returns the new preset's id, which addLine() needs. The pay frequency is the same for each
  // preset made here, which is why expected list lines read "Bi-weekly".
  QString addPreset(const QString& name, double net, std::optional<double> gross = {},
                    std::optional<QString> employer = {}, std::optional<QString> primary = {},
                    bool selfEmployed = false, const QString& type = QStringLiteral("salary")) {
    PaycheckPresetInput p;
    p.name = name;
    p.typicalNet = net;
    p.typicalGross = gross;
    p.employer = employer;
    p.primaryAccountId = primary;
    p.isSelfEmployed = selfEmployed;
    p.incomeType = type;
    p.payFrequency = QStringLiteral("biweekly");
    return presets().insertPreset(p);
  }
  // Give either a fixed amount or a percentage: the presence of percent alone sets isPercent.
  // Passing {} and 6 makes a line of 6 percent of gross, passing 200 a fixed 200. The type is set
  // equal to the category.
  QString addLine(const QString& preset, int order, const QString& category, const QString& label,
                  std::optional<double> fixed, std::optional<double> percent = {},
                  std::optional<QString> target = {}, bool autoApply = true) {
    PaycheckAllocationInput a;
    a.presetId = preset;
    a.sortOrder = order;
    a.category = category;
    a.type = category;
    a.label = label;
    a.fixedAmount = fixed;
    a.percentOfGross = percent;
    a.isPercent = percent.has_value();
    a.targetAccountId = target;
    a.autoApply = autoApply;
    return presets().upsertAllocation(a);
  }
  qint64 count(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toInteger();
  }

  // A window of that size whose page stack shows `page`.
  template <class T>
  T* showPage(T* page, int width = 420, int height = 820) {
    makeShownWindow(width, height);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout gives the stack to the window as its child, so the window deletes it.
    stack = new PageStack;
    layout->addWidget(stack);
    stack->pushPage(page);
    pumpEvents();
    return page;
  }
  // Runs the posted deletions, so rebuilt parts are gone from the tree.
  static void settle() {
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents();
  }
  template <class T>
  T* waitForChild() {
    T* found = nullptr;
    // The result of the wait is ignored on purpose: after a timeout found is still null, and
    // callers test for that.
    waitFor([&] {
      found = window ? window->findChild<T*>() : nullptr;
      return found != nullptr;
    });
    return found;
  }
  AddEditPaycheckPresetScreen* loadedEditor() {
    auto* e = waitForChild<AddEditPaycheckPresetScreen>();
    if (e) waitFor([e] { return !e->isLoading(); });
    settle();
    return e;
  }
  LogPaycheckWithPresetScreen* loadedLog() {
    auto* s = waitForChild<LogPaycheckWithPresetScreen>();
    if (s) waitFor([s] { return !s->isLoading(); });
    settle();
    return s;
  }

  // An empty text sends no keys after the deletion, so this also serves to clear a field.
  static void type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
  }
  // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user, so
  // the signal is sent by hand. A missing code fails here but ends only this helper, not the
  // calling test.
  static void choose(FormMenu* menu, const QString& code) {
    QComboBox* combo = menu->combo();
    const int i = combo->findData(code);
    ASSERT_GE(i, 0) << code.toStdString();
    combo->setCurrentIndex(i);
    Q_EMIT combo->activated(i);
  }
  static QStringList menuCodes(FormMenu* menu) {
    QStringList out;
    for (int i = 0; i < menu->combo()->count(); ++i) out << menu->combo()->itemData(i).toString();
    return out;
  }
  // Looks in the topmost overlay only, so a button of the same name further down is not found.
  // Null means no overlay or no such button.
  QPushButton* overlayButton(const char* name) {
    ModalOverlay* o = topOverlay(window.get());
    return o ? o->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
  }
};

}  // namespace cw::test
