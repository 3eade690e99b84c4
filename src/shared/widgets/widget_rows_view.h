#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <unordered_map>

namespace cw {

// A long list whose rows are ordinary widgets, drawn lazily: the view holds
// only a count, builds a row's widget when the row comes into sight, paints
// it through QWidget::render and forgets it when it scrolls far away. Row
// heights come from one prototype per shape (the caller says which rows
// share a shape), so laying out thousands of rows builds only a few widgets.
// Tab stops on the list, the arrows go from row to row (the current one
// ringed), Return, Enter and Space tap it; a reader reads each row by what
// its widget shows (its name, else its texts).
class WidgetRowsView : public QListView {
  Q_OBJECT
 public:
  using Factory = std::function<QWidget*(int row)>;
  using ShapeOf = std::function<int(int row)>;

  explicit WidgetRowsView(QWidget* parent = nullptr);
  ~WidgetRowsView() override;

  // Replaces the rows; `shapeOf` (optional) groups rows of equal height.
  void setRows(int count, Factory factory, ShapeOf shapeOf = {});
  int rowCount() const;
  // The row's widget, sized to the view's width (built when missing).
  QWidget* rowWidget(int row);
  int rowHeight(int row);
  // A 1-pixel line under every row but the last, inset on both sides.
  void setDividers(const QColor& color, int inset) {
    dividerColor_ = color;
    dividerInset_ = inset;
  }
  // Widgets alive now (tests check the lazy building).
  int builtRows() const { return int(built_.size()); }
  // What a reader reads for the row.
  QString spokenRow(int row);
  // Makes the row current (the keyboard's place) without tapping it.
  void setCurrentRow(int row);

 Q_SIGNALS:
  void rowTapped(int row);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  friend class WidgetRowsDelegate;
  int rowWidth() const;
  QWidget* prepared(QWidget* w);
  void dropFarRows(int firstShown, int lastShown, int keep);

  class Model;
  Model* model_;
  QWidget* holder_;
  Factory factory_;
  ShapeOf shapeOf_;
  std::unordered_map<int, std::unique_ptr<QWidget>> built_;
  std::unordered_map<int, int> shapeHeights_;
  int builtWidth_ = -1;
  QColor dividerColor_;
  int dividerInset_ = 0;
};

}  // namespace cw
