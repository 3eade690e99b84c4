/*
 * Enters PINs by clicking the pad's keys and by sending key events, then checks the digits held,
 * the Continue button and the completed signal. Pad places a PinPad inside a KeySink, so the tests
 * see both what is reported and which keys fall through to the parent. An entry is reported on
 * reaching the maximum length, or on Enter or Continue once the minimum is met. It is not reported
 * again until the digits or the identity change.
 */
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "shared/widgets/pin_pad.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

using test::click;

// Records the keys the pad passes on to its parent.
class KeySink : public QWidget {
 public:
  std::vector<int> passed;

 protected:
  // Qt offers a key press to the parent when the child ignores it, so an entry here means the pad
  // declined that key.
  void keyPressEvent(QKeyEvent* e) override { passed.push_back(e->key()); }
};

// The host is the pad's parent and deletes it. The lambda keeps `this`, so a Pad must not move;
// the widget member prevents copying.
struct Pad {
  KeySink host;
  PinPad* pad;
  std::vector<QString> reports;
  Pad(int min, int max) {
    test::ensureTheme();
    pad = new PinPad(min, max, QStringLiteral("Enter your PIN"), &host);
    QObject::connect(pad, &PinPad::completed, [this](const QString& pin) { reports.push_back(pin); });
    host.resize(400, 700);
    host.show();
  }
  void tapDigits(const QString& digits) {
    // Subtracting the code of 0 turns the character 7 into the index 7, so the string may hold
    // decimal digits only.
    for (QChar c : digits) click(pad->digitKey(c.unicode() - u'0'));
  }
  // isVisible() is also false while a parent is hidden, so this answer relies on the constructor
  // having shown the host.
  bool continueShown() const { return pad->continueButton()->isVisible(); }
};

TEST(PinPad, DigitsBackspaceAndKeyboardEntry) {
  Pad p(4, 6);
  p.tapDigits(QStringLiteral("48"));
  QTest::keyClick(p.pad, '2');
  QTest::keyClick(p.pad, Qt::Key_1, Qt::KeypadModifier);
  EXPECT_EQ(p.pad->digits(), QStringLiteral("4821"));
  click(p.pad->deleteKey());
  QTest::keyClick(p.pad, Qt::Key_Backspace);
  EXPECT_EQ(p.pad->digits(), QStringLiteral("48"));
  // Delete acts like Backspace here and takes the last digit, so two presses empty the 48.
  QTest::keyClick(p.pad, Qt::Key_Delete);
  QTest::keyClick(p.pad, Qt::Key_Delete);
  QTest::keyClick(p.pad, Qt::Key_Backspace);  // empty: nothing changes
  EXPECT_EQ(p.pad->count(), 0);
  // The entry did reach the minimum of 4, but without Enter or Continue that alone must not report
  // it.
  EXPECT_TRUE(p.reports.empty());
  // Backspace on an empty entry still counts as handled and does not travel on to the parent.
  EXPECT_TRUE(p.host.passed.empty());
}

TEST(PinPad, KeysThatAreNotDigitsPassOn) {
  Pad p(4, 6);
  for (char c : {'a', '+', '-', ' '}) QTest::keyClick(p.pad, c);
  EXPECT_EQ(p.pad->count(), 0);
  // keyClick sends a press and a release, but KeySink records presses only, hence four and not
  // eight.
  EXPECT_EQ(p.host.passed.size(), 4u);
  // Key release is never taken.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  QApplication::sendEvent(p.pad, &release);
  EXPECT_EQ(p.pad->count(), 0);
}

TEST(PinPad, CompletesAtMaxLengthWithoutContinue) {
  // With equal minimum and maximum no length is both sufficient and unfinished, so Continue never
  // has a reason to appear.
  Pad p(6, 6);
  p.tapDigits(QStringLiteral("12345"));
  EXPECT_FALSE(p.continueShown());
  QTest::keyClick(p.pad, Qt::Key_Return);  // below nothing to do at 5 < 6
  EXPECT_TRUE(p.reports.empty());
  p.tapDigits(QStringLiteral("6"));
  EXPECT_EQ(p.reports, std::vector<QString>{QStringLiteral("123456")});
  EXPECT_FALSE(p.continueShown());
  p.tapDigits(QStringLiteral("7"));  // dropped at the maximum
  EXPECT_EQ(p.pad->digits(), QStringLiteral("123456"));
  EXPECT_EQ(p.reports.size(), 1u);
}

TEST(PinPad, SixToNineDigitEntry) {
  struct Case {
    QString digits;
    enum { Enter, Continue, None } finish;
    std::vector<QString> expected;
  };
  const std::vector<Case> cases{
      {QStringLiteral("12345"), Case::Enter, {}},
      {QStringLiteral("123456"), Case::Enter, {QStringLiteral("123456")}},
      {QStringLiteral("1234567"), Case::Continue, {QStringLiteral("1234567")}},
      {QStringLiteral("12345678"), Case::Enter, {QStringLiteral("12345678")}},
      {QStringLiteral("123456789"), Case::None, {QStringLiteral("123456789")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits.toStdString());
    Pad p(6, 9);
    p.tapDigits(c.digits);
    // Continue belongs to lengths 6, 7 and 8. At 5 the entry is too short, and at 9 it has already
    // reported itself, which is why the last case needs no finishing step.
    EXPECT_EQ(p.continueShown(), c.digits.size() >= 6 && c.digits.size() < 9);
    if (c.finish == Case::Enter) QTest::keyClick(p.pad, Qt::Key_Enter, Qt::KeypadModifier);
    if (c.finish == Case::Continue) click(p.pad->continueButton());
    EXPECT_EQ(p.reports, c.expected);
    EXPECT_TRUE(p.host.passed.empty());  // Enter is never passed on, even too early
  }
}

TEST(PinPad, NeverReportsTheSameEntryTwice) {
  Pad p(6, 9);
  p.tapDigits(QStringLiteral("123456789"));
  QTest::keyClick(p.pad, Qt::Key_Return);
  QTest::keyClick(p.pad, Qt::Key_Enter);
  EXPECT_EQ(p.reports.size(), 1u);

  Pad q(6, 9);
  q.tapDigits(QStringLiteral("1234567"));
  click(q.pad->continueButton());
  click(q.pad->continueButton());
  QTest::keyClick(q.pad, Qt::Key_Return);
  EXPECT_EQ(q.reports.size(), 1u);
  // Changing the entry makes it a new one.
  QTest::keyClick(q.pad, Qt::Key_Backspace);
  // Backspace leaves 123456 and the 8 makes 1234568, as long as the reported entry but different,
  // so Return reports it.
  QTest::keyClick(q.pad, '8');
  QTest::keyClick(q.pad, Qt::Key_Return);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(q.reports, (std::vector<QString>{QStringLiteral("1234567"), QStringLiteral("1234568")}));
}

TEST(PinPad, NewIdentityClearsButErrorTextKeepsDigits) {
  Pad p(4, 6);
  p.pad->setIdentity(1);
  p.tapDigits(QStringLiteral("1234"));
  QTest::keyClick(p.pad, Qt::Key_Return);
  p.pad->setErrorText(QStringLiteral("Incorrect PIN. Please try again."));
  p.pad->setLabel(QStringLiteral("Try again"));
  p.pad->setIdentity(1);  // same key: nothing is cleared
  EXPECT_EQ(p.pad->digits(), QStringLiteral("1234"));
  // A new key also forgets what was reported, so the same 1234 can be reported a second time
  // below.
  p.pad->setIdentity(2);
  EXPECT_EQ(p.pad->count(), 0);
  EXPECT_FALSE(p.continueShown());
  p.tapDigits(QStringLiteral("1234"));
  QTest::keyClick(p.pad, Qt::Key_Return);
  EXPECT_EQ(p.reports, (std::vector<QString>{QStringLiteral("1234"), QStringLiteral("1234")}));
}

// With a length rule the pad says it before the first digit, shows Continue
// from the start (usable once enough digits are in) and answers an early
// Enter with the rule instead of silence.
TEST(PinPad, ALengthHintIsSaidBeforeTypingAndEnterOnTooFewRepeatsIt) {
  Pad p(6, 9);
  p.pad->setLengthHint(QStringLiteral("Use 6 to 9 digits."));
  test::pumpEvents();
  auto* hint = p.pad->findChild<QLabel*>(QStringLiteral("pinLengthHint"));
  // Stops the test here, since the next lines would dereference a null label.
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->text(), QStringLiteral("Use 6 to 9 digits."));
  EXPECT_TRUE(p.continueShown());
  EXPECT_FALSE(p.pad->continueButton()->isEnabled());

  p.tapDigits(QStringLiteral("1357"));
  // Four digits are short of 6, so Return reports nothing and puts the hint's wording in the error
  // label.
  QTest::keyClick(p.pad, Qt::Key_Return);
  EXPECT_TRUE(p.reports.empty());
  auto* error = p.pad->findChild<QLabel*>(QStringLiteral("pinError"));
  EXPECT_TRUE(error->isVisible());
  EXPECT_EQ(error->text(), QStringLiteral("Use 6 to 9 digits."));

  // The fifth and sixth digits reach the minimum, which enables the button that was visible all
  // along.
  p.tapDigits(QStringLiteral("91"));
  EXPECT_TRUE(p.pad->continueButton()->isEnabled());
  QTest::keyClick(p.pad, Qt::Key_Enter);
  EXPECT_EQ(p.reports, std::vector<QString>{QStringLiteral("135791")});
}

TEST(PinPad, WithoutAHintContinueShowsOnlyInRange) {
  Pad p(4, 6);
  EXPECT_FALSE(p.continueShown());
  QTest::keyClick(p.pad, Qt::Key_Return);
  // The error label exists even without a hint; an early Return just leaves it hidden.
  EXPECT_FALSE(p.pad->findChild<QLabel*>(QStringLiteral("pinError"))->isVisible());
  p.tapDigits(QStringLiteral("1234"));
  EXPECT_TRUE(p.continueShown());
}

TEST(PinPad, TakesFocusWhenFirstShown) {
  test::ensureTheme();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  // This button comes before the pad and can take focus too, so focus on the pad shows that the
  // pad claimed it.
  auto* other = new QPushButton(QStringLiteral("other"));
  column->addWidget(other);
  auto* pad = new PinPad(4, 6, QStringLiteral("PIN"));
  column->addWidget(pad);
  window.show();
  window.activateWindow();
  // A widget has focus only while its window is active, so the check below would mean nothing if
  // activation failed.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_TRUE(pad->hasFocus());
}

}  // namespace
}  // namespace cw
