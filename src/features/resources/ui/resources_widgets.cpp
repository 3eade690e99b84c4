/*
 * Supplies the parts the resources pages are made of and opens their outside links.
 * makeResourcePage sets up a page and returns its column, to which the caller adds headers, rows,
 * notes and cards. A row stores its tap callback, and for link rows that callback leads to
 * launchExternalUrl.
 */
#include "features/resources/ui/resources_widgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/gui/launcher.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_services.h"

namespace cw {

// openLink returns an optional that holds a value on failure, so an empty one means the link was
// opened. A missing launcher counts as a failure too.
void launchExternalUrl(QWidget* screen, const QUrl& link) {
  // Becomes null if the screen is destroyed while openLink runs, and the message is then skipped.
  QPointer<QWidget> self(screen);
  Launcher* launcher = widgetServices().launcher;
  const bool opened = launcher && !launcher->openLink(link).has_value();
  if (!opened && self) Snackbar::show(self, QStringLiteral("Could not open link"));
}

namespace resources {

namespace {

// A row with an empty callback is allowed and is purely for display.
class ClickableRow : public QFrame {
 public:
  explicit ClickableRow(std::function<void()> onTap) : onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("resourceRow"));
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setStyleSheet(QStringLiteral("#resourceRow:hover { background: %1; border-radius: 8px; }")
                      .arg(cssColor(onTap_ ? appColors().surfaceContainerHigh : Qt::transparent)));
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Acts on release inside the row, so dragging off before letting go cancels the tap. Nothing
    // touches the row after the callback.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace

// page must not have a layout yet, as Qt does not replace an existing one.
QVBoxLayout* makeResourcePage(QWidget* page, const QString& title) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(makeScreenAppBar(page, title, true));
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // Makes the body follow the viewport's width, so wrapped text reflows and no horizontal scroll
  // bar is needed.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 8, 16, 24);
  column->setSpacing(4);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);
  return column;
}

QWidget* makeSectionHeader(const QString& text) {
  QLabel* label = makeBoldLabel(text.toUpper(), TextRole::LabelSmall);
  label->setObjectName(QStringLiteral("resourceSection"));
  QFont f = label->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color: %1; padding-top: 16px; padding-bottom: 4px;").arg(cssColor(appColors().primary)));
  return label;
}

QWidget* makeResourceRow(MaterialIcon icon, const QString& title, const QString& subtitle, std::function<void()> onTap,
                         bool chevron) {
  const ColorScheme& c = appColors();
  auto* row = new ClickableRow(std::move(onTap));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(8, 10, 8, 10);
  line->setSpacing(16);
  auto* glyph = new QLabel;
  // The size is 24 logical pixels; the device pixel ratio keeps the icon sharp on dense displays.
  glyph->setPixmap(materialPixmap(icon, 24, c.primary, row->devicePixelRatioF()));
  line->addWidget(glyph, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* t = makeLabel(title, TextRole::BodyLarge);
  t->setObjectName(QStringLiteral("resourceTitle"));
  texts->addWidget(t);
  QLabel* s = makeWrappedLabel(subtitle, TextRole::BodySmall, true);
  s->setObjectName(QStringLiteral("resourceSubtitle"));
  texts->addWidget(s);
  // The stretch gives the texts all spare width, which pushes the chevron to the right edge.
  line->addLayout(texts, 1);
  if (chevron) {
    auto* arrow = new QLabel;
    arrow->setPixmap(materialPixmap(MaterialIcon::ChevronRight, 20, c.onSurfaceVariant, row->devicePixelRatioF()));
    line->addWidget(arrow, 0, Qt::AlignVCenter);
  }
  return row;
}

QWidget* makeClosingNote(const QString& text) {
  QLabel* note = makeWrappedLabel(text, TextRole::BodySmall, true);
  note->setObjectName(QStringLiteral("resourceNote"));
  note->setAlignment(Qt::AlignCenter);
  note->setContentsMargins(8, 24, 8, 8);
  return note;
}

QWidget* makeInfoCard(const QString& text, const QColor& tint) {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("resourceInfoCard"));
  QColor fill = tint;
  // Alpha runs to 255, so 15 is about 6% and the border's 40 about 16% of the same tint.
  fill.setAlpha(15);
  QColor border = tint;
  border.setAlpha(40);
  card->setStyleSheet(QStringLiteral("#resourceInfoCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                          .arg(cssColor(fill), cssColor(border)));
  auto* inner = new QVBoxLayout(card);
  inner->setContentsMargins(16, 12, 16, 12);
  inner->addWidget(makeWrappedLabel(text, TextRole::BodySmall));
  return card;
}

}  // namespace resources

}  // namespace cw
