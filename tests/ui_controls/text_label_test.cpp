/*
 * Puts a TextLabel and a plain QLabel through the same long series of changes and expects equal
 * size hints after each step, with QLabel itself as the reference. Both labels sit in one layout,
 * so their actual sizes can be compared too. The changes pile up, which means a step is tested in
 * the state left by those before it, and moving one alters what later ones cover. A second test
 * checks that makeLabel returns a TextLabel carrying its style properties.
 */
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "shared/widgets/text_label.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

// `apply` takes the base class, so the very same function can run on both labels; `name` labels a
// failure with the step that caused it.
struct Change {
  const char* name;
  std::function<void(QLabel*)> apply;
};

// A text label gives the hints a plain QLabel gives, after each change in
// turn (a change stays for the ones after it), asked twice each time.
TEST(TextLabel, HintsAreQLabelsAfterEveryChange) {
  auto window = test::makeWindow(700, 700);
  auto* host = new QWidget(window.get());
  auto* v = new QVBoxLayout(host);
  auto* fast = new TextLabel(QStringLiteral("Spending by category"));
  auto* plain = new QLabel(QStringLiteral("Spending by category"));
  // A QLabel reads & as a shortcut marker only while it has a buddy, so setting and removing one
  // over "Back to &text" can change the text's width. The edit stays out of the layout and takes
  // no room from the labels.
  auto* buddy = new QLineEdit(host);
  // The cast is needed because a braced list must have one element type, and TextLabel* and
  // QLabel* differ.
  for (QLabel* l : {static_cast<QLabel*>(fast), plain}) v->addWidget(l);
  host->show();
  test::pumpEvents();
  // Some steps depend on earlier ones: the indent of -1 is tried while the frame is still on, and
  // the later minimum size of 10 by 80 replaces the minimum width of 420.
  const Change changes[] = {
      {"as made", [](QLabel*) {}},
      {"role", [](QLabel* l) { setTextRole(l, TextRole::TitleLarge); }},
      {"muted", [](QLabel* l) { setMutedText(l); }},
      {"empty", [](QLabel* l) { l->setText(QString()); }},
      {"two lines", [](QLabel* l) { l->setText(QStringLiteral("First line\nand a longer second line")); }},
      {"tabs", [](QLabel* l) { l->setText(QStringLiteral("a\tb\tlonger cell")); }},
      {"right to left text", [](QLabel* l) { l->setText(QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd")); }},
      {"ampersand", [](QLabel* l) { l->setText(QStringLiteral("Bills && &Subscriptions")); }},
      {"font", [](QLabel* l) {
         QFont f = l->font();
         f.setPixelSize(19);
         f.setBold(true);
         l->setFont(f);
       }},
      {"margin", [](QLabel* l) { l->setMargin(7); }},
      {"indent", [](QLabel* l) { l->setIndent(15); }},
      {"contents margins", [](QLabel* l) { l->setContentsMargins(20, 16, 20, 6); }},
      {"right bottom", [](QLabel* l) { l->setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
      {"centred", [](QLabel* l) { l->setAlignment(Qt::AlignCenter); }},
      {"frame", [](QLabel* l) { l->setFrameStyle(QFrame::Box | QFrame::Plain); }},
      {"no indent with a frame", [](QLabel* l) { l->setIndent(-1); }},
      {"line width", [](QLabel* l) { l->setLineWidth(3); }},
      {"minimum width", [](QLabel* l) { l->setMinimumWidth(420); }},
      {"minimum height", [](QLabel* l) { l->setMinimumSize(10, 80); }},
      {"left", [](QLabel* l) { l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter); }},
      {"own sheet", [](QLabel* l) {
         // Padding, border and font size now come from the style sheet, on top of the font,
         // margins and frame set earlier. The next step removes the sheet, and the hints must
         // follow back.
         l->setStyleSheet(QStringLiteral("padding: 3px 11px; border: 2px solid red; font-size: 13px;"));
       }},
      {"own sheet gone", [](QLabel* l) { l->setStyleSheet(QString()); }},
      {"right to left layout", [](QLabel* l) { l->setLayoutDirection(Qt::RightToLeft); }},
      {"leading", [](QLabel* l) { l->setAlignment(Qt::AlignLeading); }},
      {"plain words", [](QLabel* l) { l->setText(QStringLiteral("Total available balance")); }},
      {"rich text", [](QLabel* l) { l->setText(QStringLiteral("<b>Bold</b> and plain")); }},
      {"plain format", [](QLabel* l) { l->setTextFormat(Qt::PlainText); }},
      {"markdown", [](QLabel* l) {
         // The format goes first, so the new text is read as Markdown at once instead of arriving
         // under the plain format of the step before.
         l->setTextFormat(Qt::MarkdownText);
         l->setText(QStringLiteral("**Due** today"));
       }},
      {"auto again", [](QLabel* l) {
         // Under AutoText a string without tags counts as plain text, so this leaves the Markdown
         // state behind.
         l->setTextFormat(Qt::AutoText);
         l->setText(QStringLiteral("Due today"));
       }},
      {"selectable", [](QLabel* l) { l->setTextInteractionFlags(Qt::TextSelectableByMouse); }},
      {"not selectable", [](QLabel* l) { l->setTextInteractionFlags(Qt::LinksAccessibleByMouse); }},
      {"wrapped", [](QLabel* l) {
         // The long text stays for the next step, which turns wrapping off again, so the same
         // words are measured both ways.
         l->setText(QStringLiteral("A longer text that wraps once it is given a narrow width to fit in."));
         l->setWordWrap(true);
       }},
      {"unwrapped", [](QLabel* l) { l->setWordWrap(false); }},
      {"pixmap", [](QLabel* l) {
         QPixmap pm(30, 12);
         pm.fill(Qt::blue);
         // A pixmap replaces the text, so the hints must now follow its 30 by 12 pixels until the
         // next step sets text again.
         l->setPixmap(pm);
       }},
      {"text again", [](QLabel* l) { l->setText(QStringLiteral("Back to &text")); }},
      {"buddy", [buddy](QLabel* l) { l->setBuddy(buddy); }},
      {"no buddy", [](QLabel* l) { l->setBuddy(nullptr); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply(fast);
    c.apply(plain);
    // Pending layout and style events are delivered before the hints are read, so both labels are
    // compared in a settled state.
    test::pumpEvents();
    // Nothing changes between the rounds, so a hint kept from the first request must still be
    // right on the second.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(fast->sizeHint(), plain->sizeHint());
      EXPECT_EQ(fast->minimumSizeHint(), plain->minimumSizeHint());
    }
    // The layout works from the hints, so a change it was not told about could show here even when
    // the hints agree.
    EXPECT_EQ(fast->size(), plain->size());
  }
}

// Made by the shared helper, a label is one, styled as before.
TEST(TextLabel, MadeByTheHelper) {
  test::ensureTheme();
  // The label is made without a parent, so the unique_ptr has to delete it.
  std::unique_ptr<QLabel> l(makeLabel(QStringLiteral("Income"), TextRole::LabelSmall, true));
  // The static type is only QLabel; the cast gives null unless the object really is a TextLabel.
  EXPECT_NE(qobject_cast<TextLabel*>(l.get()), nullptr);
  // A property that was never set reads as an empty string or false, so these checks also fail if
  // the helper left it out.
  EXPECT_EQ(l->property("textRole").toString(), QStringLiteral("labelSmall"));
  EXPECT_TRUE(l->property("muted").toBool());
}

}  // namespace
}  // namespace cw
