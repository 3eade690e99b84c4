#pragma once

#include <QWidget>

class QLabel;

namespace cw {

// The receipt icon in the outline colour, centred.
QLabel* makeReceiptIcon(int px);

// "Select a transaction" under the receipt icon: a wide ledger's side panel
// while no row is selected.
class EmptyTxPanel : public QWidget {
  Q_OBJECT
 public:
  explicit EmptyTxPanel(QWidget* parent = nullptr);
};

}  // namespace cw
