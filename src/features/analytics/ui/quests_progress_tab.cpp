/*
 * Shows quest progress as one scrolling column that is rebuilt whenever the watched quest rows
 * change. The constructor builds an empty view and then subscribes; each value goes through
 * rebuild(), which derives data_ from the rows and replaces content_ as a whole. Share buttons on
 * the cards lead back to shareTrack().
 */
#include "features/analytics/ui/quests_progress_tab.h"

#include <QVBoxLayout>

#include "core/database/app_database.h"
#include "core/database/daos/quest_dao.h"
#include "core/update/service_endpoints.h"
#include "features/analytics/ui/components/quest_difficulty_badge.h"
#include "features/analytics/ui/components/quest_list_widgets.h"
#include "features/analytics/ui/components/quest_track_card.h"
#include "features/quests/quest_groups.h"
#include "shared/widgets/share_service.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// Passing no share service leaves the choice to shareTrack(), which looks up the shared one at the
// time of the click.
QuestsProgressTab::QuestsProgressTab(AppDatabase& db, QWidget* parent)
    : QuestsProgressTab(db, ServiceEndpoints::fromBuild().productSite, nullptr, parent) {}

QuestsProgressTab::QuestsProgressTab(AppDatabase& db, QString webAddress, ShareService* share, QWidget* parent)
    : QWidget(parent), webAddress_(std::move(webAddress)), share_(share) {
  setObjectName(QStringLiteral("QuestsProgressTab"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* holder = new QWidget;
  body_ = new QVBoxLayout(holder);
  body_->setContentsMargins(16, 16, 16, 24);
  outer->addWidget(makeScrollArea(holder));
  // The callbacks below hold a plain `this`, so the subscription must not outlive the tab. sub_ is
  // the last member declared and is therefore destroyed first.
  rebuild({});  // an empty list until the first value
  // A failing query leaves the view built from an empty list.
  sub_ = db.dao<QuestDao>().watchVisibleQuests(
      [this](const std::vector<QuestStateData>& rows) { rebuild(rows); },
      [this](const std::exception&) { rebuild({}); });
}

void QuestsProgressTab::shareTrack(const QString& trackId) {
  ShareService* service = share_ ? share_ : shareService();
  // With no service at all, sharing silently does nothing.
  if (service) service->shareText(this, questShareText(trackId, webAddress_));
}

void QuestsProgressTab::rebuild(const std::vector<QuestStateData>& rows) {
  data_ = QuestsProgressData::from(rows);
  // The old content leaves the layout at once but is deleted only from the event loop, so a
  // handler of one of its widgets that is still running keeps a valid object.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  const ShareTrackFn onShare = [this](const QString& trackId) { shareTrack(trackId); };

  column->addWidget(new QuestOverallCard(data_.done, data_.total, data_.fraction));
  if (!data_.completedTracks.isEmpty()) column->addWidget(new QuestTrophyCaseCard(data_.completedTracks, onShare));

  auto* heading = new QVBoxLayout;
  heading->setSpacing(2);
  heading->setContentsMargins(4, 8, 0, 0);
  heading->addWidget(makeBoldLabel(QStringLiteral("Financial Journey"), TextRole::TitleMedium));
  heading->addWidget(makeWrappedLabel(
      QStringLiteral("Five levels of mastery -- complete each track to unlock the next."), TextRole::BodySmall, true));
  column->addLayout(heading);
  // Every track gets a card, even one without rows.
  for (const QuestTrackInfo& track : questTracks())
    column->addWidget(new QuestTrackCard(track, trackRows(data_.track, track.id), onShare));

  auto checklist = [column](const QString& title, const std::vector<QuestStateData>& quests) {
    // An empty group leaves out its heading too.
    if (quests.empty()) return;
    column->addWidget(new QuestGroupHeader(title));
    for (const QuestStateData& q : quests) column->addWidget(new QuestRow(q));
  };
  checklist(QStringLiteral("Getting Started"), data_.base);
  checklist(QStringLiteral("Weekly Tasks"), data_.weekly);
  checklist(QStringLiteral("Unlocked Challenges"), data_.conditional);
  column->addStretch(1);
  body_->addWidget(content_);
}

}  // namespace cw
