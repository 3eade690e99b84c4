/*
 * Shows the quests as a draggable sheet of grouped lines and leads a tapped quest to the form,
 * section or route that serves it. Two live queries feed the sheet: one drives the count and the
 * bar, the other delivers the rows, and each delivery of rows rebuilds the whole list. Tiles hold
 * a copy of their quest and report taps and note toggles by signal. The sheet remembers which
 * notes are open, so that a rebuild can restore them. A tap finishes the enclosing overlay first
 * and then calls the matching target with the window as context.
 */
#include "features/quests/ui/quest_list_sheet.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "shared/navigation/ui/app_navigator.h"
#include "core/database/app_database.h"
#include "features/quests/quest_education.h"
#include "features/quests/ui/quest_widgets.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/sheet_grip.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Ids with a form or section of their own are matched first; the rest ask routeForQuest(). An id
// that has neither, or whose target is unset, does nothing.
void openQuestTarget(QWidget* context, const QString& id, const QuestTargets& targets) {
  // Calling an empty std::function throws std::bad_function_call, so an unset target is skipped
  // here.
  auto call = [context](const std::function<void(QWidget*)>& target) {
    if (target) target(context);
  };
  if (id == u"base_log_expense") return call(targets.openExpenseForm);
  if (id == u"base_log_income" || id == u"weekly_log_income") return call(targets.openPaycheckForm);
  if (id == u"cc_log_first_charge") return call(targets.openCcChargeForm);
  if (id == u"base_add_bank" || id == u"weekly_update_bank") return call(targets.openBankAccounts);
  // pushRoute takes the route as a second argument and so cannot go through the helper above; it
  // needs its own check for an unset target.
  if (const std::optional<QString> route = routeForQuest(id); route && targets.pushRoute)
    targets.pushRoute(context, *route);
}

}  // namespace

QuestTargets QuestTargets::standard() {
  QuestTargets t;
  // The forms and the section belong to other features, which register them by name.
  t.openExpenseForm = [](QWidget* context) { ScreenRegistry::open(QStringLiteral("ExpenseForm"), context); };
  t.openPaycheckForm = [](QWidget* context) { openNewPaycheckForm(context); };
  t.openCcChargeForm = [](QWidget* context) { ScreenRegistry::open(QStringLiteral("CcChargeForm"), context); };
  t.openBankAccounts = [](QWidget* context) {
    ScreenRegistry::open(QStringLiteral("AccountsSection"), context,
                         {{QStringLiteral("section"), QStringLiteral("bankAccounts")}});
  };
  // The navigator is looked up at the moment of the push, not when the targets are built. With no
  // root navigator the push is dropped.
  t.pushRoute = [](QWidget*, const QString& route) {
    if (auto* nav = AppNavigator::root()) nav->pushNamed(route);
  };
  return t;
}

// Tile -----------------------------------------------------------------------

QuestTile::QuestTile(const QuestStateData& quest, bool noteOpen, QWidget* parent)
    : QWidget(parent), quest_(quest), noteOpen_(noteOpen) {
  setObjectName(QStringLiteral("questTile"));
  const bool done = quest.completed == 1;
  const bool track = quest.questType == kQuestTypeTrack;
  // A done tile keeps the normal cursor, matching mouseReleaseEvent(), which sends no tap for it.
  if (!done) setCursor(Qt::PointingHandCursor);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 6, 0, 6);
  column->setSpacing(6);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(makeQuestCheck(done, 22), 0, Qt::AlignVCenter);
  auto* label = makeWrappedLabel(questListLabel(quest), TextRole::BodyLarge);
  label->setObjectName(QStringLiteral("questLabel"));
  styleQuestTitle(label, done);
  row->addWidget(label, 1);
  if (track) {
    auto* info = makeIconButton(MaterialIcon::InfoOutline, QStringLiteral("Why this matters"), true,
                                appColors().outline);
    info->setObjectName(QStringLiteral("questNoteToggle"));
    connect(info, &QToolButton::clicked, this, &QuestTile::toggleNote);
    noteButton_ = info;
    row->addWidget(info, 0, Qt::AlignVCenter);
  }
  column->addLayout(row);
  // The note goes into the column after the row, so it opens below the label. Only track quests
  // get one; note_ and noteButton_ stay null on the others.
  if (track) {
    auto* note = new QFrame;
    note->setObjectName(QStringLiteral("questNote"));
    note->setStyleSheet(QStringLiteral("QFrame#questNote { background: %1; border-radius: 12px; }")
                            .arg(cssColor(appColors().primaryContainer)));
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(12, 10, 12, 10);
    noteRow->setSpacing(10);
    auto* school = new QLabel;
    school->setPixmap(materialPixmap(MaterialIcon::School, 16, appColors().onPrimaryContainer, devicePixelRatioF()));
    noteRow->addWidget(school, 0, Qt::AlignTop);
    auto* text = makeWrappedLabel(questInfo(quest.questId).explanation, TextRole::BodyMedium);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().onPrimaryContainer)));
    noteRow->addWidget(text, 1);
    auto* indent = new QHBoxLayout;
    // The left margin lines the note up with the label: 22 for the check plus 12 of row spacing
    // makes 34. Change it together with those two.
    indent->setContentsMargins(34, 0, 0, 0);
    indent->addWidget(note);
    column->addLayout(indent);
    note_ = note;
  }
  if (track) {
    // toggleNote() flips the flag, so it is seeded with the opposite: for noteOpen = true it
    // starts false and ends true. Visibility and icon are thus set in one place. The signal sent
    // during this call reaches nobody, because connections can only be made once the constructor
    // has returned.
    noteOpen_ = !noteOpen;
    toggleNote();
  } else {
    // A tile without a note never counts as open, whatever the caller passed.
    noteOpen_ = false;
  }
}

void QuestTile::toggleNote() {
  // This check also covers noteButton_, which is set under the same condition as note_ in the
  // constructor.
  if (!note_) return;
  noteOpen_ = !noteOpen_;
  note_->setVisible(noteOpen_);
  static_cast<QToolButton*>(noteButton_)
      ->setIcon(materialIcon(noteOpen_ ? MaterialIcon::ExpandLess : MaterialIcon::InfoOutline, appColors().outline));
  Q_EMIT noteToggled(quest_.questId, noteOpen_);
}

// QWidget's default handler ignores a press, which would hand it on to the parent. Accepting it
// keeps the gesture here, so the release arrives at this tile.
void QuestTile::mousePressEvent(QMouseEvent* e) { e->accept(); }

// A tap counts on release, with the left button and with the pointer still inside the tile;
// dragging off before letting go cancels it. A done quest takes the release but emits nothing.
void QuestTile::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
  if (quest_.completed == 1) return;
  Q_EMIT tapped(quest_.questId);
}

// Sheet ----------------------------------------------------------------------

QuestListSheet::QuestListSheet(AppDatabase& db, QuestTargets targets, QWidget* parent)
    : QWidget(parent), db_(db), targets_(std::move(targets)) {
  setObjectName(QStringLiteral("QuestListSheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 4, 20, 0);
  column->setSpacing(8);
  // The grip holds no height of its own: it reads and writes the sheet's fraction through these
  // two callbacks, so the limits in setHeightFraction() apply to every drag.
  column->addWidget(new DragSheetGrip(
      this, [this] { return heightFraction(); }, [this](double f) { setHeightFraction(f); }));

  auto* header = new QHBoxLayout;
  header->addWidget(makeBoldLabel(QStringLiteral("Your Progress"), TextRole::TitleLarge));
  header->addStretch(1);
  count_ = makeLabel(QStringLiteral("0 / 0"), TextRole::TitleMedium);
  count_->setObjectName(QStringLiteral("questCount"));
  count_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
  header->addWidget(count_);
  column->addLayout(header);
  bar_ = new QuestBar(8);
  bar_->setObjectName(QStringLiteral("questBar"));
  column->addWidget(bar_);
  allDone_ = makeLabel(QStringLiteral("All done! 🎉"), TextRole::TitleSmall);
  allDone_->setObjectName(QStringLiteral("questAllDone"));
  allDone_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(cssColor(QColor(kQuestGreen))));
  allDone_->hide();
  column->addWidget(allDone_);
  column->addSpacing(4);
  column->addWidget(makeDivider());

  auto* holder = new QWidget;
  body_ = new QVBoxLayout(holder);
  body_->setContentsMargins(0, 8, 0, 16);
  body_->setSpacing(4);
  column->addWidget(makeScrollArea(holder), 1);
  // Fill the sheet once before subscribing, so it has its zero count and spinner even if no query
  // ever delivers.
  showProgress({});
  showRows({});

  // Subscribe last: the callbacks write to count_, bar_, allDone_ and body_, which must exist by
  // then.
  QuestDao& quests = db_.dao<QuestDao>();
  // A failing query leaves the bar at zero and the list on its spinner.
  progressSub_ = quests.watchProgress([this](const QuestProgress& p) { showProgress(p); },
                                      [](const std::exception&) {});
  rowsSub_ = quests.watchVisibleQuests([this](const std::vector<QuestStateData>& rows) { showRows(rows); },
                                       [](const std::exception&) {});
}

void QuestListSheet::setHeightFraction(double fraction) {
  // Values outside the range stop at its ends: 0.97 becomes 0.92 and 0.10 becomes 0.40.
  fraction_ = std::clamp(fraction, kMinFraction, kMaxFraction);
  relayoutSheet(this);
}

QSize QuestListSheet::sizeHint() const {
  // Without a parent, window() returns the sheet itself, and a height taken from its own height
  // would feed back into itself; the fixed 560 is used then. Inside a window 1000 high, the
  // initial 0.65 gives 650.
  const QWidget* w = window();
  const int height = w && w != this ? int(w->height() * fraction_) : 560;
  return {640, height};
}

void QuestListSheet::showProgress(const QuestProgress& p) {
  progress_ = p;
  // The total must be above zero, since 0 of 0 would otherwise pass as all done.
  const bool allDone = p.total > 0 && p.completed >= p.total;
  count_->setText(QString::number(p.completed) + QStringLiteral(" / ") + QString::number(p.total));
  bar_->setValue(p.displayFraction(), allDone ? QColor(kQuestGreen) : appColors().primary,
                 appColors().surfaceContainerHighest);
  allDone_->setVisible(allDone);
}

void QuestListSheet::showRows(const std::vector<QuestStateData>& rows) {
  // No rows means no groups, and the list shows the spinner instead, both before the first
  // delivery and after an empty one.
  groups_ = rows.empty() ? std::vector<QuestGroupData>{} : buildQuestGroups(rows);
  // Hiding and unparenting takes the old list out of view and out of the layout at once. Its
  // deletion waits for the event loop, so a tile whose handler is still running is not destroyed
  // under it.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = new QWidget;
  auto* list = new QVBoxLayout(content_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(16);
  if (rows.empty()) {
    list->addSpacing(40);
    list->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignHCenter);
  }
  for (const QuestGroupData& group : groups_) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("questGroup"));
    box->setProperty("groupTitle", group.title);
    auto* g = new QVBoxLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(0);
    auto* title = makeLabel(group.title, TextRole::LabelLarge, true);
    g->addWidget(title);
    for (const QuestStateData& quest : group.quests) {
      // The tile is new on each delivery; the set of ids carries the open notes over from the
      // tiles it replaces.
      auto* tile = new QuestTile(quest, openNotes_.contains(quest.questId));
      connect(tile, &QuestTile::tapped, this, &QuestListSheet::onQuestTap);
      // Connected after construction, so the toggle a tile makes while being built does not come
      // back here; later toggles keep the set in step.
      connect(tile, &QuestTile::noteToggled, this, [this](const QString& id, bool open) {
        if (open) openNotes_.insert(id);
        else openNotes_.remove(id);
      });
      g->addWidget(tile);
    }
    list->addWidget(box);
  }
  // The stretch takes up the spare height, so a short list stays at the top.
  list->addStretch(1);
  body_->addWidget(content_);
}

void QuestListSheet::onQuestTap(const QString& questId) {
  // Fetch the window before finishing the overlay: it is the context for the target and must not
  // depend on where the sheet sits afterwards. targets_ is still read after finish(), so the sheet
  // has to outlive that call.
  QWidget* window = this->window();
  if (ModalOverlay* overlay = ModalOverlay::enclosing(this)) overlay->finish();
  openQuestTarget(window, questId, targets_);
}

}  // namespace cw
