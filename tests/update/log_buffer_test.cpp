/*
 * Checks how log text is masked and how the in-memory ring keeps entries and hands them out. A
 * table runs the redactor by itself; the other tests log through a buffer or through the
 * application's error logger and read the outcome back as a snapshot. Two of them fill buffers of
 * their own, while the last reads the process-wide one and so looks at nothing but its newest
 * entry. The test of an entry's text pins the clock, because the time is part of that text.
 */
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/diagnostics/log_buffer.h"
#include "core/error_logger.h"

using namespace cw;

TEST(LogRedaction, Vectors) {
  const QString card = QStringLiteral("**** **** **** ****");
  struct Case {
    const char* in;
    QString out;
  };
  // The expected texts mark where a match ends. In "$1234.56." the closing period stays, and in
  // "$1,234.56, then" the inner comma goes with the amount while the outer one stays. An unbroken
  // run is masked at 15 or 16 digits but not at 13 or 17, whereas a grouped number with 13 digits
  // is masked.
  const Case cases[] = {
      {"paid $12.50 and $7 today", QStringLiteral("paid $*** and $*** today")},
      {"balance $1234.56.", QStringLiteral("balance $***.")},
      {"balance $1,234.56, then $5, done", QStringLiteral("balance $***, then $***, done")},
      {"card 4111111111111111 declined", QStringLiteral("card ") + card + QStringLiteral(" declined")},
      {"amex 378282246310005", QStringLiteral("amex ") + card},
      {"run 12345678901234567 stays", QStringLiteral("run 12345678901234567 stays")},  // 17 digits
      {"run 1234567890123 stays", QStringLiteral("run 1234567890123 stays")},          // 13 unbroken
      // Grouped card numbers (13 to 19 digits in all) are masked too.
      {"card 4111 1111 1111 1111 ok", QStringLiteral("card ") + card + QStringLiteral(" ok")},
      {"card 4111-1111-1111-1111", QStringLiteral("card ") + card},
      {"amex 3782 822463 10005", QStringLiteral("amex ") + card},
      {"visa13 4222 2222 22222", QStringLiteral("visa13 ") + card},
      {"long 6011 0009 9013 9424 123", QStringLiteral("long ") + card},  // 19 digits
      {"too long 6011 0009 9013 9424 1234", QStringLiteral("too long 6011 0009 9013 9424 1234")},
      {"on 2026-03-05 at 14 09", QStringLiteral("on 2026-03-05 at 14 09")},
      {"two blanks 4111  1111  1111  1111", QStringLiteral("two blanks 4111  1111  1111  1111")},
      {"key sk-abc123XYZ rest", QStringLiteral("key <redacted> rest")},
      {"prefix-key-9f8e7d and more", QStringLiteral("prefix-<redacted> and more")},
      {"Authorization: Bearer abc.def.ghi next", QStringLiteral("Authorization: <redacted> next")},
      {"Bearer:xyz", QStringLiteral("<redacted>")},
      {"id 123E4567-E89B-12D3-A456-426614174000 gone", QStringLiteral("id <uuid> gone")},
      {"id 123e4567-e89b-12d3-a456-426614174000", QStringLiteral("id <uuid>")},
      {"nothing to hide", QStringLiteral("nothing to hide")},
  };
  for (const Case& c : cases) EXPECT_EQ(redactLogMessage(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(LogBufferTest, RingKeepsFiveHundredAndSnapshotsTheLastHundred) {
  LogBuffer buffer;
  EXPECT_TRUE(buffer.snapshot().empty());
  // Counting from 1 to 501 adds one entry more than the ring holds, so "entry 1" has to make room.
  for (int i = 1; i <= 501; ++i)
    buffer.log(QStringLiteral("INFO"), QStringLiteral("t"), QStringLiteral("entry %1").arg(i));
  EXPECT_EQ(buffer.size(), 500);
  const auto snap = buffer.snapshot();
  ASSERT_EQ(snap.size(), 100u);
  // The hundred newest of 501 entries begin at 501 - 100 + 1 = 402, with the oldest of them in
  // front.
  EXPECT_EQ(snap.front().message, QStringLiteral("entry 402"));
  EXPECT_EQ(snap.back().message, QStringLiteral("entry 501"));

  // With fewer than a hundred entries the snapshot holds them all, still oldest first.
  LogBuffer small;
  for (int i = 0; i < 3; ++i) small.log(QStringLiteral("ERROR"), QStringLiteral("report"), QString::number(i));
  ASSERT_EQ(small.snapshot().size(), 3u);
  EXPECT_EQ(small.snapshot().front().message, QStringLiteral("0"));
}

TEST(LogBufferTest, EntryTextIsUtcWithMillisecondsAndOnlyTheMessageIsRedacted) {
  // 2026-03-05 14:02:09.045 in New York = 19:02:09.045 UTC.
  ScopedClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(14, 2, 9, 45)).toMSecsSinceEpoch());
  LogBuffer buffer;
  buffer.log(QStringLiteral("ERROR"), QStringLiteral("sk-tag"), QStringLiteral("upload of $5 failed"));
  const LogEntry e = buffer.snapshot().front();
  // The tag has the shape of a key that would be masked in a message, so finding it unchanged
  // shows that tags bypass the redactor.
  EXPECT_EQ(e.tag, QStringLiteral("sk-tag"));
  EXPECT_EQ(e.toString(), QStringLiteral("2026-03-05T19:02:09.045Z [ERROR] sk-tag: upload of $*** failed"));
}

TEST(LogBufferTest, TheErrorLoggerFeedsTheReportsRingRedacted) {
  // With no session open the error-log table is out of reach; the ring is not.
  AppErrorLogger::log(QStringLiteral("Error saving expense"), QStringLiteral("StateError"),
                      QStringLiteral("card 4111111111111111 declined for $12.50"));
  // The instance is shared by the whole process and may already hold entries from other tests, so
  // the checks below read just the last one.
  const std::vector<LogEntry> tail = LogBuffer::instance().snapshot();
  ASSERT_FALSE(tail.empty());
  EXPECT_EQ(tail.back().level, "ERROR");
  EXPECT_EQ(tail.back().tag, "Error saving expense");
  EXPECT_EQ(tail.back().message, "StateError: card **** **** **** **** declined for $***");
}
