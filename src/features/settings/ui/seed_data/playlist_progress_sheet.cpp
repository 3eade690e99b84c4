/*
 * Runs one seed playlist, draws its progress as a list of rows and unlocks the closing button at
 * the end. The constructor makes one pending step per section, draws the sheet and starts the run
 * on a later event loop turn. The run reports through a listener: a section event replaces its
 * step, an error outside a section sets the failure flag, and the end marks the sheet finished.
 * Each handler changes the state first and then calls refresh(), which redraws from steps_,
 * hadError_ and finished_.
 */
#include "features/settings/ui/seed_data/playlist_progress_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/error_logger.h"
#include "base/errors.h"

#include "features/settings/seed_section_labels.h"
#include "features/settings/ui/seed_data/seed_ui_parts.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr QRgb kDoneGreen = 0xFF4CAF50;

// One line of text, cut with an ellipsis to the width it is given.
class PlaylistElidedLabel : public QLabel {
 public:
  explicit PlaylistElidedLabel(const QString& text) : full_(text) {
    setToolTip(text);
    setMinimumWidth(40);
    // With Ignored the layout disregards the text's own width, so a long message can't widen the
    // sheet, and the new text set in resizeEvent doesn't ask for another width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(text);
  }
  QString fullText() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    // Cuts from full_ and not from the text on show, so words come back when the label gets wider.
    setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
  }

 private:
  QString full_;
};

// One section's line: marker, label (struck through once done), message.
QWidget* playlistStepRow(const PlaylistProgressSheet::Step& step, const QColor& accent) {
  const ColorScheme& c = appColors();
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("seedStep"));
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(4);
  auto* line = new QHBoxLayout;
  line->setSpacing(10);
  QWidget* marker;
  // No value means the section is still pending; this test comes first because the next branches
  // dereference the optional.
  if (!step.state) {
    marker = new IconView(MaterialIcon::RadioButtonUnchecked, 18, c.outline);
  } else if (*step.state == SeedStepState::running) {
    marker = new BusySpinner(16, accent);
  } else if (*step.state == SeedStepState::done) {
    marker = new IconView(MaterialIcon::CheckCircle, 18, QColor::fromRgba(kDoneGreen));
  } else {
    marker = new IconView(MaterialIcon::ErrorOutline, 18, c.error);
  }
  marker->setObjectName(QStringLiteral("seedStepMarker"));
  marker->setFixedWidth(18);
  line->addWidget(marker, 0, Qt::AlignVCenter);
  QLabel* label = makeLabel(seedSectionLabel(step.section), TextRole::BodySmall);
  label->setObjectName(QStringLiteral("seedStepLabel"));
  // An empty optional equals no state, so a pending step needs no extra check here.
  if (step.state == SeedStepState::done) {
    QFont f = label->font();
    f.setStrikeOut(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1; text-decoration: line-through;").arg(c.outline.name()));
  }
  line->addWidget(label, 0, Qt::AlignVCenter);
  if (!step.message.isEmpty()) {
    auto* message = new PlaylistElidedLabel(step.message);
    setTextRole(message, TextRole::LabelSmall);
    message->setObjectName(QStringLiteral("seedStepMessage"));
    message->setStyleSheet(QStringLiteral("color: %1;").arg(c.error.name()));
    line->addWidget(message, 1, Qt::AlignVCenter);
  } else {
    // With no message to fill the line, the stretch takes the spare width and keeps marker and
    // label at the left.
    line->addStretch(1);
  }
  column->addLayout(line);
  if (step.state == SeedStepState::running) {
    auto* bar = new QProgressBar;
    // Minimum and maximum both 0 make this a busy indicator: an event tells a section's state, not
    // how much of it is done.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; max-height: 3px; border-radius: 1px; }"
                                      "QProgressBar::chunk { background: %2; }")
                           .arg(c.surfaceContainerHighest.name(), accent.name()));
    auto* indent = new QHBoxLayout;
    // 18 for the marker plus 10 of spacing, so the bar starts under the label.
    indent->setContentsMargins(28, 0, 0, 0);
    indent->addWidget(bar);
    column->addLayout(indent);
  }
  return row;
}

}  // namespace

PlaylistProgressSheet::PlaylistProgressSheet(const SeedPlaylistDef& def, const SeedRunStarter& start,
                                             std::function<void(bool)> onComplete, QWidget* parent)
    : QWidget(parent), def_(def), onComplete_(std::move(onComplete)) {
  setObjectName(QStringLiteral("playlistProgressSheet"));
  // The order must stay that of def_.sections, which is also the list given to `start`: an event's
  // index picks its step by position.
  for (SeedSection s : def_.sections) steps_.push_back({s, std::nullopt, {}});

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 24);
  column->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  icon_ = new IconView(seedPlaylistGlyph(def_.icon), 20, QColor::fromRgba(def_.color));
  head->addWidget(icon_);
  head->addWidget(makeBoldLabel(def_.name, TextRole::TitleMedium), 1);
  progress_ = makeLabel(QString(), TextRole::LabelLarge);
  progress_->setObjectName(QStringLiteral("seedProgress"));
  progress_->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
  head->addWidget(progress_);
  column->addLayout(head);
  stepColumn_ = new QVBoxLayout;
  stepColumn_->setSpacing(2);
  column->addLayout(stepColumn_);
  result_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  result_->setObjectName(QStringLiteral("seedResult"));
  QFont bold = result_->font();
  bold.setWeight(QFont::DemiBold);
  result_->setFont(bold);
  result_->setVisible(false);
  column->addWidget(result_);
  button_ = makeButton(QStringLiteral("Running..."), ButtonVariant::Filled);
  button_->setObjectName(QStringLiteral("seedSheetButton"));
  button_->setMinimumHeight(40);
  connect(button_, &QPushButton::clicked, this, [this] {
    if (finished_) Q_EMIT closeRequested();
  });
  column->addWidget(button_);
  // First draw, with every step pending; all the widgets above have to exist for it.
  refresh();

  // Turns null when the sheet is destroyed, so a report that arrives after that is dropped.
  QPointer<PlaylistProgressSheet> self(this);
  SeedRunListener listener{[self](const SeedProgressEvent& e) {
                             if (self) self->onEvent(e);
                           },
                           [self](const QString& m) {
                             if (self) self->onStreamError(m);
                           },
                           [self] {
                             if (self) self->onEnd();
                           }};
  // A run that cannot start (no open session) ends at once as a failure, so
  // the sheet can still be closed.
  QTimer::singleShot(0, this, [this, start, listener = std::move(listener)]() mutable {
    // This runs after the constructor has returned, so `start`, which came in by reference, is
    // held as a copy. With the sheet as the timer's context, nothing starts if the sheet is
    // destroyed first.
    try {
      run_ = start(def_.sections, std::move(listener));
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("PlaylistProgressSheet.run"), e);
      // The flag has to be set before onEnd(), which reports !hadError_; the other way round, a
      // run that never started would be reported as a success. The exception's text goes to the
      // log, while the sheet shows its general failure line.
      onStreamError(errorMessage(e));
      onEnd();
    }
  });
}

PlaylistProgressSheet::~PlaylistProgressSheet() = default;

QString PlaylistProgressSheet::progressText() const {
  int done = 0;
  // Counts only sections that ended well. With five sections, three done, one failed and one
  // pending, the text is "3 / 5", so a run with a failed section ends below its total.
  for (const Step& s : steps_)
    if (s.state == SeedStepState::done) ++done;
  return QStringLiteral("%1 / %2").arg(done).arg(steps_.size());
}

void PlaylistProgressSheet::onEvent(const SeedProgressEvent& e) {
  // An index outside the list is ignored, so it can't write past steps_.
  if (e.index < 0 || e.index >= int(steps_.size())) return;
  steps_[size_t(e.index)] = {e.section, e.state, e.message};
  // Nothing sets this back: one failed section makes the whole run a failure, even if later ones
  // succeed.
  if (e.state == SeedStepState::error) hadError_ = true;
  refresh();
}

// A failure outside a section (the loan link) counts as an error of the run.
void PlaylistProgressSheet::onStreamError(const QString&) {
  hadError_ = true;
  refresh();
}

// finished_ is set before refresh() so that the result line appears and the button unlocks. The
// callback comes last, when the sheet already shows the outcome.
void PlaylistProgressSheet::onEnd() {
  run_.reset();
  finished_ = true;
  refresh();
  if (onComplete_) onComplete_(!hadError_);
}

void PlaylistProgressSheet::refresh() {
  const ColorScheme& c = appColors();
  // After an error the head icon turns to the error colour, and so do the spinner and bar of a
  // section that is still running.
  const QColor accent = hadError_ ? c.error : QColor::fromRgba(def_.color);
  icon_->setColor(accent);
  progress_->setText(progressText());
  // takeAt() hands over the layout item but not the row widget in it, so both need freeing.
  // deleteLater() frees the row only back in the event loop; hiding and detaching it first keeps
  // old rows from staying in the sheet beside the new ones.
  while (QLayoutItem* item = stepColumn_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
  for (const Step& s : steps_) stepColumn_->addWidget(playlistStepRow(s, accent));
  if (finished_) {
    // isHidden() reads the label's own flag, which the constructor set, so this is true only on
    // the first refresh after the end. The outcome is thus announced once, and after its text is
    // set, because the announcement reads it from the label.
    const bool news = result_->isHidden();
    result_->setVisible(true);
    if (hadError_) {
      result_->setText(QStringLiteral("An error occurred -- some data may be incomplete."));
      result_->setStyleSheet(QStringLiteral("color: %1;").arg(c.error.name()));
    } else {
      result_->setText(def_.name + QStringLiteral(" seeded successfully!"));
      result_->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(kDoneGreen).name()));
    }
    if (news) announceMessage(result_, result_->text());
  }
  button_->setEnabled(finished_);
  button_->setText(!finished_  ? QStringLiteral("Running...")
                   : hadError_ ? QStringLiteral("Close")
                               : QStringLiteral("Done"));
  button_->setStyleSheet(
      finished_ && hadError_
          ? QStringLiteral("QPushButton { background: %1; color: %2; }").arg(c.error.name(), c.onError.name())
          : QString());
}

void openPlaylistProgressSheet(QWidget* context, const SeedPlaylistDef& def, const SeedRunStarter& start,
                               std::function<void(bool)> onComplete) {
  auto* sheet = new PlaylistProgressSheet(def, start, std::move(onComplete));
  OverlayOptions o = OverlayOptions::bottomSheet();
  // With both other ways out turned off, closeRequested is what ends the overlay here, and the
  // button emits it only once finished_ is set.
  o.barrierDismissible = false;
  o.escapeDismisses = false;
  ModalOverlay* overlay = ModalOverlay::open(context, sheet, o);
  // The overlay is the context object, so the connection goes when the overlay does and the
  // captured pointer isn't used after that.
  QObject::connect(sheet, &PlaylistProgressSheet::closeRequested, overlay, [overlay] { overlay->finish(); });
}

}  // namespace cw
