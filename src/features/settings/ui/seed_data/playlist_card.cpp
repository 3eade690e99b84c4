/*
 * Draws one seed playlist as a tinted card and passes a click on its Run button to the callback
 * given at construction. The constructor builds the head row, the description and a chip per
 * section once; afterwards only the button changes. setBusy swaps the button's enabled state and
 * colours, and the screen calls it when a section starts or finishes. The card itself starts no
 * work and keeps no record of a run.
 */
#include "features/settings/ui/seed_data/playlist_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/settings/seed_section_labels.h"
#include "features/settings/ui/seed_data/seed_ui_parts.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QString playlistRgba(const QColor& c) {
  // QColor::name() gives only #rrggbb, so a see-through tint has to be written out with its alpha
  // for the style sheet. Opaque red comes out as rgba(255, 0, 0, 255).
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

}  // namespace

PlaylistCard::PlaylistCard(const SeedPlaylistDef& def, std::function<void()> onRun, QWidget* parent)
    : CardFrame(parent), color_(QColor::fromRgba(def.color)) {
  setObjectName(QStringLiteral("playlistCard"));
  setRadius(12);
  setFill(seedWithAlpha(color_, 10));
  setBorder(seedWithAlpha(color_, 80), 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(8);

  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(makeIconTile(seedPlaylistGlyph(def.icon), 40, 10, seedWithAlpha(color_, 30), color_, 22));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeBoldLabel(def.name, TextRole::TitleSmall));
  QLabel* tagline = makeWrappedLabel(def.tagline, TextRole::BodySmall);
  tagline->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
  texts->addWidget(tagline);
  head->addLayout(texts, 1);
  run_ = makeButton(QStringLiteral("Run"), ButtonVariant::Tonal);
  run_->setObjectName(QStringLiteral("playlistRun"));
  connect(run_, &QPushButton::clicked, this, [onRun = std::move(onRun)] {
    // Calling an empty std::function throws, so a card built without a callback ignores the click.
    if (onRun) onRun();
  });
  head->addWidget(run_, 0, Qt::AlignVCenter);
  column->addLayout(head);

  column->addWidget(makeWrappedLabel(def.description, TextRole::BodySmall));
  auto* chips = new QWidget;
  auto* flow = new FlowLayout(chips, 6, 4);
  flow->setContentsMargins(0, 0, 0, 0);
  for (SeedSection s : def.sections) {
    QLabel* chip = makeLabel(seedSectionLabel(s), TextRole::LabelSmall);
    chip->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px; padding: 2px 8px;")
                            .arg(playlistRgba(seedWithAlpha(color_, 20)), playlistRgba(seedWithAlpha(color_, 60))));
    flow->addWidget(chip);
  }
  column->addWidget(chips);
  // Gives the button its first colours; run_ has to exist by now.
  setBusy(false);
}

// The style sheet colours also hold while the button is disabled, so the greyed look needs its own
// pair here. Each call replaces the whole sheet.
void PlaylistCard::setBusy(bool busy) {
  run_->setEnabled(!busy);
  const QColor back = busy ? appColors().surfaceContainerHighest : seedWithAlpha(color_, 40);
  const QColor ink = busy ? appColors().onSurfaceVariant : color_;
  run_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }").arg(playlistRgba(back), ink.name()));
}

}  // namespace cw
