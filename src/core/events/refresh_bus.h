#pragma once

#include <QObject>

namespace cw {

enum class RefreshEvent { all };

// Broadcast of a single refresh-everything event; delivered to whoever is
// connected at the moment of the fire.
class RefreshBus : public QObject {
  Q_OBJECT
 public:
  static RefreshBus& instance();
  void fire();
  void close() { closed_ = true; }

 Q_SIGNALS:
  void refreshed(cw::RefreshEvent event);

 private:
  RefreshBus() = default;
  bool closed_ = false;
};

QString refreshEventText(RefreshEvent e);

}  // namespace cw
