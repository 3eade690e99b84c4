#pragma once

#include <QFrame>
#include <QString>

namespace cw {

// Pushes the all-transactions ledger of one bank account, labelled with the
// name, at the local year and month of `dateMs` (a placeholder page until
// the ledger screen is registered).
void openAccountLedger(QWidget* context, const QString& accountId, const QString& accountName, qint64 dateMs);

// The "PAID FROM" line of a card payment: tapping it opens the paying
// account's ledger at the payment's month.
class SourceAccountTile : public QFrame {
  Q_OBJECT
 public:
  SourceAccountTile(QString accountName, QString accountId, qint64 paymentDateMs, QWidget* parent = nullptr);

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QString accountName_;
  QString accountId_;
  qint64 paymentDateMs_;
};

}  // namespace cw
