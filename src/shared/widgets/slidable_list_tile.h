#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

class QPushButton;
class QVariantAnimation;

namespace cw {

// A list row that, dragged from its end towards its start, uncovers two
// actions (edit, hide) filling 38 % of its width. On the desktop a right
// click opens it as well. Closes after an action and when its list scrolls.
class SlidableListTile : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kActionsFraction = 0.38;
  SlidableListTile(const QVariant& key, QWidget* content, std::function<void()> onEdit, std::function<void()> onHide,
                   const QString& editLabel = QStringLiteral("Edit"), const QString& hideLabel = QStringLiteral("Hide"),
                   QWidget* parent = nullptr);

  QVariant key() const { return key_; }
  bool isOpen() const { return offset_ > 0; }
  void open();
  void close();
  // How far the content is pushed aside, in pixels.
  int offset() const { return offset_; }
  int actionsWidth() const;
  // Made on first use.
  QPushButton* editButton();
  QPushButton* hideButton();
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* actions();
  void setOffset(int offset);
  void animateTo(int offset);

  QVariant key_;
  QWidget* content_;
  std::function<void()> onEdit_;
  std::function<void()> onHide_;
  QString editLabel_;
  QString hideLabel_;
  QWidget* actions_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* hide_ = nullptr;
  QVariantAnimation* animation_;
  int offset_ = 0;
  bool dragging_ = false;
  int pressX_ = 0;
  int pressOffset_ = 0;
  bool watchingScroll_ = false;
};

}  // namespace cw
