#pragma once

#include <QFuture>
#include <QObject>
#include <optional>

#include "core/update/update_info.h"

namespace cw {

class ReleaseChecker;

// The process's update state for the user interface: whether a check runs,
// whether one finished, and what it offered.
class UpdateNotifier : public QObject {
  Q_OBJECT
 public:
  static UpdateNotifier& instance();
  // The release check used by both calls; without one a check offers nothing.
  void setChecker(ReleaseChecker* checker) { checker_ = checker; }

  bool checking() const { return checking_; }
  bool checked() const { return checked_; }
  const std::optional<UpdateInfo>& info() const { return info_; }
  // Why the last finished check offered nothing (notNewer when it found no
  // newer release); none while checking, before any check, or with info.
  const std::optional<UpdateFailure>& lastFailure() const { return failure_; }

  // At most once per process, and never after a manual check finished.
  QFuture<void> checkOnStartup();
  QFuture<void> checkNow();
  void resetForTesting();

 Q_SIGNALS:
  void changed();

 private:
  QFuture<void> run();
  ReleaseChecker* checker_ = nullptr;
  bool checking_ = false;
  bool checked_ = false;
  std::optional<UpdateInfo> info_;
  std::optional<UpdateFailure> failure_;
};

}  // namespace cw
