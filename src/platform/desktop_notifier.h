#pragma once

#include <QString>
#include <vector>

namespace cw {

// Local desktop notifications: a title and a body, nothing else.
class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // Once per process, before the first notification. A set-up that fails is
  // no error: notifications are still attempted afterwards.
  virtual void initialize(const QString& appName) = 0;
  // Never blocks for long and never fails: a desktop that does not answer
  // shows nothing. Showing an id again replaces that notification where the
  // desktop can.
  virtual void show(const QString& id, const QString& title, const QString& body) = 0;
};

// For tests: remembers what it was asked to do.
class RecordingDesktopNotifier : public DesktopNotifier {
 public:
  struct Shown {
    QString id;
    QString title;
    QString body;
    bool operator==(const Shown&) const = default;
  };

  void initialize(const QString& appName) override {
    appName_ = appName;
    ++initializeCount_;
  }
  void show(const QString& id, const QString& title, const QString& body) override {
    shown_.push_back({id, title, body});
  }

  const QString& appName() const { return appName_; }
  int initializeCount() const { return initializeCount_; }
  const std::vector<Shown>& shown() const { return shown_; }

 private:
  QString appName_;
  int initializeCount_ = 0;
  std::vector<Shown> shown_;
};

}  // namespace cw
