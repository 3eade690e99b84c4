#include "features/ai/finance_builder/components/speech/ui/mic_settings_sheet.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "features/ai/finance_builder/components/speech/offline_voice_recognizer.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/sheet_grip.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kHeard = QStringLiteral("Microphone detected audio.");
const QString kNothingHeard = QStringLiteral("No audio detected -- check mic settings.");

// A row with a title, a second line, a trailing mark and a tap.
class MicSheetRow : public QFrame {
 public:
  MicSheetRow(const QString& name, std::function<void()> onTap) : onTap_(std::move(onTap)) {
    setObjectName(name);
    if (onTap_) setCursor(Qt::PointingHandCursor);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(20, 10, 20, 10);
    layout_->setSpacing(14);
  }
  QHBoxLayout* row() { return layout_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    if (onTap_ && isEnabled() && rect().contains(e->position().toPoint())) onTap_();
  }

 private:
  std::function<void()> onTap_;
  QHBoxLayout* layout_;
};

QWidget* textColumn(const QString& title, QLabel* line) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  col->addWidget(makeLabel(title, TextRole::BodyLarge));
  col->addWidget(line);
  return box;
}

MicSheetRow* linkRow(const QString& name, MaterialIcon glyph, const QString& title, const QString& line,
                     std::function<void()> onTap) {
  auto* row = new MicSheetRow(name, std::move(onTap));
  row->row()->addWidget(new IconView(glyph, 24, appColors().onSurfaceVariant));
  row->row()->addWidget(textColumn(title, makeWrappedLabel(line, TextRole::BodySmall, true)), 1);
  row->row()->addWidget(new IconView(MaterialIcon::OpenInNew, 18, appColors().onSurfaceVariant));
  return row;
}

}  // namespace

MicSettingsSheet::MicSettingsSheet(OfflineVoiceRecognizer& recognizer, Options options, QWidget* parent)
    : QWidget(parent), recognizer_(&recognizer), options_(std::move(options)) {
  setObjectName(QStringLiteral("MicSettingsSheet"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(new DragSheetGrip(
      this, [this] { return heightFraction(); }, [this](double f) { setHeightFraction(f); }));
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 16);
  col->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(20, 4, 20, 12);
  header->addWidget(new IconView(MaterialIcon::SettingsVoice, 24, appColors().primary));
  header->addWidget(makeBoldLabel(QStringLiteral("Voice Input Settings"), TextRole::TitleMedium), 1);
  col->addLayout(header);
  col->addWidget(makeDivider());

  modelRow_ = new MicSheetRow(QStringLiteral("micModelRow"), nullptr);
  col->addWidget(modelRow_);
  col->addWidget(makeDivider());
  col->addWidget(linkRow(QStringLiteral("micDeviceRow"), MaterialIcon::Mic, QStringLiteral("Change microphone device"),
                         QStringLiteral("Opens OS sound settings to set your default recording device"),
                         [this] {
                           if (options_.openSoundSettings) options_.openSoundSettings();
                         }));
  col->addWidget(linkRow(QStringLiteral("micAccessRow"), MaterialIcon::Lock, QStringLiteral("Microphone access"),
                         QStringLiteral("Grant app microphone permission in system privacy settings"), [this] {
                           if (options_.openMicPrivacySettings) options_.openMicPrivacySettings();
                         }));
  col->addWidget(makeDivider());

  auto* test = new MicSheetRow(QStringLiteral("micTestRow"), [this] { runMicTest(); });
  testRow_ = test;
  test->row()->addWidget(new IconView(MaterialIcon::MicNone, 24, appColors().onSurfaceVariant));
  testLine_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  testLine_->setObjectName(QStringLiteral("micTestLine"));
  test->row()->addWidget(textColumn(QStringLiteral("Test microphone"), testLine_), 1);
  testMark_ = new IconView(MaterialIcon::PlayArrow, 22, appColors().primary);
  testSpinner_ = new BusySpinner(18, appColors().primary);
  testSpinner_->setObjectName(QStringLiteral("micTestSpinner"));
  test->row()->addWidget(testMark_);
  test->row()->addWidget(testSpinner_);
  col->addWidget(test);
  col->addWidget(makeDivider());

  auto* note = makeWrappedLabel(QStringLiteral("Voice recognition uses the Vosk offline model and runs entirely "
                                               "on-device -- no internet required after the initial download."),
                                TextRole::BodySmall, true);
  note->setContentsMargins(20, 12, 20, 0);
  col->addWidget(note);
  col->addStretch(1);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);
  showTestRow();
  // The folder is looked at once the sheet is up; the row stays empty till then.
  QTimer::singleShot(0, this, &MicSettingsSheet::showModelRow);
}

ModalOverlay* MicSettingsSheet::open(QWidget* context, OfflineVoiceRecognizer& recognizer, Options options) {
  return ModalOverlay::open(context, new MicSettingsSheet(recognizer, std::move(options)),
                            OverlayOptions::bottomSheet());
}

void MicSettingsSheet::setHeightFraction(double fraction) {
  fraction_ = std::clamp(fraction, kMinFraction, kMaxFraction);
  relayoutSheet(this);
}

QSize MicSettingsSheet::sizeHint() const {
  const QWidget* w = window();
  const int height = w && w != this ? int(w->height() * fraction_) : 440;
  return {640, height};
}

void MicSettingsSheet::showModelRow() {
  // Only the folder counts here, not the file the interview looks for.
  bool ready = false;
  try {
    ready = recognizer_ && QFileInfo(recognizer_->modelDir()).isDir();
  } catch (const std::exception&) {
    ready = false;
  }
  auto* row = static_cast<MicSheetRow*>(modelRow_);
  row->row()->addWidget(ready ? new IconView(MaterialIcon::CheckCircle, 24, QColor(kSuccessGreen))
                              : new IconView(MaterialIcon::FileDownload, 24, appColors().onSurfaceVariant));
  auto* line = makeWrappedLabel(ready ? QStringLiteral("Model ready -- voice recognition runs on-device")
                                      : QStringLiteral("Model not yet downloaded"),
                                TextRole::BodySmall, true);
  line->setObjectName(QStringLiteral("micModelLine"));
  row->row()->addWidget(textColumn(QStringLiteral("Vosk offline model"), line), 1);
}

void MicSettingsSheet::showTestRow() {
  if (!testResult_) {
    testLine_->setText(QStringLiteral("Listen for 5 seconds and report result"));
    setMutedText(testLine_);
    testLine_->setStyleSheet(QString());
  } else {
    const bool good = testResult_->startsWith(QLatin1String("Microphone"));
    testLine_->setText(*testResult_);
    testLine_->setStyleSheet(
        QStringLiteral("color: %1;").arg(good ? QColor(kSuccessGreen).name() : appColors().error.name()));
  }
  testRow_->setEnabled(!testing_);
  testMark_->setVisible(!testing_);
  testSpinner_->setVisible(testing_);
}

void MicSettingsSheet::runMicTest() {
  if (testing_ || !recognizer_) return;
  testing_ = true;
  testResult_.reset();
  showTestRow();
  auto heard = std::make_shared<bool>(false);
  OfflineVoiceRecognizer* recognizer = recognizer_;
  const OfflineVoiceRecognizer::Started started = recognizer->startStream();
  if (started.stream)
    testSub_ = connect(started.stream, &TranscriptStream::transcript, this, [heard](const QString& text) {
      if (!text.isEmpty()) *heard = true;
    });
  // A capture that did not start ends the wait early.
  const int wait = started.stream ? options_.testMs : 0;
  QPointer<MicSettingsSheet> self(this);
  // Timed on the recogniser: a closed sheet still ends the capture.
  QTimer::singleShot(wait, recognizer, [self, recognizer, heard] {
    if (self) disconnect(self->testSub_);
    recognizer->stopStream([self, heard] {
      if (!self) return;
      self->testing_ = false;
      self->testResult_ = *heard ? kHeard : kNothingHeard;
      self->showTestRow();
    });
  });
}

}  // namespace cw
