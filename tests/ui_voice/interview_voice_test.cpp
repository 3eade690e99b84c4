/*
 * Runs the voice input of the interview step from consent through model download to dictation,
 * with a scripted microphone and a local test server. The fixture points the shared voice services
 * at a rig, and open() pushes the step onto a navigator, where preparation starts at once if
 * consent is stored. Model files, server replies and consent must therefore be arranged before
 * open(). Tests then tap the microphone, push partial ("P:") or final ("F:") phrases, and compare
 * the field, the tooltip, the banners and the interview model. The sheet tests reuse this setup
 * for the microphone settings.
 */
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/database/daos/app_config_dao.h"
#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "features/ai/finance_builder/components/ai_setup_step/voice/ui/interview_voice.h"
#include "features/ai/finance_builder/components/speech/ui/mic_settings_sheet.h"
#include "finance_builder/finance_builder_fixture.h"
#include "shared/navigation/ui/app_navigator.h"
#include "ui_controls/ui_test_helpers.h"
#include "voice/voice_test_support.h"

namespace cw::test {
namespace {

// Holds the rig, the navigator and the current step. voice() reads through the step, so it may be
// called only after open().
class InterviewVoiceTest : public FinanceBuilderTest {
 protected:
  VoiceRig rig;
  std::optional<QString> digest;  // the rig's own when unset
  std::unique_ptr<AppNavigator> nav;
  // A guarded pointer, because the step is handed to the navigator and becomes null here when it
  // is destroyed.
  QPointer<AiSetupStep> step;
  int soundSettingsOpened = 0;
  int privacySettingsOpened = 0;

  void SetUp() override {
    FinanceBuilderTest::SetUp();
    ensureTheme();
    // The services are shared by the whole process and are changed in place through this
    // reference. Their lambdas capture the fixture, which is why TearDown has to clear them.
    InterviewVoiceServices& s = interviewVoiceServices();
    s.makeRecognizer = [this] { return rig.make(digest); };
    s.openSoundSettings = [this] { ++soundSettingsOpened; };
    s.openMicPrivacySettings = [this] { ++privacySettingsOpened; };
    // Shortens the microphone test to 200 ms. The sheet's text still speaks of 5 seconds, as it
    // does not follow this value.
    s.micTestMs = 200;
    nav = std::make_unique<AppNavigator>();
    nav->resize(900, 760);
    nav->show();
  }
  void TearDown() override {
    // Open overlays are finished while their navigator still exists. The services are cleared
    // last, so widgets being destroyed can still reach them.
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav.reset();
    pumpEvents();
    interviewVoiceServices() = {};
  }

  // Pushes a new step each time and makes it the current one. A second call in the same test
  // leaves the earlier page on the navigator's stack. The database is passed as a callback, the
  // provider as a pointer into the fixture.
  AiSetupStep* open(int width = 900) {
    nav->resize(width, 760);
    AiSetupStep::Options o;
    o.provider = &provider;
    o.preselectMode = QStringLiteral("interview");
    o.database = [this] { return &db; };
    step = new AiSetupStep(std::move(o));
    nav->push(step, {QStringLiteral("/ai/finance-builder"), {}});
    pumpEvents();
    return step;
  }
  void consentStored() { AppConfigDao(db).setValue(QStringLiteral("voice_consent"), QStringLiteral("true")); }
  InterviewVoice& voice() { return step->voice(); }
  // Waits until preparation has ended either way, so true also covers a failure. Tests that need
  // working speech check speechReady() afterwards.
  bool ready() { return waitFor([this] { return voice().speechReady() || voice().speechFailed(); }, 10000); }

  template <class W = QWidget>
  W* shown(const QString& name) {
    // Hidden widgets of that name are skipped, so null can also mean that the widget exists but is
    // not visible. If several are visible, the last one found wins.
    W* last = nullptr;
    for (W* w : nav->findChildren<W*>(name))
      if (w->isVisible()) last = w;
    return last;
  }
  QWidget* mic() { return shown(QStringLiteral("voiceMic")); }
  QPlainTextEdit* field() { return shown<QPlainTextEdit>(QStringLiteral("interviewMainField")); }
  // Gives a visible placeholder when there is no microphone button, so a failed comparison names
  // the cause instead of crashing.
  QString micTip() { return mic() ? mic()->toolTip() : QStringLiteral("<no mic>"); }
  void tapMic() {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
    // failure recorded.
    ASSERT_NE(mic(), nullptr);
    QTest::mouseClick(mic(), Qt::LeftButton);
    pumpEvents();
  }
  QString bannerText() {
    auto* label = shown<QLabel>(QStringLiteral("voiceDownloadText"));
    return label ? label->text() : QString();
  }
  // Ready voice input with the model on disk.
  void openReady(int width = 900) {
    // Model and consent come first, because opening the step begins the preparation and reads
    // both.
    rig.installModel();
    consentStored();
    open(width);
    ASSERT_TRUE(ready());
    ASSERT_TRUE(voice().speechReady());
  }
};

// Declining leaves the consent key unset rather than storing a refusal, so the next tap asks
// again. Accepting stores "true" and prepares speech from the model on disk.
TEST_F(InterviewVoiceTest, NotNowStoresNothingAndTheNextTapAsksAgain) {
  rig.installModel();
  open();
  EXPECT_EQ(micTip(), QStringLiteral("Enable voice input"));
  EXPECT_EQ(shown(QStringLiteral("voiceSettingsAction")), nullptr);
  tapMic();
  ModalOverlay* dialog = topOverlay(nav.get());
  ASSERT_NE(dialog, nullptr);
  pressOutside(dialog);  // a tap outside does not close it
  pumpEvents();
  // The same overlay must still be on top, which also rules out that it was closed and a new one
  // opened.
  ASSERT_EQ(topOverlay(nav.get()), dialog);
  click(child(dialog, "voiceConsentNotNow"));
  pumpEvents();
  EXPECT_FALSE(AppConfigDao(db).getValue(QStringLiteral("voice_consent")));
  EXPECT_FALSE(voice().voiceEnabled());

  tapMic();
  dialog = topOverlay(nav.get());
  ASSERT_NE(dialog, nullptr) << "asked again";
  click(child(dialog, "voiceConsentAccept"));
  pumpEvents();
  EXPECT_EQ(AppConfigDao(db).getValue(QStringLiteral("voice_consent")), QStringLiteral("true"));
  ASSERT_TRUE(ready());
  EXPECT_TRUE(voice().speechReady());
  EXPECT_EQ(micTip(), QStringLiteral("Speak your answer"));
  EXPECT_NE(shown(QStringLiteral("voiceSettingsAction")), nullptr);
  EXPECT_TRUE(rig.server.requests().empty()) << "the model on disk is not downloaded";
}

// Follows the texts of one preparation in order: download, extraction, loading, then nothing.
TEST_F(InterviewVoiceTest, BannerFollowsTheDownloadWithoutALength) {
  consentStored();
  rig.archive = modelZip();
  const QByteArray body = rig.archive;
  rig.server.setHandler([body](const HttpTestRequest&) {
    HttpTestResponse r;
    r.body = body;
    // Without a length the download's share cannot be worked out, so the progress stays at its
    // first value of 0.02.
    r.withLength = false;
    // The delay keeps the download phase on screen long enough to be checked and photographed. It
    // has to stay below the idle limit set below, or the download would count as stalled.
    r.delayMs = 800;
    return r;
  });
  rig.idleMs = 5000;
  QStringList texts;
  open(420);
  // Keeps a text only when it differs from the one before, so repeated change signals do not
  // lengthen the list. No progress is recorded as an empty string, which marks the end of the
  // preparation.
  auto record = [&] {
    const QString t = voice().modelProgress() ? InterviewVoice::progressText(*voice().modelProgress()) : QString();
    if (texts.isEmpty() || texts.last() != t) texts << t;
  };
  record();  // the preparation began as the interview opened
  QObject::connect(&voice(), &InterviewVoice::changed, record);
  // Comparing an optional with a number is false while it is empty, so no separate check is
  // needed.
  ASSERT_TRUE(waitFor([&] { return voice().modelProgress() == 0.02; }));
  EXPECT_EQ(bannerText(), QStringLiteral("Downloading Vosk model... 4%"));
  EXPECT_EQ(micTip(), QStringLiteral("Downloading Vosk model... 4%")) << "the ring carries the banner's text";
  EXPECT_EQ(mic()->property("micState").toString(), QStringLiteral("progress"));
  saveGalleryShot(nav.get(), QStringLiteral("voice_download_banner_narrow"));
  nav->resize(1200, 760);
  saveGalleryShot(nav.get(), QStringLiteral("voice_download_banner_wide"));
  ASSERT_TRUE(ready());
  EXPECT_TRUE(voice().speechReady());
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Downloading Vosk model... 4%"), QStringLiteral("Extracting..."),
                                QStringLiteral("Loading voice model..."), QString()}));
  EXPECT_EQ(shown(QStringLiteral("voiceDownloadBanner")), nullptr);
  // Downloading fills the lower half of the progress range and the text doubles it: 0.2449 gives
  // 48.98, shown as 49%, and 0.499 gives 99.8, shown as 100%. Above that come the extraction, here
  // at 0.89, and the loading at 1.0.
  EXPECT_EQ(InterviewVoice::progressText(0.0), QStringLiteral("Downloading Vosk model... 0%"));
  EXPECT_EQ(InterviewVoice::progressText(0.2449), QStringLiteral("Downloading Vosk model... 49%"));
  EXPECT_EQ(InterviewVoice::progressText(0.499), QStringLiteral("Downloading Vosk model... 100%"));
  EXPECT_EQ(InterviewVoice::progressText(0.89), QStringLiteral("Extracting..."));
  EXPECT_EQ(InterviewVoice::progressText(1.0), QStringLiteral("Loading voice model..."));
}

// A failed download shows its reason in a banner and turns the microphone into a retry button.
// Consent is kept, so retrying does not ask again.
TEST_F(InterviewVoiceTest, SetupErrorShowsWithRetry) {
  consentStored();
  rig.server.setHandler([](const HttpTestRequest&) { return HttpTestResponse::json("{}", 404); });
  open(420);
  ASSERT_TRUE(ready());
  auto* text = shown<QLabel>(QStringLiteral("voiceErrorText"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), QStringLiteral("Voice setup failed: Download failed: HTTP 404"));
  EXPECT_EQ(micTip(), QStringLiteral("Voice setup failed -- tap to retry"));
  EXPECT_EQ(AppConfigDao(db).getValue(QStringLiteral("voice_consent")), QStringLiteral("true"));
  EXPECT_NE(shown(QStringLiteral("voiceSettingsAction")), nullptr) << "the action stays after agreement";
  saveGalleryShot(nav.get(), QStringLiteral("voice_error_banner_narrow"));
  nav->resize(1200, 760);
  saveGalleryShot(nav.get(), QStringLiteral("voice_error_banner_wide"));

  // The server now delivers the archive, so the retry can succeed where the first attempt got a
  // 404.
  rig.serve(rig.archive);
  click(shown<QPushButton>(QStringLiteral("voiceRetry")));
  ASSERT_TRUE(waitFor([&] { return voice().speechReady(); }, 10000));
  EXPECT_EQ(shown(QStringLiteral("voiceErrorBanner")), nullptr);
  // One failed request and one from the retry: nothing was fetched again on its own in between.
  EXPECT_EQ(rig.server.requests().size(), 2u);
}

// Asking for preparation while one is under way must not start a second download. The server never
// answers, which holds the first one open until the idle limit ends it.
TEST_F(InterviewVoiceTest, SecondPreparationWaitsForTheFirst) {
  consentStored();
  rig.idleMs = 3000;  // the second request comes well within it
  rig.server.setHandler([](const HttpTestRequest&) {
    HttpTestResponse r;
    r.neverRespond = true;
    return r;
  });
  open();
  ASSERT_TRUE(waitFor([&] { return voice().speechInitializing(); }));
  // Called directly, as a second request for speech, while the first is still waiting for data.
  voice().initSpeech();
  pumpEvents();
  EXPECT_EQ(rig.server.requests().size(), 1u);
  ASSERT_TRUE(ready()) << "the stalled download ends";
  EXPECT_FALSE(voice().speechInitializing());
  EXPECT_EQ(voice().speechError(), QStringLiteral("Download stalled -- no data received. Please try again."));
}

TEST_F(InterviewVoiceTest, DictationReplacesTheFieldFromItsTrimmedBaseline) {
  openReady();
  struct Case {
    const char* name;
    QString before;
    QString expected;
  };
  const Case cases[] = {
      {"blanks at both ends", QStringLiteral("  I have checking  "), QStringLiteral("I have checking at chase")},
      {"empty field", QString(), QStringLiteral("at chase")},
      {"blanks only", QStringLiteral("   "), QStringLiteral("at chase")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field()->setPlainText(c.before);
    tapMic();
    ASSERT_TRUE(voice().listening());
    EXPECT_EQ(micTip(), QStringLiteral("Tap to stop"));
    EXPECT_FALSE(shown(QStringLiteral("interviewBack"))->isEnabled()) << "no leaving while dictating";
    EXPECT_NE(shown(QStringLiteral("voiceRecording")), nullptr);
    // A partial phrase shows at once but is not yet fixed. The next phrase may replace it.
    rig.audio->push("P:at chase");
    EXPECT_EQ(field()->toPlainText(), c.expected);
    EXPECT_EQ(field()->textCursor().position(), c.expected.size()) << "caret at the end";
    EXPECT_FALSE(field()->textCursor().hasSelection());
    EXPECT_EQ(step->model().tab(0).text1, c.expected) << "the interview keeps the text";
    tapMic();  // stops
    // Stopping finishes asynchronously, so the test waits before the next case takes its own
    // baseline.
    ASSERT_TRUE(waitFor([&] { return !voice().listening(); }));
    EXPECT_EQ(micTip(), QStringLiteral("Speak your answer"));
    EXPECT_EQ(shown(QStringLiteral("voiceRecording")), nullptr);
    EXPECT_TRUE(shown(QStringLiteral("interviewBack"))->isEnabled());
  }

  // From here one capture runs through several phrases. The field is rebuilt from the baseline and
  // the final phrases each time, so typing in between is lost at the next result.
  field()->setPlainText(QStringLiteral("Savings"));
  tapMic();
  rig.audio->push("F:at ally");
  EXPECT_EQ(field()->toPlainText(), QStringLiteral("Savings at ally"));
  field()->setPlainText(QStringLiteral("typed over"));
  rig.audio->push("F:");  // an empty utterance repeats the text so far
  EXPECT_EQ(field()->toPlainText(), QStringLiteral("Savings at ally")) << "typed text is replaced";
  field()->setPlainText(QStringLiteral("typed again"));
  rig.audio->push("P:");  // an empty partial emits nothing
  EXPECT_EQ(field()->toPlainText(), QStringLiteral("typed again"));
  // The partial follows the text fixed so far, "Savings at ally", and not what was typed into the
  // field.
  rig.audio->push("P:and more");
  EXPECT_EQ(field()->toPlainText(), QStringLiteral("Savings at ally and more"));
  saveGalleryShot(nav.get(), QStringLiteral("voice_recording_field_wide"));
  nav->resize(420, 760);
  saveGalleryShot(nav.get(), QStringLiteral("voice_recording_field_narrow"));
}

// A microphone that will not start is reported apart from a failed setup: speech stays ready, and
// the button keeps its normal tip for another try.
TEST_F(InterviewVoiceTest, FailedStartShowsTheMicErrorWithSettings) {
  openReady();
  // One capture is started and stopped normally first, so the failure below hits a recognizer that
  // has already worked.
  tapMic();
  tapMic();
  ASSERT_TRUE(waitFor([&] { return !voice().listening(); }));
  rig.audio->failStart = QStringLiteral("device busy");
  tapMic();
  EXPECT_FALSE(voice().listening());
  EXPECT_EQ(voice().micError(), QStringLiteral("Could not start microphone -- check mic settings"));
  auto* text = shown<QLabel>(QStringLiteral("voiceMicErrorText"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), QStringLiteral("Could not start microphone -- check mic settings"));
  EXPECT_EQ(micTip(), QStringLiteral("Speak your answer"));
  click(shown<QPushButton>(QStringLiteral("voiceMicSettings")));
  pumpEvents();
  ModalOverlay* sheet = topOverlay(nav.get());
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(qobject_cast<MicSettingsSheet*>(sheet->content()), nullptr);
}

// Leaving a tab ends listening at once, while the microphone may take longer to stop. When that
// older stop completes, it must not end a capture begun in the meantime.
TEST_F(InterviewVoiceTest, TabChangeStopsAtOnceAndAStopFinishingLateKeepsTheNewCapture) {
  openReady();
  // Unlocks the later tabs directly in the model. changed() then makes the step take up the new
  // state, since setting the field alone announces nothing.
  step->model().highestUnlockedTab = 4;
  step->changed();
  pumpEvents();
  tapMic();
  ASSERT_TRUE(voice().listening());
  rig.audio->holdStops = true;  // the microphone takes its time to stop
  step->tapChip(1);
  EXPECT_FALSE(voice().listening()) << "no waiting for the microphone";
  EXPECT_FALSE(rig.audio->running);
  pumpEvents();

  tapMic();  // dictation into the new tab's field
  ASSERT_TRUE(voice().listening());
  // The key names the tab, counted from zero, and its field. It ties the capture to the place
  // where its words belong.
  EXPECT_EQ(voice().listeningKey(), QStringLiteral("tab1.text1"));
  rig.audio->finishStops();  // the first stop ends now
  pumpEvents();
  EXPECT_TRUE(voice().listening()) << "the late stop did not end the new capture";
  rig.audio->push("F:visa card");
  EXPECT_EQ(field()->toPlainText(), QStringLiteral("visa card"));
  EXPECT_EQ(step->model().tab(1).text1, QStringLiteral("visa card"));
  // The first tab's text stays empty, so the new capture's words did not land in the field that
  // was left.
  EXPECT_EQ(step->model().tab(0).text1, QString());

  // Moving on, moving back and opening the microphone settings must each stop listening in the
  // same call.
  for (auto action : {std::function<void()>([&] { step->goNext(); }), std::function<void()>([&] { step->goPrevious(); }),
                      std::function<void()>([&] { voice().showMicSettings(); })}) {
    // The first pass still has the capture from above. Later passes need a new one, because the
    // action before ended it.
    if (!voice().listening()) tapMic();
    ASSERT_TRUE(voice().listening());
    action();
    EXPECT_FALSE(voice().listening());
    // The settings action leaves a sheet open, which is closed here. The held stops are released
    // too, as holdStops is still set.
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    rig.audio->finishStops();
    pumpEvents();
  }
}

// Tries both ways in: a click on the disabled button, and a direct call to the handler, which has
// to refuse by itself.
TEST_F(InterviewVoiceTest, MicTapsDoNothingWhileBuilding) {
  openReady();
  step->model().building = true;
  step->changed();
  pumpEvents();
  ASSERT_NE(mic(), nullptr);
  EXPECT_FALSE(mic()->isEnabled());
  QTest::mouseClick(mic(), Qt::LeftButton);
  voice().handleMicTap(QStringLiteral("tab0.text1"));
  EXPECT_FALSE(voice().listening());
}

// Works on the sheet's own rows. Tests open the step first, because the sheet is reached through
// its voice part.
class MicSheetTest : public InterviewVoiceTest {
 protected:
  // Gives null when no overlay is open or when the top one holds something else, so callers assert
  // on the result.
  MicSettingsSheet* openSheet() {
    voice().showMicSettings();
    pumpEvents();
    ModalOverlay* o = topOverlay(nav.get());
    return o ? qobject_cast<MicSettingsSheet*>(o->content()) : nullptr;
  }
  QString line(MicSettingsSheet* sheet, const char* name) {
    auto* l = sheet->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
  }
};

// The model line depends on the folder alone: one with a single configuration file and no
// completion marker already reads as ready.
TEST_F(MicSheetTest, ModelRowLooksOnlyAtTheFolder) {
  struct Case {
    const char* name;
    std::function<void(VoiceRig&)> arrange;
    QString expected;
  };
  const Case cases[] = {
      {"no folder", [](VoiceRig&) {}, QStringLiteral("Model not yet downloaded")},
      {"folder without the marker",
       [](VoiceRig& r) { writeFileAt(r.modelDir() + QStringLiteral("/conf/model.conf"), "x"); },
       QStringLiteral("Model ready -- voice recognition runs on-device")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a models folder, so no case depends on what an earlier one wrote.
    QDir(rig.modelsDir()).removeRecursively();
    c.arrange(rig);
    // No consent: nothing prepares, so the folder stays as arranged.
    open();
    MicSettingsSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(line(sheet, "micModelLine"), c.expected);
    // The next case opens another step on the same navigator, so this sheet must be gone first, or
    // it could be taken for the new one.
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    pumpEvents();
  }
}

// Three tests run in a row on one sheet: one that hears a phrase, one that hears only silence and
// one that cannot start.
TEST_F(MicSheetTest, TestReportsWhatWasHeardAndTakesNoTapsMeanwhile) {
  openReady();
  MicSettingsSheet* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(line(sheet, "micTestLine"), QStringLiteral("Listen for 5 seconds and report result"));
  auto* row = sheet->findChild<QWidget*>(QStringLiteral("micTestRow"));
  click(row);
  ASSERT_TRUE(sheet->testing());
  EXPECT_FALSE(row->isEnabled());
  EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("micTestSpinner"))->isVisible());
  click(row);  // no second test
  // The count covers the whole test so far: one start from the first click, none from the second.
  EXPECT_EQ(rig.audio->starts, 1);
  // A partial phrase is enough for the test to report audio. No final result is needed.
  rig.audio->push("P:testing");
  saveGalleryShot(nav.get(), QStringLiteral("voice_settings_sheet_testing_wide"));
  ASSERT_TRUE(waitFor([&] { return !sheet->testing(); }));
  EXPECT_EQ(line(sheet, "micTestLine"), QStringLiteral("Microphone detected audio."));
  EXPECT_FALSE(rig.audio->running) << "the capture was stopped";
  saveGalleryShot(nav.get(), QStringLiteral("voice_settings_sheet_wide"));

  click(row);
  rig.audio->push("P:");  // silence gives no words
  ASSERT_TRUE(waitFor([&] { return !sheet->testing(); }));
  EXPECT_EQ(line(sheet, "micTestLine"), QStringLiteral("No audio detected -- check mic settings."));
  nav->resize(420, 760);
  pumpEvents();
  saveGalleryShot(nav.get(), QStringLiteral("voice_settings_sheet_narrow"));

  // A start that fails is reported with the same line as silence, and the test still comes to its
  // end.
  rig.audio->failStart = QStringLiteral("busy");
  click(row);
  ASSERT_TRUE(waitFor([&] { return !sheet->testing(); }));
  EXPECT_EQ(line(sheet, "micTestLine"), QStringLiteral("No audio detected -- check mic settings."));

  // Both rows go through the services replaced in SetUp, so the test counts calls instead of
  // opening system settings.
  click(sheet->findChild<QWidget*>(QStringLiteral("micDeviceRow")));
  click(sheet->findChild<QWidget*>(QStringLiteral("micAccessRow")));
  EXPECT_EQ(soundSettingsOpened, 1);
  EXPECT_EQ(privacySettingsOpened, 1);
}

// Closing the sheet during a test must not leave the microphone running. The capture still ends,
// and no overlay appears afterwards.
TEST_F(MicSheetTest, ClosedSheetStillEndsItsTestQuietly) {
  openReady();
  MicSettingsSheet* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  // Started directly rather than by a click, so the capture is running before the sheet closes.
  sheet->runMicTest();
  ASSERT_TRUE(rig.audio->running);
  topOverlay(nav.get())->finish();
  pumpEvents();
  ASSERT_TRUE(waitFor([&] { return !rig.audio->running; }, 3000)) << "the capture still stops";
  pumpEvents();
  EXPECT_TRUE(ModalOverlay::openOverlays(nav.get()).isEmpty());
}

// The sheet opens at 0.55 of the window's height and can be dragged between 0.35 and 0.80.
TEST_F(MicSheetTest, DragStopsAtItsLimits) {
  open();
  MicSettingsSheet* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.55);
  // 760 * 0.55 is 418 pixels, and the real height may differ from it by up to 24.
  EXPECT_NEAR(sheet->height(), 760 * 0.55, 24);
  QWidget* grip = sheet->findChild<QWidget*>(QStringLiteral("dragHandle"));
  ASSERT_NE(grip, nullptr);
  // Sends the mouse events straight to the grip, so the targets may lie far outside it. The move
  // carries no button of its own but reports the left one as held, as Qt does during a drag.
  auto drag = [grip](qreal fromY, qreal toY) {
    const QPointF from(10, fromY), to(10, toY);
    QMouseEvent press(QEvent::MouseButtonPress, from, grip->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(grip, &press);
    QMouseEvent move(QEvent::MouseMove, to, grip->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(grip, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, grip->mapToGlobal(to), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(grip, &release);
  };
  // 710 pixels up is about 0.93 of the window, which would give 1.48, so the upper limit holds it
  // at 0.80.
  drag(10, -700);  // up, far beyond the top
  EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.80);
  drag(10, 900);  // down, far beyond the bottom
  EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.35);
  // 76 pixels up adds 0.10 to the 0.35 reached before. The distance dragged beyond the lower limit
  // is not carried over, or the result would be smaller.
  drag(10, 10 - 760 * 0.1);  // a tenth of the window up
  EXPECT_NEAR(sheet->heightFraction(), 0.45, 1e-9);
}

}  // namespace
}  // namespace cw::test
