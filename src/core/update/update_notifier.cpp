/*
 * Keeps the process's update state and moves it through one check at a time. Both check calls
 * raise checking_ and clear or leave the old result before run() asks the checker. changed() fires
 * after the fields are set, so a slot reads a settled state.
 */
#include "core/update/update_notifier.h"

#include <QPromise>

#include "core/update/release_checker.h"

namespace cw {

UpdateNotifier& UpdateNotifier::instance() {
  static UpdateNotifier notifier;
  return notifier;
}

QFuture<void> UpdateNotifier::checkOnStartup() {
  if (checking_ || checked_) return QtFuture::makeReadyFuture();
  checking_ = true;
  Q_EMIT changed();
  return run();
}

QFuture<void> UpdateNotifier::checkNow() {
  if (checking_) return QtFuture::makeReadyFuture();
  checking_ = true;
  info_.reset();
  failure_.reset();
  checked_ = false;
  Q_EMIT changed();
  return run();
}

QFuture<void> UpdateNotifier::run() {
  auto finish = [this](const ReleaseCheckResult& result) {
    if (const auto* found = std::get_if<UpdateInfo>(&result)) {
      info_ = *found;
      failure_.reset();
    } else {
      info_.reset();
      failure_ = std::get<UpdateFailure>(result);
    }
    checking_ = false;
    checked_ = true;
    Q_EMIT changed();
  };
  // Without a checker the whole cycle ends before the call returns, with changed() emitted twice.
  if (!checker_) {
    finish(UpdateFailure::notNewer);
    return QtFuture::makeReadyFuture();
  }
  return checker_->check().then(this, finish);
}

void UpdateNotifier::resetForTesting() {
  checker_ = nullptr;
  checking_ = checked_ = false;
  info_.reset();
  failure_.reset();
}

}  // namespace cw
