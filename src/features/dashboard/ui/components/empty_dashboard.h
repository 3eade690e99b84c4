#pragma once

#include <QWidget>

namespace cw {

// Home before any bank account exists: a welcome and the way to add one.
class EmptyDashboard : public QWidget {
  Q_OBJECT
 public:
  explicit EmptyDashboard(QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* column_ = nullptr;
};

}  // namespace cw
