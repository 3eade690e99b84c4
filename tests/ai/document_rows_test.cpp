// The key of the document row each record is read from: reading the same
// document again gives each row the same key, whatever order the rows come
// in and however a name is spaced or cased; rows that say the same are told
// apart by how many came before; another document gives other keys.
#include <gtest/gtest.h>

#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/data/document_rows.h"

namespace cw::test {
namespace {

ParsedActionPtr coffee(const QString& merchant, const QString& date) {
  auto c = std::make_shared<AddCcChargeAction>();
  c->merchant = merchant;
  c->amount = 12.5;
  c->date = date;
  return c;
}

QStringList keys(const std::vector<ParsedActionPtr>& actions) {
  QStringList out;
  for (const auto& a : actions) out << a->sourceRow.value_or(QString());
  return out;
}

TEST(DocumentRows, EachRowOfADocumentKeepsItsKeyOnEveryRead) {
  const QString statement = documentKey(QByteArrayLiteral("HARBOR BANK -- March 2026"));
  const std::vector<ParsedActionPtr> first{coffee("Cafe", "2026-03-03"), coffee("Cafe", "2026-03-04"),
                                           coffee("Cafe", "2026-03-04")};
  stampDocumentRows(first, statement);
  const QStringList once = keys(first);
  EXPECT_EQ(QSet<QString>(once.begin(), once.end()).size(), 3) << "two rows of one day are two rows";
  for (const QString& k : once) EXPECT_EQ(k.size(), 64);

  // Read again: the model lists the rows in another order and spells a name otherwise.
  const std::vector<ParsedActionPtr> again{coffee("CAFE", "2026-03-04"), coffee("Cafe ", "2026-03-03"),
                                           coffee("Cafe", "2026-03-04")};
  stampDocumentRows(again, statement);
  EXPECT_EQ(keys(again), (QStringList{once[1], once[0], once[2]}));

  // What the user edits in the review later leaves the row's key alone.
  actionAs<AddCcChargeAction>(again[1])->amount = 13;
  EXPECT_EQ(again[1]->sourceRow, once[0]);

  // The same rows in another document are other rows.
  const std::vector<ParsedActionPtr> other{coffee("Cafe", "2026-03-03")};
  stampDocumentRows(other, documentKey(QByteArrayLiteral("HARBOR BANK -- April 2026")));
  EXPECT_FALSE(once.contains(*other[0]->sourceRow));
}

}  // namespace
}  // namespace cw::test
