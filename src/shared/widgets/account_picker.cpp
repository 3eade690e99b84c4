/*
 * Draws the closed select field for a bank account or a card, and builds the list it is chosen
 * from. A field only shows a choice and emits tapped; the caller's onTap decides what opens. A
 * picker call fills a sheet with rows, a clicked row finishes the sheet with its id, and that
 * result reaches onPicked as an optional id. Nothing here writes the new choice back to a field;
 * that is left to the caller, through showChoice or a new field.
 */
#include "shared/widgets/account_picker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "shared/utils/color_parser.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

CategoryColorCircle::CategoryColorCircle(const std::optional<QString>& color, double radius, QWidget* parent)
    : QWidget(parent), color_(storedColorOr(color, appColors().outline)), radius_(radius) {
  setFixedSize(sizeHint());
}

// Goes through the constructor with no stored text, then replaces the fallback colour, so a ready
// QColor needs no parsing. The circle has no parent until the caller places it.
CategoryColorCircle* CategoryColorCircle::filled(const QColor& color, double radius) {
  auto* circle = new CategoryColorCircle(std::nullopt, radius);
  circle->color_ = color;
  return circle;
}

// Rounded up so that a fractional radius isn't clipped: 4.25 gives 8.5, so 9 pixels.
QSize CategoryColorCircle::sizeHint() const {
  const int d = int(std::ceil(radius_ * 2));
  return {d, d};
}

void CategoryColorCircle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color_);
  p.drawEllipse(QRectF(rect()).center(), radius_, radius_);
}

SelectField::SelectField(const QString& label, const QString& placeholder, QWidget* parent)
    : QWidget(parent), placeholder_(placeholder) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("selectContent"));
  // showChoice casts this layout back to QHBoxLayout, so the type must stay the same.
  new QHBoxLayout(content_);
  content_->layout()->setContentsMargins(0, 10, 0, 10);
  DecoratedField* decorated = selectFieldDecoration(content_, label, std::nullopt, MaterialIcon::ExpandMore);
  frame_ = decorated;
  column->addWidget(decorated);
  setCursor(Qt::PointingHandCursor);
  // Reached by Tab (the frame shows the focus), opened with Enter or Space.
  content_->setFocusPolicy(Qt::StrongFocus);
  decorated->installEventFilter(this);
  // Clicks land on whichever inner widget is under the pointer, so each one reports to this
  // field's eventFilter.
  for (QWidget* w : decorated->findChildren<QWidget*>()) w->installEventFilter(this);
  // Needs frame_ and content_ set, so it comes last.
  showChoice(std::nullopt, std::nullopt);
}

void SelectField::showChoice(const std::optional<QString>& color, const std::optional<QString>& text) {
  auto* row = static_cast<QHBoxLayout*>(content_->layout());
  clearLayoutLater(row);
  row->setSpacing(8);
  // The text alone decides: a colour given without a text is dropped and the placeholder shows.
  hasChoice_ = text.has_value();
  // What a form compares to see whether the choice changed.
  setProperty("cwFormValue", text.value_or(QString()));
  if (text) {
    row->addWidget(new CategoryColorCircle(color, 10));
    auto* l = new ElidedLabel(*text);
    l->setObjectName(QStringLiteral("selectText"));
    row->addWidget(l, 1);
    text_ = l;
  } else {
    auto* l = new ElidedLabel(placeholder_);
    l->setObjectName(QStringLiteral("selectText"));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
    row->addWidget(l, 1);
    text_ = l;
  }
  // The labels and circle just made are new widgets without the filter. Qt keeps one entry per
  // filter object, so widgets that already had it don't report a tap twice.
  for (QWidget* w : content_->findChildren<QWidget*>()) w->installEventFilter(this);
  // The focused look says a choice is there.
  if (QFrame* f = frame_->findChild<QFrame*>()) {
    f->setProperty("focused", hasChoice_);
    // A style sheet rule on a property isn't evaluated again when the property changes, hence the
    // repolish.
    repolish(f);
  }
}

QString SelectField::shownText() const {
  return text_ ? text_->text() : QString();
}

bool SelectField::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    // Consuming the release stops it from travelling up to a parent that carries the same filter,
    // which would emit tapped again for one click.
    Q_EMIT tapped();
    return true;
  }
  if (watched == content_ && e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    // Enter on the keypad carries KeypadModifier, so that flag is masked out; with Ctrl, Shift or
    // Alt held the key passes through.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
      // A held key opens the picker once: its repeats are swallowed without a tap.
      if (!key->isAutoRepeat()) Q_EMIT tapped();
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

QString accountChoiceText(const BankAccountWithSnapshot& a) {
  return a.institutionName ? a.name + QStringLiteral(" - ") + *a.institutionName : a.name;
}

// A card "Travel" with last four "1234" gives "Travel  ····1234"; without them, the name alone.
QString cardChoiceText(const CreditCard& c) {
  return c.lastFour ? c.name + QStringLiteral("  \u00B7\u00B7\u00B7\u00B7") + *c.lastFour : c.name;
}

// The list is only searched here, not kept. With no selectedId, or one that isn't in the list, the
// placeholder from the base constructor stays.
AccountPickerField::AccountPickerField(const QString& label, std::vector<BankAccountWithSnapshot> accounts,
                                       std::optional<QString> selectedId, std::function<void()> onTap,
                                       QWidget* parent)
    : SelectField(label, QStringLiteral("Select account"), parent) {
  for (const auto& a : accounts)
    if (selectedId && a.id == *selectedId) {
      showChoice(a.institutionPrimaryColor, accountChoiceText(a));
      break;
    }
  if (onTap) connect(this, &SelectField::tapped, this, std::move(onTap));
}

CardPickerField::CardPickerField(const QString& label, std::vector<CreditCard> cards,
                                 std::optional<QString> selectedId, std::function<void()> onTap, QWidget* parent)
    : SelectField(label, QStringLiteral("Select card"), parent) {
  for (const auto& c : cards)
    if (selectedId && c.id == *selectedId) {
      showChoice(c.cardColor, cardChoiceText(c));
      break;
    }
  if (onTap) connect(this, &SelectField::tapped, this, std::move(onTap));
}

namespace {

// The lambda holds its own copy of the id, as the account or card list may be gone by the time a
// row is clicked.
void addIdRow(PickerSheetFrame* sheet, const QString& id, const std::optional<QString>& color, const QString& title,
              const QString& subtitle, bool selected) {
  ClickableRow* row = makePickerRow(new CategoryColorCircle(color, 10), title, subtitle, selected);
  row->setProperty("rowId", id);
  QObject::connect(row, &ClickableRow::clicked, sheet, [sheet, id] { sheet->finish(id); });
  sheet->list()->addWidget(row);
}

}  // namespace

PickerSheetFrame* makeAccountPickerSheet(const std::vector<BankAccountWithSnapshot>& accounts,
                                         const std::optional<QString>& selectedId) {
  auto* sheet = new PickerSheetFrame(QStringLiteral("Select Account"));
  for (const auto& a : accounts)
    addIdRow(sheet, a.id, a.institutionPrimaryColor, a.name, a.institutionName.value_or(QString()),
             selectedId && *selectedId == a.id);
  sheet->list()->addStretch();
  return sheet;
}

PickerSheetFrame* makeCardPickerSheet(const std::vector<CreditCard>& cards, const std::optional<QString>& selectedId) {
  auto* sheet = new PickerSheetFrame(QStringLiteral("Select Card"));
  for (const auto& c : cards)
    addIdRow(sheet, c.id, c.cardColor, c.name,
             c.lastFour ? QStringLiteral("\u00B7\u00B7\u00B7\u00B7") + *c.lastFour : QString(),
             selectedId && *selectedId == c.id);
  sheet->list()->addStretch();
  return sheet;
}

ModalOverlay* showAccountPickerAdaptive(QWidget* context, const std::vector<BankAccountWithSnapshot>& accounts,
                                        const std::optional<QString>& selectedId, IdCallback onPicked) {
  return openPickerAdaptive(context, makeAccountPickerSheet(accounts, selectedId),
                            [onPicked = std::move(onPicked)](const QVariant& r) {
                              // An absent id means the picker was dismissed, so it must not be
                              // taken as clearing the choice.
                              if (onPicked) onPicked(pickedId(r));
                            });
}

ModalOverlay* showCardPickerAdaptive(QWidget* context, const std::vector<CreditCard>& cards,
                                     const std::optional<QString>& selectedId, IdCallback onPicked) {
  return openPickerAdaptive(context, makeCardPickerSheet(cards, selectedId),
                            [onPicked = std::move(onPicked)](const QVariant& r) {
                              if (onPicked) onPicked(pickedId(r));
                            });
}

}  // namespace cw
