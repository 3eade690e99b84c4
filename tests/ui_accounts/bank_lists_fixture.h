#pragma once

#include "accounts_ui_fixture.h"
#include "platform/preferences.h"
#include "shared/services/account_list_style_pref.h"

namespace cw::test {

// The accounts fixture with the list-style choices kept in memory.
class BankListsUiTest : public AccountsUiTest {
 protected:
  InMemoryPreferences store;
  void SetUp() override {
    AccountsUiTest::SetUp();
    AccountListStylePref::instance().resetForTesting();
    AccountListStylePref::instance().setStore(&store);
  }
  void TearDown() override {
    AccountListStylePref::instance().resetForTesting();
    AccountsUiTest::TearDown();
  }
};

}  // namespace cw::test
