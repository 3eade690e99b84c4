/*
 * Takes one picture through a model call to a reviewed list of records and saves the ticked ones.
 * Control runs from the picker sheet to callAi(), whose reply or failure comes back to onReply()
 * or onFailure(); these either send once more, show an error, or hand the parsed records to
 * applyResult(). State lives in a few members (loading_, error_, result_, closed_), and rebuild()
 * must follow a change to them, since it makes the body and save bar afresh from that state.
 * records_ and checked_ run in parallel and must keep the same length.
 */
#include "features/ai/ui/vision_review_screen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_provider_service.h"
#include "features/ai/data/vision_prompt.h"
#include "features/ai/data/vision_save_handler.h"
#include "features/ai/ui/components/apy_banner.h"
#include "features/ai/ui/components/edit_panel.h"
#include "features/ai/ui/components/record_row.h"
#include "features/ai/ui/components/vision_states.h"
#include "features/ai/ui/components/ai_settings_link.h"
#include "platform/gui/image_picker.h"
#include "shared/widgets/choice_sheet.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/fitting_scroll_area.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Lowest confidence that counts as sure, itself included: 0.7 is ticked at the start, 0.69 is not.
// The row flag in buildList() uses the same limit, so the two agree.
constexpr double kConfident = 0.7;
constexpr int kVisionPickQuality = 85;
constexpr int kVisionPickMaxWidth = 2048;
constexpr int kVisionSnackMs = 4000;
// The photo-library glyph of the icon font.
constexpr auto kVisionPhotoLibraryIcon = static_cast<MaterialIcon>(0xe413);

// Throws when no session is open, so its callers run it inside a try block; visionConfig() leaves
// the catching to start().
AppDatabase& visionDatabase() {
  AppSession* session = AppSession::current();
  if (!session) throw std::runtime_error("No open database");
  return session->database();
}

// A set readConfig is asked first, so no open session is needed then.
std::optional<QString> visionConfig(const QString& key) {
  const VisionReviewServices& s = visionReviewServices();
  if (s.readConfig) return s.readConfig(key);
  return appConfigDao(visionDatabase()).getValue(key);
}

// The service object lives only for this call; what the caller keeps is the future.
QFuture<QString> sendVision(const QByteArray& image, const QString& prompt) {
  const VisionReviewServices& s = visionReviewServices();
  return s.callVision ? s.callVision(image, prompt) : AiProviderService().callVision(image, prompt);
}

// Can return null; pickAndProcess() turns that into an error text.
ImagePicker* visionPicker() {
  const VisionReviewServices& s = visionReviewServices();
  return s.imagePicker ? s.imagePicker : imagePicker();
}

// Two fixed decimals: 4.5 becomes "4.50".
QString apyText(double apy) { return QString::number(apy, 'f', 2); }

}  // namespace

// One instance for the whole process. The helpers above look it up on each call, so a member
// replaced later takes effect from the next call on.
VisionReviewServices& visionReviewServices() {
  static VisionReviewServices services;
  return services;
}

// The first callback given to work_ reports work while a call runs or a review is on show. The
// second only sets closed_: the widget stays, but the picker, callAi() and save() refuse from then
// on, and closeOnce() does nothing.
VisionReviewScreen::VisionReviewScreen(QWidget* parent)
    : QWidget(parent),
      work_(QStringLiteral("Add from Screenshot"), [this] { return !closed_ && (loading_ || result_); },
            [this] { closed_ = true; }) {
  setObjectName(QStringLiteral("VisionReviewScreen"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  addRow_ = new QToolButton;
  addRow_->setObjectName(QStringLiteral("visionAddRow"));
  addRow_->setText(QStringLiteral("Add row"));
  addRow_->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
  addRow_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  addRow_->setAutoRaise(true);
  addRow_->setCursor(Qt::PointingHandCursor);
  addRow_->setStyleSheet(QStringLiteral("QToolButton { color: %1; padding: 4px 8px; }").arg(cssColor(appColors().primary)));
  connect(addRow_, &QToolButton::clicked, this, &VisionReviewScreen::addRowManually);
  column_->addWidget(makeScreenAppBar(this, QStringLiteral("Review AI Results"), true, {addRow_}));
  // Needs column_ and addRow_ in place, as rebuild() uses both without a null check.
  rebuild();

  // Both lists load alongside the picker; the picker opens after the first frame.
  QTimer::singleShot(0, this, &VisionReviewScreen::loadCategories);
  QTimer::singleShot(0, this, &VisionReviewScreen::loadBankAccounts);
  QTimer::singleShot(0, this, &VisionReviewScreen::start);
}

VisionReviewScreen::~VisionReviewScreen() = default;

int VisionReviewScreen::confirmedCount() const {
  return int(std::count(checked_.begin(), checked_.end(), true));
}

// Reads just the categories that neither flag hides. A failure is logged and leaves categories_ as
// it was, so the review still works; the rebuild gives rows already on show the new list.
void VisionReviewScreen::loadCategories() {
  try {
    categories_ = visionDatabase().select<Category>(QStringLiteral("WHERE is_hidden = 0 AND user_hidden = 0"));
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("VisionReviewScreen.loadCategories"), e);
    return;
  }
  rebuild();
}

// The first account of this list is the one the APY banner names and applyApy() changes, so its
// order matters.
void VisionReviewScreen::loadBankAccounts() {
  try {
    bankAccounts_ = bankAccountsDao(visionDatabase()).accountsWithSnapshots();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("VisionReviewScreen.loadBankAccounts"), e);
    return;
  }
  rebuild();
}

// Only level "0" stops here. An unset tier is read as "1" and, like other values, leads to the
// picker.
void VisionReviewScreen::start() {
  QString level = QStringLiteral("1");
  try {
    level = visionConfig(QStringLiteral("ai_statement_tier")).value_or(QStringLiteral("1"));
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("VisionReviewScreen.start"), e);
  }
  // "No data sent to AI": the picture never leaves the machine.
  if (level == QLatin1String("0")) {
    error_ = QStringLiteral("AI is disabled in settings.");
    rebuild();
    return;
  }
  showPickerSheet();
}

// Returns null while a call runs, once a review exists or after closing. An error does not block
// it, which lets the error body open the sheet again.
ModalOverlay* VisionReviewScreen::showPickerSheet() {
  if (closed_ || loading_ || result_) return nullptr;
  std::vector<ChoiceOption> options = {
      {QStringLiteral("camera"), QStringLiteral("Take Photo"), {}, MaterialIcon::Camera},
      {QStringLiteral("gallery"), QStringLiteral("Choose from Gallery"), {}, kVisionPhotoLibraryIcon}};
  QWidget* sheet = makeChoiceSheet(QStringLiteral("Add from Screenshot"), options, QStringLiteral("visionPickerSheet"),
                                   QStringLiteral("visionPick_"));
  OverlayOptions o = OverlayOptions::bottomSheet();
  // A click beside the sheet must not end it, because ending it without a choice can close the
  // whole screen.
  o.barrierDismissible = false;
  ModalOverlay* overlay = ModalOverlay::open(this, sheet, o);
  QPointer<VisionReviewScreen> self(this);
  connect(overlay, &ModalOverlay::finished, this, [self](const QVariant& result) {
    if (!self) return;
    const std::optional<QString> key = pickedId(result);
    // With an error on show the screen stays open, so its message and buttons remain reachable.
    if (!key) {
      // Closing the sheet without a choice is cancelling the picture.
      if (!self->error_) self->closeOnce();
      return;
    }
    self->pickAndProcess(*key == QLatin1String("camera") ? ImageSource::Camera : ImageSource::Gallery);
  });
  return overlay;
}

// A pick that yields no picture closes the screen. The callback may come after the screen is
// destroyed, hence the guarded pointer.
void VisionReviewScreen::pickAndProcess(ImageSource source) {
  ImagePicker* p = visionPicker();
  if (!p) {
    failWith(QStringLiteral("Unexpected error. Please try again."));
    return;
  }
  QPointer<VisionReviewScreen> self(this);
  p->pick(this, this, source, kVisionPickQuality, kVisionPickMaxWidth, [self](std::optional<QByteArray> image) {
    if (!self) return;
    if (!image) {
      self->closeOnce();
      return;
    }
    self->callAi(*image, visionRecordPrompt());
  });
}

// Counts the attempt before sending, so the handlers see 1 after the first call and 2 after its
// repeat. Both compare that number with 2 to decide whether to send again.
void VisionReviewScreen::callAi(const QByteArray& image, const QString& prompt) {
  if (closed_) return;
  loading_ = true;
  error_.reset();
  ++attempts_;
  rebuild();
  QPointer<VisionReviewScreen> self(this);
  QFuture<QString> reply;
  // A throw while starting the call takes the same path as a failed future, so retry and error
  // texts are decided in one place.
  try {
    reply = sendVision(image, prompt);
  } catch (...) {
    onFailure(image, prompt, std::current_exception());
    return;
  }
  // The handlers carry their own copies of picture and prompt, because a repeat sends the same
  // picture with an extended prompt.
  whenAiDone<QString>(
      reply,
      [self, image, prompt](QString text) {
        if (self) self->onReply(image, prompt, text);
      },
      [self, image, prompt](std::exception_ptr e) {
        if (self) self->onFailure(image, prompt, e);
      });
}

// The second part of the parse holds the result when the reply was valid; otherwise the first part
// holds the reason, which is quoted back to the model.
void VisionReviewScreen::onReply(const QByteArray& image, const QString& prompt, const QString& reply) {
  lastRaw_ = reply;
  VisionParse parsed = parseAndValidateVision(reply);
  if (parsed.second) {
    // Fills categories in the parsed records before they are shown. If this fails, the result is
    // dropped and onFailure() picks the message.
    try {
      prefillRecordCategories(*parsed.second, visionDatabase());
    } catch (...) {
      onFailure(image, prompt, std::current_exception());
      return;
    }
    // Must be cleared before the rebuild, since buildBody() shows the loading view as long as it
    // is set.
    loading_ = false;
    applyResult(std::move(*parsed.second));
    rebuild();
    return;
  }
  // A first bad reply (attempts_ is 1) is sent back along with its error; a second (attempts_ is
  // 2) falls through to the dialog.
  if (attempts_ < 2) {
    callAi(image, prompt + QStringLiteral("\n\nYour previous response failed validation. The error was: ") +
                      parsed.first.value_or(QString()) + QStringLiteral("\nYour previous response was:\n") + reply +
                      QStringLiteral("\n\nPlease correct it and return ONLY valid JSON matching the schema."));
    return;
  }
  failWith(QStringLiteral("Could not parse this image after two attempts."));
  // `image` refers to data held by the caller, which may be gone when the dialog is answered, so
  // the dialog callback keeps a copy.
  const QByteArray bytes = image;
  QPointer<VisionReviewScreen> self(this);
  showVisionRetryDialog(
      this, [self] { if (self) self->closeOnce(); }, [self, bytes] { if (self) self->restart(bytes); });
}

// Rethrows to sort the error by type. Only AiCallException earns a second attempt; a missing
// configuration or an unreachable server would fail the same way again. Clauses are tried from the
// top, so the general ones must stay last.
void VisionReviewScreen::onFailure(const QByteArray& image, const QString& prompt, std::exception_ptr error) {
  QString message;
  try {
    std::rethrow_exception(error);
  } catch (const AiNotConfiguredException& e) {
    failWith(e.message());
    return;
  } catch (const AiServerUnreachableError& e) {
    failWith(e.message());
    // Set after failWith(), which clears it; the second rebuild then gives the error body its way
    // to the settings.
    errorToSettings_ = true;
    rebuild();
    return;
  } catch (const AiCallException& e) {
    if (attempts_ < 2) {
      callAi(image, prompt + QStringLiteral("\n\nPrevious attempt failed: ") + e.message() +
                        QStringLiteral(". Please respond with valid JSON only."));
      return;
    }
    message = QStringLiteral("AI call failed: ") + e.message();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("VisionReviewScreen.callAi"), e);
    failWith(QStringLiteral("Unexpected error. Please try again."));
    return;
  } catch (...) {
    failWith(QStringLiteral("Unexpected error. Please try again."));
    return;
  }
  failWith(message);
  const QByteArray bytes = image;
  QPointer<VisionReviewScreen> self(this);
  showVisionRetryDialog(
      this, [self] { if (self) self->closeOnce(); }, [self, bytes] { if (self) self->restart(bytes); });
}

// Ends loading and shows the message, though buildBody() displays it only while there is no
// result.
void VisionReviewScreen::failWith(const QString& message) {
  loading_ = false;
  error_ = message;
  errorToSettings_ = false;
  rebuild();
}

// Gives the same picture two new attempts with the plain prompt, free of the corrections added
// earlier. The call waits for the event loop, so the dialog's callback returns first.
void VisionReviewScreen::restart(const QByteArray& image) {
  attempts_ = 0;
  error_.reset();
  rebuild();
  QPointer<VisionReviewScreen> self(this);
  QTimer::singleShot(0, this, [self, image] {
    if (self) self->callAi(image, visionRecordPrompt());
  });
}

void VisionReviewScreen::applyResult(VisionParseResult result) {
  if (result_) return;  // a shown review is never replaced
  // Copied before `result` is moved away below. Edits go to records_, while result_ goes on
  // supplying the summary and the detected APY.
  records_ = result.records;
  checked_.clear();
  // A confidence that is not a number compares false: unticked.
  for (const VisionRecord& r : records_) checked_.push_back(r.confidence >= kConfident);
  result_ = std::move(result);
}

// An index out of range is ignored. The rebuild also refreshes the count in the save bar.
void VisionReviewScreen::setChecked(int index, bool ticked) {
  if (index < 0 || index >= int(checked_.size())) return;
  checked_[index] = ticked;
  rebuild();
}

// Writes to the first account. On failure the banner stays, so the user can try again; on success
// it goes away for good.
void VisionReviewScreen::applyApy(double apy) {
  if (applyingApy_ || bankAccounts_.empty()) return;
  applyingApy_ = true;
  const BankAccountWithSnapshot account = bankAccounts_.front();
  try {
    updateAccountApy(account.id, visionDatabase(), apy);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("VisionReviewScreen.applyApy"), e);
    applyingApy_ = false;
    Snackbar::show(this, QStringLiteral("Error updating APY: ") + e.what(), kVisionSnackMs);
    return;
  }
  applyingApy_ = false;
  apyDismissed_ = true;
  rebuild();
  Snackbar::show(this, QStringLiteral("APY updated to ") + apyText(apy) + QStringLiteral("% on ") + account.name,
                 kVisionSnackMs);
}

void VisionReviewScreen::skipApy() {
  apyDismissed_ = true;
  rebuild();
}

// Works only on a review already shown. The row starts ticked, and its confidence of 1.0 keeps it
// from being flagged as doubtful. Both vectors grow together.
void VisionReviewScreen::addRowManually() {
  if (!result_ || saving_) return;
  VisionRecord r;
  r.type = QStringLiteral("expense");
  r.amount = 0;
  r.date = QDateTime::fromMSecsSinceEpoch(nowMs()).date().toString(Qt::ISODate);
  r.currency = QStringLiteral("USD");
  r.confidence = 1.0;
  records_.push_back(r);
  checked_.push_back(true);
  rebuild();
  showEditPanel(int(records_.size()) - 1);
}

// The panel's callback is made before the overlay exists, so it shares a holder that is filled
// once the overlay opens. The guarded pointer inside turns null when the overlay is destroyed.
ModalOverlay* VisionReviewScreen::showEditPanel(int index) {
  if (index < 0 || index >= int(records_.size())) return nullptr;
  QPointer<VisionReviewScreen> self(this);
  auto overlay = std::make_shared<QPointer<ModalOverlay>>();
  auto* panel = new EditPanel(records_[index], categories_, [self, overlay, index](const VisionRecord& edited) {
    // Only the first on-save of this sheet counts: a late one must not
    // touch another row or the screen.
    if (!*overlay || (*overlay)->isClosing()) return;
    (*overlay)->finish();
    // The index dates from when the panel opened, so it is checked against the present list before
    // writing.
    if (!self || index >= int(self->records_.size())) return;
    self->records_[index] = edited;
    self->rebuild();
  });
  auto* scroll = makeFittingScrollArea(panel);
  *overlay = ModalOverlay::open(this, scroll, OverlayOptions::bottomSheet());
  return *overlay;
}

// Does nothing without a ticked row. saving_ blocks a second save and new rows; it is cleared only
// on failure, as success closes the screen.
void VisionReviewScreen::save() {
  if (saving_ || closed_ || confirmedCount() == 0) return;
  saving_ = true;
  int written = 0;
  try {
    written = saveVisionRecords(records_, checked_, visionDatabase());
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("VisionReviewScreen.save"), e);
    saving_ = false;
    Snackbar::show(this, QStringLiteral("Error saving records. Please try again."), kVisionSnackMs);
    return;
  }
  // Looked up before closing, because the message has to appear on something that outlasts this
  // screen.
  QWidget* context = window();
  closeOnce();
  Snackbar::show(context,
                 QString::number(written) + (written == 1 ? QStringLiteral(" record") : QStringLiteral(" records")) +
                     QStringLiteral(" saved"),
                 kVisionSnackMs);
}

// The flag is set before closeScreen(), so a call that comes back here during closing has no
// effect.
void VisionReviewScreen::closeOnce() {
  if (closed_) return;
  closed_ = true;
  closeScreen(this);
}

void VisionReviewScreen::rebuild() {
  // Only buildList() uses this object name, which makes the cast valid. The loading, error and
  // waiting views leave the remembered position alone.
  if (body_ && body_->objectName() == QLatin1String("visionList"))
    scrollValue_ = static_cast<QScrollArea*>(body_)->verticalScrollBar()->value();
  if (body_) discardWidget(body_);
  if (saveBar_) discardWidget(saveBar_);
  // Reset here because a new bar is made only for a review; a stale pointer would be discarded
  // again at the next rebuild.
  saveBar_ = nullptr;
  body_ = buildBody();
  column_->addWidget(body_, 1);
  addRow_->setVisible(result_.has_value() && !loading_);
  if (result_ && !loading_) {
    saveBar_ = new VisionSaveBar(confirmedCount(), [this] { save(); });
    column_->addWidget(saveBar_);
  }
}

// The order sets the priority: loading hides all else, then an error without a result, then the
// waiting text. buildList() is reached only with result_ set, which it relies on.
QWidget* VisionReviewScreen::buildBody() {
  if (loading_) return new VisionLoadingBody;
  if (error_ && !result_)
    return new VisionErrorBody(*error_, [this] { showPickerSheet(); },
                               errorToSettings_ ? std::function<void()>([this] { openAiSettingsFrom(this); })
                                                : std::function<void()>());
  if (!result_) {
    auto* waiting = new QWidget;
    waiting->setObjectName(QStringLiteral("visionWaiting"));
    auto* box = new QVBoxLayout(waiting);
    box->addWidget(makeLabel(QStringLiteral("Waiting for image..."), TextRole::BodyLarge, true), 0, Qt::AlignCenter);
    return waiting;
  }
  return buildList();
}

QWidget* VisionReviewScreen::buildList() {
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(0);
  if (result_->detectedApy && !apyDismissed_) {
    const double apy = *result_->detectedApy;
    const QString name = bankAccounts_.empty() ? QStringLiteral("your account") : bankAccounts_.front().name;
    column->addWidget(new ApyBanner(apy, name, [this, apy] { applyApy(apy); }, [this] { skipApy(); }));
  }
  auto* summary = makeWrappedLabel(result_->summary, TextRole::BodySmall);
  summary->setObjectName(QStringLiteral("visionSummary"));
  summary->setContentsMargins(16, 12, 16, 8);
  column->addWidget(summary);
  for (int i = 0; i < int(records_.size()); ++i) {
    const VisionRecord& r = records_[i];
    // Rows know their record by index, which stays right because changes to the list rebuild the
    // rows. The negated comparison also flags a confidence that is not a number, matching its
    // missing tick.
    column->addWidget(new RecordRow(
        r, checked_[i], !(r.confidence >= kConfident), categories_, [this, i](bool on) { setChecked(i, on); },
        [this, i] { showEditPanel(i); }));
  }
  if (records_.empty()) {
    auto* none = makeLabel(QStringLiteral("No records extracted. Add rows manually."), TextRole::BodyMedium);
    none->setObjectName(QStringLiteral("visionNoRecords"));
    none->setAlignment(Qt::AlignCenter);
    none->setContentsMargins(16, 24, 16, 24);
    column->addWidget(none);
  }
  column->addStretch(1);
  list->setMaximumWidth(760);
  auto* centred = new QWidget;
  auto* row = new QHBoxLayout(centred);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  // The large stretch gives the list nearly all of a narrow window. In a wide one the 760 limit
  // holds and the side stretches share the rest: at 1000 pixels, 120 on each side.
  row->addWidget(list, 1000);
  row->addStretch(1);
  auto* scroll = makeFittingScrollArea(centred);
  scroll->setObjectName(QStringLiteral("visionList"));
  // The new scroll area has no range until it is laid out, so a position set now would be cut to
  // zero. It is applied from the event loop instead, and a shorter list limits it to its end.
  const int keep = scrollValue_;
  QPointer<QScrollArea> guard(scroll);
  QTimer::singleShot(0, scroll, [guard, keep] {
    if (guard) guard->verticalScrollBar()->setValue(keep);
  });
  return scroll;
}

// The route arguments are ignored, and each opening gets a new screen without a parent.
void registerVisionReviewScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("VisionReviewScreen"), [](const RouteArgs&) { return new VisionReviewScreen; });
}

}  // namespace cw
