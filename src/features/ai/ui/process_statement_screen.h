#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "features/ai/ui/picked_document.h"
#include "shared/services/work_under_way.h"

class QComboBox;
class QStackedWidget;
class QVBoxLayout;

namespace cw {

class FileDialogs;
class ImagePicker;

// What the statement screen reads, sends and picks with. Empty members use
// the open session, the provider service, the shared dialogs and picker;
// tests put their doubles in. Picked files are read from the file system.
struct ProcessStatementServices {
  std::function<std::optional<QString>(const QString& key)> readConfig;
  std::function<std::vector<BankAccountWithSnapshot>()> readAccounts;
  std::function<QFuture<QString>(const QString& prompt)> callText;
  std::function<QFuture<QString>(const QByteArray& image, const QString& prompt)> callVision;
  std::function<QFuture<QString>(const QList<QByteArray>& pages, const QString& prompt)> callVisionMultiPage;
  std::function<QFuture<QList<QByteArray>>(const QByteArray& pdf)> renderPdf;
  FileDialogs* fileDialogs = nullptr;
  ImagePicker* imagePicker = nullptr;
};
ProcessStatementServices& processStatementServices();

// Statement types: key and label (the label goes into the prompt).
const std::vector<std::pair<QString, QString>>& statementTypes();
// The badge of an access level ("Level 1 - Screenshot", ...).
QString statementTierLabel(const QString& level);
// The name the PDF notice gives a vision provider id.
QString pdfProviderName(const QString& providerId);
// Context lines (type hint, account, note) before the parser prompt.
QString buildStatementPrompt(const QString& statementType, const std::optional<QString>& accountId,
                             const std::vector<BankAccountWithSnapshot>& accounts,
                             const std::optional<QString>& extraNote);

// "Process Statement": a pasted text, photo, image, PDF or scanned pages go
// to the chosen model with the parser prompt; a reply that reads as an
// action plan opens the review. What it offers follows the stored AI
// access level. Nothing is written here.
class ProcessStatementScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ProcessStatementScreen(QWidget* parent = nullptr);
  ~ProcessStatementScreen() override;

  QString accessLevel() const { return level_; }
  bool isLoaded() const { return loaded_; }
  bool isBusy() const { return busy_; }
  QString buildPrompt(const std::optional<QString>& extraNote = std::nullopt) const;

  void handlePasteText();
  void handleTakePhoto();
  void handleChooseImage();
  void handleChoosePdf();
  void handleMultiPageScan();
  void processText(const QString& text);
  void processImage(const QByteArray& image);
  void processPdf(const QByteArray& pdf);

 private:
  struct Attempts;
  void loadConfig();
  void rebuild();
  QWidget* buildContent();
  QWidget* buildDisabled();
  void setBusy(bool busy);
  bool requiresTierAtLeast(const QString& level);
  void showUpgradeDialog(const QString& level);
  void confirmPdfPrivacy(std::function<void(bool)> done);
  void pickImage(bool camera);
  // Reads the picked file as `kind` on a worker and hands its bytes to
  // `send`; a refusal is said instead (`unreadable` for a file that cannot be read).
  void readPicked(const QString& path, PickedDocumentKind kind, const QString& unreadable,
                  std::function<void(const QByteArray&)> send);
  // `documentKey`: of the document sent (documentKey()), which the plan's rows are keyed by.
  void callAiAndNavigate(std::function<QFuture<QString>(const QString&)> call, const QString& prompt, bool textSource,
                         const QString& documentKey);
  void runAttempt(const std::shared_ptr<Attempts>& attempts);
  void onReply(const std::shared_ptr<Attempts>& attempts, const QString& reply);
  void onFailure(const std::shared_ptr<Attempts>& attempts, std::exception_ptr error);
  void showParseFailureDialog();
  void fail(const QString& message);

  QString level_ = QStringLiteral("1");
  bool busy_ = false;
  bool loaded_ = false;
  std::vector<BankAccountWithSnapshot> accounts_;
  std::optional<QString> accountId_;
  QString statementType_ = QStringLiteral("auto");

  QStackedWidget* body_ = nullptr;
  QWidget* content_ = nullptr;
  // Set by a lock: nothing more is sent.
  bool stopped_ = false;
  WorkUnderWay work_;
};

void registerProcessStatementScreen();

}  // namespace cw
