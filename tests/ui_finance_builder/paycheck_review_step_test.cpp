// The finance builder's paycheck review step: its texts, the marks and the
// template controls, the two ways out, and the editor's values reaching the
// candidate.
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "finance_builder/finance_builder_fixture.h"
#include "features/ai/finance_builder/components/ai_paycheck_template_screen/ui/ai_paycheck_row_editors.h"
#include "features/ai/finance_builder/components/ai_paycheck_template_screen/ui/ai_paycheck_template_screen.h"
#include "features/ai/finance_builder/components/paycheck_review_step/paycheck_review_logic.h"
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"
#include "features/ai/finance_builder/components/paycheck_review_step/ui/paycheck_review_step.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

class PaycheckReviewStepTest : public FinanceBuilderTest {
 protected:
  // Declared in the derived fixture and so destroyed before the base's members. The step inside
  // holds a pointer to the provider and must not outlive it.
  std::unique_ptr<QWidget> window;
  // Owned by the window. Each open() replaces both, so pointers to an earlier step or its cards
  // are then invalid.
  PaycheckReviewStep* step = nullptr;

  // A detected income source as it reaches the step: not yet marked as a paycheck, but already set
  // to create a template named after its source.
  static PaycheckCandidate candidate(const QString& source, int count = 3, const QString& frequency = "biweekly",
                                     std::optional<double> gross = std::nullopt) {
    PaycheckCandidate c;
    // Each candidate gets its own id, because cards are looked up by id and several candidates in
    // a test may share a source name.
    c.id = newSessionRecordId();
    c.source = source;
    c.typicalNet = 2500;
    c.typicalGross = gross;
    c.occurrenceCount = count;
    c.detectedFrequency = frequency;
    c.createPreset = true;
    c.presetName = source + QStringLiteral(" Paycheck");
    return c;
  }
  // Seeding creates the session that the candidates are then written into, so the order matters.
  // No notification follows the write, so call this before open().
  void seed(std::vector<PaycheckCandidate> candidates, std::vector<DiscoveredAccount> accounts = {}) {
    provider.seedFromInterviewDrafts({}, accounts);
    provider.session()->paycheckCandidates = std::move(candidates);
  }
  PaycheckReviewStep* open(int width = 640) {
    window = makeWindow(width, 800);
    auto* layout = new QVBoxLayout(window.get());
    // Without margins the step is as wide as the window, which lets the tests state exact widths
    // for the sidebar.
    layout->setContentsMargins(0, 0, 0, 0);
    step = new PaycheckReviewStep(&provider);
    layout->addWidget(step);
    pumpEvents();
    return step;
  }
  // Returns the session's own record, not a copy, so it shows what the setters changed. An index
  // out of range throws.
  PaycheckCandidate& at(int i) { return provider.session()->paycheckCandidates.at(size_t(i)); }
  PaycheckCandidateCard* cardAt(int i) { return step->card(at(i).id); }
};

TEST_F(PaycheckReviewStepTest, TheHeadingCountsTheSourcesAndBothButtonsStayEnabled) {
  // Only a count of one takes the singular "source". Zero is plural, and the step still opens and
  // can be left by both buttons.
  const std::pair<int, const char*> cases[] = {
      {0, "We found 0 income sources with large amounts ($1,000+) that may be paychecks."},
      {1, "We found 1 income source with large amounts ($1,000+) that may be paychecks."},
      {2, "We found 2 income sources with large amounts ($1,000+) that may be paychecks."},
  };
  for (const auto& [n, text] : cases) {
    SCOPED_TRACE(n);
    std::vector<PaycheckCandidate> list;
    for (int i = 0; i < n; ++i) list.push_back(candidate(QStringLiteral("Payer %1").arg(i)));
    seed(list);
    open();
    EXPECT_EQ(step->heading()->text(), QLatin1String(text));
    EXPECT_EQ(step->cardCount(), n);
    EXPECT_TRUE(step->confirmButton()->isEnabled());
    EXPECT_TRUE(step->skipButton()->isEnabled());
    EXPECT_EQ(step->confirmButton()->height(), 48);
  }
}

// The hint names Full Setup as what a checked card offers, not as a button already there.
TEST_F(PaycheckReviewStepTest, TheHintSpeaksOfFullSetupOnlyAsACheckedCardsButton) {
  seed({candidate(QStringLiteral("Acme Payroll"))});
  open();
  // Stays empty if no label mentions Full Setup. The first check below would then pass, and the
  // second one catches it.
  QString hint;
  for (QLabel* l : step->findChildren<QLabel*>())
    if (l->text().contains(QStringLiteral("Full Setup"))) hint = l->text();
  EXPECT_FALSE(hint.contains(QStringLiteral("Use Full Setup"))) << hint.toStdString();
  EXPECT_TRUE(hint.contains(QStringLiteral("checked paycheck offers Full Setup"))) << hint.toStdString();
}

TEST_F(PaycheckReviewStepTest, SummaryLines) {
  struct Case {
    int count;
    const char* frequency;
    std::optional<double> gross;
    const char* summary;
  };
  // The frequency is mapped to a display text. "irregular" has one of its own, and a value the
  // step does not know, "fortnightly", is shown as Irregular as well. Only the third case has a
  // gross amount.
  const Case cases[] = {
      {1, "monthly", std::nullopt, "1 occurrence  \u00B7  avg $2,500.00  \u00B7  Monthly"},
      {0, "weekly", std::nullopt, "0 occurrences  \u00B7  avg $2,500.00  \u00B7  Weekly"},
      {4, "semimonthly", 3000.0, "4 occurrences  \u00B7  avg $2,500.00  \u00B7  Semi-monthly"},
      {2, "irregular", std::nullopt, "2 occurrences  \u00B7  avg $2,500.00  \u00B7  Irregular"},
      {2, "fortnightly", std::nullopt, "2 occurrences  \u00B7  avg $2,500.00  \u00B7  Irregular"},
  };
  std::vector<PaycheckCandidate> list;
  // All five have the same source, so only their ids keep the cards apart.
  for (const Case& c : cases) list.push_back(candidate(QStringLiteral("Acme"), c.count, c.frequency, c.gross));
  seed(list);
  open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].frequency);
    PaycheckCandidateCard* card = cardAt(int(i));
    ASSERT_TRUE(card);
    // The expected texts contain a middle dot outside ASCII, so they are decoded as UTF-8.
    EXPECT_EQ(card->summaryLabel()->text(), QString::fromUtf8(cases[i].summary));
    EXPECT_EQ(card->grossLabel()->isVisible(), cases[i].gross.has_value()) << "no gross, no \"Gross: \" line";
    if (cases[i].gross) {
      EXPECT_EQ(card->grossLabel()->text(), QStringLiteral("Gross: $3,000.00"));
    }
  }
}

TEST_F(PaycheckReviewStepTest, TheNameTogglesLikeTheCheckBoxAndUnmarkedCardsAreDimmed) {
  seed({candidate(QStringLiteral("Acme"))});
  open();
  PaycheckCandidateCard* card = cardAt(0);
  // Candidates start unmarked, so the user has to opt in before any template control appears.
  EXPECT_FALSE(at(0).isPaycheck);
  // The target is the value the fade is heading for and can be read at once. The opacity on screen
  // reaches it later and is checked at the end.
  EXPECT_DOUBLE_EQ(card->targetOpacity(), 0.65);
  EXPECT_FALSE(card->fullSetupButton()->isVisible());
  EXPECT_FALSE(card->templateControls()->isVisible());

  QTest::mouseClick(card->nameLabel(), Qt::LeftButton);
  pumpEvents();
  EXPECT_TRUE(at(0).isPaycheck);
  // The card must be the same object after the provider notifies. A rebuild would cut off the fade
  // and lose the focus of a field being edited.
  EXPECT_EQ(step->card(at(0).id), card) << "the card stays across notifications";
  EXPECT_TRUE(card->markBox()->isChecked());
  EXPECT_DOUBLE_EQ(card->targetOpacity(), 1.0);
  EXPECT_TRUE(card->fullSetupButton()->isVisible());
  EXPECT_TRUE(card->nameField()->isVisible());

  QTest::mouseClick(card->nameLabel(), Qt::LeftButton);
  pumpEvents();
  EXPECT_FALSE(at(0).isPaycheck);
  card->markBox()->click();
  pumpEvents();
  EXPECT_TRUE(at(0).isPaycheck) << "the check box does what the name does";
  card->markBox()->click();
  pumpEvents();
  EXPECT_FALSE(at(0).isPaycheck);
  // Unmarking hid the controls but kept every value.
  EXPECT_TRUE(at(0).createPreset);
  // Marking the card again would therefore bring back the template as it was.
  EXPECT_EQ(at(0).presetName, QStringLiteral("Acme Paycheck"));
  EXPECT_FALSE(card->templateControls()->isVisible());
  // Waits well past the fade, which otherwise would leave the effect somewhere between 1.0 and
  // 0.65.
  QTest::qWait(300);
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect());
  ASSERT_TRUE(effect);
  EXPECT_NEAR(effect->opacity(), 0.65, 1e-9) << "after the 180 ms fade";
}

TEST_F(PaycheckReviewStepTest, TemplateControlsCallTheSetters) {
  PaycheckCandidate c = candidate(QStringLiteral("Acme"));
  c.isPaycheck = true;
  c.createPreset = false;
  // A type missing from the card's list. The combo box shows it as no selection, index -1, instead
  // of quietly picking the first entry.
  c.incomeType = QStringLiteral("freelance");
  seed({c});
  open();
  PaycheckCandidateCard* card = cardAt(0);
  EXPECT_TRUE(card->createSwitch()->isVisible());
  EXPECT_FALSE(card->nameField()->isVisible()) << "with the switch off, no name, type or frequency";
  EXPECT_FALSE(card->typeBox()->isVisible());
  card->createSwitch()->click();
  pumpEvents();
  EXPECT_TRUE(at(0).createPreset);
  EXPECT_TRUE(card->nameField()->isVisible());
  EXPECT_EQ(card->nameField()->text(), QStringLiteral("Acme Paycheck"));
  EXPECT_EQ(card->typeBox()->currentIndex(), -1) << "a type the card does not offer shows nothing";
  QStringList types;
  for (int i = 0; i < card->typeBox()->count(); ++i) types << card->typeBox()->itemText(i);
  EXPECT_EQ(types, (QStringList{"Salary / W-2", "Gig / Freelance", "Pension / Retirement", "Seasonal", "Other"}));

  // Selected first so that the typing replaces the seeded name instead of extending it.
  card->nameField()->selectAll();
  QTest::keyClicks(card->nameField(), QStringLiteral("Day job"));
  pumpEvents();
  EXPECT_EQ(at(0).presetName, QStringLiteral("Day job"));
  // A change made outside the field is not written back into it. Refilling it on each notification
  // would disturb the user's typing.
  provider.setPaycheckPresetName(at(0).id, QStringLiteral("Changed elsewhere"));
  pumpEvents();
  EXPECT_EQ(card->nameField()->text(), QStringLiteral("Day job")) << "the field is seeded once";

  // activated is the signal QComboBox sends when the user picks an entry; setting the index from
  // code does not send it. Index 4 is "Other" in the list above, and index 3 of the frequencies is
  // monthly.
  Q_EMIT card->typeBox()->activated(4);
  Q_EMIT card->frequencyBox()->activated(3);
  pumpEvents();
  EXPECT_EQ(at(0).incomeType, QStringLiteral("other"));
  EXPECT_EQ(at(0).detectedFrequency, QStringLiteral("monthly"));

  // As if the template had been created: the id is set in the session and the notification makes
  // the card show it.
  at(0).createdPresetId = QStringLiteral("preset-1");
  provider.notifyListeners();
  pumpEvents();
  EXPECT_TRUE(card->templateReady()->isVisible());
  EXPECT_FALSE(card->createSwitch()->isVisible()) << "\"Template ready\" instead of the switch";
}

TEST_F(PaycheckReviewStepTest, ConfirmSavesAndSkipDoesNot) {
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm);
    // Seeded again in each round, because the round before ended at the review step.
    seed({});
    // Set after seeding, so only a save caused by the button is counted. Both buttons lead to the
    // review; what differs is whether the session is stored.
    markStored();
    open();
    click(confirm ? step->confirmButton() : step->skipButton());
    pumpEvents();
    EXPECT_EQ(provider.step(), SessionStep::review);
    EXPECT_EQ(savedSinceMark(), confirm);
  }
}

TEST_F(PaycheckReviewStepTest, TheSidebarStartsAt900) {
  seed({candidate(QStringLiteral("Acme"))});
  // Tests both sides of the limit: 899 is still without the sidebar and 900 has it.
  for (const auto& [width, shown] : {std::pair{899, false}, std::pair{900, true}}) {
    open(width);
    EXPECT_EQ(step->sidebar()->isVisible(), shown) << width;
  }
}

// Rows the user removes in the editor are gone from the candidate (an absent
// list from the editor empties the candidate's list), and the other values
// arrive through the setters.
TEST_F(PaycheckReviewStepTest, FullSetupEditsTheCandidateAndRemovedRowsAreGone) {
  DiscoveredAccount checking = account(QStringLiteral("Chase Checking"));
  // Starts with a frequency the step does not know and the type "other", to show what the editor
  // hands back for both when neither is touched.
  PaycheckCandidate c = candidate(QStringLiteral("Acme"), 3, "fortnightly", 3100);
  c.isPaycheck = true;
  c.incomeType = QStringLiteral("other");
  c.deductions = {{QStringLiteral("Health Insurance"), 120}, {QStringLiteral("Dental"), 15}};
  // The split refers to the account by its discovery id, so the same account has to be seeded
  // along with the candidate.
  c.splits = {{checking.discoveryId, 2500}};
  seed({c}, {checking});
  // Wide enough for the editor to open as a dialog. At 600 it opens as a page instead.
  open(1000);
  click(cardAt(0)->fullSetupButton());
  pumpEvents();
  auto* editor = window->findChild<AiPaycheckTemplateScreen*>();
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->asDialog());
  for (int i = 0; i < 2; ++i) {
    // Looked up anew on each pass, since the pass before removed a row. Taking the last visible
    // one skips rows that are still children but no longer shown.
    auto rows = editor->findChildren<AiDeductionCard*>();
    AiDeductionCard* last = nullptr;
    for (AiDeductionCard* r : rows)
      if (r->isVisible()) last = r;
    // Fails if fewer than the two expected deductions are shown.
    ASSERT_TRUE(last);
    click(last->findChild<QToolButton*>(QStringLiteral("removeRow")));
    pumpEvents();
  }
  editor->sourceEdit()->selectAll();
  QTest::keyClicks(editor->sourceEdit(), QStringLiteral("Acme Inc"));
  click(editor->confirmButton());
  pumpEvents();
  EXPECT_EQ(window->findChild<AiPaycheckTemplateScreen*>(), nullptr) << "the editor closed";
  const PaycheckCandidate& after = at(0);
  EXPECT_TRUE(after.deductions.empty());
  // The split was left alone and must come back equal, while the removed deductions must not
  // return from the old candidate.
  EXPECT_EQ(after.splits, c.splits);
  EXPECT_EQ(after.source, QStringLiteral("Acme Inc"));
  // "other" and "fortnightly" come back as "salary" and "biweekly", though only the deductions and
  // the source were edited. The gross of 3100 passes through unchanged.
  EXPECT_EQ(after.incomeType, QStringLiteral("salary"));
  EXPECT_EQ(after.detectedFrequency, QStringLiteral("biweekly"));
  EXPECT_EQ(after.typicalGross, 3100.0);
  EXPECT_EQ(cardAt(0)->nameLabel()->text(), QStringLiteral("Acme Inc")) << "the card shows the new values";
}

TEST_F(PaycheckReviewStepTest, NarrowOpensTheEditorAsAPage) {
  PaycheckCandidate c = candidate(QStringLiteral("Acme"));
  c.isPaycheck = true;
  seed({c});
  open(600);
  click(cardAt(0)->fullSetupButton());
  pumpEvents();
  auto* editor = window->findChild<AiPaycheckTemplateScreen*>();
  ASSERT_TRUE(editor);
  // The same button as in the wide test; the width alone decides between dialog and page.
  EXPECT_FALSE(editor->asDialog());
}

TEST_F(PaycheckReviewStepTest, Gallery) {
  // One marked card with its controls and gross line next to one dimmed card, so a picture shows
  // both looks.
  PaycheckCandidate marked = candidate(QStringLiteral("Acme Corporation"), 6, "biweekly", 3250);
  marked.isPaycheck = true;
  PaycheckCandidate other = candidate(QStringLiteral("Venmo Transfers"), 2, "irregular");
  for (const int width : {420, 1100}) {
    // The list is copied in for each width, so both pictures start from the same candidates, ids
    // included.
    seed({marked, other});
    open(width);
    saveGalleryShot(window.get(), QStringLiteral("finance_builder_paycheck_review_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw::test
