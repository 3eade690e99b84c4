/*
 * Checks the small helper functions that choose a category id or build a key, without opening a
 * database. The category tests run tables of cases in which a null pointer means no value. The key
 * tests compare days and months as local midnights in milliseconds, with dates picked around the
 * clock changes, and reduce merchant names to plain keys.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "core/database/row_keys.h"
#include "core/database/system_categories.h"
#include "schema_support.h"

using namespace cw;
using namespace cw::test;

namespace {
// Keeps a null pointer apart from an empty string: null becomes no value, "" becomes a value that
// is empty. The case {"person", "", ""} depends on that.
std::optional<QString> opt(const char* s) { return s ? std::optional<QString>(QString::fromUtf8(s)) : std::nullopt; }
}  // namespace

TEST(SystemCategories, CardChargeCategoryFollowsTheCreditType) {
  struct Case {
    const char* creditType;
    const char* chosen;
    double amount;
    const char* expected;
  };
  // The sign of the amount decides first. At zero or above the chosen category stands, even with a
  // credit type; below zero the choice is ignored and the credit type decides, with
  // statement-credit for an absent or unknown type. So "rebate" with "refund" chosen at -0.01
  // gives "statement-credit".
  const Case cases[] = {
      {nullptr, "grocery-food", 0, "grocery-food"},
      {"refund", "grocery-food", 12.5, "grocery-food"},
      {nullptr, nullptr, 3, nullptr},
      {"refund", "grocery-food", -5, "refund"},
      {"cashback", nullptr, -5, "cashback"},
      {"return", "split", -5, "return"},
      {"statement_credit", "bills-fixed", -5, "statement-credit"},
      {nullptr, "bills-fixed", -5, "statement-credit"},
      {"", nullptr, -5, "statement-credit"},
      {"rebate", "refund", -0.01, "statement-credit"},
      {"statement-credit", nullptr, -5, "statement-credit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.creditType ? c.creditType : "-") << " " << c.amount);
    EXPECT_EQ(cardChargeCategory(opt(c.creditType), opt(c.chosen), c.amount), opt(c.expected));
  }
}

TEST(SystemCategories, MoneyReceivedCategoryKeepsCashbackAndTransfersInTheirCategories) {
  struct Case {
    const char* sourceType;
    const char* chosen;
    const char* expected;
  };
  // Cashback overrides the choice. A transfer keeps a chosen transfer category and otherwise falls
  // back to internal-transfer, so "bills-fixed" is replaced. Other sources pass the choice
  // through, empty or absent included.
  const Case cases[] = {
      {"cashback", "gift-cat", "cashback"},
      {"cashback", nullptr, "cashback"},
      {"transfer", "savings-transfers", "savings-transfers"},
      {"transfer", "internal-transfer", "internal-transfer"},
      {"transfer", "bills-fixed", "internal-transfer"},
      {"transfer", nullptr, "internal-transfer"},
      {"person", "bills-fixed", "bills-fixed"},
      {"person", "", ""},
      {"person", nullptr, nullptr},
      {"gift", "internal-transfer", "internal-transfer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sourceType);
    EXPECT_EQ(moneyReceivedCategory(QString::fromUtf8(c.sourceType), opt(c.chosen)), opt(c.expected));
  }
}

TEST(RowKeys, DayKeysAreLocalMidnightsAcrossDaylightSavingChanges) {
  // The day lengths below hold only in this time zone, so the test stops if the process runs in
  // another.
  ASSERT_EQ(QTimeZone::systemTimeZoneId(), QByteArray("America/New_York"));
  // 2024-03-10 has 23 hours, 2024-11-03 has 25.
  EXPECT_EQ(dayKey(localMs(2024, 3, 10, 23, 30)), localMs(2024, 3, 10));
  EXPECT_EQ(nextDayKey(localMs(2024, 3, 10, 0, 0)), localMs(2024, 3, 11));
  // Adding a fixed 24 hours to midnight would land at 01:00 on the 11th here, and at 23:00 on the
  // same day in the November case. The next key has to come from the calendar date.
  EXPECT_EQ(nextDayKey(localMs(2024, 3, 10)) - dayKey(localMs(2024, 3, 10)), 23 * 3600'000LL);
  EXPECT_EQ(nextDayKey(localMs(2024, 11, 3, 12)) - dayKey(localMs(2024, 11, 3, 12)), 25 * 3600'000LL);
  EXPECT_EQ(dayKey(QDate(2024, 11, 3)), localMs(2024, 11, 3));
  EXPECT_EQ(nextDayKey(localMs(2024, 1, 31, 18)), localMs(2024, 2, 1));
  EXPECT_EQ(nextDayKey(localMs(2024, 12, 31, 18)), localMs(2025, 1, 1));
  // The last instant of a day still belongs to it.
  EXPECT_EQ(dayKey(localMs(2024, 3, 11) - 1), localMs(2024, 3, 10));

  // This moment is in daylight time but the month began in standard time, so the key cannot be
  // found by subtracting whole days of 24 hours.
  EXPECT_EQ(billingMonthKey(localMs(2024, 3, 31, 23, 59)), localMs(2024, 3, 1));
  EXPECT_EQ(billingMonthKey(QDate(2024, 11, 30)), localMs(2024, 11, 1));
  EXPECT_EQ(billingMonthKey(localMs(2024, 4, 1) - 1), localMs(2024, 3, 1));
  // Both DST months start at their own local midnight, not a shifted one.
  EXPECT_EQ(billingMonthKey(localMs(2024, 4, 15)) - billingMonthKey(localMs(2024, 3, 15)), (31 * 24 - 1) * 3600'000LL);
}

TEST(RowKeys, DismissalKeyKeepsOnlyLowerCaseLettersAndDigits) {
  EXPECT_EQ(dismissalKey(QStringLiteral("Netflix.com #12")), QStringLiteral("netflixcom12"));
  // The accented letter is dropped, not turned into a plain e.
  EXPECT_EQ(dismissalKey(QStringLiteral("Café Rio")), QStringLiteral("cafrio"));
  EXPECT_EQ(dismissalKey(QStringLiteral("  SPOTIFY_USA  ")), QStringLiteral("spotifyusa"));
  // A name without letters or digits gives an empty key, so all such names share one.
  EXPECT_EQ(dismissalKey(QStringLiteral("*** ---")), QString());
}
