#include <QLabel>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

struct Look {
  QColor ink;
  int pixelSize;
  int weight;
  QSize hint;
};

// Builds the label with or without the deferral, places it under a parent
// (with a sheet of its own or not), shows it and reads how it looks.
Look lookOf(const std::function<QLabel*()>& make, bool deferred, bool parentSheet, QWidget* window) {
  auto* host = new QWidget(window);
  if (parentSheet) host->setStyleSheet(QStringLiteral("QLabel#other { color: red; }"));
  auto* v = new QVBoxLayout(host);
  QLabel* label = nullptr;
  {
    std::optional<DeferFirstPolish> defer;
    if (deferred) defer.emplace();
    label = make();
    v->addWidget(label);
  }
  host->show();
  test::pumpEvents();
  return {label->palette().color(QPalette::WindowText), label->font().pixelSize(), label->font().weight(),
          label->sizeHint()};
}

// A label built under the deferral looks as one built without it, whether its
// properties were set before any polish or it was styled before the builder.
TEST(DeferFirstPolish, LabelsLookAsWithoutIt) {
  auto window = test::makeWindow(400, 400);
  struct Case {
    const char* name;
    std::function<QLabel*()> make;
  };
  // Styled outside a builder, then changed inside one: the old colour must go.
  std::vector<QLabel*> styledBefore;
  for (int i = 0; i < 5; ++i) styledBefore.push_back(makeLabel(QStringLiteral("Before"), TextRole::BodySmall, true));
  int next = 0;
  const Case cases[] = {
      {"muted", [] { return makeLabel(QStringLiteral("Muted"), TextRole::BodySmall, true); }},
      {"role then muted",
       [] {
         QLabel* l = makeLabel(QStringLiteral("Title"), TextRole::TitleMedium);
         setMutedText(l);
         return l;
       }},
      {"muted then cleared",
       [] {
         QLabel* l = makeLabel(QStringLiteral("Cleared"), TextRole::LabelSmall, true);
         setMutedText(l, false);
         return l;
       }},
      // A font or palette set after the role's polish is put back by the
      // sheet at the next one: deferred, the same must hold.
      {"role then own weight",
       [] {
         QLabel* l = makeLabel(QStringLiteral("Weight"), TextRole::TitleLarge);
         QFont f = l->font();
         f.setWeight(QFont::Medium);
         l->setFont(f);
         return l;
       }},
      {"role, muted, then bold",
       [] {
         QLabel* l = makeLabel(QStringLiteral("Bold"), TextRole::BodySmall);
         setMutedText(l);
         QFont f = l->font();
         f.setBold(true);
         l->setFont(f);
         return l;
       }},
      {"role, weight and palette",
       [] {
         auto* l = new ElidedLabel(QStringLiteral("Palette"));
         setTextRole(l, TextRole::BodySmall);
         QFont f = l->font();
         f.setWeight(QFont::DemiBold);
         l->setFont(f);
         QPalette p = l->palette();
         p.setColor(QPalette::WindowText, QColor(0x12, 0x80, 0x12));
         l->setPalette(p);
         return l;
       }},
      {"styled before, cleared inside",
       [&] {
         QLabel* l = styledBefore[size_t(next++)];
         setMutedText(l, false);
         return l;
       }},
      // The goals tiles' labels: a role, then a sheet of their own.
      {"role then own sheet",
       [] {
         QLabel* l = makeLabel(QStringLiteral("Sheet"), TextRole::BodySmall);
         l->setStyleSheet(QStringLiteral("color: #128012; font-weight: 600;"));
         return l;
       }},
  };
  for (const Case& c : cases)
    for (bool parentSheet : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (parentSheet ? " under a sheet" : ""));
      const Look plain = lookOf(c.make, false, parentSheet, window.get());
      const Look deferred = lookOf(c.make, true, parentSheet, window.get());
      EXPECT_EQ(deferred.ink, plain.ink);
      EXPECT_EQ(deferred.pixelSize, plain.pixelSize);
      EXPECT_EQ(deferred.weight, plain.weight);
      EXPECT_EQ(deferred.hint, plain.hint);
    }
  // The muted ones are muted, the cleared ones are not.
  const Look muted = lookOf(cases[0].make, true, false, window.get());
  EXPECT_EQ(muted.ink, appColors().onSurfaceVariant);
  const Look cleared = lookOf(cases[6].make, true, false, window.get());
  EXPECT_NE(cleared.ink, appColors().onSurfaceVariant);
  const Look ownSheet = lookOf(cases[7].make, true, false, window.get());
  EXPECT_EQ(ownSheet.ink, QColor(0x12, 0x80, 0x12));
  EXPECT_EQ(ownSheet.weight, int(QFont::DemiBold));
}

// The deferral does put a label's polish off (its constructor already marks it
// for the sheet): a muted label made inside a builder takes its muted ink only
// once placed and shown; made outside, at once.
TEST(DeferFirstPolish, PutsALabelsPolishOffUntilShown) {
  auto window = test::makeWindow(400, 400);
  const QColor muted = appColors().onSurfaceVariant;
  QLabel* outside = makeLabel(QStringLiteral("Outside"), TextRole::BodySmall, true);
  EXPECT_EQ(outside->palette().color(QPalette::WindowText), muted);
  delete outside;
  auto* host = new QWidget(window.get());
  auto* v = new QVBoxLayout(host);
  QLabel* inside = nullptr;
  {
    const DeferFirstPolish defer;
    inside = makeLabel(QStringLiteral("Inside"), TextRole::BodySmall, true);
    setMutedText(inside);
    EXPECT_NE(inside->palette().color(QPalette::WindowText), muted);
    v->addWidget(inside);
  }
  host->show();
  test::pumpEvents();
  EXPECT_EQ(inside->palette().color(QPalette::WindowText), muted);
}

}  // namespace
}  // namespace cw
