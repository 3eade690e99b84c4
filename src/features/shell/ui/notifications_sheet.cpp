/*
 * Shows unread in-app notifications as a count on a wrapped widget and as a list in a sheet, and
 * asks the user about a detected recurring charge. The badge and the list each hold their own
 * subscription from watchUnread, so they follow the stored rows without telling each other of
 * changes. Dismissing a row only calls the notification service; the list is redrawn when the
 * watch delivers rows to showRows. The recurring sheet loads nothing itself and reports the answer
 * through two callbacks.
 */
#include "features/shell/ui/notifications_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/notifications/notification_service.h"
#include "core/notifications/recurring_detector.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"

namespace cw {

namespace {

const QStringList kNotificationTables = {QStringLiteral("smart_notifications")};

// Watches the unread rows of the open session, when the read is wired.
Subscription watchUnread(QObject* context, std::function<void(const std::vector<SmartNotification>&)> onData) {
  AppSession* session = AppSession::current();
  const auto& read = NotificationService::sources().unread;
  // Without a session or a wired read the caller gets an empty subscription and `onData` is never
  // called, so widgets must already be in a sensible state before they watch.
  if (!session || !read) return {};
  auto db = session->databasePtr();
  QPointer<QObject> alive(context);
  return db->watch<std::vector<SmartNotification>>(
      kNotificationTables, [db, read] { return read(*db); },
      [alive, onData](const std::vector<SmartNotification>& rows) {
        // Rows that arrive after the widget is destroyed are dropped here; the callbacks passed in
        // capture a raw `this` and rely on it.
        if (alive) onData(rows);
      });
}

MaterialIcon iconForType(const QString& type) {
  if (type == QLatin1String("recurring_detected")) return MaterialIcon::Autorenew;
  if (type == QLatin1String("budget_near")) return MaterialIcon::Warning;
  if (type == QLatin1String("unusual_spend")) return MaterialIcon::TrendingUp;
  if (type == QLatin1String("withdrawal_tax")) return MaterialIcon::Receipt;
  // Types not listed above still get a row, with the general icon.
  return MaterialIcon::Notifications;
}

}  // namespace

NotificationBadge::NotificationBadge(QWidget* child, QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child);
  watch_ = watchUnread(this, [this](const std::vector<SmartNotification>& rows) {
    int n = 0;
    // Only the value 1 counts as read, so rows with 0, 1 and 0 give a count of 2.
    for (const auto& r : rows) n += r.isRead == 1 ? 0 : 1;
    count_ = n;
    update();
  });
}

QString NotificationBadge::badgeText() const { return count_ > 0 ? QString::number(count_) : QString(); }

void NotificationBadge::paintEvent(QPaintEvent*) {
  if (count_ <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QString label = badgeText();
  QFont f = textFont(TextRole::LabelSmall);
  p.setFont(f);
  // The 8 extra pixels pad the label, and the minimum of 16 equals the height, so a short label
  // sits in a circle. A label 6 wide gives 16, one 14 wide gives 22, and the shape grows leftwards
  // from the right edge.
  const int w = std::max(16, QFontMetrics(f).horizontalAdvance(label) + 8);
  const QRect r(width() - w, 0, w, 16);
  p.setPen(Qt::NoPen);
  p.setBrush(appColors().error);
  p.drawRoundedRect(r, 8, 8);
  p.setPen(appColors().onError);
  p.drawText(r, Qt::AlignCenter, label);
}

NotificationsSheet::NotificationsSheet(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("notificationsSheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 8);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 0, 8, 0);
  auto* title = new QLabel(QStringLiteral("Notifications"));
  setTextRole(title, TextRole::TitleMedium);
  header->addWidget(title, 1);
  auto* close = new QPushButton;
  close->setObjectName(QStringLiteral("closeSheet"));
  close->setIcon(materialIcon(MaterialIcon::Close, appColors().onSurface));
  setButtonVariant(close, ButtonVariant::Icon);
  connect(close, &QPushButton::clicked, this, [this] {
    if (auto* overlay = ModalOverlay::enclosing(this)) overlay->finish();
  });
  header->addWidget(close);
  column->addLayout(header);
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  column->addWidget(divider);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  list_ = new QVBoxLayout(content);
  list_->setContentsMargins(0, 0, 0, 0);
  scroll->setWidget(content);
  const int screenHeight = screen() ? screen()->availableGeometry().height() : 800;
  // Multiplies before dividing because 6 / 10 alone is 0 in integers. A height of 800 limits the
  // list to 480, and longer lists scroll.
  scroll->setMaximumHeight(screenHeight * 6 / 10);
  column->addWidget(scroll);
  scroll_ = scroll;
  empty_ = new QLabel(QStringLiteral("No notifications"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setMinimumHeight(64);
  column->addWidget(empty_);
  // Sets the empty state before any data arrives, and it stays if the watch cannot start. It must
  // follow the creation of the list, the scroll area and the label, which showRows uses unchecked,
  // and come before the watch so that it cannot wipe delivered rows.
  showRows({});
  watch_ = watchUnread(this, [this](const std::vector<SmartNotification>& rows) { showRows(rows); });
}

void NotificationsSheet::open(QWidget* context) {
  OverlayOptions options;
  options.placement = OverlayPlacement::Bottom;
  options.maxWidth = 640;
  ModalOverlay::open(context, new NotificationsSheet, options);
}

QStringList NotificationsSheet::shownTitles() const { return titles_; }
// isHidden reflects the flag showRows set, so the answer is right even before the sheet itself is
// on screen; isVisible would be false until then.
bool NotificationsSheet::showsEmpty() const { return !empty_->isHidden(); }

void NotificationsSheet::showRows(const std::vector<SmartNotification>& rows) {
  while (QLayoutItem* item = list_->takeAt(0)) {
    // Deleting a layout item does not delete its widget, so both are released. The widget goes
    // through deleteLater because a rebuild may run while its own dismiss button is still handling
    // the click.
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  titles_.clear();
  empty_->setVisible(rows.empty());
  scroll_->setVisible(!rows.empty());
  for (const SmartNotification& n : rows) {
    titles_.append(n.title);
    auto* rowWidget = new QWidget;
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(16, 8, 8, 8);
    row->addWidget(new IconView(iconForType(n.type), 24, appColors().primary), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(n.title);
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    texts->addWidget(title);
    auto* body = new QLabel(n.body);
    body->setWordWrap(true);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    auto* dismiss = new QPushButton;
    dismiss->setToolTip(QStringLiteral("Dismiss"));
    dismiss->setIcon(materialIcon(MaterialIcon::Close, appColors().onSurfaceVariant));
    setButtonVariant(dismiss, ButtonVariant::Icon);
    // Copied because `n` refers to an element of the caller's vector, which may be gone by the
    // time of the click.
    const QString id = n.id;
    connect(dismiss, &QPushButton::clicked, this, [id] {
      // The session is looked up at the click, not when the row is built, so the call goes to the
      // one open at that moment.
      AppSession* session = AppSession::current();
      const auto& dismissRow = NotificationService::sources().dismiss;
      if (session && dismissRow) dismissRow(session->database(), id);
    });
    row->addWidget(dismiss, 0, Qt::AlignTop);
    list_->addWidget(rowWidget);
  }
}

// `match` is read only to form the text and is not kept. Neither button closes the sheet, so that
// is left to the callbacks, and either callback may be empty.
RecurringDetectionSheet::RecurringDetectionSheet(const RecurringMatch& match, std::function<void()> onDismiss,
                                                 std::function<void()> onAccept, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 20);
  auto* head = new QHBoxLayout;
  head->addWidget(new IconView(MaterialIcon::Autorenew, 24, appColors().primary));
  auto* title = new QLabel(QStringLiteral("Recurring charge detected?"));
  setTextRole(title, TextRole::TitleMedium);
  head->addWidget(title, 1);
  column->addLayout(head);
  text_ = new QLabel(recurringSheetText(match));
  text_->setWordWrap(true);
  column->addWidget(text_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* no = new QPushButton(QStringLiteral("Not recurring"));
  setButtonVariant(no, ButtonVariant::Text);
  connect(no, &QPushButton::clicked, this, [onDismiss] {
    if (onDismiss) onDismiss();
  });
  auto* yes = new QPushButton(QStringLiteral("Add recurring bill"));
  setButtonVariant(yes, ButtonVariant::Filled);
  connect(yes, &QPushButton::clicked, this, [onAccept] {
    if (onAccept) onAccept();
  });
  buttons->addWidget(no);
  buttons->addWidget(yes);
  column->addLayout(buttons);
}

QString RecurringDetectionSheet::text() const { return text_->text(); }

}  // namespace cw
