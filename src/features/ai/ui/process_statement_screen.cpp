/*
 * Turns one statement, given as pasted text, a picture, a PDF or page images, into an action plan
 * and opens it on a review page. Each source ends in callAiAndNavigate, which puts the prompt and
 * the model call into a shared Attempts object; runAttempt, onReply and onFailure pass that object
 * between them for at most two calls. The PDF and scan handlers check the level first, and rebuild
 * picks the loading, busy or content page from busy_ and loaded_. Config, accounts, model calls,
 * rendering and pickers go through free helpers that prefer whatever processStatementServices
 * holds.
 */
#include "features/ai/ui/process_statement_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/ai/data/action_plan_prompt.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_provider_service.h"
#include "features/ai/data/document_rows.h"
#include "features/ai/data/statement_parser_prompt.h"
#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/ai/ui/components/ai_settings_link.h"
#include "features/ai/ui/picked_document.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/image_picker.h"
#include "platform/gui/pdf_rasteriser.h"
#include "shared/utils/future_then.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/fitting_scroll_area.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_services.h"

namespace cw {

namespace {

// Stands in as the error text of the second prompt when the parser rejects a reply without a
// message of its own.
const QString kSchemaError = QStringLiteral("Response failed schema validation");
// Quality and width handed to the image picker. They equal kPickedImageQuality and
// kPickedImageMaxWidth in picked_document.h but are separate constants, so changing one pair
// leaves the other as it is.
constexpr int kStatementPickQuality = 85;
constexpr int kStatementPickMaxWidth = 2048;

// Gives no value when no session is open, so callers fall back to their own defaults instead of
// failing.
std::optional<QString> statementSessionConfig(const QString& key) {
  AppSession* session = AppSession::current();
  if (!session) return std::nullopt;
  return appConfigDao(session->database()).getValue(key);
}

// A replacement reader, once set, answers for every key: its empty answer is final and the
// database is not asked as well.
std::optional<QString> statementConfig(const QString& key) {
  const ProcessStatementServices& s = processStatementServices();
  return s.readConfig ? s.readConfig(key) : statementSessionConfig(key);
}

// Unlike the config reader this throws without a session. loadConfig relies on that: an empty list
// would look like a user with no accounts, while the exception keeps the page on its spinner.
std::vector<BankAccountWithSnapshot> accounts() {
  const ProcessStatementServices& s = processStatementServices();
  if (s.readAccounts) return s.readAccounts();
  AppSession* session = AppSession::current();
  if (!session) throw std::runtime_error("No open database");
  return bankAccountsDao(session->database()).accountsWithSnapshots();
}

// The services are looked up on each call, so a replacement set while the screen is open takes
// effect from the next call, a second attempt included.
QFuture<QString> callText(const QString& prompt) {
  const ProcessStatementServices& s = processStatementServices();
  return s.callText ? s.callText(prompt) : AiProviderService().callText(prompt);
}
QFuture<QString> callVision(const QByteArray& image, const QString& prompt) {
  const ProcessStatementServices& s = processStatementServices();
  return s.callVision ? s.callVision(image, prompt) : AiProviderService().callVision(image, prompt);
}
QFuture<QString> callVisionMultiPage(const QList<QByteArray>& pages, const QString& prompt) {
  const ProcessStatementServices& s = processStatementServices();
  return s.callVisionMultiPage ? s.callVisionMultiPage(pages, prompt)
                               : AiProviderService().callVisionMultiPage(pages, prompt);
}
// Can fail in two ways, by throwing here or through the returned future; processPdf handles both.
QFuture<QList<QByteArray>> renderPdf(const QByteArray& pdf) {
  const ProcessStatementServices& s = processStatementServices();
  return s.renderPdf ? s.renderPdf(pdf) : renderPdfToImages(pdf);
}
// May be null, as may the picker below; the handlers check and then do nothing.
FileDialogs* fileDialogs() {
  const ProcessStatementServices& s = processStatementServices();
  return s.fileDialogs ? s.fileDialogs : widgetServices().fileDialogs;
}
ImagePicker* statementPicker() {
  const ProcessStatementServices& s = processStatementServices();
  return s.imagePicker ? s.imagePicker : imagePicker();
}

// Does nothing when there is no root navigator.
void openAiSettings() {
  if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(QStringLiteral("/settings/ai"));
}

// A lock label only changes what the tile shows at its right end. The tile stays tappable, and its
// handler has to check the level itself, which is how a tap on a locked source comes to open the
// upgrade dialog.
QWidget* makeSourceTile(const QString& objectName, MaterialIcon icon, const QString& label,
                        const std::optional<QString>& lockLabel, std::function<void()> onTap) {
  const ColorScheme& c = appColors();
  auto* tile = new CardFrame;
  tile->setObjectName(objectName);
  tile->setFill(c.surfaceContainerLow);
  tile->setRadius(12);
  tile->setOnTap(std::move(onTap));
  tile->setCursor(Qt::PointingHandCursor);
  tile->setAccessibleName(label);
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(16, 14, 12, 14);
  row->setSpacing(16);
  row->addWidget(new IconView(icon, 24, c.primary));
  row->addWidget(makeLabel(label, TextRole::BodyLarge), 1);
  if (lockLabel) {
    auto* chip = new QLabel(*lockLabel);
    chip->setObjectName(QStringLiteral("lockChip"));
    QFont f = chip->font();
    f.setPointSize(10);
    chip->setFont(f);
    // The selector names the chip by its object name, so renaming it above without changing this
    // string loses the colours and rounding.
    chip->setStyleSheet(QStringLiteral("QLabel#lockChip { background: %1; color: %2; border-radius: 8px; padding: 2px 8px; }")
                            .arg(cssColor(c.secondaryContainer), cssColor(c.onSecondaryContainer)));
    row->addWidget(chip);
  } else {
    auto* chevron = new IconView(MaterialIcon::ChevronRight, 24, c.onSurfaceVariant);
    chevron->setObjectName(QStringLiteral("chevron"));
    row->addWidget(chevron);
  }
  return tile;
}

}  // namespace

// One mutable set of replacements for the whole process, created on first use. A field left empty
// means the real implementation is used, so whoever sets one has to clear it again to get that
// back.
ProcessStatementServices& processStatementServices() {
  static ProcessStatementServices services;
  return services;
}

// Pairs of stored key and shown label. The order is that of the combo box, where the first entry
// is the one shown at the start, and buildStatementPrompt looks labels up here by key, so both
// uses follow a change to the table.
const std::vector<std::pair<QString, QString>>& statementTypes() {
  static const std::vector<std::pair<QString, QString>> k = {
      {QStringLiteral("auto"), QStringLiteral("Auto-detect")},  {QStringLiteral("bank"), QStringLiteral("Bank")},
      {QStringLiteral("cc"), QStringLiteral("Credit Card")},    {QStringLiteral("investment"), QStringLiteral("Investment")},
      {QStringLiteral("loan"), QStringLiteral("Loan")}};
  return k;
}

// Levels are kept as text. One outside the three known values still gets a readable label, \"4\"
// becoming \"Level 4\".
QString statementTierLabel(const QString& level) {
  if (level == QLatin1String("1")) return QStringLiteral("Level 1 - Screenshot");
  if (level == QLatin1String("2")) return QStringLiteral("Level 2 - Statement");
  if (level == QLatin1String("3")) return QStringLiteral("Level 3 - Multi-page");
  return QStringLiteral("Level ") + level;
}

// An id that is not listed is returned unchanged, so the consent text names the configured value
// as it is stored.
QString pdfProviderName(const QString& id) {
  if (id == QLatin1String("gemini")) return QStringLiteral("Google Gemini");
  if (id == QLatin1String("openai")) return QStringLiteral("OpenAI");
  if (id == QLatin1String("claude")) return QStringLiteral("Anthropic Claude");
  if (id == QLatin1String("coinwren")) return QStringLiteral("Coinwren AI");
  return id;
}

// Puts up to three context lines before the fixed document prompt, separated from it by a blank
// line. With type \"cc\", a selected account named Savings and no note, the result starts
// \"Document type hint: Credit Card\", then \"Account context: Savings\", a blank line and the
// prompt. With type \"auto\", no account and no note, the fixed prompt is returned alone.
QString buildStatementPrompt(const QString& statementType, const std::optional<QString>& accountId,
                             const std::vector<BankAccountWithSnapshot>& list, const std::optional<QString>& extraNote) {
  QStringList lines;
  if (statementType != QLatin1String("auto")) {
    // A key missing from the table adds no line.
    for (const auto& [key, label] : statementTypes())
      if (key == statementType) lines << QStringLiteral("Document type hint: ") + label;
  }
  // With an empty list even a selected account adds nothing, which also keeps front() below from
  // being called on an empty vector.
  if (accountId && !list.empty()) {
    // A selected account that is gone falls back to the first one.
    const BankAccountWithSnapshot* chosen = &list.front();
    for (const auto& a : list)
      if (a.id == *accountId) {
        chosen = &a;
        break;
      }
    lines << QStringLiteral("Account context: ") + chosen->name;
  }
  // A note that is present but empty still counts as a line.
  if (extraNote) lines << *extraNote;
  if (lines.isEmpty()) return actionPlanDocumentPrompt();
  return lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + actionPlanDocumentPrompt();
}

// ---- the screen ----

struct ProcessStatementScreen::Attempts {
  // Owns its input: the closures for pictures and PDFs hold the image bytes, so a second attempt
  // can send them again after the picker or reader has let go of them.
  std::function<QFuture<QString>(const QString&)> call;
  // The first prompt in full. It is never changed, and the second attempt adds its correction to a
  // copy.
  QString prompt;
  // Chooses only the wording that introduces the previous reply in the second prompt.
  bool textSource = false;
  QString documentKey;  // of the document sent, for its rows' keys
  // Either 1 or 2. onReply and onFailure raise it before they call runAttempt again, and that is
  // what bounds the number of calls.
  int attempt = 1;
  QString lastError = kSchemaError;
  std::optional<QString> lastReply;  // none while no call has answered
};

ProcessStatementScreen::ProcessStatementScreen(QWidget* parent)
    : QWidget(parent),
      work_(QStringLiteral("Process Statement"), [this] { return busy_; }, [this] { stopped_ = true; }) {
  setObjectName(QStringLiteral("ProcessStatementScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Process Statement"), true));
  body_ = new QStackedWidget;
  column->addWidget(body_, 1);

  auto* loading = new QWidget;
  auto* loadingBox = new QVBoxLayout(loading);
  auto* spinner = new BusySpinner(36, appColors().primary);
  spinner->setObjectName(QStringLiteral("statementLoading"));
  loadingBox->addWidget(spinner, 0, Qt::AlignCenter);
  // Has to be added first and the busy page second, because rebuild selects these two by index 0
  // and 1. The content page comes later and is selected by pointer.
  body_->addWidget(loading);

  auto* busy = new QWidget;
  busy->setObjectName(QStringLiteral("statementBusy"));
  auto* busyBox = new QVBoxLayout(busy);
  busyBox->addStretch(1);
  busyBox->addWidget(new BusySpinner(36, appColors().primary), 0, Qt::AlignHCenter);
  busyBox->addSpacing(16);
  busyBox->addWidget(makeLabel(QStringLiteral("Analyzing document..."), TextRole::BodyLarge, true), 0,
                     Qt::AlignHCenter);
  busyBox->addStretch(1);
  body_->addWidget(busy);

  // Reads the configuration from the event loop, after the constructor has returned. With the
  // screen as context object, the call is dropped if the screen is destroyed before then.
  QTimer::singleShot(0, this, &ProcessStatementScreen::loadConfig);
}

ProcessStatementScreen::~ProcessStatementScreen() = default;

void ProcessStatementScreen::loadConfig() {
  try {
    // With no stored level the screen works as level 1, which allows text and single pictures.
    const QString level = statementConfig(QStringLiteral("ai_statement_tier")).value_or(QStringLiteral("1"));
    std::vector<BankAccountWithSnapshot> list = accounts();
    // The members are set only after both reads have succeeded, so a failure leaves neither of
    // them half updated.
    level_ = level;
    accounts_ = std::move(list);
  } catch (const std::exception& e) {
    // Stays on its spinner; the back arrow still closes the page.
    AppErrorLogger::log(QStringLiteral("ProcessStatementScreen.loadConfig"), e);
    return;
  }
  loaded_ = true;
  // The page is built once from the level read here. Level \"0\" gets a page with no sources at
  // all, and a level changed in the settings later does not alter a screen that is already open.
  content_ = level_ == QLatin1String("0") ? buildDisabled() : buildContent();
  body_->addWidget(content_);
  rebuild();
}

// Busy wins over content, so no source tile can be reached while a document is read or analysed.
// The content page is hidden, not rebuilt, and keeps the chosen account and type.
void ProcessStatementScreen::rebuild() {
  if (busy_) body_->setCurrentIndex(1);
  else if (loaded_ && content_) body_->setCurrentWidget(content_);
  else body_->setCurrentIndex(0);
}

void ProcessStatementScreen::setBusy(bool busy) {
  busy_ = busy;
  rebuild();
}

QWidget* ProcessStatementScreen::buildDisabled() {
  const ColorScheme& c = appColors();
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("statementDisabled"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(32, 24, 32, 24);
  column->setSpacing(12);
  column->addStretch(1);
  column->addWidget(new IconView(MaterialIcon::Block, 64, c.onSurfaceVariant), 0, Qt::AlignHCenter);
  auto* title = makeBoldLabel(QStringLiteral("AI Features Disabled"), TextRole::TitleLarge);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  auto* text = makeWrappedLabel(
      QStringLiteral("Statement processing requires AI Level 1 or higher. Update your AI access level in Settings -> AI Setup."),
      TextRole::BodyMedium, true);
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  column->addSpacing(8);
  QPushButton* go = makeButton(QStringLiteral("Go to AI Setup"), ButtonVariant::Filled);
  go->setObjectName(QStringLiteral("goToAiSettings"));
  connect(go, &QPushButton::clicked, this, [] { openAiSettings(); });
  column->addWidget(go, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return page;
}

QWidget* ProcessStatementScreen::buildContent() {
  const ColorScheme& c = appColors();
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(16, 16, 16, 24);
  column->setSpacing(12);

  auto* badge = new QFrame;
  badge->setObjectName(QStringLiteral("tierBadge"));
  badge->setStyleSheet(QStringLiteral("QFrame#tierBadge { background: %1; border-radius: 16px; }")
                           .arg(cssColor(c.primaryContainer)));
  auto* badgeRow = new QHBoxLayout(badge);
  badgeRow->setContentsMargins(10, 6, 14, 6);
  badgeRow->setSpacing(6);
  badgeRow->addWidget(new IconView(MaterialIcon::AutoAwesome, 18, c.onPrimaryContainer));
  auto* badgeText = makeLabel(statementTierLabel(level_), TextRole::LabelLarge);
  badgeText->setObjectName(QStringLiteral("tierBadgeLabel"));
  badgeRow->addWidget(badgeText);
  column->addWidget(badge, 0, Qt::AlignLeft);

  // Without accounts the selector is left out, accountId_ is not set from here and the prompt gets
  // no account line.
  if (!accounts_.empty()) {
    auto* account = new QComboBox;
    account->setObjectName(QStringLiteral("statementAccount"));
    // The invalid variant marks the entry that stands for no account. The handler below turns it
    // back into an empty optional, which an empty string would not give.
    account->addItem(QStringLiteral("None selected"), QVariant());
    for (const auto& a : accounts_) account->addItem(a.name, a.id);
    // activated is emitted for choices made by the user, not for changes made in code, so filling
    // the box does not touch accountId_.
    connect(account, &QComboBox::activated, this, [this, account](int index) {
      const QVariant v = account->itemData(index);
      accountId_ = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    });
    DecoratedField* box = selectFieldDecoration(account, QStringLiteral("Account (optional)"));
    box->setHelperText(QStringLiteral("Helps the AI identify your account"));
    column->addWidget(box);
  }

  auto* type = new QComboBox;
  type->setObjectName(QStringLiteral("statementType"));
  for (const auto& [key, label] : statementTypes()) type->addItem(label, key);
  connect(type, &QComboBox::activated, this, [this, type](int index) {
    const QString key = type->itemData(index).toString();
    statementType_ = key.isEmpty() ? QStringLiteral("auto") : key;
  });
  column->addWidget(selectFieldDecoration(type, QStringLiteral("Statement type")));

  column->addSpacing(4);
  column->addWidget(makeBoldLabel(QStringLiteral("Source"), TextRole::TitleMedium));
  // Text comparison, which orders single digits correctly: at \"1\" both the PDF and the scan tile
  // show a lock, at \"2\" only the scan, at \"3\" neither. A level of two digits would not sort by
  // its number.
  const bool below2 = level_ < QLatin1String("2");
  const bool below3 = level_ < QLatin1String("3");
  column->addWidget(makeSourceTile(QStringLiteral("sourcePaste"), MaterialIcon::EditNote,
                                   QStringLiteral("Paste Text / JSON"), std::nullopt, [this] { handlePasteText(); }));
  column->addWidget(makeSourceTile(QStringLiteral("sourcePhoto"), MaterialIcon::Camera, QStringLiteral("Take Photo"),
                                   std::nullopt, [this] { handleTakePhoto(); }));
  column->addWidget(makeSourceTile(QStringLiteral("sourceImage"), MaterialIcon::InsertDriveFile,
                                   QStringLiteral("Choose Image"), std::nullopt, [this] { handleChooseImage(); }));
  column->addWidget(makeSourceTile(QStringLiteral("sourcePdf"), MaterialIcon::Description, QStringLiteral("Choose PDF"),
                                   below2 ? std::optional<QString>(QStringLiteral("Level 2")) : std::nullopt,
                                   [this] { handleChoosePdf(); }));
  column->addWidget(makeSourceTile(QStringLiteral("sourceScan"), MaterialIcon::DocumentScanner,
                                   QStringLiteral("Multi-page Scan"),
                                   below3 ? std::optional<QString>(QStringLiteral("Level 3")) : std::nullopt,
                                   [this] { handleMultiPageScan(); }));
  column->addStretch(1);

  // Wide windows keep the column at a readable width.
  list->setMaximumWidth(720);
  auto* centred = new QWidget;
  auto* centredRow = new QHBoxLayout(centred);
  centredRow->setContentsMargins(0, 0, 0, 0);
  centredRow->addStretch(1);
  // The large factor gives the column nearly all the width until it reaches its maximum of 720.
  // The two equal stretches then share the rest, which centres it.
  centredRow->addWidget(list, 1000);
  centredRow->addStretch(1);
  auto* scroll = makeFittingScrollArea(centred);
  scroll->setObjectName(QStringLiteral("statementContent"));
  return scroll;
}

QString ProcessStatementScreen::buildPrompt(const std::optional<QString>& extraNote) const {
  return buildStatementPrompt(statementType_, accountId_, accounts_, extraNote);
}

// Returns false after it has opened the upgrade dialog, so a caller just returns. It uses the same
// text comparison as the locks on the tiles, and the two have to agree.
bool ProcessStatementScreen::requiresTierAtLeast(const QString& level) {
  if (level_ < level) {
    showUpgradeDialog(level);
    return false;
  }
  return true;
}

void ProcessStatementScreen::showUpgradeDialog(const QString& level) {
  // Only \"2\" and \"3\" are passed in; any value other than \"2\" would be named Level 3.
  const QString name = level == QLatin1String("2") ? QStringLiteral("Level 2") : QStringLiteral("Level 3");
  AlertSpec spec;
  spec.title = name + QStringLiteral(" Required");
  spec.content = makeWrappedLabel(QStringLiteral("This option requires ") + name +
                                      QStringLiteral(" statement processing. You can upgrade in Settings -> AI Setup."),
                                  TextRole::BodyMedium);
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("upgradeCancel")},
                  {QStringLiteral("Go to Settings"), ButtonVariant::Text, true, QStringLiteral("upgradeGo")}};
  showYesNoDialog(this, spec, [](bool go) {
    if (go) openAiSettings();
  });
}

void ProcessStatementScreen::handlePasteText() {
  auto* field = new QPlainTextEdit;
  field->setObjectName(QStringLiteral("pasteField"));
  nameField(field, QStringLiteral("Statement text"));
  field->setPlaceholderText(QStringLiteral("Paste your bank or credit card statement text here..."));
  field->setFixedWidth(480);
  // Lifts the minimum that setFixedWidth has just set, so the field can shrink in a narrow window
  // and is at most 480 wide.
  field->setMinimumWidth(0);
  field->setMaximumWidth(480);
  field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Twelve lines of text plus 16 pixels: a line spacing of 18 gives 12 * 18 + 16 = 232.
  field->setFixedHeight(field->fontMetrics().lineSpacing() * 12 + 16);
  auto* box = new QWidget;
  auto* boxColumn = new QVBoxLayout(box);
  boxColumn->setContentsMargins(0, 0, 0, 0);
  boxColumn->addWidget(field);
  applyDialogInputTheme(box);
  AlertSpec spec;
  spec.title = QStringLiteral("Paste Statement Text");
  spec.content = box;
  // Cancel carries an invalid variant, which reads as false below, so only Parse goes on to the
  // text.
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, QVariant(), QStringLiteral("pasteCancel")},
                  {QStringLiteral("Parse"), ButtonVariant::Text, true, QStringLiteral("pasteParse")}};
  ModalOverlay* overlay = showAlertDialog(this, spec);
  QPointer<QPlainTextEdit> edit(field);
  // Focus is set once control is back in the event loop, after the dialog has been shown.
  QTimer::singleShot(0, field, [edit] {
    if (edit) edit->setFocus(Qt::OtherFocusReason);
  });
  // The text is still in the dialog's field, so it is read here while the field exists; the
  // guarded pointer covers the case where it is already gone. Text of spaces and line breaks alone
  // is trimmed to nothing and starts no call.
  connect(overlay, &ModalOverlay::finished, this, [this, edit](const QVariant& result) {
    if (!result.toBool() || !edit) return;
    const QString text = edit->toPlainText().trimmed();
    if (!text.isEmpty()) processText(text);
  });
}

void ProcessStatementScreen::handleTakePhoto() { pickImage(true); }
void ProcessStatementScreen::handleChooseImage() { pickImage(false); }

// An empty result leaves the screen as it was. Busy is not set while the picker is open, only once
// processImage starts the call.
void ProcessStatementScreen::pickImage(bool camera) {
  ImagePicker* p = statementPicker();
  if (!p) return;
  QPointer<ProcessStatementScreen> self(this);
  p->pick(this, this, camera ? ImageSource::Camera : ImageSource::Gallery, kStatementPickQuality,
          kStatementPickMaxWidth, [self](std::optional<QByteArray> image) {
            if (!self || !image) return;
            self->processImage(*image);
          });
}

// The order matters: level, then consent, then the file dialog. Nothing is chosen or read before
// the user has agreed, and a no at any step ends without a message. The guarded pointer is checked
// after each wait because the screen may have been closed meanwhile.
void ProcessStatementScreen::handleChoosePdf() {
  if (!requiresTierAtLeast(QStringLiteral("2"))) return;
  QPointer<ProcessStatementScreen> self(this);
  confirmPdfPrivacy([self](bool ok) {
    if (!self || !ok) return;
    FileDialogs* dialogs = fileDialogs();
    if (!dialogs) return;
    OpenFileRequest request{QStringLiteral("Choose PDF"), {{QStringLiteral("PDF files"), {QStringLiteral("*.pdf")}}}, {}};
    dialogs->openFile(self, request, [self](std::optional<QString> path) {
      if (!self || !path) return;
      self->readPicked(*path, PickedDocumentKind::pdf, QStringLiteral("Could not read PDF. Try again."),
                       [self](const QByteArray& pdf) { self->processPdf(pdf); });
    });
  });
}

// Calls done at once, before returning, for the three provider ids below; for all others the
// answer comes later from the dialog. An unset provider counts as \"none\" and therefore asks too.
void ProcessStatementScreen::confirmPdfPrivacy(std::function<void(bool)> done) {
  const QString provider = statementConfig(QStringLiteral("vision_provider")).value_or(QStringLiteral("none"));
  if (provider == QLatin1String("ollama") || provider == QLatin1String("jan") || provider == QLatin1String("lmstudio")) {
    done(true);
    return;
  }
  const QString name = pdfProviderName(provider);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  column->addWidget(makeWrappedLabel(QStringLiteral("This PDF will be uploaded to ") + name +
                                         QStringLiteral(" for analysis. Coinwren does not store the file after parsing completes."),
                                     TextRole::BodyMedium));
  auto* tick = new QCheckBox(QStringLiteral("I understand this PDF will be sent to ") + name);
  tick->setObjectName(QStringLiteral("pdfAcknowledge"));
  column->addWidget(tick);
  AlertSpec spec;
  spec.title = QStringLiteral("PDF will be sent to cloud AI");
  spec.content = content;
  // A click outside must not close this dialog, so the answer comes from its buttons.
  spec.barrierDismissible = false;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("pdfCancel")},
                  {QStringLiteral("Continue"), ButtonVariant::Text, true, QStringLiteral("pdfContinue")}};
  ModalOverlay* overlay = showYesNoDialog(this, spec, std::move(done));
  if (auto* go = overlay->findChild<QPushButton*>(QStringLiteral("pdfContinue"))) {
    // Continue starts disabled and follows the tick box in both directions, so clearing the tick
    // disables it again.
    go->setEnabled(false);
    connect(tick, &QCheckBox::toggled, go, &QPushButton::setEnabled);
  }
}

void ProcessStatementScreen::handleMultiPageScan() {
  if (!requiresTierAtLeast(QStringLiteral("3"))) return;
  FileDialogs* dialogs = fileDialogs();
  if (!dialogs) return;
  QPointer<ProcessStatementScreen> self(this);
  // The filter goes by file name only. The content is checked later by readPickedDocument, which
  // refuses a picture it cannot decode, whatever its extension.
  OpenFileRequest request{QStringLiteral("Choose page images"),
                          {{QStringLiteral("Images"),
                            {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
                             QStringLiteral("*.webp"), QStringLiteral("*.heic")}}},
                          {}};
  dialogs->openFiles(this, request, [self](QStringList paths) {
    if (!self || paths.isEmpty()) return;
    // Only the first page goes to the model; the others give the count.
    const QString note = QStringLiteral("This is page 1 of ") + QString::number(paths.size()) +
                         QStringLiteral(" pages. Extract all records visible on this page.");
    // Three chosen files give \"This is page 1 of 3 pages.\" with the first file's bytes. The
    // image kind sends them as they are, without scaling or encoding.
    self->readPicked(paths.front(), PickedDocumentKind::image, QStringLiteral("Could not read image files."),
                     [self, note](const QByteArray& image) {
                       // Copies the image into the closure, since the reference is valid only
                       // during this callback and the call runs later, perhaps twice.
                       self->callAiAndNavigate([image](const QString& prompt) { return callVision(image, prompt); },
                                               self->buildPrompt(note), false, documentKey(image));
                     });
  });
}

// Reads the file in the background and hands its bytes to send, or shows why it was refused. The
// caller's own wording is used only when the file could not be read; an empty, oversized or wrong
// file shows the refusal text from the reader.
void ProcessStatementScreen::readPicked(const QString& path, PickedDocumentKind kind, const QString& unreadable,
                                        std::function<void(const QByteArray&)> send) {
  // Busy while the file is read and checked off the window's thread, so no
  // second source starts; a refused file is never sent.
  setBusy(true);
  QPointer<ProcessStatementScreen> self(this);
  thenWhileAlive(readPickedDocumentInBackground(path, kind), this,
                 [self, unreadable, send = std::move(send)](QFuture<PickedDocument> done) {
                   const PickedDocument read = done.result();
                   // Busy stays on here: send continues with processPdf or callAiAndNavigate,
                   // which set it again and see to its end. The callbacks use self without a
                   // check, so they depend on thenWhileAlive not running them once the screen is
                   // gone.
                   if (read.refusal.isEmpty()) return send(read.bytes);
                   self->fail(read.unreadable ? unreadable : read.refusal);
                 });
}

void ProcessStatementScreen::processText(const QString& text) {
  setBusy(true);
  // The statement travels inside the prompt, between markers that separate it from the
  // instructions. That is why the closure below captures nothing, and a second attempt repeats the
  // text with the prompt.
  const QString prompt = buildPrompt() + QStringLiteral("\n\n---STATEMENT START---\n") + text +
                         QStringLiteral("\n---STATEMENT END---");
  callAiAndNavigate([](const QString& p) { return callText(p); }, prompt, true, documentKey(text.toUtf8()));
}

void ProcessStatementScreen::processImage(const QByteArray& image) {
  callAiAndNavigate([image](const QString& prompt) { return callVision(image, prompt); }, buildPrompt(), false,
                    documentKey(image));
}

// Renders the pages first and then sends them all in one call. Busy covers both steps, and every
// way out that makes no call goes through fail, which clears it.
void ProcessStatementScreen::processPdf(const QByteArray& pdf) {
  setBusy(true);
  QPointer<ProcessStatementScreen> self(this);
  // Shared by a throw from renderPdf itself and by an error stored in its future. Rethrowing gives
  // access to the message for the log; something that is not a std::exception is not logged but
  // still shows the notice.
  auto failed = [self](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("ProcessStatementScreen.renderPdf"), e);
    } catch (...) {
    }
    if (self) self->fail(QStringLiteral("Could not render PDF pages. Try a screenshot instead."));
  };
  QFuture<QList<QByteArray>> pages;
  try {
    pages = renderPdf(pdf);
  } catch (...) {
    failed(std::current_exception());
    return;
  }
  // Taken from the PDF's own bytes, not from the rendered pages, so a change in rendering does not
  // change the key.
  const QString key = documentKey(pdf);
  thenWhileAlive(pages, this, [self, failed, key](QFuture<QList<QByteArray>> done) {
    QList<QByteArray> images;
    try {
      images = done.result();
    } catch (...) {
      failed(std::current_exception());
      return;
    }
    if (images.isEmpty()) {
      self->fail(QStringLiteral("PDF has no readable pages."));
      return;
    }
    const QString label = images.size() == 1 ? QStringLiteral("1 page") : QString::number(images.size()) + QStringLiteral(" pages");
    self->callAiAndNavigate([images](const QString& prompt) { return callVisionMultiPage(images, prompt); },
                            self->buildPrompt(QStringLiteral("This is a PDF document (") + label + QStringLiteral(").")),
                            false, key);
  });
}

// Starts a fresh two-call budget for one document. Setting busy again is harmless for the sources
// that already did, and needed for processImage, which did not.
void ProcessStatementScreen::callAiAndNavigate(std::function<QFuture<QString>(const QString&)> call,
                                               const QString& prompt, bool textSource, const QString& key) {
  setBusy(true);
  auto attempts = std::make_shared<Attempts>();
  attempts->call = std::move(call);
  attempts->prompt = prompt;
  attempts->textSource = textSource;
  attempts->documentKey = key;
  runAttempt(attempts);
}

// Makes one call and sends its outcome to onReply or onFailure. Both may come back here, but only
// after moving from attempt 1 to 2, so the recursion ends.
void ProcessStatementScreen::runAttempt(const std::shared_ptr<Attempts>& a) {
  // Checked before each call, so a stop between the two attempts prevents the second.
  if (stopped_) return;
  QString text = a->prompt;
  if (a->attempt == 2) {
    // The second prompt is the first one plus the error and the reply that caused it. When the
    // first call failed without any reply, the word \"null\" stands in its place.
    text += QStringLiteral("\n\nYour previous response could not be parsed.\nError: ") + a->lastError +
            (a->textSource ? QStringLiteral("\nPrevious response:\n") : QStringLiteral("\nYour previous response was:\n")) +
            a->lastReply.value_or(QStringLiteral("null")) +
            QStringLiteral("\n\nReturn ONLY valid JSON matching the schema above.");
  }
  QPointer<ProcessStatementScreen> self(this);
  QFuture<QString> reply;
  try {
    // The call can throw before it returns a future; such an error takes the same path as one that
    // arrives later.
    reply = a->call(text);
  } catch (...) {
    onFailure(a, std::current_exception());
    return;
  }
  whenAiDone<QString>(
      reply,
      [self, a](QString r) {
        if (self) self->onReply(a, r);
      },
      [self, a](std::exception_ptr e) {
        if (self) self->onFailure(a, e);
      });
}

void ProcessStatementScreen::onReply(const std::shared_ptr<Attempts>& a, const QString& reply) {
  // Stored before parsing, so that a second attempt can quote the reply when it is rejected.
  a->lastReply = reply;
  ActionPlanParse parsed;
  try {
    parsed = parseAndValidateActionPlan(reply);
  } catch (...) {
    onFailure(a, std::current_exception());
    return;
  }
  if (parsed.second) {
    // Cleared before the review opens, so coming back to this screen shows the sources and not the
    // spinner.
    setBusy(false);
    // The rows get their document key before the plan is handed to the review page, which
    // therefore receives them already stamped.
    stampDocumentRows(parsed.second->actions, a->documentKey);
    auto* review = new ActionPlanReviewScreen(*parsed.second);
    // The nearest page host comes first, the root navigator second. With neither, nobody takes the
    // new page, so it is deleted here.
    if (PageHost* host = PageHost::of(this)) host->pushPage(review);
    else if (AppNavigator* nav = AppNavigator::root()) nav->push(review);
    else delete review;
    return;
  }
  a->lastError = parsed.first.value_or(kSchemaError);
  // The budget is shared with onFailure. A failed call followed by a rejected reply ends in the
  // dialog below, while a rejected reply followed by a failed call ends in the \"AI error\"
  // notice.
  if (a->attempt == 1) {
    a->attempt = 2;
    runAttempt(a);
    return;
  }
  setBusy(false);
  showParseFailureDialog();
}

// Rethrows the error to sort it by type. The specific handlers stand before std::exception because
// the first match wins. Only AiCallException leads to a second attempt; missing configuration, an
// unreachable server and anything unexpected end at once, and each ending clears busy.
void ProcessStatementScreen::onFailure(const std::shared_ptr<Attempts>& a, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const AiNotConfiguredException& e) {
    fail(e.message());
  } catch (const AiServerUnreachableError& e) {
    // A second attempt would find the server as unreachable: the message
    // stays until dismissed, with the way to the settings.
    setBusy(false);
    showAiServerFailure(this, e.message());
  } catch (const AiCallException& e) {
    a->lastError = e.message();
    if (a->attempt == 1) {
      a->attempt = 2;
      runAttempt(a);
      return;
    }
    fail(QStringLiteral("AI error: ") + e.message());
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("ProcessStatementScreen.callAi"), e);
    fail(QStringLiteral("Unexpected error. Please try again."));
  } catch (...) {
    fail(QStringLiteral("Unexpected error. Please try again."));
  }
}

// The common end for a document that goes no further. Busy is cleared first, so the message
// appears over the sources and the user can try again with the same account and type.
void ProcessStatementScreen::fail(const QString& message) {
  setBusy(false);
  Snackbar::show(this, message);
}

void ProcessStatementScreen::showParseFailureDialog() {
  AlertSpec spec;
  spec.title = QStringLiteral("Could not parse statement");
  spec.content = makeWrappedLabel(QStringLiteral("The AI was unable to return structured data after two attempts. Try a "
                                                 "clearer image or switch to manual entry."),
                                  TextRole::BodyMedium);
  spec.actions = {{QStringLiteral("OK"), ButtonVariant::Text, true, QStringLiteral("parseFailureOk")}};
  showAlertDialog(this, spec);
}

// Has to run before a route asks for the screen by this name. Route arguments are ignored, and the
// new screen has no parent until its receiver gives it one.
void registerProcessStatementScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("ProcessStatementScreen"),
                            [](const RouteArgs&) { return new ProcessStatementScreen; });
}

}  // namespace cw
