/*
 * Lays out the card shared by the home tiles and the small labels and spinner they fill it with.
 * The constructor builds the fixed part, the title row, once; a tile then calls freshBody() for
 * each redraw and adds its content to the returned layout. Pointers into an earlier body must not
 * be kept across that call.
 */
#include "features/dashboard/ui/widgets/summary_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

SummaryTile::SummaryTile(MaterialIcon icon, const QString& title, QWidget* parent) : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  card_ = new CardFrame;
  card_->setRadius(16);
  card_->setFill(appColors().surfaceContainerLow);
  outer->addWidget(card_);
  column_ = new QVBoxLayout(card_);
  column_->setContentsMargins(16, 14, 16, 14);
  column_->setSpacing(8);
  titleRow_ = new QHBoxLayout;
  titleRow_->setSpacing(8);
  titleRow_->addWidget(new IconView(icon, 18, appColors().primary));
  QLabel* heading = makeBoldLabel(title, TextRole::TitleSmall);
  heading->setObjectName(QStringLiteral("summaryTitle"));
  titleRow_->addWidget(heading, 1);
  column_->addLayout(titleRow_);
}

QVBoxLayout* SummaryTile::freshBody() {
  // Detaching takes the old body out of the card's layout at once, so it never shares the column
  // with the new one. Deletion waits for the event loop, which keeps the old widgets valid if the
  // redraw was started from one of them.
  if (body_) {
    body_->hide();
    body_->setParent(nullptr);
    body_->deleteLater();
  }
  body_ = new QWidget;
  auto* v = new QVBoxLayout(body_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(8);
  column_->addWidget(body_);
  return v;
}

QLabel* summaryNote(const QString& text, const char* name) {
  QLabel* label = makeWrappedLabel(text, TextRole::BodySmall, true);
  label->setObjectName(QLatin1String(name));
  return label;
}

QLabel* summarySemiBold(const QString& text, TextRole role) {
  QLabel* label = makeLabel(text, role);
  QFont f = label->font();
  f.setWeight(QFont::DemiBold);
  label->setFont(f);
  // Set a second time because a style sheet in force on the label takes precedence over setFont.
  label->setStyleSheet(QStringLiteral("font-weight: 600;"));
  return label;
}

QWidget* summarySpinner(int height) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("summarySpinner"));
  box->setFixedHeight(height);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  // Caps the wheel at 24: a height of 140 gives a 24 pixel wheel centred in a 140 pixel box.
  h->addWidget(new BusySpinner(std::min(height, 24), appColors().primary), 0, Qt::AlignCenter);
  return box;
}

}  // namespace cw
