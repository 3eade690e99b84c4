/*
 * Checks that the credit card layout row and the shared preference follow each other: a click
 * reaches the store, and a change made elsewhere moves the switch.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "platform/preferences.h"
#include "shared/services/account_list_style_pref.h"
#include "shared/widgets/cc_layout_row.h"

namespace cw {
namespace {

TEST(CcLayoutRow, FollowsAndSetsTheSharedChoice) {
  InMemoryPreferences store;
  CcLayoutPref& pref = CcLayoutPref::instance();
  // The preference is a single shared instance, so it is reset here and again before the local
  // store goes away.
  pref.resetForTesting();
  pref.setStore(&store);
  CcLayoutRow row;
  bool titled = false;
  for (QLabel* l : row.findChildren<QLabel*>()) titled |= l->text() == QLatin1String("Simple credit card layout");
  EXPECT_TRUE(titled);
  EXPECT_FALSE(row.toggle()->isChecked());

  row.toggle()->click();
  EXPECT_TRUE(pref.simple());
  EXPECT_EQ(store.getBool("cc_simple_layout"), std::optional<bool>(true));

  pref.setSimple(false);  // another screen switched it back
  EXPECT_FALSE(row.toggle()->isChecked());
  pref.resetForTesting();
}

}  // namespace
}  // namespace cw
