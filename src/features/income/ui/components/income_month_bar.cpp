/*
 * Lays out two arrow buttons around a centred title and holds the callbacks the arrows run. The
 * click handlers are connected once, in the constructor, and look up the stored callback at click
 * time, so setMonth can be called again for another month without reconnecting. Until setMonth has
 * run, the title is blank and a click on either arrow does nothing.
 */
#include "features/income/ui/components/income_month_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

IncomeMonthBar::IncomeMonthBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("incomeMonthBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  previous_ = makeIconButton(MaterialIcon::ChevronLeft, QStringLiteral("Previous month"));
  previous_->setObjectName(QStringLiteral("previousMonth"));
  next_ = makeIconButton(MaterialIcon::ChevronRight, QStringLiteral("Next month"));
  next_->setObjectName(QStringLiteral("nextMonth"));
  title_ = makeLabel(QString(), TextRole::TitleMedium);
  title_->setObjectName(QStringLiteral("monthTitle"));
  QFont f = title_->font();
  f.setWeight(QFont::DemiBold);
  title_->setFont(f);
  title_->setAlignment(Qt::AlignCenter);
  row->addWidget(previous_);
  row->addWidget(title_, 1);
  row->addWidget(next_);
  connect(previous_, &QToolButton::clicked, this, [this] {
    if (onPrevious_) onPrevious_();
  });
  connect(next_, &QToolButton::clicked, this, [this] {
    if (onNext_) onNext_();
  });
}

void IncomeMonthBar::setMonth(const income::IncomeMonth& month, std::function<void()> onPrevious, std::function<void()> onNext) {
  title_->setText(month.label());
  onPrevious_ = std::move(onPrevious);
  onNext_ = std::move(onNext);
  // Just the next arrow follows its callback; with an empty onPrevious the left arrow stays
  // enabled and its click is ignored.
  next_->setEnabled(bool(onNext_));
}

}  // namespace cw
