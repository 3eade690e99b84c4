#include "features/bills/ui/kind_tab/components/kind_menu.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidgetAction>

#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {
namespace {

// A menu line drawn by hand, so its label can take the error colour.
class InkedMenuRow : public QWidget {
 public:
  InkedMenuRow(const ActionEntry& e, const QColor& ink, QWidgetAction* action) : action_(action) {
    setObjectName(QStringLiteral("inkedMenuRow"));
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#inkedMenuRow:hover { background: %1; }").arg(cssColor(appColors().surfaceContainerHigh)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 8, 24, 8);
    row->setSpacing(10);
    row->addWidget(new IconView(e.icon, 18, ink));
    auto* label = new QLabel(e.label);
    label->setObjectName(QStringLiteral("inkedMenuLabel"));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ink);
    label->setPalette(p);
    row->addWidget(label, 1);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    if (auto* menu = qobject_cast<QMenu*>(action_->parent())) menu->close();
    action_->trigger();
  }

 private:
  QWidgetAction* action_;
};

}  // namespace

KindMenu::KindMenu(QList<ActionEntry> entries, std::function<void(ScheduleAction)> onSelected, QWidget* parent)
    : QToolButton(parent), entries_(std::move(entries)), onSelected_(std::move(onSelected)) {
  setObjectName(QStringLiteral("KindMenu"));
  setFixedSize(kSide, kSide);
  if (entries_.isEmpty()) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    return;
  }
  // As the shared icon button is made.
  setIcon(materialIcon(MaterialIcon::MoreVert, appColors().onSurfaceVariant));
  setIconSize(QSize(24, 24));
  setToolTip(QStringLiteral("More"));
  setAccessibleName(QStringLiteral("More"));
  setCursor(Qt::PointingHandCursor);
  setPopupMode(QToolButton::InstantPopup);
  // The menu is made at the first press: a list builds one button per row,
  // and a menu per row cost more than the row itself.
  connect(this, &QToolButton::pressed, this, [this] {
    if (QToolButton::menu()) return;
    menu();
    showMenu();
  });
}

QMenu* KindMenu::menu() const {
  if (!menu_ && !entries_.isEmpty()) const_cast<KindMenu*>(this)->buildMenu();
  return menu_;
}

void KindMenu::paintEvent(QPaintEvent* e) {
  // The blank keeps its place and shows nothing.
  if (!entries_.isEmpty()) QToolButton::paintEvent(e);
}

void KindMenu::buildMenu() {
  // No menu indicator: the button keeps the look it had without a menu.
  setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("kindMenu"));
  const ColorScheme& c = appColors();
  for (const ActionEntry& e : std::as_const(entries_)) {
    if (e.action == ScheduleAction::pause || e.action == ScheduleAction::resume) menu_->addSeparator();
    QAction* a = nullptr;
    if (e.destructive && e.enabled) {
      auto* inked = new QWidgetAction(menu_);
      inked->setText(e.label);
      inked->setDefaultWidget(new InkedMenuRow(e, c.error, inked));
      menu_->addAction(inked);
      a = inked;
    } else {
      a = menu_->addAction(materialIcon(e.icon, c.onSurfaceVariant), e.label);
    }
    a->setEnabled(e.enabled);
    a->setProperty("destructive", e.destructive);
    a->setData(int(e.action));
    connect(a, &QAction::triggered, this, [onSelected = onSelected_, action = e.action] {
      if (onSelected) onSelected(action);
    });
  }
  menu_->setStyleSheet(QStringLiteral("QMenu::item:disabled { color: %1; }").arg(cssColor(c.outline)));
  setMenu(menu_);
}

}  // namespace cw::schedule
