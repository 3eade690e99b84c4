#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/onboarding/step5_income_type/income_type_actions.h"
#include "shared/widgets/card_frame.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace cw {

class IncomeTypeViewModel;

// A form section's caption: capitals, bold, primary colour.
QLabel* makeIncomeSectionLabel(const QString& text);

// One recent payment: its date button, amount field and (when removable) a
// remove button; a blank of the same width keeps rows aligned otherwise.
class EntryRow : public QWidget {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void()> pickDate;
    std::function<void()> remove;
    std::function<void(const QString&)> changed;
  };
  EntryRow(qint64 date, const QString& amount, const QString& currencySymbol, bool removable, Actions actions,
           QWidget* parent = nullptr);
  QPushButton* dateButton() const { return date_; }
  QLineEdit* amountEdit() const { return amount_; }
  QToolButton* removeButton() const { return remove_; }

 private:
  QPushButton* date_;
  QLineEdit* amount_;
  QToolButton* remove_ = nullptr;
};

// "Detected: <interval>" over the last two and the next two pay dates.
class PredictionCard : public CardFrame {
  Q_OBJECT
 public:
  explicit PredictionCard(const PayPrediction& prediction, QWidget* parent = nullptr);
  QString heading() const;

 private:
  QLabel* heading_;
};

// The recent payments of the income step: one row under a fixed interval
// with the next estimated date, else up to ten rows with the detected
// pattern. Rows are rebuilt only when their number or dates change, so
// typing keeps its field.
class PaycheckForm : public QWidget {
  Q_OBJECT
 public:
  PaycheckForm(IncomeTypeViewModel& vm, const QString& noun, std::function<void(int index)> pickDate,
               QWidget* parent = nullptr);
  void sync();
  std::vector<EntryRow*> rows() const { return rows_; }
  QPushButton* addButton() const { return add_; }
  PredictionCard* predictionCard() const { return card_; }
  QString estimateText() const;
  QString titleText() const;

 private:
  void rebuildRows();
  IncomeTypeViewModel& vm_;
  QString noun_;
  std::function<void(int)> pickDate_;
  QLabel* title_;
  QLabel* counter_;
  QLabel* help_;
  QVBoxLayout* rowsColumn_;
  std::vector<EntryRow*> rows_;
  QPushButton* add_;
  QLabel* estimate_;
  QVBoxLayout* cardSlot_;
  PredictionCard* card_ = nullptr;
  std::optional<std::vector<qint64>> shownShape_;
  std::optional<std::vector<qint64>> shownPrediction_;
};

}  // namespace cw
