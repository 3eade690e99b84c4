// The receipt reader: its prompt, its two attempts, the review list and the
// batch save it ends in.
#include <QCheckBox>
#include <QFile>

#include "features/transactions/ui/components/ai_receipt_panel.h"
#include "features/transactions/ui/components/right_panel_with_tabs.h"
#include "transaction_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Two valid records, of which the second has a date that cannot be read. That record must still be
// kept, so this text checks the date fallback as well as the two-record list.
const QString kTwo =
    R"({"document_type":"receipt","records":[)"
    R"({"type":"expense","merchant":"Cafe","amount":4.5,"date":"2024-06-14","confidence":0.95},)"
    R"({"type":"expense","merchant":"Deli","amount":12,"date":"not a date","confidence":0.75}]})";
const QString kOne =
    R"({"document_type":"receipt","records":[{"type":"expense","merchant":"Cafe","amount":4.5,"date":"2024-06-14","confidence":0.5}]})";

// An answer that succeeded: the text is set and the error string stays empty. A service failure is
// the reverse, std::nullopt with a message.
AiAnswer text(const QString& t) { return {t, QString()}; }

// Builds a panel inside a shown window and collects what it hands back. Settings, accounts and
// scripted answers come from the shared test base; each test sets the AI options before calling
// makePanel.
class AiPanelTest : public TransactionTest {
 protected:
  // Receives the record each time the panel's fill callback runs, so a test can tell filling a
  // form from saving to the database.
  std::vector<ParsedRecord> filled;
  AiReceiptPanel* panel = nullptr;

  AiReceiptPanel* makePanel(bool isBank, std::optional<QString> account, std::optional<QString> card) {
    makeShownWindow(600, 800);
    // The window is the panel's Qt parent and owns it, so the pointer kept here is only for access
    // and must not be deleted. The callback captures this, so it is valid only while the fixture
    // lives.
    panel = new AiReceiptPanel(isBank, account, card, [this](const ParsedRecord& r) { filled.push_back(r); },
                               window.get());
    panel->resize(600, 800);
    panel->show();
    pumpEvents();
    return panel;
  }
  // Null when no error box is visible, which is how the tests check that nothing went wrong on
  // screen.
  QWidget* errorBox() { return visibleChild(panel, "aiErrorBox"); }
};

TEST(AiPrompt, MatchesTheFixtureByteForByte) {
  // The file is opened without QIODevice::Text, so line endings are not translated and a changed
  // newline fails the comparison too.
  QFile f(QStringLiteral(COINWREN_TEST_DATA_DIR "/ai/record_prompt.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(aiRecordPrompt().toUtf8(), f.readAll());
  EXPECT_EQ(aiRetrySuffix("X"), QStringLiteral("\n\nYour previous response could not be parsed.\nError: Response failed "
                                               "schema validation\nPrevious response:\nX\n\nReturn ONLY valid JSON."));
  // Month and day are padded to two digits: 5 March 2025 becomes 2025-03-05.
  EXPECT_EQ(aiChatPrompt(QDate(2025, 3, 5), "coffee"),
            aiRecordPrompt() + QStringLiteral("\n\nToday is 2025-03-05.\n\nUser input: coffee"));
}

TEST(AiParse, ReadableAndUnreadableAnswers) {
  // A reply wrapped in a Markdown code fence still counts as readable.
  const auto fenced = parseAiRecords("```json\n" + kOne + "\n```");
  ASSERT_TRUE(fenced);
  ASSERT_EQ(fenced->size(), 1u);
  EXPECT_EQ(fenced->front().merchant, "Cafe");
  EXPECT_EQ(fenced->front().date.date(), QDate(2024, 6, 14));
  // One bad part rejects the whole answer. The last three entries lack a record type, give the
  // amount as a string, and give the summary as a number.
  const char* unreadable[] = {
      "not json",
      "[1,2]",
      R"({"records":[]})",                                    // no document type
      R"({"document_type":"receipt","records":{}})",          // records not a list
      R"({"document_type":"receipt","records":[{"merchant":"A","amount":1,"date":"2024-01-01","confidence":1}]})",
      R"({"document_type":"receipt","records":[{"type":"expense","amount":"1","date":"2024-01-01","confidence":1}]})",
      R"({"document_type":"receipt","summary":3,"records":[]})",
  };
  for (const char* a : unreadable) EXPECT_FALSE(parseAiRecords(QString::fromUtf8(a))) << a;
  // An empty list is a readable answer with nothing in it, unlike the missing or mistyped fields
  // above.
  EXPECT_TRUE(parseAiRecords(R"({"document_type":"receipt","records":[]})"));
}

TEST(AiConfidence, Badges) {
  EXPECT_EQ(confidenceLabel(0.9), "High");
  EXPECT_EQ(confidenceLabel(0.75), "Medium");
  EXPECT_EQ(confidenceLabel(0.7), "Medium");
  EXPECT_EQ(confidenceLabel(0.5), "Low");
}

TEST_F(AiPanelTest, NothingOfferedUnlessEnabledWithProviders) {
  // The switch wins over the providers: "0" hides both inputs even with both chosen. With "1", the
  // vision provider alone decides the scan button and the assistant provider alone decides the
  // chat field.
  struct Case {
    const char* enabled;
    const char* vision;
    const char* assistant;
    bool scan, chat;
  } cases[] = {{"0", "gemini", "claude", false, false},
               {"1", "none", "none", false, false},
               {"1", "gemini", "none", true, false},
               {"1", "none", "claude", false, true}};
  for (const Case& k : cases) {
    appConfigDao(db()).setValue("ai_enabled", QString::fromLatin1(k.enabled));
    appConfigDao(db()).setValue("vision_provider", QString::fromLatin1(k.vision));
    appConfigDao(db()).setValue("assistant_provider", QString::fromLatin1(k.assistant));
    makePanel(true, std::nullopt, std::nullopt);
    EXPECT_EQ(visibleChild(panel, "aiScan") != nullptr, k.scan) << k.enabled << k.vision;
    EXPECT_EQ(visibleChild(panel, "aiChatField") != nullptr, k.chat) << k.enabled << k.assistant;
  }
}

TEST_F(AiPanelTest, UnreadableThenReadableShowsRecordsWithoutAnErrorBox) {
  enableAi();
  makePanel(true, std::nullopt, std::nullopt);
  ScriptedAiClient::script = {text("sorry, I cannot"), text(kTwo)};
  panel->processImage("img");
  // Checked before events are pumped: the panel turns busy inside processImage, while the answers
  // arrive later through the event loop.
  EXPECT_TRUE(panel->isBusy());
  pumpEvents(6);
  EXPECT_FALSE(panel->isBusy());
  EXPECT_EQ(errorBox(), nullptr);
  ASSERT_EQ(panel->items().size(), 2u);
  ASSERT_EQ(ScriptedAiClient::prompts.size(), 2);
  // The second attempt repeats the full prompt and quotes the rejected reply, and the same image
  // is sent again with it.
  EXPECT_EQ(ScriptedAiClient::prompts[1], aiRecordPrompt() + aiRetrySuffix("sorry, I cannot"));
  EXPECT_EQ(ScriptedAiClient::images, (std::vector<QByteArray>{"img", "img"}));
  // A date that does not parse is now.
  EXPECT_EQ(panel->items()[1].record.date.toMSecsSinceEpoch(), nowMs());
  EXPECT_EQ(child<QPushButton>(panel, "aiAdd")->text(), "Add All (2)");
}

TEST_F(AiPanelTest, TwoUnreadableImageAnswersOfferRetry) {
  enableAi();
  makePanel(true, std::nullopt, std::nullopt);
  ScriptedAiClient::script = {text("nope"), text("still nope")};
  panel->processImage("img");
  pumpEvents(6);
  ASSERT_NE(errorBox(), nullptr);
  EXPECT_EQ(child<QLabel>(panel, "aiErrorText")->text(), "Could not parse AI response. Tap Retry to try again.");
  EXPECT_NE(visibleChild(panel, "aiRetry"), nullptr);
  // The reply kept is the one from the last attempt, not the first.
  EXPECT_EQ(panel->lastRawResponse(), "still nope");

  // A service failure shows its text and no Retry.
  ScriptedAiClient::script = {{std::nullopt, "AiNotConfiguredException: No vision provider selected."}};
  panel->processImage("img");
  pumpEvents(4);
  EXPECT_EQ(child<QLabel>(panel, "aiErrorText")->text(), "AiNotConfiguredException: No vision provider selected.");
  EXPECT_EQ(visibleChild(panel, "aiRetry"), nullptr);
}

TEST_F(AiPanelTest, TypedInputUsesTheChatPromptAndItsOwnMessage) {
  enableAi();
  makePanel(true, std::nullopt, std::nullopt);
  panel->chatField()->setText("   ");
  panel->sendChat();
  // Input of spaces alone never reaches the client.
  EXPECT_TRUE(ScriptedAiClient::prompts.isEmpty());
  ScriptedAiClient::script = {text("x"), text("y")};
  panel->chatField()->setText("Coffee 4.50");
  panel->sendChat();
  pumpEvents(6);
  ASSERT_EQ(ScriptedAiClient::prompts.size(), 2);
  EXPECT_EQ(ScriptedAiClient::prompts[0], aiChatPrompt(QDate(2024, 6, 15), "Coffee 4.50"));
  EXPECT_EQ(child<QLabel>(panel, "aiErrorText")->text(), "Could not parse AI response. Try rephrasing your input.");
  EXPECT_EQ(visibleChild(panel, "aiRetry"), nullptr);
  ScriptedAiClient::script = {text(kOne)};
  // The field is not filled again here, so this send relies on the failed attempt having left the
  // typed text in place. Only a readable answer clears it.
  panel->sendChat();
  pumpEvents(4);
  EXPECT_EQ(panel->items().size(), 1u);
  EXPECT_TRUE(panel->chatField()->text().isEmpty());
}

TEST_F(AiPanelTest, OneRecordFillsOrAdds) {
  enableAi();
  const QString acct = addAccount("Checking");
  makePanel(true, acct, std::nullopt);
  ScriptedAiClient::script = {text(kOne)};
  panel->processImage("img");
  pumpEvents(4);
  ASSERT_NE(visibleChild<QPushButton>(panel, "aiFillOne"), nullptr);
  click(visibleChild<QPushButton>(panel, "aiFillOne"));
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_EQ(filled[0].merchant, "Cafe");
  EXPECT_EQ(expenseCount(), 0);  // filling writes nothing
  // The record is still listed after filling, so it can also be added. A list of one is labelled
  // plain "Add", with no count.
  QPushButton* add = visibleChild<QPushButton>(panel, "aiAdd");
  EXPECT_EQ(add->text(), "Add");
  click(add);
  pumpEvents();
  EXPECT_EQ(snackText(window.get()), "1 record added");
  EXPECT_TRUE(panel->items().empty());
  EXPECT_EQ(expenseCount(), 1);
}

TEST_F(AiPanelTest, AddAllSavesOnlyTickedRecords) {
  enableAi();
  const QString acct = addAccount("Checking");
  makePanel(true, acct, std::nullopt);
  ScriptedAiClient::script = {text(kTwo)};
  panel->processImage("img");
  pumpEvents(4);
  QList<QCheckBox*> boxes = panel->findChildren<QCheckBox*>("aiRecordCheck");
  ASSERT_EQ(boxes.size(), 2);
  // Unticks Deli. The count in the label follows the ticks, while its wording follows the list:
  // two records with one ticked give "Add All (1)", not "Add".
  boxes[1]->setChecked(false);
  pumpEvents();
  QPushButton* add = visibleChild<QPushButton>(panel, "aiAdd");
  EXPECT_EQ(add->text(), "Add All (1)");
  click(add);
  pumpEvents();
  EXPECT_EQ(snackText(window.get()), "1 record added");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE merchant = 'Cafe'"), 1);
  EXPECT_EQ(expenseCount(), 1);
}

TEST_F(AiPanelTest, MidBatchFailureDropsTheSavedRecords) {
  enableAi();
  const QString card = addCard("Visa");
  // With isBank false and a card, records are saved to cc_charges instead of expenses.
  makePanel(false, std::nullopt, card);
  ScriptedAiClient::script = {text(kTwo)};
  panel->processImage("img");
  pumpEvents(4);
  // Cafe is inserted first and succeeds, then the trigger aborts the insert of Deli, so the batch
  // stops halfway.
  db().customStatement(
      "CREATE TRIGGER fail_deli BEFORE INSERT ON cc_charges WHEN NEW.merchant = 'Deli' BEGIN SELECT RAISE(ABORT, "
      "'disk I/O error'); END",
      {}, {});
  click(visibleChild<QPushButton>(panel, "aiAdd"));
  pumpEvents();
  EXPECT_TRUE(snackText(window.get()).startsWith("Error saving: "));
  EXPECT_TRUE(snackText(window.get()).contains("1 record added before the error"));
  ASSERT_EQ(panel->items().size(), 1u);
  // Cafe stays in the database and leaves the list, so the list holds exactly what is still
  // unsaved. A second press depends on that.
  EXPECT_EQ(panel->items()[0].record.merchant, "Deli");
  EXPECT_EQ(chargeCount(), 1);
  // Pressing again does not save Cafe twice.
  db().customStatement("DROP TRIGGER fail_deli", {}, {});
  click(visibleChild<QPushButton>(panel, "aiAdd"));
  pumpEvents();
  EXPECT_EQ(chargeCount(), 2);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE merchant = 'Cafe'"), 1);
}

TEST_F(AiPanelTest, WithoutAKeyTheDefaultClientSaysNotConfigured) {
  // Emptying the factory removes the scripted client, so the panel uses its default one. Providers
  // are still enabled below, so the error comes from the client and not from a hidden input.
  aiModelClientFactory() = {};
  enableAi();
  makePanel(true, std::nullopt, std::nullopt);
  panel->processImage("img");
  pumpEvents(4);
  ASSERT_NE(errorBox(), nullptr);
  EXPECT_TRUE(child<QLabel>(panel, "aiErrorText")->text().startsWith("AiNotConfiguredException: "));
}

}  // namespace
