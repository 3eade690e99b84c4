/*
 * Runs offline speech recognition for the interview's text fields and makes the small widgets that
 * show its state. Consent comes first, then the recogniser's preparation, then dictation into one
 * field at a time. The widgets listen to changed() and pulseChanged() and read the state from
 * InterviewVoice again. A mic tap goes through handleMicTap to the consent dialog, a new
 * preparation or toggleListen, and transcripts come back through applyTranscript into the field
 * registered by makeMicControl. captureGeneration_ marks each capture so that late callbacks of an
 * earlier one are dropped.
 */
#include "features/ai/finance_builder/components/ai_setup_step/voice/ui/interview_voice.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/error_logger.h"
#include "features/ai/finance_builder/components/speech/offline_voice_recognizer.h"
#include "features/ai/finance_builder/components/speech/ui/mic_settings_sheet.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kMicStartFailed = QStringLiteral("Could not start microphone -- check mic settings");

// The 40-pixel square at the right of a field row: the mic button, or the
// preparation's progress ring while a preparation runs.
class VoiceMicControl : public QWidget {
 public:
  VoiceMicControl(InterviewVoice& voice, QString key, QPlainTextEdit* field)
      : voice_(voice), key_(std::move(key)), field_(field) {
    setObjectName(QStringLiteral("voiceMic"));
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    // Has to be read before the first refresh(): after a redraw in the middle of a dictation that
    // call tints the new field at once, and the tint would otherwise be kept as the original.
    if (field_) originalStyle_ = field_->styleSheet();
    connect(&voice_, &InterviewVoice::changed, this, [this] { refresh(); });
    connect(&voice_, &InterviewVoice::pulseChanged, this, [this] {
      if (voice_.isListeningInto(key_)) update();
    });
    spin_.setInterval(30);
    connect(&spin_, &QTimer::timeout, this, [this] {
      // Twelve degrees each 30 ms make a full turn in 30 steps, about 0.9 seconds.
      angle_ = (angle_ + 12) % 360;
      update();
    });
    refresh();
  }

  // "progress", "consent", "failed", "active" or "ready".
  QString state() const {
    // The first match wins: preparation hides everything else, missing consent comes before an old
    // failure, and a failure before listening. A tap is handled in the same order.
    if (voice_.modelProgress()) return QStringLiteral("progress");
    if (!voice_.voiceEnabled()) return QStringLiteral("consent");
    if (voice_.speechFailed()) return QStringLiteral("failed");
    if (voice_.isListeningInto(key_)) return QStringLiteral("active");
    return QStringLiteral("ready");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorScheme& c = appColors();
    const QRectF box = rect();
    if (const auto progress = voice_.modelProgress()) {
      const QRectF ring = box.adjusted(9, 9, -9, -9);
      p.setPen(QPen(c.surfaceContainerHighest, 2.5));
      p.drawEllipse(ring);
      p.setPen(QPen(c.primary, 2.5, Qt::SolidLine, Qt::RoundCap));
      // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. A
      // start of 90 * 16 is therefore the top and a negative span runs clockwise: progress 0.25
      // draws the upper right quarter. From 1.0 on, a 100-degree piece turns with angle_ instead.
      if (*progress >= 1.0) p.drawArc(ring, (90 - angle_) * 16, -100 * 16);
      else p.drawArc(ring, 90 * 16, int(-360 * 16 * std::clamp(*progress, 0.0, 1.0)));
      return;
    }
    const QString s = state();
    QColor ink = c.onSurfaceVariant;
    MaterialIcon glyph = MaterialIcon::MicNone;
    if (s == QLatin1String("consent")) {
      ink = withAlpha(c.onSurfaceVariant, 0.45);
    } else if (s == QLatin1String("failed")) {
      glyph = MaterialIcon::MicOff;
      ink = withAlpha(c.error, 0.5);
    } else if (s == QLatin1String("active")) {
      glyph = MaterialIcon::Mic;
      ink = c.error;
      if (voice_.speechReady()) {
        // The disc grows and pales with the pulse: at 1.0 it is 40 pixels wide with alpha 0.252,
        // at 1.4 it would be 56 wide with alpha 0.18, and the 40-pixel widget clips it to its
        // square.
        const double pulse = voice_.pulse();
        const double d = 40 * pulse;
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(c.error, (2.4 - pulse) * 0.18));
        p.drawEllipse(box.center(), d / 2, d / 2);
      }
    }
    if (!isEnabled()) ink = withAlpha(ink, ink.alphaF() * 0.5);
    paintGlyph(p, QRectF(9, 9, 22, 22), glyph, ink);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    // A release outside the square cancels the tap, and taps during preparation are swallowed, so
    // no capture starts from here while the model is being prepared.
    if (!rect().contains(e->position().toPoint()) || !isEnabled() || voice_.modelProgress()) return;
    voice_.handleMicTap(key_);
  }

 private:
  // Brings tooltip, spinner and field tint in line with the voice state; runs on each changed().
  // The timer runs only at progress 1.0 or more, as below that the ring is drawn from the number.
  void refresh() {
    const QString s = state();
    if (const auto progress = voice_.modelProgress()) setToolTip(InterviewVoice::progressText(*progress));
    else if (s == QLatin1String("consent")) setToolTip(QStringLiteral("Enable voice input"));
    else if (s == QLatin1String("failed")) setToolTip(QStringLiteral("Voice setup failed -- tap to retry"));
    else if (s == QLatin1String("active")) setToolTip(QStringLiteral("Tap to stop"));
    else setToolTip(QStringLiteral("Speak your answer"));
    setProperty("micState", s);
    const bool spinning = voice_.modelProgress() && *voice_.modelProgress() >= 1.0;
    if (spinning && !spin_.isActive()) spin_.start();
    if (!spinning) spin_.stop();
    if (field_) {
      // The field being dictated into is tinted in the error colours.
      const ColorScheme& c = appColors();
      if (s == QLatin1String("active"))
        field_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: 2px solid %2; }")
                                  .arg(withAlpha(c.errorContainer, 0.2).name(QColor::HexArgb), c.error.name()));
      else if (field_->styleSheet() != originalStyle_)
        field_->setStyleSheet(originalStyle_);
    }
    update();
  }

  InterviewVoice& voice_;
  QString key_;
  QPointer<QPlainTextEdit> field_;
  QString originalStyle_;
  QTimer spin_;
  int angle_ = 0;
};

// The recording dot: its opacity follows the pulse.
class VoicePulseDot : public QWidget {
 public:
  explicit VoicePulseDot(InterviewVoice& voice) : voice_(voice) {
    setFixedSize(8, 8);
    connect(&voice_, &InterviewVoice::pulseChanged, this, qOverload<>(&QWidget::update));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Maps the pulse range 1.0 to 1.4 to an opacity of 0 to 1, so 1.2 gives one half; at rest the
    // dot is fully transparent.
    p.setBrush(withAlpha(appColors().error, (voice_.pulse() - 1.0) / 0.4));
    p.drawEllipse(rect());
  }

 private:
  InterviewVoice& voice_;
};

// Shows or hides; a widget not yet placed is never shown as a window of its own.
void setShown(QWidget* w, bool on) {
  // Showing a widget without a parent would open it as a window. It is left alone then, and
  // appears with its parent once placed, as long as it was not hidden before.
  if (!on) w->hide();
  else if (w->parentWidget()) w->show();
}

QLabel* errorText(const QString& text, TextRole role) {
  auto* label = makeWrappedLabel(text, role);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().error.name()));
  return label;
}

}  // namespace

// One set for the process, returned for change as well as for reading. A recogniser factory must
// be in place before an InterviewVoice is constructed; the other entries are read when the
// settings sheet opens.
InterviewVoiceServices& interviewVoiceServices() {
  static InterviewVoiceServices services;
  return services;
}

InterviewVoice::InterviewVoice(QWidget* host, std::function<AppDatabase*()> database, std::function<bool()> busy)
    : QObject(host), host_(host), database_(std::move(database)), busy_(std::move(busy)) {
  if (!database_)
    database_ = [] { return AppSession::current() ? &AppSession::current()->database() : nullptr; };
  const InterviewVoiceServices& services = interviewVoiceServices();
  recognizer_ = services.makeRecognizer ? services.makeRecognizer()
                                        : std::make_unique<OfflineVoiceRecognizer>(OfflineVoiceRecognizer::Services{});
  pulse_ = new QVariantAnimation(this);
  pulse_->setDuration(kPulseMs);
  pulse_->setStartValue(1.0);
  pulse_->setEndValue(1.4);
  pulse_->setEasingCurve(QEasingCurve::InOutCubic);
  connect(pulse_, &QVariantAnimation::valueChanged, this, &InterviewVoice::pulseChanged);
  // Back and forth: the direction turns at each end.
  connect(pulse_, &QVariantAnimation::finished, this, [this] {
    // Turns for as long as listening_ holds, so the flag must be set if the pulse is to last past
    // its first sweep.
    if (!listening_) return;
    pulse_->setDirection(pulse_->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                             : QAbstractAnimation::Forward);
    pulse_->start();
  });
  // Put off to the event loop, so that widgets connected to changed() right after construction see
  // the first change, and the constructor itself reads no database.
  QTimer::singleShot(0, this, &InterviewVoice::loadVoiceConsent);
}

InterviewVoice::~InterviewVoice() {
  dropSubscription();
  if (recognizer_) recognizer_->dispose();
}

double InterviewVoice::pulse() const {
  return pulse_->state() == QAbstractAnimation::Running ? pulse_->currentValue().toDouble() : 1.0;
}

QString InterviewVoice::progressText(double progress) {
  // The percentage is that of the download alone, which fills the first half of the progress: 0.25
  // shows 50%, and from 0.5 on the text names the later stages.
  if (progress < 0.5)
    return QStringLiteral("Downloading Vosk model... %1%").arg(qRound(progress * 200));
  if (progress < 0.9) return QStringLiteral("Extracting...");
  return QStringLiteral("Loading voice model...");
}

void InterviewVoice::loadVoiceConsent() {
  std::optional<QString> value;
  try {
    if (AppDatabase* db = database_ ? database_() : nullptr) value = AppConfigDao(*db).getValue(QLatin1String(kConsentKey));
  } catch (const std::exception&) {
    return;  // read as no agreement
  }
  // An empty optional, as when no database is open, compares unequal to the text too, so the
  // recogniser is prepared here only after a stored agreement.
  if (value != QStringLiteral("true")) return;
  voiceEnabled_ = true;
  Q_EMIT changed();
  initSpeech();
}

// Prepares the recogniser, both the first time and as the retry after a failure. The flag turns
// further calls away while one runs, and setting modelProgress_ to 0.0 puts the mic controls into
// their progress state before the first report.
void InterviewVoice::initSpeech() {
  if (speechInitializing_) return;
  speechInitializing_ = true;
  modelProgress_ = 0.0;
  speechFailed_ = false;
  speechError_.reset();
  Q_EMIT changed();
  QPointer<InterviewVoice> self(this);
  recognizer_->initialize(
      [self](double p) {
        if (!self) return;
        self->modelProgress_ = p;
        Q_EMIT self->changed();
      },
      [self](const std::optional<QString>& error) {
        if (!self) return;
        self->speechInitializing_ = false;
        // No error value means success. Clearing modelProgress_ ends the progress state, so the
        // outcome must be set before changed() goes out.
        self->speechReady_ = !error;
        self->speechFailed_ = error.has_value();
        self->speechError_ = error;
        self->modelProgress_.reset();
        Q_EMIT self->changed();
      });
}

void InterviewVoice::showVoiceConsentDialog() {
  AlertSpec spec;
  spec.title = QStringLiteral("Enable Voice Input");
  spec.content = makeWrappedLabel(
      QStringLiteral("Voice input uses the Vosk offline speech model (~40 MB download). It downloads once and then "
                     "runs entirely on-device -- no internet connection is required after that."),
      TextRole::BodyMedium);
  spec.actions = {{QStringLiteral("Not now"), ButtonVariant::Text, false, QStringLiteral("voiceConsentNotNow")},
                  {QStringLiteral("Download & Enable"), ButtonVariant::Filled, true,
                   QStringLiteral("voiceConsentAccept")}};
  spec.barrierDismissible = false;
  QPointer<InterviewVoice> self(this);
  showYesNoDialog(host_, spec, [self](bool yes) {
    if (!self || !yes) return;
    try {
      if (AppDatabase* db = self->database_ ? self->database_() : nullptr)
        AppConfigDao(*db).setValue(QLatin1String(kConsentKey), QStringLiteral("true"));
    } catch (const std::exception& e) {
      // Agreed for this visit; the next visit asks again.
      AppErrorLogger::log(QStringLiteral("Voice input consent"), QStringLiteral("DatabaseError"),
                          QString::fromUtf8(e.what()));
    }
    self->voiceEnabled_ = true;
    Q_EMIT self->changed();
    self->initSpeech();
  });
}

void InterviewVoice::handleMicTap(const QString& key) {
  if (busy_ && busy_()) return;
  if (!voiceEnabled_) {
    showVoiceConsentDialog();
    return;
  }
  if (speechFailed_) {
    initSpeech();
    return;
  }
  toggleListen(key);
}

void InterviewVoice::toggleListen(const QString& key) {
  if (speechFailed_) {
    initSpeech();
    return;
  }
  if (listening_) {
    // Only stops: a tap on another field's mic starts nothing there.
    dropSubscription();
    // listening_ stays true until the recogniser reports the stop. By then stopListening() may
    // have ended the capture or a new one may have begun; the flag and the generation catch the
    // two cases.
    const int generation = captureGeneration_;
    QPointer<InterviewVoice> self(this);
    recognizer_->stopStream([self, generation] {
      if (!self || self->captureGeneration_ != generation || !self->listening_) return;
      self->endedListening();
    });
    return;
  }
  QPlainTextEdit* field = fields_.value(key);
  // What stood in the field before dictation. Transcripts are set after it, so it is read once
  // here, before the first one can arrive.
  baseline_ = field ? field->toPlainText().trimmed() : QString();
  listening_ = true;
  listeningKey_ = key;
  micError_.reset();
  micErrorKey_ = key;
  // Each start gets a new number, which the callbacks below carry. A late signal from an earlier
  // capture has a lower number and is ignored.
  const int generation = ++captureGeneration_;
  startPulse();
  Q_EMIT changed();
  const OfflineVoiceRecognizer::Started started = recognizer_->startStream();
  // No stream means the microphone did not start: the listening state set above is taken back, and
  // the error stays tied to this field through micErrorKey_.
  if (!started.stream) {
    listening_ = false;
    listeningKey_.clear();
    micError_ = kMicStartFailed;
    stopPulse();
    Q_EMIT changed();
    return;
  }
  subscription_ = started.stream;
  transcriptConnection_ = connect(started.stream, &TranscriptStream::transcript, this,
                                  [this, generation](const QString& text) { applyTranscript(generation, text); });
  closedConnection_ = connect(started.stream, &TranscriptStream::closed, this, [this, generation] {
    if (generation != captureGeneration_ || !listening_) return;
    subscription_ = nullptr;
    endedListening();
  });
}

void InterviewVoice::applyTranscript(int generation, const QString& text) {
  if (generation != captureGeneration_ || !listening_ || text.isEmpty()) return;
  QPlainTextEdit* field = fields_.value(listeningKey_);
  if (!field) return;
  field->setPlainText(baseline_.isEmpty() ? text : baseline_ + QLatin1Char(' ') + text);
  // setPlainText puts the cursor at the start; it is moved to the end so that the newest words
  // stay in view.
  QTextCursor cursor = field->textCursor();
  cursor.movePosition(QTextCursor::End);
  field->setTextCursor(cursor);
}

void InterviewVoice::endedListening() {
  stopPulse();
  listening_ = false;
  listeningKey_.clear();
  micError_.reset();
  Q_EMIT changed();
}

// Ends the dictation at once, without waiting for the recogniser as toggleListen does. A stop
// callback still pending from there then finds listening_ false and does nothing.
void InterviewVoice::stopListening() {
  if (!listening_) return;
  dropSubscription();
  recognizer_->stopStream();
  endedListening();
}

void InterviewVoice::dropSubscription() {
  disconnect(transcriptConnection_);
  disconnect(closedConnection_);
  subscription_ = nullptr;
}

void InterviewVoice::startPulse() {
  pulse_->stop();
  pulse_->setDirection(QAbstractAnimation::Forward);
  pulse_->start();
}

void InterviewVoice::stopPulse() {
  pulse_->stop();
  pulse_->setDirection(QAbstractAnimation::Forward);
  Q_EMIT pulseChanged();
}

// Dictation ends first, because the sheet works with the same recogniser. Returns null once the
// host is gone.
ModalOverlay* InterviewVoice::showMicSettings() {
  stopListening();
  if (!host_) return nullptr;
  const InterviewVoiceServices& services = interviewVoiceServices();
  MicSettingsSheet::Options options;
  options.openSoundSettings = services.openSoundSettings;
  options.openMicPrivacySettings = services.openMicPrivacySettings;
  options.testMs = services.micTestMs;
  return MicSettingsSheet::open(host_, *recognizer_, std::move(options));
}

QWidget* InterviewVoice::makeBanner() {
  auto* slot = new QWidget;
  slot->setObjectName(QStringLiteral("voiceBannerSlot"));
  // In line with the tab content: centred, at most 720 wide.
  auto* centre = new QHBoxLayout(slot);
  centre->setContentsMargins(20, 8, 20, 0);
  auto* inner = new QWidget;
  inner->setMaximumWidth(720);
  centre->addWidget(inner);
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);

  auto* download = new QFrame;
  download->setObjectName(QStringLiteral("voiceDownloadBanner"));
  download->setStyleSheet(QStringLiteral("QFrame#voiceDownloadBanner { background: %1; border-radius: 8px; }")
                              .arg(appColors().primaryContainer.name()));
  auto* dl = new QVBoxLayout(download);
  dl->setContentsMargins(12, 8, 12, 8);
  auto* dlRow = new QHBoxLayout;
  dlRow->addWidget(new IconView(MaterialIcon::FileDownload, 18, appColors().onPrimaryContainer));
  auto* dlText = makeLabel(QString(), TextRole::BodySmall);
  dlText->setObjectName(QStringLiteral("voiceDownloadText"));
  dlRow->addWidget(dlText, 1);
  dl->addLayout(dlRow);
  auto* bar = new QProgressBar;
  bar->setObjectName(QStringLiteral("voiceDownloadBar"));
  bar->setTextVisible(false);
  bar->setFixedHeight(4);
  dl->addWidget(bar);
  col->addWidget(download);

  auto* failed = new QFrame;
  failed->setObjectName(QStringLiteral("voiceErrorBanner"));
  auto* fr = new QHBoxLayout(failed);
  fr->setContentsMargins(12, 6, 12, 6);
  fr->addWidget(new IconView(MaterialIcon::ErrorOutline, 18, appColors().error));
  auto* failedText = errorText(QString(), TextRole::BodySmall);
  failedText->setObjectName(QStringLiteral("voiceErrorText"));
  fr->addWidget(failedText, 1);
  auto* retry = makeButton(QStringLiteral("Retry"), ButtonVariant::Text);
  retry->setObjectName(QStringLiteral("voiceRetry"));
  connect(retry, &QPushButton::clicked, this, [this] { initSpeech(); });
  fr->addWidget(retry);
  col->addWidget(failed);

  auto refresh = [this, slot, download, dlText, bar, failed, failedText] {
    const bool downloading = modelProgress_.has_value();
    const bool showFailed = !downloading && speechFailed_ && speechError_;
    download->setVisible(downloading);
    failed->setVisible(showFailed);
    setShown(slot, downloading || showFailed);
    if (downloading) {
      dlText->setText(progressText(*modelProgress_));
      // The bar covers the whole preparation, so progress 0.25 stands at 250 of 1000 while the
      // text says 50%. At 1.0 the range of 0 to 0 turns it into Qt's busy bar.
      if (*modelProgress_ >= 1.0) {
        bar->setRange(0, 0);
      } else {
        bar->setRange(0, 1000);
        bar->setValue(qRound(*modelProgress_ * 1000));
      }
    }
    if (showFailed) failedText->setText(QStringLiteral("Voice setup failed: ") + *speechError_);
  };
  // The slot is the connection's context: when it is deleted the connection goes too, and the
  // captured widget pointers are not used again.
  connect(this, &InterviewVoice::changed, slot, refresh);
  refresh();
  return slot;
}

QWidget* InterviewVoice::makeMicControl(const QString& key, QPlainTextEdit* field) {
  // A later field under the same key replaces the earlier one, so a dictation goes on in the new
  // field after a redraw.
  if (field) fields_.insert(key, field);
  auto* control = new VoiceMicControl(*this, key, field);
  auto enable = [this, control, field] {
    control->setEnabled(!(busy_ && busy_()) && (!field || (field->isEnabled() && !field->isReadOnly())));
  };
  connect(this, &InterviewVoice::changed, control, enable);
  enable();
  return control;
}

QWidget* InterviewVoice::makeFieldNotes(const QString& key) {
  auto* notes = new QWidget;
  notes->setObjectName(QStringLiteral("voiceFieldNotes"));
  auto* col = new QVBoxLayout(notes);
  col->setContentsMargins(0, 0, 0, 0);

  auto* recording = new QWidget;
  recording->setObjectName(QStringLiteral("voiceRecording"));
  auto* rr = new QHBoxLayout(recording);
  rr->setContentsMargins(4, 0, 0, 0);
  rr->addWidget(new VoicePulseDot(*this));
  rr->addWidget(errorText(QStringLiteral("Recording -- tap mic to stop"), TextRole::LabelSmall), 1);
  col->addWidget(recording);

  auto* micError = new QWidget;
  micError->setObjectName(QStringLiteral("voiceMicError"));
  auto* mr = new QHBoxLayout(micError);
  mr->setContentsMargins(4, 0, 0, 0);
  mr->addWidget(new IconView(MaterialIcon::Warning, 16, appColors().error));
  auto* micText = errorText(QString(), TextRole::BodySmall);
  micText->setObjectName(QStringLiteral("voiceMicErrorText"));
  mr->addWidget(micText, 1);
  auto* settings = makeButton(QStringLiteral("Settings"), ButtonVariant::Text);
  settings->setObjectName(QStringLiteral("voiceMicSettings"));
  connect(settings, &QPushButton::clicked, this, [this] { showMicSettings(); });
  mr->addWidget(settings);
  col->addWidget(micError);

  auto refresh = [this, key, notes, recording, micError, micText] {
    const bool rec = isListeningInto(key);
    // The error belongs to the field whose mic was tapped, so it shows under that key only, though
    // the notes of other fields hear the signal too.
    const bool err = micError_.has_value() && micErrorKey_ == key;
    recording->setVisible(rec);
    micError->setVisible(err);
    if (err) micText->setText(*micError_);
    setShown(notes, rec || err);
  };
  connect(this, &InterviewVoice::changed, notes, refresh);
  refresh();
  return notes;
}

QWidget* InterviewVoice::makeSettingsAction() {
  auto* action = makeIconButton(MaterialIcon::SettingsVoice, QStringLiteral("Voice input settings"));
  action->setObjectName(QStringLiteral("voiceSettingsAction"));
  connect(action, &QToolButton::clicked, this, [this] { showMicSettings(); });
  auto refresh = [this, action] { setShown(action, voiceEnabled_); };
  connect(this, &InterviewVoice::changed, action, refresh);
  refresh();
  return action;
}

}  // namespace cw
