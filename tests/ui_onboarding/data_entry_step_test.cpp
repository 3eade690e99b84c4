/*
 * Checks the draft list behind the listing steps and the table that chains one onboarding route to
 * the next. The fixture plays the user: it gives the list a builder for a plain label, then closes
 * that label's route with a draft or with nothing. The write callbacks are lambdas that record or
 * throw, so each test line can compare the list with what was written. Every close needs an add or
 * edit before it, since that call builds the sheet. The table test uses no window.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include "features/onboarding/ui/shared/data_entry_step.h"
#include "shared/widgets/error_snackbar.h"
#include "support/temp_dir.h"

namespace cw::test {
namespace {

// The id stays empty until a presave callback has returned a row id. withId leaves the original
// alone and returns a copy with the same name.
struct NoteDraft {
  QString name;
  std::optional<QString> id;
  NoteDraft withId(std::optional<QString> rowId) const { return {name, std::move(rowId)}; }
};

// A listing step's window whose sheet closes with whatever the test hands it.
class DraftListLife : public ::testing::Test {
 protected:
  DraftListLife() {
    window->resize(1000, 800);
    window->show();
    pumpEvents();
  }
  FormBuilder sheet() {
    // The list's bool argument is ignored, as the label looks the same either way. form is a
    // QPointer, so it turns null once the label is deleted and closeWith then stops at its
    // assertion.
    return [this](bool) {
      form = new QLabel(QStringLiteral("sheet"));
      return form.data();
    };
  }
  void closeWith(const std::optional<NoteDraft>& d) {
    ASSERT_TRUE(form);
    // A draft travels through the route as a QVariant; an invalid QVariant stands for a cancelled
    // sheet.
    FormRoute::of(form)->close(d ? QVariant::fromValue(*d) : QVariant());
    pumpEvents();
  }
  QStringList names() const {
    QStringList out;
    // Joins name and id, with "-" for a missing id, so one comparison covers both: "Netflix#row1".
    for (const NoteDraft& d : list.drafts()) out << d.name + QLatin1Char('#') + d.id.value_or(QStringLiteral("-"));
    return out;
  }
  QString snack() const {
    Snackbar* s = Snackbar::current(window.get());
    return s ? s->text() : QString();
  }

  // Must stay above list, whose initializer takes window.get(): members are built in declaration
  // order and destroyed in reverse.
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QPointer<QLabel> form;
  int changes = 0;
  DraftList<NoteDraft> list{window.get(), [this] { ++changes; }};
  const DataEntryStepInfo& subscriptions = dataEntryStep(DataEntryStep::subscriptions);
};

TEST_F(DraftListLife, AddEditAndRemoveWriteFirstAndKeepTheListOnFailure) {
  int presaves = 0;
  // Throws before it counts, so a refused draft uses up no row number.
  auto presave = [&](const NoteDraft& d) {
    if (d.name == QStringLiteral("bad")) throw std::runtime_error("disk full");
    return QStringLiteral("row%1").arg(++presaves);
  };
  list.add(sheet(), subscriptions.addErrorPrefix, presave);
  closeWith(std::nullopt);
  EXPECT_TRUE(list.empty()) << "a cancelled sheet adds nothing";
  list.add(sheet(), subscriptions.addErrorPrefix, presave);
  closeWith(NoteDraft{QStringLiteral("Netflix"), {}});
  list.add(sheet(), subscriptions.addErrorPrefix, presave);
  closeWith(NoteDraft{QStringLiteral("bad"), {}});
  EXPECT_EQ(snack(), QStringLiteral("Error saving subscription: disk full"));
  EXPECT_EQ(names(), QStringList{QStringLiteral("Netflix#row1")});

  std::vector<QString> updated;
  bool failUpdate = true;
  // Dereferences the id unchecked. The sheet returns "Hulu" without one, so the list has to put
  // "row1" back before it calls this.
  auto update = [&](const NoteDraft& d) {
    if (failUpdate) throw std::runtime_error("locked");
    updated.push_back(d.name + *d.id);
  };
  list.edit(0, sheet(), subscriptions, update);
  closeWith(NoteDraft{QStringLiteral("Hulu"), {}});
  EXPECT_EQ(snack(), QStringLiteral("Error updating: locked"));
  EXPECT_EQ(names(), QStringList{QStringLiteral("Netflix#row1")}) << "a failed write leaves the list as it was";
  failUpdate = false;
  list.edit(0, sheet(), subscriptions, update);
  closeWith(NoteDraft{QStringLiteral("Hulu"), {}});
  EXPECT_EQ(updated, std::vector<QString>{QStringLiteral("Hulurow1")}) << "the edit keeps the listed id";
  EXPECT_EQ(names(), QStringList{QStringLiteral("Hulu#row1")});

  // A throwing callback makes remove return false, and the draft stays listed.
  EXPECT_FALSE(list.remove(0, subscriptions, [](const QString&) { throw std::runtime_error("busy"); }));
  EXPECT_EQ(snack(), QStringLiteral("Error saving: busy"));
  EXPECT_EQ(list.drafts().size(), 1u);
  QString archived;
  EXPECT_TRUE(list.remove(0, subscriptions, [&](const QString& id) { archived = id; }));
  EXPECT_EQ(archived, QStringLiteral("row1"));
  EXPECT_TRUE(list.empty());
}

TEST(DataEntrySteps, TheWalkAndItsTexts) {
  // Each entry reads "route>next route", and the right side of one must equal the left side of the
  // following one. The income type step is left out of this chain.
  QStringList routes;
  for (const DataEntryStepInfo& s : dataEntrySteps())
    if (s.step != DataEntryStep::incomeType) routes << s.route + QStringLiteral(">") + s.nextRoute;
  EXPECT_EQ(routes, (QStringList{"/onboarding/bank-account>/onboarding/credit-cards",
                                 "/onboarding/credit-cards>/onboarding/subscriptions",
                                 "/onboarding/subscriptions>/onboarding/savings-goals",
                                 "/onboarding/savings-goals>/onboarding/loans",
                                 "/onboarding/loans>/onboarding/investment-accounts",
                                 "/onboarding/investment-accounts>/onboarding/categories-setup",
                                 "/onboarding/categories-setup>/ai/finance-builder/consent-level"}));
  QStringList replacing;
  for (const DataEntryStepInfo& s : dataEntrySteps())
    if (s.replacesWhenComplete) replacing << s.stepKey;
  EXPECT_EQ(replacing, (QStringList{"savings_goals_setup", "loans_setup", "investment_accounts_setup"}));
  const QVariantMap args = dataEntryStep(DataEntryStep::categories).nextArguments;
  EXPECT_EQ(args.value(QStringLiteral("skipRoute")).toString(), QStringLiteral("/onboarding/sync-folder"));
  EXPECT_EQ(args.value(QStringLiteral("onboardingStepKey")).toString(), QStringLiteral("ai_setup"));
  EXPECT_TRUE(args.value(QStringLiteral("fromOnboarding")).toBool());
  // Empty parts are dropped together with their separator.
  EXPECT_EQ(joinSubtitleParts({QString(), QStringLiteral("Visa"), QString()}), QStringLiteral("Visa"));
  EXPECT_EQ(joinSubtitleParts({}), QString());
}

}  // namespace
}  // namespace cw::test
