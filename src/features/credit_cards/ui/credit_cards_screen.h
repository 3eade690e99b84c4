#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/financial_institutions_table.h"
#include "features/accounts/account_lists_logic.h"
#include "features/accounts/ui/components/institution_container.h"
#include "features/expenses/ui/components/cc_empty_state.h"

class QPainter;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

namespace cw {

class DesktopAccountsShell;
class ModalOverlay;
class TapArea;

// "/settings/credit-cards": the cards under their banks with what each owes,
// its due day, APR and utilization; archive and restore, issuer links and the
// interest screen. From 700 pixels outside a workspace it shows the workspace
// on its credit-card section instead. The cards follow the live stream; the
// institutions are read once.
class CreditCardsScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShellWidth = 700;
  explicit CreditCardsScreen(bool openAdd = false, QWidget* parent = nullptr);

  DesktopAccountsShell* shell() const;
  bool hasCards() const { return hasCards_; }
  bool showArchived() const { return showArchived_; }
  void setShowArchived(bool on);
  const std::vector<FinancialInstitution>& institutions() const { return institutions_; }
  QPushButton* floatingButton() const { return fab_; }

  // The card form: for `card`, else a new card.
  void openForm(const std::optional<CreditCardWithStats>& card);
  void openLogCharge(const CreditCardWithStats& card);
  void confirmArchive(const CreditCardWithStats& card);
  void openInterestScreen();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void loadInstitutions();
  void arrange();
  void buildNarrow();
  void rebuildBody();
  void updateFab();

  bool openAdd_;
  bool openAddDone_ = false;
  bool showArchived_ = false;
  bool hasCards_ = true;
  std::optional<bool> wide_;
  std::vector<FinancialInstitution> institutions_;
  std::vector<CreditCardWithStats> cards_;
  Subscription cardsSub_;
  QPointer<QWidget> current_;
  QVBoxLayout* bodyHost_ = nullptr;
  QPointer<QWidget> body_;
  QPointer<QPushButton> fab_;
};

// The parts of the credit cards screen.
namespace credit_cards_screen {

struct CardCallbacks {
  std::function<void(const CreditCardWithStats&)> onEdit;
  std::function<void(const CreditCardWithStats&)> onArchive;
  std::function<void(const CreditCardWithStats&)> onLogCharge;
};

// One bank's box: its colours, a header (dot, name, link mark, the group's
// "Due" badge) and the cards' rows.
class InstitutionCardContainer : public QWidget {
  Q_OBJECT
 public:
  InstitutionCardContainer(FinancialInstitution institution, std::vector<CreditCardWithStats> cards,
                           CardCallbacks callbacks, QWidget* parent = nullptr);
  bool hasLink() const;
  // One link opens at once; both offer the chooser.
  void showLinkSheet();
  TapArea* header() const { return header_; }
  QWidget* badge() const { return badge_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  FinancialInstitution institution_;
  TapArea* header_ = nullptr;
  QWidget* badge_ = nullptr;
};

// One card: name and last digits, issuer (outside a box), "Due" badge,
// due day and APR, utilization and the three buttons.
class CardRow : public QWidget {
  Q_OBJECT
 public:
  CardRow(const CreditCardWithStats& card, std::function<void()> onEdit, std::function<void()> onArchive,
          std::function<void()> onLogCharge, bool inGroup, QWidget* parent = nullptr);
  QString title() const { return title_; }
  QString issuerText() const { return issuer_; }
  QString detailText() const { return detail_; }
  // The painted "Due" badge: its text (empty without one), colours and place.
  QString badgeText() const { return badgeText_; }
  QColor badgeBackground() const { return badgeBackground_; }
  QColor badgeForeground() const { return badgeForeground_; }
  QRect badgeRect() const;
  QFont titleFont() const { return titleFont_; }
  // Paints the name, the issuer and the badge where the layout put them (on
  // the row, or on its frame outside a box).
  void paintHead(QPainter& p) const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString title_, issuer_, detail_;
  QFont titleFont_, issuerFont_, badgeFont_;
  QString badgeText_;
  QColor badgeBackground_, badgeForeground_;
  int badgeIndent_ = 0;
  bool framed_ = false;
  // Owned by the layout.
  QSpacerItem* titleSpace_ = nullptr;
  QSpacerItem* issuerSpace_ = nullptr;
  QSpacerItem* badgeSpace_ = nullptr;
};

// "$300.00 of $1,000.00 limit  ·  30%" and, with an alert limit, "Alert $x".
class UtilizationDetail : public QWidget {
  Q_OBJECT
 public:
  UtilizationDetail(double balance, double limit, std::optional<double> alertLimit, QWidget* parent = nullptr);
  QColor percentColor() const { return percentColor_; }
  QString percentText() const { return percent_; }
  // Amber once the balance reached the alert limit.
  std::optional<QColor> alertColor() const { return alertColor_; }
  // The painted texts: "$300.00 of $1,000.00 limit" and "Alert $x" (empty without).
  QString ofText() const { return parts_[kOf].text; }
  QString alertText() const { return parts_[kAlert].text; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  static constexpr int kMark = 13;
  static constexpr int kGap = 6;
  enum Part { kOf, kPercent, kAlert, kPartCount };
  struct Text {
    QString text;
    QFont font;
    QColor ink;
    QSpacerItem* space = nullptr;  // owned by the layout
  };
  QColor percentColor_;
  QString percent_;
  std::optional<QColor> alertColor_;
  Text parts_[kPartCount];
  QSpacerItem* markSpace_ = nullptr;
};

// The hidden cards with "Restore"; nothing without any.
class ArchivedSection : public QWidget {
  Q_OBJECT
 public:
  explicit ArchivedSection(QWidget* parent = nullptr);
  const std::vector<CreditCard>& cards() const { return cards_; }

 private:
  void rebuild();
  std::vector<CreditCard> cards_;
  Subscription sub_;
  QVBoxLayout* column_;
};

class EmptyState : public CcEmptyState {
  Q_OBJECT
 public:
  explicit EmptyState(std::function<void()> onAdd, QWidget* parent = nullptr);
};

}  // namespace credit_cards_screen

void registerCreditCardsScreen();

}  // namespace cw
