#pragma once

#include <QHash>
#include <QVariantMap>
#include <QWidget>
#include <exception>
#include <functional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/tags_dao.h"

class QVBoxLayout;

namespace cw {

// Every visible tag with what went out and came in under it in one month;
// a row opens the ledger of that month filtered to the tag. Without tags it
// takes no space. Totals are fetched again on every rebuild and only the
// latest request's answer is applied; until then every tag reads
// "No activity".
class TagSpendSection : public QWidget {
  Q_OBJECT
 public:
  using Totals = QHash<QString, TagMonthTotal>;
  // Answers through exactly one of done or fail, possibly later.
  using FetchTotals = std::function<void(int month, int year, std::function<void(Totals)> done,
                                         std::function<void(const std::exception&)> fail)>;
  using OpenLedger = std::function<void(const QVariantMap& values)>;

  TagSpendSection(int year, int month, QWidget* parent = nullptr);
  // For tests: the totals read and the ledger opener.
  TagSpendSection(int year, int month, FetchTotals fetch, OpenLedger open, QWidget* parent = nullptr);

  // The tag list changed: rows again, totals fetched again.
  void setTags(std::vector<Tag> tags);
  void rebuild();
  // ARGB of a tag's colour; blue-grey without a readable one.
  static quint32 tagColor(const Tag& tag);
  static constexpr quint32 kFallbackColor = 0xFF607D8B;

 private:
  void showRows(const Totals& totals);

  int year_;
  int month_;
  FetchTotals fetch_;
  OpenLedger open_;
  std::vector<Tag> tags_;
  int request_ = 0;
  int shownRequest_ = 0;  // the request whose totals the rows show
  QVBoxLayout* rows_ = nullptr;
  Subscription subscription_;
};

}  // namespace cw
