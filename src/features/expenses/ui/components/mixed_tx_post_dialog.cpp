/*
 * Prompts for the day a pending record posted and, if asked for, its final amount, then hands both
 * to a callback without storing anything. The opening function chooses a dialog or bottom sheet
 * from the window width and puts the body widget in an overlay. The body keeps the chosen day and
 * the amount field until "Post" finishes the overlay with a map. The opener turns that map back
 * into PostedValues, so the keys "amount" and "date" must be the same on both sides.
 */
#include "features/expenses/ui/components/mixed_tx_post_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/clock.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The prompt's body; the chosen day lives here while the prompt is open.
class PostTransactionBody : public QWidget {
 public:
  // `wide` has to agree with the overlay's placement: it sets the margins, and gives the sheet a
  // drag handle and the dialog a Cancel button. The chosen day starts as now, so posting at once
  // means today.
  PostTransactionBody(const QDateTime& pendingSince, double amount, const PostDialogOptions& options, bool wide)
      : amount_(amount), chosen_(QDateTime::fromMSecsSinceEpoch(nowMs())) {
    setObjectName(QStringLiteral("PostTransactionDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(wide ? 24 : 20, wide ? 24 : 20, wide ? 24 : 20, 20);
    column->setSpacing(12);
    if (!wide) column->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);
    auto* title = makeLabel(options.title, TextRole::TitleMedium);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    column->addWidget(makeWrappedLabel(options.message, TextRole::BodySmall, true));
    if (options.showAmount) {
      // An untouched field is read back from this text, so the posted amount is then the one
      // rounded to cents: 12.3456 is shown and posted as 12.35.
      amountEdit_ = new QLineEdit(QString::number(amount, 'f', 2));
      amountEdit_->setObjectName(QStringLiteral("postAmount"));
      setLineEditPrefix(amountEdit_, QStringLiteral("$"));
      attachInputFormatters(amountEdit_, {useFormatter(ThousandsInputFormatter(false))});
      // A plain outlined field: the "$" sits in its own padding.
      auto* label = makeLabel(QStringLiteral("Final Amount"), TextRole::LabelMedium);
      auto* box = new QVBoxLayout;
      box->setSpacing(4);
      box->addWidget(label);
      box->addWidget(amountEdit_);
      column->addLayout(box);
    }
    dateButton_ = new QPushButton;
    dateButton_->setObjectName(QStringLiteral("postDate"));
    // In a QDialog, Enter can press an auto-default button; this keeps the date button from being
    // that one.
    dateButton_->setAutoDefault(false);
    dateButton_->setCursor(Qt::PointingHandCursor);
    // It reads as the field's value, not as a button.
    dateButton_->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 8px 4px; background: transparent; border: none; "
                       "color: %1; }")
            .arg(appColors().onSurface.name()));
    connect(dateButton_, &QPushButton::clicked, this, [this] { pickDate(); });
    column->addWidget(new DecoratedField(dateButton_, QStringLiteral("Posted on"), std::nullopt,
                                         MaterialIcon::CalendarToday));
    column->addWidget(makeLabel(QStringLiteral("Pending since ") + formatDate(pendingSince.toMSecsSinceEpoch()),
                                TextRole::BodySmall, true));
    auto* post = makeButton(QStringLiteral("Post"), ButtonVariant::Filled);
    post->setObjectName(QStringLiteral("postSubmit"));
    connect(post, &QPushButton::clicked, this, [this] { submit(); });
    if (amountEdit_) {
      // A zero final amount would be written as such: "Post" waits for a
      // real amount. A blank field still means "as it was".
      const auto allow = [this, post] {
        const std::optional<double> typed = typedAmount();
        post->setEnabled(!typed || *typed != 0.0);
      };
      // The button is the connection's context, so the lambda, which captures it, is dropped when
      // the button is destroyed.
      connect(amountEdit_, &QLineEdit::textChanged, post, allow);
      // The initial text was set before the connection, so no signal reports it. Without this call
      // a pending amount of 0 would open as "0.00" with "Post" enabled.
      allow();
    }
    if (wide) {
      post->setIcon(materialIcon(MaterialIcon::CheckCircle, appColors().onPrimary));
      auto* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
      cancel->setObjectName(QStringLiteral("postCancel"));
      connect(cancel, &QPushButton::clicked, this, [this] {
        // Finishes without values, which the opener passes on as an empty optional.
        if (ModalOverlay* o = ModalOverlay::enclosing(this)) o->finish();
      });
      auto* actions = new QHBoxLayout;
      actions->addStretch();
      actions->addWidget(cancel);
      actions->addSpacing(8);
      actions->addWidget(post);
      column->addSpacing(4);
      column->addLayout(actions);
    } else {
      column->addWidget(post);
    }
    // Fills in the date button's text, so it has to come after the button is created.
    showChosen();
  }
  // The width is the same 388 that the dialog placement sets as its minimum and maximum; the
  // height follows the content.
  QSize sizeHint() const override { return {388, QWidget::sizeHint().height()}; }

 private:
  void showChosen() { dateButton_->setText(formatDate(chosen_.toMSecsSinceEpoch())); }
  void pickDate() {
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
    QPointer<PostTransactionBody> self(this);
    // Days from 1 January 2000 up to today can be chosen, so a posting date is not in the future.
    showDatePickerDialog(this, chosen_.date(), QDate(2000, 1, 1), today, [self](std::optional<QDate> day) {
      // The picker may answer after the prompt is gone, hence the guarded pointer. No day means
      // nothing was picked, and the earlier choice stays.
      if (!self || !day) return;
      // Only the day changes; the time of day stays the one from when the prompt opened.
      self->chosen_ = QDateTime(*day, self->chosen_.time());
      self->showChosen();
    });
  }
  // The field as a number (thousands commas dropped); nothing when blank
  // or unreadable.
  std::optional<double> typedAmount() const {
    // Without an amount field the result is the same as for a blank one, and submit() falls back
    // to the pending amount.
    if (!amountEdit_) return std::nullopt;
    bool ok = false;
    const double typed = QString(amountEdit_->text()).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return typed;
  }
  void submit() {
    const std::optional<double> typed = typedAmount();
    // Keeps the zero rule here as well, so it does not rest on the button's enabled state alone.
    if (typed && *typed == 0.0) return;
    PostedValues values;
    // The formatter admits no sign; one set another way is dropped too.
    values.amount = typed ? std::abs(*typed) : amount_;
    values.date = dateWithDefaultTime(chosen_, QDateTime::fromMSecsSinceEpoch(nowMs()));
    if (ModalOverlay* o = ModalOverlay::enclosing(this))
      o->finish(QVariantMap{{QStringLiteral("amount"), values.amount}, {QStringLiteral("date"), values.date}});
  }

  double amount_;
  QDateTime chosen_;
  // Stays null when the options ask for no amount; typedAmount() and the constructor check for
  // that.
  QLineEdit* amountEdit_ = nullptr;
  QPushButton* dateButton_ = nullptr;
};

}  // namespace

// The width is measured once, on opening; resizing the window afterwards does not switch between
// dialog and sheet.
ModalOverlay* showPostTransactionDialog(QWidget* context, const QDateTime& pendingSince, double amount,
                                        const PostDialogOptions& options,
                                        std::function<void(std::optional<PostedValues>)> onResult) {
  const bool wide = windowWidthOf(context) >= kFormDialogBreakpoint;
  OverlayOptions placement = wide ? OverlayOptions() : OverlayOptions::bottomSheet();
  if (wide) {
    placement.minWidth = 388;
    placement.maxWidth = 388;
  }
  auto* body = new PostTransactionBody(pendingSince, amount, options, wide);
  if (wide) applyDialogInputTheme(body);
  ModalOverlay* overlay = ModalOverlay::open(context, body, placement);
  QObject::connect(overlay, &ModalOverlay::finished, context, [cb = std::move(onResult)](const QVariant& r) {
    if (!cb) return;
    // An invalid QVariant means the prompt ended without "Post"; submit() always supplies a map.
    if (!r.isValid()) {
      cb(std::nullopt);
      return;
    }
    const QVariantMap m = r.toMap();
    cb(PostedValues{m.value(QStringLiteral("amount")).toDouble(), m.value(QStringLiteral("date")).toDateTime()});
  });
  return overlay;
}

}  // namespace cw
