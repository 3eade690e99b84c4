/*
 * Builds the card of one quest track and the trophy case that gathers the completed ones. The
 * track card counts its finished rows first, and that result decides border, header icon, colours
 * and whether a footer with a share button appears. Both cards are laid out entirely in their
 * constructors from the data passed in, so a changed quest needs a new card. The trophy case
 * leaves the look of each track to its tile and passes the share callback on.
 */
#include "features/analytics/ui/components/quest_track_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "features/analytics/quests_progress.h"
#include "features/analytics/ui/components/quest_list_widgets.h"
#include "features/quests/ui/quest_widgets.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The small square with a quest's place in its track.
QLabel* makeOrderChip(int position, const QColor& color) {
  auto* chip = makeBoldLabel(QString::number(position), TextRole::LabelSmall);
  chip->setAlignment(Qt::AlignCenter);
  chip->setFixedSize(20, 20);
  chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 5px;")
                          .arg(cssColor(color), cssColor(withAlpha(color, 0.15f))));
  return chip;
}

}  // namespace

QuestTrackCard::QuestTrackCard(const QuestTrackInfo& track, const std::vector<QuestStateData>& rows,
                               const ShareTrackFn& onShare, QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("questTrackCard"));
  setProperty("trackId", track.id);
  // An rgb of 0 stands for no colour of its own and falls back to the primary one. fromRgba also
  // takes the alpha from the value, so a colour given without its alpha bits would be invisible.
  const QColor color = track.rgb ? QColor::fromRgba(track.rgb) : appColors().primary;
  const int n = int(rows.size());
  const int done = int(std::count_if(rows.begin(), rows.end(), [](const QuestStateData& r) { return r.completed == 1; }));
  // A track without rows is not complete, although 0 of 0 would pass the second test; it gets
  // neither trophy nor share button.
  complete_ = n >= 1 && done >= n;
  const QColor green(kQuestGreen);
  setFill(appColors().surfaceContainerLow);
  setBorder(complete_ ? withAlpha(green, 0.5f) : appColors().outlineVariant, complete_ ? 1.5 : 1);
  setRadius(16);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(18, 14, 18, 14);
  column->setSpacing(10);
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  if (complete_) {
    auto* trophy = new QLabel;
    trophy->setObjectName(QStringLiteral("questTrackTrophy"));
    trophy->setPixmap(materialPixmap(kIconTrophy, 22, color, devicePixelRatioF()));
    header->addWidget(trophy, 0, Qt::AlignTop);
  } else {
    auto* dot = new QLabel;
    dot->setPixmap(materialPixmap(MaterialIcon::FilledCircle, 10, color, devicePixelRatioF()));
    // The dot of 10 is centred in a square of 22, the size of the trophy, so the names begin at
    // the same place in both states.
    dot->setFixedSize(22, 22);
    dot->setAlignment(Qt::AlignCenter);
    header->addWidget(dot, 0, Qt::AlignTop);
  }
  auto* names = new QVBoxLayout;
  names->setSpacing(0);
  // Both wrap, so a narrow window never clips the card.
  auto* name = makeBoldLabel(track.label, TextRole::TitleMedium);
  name->setWordWrap(true);
  names->addWidget(name);
  names->addWidget(makeWrappedLabel(track.subtitle, TextRole::BodySmall, true));
  header->addLayout(names, 1);
  header->addWidget(new QuestDifficultyBadge(track.level, color), 0, Qt::AlignVCenter);
  countText_ = QString::number(done) + u'/' + QString::number(n);
  auto* count = makeBoldLabel(countText_, TextRole::LabelLarge);
  count->setObjectName(QStringLiteral("questTrackCount"));
  if (complete_) count->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(green)));
  header->addWidget(count, 0, Qt::AlignVCenter);
  column->addLayout(header);

  auto* bar = new QuestBar(6);
  bar->setObjectName(QStringLiteral("questTrackBar"));
  // Avoids dividing by zero for a track without rows. The cast matters as well: 2 of 5 gives 0.4,
  // where whole numbers would give 0.
  const double fraction = n == 0 ? 0.0 : double(done) / n;
  // A track with nothing done still shows 5 percent of the bar, while the count beside the names
  // says 0.
  bar->setValue(std::clamp(fraction, 0.05, 1.0), complete_ ? green : color, withAlpha(color, 0.15f));
  column->addWidget(bar);

  // Rows appear in the order they were passed in, and the chip numbers follow that order, so the
  // caller must sort them beforehand.
  for (int i = 0; i < n; ++i) {
    const QuestStateData& row = rows[size_t(i)];
    const bool rowDone = row.completed == 1;
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(makeQuestCheck(rowDone, 20));
    line->addWidget(makeOrderChip(i + 1, color));
    auto* title = makeWrappedLabel(questRowTitle(row), TextRole::BodyMedium);
    title->setObjectName(QStringLiteral("questTrackRowTitle"));
    styleQuestTitle(title, rowDone);
    line->addWidget(title, 1);
    column->addLayout(line);
  }

  // The same flag that turned the border green adds the footer, so a track can be shared from this
  // card only when all its rows are done.
  if (complete_) {
    column->addWidget(makeDivider());
    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    auto* trophy = new QLabel;
    trophy->setPixmap(materialPixmap(kIconTrophy, 18, green, devicePixelRatioF()));
    footer->addWidget(trophy);
    auto* line = makeBoldLabel(track.label + QStringLiteral(" track complete!"), TextRole::LabelLarge);
    line->setWordWrap(true);
    line->setObjectName(QStringLiteral("questTrackComplete"));
    line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(green)));
    footer->addWidget(line, 1);
    footer->addWidget(makeQuestShareButton(track.id, onShare));
    column->addLayout(footer);
  }
}

QuestTrophyCaseCard::QuestTrophyCaseCard(const QStringList& completedTracks, const ShareTrackFn& onShare,
                                         QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("questTrophyCase"));
  // This QColor constructor ignores the alpha bits and gives an opaque colour; the lighter shades
  // for fill, border and chip come from withAlpha.
  const QColor amber(0xFFFFB300);
  setFill(withAlpha(amber, 0.08f));
  setBorder(withAlpha(amber, 0.45f), 1);
  setRadius(16);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(18, 14, 18, 16);
  column->setSpacing(8);
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  auto* trophy = new QLabel;
  trophy->setPixmap(materialPixmap(kIconTrophy, 24, amber, devicePixelRatioF()));
  header->addWidget(trophy);
  header->addWidget(makeBoldLabel(QStringLiteral("Trophy Case"), TextRole::TitleMedium));
  header->addStretch(1);
  // The 5 is fixed text and only the first number is counted: two ids give "2 / 5".
  auto* chip = makeBoldLabel(QString::number(completedTracks.size()) + QStringLiteral(" / 5"), TextRole::LabelMedium);
  chip->setObjectName(QStringLiteral("questTrophyCount"));
  chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 2px 10px;")
                          .arg(cssColor(appColors().onSurface), cssColor(withAlpha(amber, 0.25f))));
  header->addWidget(chip);
  column->addLayout(header);
  column->addWidget(
      makeWrappedLabel(QStringLiteral("These levels are fully complete. Share your achievement!"), TextRole::BodyMedium,
                       true));
  // One tile for each id, in list order; a repeated id would be shown and counted twice. An empty
  // list leaves only the heading and the text.
  for (const QString& id : completedTracks) column->addWidget(new QuestTrophyTile(id, onShare));
}

}  // namespace cw
