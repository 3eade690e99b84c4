/*
 * Shows a detected recurring charge and records the user's answer to it. "Not recurring" and the
 * close button both mark the notification as dismissed; "Add recurring bill" does the same and
 * then opens the new subscription form with the notification's payload as the name. The form is
 * built by name through the screen registry, so this code needs no header of that screen.
 */
#include "features/expenses/ui/recurring_detection_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The name and amount are captured by value, so the builder does not depend on this call's
// arguments still being alive when it runs.
void openNewSubscriptionForm(QWidget* context, const QString& name, std::optional<double> amount) {
  openFormAdaptive(context, [name, amount](bool asDialog) {
    QVariantMap values{{QStringLiteral("asDialog"), asDialog},
                       {QStringLiteral("initialName"), name},
                       {QStringLiteral("pendingBankAccountNames"), QStringList()},
                       {QStringLiteral("pendingCardNames"), QStringList()}};
    // An unknown amount is left out of the values altogether, so the form can tell it from an
    // amount of 0.
    if (amount) values.insert(QStringLiteral("initialAmount"), *amount);
    return ScreenRegistry::buildScreen(QStringLiteral("AddEditSubscriptionScreen"), values);
  });
}

// Takes the notification by value and moves it into the member. From then on the code must read
// notification_, as the parameter has been moved from.
RecurringDetectionBanner::RecurringDetectionBanner(SmartNotification notification, QWidget* parent)
    : QFrame(parent), notification_(std::move(notification)) {
  setObjectName(QStringLiteral("recurringBanner"));
  const ColorScheme& c = appColors();
  setStyleSheet(QStringLiteral("#recurringBanner { background: %1; border-radius: 12px; }").arg(cssColor(c.secondaryContainer)));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 12, 8, 12);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  row->addWidget(new IconView(MaterialIcon::Autorenew, 20, c.secondary), 0, Qt::AlignTop);
  auto* middle = new QVBoxLayout;
  middle->setSpacing(4);
  QLabel* title = makeLabel(QStringLiteral("Recurring charge detected"), TextRole::LabelLarge);
  title->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(cssColor(c.onSecondaryContainer)));
  middle->addWidget(title);
  QLabel* body = makeWrappedLabel(notification_.body, TextRole::BodySmall);
  body->setObjectName(QStringLiteral("recurringBody"));
  body->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onSecondaryContainer)));
  middle->addWidget(body);
  middle->addSpacing(6);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  QPushButton* no = makeButton(QStringLiteral("Not recurring"), ButtonVariant::Text);
  no->setObjectName(QStringLiteral("notRecurring"));
  // The zero minimum height and small padding let the button shrink to fit the banner.
  no->setStyleSheet(QStringLiteral("padding: 4px 12px; min-height: 0; color: %1;").arg(cssColor(c.onSecondaryContainer)));
  QPushButton* add = makeButton(QStringLiteral("Add recurring bill"), ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("addRecurringBill"));
  add->setStyleSheet(QStringLiteral("padding: 4px 12px; min-height: 0; border-radius: 14px; background: %1; color: %2;")
                         .arg(cssColor(c.secondary), cssColor(c.onSecondary)));
  buttons->addWidget(no);
  buttons->addWidget(add);
  // The stretch takes up the spare width, keeping both buttons at the left.
  buttons->addStretch(1);
  middle->addLayout(buttons);
  row->addLayout(middle, 1);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Dismiss"), true, c.onSecondaryContainer);
  close->setObjectName(QStringLiteral("closeRecurring"));
  close->setIconSize(QSize(18, 18));
  row->addWidget(close, 0, Qt::AlignTop);
  outer->addLayout(row);
  // Both ways of saying no share one handler, so the stored result is the same whichever is
  // pressed.
  connect(no, &QPushButton::clicked, this, &RecurringDetectionBanner::dismiss);
  connect(close, &QToolButton::clicked, this, &RecurringDetectionBanner::dismiss);
  connect(add, &QPushButton::clicked, this, &RecurringDetectionBanner::addToSubscriptions);
}

// Only records the dismissal; nothing here hides or deletes the banner. Without a session there is
// no database to write to, and the press has no effect.
void RecurringDetectionBanner::dismiss() {
  AppSession* session = AppSession::current();
  if (!session) return;
  try {
    notificationsDao(session->database()).dismiss(notification_.id);
  } catch (const std::exception& e) {
    // Not said to the user: the banner stays until a dismissal succeeds.
    AppErrorLogger::log(QStringLiteral("Error dismissing notification"), e);
  }
}

// The form opens even if the dismissal could not be stored, because dismiss() logs a database
// error and does not pass it on. A notification without a payload gives an empty name, and no
// amount is passed, so the form gets no initial one.
void RecurringDetectionBanner::addToSubscriptions() {
  dismiss();
  openNewSubscriptionForm(this, notification_.payload.value_or(QString()));
}

}  // namespace cw
