#pragma once

#include "shared/utils/once_per_turn.h"

#include <QColor>
#include <QPointer>
#include <QStaticText>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/accounts/ui/desktop_accounts_shell.h"
#include "shared/widgets/material_icons.h"

class QSpacerItem;
class QVBoxLayout;

namespace cw {

class AccountsHubProvider;

// One entry of the accounts sidebar (also of the goals block): an icon or a
// colour square, the label and an optional detail at the right.
class SidebarItem : public QWidget {
  Q_OBJECT
 public:
  SidebarItem(const QString& label, std::function<void()> onTap, std::optional<MaterialIcon> icon = std::nullopt,
              std::optional<QColor> color = std::nullopt, std::optional<QString> detail = std::nullopt,
              bool selected = false, QWidget* parent = nullptr);
  bool selected() const { return selected_; }
  QString label() const { return label_; }
  std::optional<QString> detail() const { return detail_; }
  void tap();
  // The painted colour square's place (empty without one) and colour.
  QRect squareRect() const;
  std::optional<QColor> squareColor() const { return square_; }
  // The painted label's face and colour (bolder and in the primary colour
  // when selected), and the painted detail's face.
  QFont labelFont() const;
  QColor labelColor() const;
  static QFont detailFont();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  // Enter and Space open the entry as a click does.
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor iconColor() const;

  QString label_;
  std::optional<QString> detail_;
  std::function<void()> onTap_;
  bool selected_;
  std::optional<MaterialIcon> icon_;
  std::optional<QColor> square_;
  // Owned by the layout: where the icon or square, the label and the detail are painted.
  QSpacerItem* lead_ = nullptr;
  QSpacerItem* labelSpace_ = nullptr;
  QSpacerItem* detailSpace_ = nullptr;
  // Laid out once for all the item's paints.
  QStaticText labelText_;
  QStaticText detailText_;
};

// A small bold caption in the primary colour ("BANK").
class SidebarHeader : public QWidget {
  Q_OBJECT
 public:
  explicit SidebarHeader(const QString& title, QWidget* parent = nullptr);
  QString title() const { return title_; }
  // The caption's face.
  static QFont captionFont();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString title_;
  QSpacerItem* text_ = nullptr;  // owned by the layout
};

// The accounts workspace's 230-pixel left column: sections, recent bank
// accounts and cards, investments, loans, goals; "Accounts" back row when
// standalone, else "Home" at the bottom. Rebuilt whenever the hub changes.
class AccountsSidebar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 230;
  AccountsSidebar(AccountsHubProvider* hub, AccountSection selected, bool standalone,
                  std::optional<QString> selectedId, std::function<void(AccountSection)> onSelect,
                  std::function<void()> onBack, QWidget* parent = nullptr);
  // The entry with that label, or null.
  SidebarItem* item(const QString& label) const;

 private:
  void rebuildEntries();

  QPointer<AccountsHubProvider> hub_;
  AccountSection selected_;
  std::optional<QString> selectedId_;
  std::function<void(AccountSection)> onSelect_;
  std::function<void()> onBack_;
  QVBoxLayout* entries_;
  OncePerTurn rebuildSoon_{this, [this] { rebuildEntries(); }};
};

}  // namespace cw
