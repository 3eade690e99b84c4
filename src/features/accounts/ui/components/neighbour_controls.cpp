/*
 * Builds two section headers and a status pill, each laid out once from its arguments. None of
 * them offers a way to change its content later, so a new count, title or status needs a new
 * widget. Only the settings header reports back, by calling its callback when "Add" is clicked.
 */
#include "features/accounts/ui/components/neighbour_controls.h"

#include "features/disputes/ui/dispute_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "shared/widgets/widget_helpers.h"

namespace cw {

ClarificationSectionHeader::ClarificationSectionHeader(MaterialIcon icon, const QString& label, int count,
                                                       const QColor& color, const QString& help, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ClarificationSectionHeader"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 8, 0, 4);
  h->setSpacing(6);
  h->addWidget(new IconView(icon, 16, color));
  // A label "Open" with a count of 3 reads "Open (3)"; a count of zero is shown as well.
  QLabel* text = makeLabel(label + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'), TextRole::TitleSmall);
  text->setObjectName(QStringLiteral("sectionText"));
  text->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(cssColor(color)));
  h->addWidget(text);
  auto* info = new IconView(MaterialIcon::InfoOutline, 16, appColors().onSurfaceVariant);
  info->setObjectName(QStringLiteral("sectionInfo"));
  info->setToolTip(help);
  h->addWidget(info);
  // The spare width goes to the end, so the information icon stays right beside the text.
  h->addStretch(1);
}

AccountsSettingsSectionHeader::AccountsSettingsSectionHeader(const QString& title, std::function<void()> onAdd,
                                                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("AccountsSettingsSectionHeader"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 12, 0, 4);
  QLabel* t = makeLabel(title.toUpper(), TextRole::LabelLarge);
  t->setObjectName(QStringLiteral("sectionTitle"));
  t->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; letter-spacing: 1.2px;").arg(cssColor(appColors().primary)));
  h->addWidget(t);
  h->addStretch(1);
  QPushButton* add = makeButton(QStringLiteral("Add"), ButtonVariant::Text);
  add->setObjectName(QStringLiteral("sectionAdd"));
  add->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
  connect(add, &QPushButton::clicked, this, [cb = std::move(onAdd)] {
    if (cb) cb();
  });
  h->addWidget(add);
}

QWidget* makeDisputeStatusChip(const QString& status) {
  const QColor color = disputeStatusColor(status);
  // Fill and border are the status colour at alpha 30 and 80 of 255, roughly 12 and 31 percent,
  // while the text keeps it unchanged. A different colour from disputeStatusColor therefore
  // recolours the whole pill.
  QColor fill = color;
  fill.setAlpha(30);
  QColor border = color;
  border.setAlpha(80);
  // Only the shown text is upper-cased; the colour lookup above receives the status as it came.
  auto* l = new QLabel(status.toUpper());
  l->setObjectName(QStringLiteral("disputeStatusChip"));
  QFont f = textFont(TextRole::LabelMedium);
  f.setBold(true);
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 16px; "
                                  "padding: 4px 12px; }")
                       .arg(cssColor(color), cssColor(fill), cssColor(border)));
  // The fixed policy holds the pill at its size hint, so a layout with spare room cannot stretch
  // it.
  l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return l;
}

}  // namespace cw
