/*
 * Turns taps and typed keys into a short list of digits and hands the finished entry out once
 * through the completed signal. On-screen keys and takeKey() both end in add() and removeLast(),
 * which change digits_, clear reported_ and call refresh() to bring the dots and the Continue
 * button in line. report() is the one place that emits, and it stays quiet until the digits or the
 * identity change. The error and the length hint share one line, and showMessage() decides which
 * of them is seen.
 */
#include "shared/widgets/pin_pad.h"

#include <QGridLayout>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

constexpr int kKeySize = 72;

class DotRow : public QWidget {
 public:
  DotRow(const PinPad* pad) : pad_(pad) { setFixedHeight(24); }
  // Each digit takes a 14 px dot and a 14 px gap: 6 digits ask for 168, of which paintEvent()
  // fills 154, as the last dot has no gap after it.
  QSize sizeHint() const override { return {pad_->maxLength() * 28, 24}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = appColors().primary;
    const int n = pad_->maxLength();
    const qreal d = 14, gap = 14;
    const qreal total = n * d + (n - 1) * gap;
    qreal x = (width() - total) / 2.0;
    for (int i = 0; i < n; ++i, x += d + gap) {
      p.setPen(QPen(primary, 1.5));
      // Dots fill from the left, so 2 typed digits of 6 give two solid circles and four outlines.
      p.setBrush(i < pad_->count() ? QBrush(primary) : QBrush(Qt::NoBrush));
      p.drawEllipse(QRectF(x, (height() - d) / 2.0, d, d));
    }
  }

 private:
  const PinPad* pad_;
};

QPushButton* makePinKey(const QString& text) {
  auto* key = new QPushButton(text);
  key->setProperty("pinKey", true);
  key->setFixedSize(kKeySize, kKeySize);
  key->setFocusPolicy(Qt::NoFocus);  // the pad keeps the keyboard
  key->setCursor(Qt::PointingHandCursor);
  return key;
}

}  // namespace

PinPad::PinPad(int minLength, int maxLength, const QString& label, QWidget* parent)
    : QWidget(parent), minLength_(minLength), maxLength_(maxLength) {
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(16);
  column->addStretch(1);
  label_ = makeLabel(label, TextRole::TitleMedium);
  setAccessibleName(label);
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  column->addWidget(label_);
  dots_ = new DotRow(this);
  column->addWidget(dots_);
  // One line under the dots: the error when there is one, else the length
  // rule. It keeps its height while empty, so the keypad never moves.
  auto* message = new QWidget;
  message->setObjectName(QStringLiteral("pinMessageLine"));
  auto* messageColumn = new QVBoxLayout(message);
  messageColumn->setContentsMargins(0, 0, 0, 0);
  messageColumn->setSpacing(0);
  hint_ = makeLabel(QString(), TextRole::BodySmall, true);
  hint_->setObjectName(QStringLiteral("pinLengthHint"));
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setVisible(false);
  messageColumn->addWidget(hint_);
  error_ = new QLabel;
  error_->setObjectName(QStringLiteral("pinError"));
  error_->setProperty("errorText", true);
  setTextRole(error_, TextRole::BodyMedium);
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  error_->setVisible(false);
  messageColumn->addWidget(error_);
  // The text roles' fonts come with the style sheet.
  hint_->ensurePolished();
  error_->ensurePolished();
  // Room for one line of the taller font; an error that wraps to more lines still makes the line
  // grow.
  message->setMinimumHeight(std::max(error_->fontMetrics().height(), hint_->fontMetrics().height()));
  column->addWidget(message);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(20);
  grid->setVerticalSpacing(12);
  keys_.resize(10);
  for (int digit = 0; digit <= 9; ++digit) {
    QPushButton* key = makePinKey(QString::number(digit));
    key->setObjectName(QStringLiteral("pinKey%1").arg(digit));
    connect(key, &QPushButton::clicked, this, [this, digit] { add(digit); });
    keys_[size_t(digit)] = key;
    // Digits 1 to 9 fill three rows of three: 5 lands in row 1, column 1. Zero is left out here
    // because (0 - 1) would not give its place, and it goes under the 8 below.
    if (digit > 0) grid->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
  }
  grid->addWidget(keys_[0], 3, 1);
  delete_ = makePinKey(QString());
  delete_->setObjectName(QStringLiteral("pinDelete"));
  delete_->setIcon(materialIcon(MaterialIcon::Backspace, appColors().onSurfaceVariant));
  delete_->setIconSize(QSize(26, 26));
  delete_->setToolTip(tr("Delete"));
  delete_->setAccessibleName(tr("Delete"));
  connect(delete_, &QPushButton::clicked, this, [this] { removeLast(); });
  grid->addWidget(delete_, 3, 2);
  auto* gridRow = new QHBoxLayout;
  gridRow->addStretch(1);
  gridRow->addLayout(grid);
  gridRow->addStretch(1);
  column->addLayout(gridRow);

  continue_ = makeButton(tr("Continue"), ButtonVariant::Filled);
  continue_->setObjectName(QStringLiteral("pinContinue"));
  continue_->setFocusPolicy(Qt::NoFocus);
  continue_->setMinimumWidth(200);
  QSizePolicy keep = continue_->sizePolicy();
  // When the lengths differ, Continue comes and goes while typing, and keeping its room stops the
  // centred column from shifting. When they are equal and there is no hint it is never shown, so
  // no room is held.
  keep.setRetainSizeWhenHidden(minLength_ < maxLength_);
  continue_->setSizePolicy(keep);
  connect(continue_, &QPushButton::clicked, this, [this] { report(); });
  column->addWidget(continue_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  // Last, since refresh() reads the hint, the dots and the Continue button, which must all exist
  // by now.
  refresh();
}

void PinPad::setLabel(const QString& label) {
  label_->setText(label);
  setAccessibleName(label);  // the pad takes the typed digits: its label names it
}

void PinPad::setErrorText(const QString& text) {
  error_->setText(text);
  showMessage();
}

void PinPad::setLengthHint(const QString& hint) {
  hint_->setText(hint);
  showMessage();
  refresh();
}

void PinPad::showMessage() {
  const bool error = !error_->text().isEmpty();
  error_->setVisible(error);
  hint_->setVisible(!error && !hint_->text().isEmpty());
}

QString PinPad::lengthHint() const { return hint_->text(); }

void PinPad::setIdentity(const QVariant& key) {
  // An equal key keeps what is typed, so an owner may pass its current key again without wiping an
  // entry. The error text is not touched by a new key.
  if (key == identity_) return;
  identity_ = key;
  digits_.clear();
  reported_ = false;
  refresh();
}

QString PinPad::digits() const {
  QString out;
  // Built as text so that leading zeros survive: 0, 7, 1 becomes "071".
  for (int d : digits_) out += QChar(u'0' + d);
  return out;
}

void PinPad::add(int digit) {
  if (count() >= maxLength_) return;
  digits_.push_back(digit);
  reported_ = false;
  refresh();
  // Reporting comes after the redraw and as the last step, because a slot on completed may call
  // setIdentity() and empty digits_.
  if (count() == maxLength_) report();
}

void PinPad::removeLast() {
  if (digits_.empty()) return;
  digits_.pop_back();
  reported_ = false;
  refresh();
}

void PinPad::report() {
  // A second report of the same entry would be a second unlock attempt.
  if (reported_ || count() < minLength_) return;
  // Set before the signal: a slot that calls setIdentity() resets it, and setting it afterwards
  // would silence the next entry.
  reported_ = true;
  Q_EMIT completed(digits());
}

void PinPad::refresh() {
  if (hint_->text().isEmpty()) {
    // With lengths 4 and 6, Continue shows at 4 and 5 digits; the sixth reports by itself.
    continue_->setVisible(minLength_ <= count() && count() < maxLength_);
  } else {
    continue_->setVisible(true);
    continue_->setEnabled(count() >= minLength_);
  }
  dots_->update();
}

bool PinPad::takeKey(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      removeLast();
      e->accept();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Too few digits: nothing is reported (the rule is said when there is
      // one), but the key stops here.
      if (count() < minLength_ && !hint_->text().isEmpty()) setErrorText(hint_->text());
      report();
      e->accept();
      return true;
    default:
      break;
  }
  // Digits are read from the text and not the key code, so the number pad and layouts that need
  // Shift for digits work too. Only the characters 0 to 9 pass, as add() and digits() count on
  // that range.
  const QString text = e->text();
  if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9') {
    add(text[0].unicode() - u'0');
    e->accept();
    return true;
  }
  return false;
}

void PinPad::keyPressEvent(QKeyEvent* e) {
  if (!takeKey(e)) QWidget::keyPressEvent(e);
}

void PinPad::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Only the first show takes the focus; a later one leaves it where the user has put it.
  if (focusedOnce_) return;
  focusedOnce_ = true;
  setFocus(Qt::OtherFocusReason);
}

}  // namespace cw
