#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/tx_row_data.h"

class QPainter;

namespace cw {

// Column widths shared by the header and the rows.
inline constexpr int kTxDateColumn = 110;
inline constexpr int kTxAmountColumn = 108;
inline constexpr int kTxRowHeight = 48;
inline constexpr int kTxRowPadding = 16;

struct TxRowLook {
  bool selected = false;
  bool even = true;
  std::optional<QColor> tint;
  bool nested = false;
  bool showAccount = false;
  bool focused = false;  // the list's current row while it has the focus
};

// Cell texts.
// Why a row still pending is not in the balance: "In the 3/14 snapshot".
QString heldBySnapshotText(qint64 snapshotMs);
QString txCategoryText(const TxRowData& row);
QString txAmountText(double amount);
QColor txAmountColor(double amount);
// The row as a reader reads it: its cells in their order ("Dec 27, 2026,
// Southwest Airlines, Gas & Transport, -$234.00"), "pending" when it is.
QString txRowSpokenText(const TxRowData& row, bool showAccount);
QColor txRowBackground(const TxRowLook& look);

// The cells of a row laid out in `rect`: date, title (3 shares), category
// (2), account (2, when shown), amount.
struct TxColumns {
  QRect date, title, category, account, amount;
};
TxColumns txColumns(const QRect& rect, bool showAccount);

// Paints one row (background included) into `rect`.
void paintTxLedgerRow(QPainter& p, const QRect& rect, const TxRowData& row, const TxRowLook& look);
// The focus ring of a painted row, as the other controls' ring: drawn inside, nothing moves.
void paintRowFocusRing(QPainter& p, const QRect& rect);

// One row on its own; the ledger list paints the same rows without widgets.
class TxLedgerRow : public QWidget {
  Q_OBJECT
 public:
  TxLedgerRow(TxRowData row, TxRowLook look, std::function<void()> onTap = {}, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {600, kTxRowHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  TxRowData row_;
  TxRowLook look_;
  std::function<void()> onTap_;
};

// The column headings: "DATE", the title and category headings, "ACCOUNT"
// when shown, "AMOUNT".
class TxLedgerHeader : public QWidget, public SpokenWidget {
  Q_OBJECT
 public:
  TxLedgerHeader(bool showAccount, QString titleHeading, QString categoryHeading, QWidget* parent = nullptr);
  // "DATE, MERCHANT, CATEGORY, AMOUNT".
  QString spokenName() const override;
  QString spokenDescription() const override { return QStringLiteral("Column headings"); }
  QSize sizeHint() const override { return {600, 36}; }
  void setShowAccount(bool on);
  bool showAccount() const { return showAccount_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool showAccount_;
  QString title_;
  QString category_;
};

inline constexpr int kTxSectionLabelHeight = 32;
inline constexpr int kTxSnapshotHeight = 36;
void paintTxSectionLabel(QPainter& p, const QRect& rect, const QString& label);
void paintTxSnapshotDivider(QPainter& p, const QRect& rect, qint64 snapshotMs);
// "Snapshot · Mar 14, 2026": the divider's text.
QString snapshotDividerText(qint64 snapshotMs);

class TxSectionLabel : public QWidget {
  Q_OBJECT
 public:
  explicit TxSectionLabel(QString label, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {600, kTxSectionLabelHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString label_;
};

}  // namespace cw
