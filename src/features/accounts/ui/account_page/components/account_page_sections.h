#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include <functional>

#include "features/accounts/account_page_provider.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/tx_leading_icon.h"

class QLabel;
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

// The narrow page's activity: the eight newest entries under a caption per
// day, "No activity yet" without any, and the link to the full ledger.
class RecentActivityList : public QWidget {
  Q_OBJECT
 public:
  explicit RecentActivityList(AccountPageProvider* provider, QWidget* parent = nullptr);
  void rebuild();

 private:
  void openAll();
  QPointer<AccountPageProvider> provider_;
  QVBoxLayout* column_;
};

}  // namespace cw
