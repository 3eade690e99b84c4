#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "features/income/alloc_draft.h"

class QPushButton;
class QVBoxLayout;

namespace cw {

class AllocTile;

// The preset editor's allocation list: "Add", and the drafts as tiles that
// can be edited, removed and dragged into another order. The list grows
// with its drafts; the page around it scrolls.
class AllocationsSection : public QWidget {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void()> add;
    std::function<void(int)> edit;
    std::function<void(int)> remove;
    // (old position, the draft's position after the move)
    std::function<void(int, int)> reorder;
  };

  AllocationsSection(const std::vector<AllocDraft>& drafts, Actions actions, QWidget* parent = nullptr);
  void setDrafts(const std::vector<AllocDraft>& drafts);
  QPushButton* addButton() const { return add_; }
  QList<AllocTile*> tiles() const;
  // Keyboard focus on a tile's handle (after a keyboard move).
  void focusHandle(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int indexOfHandle(const QObject* handle) const;
  int dropIndexAt(int y) const;
  void endDrag(bool commit);

  Actions actions_;
  QPushButton* add_;
  QWidget* empty_;
  QWidget* list_;
  QVBoxLayout* listLayout_;
  std::vector<QPointer<AllocTile>> tiles_;
  int dragFrom_ = -1;
  int dragAt_ = -1;
};

}  // namespace cw
