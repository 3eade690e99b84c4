/*
 * Lets the user hide or show quests, one by one or by whole track. load() reads the track quests
 * from the database and groups them by track key, and rebuild() turns the groups into one card per
 * known track. A switch writes its change to the database first and then runs load() again, so the
 * cards follow the stored state rather than the clicked one. If the write fails, rebuild() alone
 * redraws from the groups still held in groups_.
 */
#include "features/settings/ui/quests_settings_screen.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/database/daos/quest_dao.h"
#include "core/error_logger.h"
#include "features/settings/ui/components/settings_icons.h"
#include "features/settings/ui/settings_support.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The first text is the key matched against a quest's questTrack, the second the card title. The
// order here is the order of the cards, and a group whose key is not listed gets no card.
const std::vector<std::pair<QString, QString>>& QuestsSettingsScreen::tracks() {
  static const std::vector<std::pair<QString, QString>> all = {
      {QStringLiteral("starter"), QStringLiteral("Starter")},
      {QStringLiteral("builder"), QStringLiteral("Builder")},
      {QStringLiteral("manager"), QStringLiteral("Manager")},
      {QStringLiteral("wealth_builder"), QStringLiteral("Wealth Builder")},
      {QStringLiteral("fire"), QStringLiteral("Financial Independence")},
  };
  return all;
}

// An id without an entry is returned unchanged, so a quest added elsewhere still gets a row,
// labelled with its raw id until a text is added here.
QString QuestsSettingsScreen::questLabel(const QString& questId) {
  static const std::map<QString, QString> labels = {
      {QStringLiteral("track_starter_expense"), QStringLiteral("Log your first expense")},
      {QStringLiteral("track_starter_paycheck"), QStringLiteral("Log your first paycheck")},
      {QStringLiteral("track_starter_goal"), QStringLiteral("Create a savings goal")},
      {QStringLiteral("track_starter_budget"), QStringLiteral("Set a budget")},
      {QStringLiteral("track_starter_networth"), QStringLiteral("Check your net worth")},
      {QStringLiteral("track_builder_7days"), QStringLiteral("Log expenses for 7 days")},
      {QStringLiteral("track_builder_30days"), QStringLiteral("Log expenses for 30 days")},
      {QStringLiteral("track_builder_goal25"), QStringLiteral("Reach 25% of a savings goal")},
      {QStringLiteral("track_builder_sub"), QStringLiteral("Track a subscription")},
      {QStringLiteral("track_builder_savings_rate"), QStringLiteral("Achieve a positive savings rate")},
      {QStringLiteral("track_manager_loan3"), QStringLiteral("Pay down 3 months of a loan")},
      {QStringLiteral("track_manager_emergency"), QStringLiteral("Build a 1-month emergency fund")},
      {QStringLiteral("track_manager_invest"), QStringLiteral("Log an investment")},
      {QStringLiteral("track_manager_budget"), QStringLiteral("Stay under budget for a month")},
      {QStringLiteral("track_manager_paydown"), QStringLiteral("Make an extra loan payment")},
      {QStringLiteral("track_wealth_debtfree"), QStringLiteral("Pay off a loan")},
      {QStringLiteral("track_wealth_6mo"), QStringLiteral("Build a 6-month emergency fund")},
      {QStringLiteral("track_wealth_positive"), QStringLiteral("Achieve a positive net worth")},
      {QStringLiteral("track_wealth_fire_calc"), QStringLiteral("Calculate your FIRE number")},
      {QStringLiteral("track_wealth_fire25"), QStringLiteral("Save 25x your annual expenses")},
      {QStringLiteral("track_fire_calc"), QStringLiteral("Know your FIRE number")},
      {QStringLiteral("track_fire_10pct"), QStringLiteral("Save 10% of your FIRE number")},
      {QStringLiteral("track_fire_25pct"), QStringLiteral("Save 25% of your FIRE number")},
      {QStringLiteral("track_fire_50pct"), QStringLiteral("Save 50% of your FIRE number")},
      {QStringLiteral("track_fire_fi"), QStringLiteral("Achieve financial independence")},
  };
  const auto it = labels.find(questId);
  return it == labels.end() ? questId : it->second;
}

// Index 0 of the stack is the spinner and index 1 the page; load() switches by that number. It
// also fills list_, so it has to be the last call here.
QuestsSettingsScreen::QuestsSettingsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("questsSettingsScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Quests"), true));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  stack_->addWidget(makeCentredSpinner(QStringLiteral("questsSettingsProgress")));
  auto* page = new QWidget;
  list_ = addScrollColumn(page, QMargins(16, 16, 16, 16));
  list_->setSpacing(12);
  stack_->addWidget(page);
  column->addWidget(body, 1);
  load();
}

void QuestsSettingsScreen::load() {
  // Grouped in a local map, so a failed read leaves groups_ and the cards drawn from it as they
  // were.
  std::map<QString, std::vector<QuestStateData>> groups;
  try {
    // The loop variable is a non-const reference so that each quest can be moved into its group.
    // The track key is copied out before push_back() moves the quest, and a quest without a track
    // lands under "other". Within a group the order of the query is kept.
    for (QuestStateData& q : sessionDao<QuestDao>().getAllTrackQuests())
      groups[q.questTrack.value_or(QStringLiteral("other"))].push_back(std::move(q));
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading quests"), e);
    return;  // the indicator stays
  }
  groups_ = std::move(groups);
  loaded_ = true;
  rebuild();
  stack_->setCurrentIndex(1);
}

// Builds one card: a header with the track's switch, then a row per quest. The card has no parent
// until rebuild() adds it to the list.
QWidget* QuestsSettingsScreen::trackCard(const QString& track, const QString& title,
                                         const std::vector<QuestStateData>& quests) {
  const ColorScheme& c = appColors();
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("questTrackCard"));
  // All cards share one object name, so the property tells them apart; questId does the same for
  // the quest switches.
  card->setProperty("track", track);
  // The selector limits the border to this frame. QLabel is a QFrame too, so a style without the
  // name would reach the labels inside.
  card->setStyleSheet(QStringLiteral("QFrame#questTrackCard { border: 1px solid %1; border-radius: 12px; }")
                          .arg(cssColor(c.outlineVariant)));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The first quest speaks for the whole track, which relies on all quests of a track carrying the
  // same isTrackVisible. An empty list counts as off.
  const bool trackOn = !quests.empty() && quests.front().isTrackVisible == 1;

  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 10, 16, 10);
  header->addWidget(new IconView(settings_icons::EmojiEvents, 22, c.primary));
  header->addSpacing(8);
  header->addWidget(makeBoldLabel(title, TextRole::TitleSmall), 1);
  auto* trackSwitch = new QCheckBox;
  trackSwitch->setObjectName(QStringLiteral("settingsSwitch"));
  trackSwitch->setAccessibleName(title);
  trackSwitch->setChecked(trackOn);
  // Connected after setChecked() on purpose: toggled also fires for changes made in code. The
  // other way round, building a card for a visible track would write to the database and start
  // another load().
  connect(trackSwitch, &QCheckBox::toggled, this, [this, track](bool on) { setTrackVisible(track, on); });
  header->addWidget(trackSwitch);
  column->addLayout(header);
  column->addWidget(makeDivider());

  for (size_t i = 0; i < quests.size(); ++i) {
    const QuestStateData& q = quests[i];
    // Dividers stand between rows only, so three quests get two.
    if (i > 0) {
      auto* inset = new QHBoxLayout;
      inset->setContentsMargins(16, 0, 0, 0);
      inset->addWidget(makeDivider());
      column->addLayout(inset);
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 6, 16, 6);
    QLabel* label = makeLabel(questLabel(q.questId), TextRole::BodyMedium);
    label->setObjectName(QStringLiteral("questLabel"));
    if (!trackOn) label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
    row->addWidget(label, 1);
    auto* questSwitch = new QCheckBox;
    questSwitch->setObjectName(QStringLiteral("questSwitch"));
    questSwitch->setProperty("questId", q.questId);
    questSwitch->setAccessibleName(questLabel(q.questId));
    // A quest shows as on only if its track is on as well. With isVisible 1 in a hidden track the
    // box is unchecked and, by the next line, disabled. This is display only: the signal is not
    // yet connected, so nothing is written.
    questSwitch->setChecked(q.isVisible == 1 && trackOn);
    questSwitch->setEnabled(trackOn);
    // Copied, because q refers into groups_, which load() replaces while the switch's handler is
    // still running.
    const QString id = q.questId;
    connect(questSwitch, &QCheckBox::toggled, this, [this, id](bool on) { setQuestVisible(id, on); });
    row->addWidget(questSwitch);
    column->addLayout(row);
  }
  return card;
}

// Follows the order of tracks(), not that of the map, which is sorted by key. Tracks without
// quests are skipped, so no empty card appears.
void QuestsSettingsScreen::rebuild() {
  clearLayoutLater(list_);
  list_->addWidget(makeWrappedLabel(QStringLiteral("Toggle tracks or individual quests on and off. Hidden quests will "
                                                   "not appear in the Quests tab."),
                                    TextRole::BodyMedium, true));
  for (const auto& [track, title] : tracks()) {
    const auto it = groups_.find(track);
    if (it == groups_.end() || it->second.empty()) continue;
    list_->addWidget(trackCard(track, title, it->second));
  }
  list_->addStretch(1);
}

// A track switch changes the look of every row in its card, so success reads everything again. On
// failure the box already shows the new state, and redrawing from the unchanged groups_ puts it
// back.
void QuestsSettingsScreen::setTrackVisible(const QString& track, bool visible) {
  if (runReportingErrors(this, QStringLiteral("Error saving quest settings"),
                         [&] { sessionDao<QuestDao>().setTrackVisible(track, visible); }))
    load();
  else
    rebuild();
}

// Takes the same path as setTrackVisible(), but for one quest id; the full reload also picks up
// whatever else the write changed.
void QuestsSettingsScreen::setQuestVisible(const QString& questId, bool visible) {
  if (runReportingErrors(this, QStringLiteral("Error saving quest settings"),
                         [&] { sessionDao<QuestDao>().setQuestVisible(questId, visible); }))
    load();
  else
    rebuild();
}

// Each call of the factory makes a fresh screen, whose constructor reads the quests anew; the
// route arguments are not used.
void registerQuestsSettingsScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("QuestsSettingsScreen"),
                            [](const RouteArgs&) -> QWidget* { return new QuestsSettingsScreen; });
}

}  // namespace cw
