/*
 * Supplies the parts of an info panel: a frame with a fixed header over a scrolling body, titled
 * sections, rows of label and value, and bars with marks. The frame and the section stack
 * ready-made widgets handed to them, so rows and bars can be nested in sections and sections in
 * the frame. Bar geometry comes from infoBarFillWidth() and infoBarMarkLeft(), asked with the
 * current width at each paint, so nothing has to be recalculated on a resize.
 */
#include "features/accounts/ui/account_page/components/info_panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/accounts/account_page_logic.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QLabel* boldSmall(const QString& text) {
  QLabel* l = makeLabel(text, TextRole::BodySmall);
  l->setStyleSheet(QStringLiteral("font-weight: 700;"));
  return l;
}

}  // namespace

// Frame ---------------------------------------------------------------------------

InfoPanelFrame::InfoPanelFrame(const QString& title, std::function<void()> onEdit, std::function<void()> onClose,
                               std::vector<QWidget*> sections, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("infoPanelFrame"));
  // The palette's Window colour set below is painted by the frame itself only with this flag on.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, appColors().surface);
  setPalette(pal);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* header = new QWidget;
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(16, 12, 8, 8);
  h->setSpacing(8);
  h->addWidget(new IconView(MaterialIcon::Info, 20, appColors().primary));
  title_ = makeLabel(title, TextRole::TitleMedium);
  title_->setObjectName(QStringLiteral("infoPanelTitle"));
  title_->setStyleSheet(QStringLiteral("font-weight: 700;"));
  // The stretch gives the title all the spare width and so keeps Edit and Close at the right edge.
  h->addWidget(title_, 1);
  QPushButton* edit = makeButton(QStringLiteral("Edit"), ButtonVariant::Filled);
  edit->setObjectName(QStringLiteral("infoPanelEdit"));
  edit->setIcon(materialIcon(MaterialIcon::Edit, appColors().onPrimary));
  edit->setStyleSheet(QStringLiteral("QPushButton { min-height: 30px; padding: 0px 12px; }"));
  // The callback moves into the connection, which lives as long as both button and frame; an empty
  // one makes the click do nothing.
  QObject::connect(edit, &QPushButton::clicked, this, [onEdit = std::move(onEdit)] {
    if (onEdit) onEdit();
  });
  h->addWidget(edit);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("infoPanelClose"));
  QObject::connect(close, &QToolButton::clicked, this, [onClose = std::move(onClose)] {
    if (onClose) onClose();
  });
  h->addWidget(close);
  outer->addWidget(header);

  auto* scroll = new QScrollArea;
  // The content follows the width of the viewport. With the horizontal bar switched off, anything
  // whose minimum width is larger can't be scrolled into view.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("infoPanelContent"));
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(16, 4, 16, 16);
  column_->setSpacing(0);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);
  // Has to come after column_ is created, because the sections are placed in that layout.
  setSections(std::move(sections));
}

void InfoPanelFrame::setTitle(const QString& title) { title_->setText(title); }

// Empties the column, then lays out the new sections in the order given. sections_ keeps plain
// pointers; the widgets become children of the scroll content when they are added.
void InfoPanelFrame::setSections(std::vector<QWidget*> sections) {
  clearLayoutLater(column_);
  sections_ = std::move(sections);
  for (size_t i = 0; i < sections_.size(); ++i) {
    // Separators go only between sections: three sections get two, a single one gets none.
    if (i > 0) {
      auto* gap = new QWidget;
      gap->setFixedHeight(24);
      auto* g = new QVBoxLayout(gap);
      g->setContentsMargins(0, 0, 0, 0);
      // Equal stretches above and below centre the divider in the 24-pixel gap.
      g->addStretch();
      g->addWidget(makeDivider());
      g->addStretch();
      column_->addWidget(gap);
    }
    column_->addWidget(sections_[i]);
  }
  // Takes up the spare height, so that a few short sections stay at the top and don't spread over
  // the panel.
  column_->addStretch(1);
}

// Section ----------------------------------------------------------------------------

InfoSection::InfoSection(const QString& title, std::vector<QWidget*> children, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("infoSection"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(6);
  QLabel* t = makeLabel(title, TextRole::LabelSmall);
  t->setObjectName(QStringLiteral("infoSectionTitle"));
  t->setStyleSheet(
      QStringLiteral("color: %1; font-weight: 700; letter-spacing: 1px;").arg(cssColor(appColors().primary)));
  v->addWidget(t);
  // The children get a layout of their own without spacing, so the 6 pixels set above separate
  // only the title from the body; InfoRow and InfoBar bring their own margins.
  body_ = new QVBoxLayout;
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(0);
  v->addLayout(body_);
  for (QWidget* c : children) body_->addWidget(c);
}

// Row ----------------------------------------------------------------------------------

InfoRow::InfoRow(const QString& label, const QString& value, QWidget* trailing, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("infoRow"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 4, 0, 4);
  h->setSpacing(0);
  label_ = makeLabel(label, TextRole::BodySmall, true);
  // Held at the top so that the label stays level with the first line when the value wraps onto
  // several.
  h->addWidget(label_, 0, Qt::AlignTop);
  h->addSpacing(12);
  auto* right = new QHBoxLayout;
  right->setSpacing(6);
  right->addStretch(1);
  // Despite its name, this widget goes to the left of the value, after the stretch.
  if (trailing) right->addWidget(trailing, 0, Qt::AlignTop);
  value_ = boldSmall(value);
  value_->setObjectName(QStringLiteral("infoRowValue"));
  value_->setWordWrap(true);
  // Word wrap can leave the label wider than its text, so the text itself must be aligned to the
  // right to end at the row's edge.
  value_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  right->addWidget(value_, 1);
  h->addLayout(right, 1);
}

QString InfoRow::label() const { return label_->text(); }
QString InfoRow::value() const { return value_->text(); }

// Bar -------------------------------------------------------------------------------------

InfoBarTrack::InfoBarTrack(double fraction, QColor color, std::vector<BarMark> marks, QWidget* parent)
    : QWidget(parent), fraction_(fraction), color_(std::move(color)), marks_(std::move(marks)) {
  // The full height is that of a mark. The bar is 8 high and starts at 3, so marks stand out by 3
  // pixels above and below it.
  setFixedHeight(14);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMinimumWidth(0);
}

double InfoBarTrack::fillWidth() const { return infoBarFillWidth(fraction_, width()); }

// Marks for which infoBarMarkLeft() gives no position are left out, so the list can be shorter
// than marks_ and its indexes need not match.
std::vector<double> InfoBarTrack::markLefts() const {
  std::vector<double> out;
  for (const BarMark& m : marks_)
    if (const auto left = infoBarMarkLeft(m.position, width())) out.push_back(*left);
  return out;
}

// Paints in layers: the empty track, the filled part over it, then the marks, which stay visible
// on both.
void InfoBarTrack::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Without this the default pen would draw an outline around both rounded bars.
  p.setPen(Qt::NoPen);
  const double w = width();
  p.setBrush(appColors().surfaceContainerHighest);
  p.drawRoundedRect(QRectF(0, 3, w, 8), 4, 4);
  if (const double fill = fillWidth(); fill > 0) {
    p.setBrush(color_);
    p.drawRoundedRect(QRectF(0, 3, fill, 8), 4, 4);
  }
  // A bar narrower than 2 has no place for a mark: none is drawn.
  for (const BarMark& m : marks_)
    if (const auto left = infoBarMarkLeft(m.position, w)) p.fillRect(QRectF(*left, 0, 2, 14), m.color);
}

InfoBar::InfoBar(const QString& label, const QString& value, double fraction, const QColor& color,
                 std::vector<BarMark> marks, std::optional<QString> leftCaption, std::optional<QString> rightCaption,
                 QWidget* parent)
    : QWidget(parent), leftCaption_(std::move(leftCaption)), rightCaption_(std::move(rightCaption)) {
  setObjectName(QStringLiteral("infoBar"));
  auto* v = new QVBoxLayout(this);
  // The bottom margin of 10 keeps bars apart when they are stacked in a section, whose body adds
  // no spacing.
  v->setContentsMargins(0, 0, 0, 10);
  v->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  label_ = makeLabel(label, TextRole::BodySmall, true);
  top->addWidget(label_);
  top->addStretch(1);
  value_ = boldSmall(value);
  value_->setObjectName(QStringLiteral("infoBarValue"));
  top->addWidget(value_);
  v->addLayout(top);
  v->addSpacing(2);
  track_ = new InfoBarTrack(fraction, color, std::move(marks));
  v->addWidget(track_);
  // Tests the members, since the parameters were moved from in the initialiser list. With no
  // caption at all, neither the row nor its gap of 3 is added.
  if (leftCaption_ || rightCaption_) {
    v->addSpacing(3);
    auto* captions = new QHBoxLayout;
    if (leftCaption_) captions->addWidget(makeLabel(*leftCaption_, TextRole::LabelSmall, true));
    // The stretch is added even for a single caption, so a right caption on its own still sits at
    // the right.
    captions->addStretch(1);
    if (rightCaption_) captions->addWidget(makeLabel(*rightCaption_, TextRole::LabelSmall, true));
    v->addLayout(captions);
  }
}

QString InfoBar::label() const { return label_->text(); }
QString InfoBar::value() const { return value_->text(); }

}  // namespace cw
