/*
 * Keeps a process-wide list of live pieces of work: the constructor adds the object's address and
 * the destructor takes it out. Stopping asks the pieces in that list, and the names it returns are
 * what the message text is built from. The list has no lock of its own, so all of this belongs on
 * one thread.
 */
#include "shared/services/work_under_way.h"

#include <algorithm>
#include <vector>

namespace cw {

namespace {

std::vector<WorkUnderWay*>& registered() {
  static std::vector<WorkUnderWay*> pieces;
  return pieces;
}

// Compares addresses only, so it can be asked about a piece that has already been destroyed.
bool isRegistered(const WorkUnderWay* piece) {
  const auto& pieces = registered();
  return std::find(pieces.begin(), pieces.end(), piece) != pieces.end();
}

}  // namespace

WorkUnderWay::WorkUnderWay(QString name, std::function<bool()> underWay, std::function<void()> stop)
    : name_(std::move(name)), underWay_(std::move(underWay)), stop_(std::move(stop)) {
  registered().push_back(this);
}

WorkUnderWay::~WorkUnderWay() {
  auto& pieces = registered();
  pieces.erase(std::remove(pieces.begin(), pieces.end(), this), pieces.end());
}

QStringList WorkUnderWay::stopAll() {
  QStringList names;
  // A stop may end other pieces (their owners go): each is asked while it is still there.
  const std::vector<WorkUnderWay*> pieces = registered();
  // Names are collected in a full pass before the first stop, since a stop can end a later piece,
  // whose name would then be lost.
  for (WorkUnderWay* piece : pieces) {
    if (!isRegistered(piece)) continue;
    if (!piece->name_.isEmpty() && piece->underWay_ && piece->underWay_() && !names.contains(piece->name_))
      names << piece->name_;
  }
  for (WorkUnderWay* piece : pieces)
    if (isRegistered(piece) && piece->stop_) piece->stop_();
  return names;
}

QString WorkUnderWay::stoppedText(const QStringList& names) {
  if (names.isEmpty()) return {};
  QString list = names.front();
  for (qsizetype i = 1; i < names.size(); ++i)
    list += (i + 1 == names.size() ? QStringLiteral(" and ") : QStringLiteral(", ")) + names[i];
  // Needs a non-empty first name, which stopAll guarantees by leaving unnamed pieces out.
  list[0] = list[0].toUpper();
  const bool one = names.size() == 1;
  return list + (one ? QStringLiteral(" was stopped when Coinwren locked, before it finished. Start it again to "
                                      "finish it.")
                     : QStringLiteral(" were stopped when Coinwren locked, before they finished. Start them again "
                                      "to finish them."));
}

}  // namespace cw
