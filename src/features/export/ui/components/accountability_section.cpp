#include "features/export/ui/components/accountability_section.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/export/send_to_friend_texts.h"
#include "features/export/ui/components/export_page_parts.h"
#include "shared/widgets/settings_icons.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

namespace keys = accountability_keys;
constexpr MaterialIcon kSend = settings_icons::glyph(0xe163);

}  // namespace

AccountabilitySection::AccountabilitySection(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("accountabilitySection"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 8, 0, 8);
  col->setSpacing(12);
  col->addWidget(makeExportSectionTitle(settings_icons::People, QStringLiteral("Accountability Friend")));
  col->addWidget(makeWrappedLabel(
      QStringLiteral("Share a monthly financial summary with a trusted friend. Choose PDF for easy viewing or an "
                     "encrypted backup they can open with Coinwren using a password you set."),
      TextRole::BodyMedium, true));

  auto* switchRow = new QWidget;
  auto* switchLine = new QHBoxLayout(switchRow);
  switchLine->setContentsMargins(0, 0, 0, 0);
  auto* switchTexts = new QVBoxLayout;
  switchTexts->setSpacing(2);
  switchTexts->addWidget(makeLabel(QStringLiteral("Enable monthly report"), TextRole::BodyLarge));
  switchTexts->addWidget(
      makeWrappedLabel(QStringLiteral("Sends a reminder each month to share your summary"), TextRole::BodySmall, true));
  switchLine->addLayout(switchTexts, 1);
  switch_ = new QCheckBox;
  switch_->setObjectName(QStringLiteral("accountabilitySwitch"));
  switch_->setAccessibleName(QStringLiteral("Enable monthly report"));
  connect(switch_, &QCheckBox::clicked, this, [this](bool on) {
    if (callbacks_.onEnabledChanged) callbacks_.onEnabledChanged(on);
  });
  switchLine->addWidget(switch_);
  col->addWidget(switchRow);

  details_ = new QWidget;
  auto* detail = new QVBoxLayout(details_);
  detail->setContentsMargins(0, 0, 0, 0);
  detail->setSpacing(12);

  auto* dayRow = new QWidget;
  auto* dayLine = new QHBoxLayout(dayRow);
  dayLine->setContentsMargins(0, 0, 0, 0);
  dayText_ = makeWrappedLabel(QString(), TextRole::BodyMedium);
  dayText_->setObjectName(QStringLiteral("accountabilityDayText"));
  dayLine->addWidget(dayText_, 1);
  minus_ = makeIconButton(MaterialIcon::Remove, QStringLiteral("Earlier day"));
  minus_->setObjectName(QStringLiteral("accountabilityDayMinus"));
  plus_ = makeIconButton(MaterialIcon::Add, QStringLiteral("Later day"));
  plus_->setObjectName(QStringLiteral("accountabilityDayPlus"));
  dayValue_ = makeBoldLabel(QString(), TextRole::TitleMedium);
  dayValue_->setObjectName(QStringLiteral("accountabilityDay"));
  dayValue_->setFixedWidth(36);
  dayValue_->setAlignment(Qt::AlignCenter);
  connect(minus_, &QToolButton::clicked, this, [this] {
    if (callbacks_.onDayChanged && state_.day > 1) callbacks_.onDayChanged(state_.day - 1);
  });
  connect(plus_, &QToolButton::clicked, this, [this] {
    if (callbacks_.onDayChanged && state_.day < 28) callbacks_.onDayChanged(state_.day + 1);
  });
  dayLine->addWidget(minus_);
  dayLine->addWidget(dayValue_);
  dayLine->addWidget(plus_);
  detail->addWidget(dayRow);

  auto* emailBox = new QWidget;
  auto* emailCol = new QVBoxLayout(emailBox);
  emailCol->setContentsMargins(0, 0, 0, 0);
  emailCol->setSpacing(4);
  emailCol->addWidget(makeLabel(QStringLiteral("Friend's email"), TextRole::LabelLarge));
  email_ = new QLineEdit;
  email_->setObjectName(QStringLiteral("accountabilityEmail"));
  email_->setAccessibleName(QStringLiteral("Friend's email"));
  email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
  email_->setMinimumHeight(44);
  email_->addAction(materialIcon(MaterialIcon::Mail, appColors().onSurfaceVariant), QLineEdit::LeadingPosition);
  emailCol->addWidget(email_);
  detail->addWidget(emailBox);

  detail->addWidget(makeLabel(QStringLiteral("Send format"), TextRole::LabelLarge));
  formats_ = new SegmentedButton({{keys::kPdf, QStringLiteral("PDF Report"), settings_icons::PictureAsPdf},
                                  {keys::kBackup, QStringLiteral("Encrypted Backup"), MaterialIcon::Lock}});
  formats_->setObjectName(QStringLiteral("accountabilityFormat"));
  connect(formats_, &SegmentedButton::chosen, this, [this](const QString& value) {
    if (callbacks_.onFormatChanged) callbacks_.onFormatChanged(value);
  });
  detail->addWidget(formats_);

  note_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  note_->setObjectName(QStringLiteral("accountabilityFormatNote"));
  note_->setContentsMargins(12, 10, 12, 10);
  note_->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; }")
                           .arg(cssColor(appColors().surfaceContainerHigh)));
  detail->addWidget(note_);

  password_ = new RevealPasswordField(QStringLiteral("Password for your friend"),
                                QStringLiteral("Share this with your friend so they can open the file in Coinwren"));
  password_->setObjectName(QStringLiteral("accountabilityPassword"));
  password_->edit()->setObjectName(QStringLiteral("accountabilityPasswordEdit"));
  connect(password_, &RevealPasswordField::showRequested, this, [this](bool shown) {
    if (callbacks_.onShowPasswordChanged) callbacks_.onShowPasswordChanged(shown);
  });
  detail->addWidget(password_);

  send_ = new IconBusyButton(kSend, QStringLiteral("Send PDF to Friend"), ButtonVariant::Outlined);
  send_->setObjectName(QStringLiteral("accountabilitySend"));
  connect(send_, &QPushButton::clicked, this, [this] {
    if (callbacks_.onSendToFriend) callbacks_.onSendToFriend();
  });
  detail->addWidget(send_);
  col->addWidget(details_);

  save_ = makeButton(QStringLiteral("Save Accountability Settings"), ButtonVariant::Tonal);
  save_->setObjectName(QStringLiteral("accountabilitySave"));
  save_->setMinimumHeight(44);
  connect(save_, &QPushButton::clicked, this, [this] {
    if (callbacks_.onSave) callbacks_.onSave();
  });
  col->addWidget(save_);
  setState(state_);
}

QLineEdit* AccountabilitySection::passwordField() const { return password_->edit(); }

void AccountabilitySection::setState(const State& state) {
  state_ = state;
  const bool backup = state.format != keys::kPdf;
  switch_->setChecked(state.enabled);
  details_->setVisible(state.enabled);
  dayText_->setText(QStringLiteral("Remind me on day ") + QString::number(state.day) + QStringLiteral(" of each month"));
  dayValue_->setText(QString::number(state.day));
  minus_->setEnabled(state.day > 1);
  plus_->setEnabled(state.day < 28);
  formats_->setSelected(backup ? keys::kBackup : keys::kPdf);
  note_->setText(backup ? QStringLiteral("Your friend receives an encrypted .cwbackup file and must have Coinwren "
                                         "installed. Use the password field above so they can unlock it.")
                        : QStringLiteral("Your friend receives a readable PDF -- no app required."));
  password_->setVisible(state.format == keys::kBackup);
  password_->setShown(state.showPassword);
  send_->setIdleText(backup ? QStringLiteral("Send Backup to Friend") : QStringLiteral("Send PDF to Friend"));
  send_->setBusy(state.sending, QStringLiteral("Generating..."));
  send_->setEnabled(!state.busy);
  save_->setText(state.saving ? QStringLiteral("Saving...") : QStringLiteral("Save Accountability Settings"));
  save_->setEnabled(!state.busy);
}

}  // namespace cw
