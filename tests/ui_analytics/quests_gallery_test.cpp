// The quest journey at a narrow and a wide width, to test-output/gallery.
#include <QFontMetrics>
#include <QVBoxLayout>

#include "analytics_ui_fixture.h"
#include "features/analytics/ui/quests_progress_tab.h"
#include "features/quests/ui/quest_widgets.h"
#include "shared/widgets/share_service.h"
#include "shared/widgets/material_icons.h"

namespace cw::test {
namespace {

// Swallows the text. It is handed to the tab directly, so the pictures need no shared service to
// be set up.
struct NoShare : ShareService {
  void shareText(QWidget*, const QString&) override {}
};

class QuestsGallery : public AnalyticsUiTest {};

TEST_F(QuestsGallery, ProgressTabNarrowAndWide) {
  ensureIconFont();
  const QFontMetrics icons{QFont(iconFontFamily())};
  // A font without these glyphs would still give a picture, only with the wrong shapes in it, so
  // the test stops here before it saves one.
  ASSERT_TRUE(icons.inFontUcs4(uint(kIconTrophy)));
  ASSERT_TRUE(icons.inFontUcs4(uint(kIconShare)));
  auto& d = db();
  auto mark = [&d](const char* sql) { d.customStatement(QString::fromLatin1(sql), {}, {QStringLiteral("quest_state")}); };
  // Finishes the whole starter track, which brings up the trophy case, and leaves the builder
  // track partly done at two quests.
  mark("UPDATE quest_state SET completed = 1 WHERE quest_track = 'starter' OR quest_id IN "
       "('track_builder_7days', 'track_builder_sub', 'base_add_bank', 'base_log_expense')");
  // Shows quests outside the tracks, so that the weekly and unlocked groups also appear in the
  // picture.
  mark("UPDATE quest_state SET is_visible = 1 WHERE quest_id IN ('cc_log_first_charge', 'weekly_update_bank', "
       "'ai_ask_spending')");
  NoShare share;
  for (const auto& [width, height] : {std::pair{380, 2200}, std::pair{900, 2000}}) {
    QWidget* w = shownWindow(width, height);
    w->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QuestsProgressTab(d, QStringLiteral("https://coinwren.example"), &share));
    pumpEvents(5);
    // Pumping events does not by itself deliver deferred deletes here, so widgets the tab has
    // already replaced could still be in the picture without this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    saveGalleryShot(w, QStringLiteral("quests_progress_tab_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw::test
