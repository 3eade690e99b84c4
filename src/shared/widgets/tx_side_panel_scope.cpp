/*
 * Wraps a page's content in a widget that its descendants find by walking up their parents, and
 * signals changed() when a panel is set or cleared.
 */
#include "shared/widgets/tx_side_panel_scope.h"

#include <QVBoxLayout>

namespace cw {

TxSidePanelScope::TxSidePanelScope(QWidget* child, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child);
}

void TxSidePanelScope::setPanel(QWidget* panel, std::function<void()> onClose) {
  panel_ = panel;
  onClose_ = std::move(onClose);
  Q_EMIT changed();
}

TxSidePanelScope* TxSidePanelScope::maybeOf(const QWidget* context) {
  // The walk starts at the parent, so a scope passed as context finds only one above itself.
  for (const QWidget* w = context ? context->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* scope = qobject_cast<const TxSidePanelScope*>(w)) return const_cast<TxSidePanelScope*>(scope);
  }
  return nullptr;
}

bool TxSidePanelScope::panelOpen(const QWidget* context) {
  const TxSidePanelScope* scope = maybeOf(context);
  return scope && scope->panel();
}

}  // namespace cw
