/*
 * Supplies the widgets the export pages are put together from: a section title row, a centred
 * scrolling column, a password field and a button with a spinner. The password field never flips
 * itself: a press on its eye only emits a request, and the display changes when the listener calls
 * setShown. The button keeps its idle label and icon aside, so that leaving the busy state can
 * bring both back.
 */
#include "features/export/ui/components/export_page_parts.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "shared/widgets/scroll_column.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The row is created without a parent, so the caller has to place it in a layout or otherwise own
// it.
QWidget* makeExportSectionTitle(MaterialIcon icon, const QString& title) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  line->addWidget(new IconView(icon, 22, appColors().primary));
  QLabel* text = makeBoldLabel(title, TextRole::TitleMedium);
  line->addWidget(text, 1);
  return row;
}

QVBoxLayout* addCentredExportColumn(QWidget* host) {
  QVBoxLayout* outer = addScrollColumn(host, QMargins(0, 0, 0, 0));
  auto* band = new QWidget;
  auto* centre = new QHBoxLayout(band);
  centre->setContentsMargins(16, 16, 16, 32);
  auto* column = new QWidget;
  column->setMaximumWidth(600);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* inner = new QVBoxLayout(column);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(12);
  // Side stretches take what the 600 px column leaves, so it stays centred.
  centre->addStretch(1);
  // The large factor gives the column nearly all the width until its maximum is reached. With 968
  // px inside the margins it stops at 600, and the two stretches share the other 368, about 184
  // each.
  centre->addWidget(column, 1000);
  centre->addStretch(1);
  outer->addWidget(band);
  // Keeps a short page at the top instead of spreading it over the height.
  outer->addStretch(1);
  return inner;
}

RevealPasswordField::RevealPasswordField(const QString& label, const QString& helper, QWidget* parent) : QWidget(parent) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  col->addWidget(makeLabel(label, TextRole::LabelLarge));
  edit_ = new QLineEdit;
  edit_->setAccessibleName(label);
  edit_->setEchoMode(QLineEdit::Password);
  edit_->setMinimumHeight(44);
  eye_ = edit_->addAction(materialIcon(MaterialIcon::Visibility, appColors().onSurfaceVariant),
                          QLineEdit::TrailingPosition);
  eye_->setObjectName(QStringLiteral("passwordEye"));
  eye_->setToolTip(QStringLiteral("Show password"));
  // Sends the opposite of the present state and leaves shown_ alone; a listener that ignores the
  // signal leaves the field as it was.
  connect(eye_, &QAction::triggered, this, [this] { Q_EMIT showRequested(!shown_); });
  col->addWidget(edit_);
  if (!helper.isEmpty()) col->addWidget(makeWrappedLabel(helper, TextRole::BodySmall, true));
}

QString RevealPasswordField::text() const { return edit_->text(); }

void RevealPasswordField::setShown(bool shown) {
  shown_ = shown;
  edit_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
  eye_->setIcon(materialIcon(shown ? MaterialIcon::VisibilityOff : MaterialIcon::Visibility,
                             appColors().onSurfaceVariant));
  eye_->setToolTip(shown ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
}

IconBusyButton::IconBusyButton(MaterialIcon icon, const QString& text, ButtonVariant variant, QWidget* parent)
    : QPushButton(text, parent), idleText_(text) {
  setButtonVariant(this, variant);
  const QColor ink = variant == ButtonVariant::Filled ? appColors().onPrimary : appColors().primary;
  icon_ = materialIcon(icon, ink);
  setIcon(icon_);
  setIconSize(QSize(18, 18));
  setMinimumHeight(44);
  // A child of the button but in no layout, which is why placeSpinner has to position it by hand.
  spinner_ = new BusySpinner(18, ink, this);
  spinner_->setObjectName(QStringLiteral("busyButtonSpinner"));
  spinner_->hide();
}

void IconBusyButton::setIdleText(const QString& text) {
  idleText_ = text;
  // While busy the new label is only stored; setBusy(false) puts it up later.
  if (!busy_) setText(text);
}

void IconBusyButton::setBusy(bool busy, const QString& busyText) {
  busy_ = busy;
  setText(busy && !busyText.isEmpty() ? busyText : idleText_);
  // The spinner takes the icon's place; a blank icon of the same size keeps the text still.
  if (busy) {
    QPixmap blank(iconSize());
    blank.fill(Qt::transparent);
    setIcon(QIcon(blank));
  } else {
    setIcon(icon_);
  }
  spinner_->setVisible(busy);
  // Has to come after setText, since the position depends on the width of the current label.
  placeSpinner();
}

void IconBusyButton::resizeEvent(QResizeEvent* e) {
  QPushButton::resizeEvent(e);
  placeSpinner();
}

void IconBusyButton::placeSpinner() {
  const int textWidth = fontMetrics().horizontalAdvance(text());
  const int contentWidth = iconSize().width() + 8 + textWidth;
  // Centres icon, 8 px gap and label as one group: a 200 px button with a 90 px label has 116 px
  // of content, so x is 42. A label too wide for the button leaves x at 4.
  const int x = std::max(4, (width() - contentWidth) / 2);
  spinner_->move(x, (height() - spinner_->sizeHint().height()) / 2);
}

}  // namespace cw
