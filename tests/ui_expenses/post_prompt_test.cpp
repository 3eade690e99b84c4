// The posting prompt: dialog or sheet by width, the amount it returns and
// what it refuses.
#include <QLineEdit>

#include "features/expenses/ui/components/mixed_tx_post_dialog.h"
#include "mixed_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Operates the posting prompt by typing and clicking, and checks the values its callback hands
// back. prompt() opens a window and the overlay, clearing the previous answer first; field() and
// post() then search the top overlay, so they need a prompt that is still open. A click is
// followed by flush() before the answer is read.
class PostPromptTest : public MixedTest {
 protected:
  // The outer optional is empty until the callback runs. The inner one is empty when it ran
  // without values, so a cancelled prompt differs from one still waiting.
  std::optional<std::optional<PostedValues>> answer;
  ModalOverlay* prompt(double amount, int width = 1000, PostDialogOptions options = {}) {
    makeShownWindow(width, 700);
    answer.reset();
    ModalOverlay* o = showPostTransactionDialog(window.get(), QDateTime::fromMSecsSinceEpoch(localMs(2024, 6, 3, 9)),
                                                amount, options, [this](std::optional<PostedValues> v) { answer = v; });
    flush();
    return o;
  }
  QLineEdit* field() { return topOverlay(window.get())->findChild<QLineEdit*>("postAmount"); }
  QPushButton* post() { return topOverlay(window.get())->findChild<QPushButton*>("postSubmit"); }
  // Sends key events instead of setting the text, so the field's own input rules apply to each
  // character.
  void type(const QString& text) {
    field()->selectAll();
    field()->del();
    QTest::keyClicks(field(), text);
  }
};

TEST_F(PostPromptTest, DialogFromSevenHundredElseASheetWithoutCancel) {
  struct Case {
    int width;
    OverlayPlacement placement;
    bool cancel;
  };
  // The two widths sit directly on either side of the switch: 699 gives the sheet, 700 the dialog.
  const Case cases[] = {{699, OverlayPlacement::Bottom, false}, {700, OverlayPlacement::Center, true}};
  for (const Case& c : cases) {
    ModalOverlay* o = prompt(45.5, c.width);
    EXPECT_EQ(o->options().placement, c.placement) << c.width;
    EXPECT_EQ(o->findChild<QPushButton*>("postCancel") != nullptr, c.cancel) << c.width;
    EXPECT_EQ(field()->text(), "45.50");
  }
}

TEST_F(PostPromptTest, ReturnedAmounts) {
  struct Case {
    const char* name;
    double passed;
    std::optional<QString> typed;  // nothing: left as prefilled
    double returned;
  };
  // An untouched field is still read back from its text: 10.0049 is shown as 10.00 and returned as
  // 10.00. In the minus case the sign is dropped and the 5 is kept.
  const Case cases[] = {
      {"untouched", 45.5, std::nullopt, 45.5},
      {"more decimals come back as shown", 10.0049, std::nullopt, 10.00},
      {"thousands commas", 10, QString("1234.50"), 1234.5},
      {"a minus is not admitted", 10, QString("-5"), 5},
      {"blank falls back to the passed amount", 12.25, QString(""), 12.25},
  };
  for (const Case& c : cases) {
    prompt(c.passed);
    if (c.typed) type(*c.typed);
    // An untouched case holds no value, which compares unequal to the string, so this check is
    // skipped for it.
    if (c.typed == QString("1234.50")) {
      EXPECT_EQ(field()->text(), "1,234.50");
    }
    ASSERT_TRUE(post()->isEnabled()) << c.name;
    click(post());
    flush();
    // Both levels are tested: the callback ran, and it delivered values.
    ASSERT_TRUE(answer && *answer) << c.name;
    EXPECT_DOUBLE_EQ((*answer)->amount, c.returned) << c.name;
    // Today, with the current time of day.
    EXPECT_EQ((*answer)->date.toMSecsSinceEpoch(), localMs(2024, 6, 15, 12)) << c.name;
  }
}

TEST_F(PostPromptTest, AZeroAmountCannotBePosted) {
  prompt(20);
  type("0.00");
  EXPECT_FALSE(post()->isEnabled());
  type("0.01");
  EXPECT_TRUE(post()->isEnabled());
  // Without the amount field "Post" always goes, with the passed amount.
  PostDialogOptions o;
  // With the amount hidden there is no field to find, and even a passed amount of 0 leaves the
  // button enabled.
  o.showAmount = false;
  prompt(0, 1000, o);
  EXPECT_FALSE(field());
  EXPECT_TRUE(post()->isEnabled());
  click(post());
  flush();
  ASSERT_TRUE(answer && *answer);
  EXPECT_EQ((*answer)->amount, 0.0);
}

TEST_F(PostPromptTest, CancelAndDismissGiveNothing) {
  prompt(20);
  click(topOverlay(window.get())->findChild<QPushButton*>("postCancel"));
  flush();
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);
  // At 600 wide the prompt is a sheet without a cancel button, so it is dismissed by pressing
  // outside. prompt() has reset the answer, so the earlier cancel cannot satisfy the checks below.
  prompt(20, 600);
  pressOutside(topOverlay(window.get()));
  flush();
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);
}

}  // namespace
