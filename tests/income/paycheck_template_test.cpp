/*
 * Checks the JSON text form of paycheck templates and the rule for adding one to the stored list.
 * Writing and reading are tied together by a round trip, and damaged input is read entry by entry,
 * so one bad entry does not cost its neighbours.
 */
#include <gtest/gtest.h>

#include "shared/finance/paycheck_template.h"

namespace cw::test {
namespace {

TEST(PaycheckTemplateCodec, WritesKeysInTheStoredOrder) {
  PaycheckTemplate full;
  full.name = QStringLiteral("Acme \"Main\"");
  full.net = 2500;
  full.gross = 3120.55;
  full.incomeType = QStringLiteral("salary");
  full.source = QStringLiteral("Acme");
  full.bankAccountId = QStringLiteral("b1");
  // A split without an account leaves its accountId key out instead of writing null.
  full.splits = {{QStringLiteral("b2"), 200}, {std::nullopt, 5.5}};
  full.invContribs = {{QStringLiteral("i1"), 150, 75}};
  full.deductions = {{QStringLiteral("Dental"), QStringLiteral("c1"), 12.25}, {QStringLiteral("Union"), std::nullopt, 8}};
  EXPECT_EQ(full.toJsonText(),
            QStringLiteral(R"({"name":"Acme \"Main\"","net":2500,"gross":3120.55,"incomeType":"salary","source":"Acme",)"
                           R"("bankAccountId":"b1","splits":[{"accountId":"b2","amount":200},{"amount":5.5}],)"
                           R"("invContribs":[{"accountId":"i1","employeeContrib":150,"employerMatch":75}],)"
                           R"("deductions":[{"label":"Dental","categoryId":"c1","amount":12.25},{"label":"Union","amount":8}]})"));
  // net and gross are written even at 0, whereas absent values and empty lists have no key.
  PaycheckTemplate minimal;
  minimal.name = QStringLiteral("Gig");
  minimal.incomeType = QStringLiteral("gig");
  EXPECT_EQ(paycheckTemplatesJson({minimal}), QStringLiteral(R"([{"name":"Gig","net":0,"gross":0,"incomeType":"gig"}])"));
  EXPECT_EQ(parsePaycheckTemplates(paycheckTemplatesJson({full, minimal})), (std::vector<PaycheckTemplate>{full, minimal}));
}

TEST(PaycheckTemplateCodec, ReadsWhatItCanAndSkipsTheRest) {
  // Text that is no array yields no templates. Inside an array a wrongly typed field drops the
  // whole entry ("net":"5" loses A, B stays), while an unknown key is ignored.
  struct Case {
    const char* text;
    QStringList names;
  } cases[] = {
      {R"({"name":"x"})", {}},
      {R"(oops)", {}},
      {R"([1,"a",null,{"name":"A"}])", {"A"}},
      {R"([{"name":"A","net":"5"},{"name":"B","net":5}])", {"B"}},
      {R"([{"name":7},{"name":"B"}])", {"B"}},
      {R"([{"name":"A","splits":{}},{"name":"B","deductions":[1]},{"name":"C"}])", {"C"}},
      {R"([{"name":"A","net":1200,"gross":1300.5,"extra":true}])", {"A"}},
  };
  for (const Case& c : cases) {
    QStringList names;
    for (const PaycheckTemplate& t : parsePaycheckTemplates(QLatin1String(c.text))) names << t.name;
    EXPECT_EQ(names, c.names) << c.text;
  }
  // Missing keys take their defaults and a null source reads as absent, so this entry survives
  // with an empty name.
  const auto defaults = parsePaycheckTemplates(QStringLiteral(R"([{"net":1200,"source":null}])"));
  ASSERT_EQ(defaults.size(), 1u);
  EXPECT_EQ(defaults[0].name, QString());
  EXPECT_EQ(defaults[0].net, 1200);
  EXPECT_EQ(defaults[0].gross, 0);
  EXPECT_EQ(defaults[0].incomeType, QStringLiteral("salary"));
  EXPECT_FALSE(defaults[0].source);
}

TEST(PaycheckTemplateList, AdditionGoesFirstReplacesItsNameAndKeepsTen) {
  std::vector<PaycheckTemplate> stored;
  // T0 is the newest and T9 the oldest, since additions go to the front.
  for (int i = 0; i < 10; ++i) {
    PaycheckTemplate t;
    t.name = QStringLiteral("T%1").arg(i);
    stored.push_back(t);
  }
  PaycheckTemplate added;
  added.name = QStringLiteral("T4");
  added.net = 9;
  // Ten minus the old T4 plus the new one is ten again, so T9 stays last.
  std::vector<PaycheckTemplate> list = withTemplateAdded(stored, added);
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[0], added);
  EXPECT_EQ(list[9].name, QStringLiteral("T9"));  // one T4 dropped, nothing trimmed
  added.name = QStringLiteral("New");
  // This starts from the same ten, as the first call left stored untouched. Eleven entries exceed
  // the limit, so T9 falls off.
  list = withTemplateAdded(stored, added);
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[9].name, QStringLiteral("T8"));  // the oldest goes
}

}  // namespace
}  // namespace cw::test
