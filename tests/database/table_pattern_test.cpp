#include <gtest/gtest.h>

#include "core/database/app_database.h"
#include "support/temp_dir.h"

using namespace cw;

TEST(TablePattern, InsertFormDefaults) {
  test::TempDir dir;
  AppDatabase db(openEncryptedDatabaseAtPath(test::testKey(), dir.file("a.db")));
  db.insert(BankAccountsCompanion::insert("a1", "Checking", 5));
  auto row = db.selectOne<BankAccount>("WHERE id = ?", {"a1"});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->currency, "USD");
  EXPECT_EQ(row->includeInTab, 1);
  EXPECT_FALSE(row->notes.has_value());
}
