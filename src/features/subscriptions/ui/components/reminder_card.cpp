/*
 * Builds the reminder card's row of bell, title over subtitle, and switch, and words the day
 * counts that forms can show in it. The constructor leaves the subtitle empty, and setState later
 * fills it together with the switch.
 */
#include "features/subscriptions/ui/components/reminder_card.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

ReminderCard::ReminderCard(const QString& title, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("reminderCard"));
  const ColorScheme& c = appColors();
  // The selector names this one object, so the background and border do not spread to the labels
  // and switch inside.
  setStyleSheet(QStringLiteral("#reminderCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(cssColor(c.surfaceContainerLow), cssColor(c.outlineVariant)));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(16, 10, 16, 10);
  h->setSpacing(12);
  auto* bell = new QLabel;
  bell->setPixmap(materialPixmap(MaterialIcon::Notifications, 22, c.onSurfaceVariant, devicePixelRatioF()));
  h->addWidget(bell, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeLabel(title, TextRole::BodyLarge));
  subtitle_ = makeLabel(QString(), TextRole::BodySmall, true);
  subtitle_->setObjectName(QStringLiteral("reminderSubtitle"));
  texts->addWidget(subtitle_);
  h->addLayout(texts, 1);
  toggle_ = new QCheckBox;
  toggle_->setObjectName(QStringLiteral("reminderSwitch"));
  toggle_->setAccessibleName(title);
  h->addWidget(toggle_, 0, Qt::AlignVCenter);
}

void ReminderCard::setState(bool on, const QString& subtitle) {
  // Holds back the switch's signals until this method returns; without it a handler on the switch
  // would take a state set by code for a click.
  const QSignalBlocker block(toggle_);
  toggle_->setChecked(on);
  subtitle_->setText(subtitle);
}

// Only 1 takes the singular, so 0 gives "0 days". The tail is joined as it stands and must bring
// its own leading space: 3 with " before" gives "3 days before".
QString reminderDaysText(int days, const QString& tail) {
  return QString::number(days) + (days == 1 ? QStringLiteral(" day") : QStringLiteral(" days")) + tail;
}

}  // namespace cw
