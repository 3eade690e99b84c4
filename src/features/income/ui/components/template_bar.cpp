/*
 * Draws a strip of saved paycheck templates and the buttons that act on them. The bar holds no
 * template list of its own: setTemplates throws the old body away and builds another from its
 * arguments, which also decide the buttons on offer. Clicks go to the owner through the stored
 * actions and change nothing here. After a save, removal or change of the active template, the
 * owner has to call setTemplates again for the strip to show it.
 */
#include "features/income/ui/components/template_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/utils/currency_formatter.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr auto kBookmarkIcon = static_cast<MaterialIcon>(0xe866);
constexpr auto kBookmarkAddIcon = static_cast<MaterialIcon>(0xe598);

// A chip is a frame that applies its template when pressed anywhere but on
// its close icon.
class TemplateChip : public QFrame {
 public:
  TemplateChip(std::function<void()> onTap, QWidget* parent = nullptr) : QFrame(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Acts on release and only while the pointer is still inside, so dragging off the chip cancels
  // the tap. The close button handles its own left clicks, which therefore do not apply the
  // template.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

QPushButton* barButton(const QString& text, std::optional<MaterialIcon> icon, const QString& name) {
  QPushButton* b = makeButton(text, ButtonVariant::Text);
  b->setObjectName(name);
  if (icon) b->setIcon(materialIcon(*icon, appColors().primary));
  return b;
}

}  // namespace

TemplateBar::TemplateBar(TemplateBarActions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("TemplateBar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Starts in the empty state, with just the save button. The column layout must exist by now,
  // because setTemplates adds the body through layout().
  setTemplates({}, std::nullopt);
}

// The header has three forms. Without templates it holds "Save as Template" and there is no strip.
// With an active name it offers "Clear" and "Update Template". Otherwise it offers "Save Template"
// while the count is below kMaxPaycheckTemplates, and no button once that is reached.
void TemplateBar::setTemplates(const std::vector<PaycheckTemplate>& templates,
                               const std::optional<QString>& activeName) {
  if (body_) {
    body_->hide();
    // Dropping the parent takes the old body out of the layout at once, so two bodies do not share
    // the column. Deletion is deferred because this call may come from a click on a chip or button
    // inside that very body.
    body_->setParent(nullptr);
    body_->deleteLater();
  }
  body_ = new QWidget;
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  layout()->addWidget(body_);

  auto* header = new QHBoxLayout;
  header->setSpacing(4);
  column->addLayout(header);
  // Captures by reference, which is fine only because it is used within this call; the connection
  // gets its own copy of the action.
  auto add = [&](QPushButton* b, std::function<void()> action) {
    connect(b, &QPushButton::clicked, this, [action] {
      if (action) action();
    });
    header->addWidget(b);
  };
  if (templates.empty()) {
    header->addStretch(1);
    add(barButton(QStringLiteral("Save as Template"), kBookmarkAddIcon, QStringLiteral("templateSaveAs")),
        actions_.saveAs);
    return;
  }
  QLabel* caption = makeSectionLabel(QStringLiteral("QUICK FILL"));
  caption->setObjectName(QStringLiteral("templateCaption"));
  header->addWidget(caption);
  header->addStretch(1);
  if (activeName) {
    add(barButton(QStringLiteral("Clear"), std::nullopt, QStringLiteral("templateClear")), actions_.clear);
    add(barButton(QStringLiteral("Update Template"), kBookmarkIcon, QStringLiteral("templateUpdate")),
        actions_.update);
  } else if (int(templates.size()) < kMaxPaycheckTemplates) {
    add(barButton(QStringLiteral("Save Template"), kBookmarkAddIcon, QStringLiteral("templateSave")),
        actions_.saveAs);
  }

  auto* strip = new QWidget;
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  for (const PaycheckTemplate& t : templates) row->addWidget(chip(t));
  row->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("templateStrip"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The strip fills the area, and the trailing stretch keeps the chips to the left. Five chips
  // need 5 x 128 + 4 x 8 = 672 pixels; in a narrower bar they scroll sideways instead of
  // shrinking.
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setFixedHeight(68);
  scroll->setWidget(strip);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  column->addWidget(scroll);
  column->addWidget(makeDivider());
}

// The closures copy what they need from t, so the caller's vector may go away. Applying passes the
// whole template, removing only its name.
QWidget* TemplateBar::chip(const PaycheckTemplate& t) {
  const ColorScheme& c = appColors();
  auto* chip = new TemplateChip([this, t] {
    if (actions_.apply) actions_.apply(t);
  });
  chip->setObjectName(QStringLiteral("templateChip"));
  chip->setFixedWidth(128);
  chip->setStyleSheet(QStringLiteral("#templateChip { background: %1; border: 1px solid %2; border-radius: 10px; }")
                          .arg(cssColor(c.surfaceContainerHigh), cssColor(c.outlineVariant)));
  auto* h = new QHBoxLayout(chip);
  h->setContentsMargins(10, 6, 4, 6);
  h->setSpacing(2);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* name = makeLabel(QString(), TextRole::BodyMedium);
  name->setObjectName(QStringLiteral("templateChipName"));
  name->setStyleSheet(QStringLiteral("font-weight: 600; background: transparent; border: none;"));
  // The chip's fixed width less the side margins of 10 and 4 and a further 24 leaves 90 pixels. A
  // longer name ends in an ellipsis, and the tooltip holds it in full.
  name->setText(name->fontMetrics().elidedText(t.name, Qt::ElideRight, 128 - 10 - 4 - 24));
  name->setToolTip(t.name);
  texts->addWidget(name);
  QLabel* net = makeLabel(formatCurrency(t.net), TextRole::BodySmall);
  net->setObjectName(QStringLiteral("templateChipNet"));
  net->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(cssColor(c.primary)));
  texts->addWidget(net);
  h->addLayout(texts, 1);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Remove"), true);
  close->setObjectName(QStringLiteral("templateChipRemove"));
  const QString name_ = t.name;
  connect(close, &QToolButton::clicked, this, [this, name_] {
    if (actions_.remove) actions_.remove(name_);
  });
  h->addWidget(close, 0, Qt::AlignTop);
  return chip;
}

}  // namespace cw
