#pragma once

#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "shared/services/account_list_style_pref.h"

class QLabel;

class QPainter;

namespace cw {

class SegmentedButton;

// "Table", "Tiles", "Grouped".
QString accountListStyleLabel(AccountListStyle style);

// The header of an account list: title and summary on the left, the style
// switch and the trailing controls on the right; the right group moves to
// its own line below when both do not fit.
class AccountListHeader : public QWidget {
  Q_OBJECT
 public:
  AccountListHeader(const QString& title, QWidget* summary, AccountListStyle style,
                    std::function<void(AccountListStyle)> onStyleChanged, std::vector<QWidget*> trailing = {},
                    QWidget* parent = nullptr);
  // A plain text summary in the small muted body style.
  AccountListHeader(const QString& title, const QString& summary, AccountListStyle style,
                    std::function<void(AccountListStyle)> onStyleChanged, std::vector<QWidget*> trailing = {},
                    QWidget* parent = nullptr);

  SegmentedButton* styleSwitch() const { return switch_; }
  bool wrapped() const { return wrapped_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void place(int width);

  QWidget* left_;
  QWidget* right_;
  SegmentedButton* switch_;
  bool wrapped_ = false;
};

// "Opens as Tiles next time", with " · " + extra when given.
class ListStyleSavedNote : public QWidget {
  Q_OBJECT
 public:
  explicit ListStyleSavedNote(AccountListStyle style, std::optional<QString> extra = std::nullopt,
                              QWidget* parent = nullptr);
  static QString textFor(AccountListStyle style, const std::optional<QString>& extra);
  QString text() const;

 private:
  QLabel* label_;
};

// The card's shape drawn over `r` as an AccountListCard of that size shows
// it: the surface, the outline and the corners cut as its mask cuts them.
void paintAccountListCardShape(QPainter& p, const QRect& r);

// The outlined card (radius 12) a list section sits in; the margin lies
// outside the card.
class AccountListCard : public QWidget {
  Q_OBJECT
 public:
  explicit AccountListCard(QWidget* child, std::optional<QMargins> margin = std::nullopt, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }

 private:
  QWidget* child_;
};

}  // namespace cw
