#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace cw {

class CardFrame;
class IconView;

// The tappable tile that shows the AI data-access level.
class AiAccessLevelTile : public QWidget {
  Q_OBJECT
 public:
  explicit AiAccessLevelTile(std::function<void()> onTap, QWidget* parent = nullptr);
  void setTier(int tier);
  QString levelText() const;
  void tap();

 private:
  CardFrame* frame_;
  QLabel* level_;
  std::function<void()> onTap_;
};

// The managed service's card and the "or use your own API" divider under it.
class AiBuiltInCard : public QWidget {
  Q_OBJECT
 public:
  enum class Look { active, available, blocked };
  AiBuiltInCard(std::function<void()> onChoose, std::function<void()> onSwitchBack, QWidget* parent = nullptr);
  void setLook(Look look);
  Look look() const { return look_; }
  // A tap on the card: only the available card answers.
  void tap();
  QPushButton* switchBackButton() const { return switchBack_; }
  bool blockedLineShown() const;

 private:
  Look look_ = Look::available;
  CardFrame* frame_;
  IconView* icon_;
  IconView* mark_;
  QLabel* title_;
  QLabel* text_;
  QLabel* blocked_;
  QPushButton* switchBack_;
  std::function<void()> onChoose_;
};

}  // namespace cw
