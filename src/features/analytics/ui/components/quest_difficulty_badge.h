#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>

#include "shared/widgets/card_frame.h"

namespace cw {

// Shares one completed track's text.
using ShareTrackFn = std::function<void(const QString& trackId)>;

// Five small stars, the first `level` filled in the colour.
class QuestDifficultyBadge : public QWidget {
  Q_OBJECT
 public:
  QuestDifficultyBadge(int level, const QColor& color, QWidget* parent = nullptr);
  int level() const { return level_; }
  QSize sizeHint() const override { return {5 * kStar + 4 * 2, kStar}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  static constexpr int kStar = 14;
  int level_;
  QColor color_;
};

// Done over shown quests, with a bar that always shows a sliver.
class QuestOverallCard : public CardFrame {
  Q_OBJECT
 public:
  QuestOverallCard(int done, int total, double fraction, QWidget* parent = nullptr);
};

// A checklist heading in small spaced capitals.
class QuestGroupHeader : public QLabel {
  Q_OBJECT
 public:
  explicit QuestGroupHeader(const QString& title, QWidget* parent = nullptr);
};

// A completed track in the trophy case, with its share button.
class QuestTrophyTile : public CardFrame {
  Q_OBJECT
 public:
  QuestTrophyTile(const QString& trackId, const ShareTrackFn& onShare, QWidget* parent = nullptr);
};

// The outlined "Share" button of a completed track.
QWidget* makeQuestShareButton(const QString& trackId, const ShareTrackFn& onShare);

}  // namespace cw
