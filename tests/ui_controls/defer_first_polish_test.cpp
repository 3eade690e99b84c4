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
  return {label->palette().color(QPalette::WindowText), label->font().pixelSize(), label->sizeHint()};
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
      {"styled before, cleared inside",
       [&] {
         QLabel* l = styledBefore[size_t(next++)];
         setMutedText(l, false);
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
      EXPECT_EQ(deferred.hint, plain.hint);
    }
  // The muted ones are muted, the cleared ones are not.
  const Look muted = lookOf(cases[0].make, true, false, window.get());
  EXPECT_EQ(muted.ink, appColors().onSurfaceVariant);
  const Look cleared = lookOf(cases[3].make, true, false, window.get());
  EXPECT_NE(cleared.ink, appColors().onSurfaceVariant);
}

}  // namespace
}  // namespace cw
