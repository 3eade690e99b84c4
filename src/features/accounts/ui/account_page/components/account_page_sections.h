#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include <functional>

#include "features/accounts/account_page_provider.h"
#include "features/accounts/card_activity_logic.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/tx_leading_icon.h"

class QContextMenuEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace cw {

inline constexpr quint32 kMoneyInGreen = 0xFF2E9D47;

// One line of the narrow page's recent activity: the leading icon, the
// title over the subtitle, and the signed amount (money in as a green "+").
class ActivityRow : public QWidget {
  Q_OBJECT
 public:
  ActivityRow(const TxLeadingIconSpec& leading, const QString& title, const std::optional<QString>& subtitle,
              double amount, QWidget* parent = nullptr);
  QString title() const;
  QString subtitle() const;
  QString amountText() const;
  QColor amountColor() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QLabel* title_;
  QLabel* subtitle_ = nullptr;
  QLabel* amount_;
  QColor amountColor_;
};

// A line that opens what it shows (a card's charge): a click, Return or
// Space opens it; Tab stops on it and a reader reads it as a button named
// by its texts.
class OpeningActivityRow : public ActivityRow, public PressableSpoken {
  Q_OBJECT
 public:
  OpeningActivityRow(const TxLeadingIconSpec& leading, const QString& title, const std::optional<QString>& subtitle,
                     double amount, std::function<void(QWidget* row)> onOpen, QWidget* parent = nullptr);
  void spokenPress() override { open(); }
  void open();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  const QWidget* spokenWidget() const override { return this; }
  std::function<void(QWidget*)> onOpen_;
};

// A card payment's line: it opens the payment's screen as its base does,
// and offers "Open payment" and "Delete payment" on a right click, the Menu
// key or Shift+F10; Delete asks to delete it.
class PaymentActivityRow : public OpeningActivityRow {
  Q_OBJECT
 public:
  PaymentActivityRow(const TxLeadingIconSpec& leading, const QString& title, const QString& subtitle, double amount,
                     std::function<void(QWidget* row)> onOpen, std::function<void(QWidget* row)> onDelete,
                     QWidget* parent = nullptr);
  // The menu at `at` in the row (its centre from the keyboard).
  QMenu* showMenu(const QPoint& at);

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::function<void(QWidget*)> onDelete_;
};

// The narrow page's activity: the eight newest entries under a caption per
// day, for a card then its payments as its ledger lists them, "No activity
// yet" without any, and the link to the full ledger. A rebuild keeps the
// keyboard's place: the line of the same entry, else the one now in its
// place, takes the focus back.
class RecentActivityList : public QWidget {
  Q_OBJECT
 public:
  explicit RecentActivityList(AccountPageProvider* provider, QWidget* parent = nullptr);
  void rebuild();
  // The payment lines, in order.
  QList<PaymentActivityRow*> paymentRows() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void openAll();
  QWidget* paymentRow(const CardLedgerEntry& payment);
  QList<QWidget*> focusLines() const;
  QPointer<AccountPageProvider> provider_;
  QVBoxLayout* column_;
  QString shown_;  // what the lines say, to skip a rebuild that changes nothing
  bool keyboardOnLines_ = false;  // the focus last came to a line by a key, not the mouse
};

}  // namespace cw
