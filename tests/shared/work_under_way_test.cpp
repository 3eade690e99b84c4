/*
 * Checks how running work is stopped together and how the stop is put into words. An object
 * registers a name, a test for being under way and a stop callback when built, and leaves the
 * register when destroyed. The static stopAll works through those still registered, and
 * stoppedText turns a list of names into one sentence.
 */
#include <gtest/gtest.h>

#include "qt_print.h"

#include <memory>

#include "shared/services/work_under_way.h"

using namespace cw;

// The lock stops every piece, under way or not, and a piece whose owner a
// stop took away is not touched; only what was under way is named, each
// name once, in the order registered.
TEST(WorkUnderWay, TheLockStopsEveryPieceAndNamesWhatWasUnderWay) {
  int stops = 0;
  // Declared before builder so its callback can capture it, yet filled afterwards, so builder is
  // registered first and destroys a piece still waiting its turn.
  std::unique_ptr<WorkUnderWay> import;
  WorkUnderWay builder(QStringLiteral("the finance builder's reading of your documents"), [] { return true; },
                       [&] {
                         ++stops;
                         import.reset();  // its owner goes with it: never asked again
                       });
  import = std::make_unique<WorkUnderWay>(QStringLiteral("Import from Excel"), [] { return true; }, [&] { ++stops; });
  WorkUnderWay idle(QStringLiteral("Process Statement"), [] { return false; }, [&] { ++stops; });
  WorkUnderWay request(QString(), [] { return true; }, [&] { ++stops; });  // unnamed: stopped, not said
  WorkUnderWay again(QStringLiteral("Import from Excel"), [] { return true; }, [&] { ++stops; });
  EXPECT_EQ(WorkUnderWay::stopAll(),
            (QStringList{QStringLiteral("the finance builder's reading of your documents"),
                         QStringLiteral("Import from Excel")}));
  // builder, idle, request and again add one each; import was destroyed before its turn, so its
  // callback adds nothing.
  EXPECT_EQ(stops, 4) << "every piece still there is stopped, under way or not";
  EXPECT_EQ(import, nullptr);
  EXPECT_EQ(WorkUnderWay::stopAll(), (QStringList{QStringLiteral("the finance builder's reading of your documents"),
                                                 QStringLiteral("Import from Excel")}))
      << "the pieces say themselves whether they are under way";
}

TEST(WorkUnderWay, TheTextSaysWhatStoppedInOneSentence) {
  // One name takes "was" and "it", several take "were" and "they"; "and" joins the last two, and a
  // name is capitalised where it opens the sentence.
  const std::pair<QStringList, const char*> cases[] = {
      {{}, ""},
      {{"Process Statement"},
       "Process Statement was stopped when Coinwren locked, before it finished. Start it again to finish it."},
      {{"the interview's reading of your answers"},
       "The interview's reading of your answers was stopped when Coinwren locked, before it finished. Start it "
       "again to finish it."},
      {{"Import from Excel", "the finance builder's reading of your documents"},
       "Import from Excel and the finance builder's reading of your documents were stopped when Coinwren locked, "
       "before they finished. Start them again to finish them."},
      {{"Import from Excel", "Process Statement", "Add from Screenshot"},
       "Import from Excel, Process Statement and Add from Screenshot were stopped when Coinwren locked, before they "
       "finished. Start them again to finish them."},
  };
  for (const auto& [names, text] : cases) EXPECT_EQ(WorkUnderWay::stoppedText(names), QString::fromUtf8(text));
}
