/*
 * Builds the shared controls of the onboarding pages. The forward button and the option card keep
 * their state in plain fields and derive their look from it, the button in refresh() and the card
 * in setSelected(). The switch row keeps no state of its own: the on/off value lives in its toggle
 * and the text in its subtitle label.
 */
#include "features/onboarding/ui/shared/onboarding_buttons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The spinner sits in a layout on the button itself, while QPushButton paints the label and arrow.
// Both use the same space, so refresh() blanks one when it shows the other.
OnboardingContinueButton::OnboardingContinueButton(const QString& label, QWidget* parent)
    : QPushButton(parent), label_(label), spinner_(new BusySpinner(20, appColors().onPrimary, this)) {
  setButtonVariant(this, ButtonVariant::Filled);
  setLayoutDirection(Qt::RightToLeft);  // the arrow after the label
  setIconSize(QSize(18, 18));
  setMinimumHeight(44);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(spinner_, 0, Qt::AlignCenter);
  refresh();
}

void OnboardingContinueButton::setLoading(bool loading) {
  loading_ = loading;
  refresh();
}

void OnboardingContinueButton::setAllowed(bool allowed) {
  allowed_ = allowed;
  refresh();
}

void OnboardingContinueButton::refresh() {
  // Qt reads a single & in button text as a shortcut marker, hence the escaping. label_ keeps the
  // raw text so that it can come back after loading.
  setText(loading_ ? QString() : literalAmpersands(label_));
  setIcon(loading_ ? QIcon() : materialIcon(MaterialIcon::ArrowForward, appColors().onPrimary));
  spinner_->setVisible(loading_);
  // Loading wins over permission: setAllowed(true) during loading is remembered in allowed_ and
  // takes effect once setLoading(false) runs.
  setEnabled(allowed_ && !loading_);
}

OnboardingSkipButton::OnboardingSkipButton(QWidget* parent) : QPushButton(QStringLiteral("Skip for now"), parent) {
  setButtonVariant(this, ButtonVariant::Text);
}

OnboardingOptionCard::OnboardingOptionCard(const QString& title, const QString& subtitle, MaterialIcon icon,
                                           QWidget* parent)
    : CardFrame(parent),
      icon_(new IconView(icon, 28, appColors().outline)),
      check_(new IconView(MaterialIcon::CheckCircle, 24, appColors().primary)),
      title_(makeLabel(title, TextRole::TitleSmall)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);
  row->addWidget(icon_, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_->setStyleSheet(QStringLiteral("font-weight: 600;"));
  texts->addWidget(title_);
  auto* sub = makeLabel(subtitle, TextRole::BodySmall, true);
  sub->setWordWrap(true);
  texts->addWidget(sub);
  row->addLayout(texts, 1);
  row->addWidget(check_, 0, Qt::AlignVCenter);
  setFill(appColors().surfaceContainerLow);
  setSelected(false);
}

QString OnboardingOptionCard::title() const { return title_->text(); }

void OnboardingOptionCard::setSelected(bool selected) {
  selected_ = selected;
  icon_->setColor(selected ? appColors().primary : appColors().outline);
  check_->setVisible(selected);
  setBorder(appColors().primary, selected ? 2 : 0);
  setFill(selected ? appColors().surfaceContainer : appColors().surfaceContainerLow);
  update();
  // Must follow the assignment of selected_, because spokenChecked() answers from that field.
  spokenCheckChanged(this);
}

OnboardingSwitchRow::OnboardingSwitchRow(const QString& title, MaterialIcon icon, QWidget* parent)
    : CardFrame(parent), toggle_(new QCheckBox), subtitle_(makeLabel(QString(), TextRole::BodySmall, true)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(14);
  row->addWidget(new IconView(icon, 24, appColors().primary), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeLabel(title, TextRole::TitleSmall));
  subtitle_->setWordWrap(true);
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  toggle_->setAccessibleName(title);
  row->addWidget(toggle_, 0, Qt::AlignVCenter);
  setFill(appColors().surfaceContainerLow);
  // A tap on the row goes through click(), so listeners on toggle() get the same signals as for a
  // direct click, and a disabled toggle stays as it is.
  setOnTap([this] { toggle_->click(); });
}

void OnboardingSwitchRow::setSubtitle(const QString& text) { subtitle_->setText(text); }
QString OnboardingSwitchRow::subtitle() const { return subtitle_->text(); }

}  // namespace cw
