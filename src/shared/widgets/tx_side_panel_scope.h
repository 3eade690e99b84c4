#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace cw {

// Placed above a ledger by a page that has a side panel of its own (the
// account information panel). The ledger shows that panel in its detail
// column while one is set, and follows changed().
class TxSidePanelScope : public QWidget {
  Q_OBJECT
 public:
  explicit TxSidePanelScope(QWidget* child, QWidget* parent = nullptr);

  QWidget* panel() const { return panel_; }
  const std::function<void()>& onClose() const { return onClose_; }
  void setPanel(QWidget* panel, std::function<void()> onClose = {});

  // The nearest scope above `context`, or null.
  static TxSidePanelScope* maybeOf(const QWidget* context);
  // Whether such a scope holds a panel (false without a scope).
  static bool panelOpen(const QWidget* context);

 Q_SIGNALS:
  void changed();

 private:
  QPointer<QWidget> panel_;
  std::function<void()> onClose_;
};

}  // namespace cw
