/*
 * Builds two parentless form rows, a caption over a field and a title beside a switch; adding the
 * caller's widget to the row's layout makes the row its parent, so the row then owns it.
 */
#include "shared/widgets/form_rows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

QWidget* makeLabelledField(const QString& label, QWidget* field) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  QLabel* caption = makeLabel(label, TextRole::LabelMedium, true);
  column->addWidget(caption);
  column->addWidget(field);
  labelField(caption, field);
  return box;
}

QWidget* makeSwitchRow(const QString& title, const QString& subtitle, QCheckBox* toggle) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeLabel(title, TextRole::BodyLarge));
  // An empty subtitle adds no label at all, so no blank line or extra spacing is left under the
  // title.
  if (!subtitle.isEmpty()) texts->addWidget(makeWrappedLabel(subtitle, TextRole::BodySmall, true));
  h->addLayout(texts, 1);
  toggle->setAccessibleName(title);
  h->addWidget(toggle, 0, Qt::AlignVCenter);
  return row;
}

}  // namespace cw
