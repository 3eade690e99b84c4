#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace cw {

// Work a lock stops: a model request, the reading of a picked file, a
// document queue, on a screen the lock takes away. Each piece is registered
// for as long as its owner lives and says whether it is under way now, what
// the user knows it as, and how it stops. The lock stops every piece before
// the session closes (so nothing more is sent or written), and the next
// unlock says what was under way, so no work is dropped without a word.
class WorkUnderWay {
 public:
  // `name` is what the user knows the work as ("Import from Excel"); empty
  // for work with no name of its own (a model request a named piece waits on).
  WorkUnderWay(QString name, std::function<bool()> underWay, std::function<void()> stop);
  ~WorkUnderWay();
  WorkUnderWay(const WorkUnderWay&) = delete;
  WorkUnderWay& operator=(const WorkUnderWay&) = delete;

  // The lock: stops every piece and answers the names of those that were
  // under way, each once, in the order they were registered.
  static QStringList stopAll();
  // "Import from Excel was stopped when Coinwren locked, ..."; empty for none.
  static QString stoppedText(const QStringList& names);

 private:
  QString name_;
  std::function<bool()> underWay_;
  std::function<void()> stop_;
};

}  // namespace cw
