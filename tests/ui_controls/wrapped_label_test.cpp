/*
 * Checks that WrappedLabel reports the same sizes as an ordinary word-wrapped QLabel. Both labels
 * sit in one layout and receive the same changes in the same order, and after each change they are
 * asked for their heights at a series of widths. The plain label serves as the reference, so no
 * height is written down and the test does not depend on the fonts installed. A second test covers
 * the helper that creates such labels.
 */
#include <QLabel>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/wrapped_label.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

// Long enough to take several lines at the narrow widths, so the height really depends on the
// width.
const QString kLong = QStringLiteral(
    "Your shopping spending is down this month (about 37% less than last month), while dining went up by a "
    "little: the rest stayed where it was.");

// A wrapped label gives the heights a plain wrapped label gives, for the same
// widths asked again, after every kind of change to what they depend on.
TEST(WrappedLabel, HeightsFollowEveryChange) {
  auto window = test::makeWindow(600, 600);
  auto* host = new QWidget(window.get());
  auto* v = new QVBoxLayout(host);
  auto* remembered = new WrappedLabel(kLong);
  auto* plain = new QLabel(kLong);
  plain->setWordWrap(true);
  // Role and layout are the same for both, so any difference in height comes from the label class.
  // The cast gives the list a single element type.
  for (QLabel* l : {static_cast<QLabel*>(remembered), plain}) {
    setTextRole(l, TextRole::BodySmall);
    v->addWidget(l);
  }
  host->show();
  test::pumpEvents();
  struct Change {
    const char* name;
    std::function<void(QLabel*)> apply;
  };
  // Changes pile up on the same two labels, so order matters. "plain format", for instance,
  // follows "rich text" so that the tags already in the text turn into visible characters.
  const Change changes[] = {
      {"as made", [](QLabel*) {}},
      {"text", [](QLabel* l) { l->setText(kLong + kLong); }},
      {"shorter text", [](QLabel* l) { l->setText(QStringLiteral("Short")); }},
      {"rich text", [](QLabel* l) { l->setText(QStringLiteral("<b>Bold</b> and ") + kLong); }},
      {"plain format", [](QLabel* l) { l->setTextFormat(Qt::PlainText); }},
      {"font", [](QLabel* l) {
         QFont f = l->font();
         f.setPixelSize(20);
         l->setFont(f);
       }},
      {"role", [](QLabel* l) { setTextRole(l, TextRole::TitleLarge); }},
      {"own sheet padding", [](QLabel* l) { l->setStyleSheet(QStringLiteral("padding: 6px 18px;")); }},
      {"own sheet font", [](QLabel* l) { l->setStyleSheet(QStringLiteral("font-size: 9px;")); }},
      {"contents margins", [](QLabel* l) { l->setContentsMargins(30, 4, 40, 4); }},
      {"margin", [](QLabel* l) { l->setMargin(9); }},
      {"indent", [](QLabel* l) { l->setIndent(25); }},
      {"alignment", [](QLabel* l) { l->setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
      {"minimum width", [](QLabel* l) { l->setMinimumWidth(260); }},
      {"no wrap", [](QLabel* l) { l->setWordWrap(false); }},
      {"wrap again", [](QLabel* l) { l->setWordWrap(true); }},
      {"frame", [](QLabel* l) { l->setFrameStyle(QFrame::Box | QFrame::Plain); }},
      {"right to left", [](QLabel* l) { l->setLayoutDirection(Qt::RightToLeft); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply(remembered);
    c.apply(plain);
    // Lets pending style and layout events arrive before the heights are asked for.
    test::pumpEvents();
    // 140 and 80 come twice in the list and the list runs twice, so widths are asked again after
    // others came between. A height kept from before the change would show up here.
    for (int round = 0; round < 2; ++round)
      for (int width : {80, 140, 233, 300, 420, 599, 140, 80})
        EXPECT_EQ(remembered->heightForWidth(width), plain->heightForWidth(width)) << "width " << width;
    EXPECT_EQ(remembered->sizeHint(), plain->sizeHint());
  }
}

// The helper makes one, styled as before.
TEST(WrappedLabel, MadeByTheHelper) {
  test::ensureTheme();
  // The label has no parent, so the pointer owns it.
  std::unique_ptr<QLabel> l(makeWrappedLabel(kLong, TextRole::BodySmall, true));
  EXPECT_NE(qobject_cast<WrappedLabel*>(l.get()), nullptr);
  EXPECT_TRUE(l->wordWrap());
  // Role and muted look are kept as properties on the widget, under these names.
  EXPECT_EQ(l->property("textRole").toString(), QStringLiteral("bodySmall"));
  EXPECT_TRUE(l->property("muted").toBool());
}

}  // namespace
}  // namespace cw
