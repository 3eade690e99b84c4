#include "shared/widgets/bento_card.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

QFont tileCapsFont() {
  QFont f = textFont(TextRole::LabelSmall);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  return f;
}

BentoCard::BentoCard(QWidget* content, std::function<void()> onTap, std::optional<QColor> background,
                     std::optional<QColor> border, QWidget* parent)
    : CardFrame(parent) {
  setRadius(20);
  setFill(background.value_or(appColors().surfaceContainerLow));
  if (border) setBorder(*border, 2);
  setOnTap(std::move(onTap));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->addWidget(content);
}

TileLabel::TileLabel(MaterialIcon icon, const QString& label, std::optional<QColor> color, QWidget* trailing,
                     QWidget* parent)
    : QWidget(parent) {
  const QColor tone = color.value_or(appColors().onSurfaceVariant);
  const QString css = QStringLiteral("color: %1;").arg(cssColor(tone));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(new IconView(icon, 16, tone));
  label_ = new ElidedLabel(label.toUpper());
  label_->setFont(tileCapsFont());
  setOwnStyleSheet(label_, css);
  row->addWidget(label_, 1);
  if (trailing) {
    trailing->setFont(tileCapsFont());
    setOwnStyleSheet(trailing, css);
    row->addWidget(trailing);
  }
}

QString TileLabel::text() const { return label_->text(); }

TileLink::TileLink(const QString& text, std::function<void()> onTap, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), tappable_(bool(onTap)), text_(text + QStringLiteral(" \u203A")) {
  const QColor tone = color.value_or(appColors().primary);
  QFont f = textFont(TextRole::LabelMedium);
  f.setWeight(QFont::DemiBold);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  if (tappable_) {
    auto* link = new QPushButton(text_);
    setButtonVariant(link, ButtonVariant::Text);
    link->setFont(f);
    setOwnStyleSheet(link, QStringLiteral("color: %1; min-height: 28px; padding: 0px 8px; border-radius: 14px; font-size: 12px; font-weight: 600;")
                            .arg(cssColor(tone)));
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &QPushButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    row->addWidget(link);
  } else {
    auto* plain = new QLabel(text_);
    plain->setFont(f);
    setOwnStyleSheet(plain, QStringLiteral("color: %1;").arg(cssColor(tone)));
    row->addWidget(plain);
  }
  row->addStretch(1);
}

}  // namespace cw
