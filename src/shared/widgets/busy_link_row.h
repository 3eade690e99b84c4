#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>
#include <functional>

#include "shared/widgets/material_icons.h"

class QVBoxLayout;

namespace cw {

// A link row that turns busy while its page opens: `open` gets a callback
// to run when the opened page has closed (or opening gave up).
class BusyLinkRow : public QWidget {
  Q_OBJECT
 public:
  using Open = std::function<void(std::function<void()> done)>;
  BusyLinkRow(MaterialIcon icon, QString label, Open open, QWidget* parent = nullptr);
  bool isBusy() const { return busy_; }
  const QString& label() const { return label_; }
  void trigger();

 private:
  void rebuild();
  MaterialIcon icon_;
  QString label_;
  Open open_;
  bool busy_ = false;
};

// A scrolling body added to `outer` (stretching); its column is returned.
QVBoxLayout* addScrollingColumn(QVBoxLayout* outer, const QMargins& margins);

}  // namespace cw
