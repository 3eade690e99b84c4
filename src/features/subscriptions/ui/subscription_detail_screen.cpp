/*
 * Shows one subscription and keeps the page in step with the database. The constructor draws a
 * spinner and then watches the row; each delivery goes through showRow(), which stores it and
 * rebuilds the whole page. The first row also starts two more watches, for linked charges and
 * linked expenses, whose results are stored in the screen and redraw only the linked section
 * through rebuildLinked(). The menu and the reminder switch write through the same DAO, which
 * exists only if the session was unlocked when the screen was made.
 */
#include "features/subscriptions/ui/subscription_detail_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/subscriptions_dao.h"
#include "features/subscriptions/subscription_form_logic.h"
#include "features/subscriptions/subscriptions_list_logic.h"
#include "features/subscriptions/ui/components/reminder_card.h"
#include "shared/utils/color_parser.h"
#include "shared/utils/provider_support.h"
#include "core/utils/subscription_date_utils.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kSubDetailMaxWidth = 720;
constexpr QRgb kActiveGreen = 0xFF43A047;
constexpr QRgb kPausedOrange = 0xFFFB8C00;

QLabel* subscriptionStatusPill(bool active) {
  // The fill is the ink colour at 15 percent opacity, so a pill needs just one colour per state.
  QColor ink = QColor::fromRgba(active ? kActiveGreen : kPausedOrange);
  QColor fill = ink;
  fill.setAlphaF(0.15);
  auto* pill = makeLabel(active ? QStringLiteral("Active") : QStringLiteral("Paused"), TextRole::LabelSmall);
  pill->setObjectName(QStringLiteral("statusPill"));
  pill->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 2px 10px;"
                                     " font-weight: 600;")
                          .arg(cssColor(fill), cssColor(ink)));
  return pill;
}

QLabel* subscriptionHeading(const QString& text) {
  auto* label = makeLabel(text, TextRole::LabelSmall);
  label->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(cssColor(appColors().primary)));
  return label;
}

// Serves both linked lists, so a charge and an expense look alike. dateMs counts milliseconds
// since the epoch, and 86400000 is one day after it. The text column takes the spare width, which
// elides a long merchant and keeps the amount at the right edge.
QWidget* linkedRow(MaterialIcon icon, const QString& merchant, qint64 dateMs, double amount) {
  const ColorScheme& c = appColors();
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("linkedRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(4, 6, 4, 6);
  h->setSpacing(12);
  auto* glyph = new QLabel;
  glyph->setPixmap(materialPixmap(icon, 20, c.onSurfaceVariant));
  h->addWidget(glyph);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  texts->addWidget(new ElidedLabel(merchant));
  texts->addWidget(makeLabel(shortUsDate(QDateTime::fromMSecsSinceEpoch(dateMs)), TextRole::BodySmall, true));
  h->addLayout(texts, 1);
  auto* value = makeLabel(plainDollars(amount), TextRole::BodyMedium);
  value->setObjectName(QStringLiteral("linkedAmount"));
  h->addWidget(value);
  return row;
}

QLabel* emptyLinked(const QString& message) {
  auto* label = makeLabel(message, TextRole::BodySmall, true);
  label->setObjectName(QStringLiteral("emptyLinked"));
  label->setContentsMargins(4, 6, 4, 6);
  return label;
}

}  // namespace

SubscriptionDetailScreen::SubscriptionDetailScreen(QString id, QWidget* parent) : QWidget(parent), id_(std::move(id)) {
  setObjectName(QStringLiteral("SubscriptionDetailScreen"));
  setAutoFillBackground(true);
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  // Draws the spinner page first, since row_ is still empty. With a locked session the constructor
  // stops after this: dao_ stays null, and setReminder() and runMenu() then do nothing.
  rebuild();
  if (!AppSession::isUnlocked()) return;
  dao_ = std::make_unique<SubscriptionsDao>(AppSession::current()->database());
  QPointer<SubscriptionDetailScreen> self(this);
  // The watch may deliver at a time when the screen is gone, so the callback holds a guarded
  // pointer and not a bare this.
  rowSub_ = dao_->watchById(id_, [self](const std::optional<SubscriptionRow>& row) {
    if (self) self->showRow(row);
  }, logStreamError("SubscriptionDetailScreen", "subscription"));
}

// Defined here because the header only forward-declares SubscriptionsDao, and unique_ptr needs the
// complete type to delete it. The subscriptions are declared after dao_, so they are destroyed
// before it.
SubscriptionDetailScreen::~SubscriptionDetailScreen() = default;

// Runs for each delivery of the watched row. An empty row brings back the spinner page and leaves
// the categories and the link watches as they are.
void SubscriptionDetailScreen::showRow(std::optional<SubscriptionRow> row) {
  row_ = std::move(row);
  if (row_) {
    try {
      // Categories are read again with each row. A failure is only logged: categories_ keeps its
      // earlier value, or stays unset, and the rest of the page is still built.
      categories_ = categoriesDao(AppSession::current()->database()).categories();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("SubscriptionDetailScreen (categories)"), e);
    }
    // Starts the link watches once, with the first row; later rows find the marker set and skip
    // this. A result that arrives before rebuild() below has made the linked section is just
    // stored, as rebuildLinked() returns without a holder, and rebuild() then draws it.
    if (!watchedLinksFor_) {
      watchedLinksFor_ = id_;
      QPointer<SubscriptionDetailScreen> self(this);
      chargesSub_ = dao_->watchLinkedCcCharges(id_, [self](const std::vector<CcCharge>& rows) {
        if (!self) return;
        self->charges_ = rows;
        self->rebuildLinked();
      }, logStreamError("SubscriptionDetailScreen", "linked charges"));
      expensesSub_ = dao_->watchLinkedExpenses(id_, [self](const std::vector<Expense>& rows) {
        if (!self) return;
        self->expenses_ = rows;
        self->rebuildLinked();
      }, logStreamError("SubscriptionDetailScreen", "linked expenses"));
    }
  }
  rebuild();
}

void SubscriptionDetailScreen::rebuild() {
  discardWidget(page_);
  // The holder belonged to the page just discarded. Cleared here, it keeps rebuildLinked() away
  // from the old layout until buildBody() sets a new one; on the spinner page it stays null.
  linkedHolder_ = nullptr;
  page_ = new QWidget;
  auto* column = new QVBoxLayout(page_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (!row_) {
    column->addWidget(makeScreenAppBar(this, QString(), true));
    column->addStretch(1);
    column->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
    column->addStretch(1);
    root_->addWidget(page_);
    return;
  }
  auto* more = makeIconButton(MaterialIcon::MoreVert, QStringLiteral("More"));
  more->setObjectName(QStringLiteral("detailMenu"));
  more->setPopupMode(QToolButton::InstantPopup);
  more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  auto* menu = new QMenu(more);
  // The first text of each pair is the value runMenu() compares, the second is what the user
  // reads. Changing a value here means changing it there too. The middle label names the coming
  // action: isActive 1 gives "Pause", 0 gives "Resume".
  const QList<std::pair<QString, QString>> entries = {
      {QStringLiteral("edit"), QStringLiteral("Edit")},
      {QStringLiteral("toggle_active"), row_->isActive == 1 ? QStringLiteral("Pause") : QStringLiteral("Resume")},
      {QStringLiteral("delete"), QStringLiteral("Remove")}};
  for (const auto& [value, label] : entries) {
    QAction* a = menu->addAction(label);
    a->setData(value);
    // The value is copied into the handler, since entries ends with this method while the menu
    // lives on with its button.
    connect(a, &QAction::triggered, this, [this, v = value] { runMenu(v); });
  }
  more->setMenu(menu);
  column->addWidget(makeScreenAppBar(this, row_->name, true, {more}));
  column->addWidget(makeScrollArea(buildBody()), 1);
  root_->addWidget(page_);
  // The new section starts empty and is filled from charges_ and expenses_, so a change of the row
  // keeps the linked lists without querying them again.
  rebuildLinked();
}

// Needs row_ to be set, as it is dereferenced without a check; rebuild() calls this only after its
// own test. Besides returning the body it sets linkedHolder_, which rebuildLinked() fills
// afterwards.
QWidget* SubscriptionDetailScreen::buildBody() {
  const ColorScheme& c = appColors();
  const SubscriptionRow& row = *row_;
  auto* outer = new QWidget;
  auto* centre = new QHBoxLayout(outer);
  centre->setContentsMargins(16, 16, 16, 24);
  auto* content = new QWidget;
  // Caps the content at 720 so that lines stay readable in a wide window; the layout around it
  // takes up the rest.
  content->setMaximumWidth(kSubDetailMaxWidth);
  centre->addWidget(content);
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(12);

  auto* summary = new QFrame;
  summary->setObjectName(QStringLiteral("summaryCard"));
  summary->setStyleSheet(
      QStringLiteral("#summaryCard { background: %1; border-radius: 12px; }").arg(cssColor(c.surfaceContainerHighest)));
  auto* sv = new QVBoxLayout(summary);
  sv->setContentsMargins(16, 14, 16, 14);
  sv->setSpacing(8);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* price = makeBoldLabel(plainDollars(row.amount), TextRole::HeadlineSmall);
  price->setObjectName(QStringLiteral("detailPrice"));
  left->addWidget(price);
  left->addWidget(makeLabel(SubscriptionDateUtils::cycleLabel(row.billingCycle), TextRole::BodyMedium, true));
  top->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  auto* monthly = makeLabel(QStringLiteral("≈ ") + plainDollars(subscriptionMonthly(row)) + QStringLiteral("/mo"),
                            TextRole::BodySmall, true);
  monthly->setObjectName(QStringLiteral("detailMonthly"));
  right->addWidget(monthly, 0, Qt::AlignRight);
  right->addWidget(subscriptionStatusPill(row.isActive == 1), 0, Qt::AlignRight);
  top->addLayout(right);
  sv->addLayout(top);
  // The line appears only if the row has a category and the categories could be read. An id that
  // matches none of them adds nothing, and the loop stops at the first match.
  if (row.categoryId && categories_) {
    for (const Category& cat : *categories_) {
      if (cat.id != *row.categoryId) continue;
      auto* line = new QHBoxLayout;
      line->setSpacing(6);
      auto* dot = new QLabel;
      dot->setPixmap(colorDotIcon(QColor::fromRgba(parseCategoryColor(cat.color, c.primary.rgba())), 8).pixmap(8, 8));
      line->addWidget(dot);
      auto* name = makeLabel(cat.name, TextRole::BodySmall, true);
      name->setObjectName(QStringLiteral("detailCategory"));
      line->addWidget(name);
      line->addStretch(1);
      sv->addLayout(line);
      break;
    }
  }
  if (row.notes && !row.notes->isEmpty()) {
    auto* notes = makeWrappedLabel(*row.notes, TextRole::BodySmall, true);
    notes->setObjectName(QStringLiteral("detailNotes"));
    sv->addWidget(notes);
  }
  v->addWidget(summary);

  auto* reminder = new ReminderCard(QStringLiteral("Remind me on billing day"));
  const bool on = row.notifyEnabled == 1;
  // The stored number of days is shown only while the reminder is on. The state is set before the
  // toggle is connected below, so filling the card does not come back as a write.
  reminder->setState(on, on ? reminderDaysText(static_cast<int>(row.notifyDaysBefore), QStringLiteral(" before billing date"))
                            : QStringLiteral("Off"));
  connect(reminder->toggle(), &QCheckBox::toggled, this, [this](bool value) { setReminder(value); });
  v->addWidget(reminder);

  auto* linked = new QWidget;
  linkedHolder_ = new QVBoxLayout(linked);
  linkedHolder_->setContentsMargins(0, 0, 0, 0);
  linkedHolder_->setSpacing(2);
  v->addWidget(linked);
  v->addStretch(1);
  return outer;
}

// Redraws both sections whichever watch delivered, so the layout is emptied first or rows would
// pile up. With two charges and no expenses it adds a heading, two rows, a gap, the second heading
// and the empty message. Without a holder it does nothing, and the stored lists wait for the next
// rebuild().
void SubscriptionDetailScreen::rebuildLinked() {
  if (!linkedHolder_) return;
  clearLayoutLater(linkedHolder_);
  linkedHolder_->addWidget(subscriptionHeading(QStringLiteral("LINKED CHARGES")));
  if (charges_.empty()) linkedHolder_->addWidget(emptyLinked(QStringLiteral("No linked credit card charges yet.")));
  for (const CcCharge& ch : charges_)
    linkedHolder_->addWidget(linkedRow(MaterialIcon::CreditCard, ch.merchant, ch.chargeDate, ch.amount));
  linkedHolder_->addSpacing(12);
  linkedHolder_->addWidget(subscriptionHeading(QStringLiteral("LINKED EXPENSES")));
  if (expenses_.empty()) linkedHolder_->addWidget(emptyLinked(QStringLiteral("No linked expenses yet.")));
  for (const Expense& e : expenses_)
    linkedHolder_->addWidget(linkedRow(MaterialIcon::Receipt, e.merchant, e.date, e.amount));
}

// Only writes. The page is redrawn when the row watch delivers again, not from here.
void SubscriptionDetailScreen::setReminder(bool on) {
  if (!dao_) return;
  runReportingErrors(this, QStringLiteral("Error saving"), [this, on] { dao_->setNotifyEnabled(id_, on); });
}

// A value other than the three known ones is ignored. Nothing runs before a row has arrived,
// because pausing needs the current state and removing needs the name.
void SubscriptionDetailScreen::runMenu(const QString& value) {
  if (!row_ || !dao_) return;
  if (value == u"edit") {
    openFormAdaptive(this, [id = id_](bool asDialog) {
      return ScreenRegistry::buildScreen(QStringLiteral("AddEditSubscriptionScreen"),
                                    {{QStringLiteral("subscriptionId"), id}, {QStringLiteral("asDialog"), asDialog}});
    });
  } else if (value == u"toggle_active") {
    // The new state is the opposite of the shown one: isActive 1 gives false and pauses, anything
    // else gives true and resumes, matching the menu label.
    const bool activate = row_->isActive != 1;
    // A failed write is said and leaves the page open.
    if (runReportingErrors(this, QStringLiteral("Error saving"), [this, activate] { dao_->setActive(id_, activate); }))
      closeScreen(this);
  } else if (value == u"delete") {
    const QString message = QStringLiteral("This will hide \"") + row_->name +
                            QStringLiteral("\" from your list. Linked charges are not affected.");
    // The answer comes through a callback, possibly after the screen has gone, so the screen and
    // its DAO are checked again before the write. The screen closes only if hiding succeeded;
    // after an error it stays open.
    QPointer<SubscriptionDetailScreen> self(this);
    showConfirmDialog(this, QStringLiteral("Remove subscription?"), message, QStringLiteral("Remove"),
                      [self](bool confirmed) {
                        if (!confirmed || !self || !self->dao_) return;
                        if (runReportingErrors(self, QStringLiteral("Error removing subscription"),
                                               [&] { self->dao_->hideSubscription(self->id_); }))
                          closeScreen(self);
                      });
  }
}

}  // namespace cw
