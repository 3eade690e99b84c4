#include "features/recurring_bills/ui/components/bill_ui_parts.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "shared/widgets/widget_helpers.h"

namespace cw::bills_ui {

QLabel* inked(QLabel* label, const QColor& color) {
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  return label;
}

ElidedLabel* semiBoldName(const QString& text, TextRole role) {
  auto* name = new ElidedLabel(text);
  setTextRole(name, role);
  QFont f = name->font();
  f.setWeight(QFont::DemiBold);
  name->setFont(f);
  return name;
}

QToolButton* makeMoreMenu(QWidget* owner, const MenuEntries& entries, const QString& objectName) {
  auto* more = makeIconButton(MaterialIcon::MoreVert, QStringLiteral("More"), true);
  more->setObjectName(objectName);
  auto* menu = new QMenu(more);
  for (const auto& [label, run] : entries) menu->addAction(label, owner, run);
  more->setMenu(menu);
  more->setPopupMode(QToolButton::InstantPopup);
  more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
  return more;
}

QStringList menuTexts(const QToolButton* more) {
  QStringList out;
  for (QAction* a : more->menu()->actions()) out << a->text();
  return out;
}

void triggerMenuText(const QToolButton* more, const QString& text) {
  for (QAction* a : more->menu()->actions())
    if (a->text() == text) return a->trigger();
}

}  // namespace cw::bills_ui
