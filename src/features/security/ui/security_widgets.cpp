/*
 * Builds the small widgets that the security screens share, along with helpers that adjust a modal
 * overlay's buttons and result. The factory functions return widgets without a parent, so the
 * caller owns them until a layout or parent takes them over. Error text goes through one pair of
 * functions, which keeps a line's text and its visibility in step. The option cards only report
 * taps; the pair widget holds the choice and paints both cards from it.
 */
#include "features/security/ui/security_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/error_logger.h"
#include "core/security/recovery_key.h"
#include "features/security/phrase_rules.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

// Inverts the phrase rule because the filter in makePhraseField is given the characters that do
// not belong in a phrase.
bool notPhraseChar(QChar c) { return !isPhraseCharacter(c); }

}  // namespace

QLineEdit* makeRecoveryKeyEdit(const QString& placeholder) {
  auto* edit = new QLineEdit;
  edit->setPlaceholderText(placeholder);
  edit->setEchoMode(QLineEdit::Normal);
  // The hints ask input methods not to suggest, capitalise or remember what is typed, since the
  // key is a secret even though it is shown.
  edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhSensitiveData);
  attachInputFormatters(edit, {recoveryKeyEditFormatter()});
  return edit;
}

void PhraseField::setError(const QString& text) { setErrorLine(error, text); }

// The struct holds plain pointers, so a copy refers to the same widgets and stays usable only
// while they exist. The inner widgets get their parent when their rows are added to the column, so
// deleting `widget` deletes them too. The eye button and the error line derive their object names
// from the given one: "exportPhrase" gives "exportPhraseEye" and "exportPhraseError".
PhraseField makePhraseField(const QString& label, const QString& objectName) {
  PhraseField f;
  f.widget = new QWidget;
  auto* column = new QVBoxLayout(f.widget);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(makeLabel(label, TextRole::LabelLarge));
  auto* row = new QHBoxLayout;
  f.edit = new QLineEdit;
  f.edit->setObjectName(objectName);
  f.edit->setEchoMode(QLineEdit::Password);
  f.edit->setMaxLength(kMaxPhraseLength);
  f.edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
  attachInputFormatters(f.edit, {useFormatter(CharacterFilterFormatter(&notPhraseChar))});
  row->addWidget(f.edit, 1);
  f.eye = makeIconButton(MaterialIcon::Visibility, QStringLiteral("Show"), true);
  f.eye->setObjectName(objectName + QStringLiteral("Eye"));
  // The lambda needs copies of these pointers because `f` is a local that is gone by the time the
  // button is clicked. Using the outer widget as context ends the connection together with the
  // field.
  QLineEdit* edit = f.edit;
  QToolButton* eye = f.eye;
  QObject::connect(f.eye, &QToolButton::clicked, f.widget, [edit, eye] {
    // The echo mode itself is the state, read before it is flipped. Tooltip and icon name the next
    // action, so a field that has just been revealed offers "Hide".
    const bool hidden = edit->echoMode() == QLineEdit::Password;
    edit->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    eye->setToolTip(hidden ? QStringLiteral("Hide") : QStringLiteral("Show"));
    eye->setIcon(materialIcon(hidden ? MaterialIcon::VisibilityOff : MaterialIcon::Visibility,
                              appColors().onSurfaceVariant));
  });
  row->addWidget(f.eye);
  column->addLayout(row);
  auto* under = new QHBoxLayout;
  f.error = makeErrorLine(objectName + QStringLiteral("Error"));
  under->addWidget(f.error, 1);
  // This starting text spells out the limit, while later updates take it from kMaxPhraseLength, so
  // a new limit has to be entered here as well.
  auto* counter = makeLabel(QStringLiteral("0/16"), TextRole::BodySmall, true);
  counter->setAlignment(Qt::AlignRight | Qt::AlignTop);
  QObject::connect(f.edit, &QLineEdit::textChanged, counter, [counter](const QString& text) {
    counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kMaxPhraseLength));
  });
  under->addWidget(counter);
  column->addLayout(under);
  return f;
}

QLabel* makeErrorLine(const QString& objectName) {
  auto* line = makeLabel(QString(), TextRole::BodySmall);
  line->setObjectName(objectName);
  line->setProperty("errorText", true);
  line->setWordWrap(true);
  line->setVisible(false);
  return line;
}

// An empty text clears and hides the line, so it takes no room in its layout. Give the line a
// parent before setting a non-empty text, because Qt shows a visible widget without a parent as a
// window of its own.
void setErrorLine(QLabel* line, const QString& text) {
  line->setText(text);
  line->setVisible(!text.isEmpty());
}

OptionCard::OptionCard(MaterialIcon icon, const QString& title, const QString& description, bool recommended,
                       QWidget* parent)
    : QFrame(parent) {
  setCursor(Qt::PointingHandCursor);
  setObjectName(QStringLiteral("optionCard"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(12);
  radio_ = new QLabel;
  row->addWidget(radio_, 0, Qt::AlignTop);
  row->addWidget(new IconView(icon, 24, appColors().primary), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  auto* heading = makeLabel(title, TextRole::TitleSmall);
  titleRow->addWidget(heading);
  if (recommended) {
    auto* badge = makeLabel(QStringLiteral("Recommended"), TextRole::LabelSmall);
    badge->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:6px;padding:1px 6px;")
                             .arg(appColors().primary.name(), appColors().onPrimary.name()));
    titleRow->addWidget(badge);
  }
  titleRow->addStretch(1);
  texts->addLayout(titleRow);
  auto* body = makeLabel(description, TextRole::BodySmall, true);
  body->setWordWrap(true);
  texts->addWidget(body);
  row->addLayout(texts, 1);
  // Must come after radio_ is created, because it draws the mark into that label.
  setSelected(false);
}

// Colours are read from the theme at each call and baked into the pixmap and style sheet, so a
// card takes up changed colours only when this runs again.
void OptionCard::setSelected(bool selected) {
  selected_ = selected;
  const ColorScheme& c = appColors();
  radio_->setPixmap(materialPixmap(selected ? MaterialIcon::RadioButtonChecked : MaterialIcon::RadioButtonUnchecked,
                                   20, selected ? c.primary : c.onSurfaceVariant));
  setStyleSheet(selected ? QStringLiteral("QFrame#optionCard{border:2px solid %1;border-radius:12px;background:%2;}")
                               .arg(c.primary.name(), c.primaryContainer.name())
                         : QStringLiteral("QFrame#optionCard{border:1px solid %1;border-radius:12px;}")
                               .arg(c.outline.name()));
}

// A tap counts on release and only inside the card, so dragging off before letting go cancels it.
// The card does not select itself; whoever handles `tapped` calls setSelected. The base handler
// still runs after the signal, so a directly connected slot must not delete the card at once.
void OptionCard::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->pos())) Q_EMIT tapped();
  QFrame::mouseReleaseEvent(e);
}

BiometricChoice::BiometricChoice(const QString& yesTitle, const QString& yesDescription, const QString& skipTitle,
                                 const QString& objectPrefix, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  yes_ = new OptionCard(MaterialIcon::Fingerprint, yesTitle, yesDescription, true);
  yes_->setObjectName(objectPrefix + QStringLiteral("Yes"));
  skip_ = new OptionCard(MaterialIcon::Pin, skipTitle, QStringLiteral("Enter your PIN manually each time."), false);
  skip_->setObjectName(objectPrefix + QStringLiteral("Skip"));
  connect(yes_, &OptionCard::tapped, this, [this] { setWantsBiometrics(true); });
  connect(skip_, &OptionCard::tapped, this, [this] { setWantsBiometrics(false); });
  column->addWidget(yes_);
  column->addWidget(skip_);
  // Runs last because it paints both cards, which must exist by then.
  setWantsBiometrics(true);
}

// The one place where the choice changes, which keeps exactly one card selected. Taps and direct
// calls both pass through here, and no signal is sent, so users of the widget ask
// wantsBiometrics() when they need the answer.
void BiometricChoice::setWantsBiometrics(bool wants) {
  wants_ = wants;
  yes_->setSelected(wants);
  skip_->setSelected(!wants);
}

// The button is looked up by object name, and an unknown name leaves the dialog as it was.
void replaceDialogAction(ModalOverlay* overlay, const QString& objectName, std::function<void()> onClick) {
  auto* button = overlay->findChild<QPushButton*>(objectName);
  if (!button) return;
  // Removes the button's click connections whose receiver is the overlay and leaves other
  // receivers alone. The new handler also uses the overlay as context, so a second call replaces
  // the first handler instead of adding to it.
  QObject::disconnect(button, &QPushButton::clicked, overlay, nullptr);
  QObject::connect(button, &QPushButton::clicked, overlay, std::move(onClick));
}

void forwardTextResult(ModalOverlay* overlay, QObject* context, std::function<void(std::optional<QString>)> onResult) {
  QObject::connect(overlay, &ModalOverlay::finished, context, [onResult = std::move(onResult)](const QVariant& result) {
    // An invalid QVariant means no result. A valid but empty string is still passed on as text, so
    // the receiver can tell the two apart.
    if (onResult) onResult(result.isValid() ? std::optional<QString>(result.toString()) : std::nullopt);
  });
}

QWidget* makeBusyPage(const QString& objectName) {
  auto* page = new QWidget;
  page->setObjectName(objectName);
  auto* column = new QVBoxLayout(page);
  column->addStretch(1);
  column->addWidget(new BusySpinner(40, appColors().primary), 0, Qt::AlignHCenter);
  column->addStretch(1);
  return page;
}

// Catches exceptions derived from std::exception and logs them, so the surrounding flow goes on
// without the saved key. Anything else that is thrown still reaches the caller.
void trySaveKeyForBiometric(const std::function<void()>& save) {
  if (!save) return;
  try {
    save();
  } catch (const std::exception& e) {
    // Biometric unlock is optional; the PIN still works without it.
    AppErrorLogger::log(QStringLiteral("Saving the key for biometric unlock failed"), e);
  }
}

}  // namespace cw
