#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/transactions/ai_receipt_reader.h"

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace cw {

using FillAction = std::function<void(const ParsedRecord&)>;

// The confidence badge's text: "High" from 0.9, "Medium" from 0.7, else "Low".
QString confidenceLabel(double confidence);

// Reads transactions from a receipt, a portal capture or a typed sentence
// through the language model, shows them for review, and fills the form with
// one or saves the ticked ones.
class AiReceiptPanel : public QWidget {
  Q_OBJECT
 public:
  struct ReviewItem {
    ParsedRecord record;
    bool selected = true;
  };

  AiReceiptPanel(bool isBank, std::optional<QString> bankAccountId, std::optional<QString> cardId, FillAction onFill,
                 QWidget* parent = nullptr);
  ~AiReceiptPanel() override;

  void processImage(const QByteArray& image);
  void scanImage();
  void sendChat();
  void addAll();
  void setSelected(int index, bool selected);

  bool isBusy() const { return scanning_ || chatting_ || adding_; }
  bool hasVision() const { return hasVision_; }
  bool hasAssistant() const { return hasAssistant_; }
  const std::vector<ReviewItem>& items() const { return items_; }
  const std::optional<QString>& error() const { return error_; }
  const std::optional<QString>& lastRawResponse() const { return lastRawResponse_; }
  QLineEdit* chatField() const { return chat_; }

 private:
  void callVisionAndParse(const QByteArray& image);
  void rebuild();
  QWidget* recordTile(int index);

  bool isBank_;
  std::optional<QString> bankAccountId_;
  std::optional<QString> cardId_;
  FillAction onFill_;
  std::unique_ptr<AiModelClient> ai_;
  std::vector<ReviewItem> items_;
  bool scanning_ = false;
  bool chatting_ = false;
  bool adding_ = false;
  std::optional<QString> status_;
  std::optional<QString> error_;
  std::optional<QString> lastRawResponse_;
  bool hasVision_ = false;
  bool hasAssistant_ = false;
  QVBoxLayout* content_ = nullptr;
  QWidget* chatRow_ = nullptr;
  QLineEdit* chat_ = nullptr;
  QToolButton* send_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The side of the expense dialog and of the card-charge dialog: portal and
// AI under tabs, one of them alone, or nothing.
struct RightPanelArgs {
  std::optional<QString> portalUrl;
  bool showAi = false;
  std::optional<QString> portalName;
  std::optional<QString> bankAccountId;
  std::optional<QString> cardId;
  FillAction onFill;
};
// Named defaultName when the institution has none.
QWidget* makeRightPanel(const RightPanelArgs& args, bool isBank, const QString& defaultName);
QWidget* makeExpenseRightPanel(const RightPanelArgs& args);
QWidget* makeCcChargeRightPanel(const RightPanelArgs& args);

}  // namespace cw
