// Screenshots of the dialog for review: compact, expanded with its tabs,
// the card refund, and the receipt reader's records.
#include "features/transactions/ui/components/ai_receipt_panel.h"
#include "features/transactions/ui/components/right_panel_with_tabs.h"
#include "transaction_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class TransactionGallery : public TransactionTest {};

TEST_F(TransactionGallery, CompactNarrowAndCardRefund) {
  addAccount("Everyday Checking", "primary");
  addCard("Travel Rewards Visa");
  // The window is made before open() so that the first picture is 480 wide, below the 600 at which
  // expanding is offered.
  makeShownWindow(480, 820);
  AdvancedTransactionDialog* d = open();
  type(d->bankForm()->merchantEdit(), "Corner Grocery");
  type(d->bankForm()->amountEdit(), "42.17");
  saveGalleryShot(window.get(), "add_transaction_compact_narrow");
  d->switchType(false);
  pumpEvents();
  type(d->ccForm()->merchantEdit(), "Outdoor Store");
  type(d->ccForm()->amountEdit(), "-50");
  // The window grows before the second picture, and the events are pumped so that the layout has
  // settled when it is taken.
  window->resize(700, 900);
  pumpEvents(5);
  saveGalleryShot(window.get(), "add_transaction_card_refund");
}

TEST_F(TransactionGallery, ExpandedWithTabs) {
  enableAi();
  const QString inst = addInstitution("First Community Bank", "https://bank.example/login", true);
  addAccount("Everyday Checking", "primary", true, inst);
  makeShownWindow(1280, 800);
  AdvancedTransactionDialog* d = open();
  d->toggleExpanded();
  pumpEvents();
  // Even a trusted portal asks before it opens. The loop looks through every open overlay and
  // clicks Continue wherever that button exists, so overlays without it are passed over.
  for (ModalOverlay* o : ModalOverlay::openOverlays(window.get()))
    if (QPushButton* b = o->findChild<QPushButton*>("portalContinue")) click(b);
  pumpEvents(4);
  ASSERT_TRUE(d->isExpanded());
  // AI and a portal together give the tabs. Checking this before saving keeps a picture of the
  // wrong state from being stored under this name.
  ASSERT_NE(qobject_cast<RightPanelWithTabs*>(d->rightPanel()), nullptr);
  saveGalleryShot(window.get(), "add_transaction_expanded_tabs");
}

TEST_F(TransactionGallery, AiRecords) {
  enableAi();
  addAccount("Everyday Checking", "primary");
  makeShownWindow(1280, 800);
  AdvancedTransactionDialog* d = open();
  d->toggleExpanded();
  pumpEvents(4);
  // The account has no institution, so AI is the only content and its panel stands alone, without
  // tabs or a portal question.
  auto* panel = qobject_cast<AiReceiptPanel*>(d->rightPanel());
  ASSERT_NE(panel, nullptr);
  // The three records differ in confidence (0.96, 0.78 and 0.4), and the last has a negative
  // amount, so one picture covers several cases.
  ScriptedAiClient::script = {{QStringLiteral(
      R"({"document_type":"receipt","records":[)"
      R"({"type":"expense","merchant":"Blue Bottle Coffee","amount":6.75,"date":"2024-06-14","confidence":0.96},)"
      R"({"type":"expense","merchant":"Farmers Market","amount":23.4,"date":"2024-06-13","confidence":0.78},)"
      R"({"type":"expense","merchant":"Returned Item","amount":-15,"date":"2024-06-12","confidence":0.4}]})"), QString()}};
  // The bytes are no real image; the scripted client only records them and returns the answer
  // prepared above.
  panel->processImage("img");
  pumpEvents(6);
  ASSERT_EQ(panel->items().size(), 3u);
  saveGalleryShot(window.get(), "add_transaction_ai_records");
}

}  // namespace
