#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/all_tables.h"
#include "features/ai/data/vision_parse_result.h"
#include "shared/services/work_under_way.h"

class QScrollArea;
class QToolButton;
class QPushButton;
class QVBoxLayout;

namespace cw {

class ImagePicker;
class ModalOverlay;
enum class ImageSource;

// What the vision review sends with and picks from. Empty members use the
// provider service, the open session's settings and the shared picker.
struct VisionReviewServices {
  std::function<QFuture<QString>(const QByteArray& image, const QString& prompt)> callVision;
  std::function<std::optional<QString>(const QString& key)> readConfig;
  ImagePicker* imagePicker = nullptr;
};
VisionReviewServices& visionReviewServices();

// "Review AI Results": one picture goes to the vision model (one automatic
// retry per chain); the user ticks, edits and adds records and saves the
// ticked ones. A result, once shown, is never replaced.
class VisionReviewScreen : public QWidget {
  Q_OBJECT
 public:
  explicit VisionReviewScreen(QWidget* parent = nullptr);
  ~VisionReviewScreen() override;

  bool isLoading() const { return loading_; }
  bool hasResult() const { return result_.has_value(); }
  std::optional<QString> error() const { return error_; }
  int attempts() const { return attempts_; }
  const std::vector<VisionRecord>& records() const { return records_; }
  const std::vector<bool>& checked() const { return checked_; }
  int confirmedCount() const;

  ModalOverlay* showPickerSheet();
  void pickAndProcess(ImageSource source);
  void callAi(const QByteArray& image, const QString& prompt);
  void setChecked(int index, bool ticked);
  void applyApy(double apy);
  void skipApy();
  void addRowManually();
  ModalOverlay* showEditPanel(int index);
  void save();

 private:
  void start();
  void loadCategories();
  void loadBankAccounts();
  void onReply(const QByteArray& image, const QString& prompt, const QString& reply);
  void onFailure(const QByteArray& image, const QString& prompt, std::exception_ptr error);
  void failWith(const QString& message);
  void applyResult(VisionParseResult result);
  void restart(const QByteArray& image);
  void closeOnce();
  void rebuild();
  QWidget* buildBody();
  QWidget* buildList();

  std::optional<VisionParseResult> result_;
  bool loading_ = false;
  std::optional<QString> error_;
  bool errorToSettings_ = false;  // the model server did not answer
  int attempts_ = 0;
  std::optional<QString> lastRaw_;
  std::vector<bool> checked_;
  std::vector<VisionRecord> records_;
  std::vector<Category> categories_;
  std::vector<BankAccountWithSnapshot> bankAccounts_;
  bool apyDismissed_ = false;
  bool saving_ = false;
  bool applyingApy_ = false;
  bool closed_ = false;

  QToolButton* addRow_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* saveBar_ = nullptr;
  int scrollValue_ = 0;
  // Under way while the picture is read and its records are not saved: a
  // lock closes the screen for good (nothing more is sent).
  WorkUnderWay work_;
};

void registerVisionReviewScreen();

}  // namespace cw
