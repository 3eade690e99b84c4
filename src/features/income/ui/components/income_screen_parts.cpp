/*
 * Gives the income screens their common page structure, form slots, loading ring and headings, and
 * one way to close a form however it was opened. The layout helpers attach what they create to the
 * page or column passed in, and callers fill the layout they get back.
 */
#include "features/income/ui/components/income_screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The returned layout's parentWidget is the holder, which is what a caller shows or hides.
QVBoxLayout* addFormSlot(QVBoxLayout* column, int spacing) {
  auto* holder = new QWidget;
  auto* slot = new QVBoxLayout(holder);
  slot->setContentsMargins(0, 0, 0, 0);
  slot->setSpacing(spacing);
  column->addWidget(holder);
  return slot;
}

void closeIncomeForm(QWidget* form) {
  if (FormRoute* route = FormRoute::of(form)) {
    // A frame that is already closed still ends here; going on would pop an unrelated page from
    // the navigator.
    if (!route->isClosed()) route->close();
    return;
  }
  // A page closes only while it is still the one on top.
  if (AppNavigator* nav = AppNavigator::root()) {
    QWidget* top = nav->topPage();
    // The form may be the page itself or sit anywhere inside it.
    if (top && (top == form || top->isAncestorOf(form))) nav->pop();
    return;
  }
  closeScreen(form);
}

QVBoxLayout* buildCentredListPage(QWidget* page, const QString& title, int bottomSpace) {
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(page, title, true));
  auto* bodyWidget = new QWidget;
  auto* centred = new QHBoxLayout(bodyWidget);
  centred->setContentsMargins(0, 0, 0, 0);
  auto* list = new QWidget;
  list->setMaximumWidth(700);
  auto* body = new QVBoxLayout(list);
  body->setContentsMargins(0, 8, 0, bottomSpace);
  body->setSpacing(0);
  centred->addWidget(list, 1);
  column->addWidget(makeScrollArea(bodyWidget), 1);
  // Rows added to this inner layout scroll, while the app bar stays put above them.
  return body;
}

void addCentredSpinner(QVBoxLayout* column) {
  column->addStretch();
  column->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  column->addStretch();
}

QLabel* makeListSectionHeading(const QString& text) {
  QLabel* h = makeLabel(text.toUpper(), TextRole::LabelSmall);
  QFont f = h->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  h->setFont(f);
  h->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
  h->setContentsMargins(16, 16, 16, 4);
  return h;
}

}  // namespace cw
