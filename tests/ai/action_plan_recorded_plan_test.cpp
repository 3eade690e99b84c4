// A recorded plan holding every kind twice (every field set, and only what is
// always written), in the stored form the finance builder keeps between runs.
// The lines were written by the writer before the kinds declared their fields
// in one table; reading and writing them again must give the same bytes.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include "ai/action_plan_test_support.h"

namespace cw::test {
namespace {

QStringList recordedLines(const char* name) {
  QFile file(QStringLiteral(COINWREN_TEST_DATA_DIR "/ai/") + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return lines;
}

TEST(ActionPlanRecordedPlan, StoredFormOfEveryKindIsWrittenBackByteForByte) {
  const QStringList lines = recordedLines("action_plan_every_kind_stored.jsonl");
  ASSERT_EQ(lines.size(), 2 * kActionKindCount);
  QSet<ActionKind> kinds;
  for (const QString& line : lines) {
    SCOPED_TRACE(line.toStdString());
    const ParsedActionPtr record = actionFromJson(JsonNode::parse(line));
    ASSERT_TRUE(record);
    kinds.insert(record->kind());
    EXPECT_EQ(actionToJson(*record).text(), line);
    // Equality sees every field: the record read again equals the first.
    const ParsedActionPtr again = actionFromJson(JsonNode::parse(actionToJson(*record).text()));
    ASSERT_TRUE(again);
    EXPECT_TRUE(sameAction(*record, *again));
  }
  EXPECT_EQ(kinds.size(), size_t(kActionKindCount));
}

TEST(ActionPlanRecordedPlan, ReplyReadingOfEveryKindKeepsOnlyReplyKeys) {
  const QStringList stored = recordedLines("action_plan_every_kind_stored.jsonl");
  const QStringList replies = recordedLines("action_plan_every_kind_reply.jsonl");
  ASSERT_EQ(stored.size(), 2 * kActionKindCount);
  ASSERT_EQ(replies.size(), stored.size());
  for (int i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(stored[i].toStdString());
    // A reply carrying the stored-only keys reads none of them.
    const ParsedActionPtr record = ActionPlanResult::parseAction(JsonNode::parse(stored[i]));
    ASSERT_TRUE(record);
    EXPECT_EQ(actionToJson(*record).text(), replies[i]);
  }
  // The whole plan read at once gives the same records in the same order.
  QString plan = QStringLiteral(R"({"document_type":"bank_statement","actions":[)") +
                 stored.join(QLatin1Char(',')) + QStringLiteral("]}");
  const ActionPlanResult result = readPlan(plan);
  ASSERT_EQ(result.actions.size(), size_t(replies.size()));
  for (int i = 0; i < replies.size(); ++i) EXPECT_EQ(actionToJson(*result.actions[size_t(i)]).text(), replies[i]);
  EXPECT_TRUE(result.droppedActionCounts.empty());
  // Stored-only keys are extra to a reply reader, and named once per kind.
  EXPECT_FALSE(result.parserNotices.isEmpty());
}

}  // namespace
}  // namespace cw::test
