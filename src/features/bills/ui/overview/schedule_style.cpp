/*
 * Turns the schedule's kinds, tones and groups into concrete colours, icons and label fonts.
 * Colours come from two places: fixed constants that ignore the scheme, and roles of the scheme
 * passed in, such as primary and error. toneColor() hands over to kindColor() for the `kind` tone,
 * and makeToneLabel() joins weightedFont() and setInk() into a finished label.
 */
#include "features/bills/ui/overview/schedule_style.h"

#include <QLabel>

namespace cw::schedule {

QColor kindColor(ScheduleKind kind, const ColorScheme& scheme) {
  switch (kind) {
    case ScheduleKind::paycheck: return QColor::fromRgba(kPayGreen);
    case ScheduleKind::bill: return scheme.primary;
    case ScheduleKind::subscription: return QColor::fromRgba(kPurple);
    case ScheduleKind::transfer: return QColor::fromRgba(kBlueGrey);
    case ScheduleKind::cardPayment: return QColor::fromRgba(kAmber);
  }
  // Reached just when the value matches no enumerator; the bill colour is the fallback. With no
  // default case, compilers can warn when a new kind is left out of the switch.
  return scheme.primary;
}

MaterialIcon kindIcon(ScheduleKind kind) {
  switch (kind) {
    case ScheduleKind::paycheck: return MaterialIcon::Payments;
    case ScheduleKind::bill: return MaterialIcon::Home;
    case ScheduleKind::subscription: return MaterialIcon::Subscriptions;
    case ScheduleKind::transfer: return MaterialIcon::SwapHoriz;
    case ScheduleKind::cardPayment: return MaterialIcon::CreditCard;
  }
  return MaterialIcon::Home;
}

QColor toneColor(ScheduleTone tone, ScheduleKind kind, const ColorScheme& scheme) {
  switch (tone) {
    case ScheduleTone::doneGreen: return QColor::fromRgba(kDoneGreen);
    case ScheduleTone::payGreen: return QColor::fromRgba(kPayGreen);
    case ScheduleTone::amber: return QColor::fromRgba(kAmber);
    case ScheduleTone::error: return scheme.error;
    case ScheduleTone::outline: return scheme.outline;
    case ScheduleTone::kind: return kindColor(kind, scheme);
    case ScheduleTone::onSurface: return scheme.onSurface;
  }
  return scheme.onSurface;
}

QColor groupColor(ScheduleGroup group, const ColorScheme& scheme) {
  switch (group) {
    case ScheduleGroup::overdue: return scheme.error;
    case ScheduleGroup::stillToCome: return scheme.primary;
    case ScheduleGroup::notLogged: return QColor::fromRgba(kAmber);
    case ScheduleGroup::done: return QColor::fromRgba(kDoneGreen);
  }
  return scheme.primary;
}

QFont weightedFont(TextRole role, QFont::Weight weight) {
  QFont f = textFont(role);
  f.setWeight(weight);
  return f;
}

void setInk(QWidget* w, const QColor& color) {
  // Works on a copy of the widget's palette, so roles other than these two keep their colours.
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::Text, color);
  w->setPalette(p);
}

QLabel* makeToneLabel(const QString& text, TextRole role, const QColor& color, bool bold) {
  // Created without a parent: the caller owns the label until a layout or parent takes it.
  auto* l = new QLabel(text);
  l->setFont(weightedFont(role, bold ? QFont::Bold : QFont::Normal));
  setInk(l, color);
  return l;
}

}  // namespace cw::schedule
