/*
 * Supplies the small parts of the quest progress views: star badge, overall card, group heading,
 * trophy tile and share button. Each takes its values once in the constructor and has no setter
 * here, so new progress means new widgets. The trophy tile looks its track up by id and combines
 * the badge with the share button, which passes the id to the callback supplied by the view.
 */
#include "features/analytics/ui/components/quest_difficulty_badge.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "features/analytics/quests_progress.h"
#include "features/quests/ui/quest_widgets.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The level is held within 0 to 5, so 7 fills five stars and -1 none; the tooltip shows the
// limited value. The size is fixed at 5 * 14 + 4 * 2 = 78 by 14.
QuestDifficultyBadge::QuestDifficultyBadge(int level, const QColor& color, QWidget* parent)
    : QWidget(parent), level_(std::clamp(level, 0, 5)), color_(color) {
  setObjectName(QStringLiteral("questDifficultyBadge"));
  setFixedSize(sizeHint());
  setToolTip(QStringLiteral("Level %1 of 5").arg(level_));
}

void QuestDifficultyBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int i = 0; i < 5; ++i) {
    // Stars start at 0, 16, 32, 48 and 64, and the last ends at 78, exactly the width from
    // sizeHint(). The gap of 2 appears in both places and must be changed in both.
    const QRectF r(i * (kStar + 2), 0, kStar, kStar);
    const bool filled = i < level_;
    paintGlyph(p, r, filled ? MaterialIcon::Star : MaterialIcon::StarBorder,
               filled ? color_ : appColors().outlineVariant);
  }
}

QuestOverallCard::QuestOverallCard(int done, int total, double fraction, QWidget* parent) : CardFrame(parent) {
  setObjectName(QStringLiteral("questOverallCard"));
  setFill(appColors().surfaceContainerLow);
  setBorder(appColors().outlineVariant, 1);
  setRadius(16);
  // Without the check on total, 0 of 0 would count as finished and show the praise instead of the
  // hint to start.
  const bool allDone = total >= 1 && done >= total;
  const QColor accent = allDone ? QColor(kQuestGreen) : appColors().primary;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(10);
  auto* header = new QHBoxLayout;
  header->addWidget(makeBoldLabel(QStringLiteral("Your Progress"), TextRole::TitleMedium));
  header->addStretch(1);
  auto* count = makeBoldLabel(QString::number(done) + QStringLiteral(" / ") + QString::number(total),
                              TextRole::TitleMedium);
  count->setObjectName(QStringLiteral("questOverallCount"));
  count->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(accent)));
  header->addWidget(count);
  column->addLayout(header);
  auto* bar = new QuestBar(10);
  bar->setObjectName(QStringLiteral("questOverallBar"));
  // Only the bar is limited: a fraction of 0 is drawn as 0.05 and 1.2 as 1.0, while the count
  // beside the title keeps the figures as given.
  bar->setValue(std::clamp(fraction, 0.05, 1.0), accent, appColors().surfaceContainerHighest);
  column->addWidget(bar);
  QString note;
  if (allDone) note = QStringLiteral("All done! Outstanding financial work.");
  else if (total == 0) note = QStringLiteral("Start logging transactions to unlock quests.");
  // A card under way, such as 3 of 5, has no note, and no empty label is added for it.
  if (!note.isEmpty()) {
    auto* line = makeWrappedLabel(note, TextRole::BodyMedium, !allDone);
    line->setObjectName(QStringLiteral("questOverallNote"));
    if (allDone) line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(QColor(kQuestGreen))));
    column->addWidget(line);
  }
}

QuestGroupHeader::QuestGroupHeader(const QString& title, QWidget* parent) : QLabel(title.toUpper(), parent) {
  setObjectName(QStringLiteral("questGroupHeader"));
  setAccessibleRole(this, QAccessible::Heading);
  setTextRole(this, TextRole::LabelSmall);
  // Read after the text role is set and changed only in its letter spacing, so the role's other
  // font settings stay.
  QFont f = font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  setFont(f);
  setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
  setContentsMargins(4, 12, 0, 2);
}

// The button has no parent until the caller puts it into a layout.
QWidget* makeQuestShareButton(const QString& trackId, const ShareTrackFn& onShare) {
  auto* share = makeButton(QStringLiteral("Share"), ButtonVariant::Outlined);
  share->setObjectName(QStringLiteral("questShare"));
  share->setProperty("trackId", trackId);
  share->setIcon(materialIcon(kIconShare, appColors().primary));
  share->setCursor(Qt::PointingHandCursor);
  // Id and callback are copied into the handler, since the references may no longer be valid when
  // the button is pressed. With an empty callback the button is still shown, but a press does
  // nothing.
  QObject::connect(share, &QPushButton::clicked, share, [trackId, onShare] {
    if (onShare) onShare(trackId);
  });
  return share;
}

QuestTrophyTile::QuestTrophyTile(const QString& trackId, const ShareTrackFn& onShare, QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("questTrophyTile"));
  // An id that is not found still gives a tile: primary colour, the id itself as name, an empty
  // subtitle and level 1.
  const std::optional<QuestTrackInfo> track = questTrack(trackId);
  const QColor color = track ? QColor::fromRgba(track->rgb) : appColors().primary;
  QColor tint = color;
  tint.setAlphaF(0.10f);
  setFill(tint);
  setRadius(14);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(12);
  QColor disc = color;
  disc.setAlphaF(0.18f);
  row->addWidget(makeIconTile(kIconTrophy, 40, 20, disc, color, 22));
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  auto* name = makeBoldLabel(track ? track->label : trackId, TextRole::TitleSmall);
  name->setWordWrap(true);
  text->addWidget(name);
  text->addWidget(makeWrappedLabel(track ? track->subtitle : QString(), TextRole::BodySmall, true));
  text->addWidget(new QuestDifficultyBadge(track ? track->level : 1, color));
  row->addLayout(text, 1);
  row->addWidget(makeQuestShareButton(trackId, onShare), 0, Qt::AlignVCenter);
}

}  // namespace cw
