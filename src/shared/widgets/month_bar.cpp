/*
 * Builds two bars that step through months with a previous and a next button around a label. Both
 * pass their callbacks through wire, which ties a button's enabled state to whether it has
 * something to call. MonthBar can move to another month later, so its constructor makes the
 * widgets and leaves text and callbacks to setMonth. LabelMonthBar takes ready text and is wired
 * once.
 */
#include "shared/widgets/month_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "core/utils/date_formatter.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Dropping the earlier clicked connections first keeps a second setMonth from leaving two actions
// on one button. The null receiver drops them all, including ones other code made through
// previousButton() or nextButton(). The connection holds its own copy of the action.
void wire(QToolButton* b, const std::function<void()>& action) {
  b->setEnabled(bool(action));
  QObject::disconnect(b, &QToolButton::clicked, nullptr, nullptr);
  if (action) QObject::connect(b, &QToolButton::clicked, b, action);
}

}  // namespace

MonthBar::MonthBar(int year, int month, std::function<void()> onPrevious, std::function<void()> onNext,
                   QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("MonthBar"));
  setAttribute(Qt::WA_StyledBackground);
  // The selector names this object, so the fill does not spread to the children. A QWidget
  // subclass without its own painting shows it only with WA_StyledBackground set.
  setStyleSheet(QStringLiteral("#MonthBar { background: %1; }").arg(appColors().surfaceContainerHighest.name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  previous_ = makeIconButton(MaterialIcon::ChevronLeft, QStringLiteral("Previous month"));
  previous_->setObjectName(QStringLiteral("previousMonth"));
  next_ = makeIconButton(MaterialIcon::ChevronRight, QStringLiteral("Next month"));
  next_->setObjectName(QStringLiteral("nextMonth"));
  label_ = makeLabel(QString(), TextRole::TitleMedium);
  label_->setObjectName(QStringLiteral("monthLabel"));
  label_->setAlignment(Qt::AlignCenter);
  row->addWidget(previous_);
  row->addWidget(label_, 1);
  row->addWidget(next_);
  setMonth(year, month, std::move(onPrevious), std::move(onNext));
}

void MonthBar::setMonth(int year, int month, std::function<void()> onPrevious, std::function<void()> onNext) {
  label_->setText(englishMonthName(month) + QLatin1Char(' ') + QString::number(year));
  onPrevious_ = std::move(onPrevious);
  onNext_ = std::move(onNext);
  // Wired from the members, as the parameters have been moved from by now.
  wire(previous_, onPrevious_);
  wire(next_, onNext_);
}

QString MonthBar::label() const { return label_->text(); }

LabelMonthBar::LabelMonthBar(QString label, std::function<void()> onPrevious, std::function<void()> onNext,
                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("LabelMonthBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(4);
  previous_ = makeIconButton(MaterialIcon::ChevronLeft, QStringLiteral("Previous month"), true);
  previous_->setObjectName(QStringLiteral("previousMonth"));
  next_ = makeIconButton(MaterialIcon::ChevronRight, QStringLiteral("Next month"), true);
  next_->setObjectName(QStringLiteral("nextMonth"));
  label_ = makeLabel(std::move(label), TextRole::TitleSmall);
  label_->setObjectName(QStringLiteral("monthLabel"));
  QFont f = label_->font();
  f.setBold(true);
  label_->setFont(f);
  row->addStretch();
  row->addWidget(previous_);
  row->addWidget(label_);
  row->addWidget(next_);
  row->addStretch();
  wire(previous_, onPrevious);
  wire(next_, onNext);
}

QString LabelMonthBar::label() const { return label_->text(); }

}  // namespace cw
