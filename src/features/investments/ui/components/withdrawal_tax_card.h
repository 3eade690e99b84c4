#pragma once

#include <QDateTime>
#include <QFrame>
#include <QStringList>
#include <functional>
#include <optional>

#include "shared/utils/withdrawal_tax.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class ModalOverlay;
class SegmentedButton;

// Under the withdrawal amount: the income tax and IRS additional tax to set
// aside for a withdrawal from a 401(k), an IRA or an HSA, from the stored
// birthday and tax rate, which the card also lets the user set. Each changed
// estimate goes to onEstimate after the frame that shows it.
class WithdrawalTaxCard : public QFrame {
  Q_OBJECT
 public:
  using OnEstimate = std::function<void(const WithdrawalTaxEstimate&)>;
  WithdrawalTaxCard(std::optional<QString> accountType, std::optional<double> amount, OnEstimate onEstimate,
                    QWidget* parent = nullptr);

  // Redraws for the amount the form parsed.
  void setAmount(std::optional<double> amount);
  bool isLoaded() const { return loaded_; }
  bool isSetupOpen() const { return setupOpen_; }
  std::optional<bool> qualifiedMedical() const { return qualifiedMedical_; }
  // Choosing the side already chosen clears the answer.
  void answerMedical(bool medical);
  void openSetup();
  void saveRate();
  ModalOverlay* pickBirthday();
  void openHelp(const QString& url);
  // The figure lines as shown ("label|value"), for reading the card back.
  QStringList figureLines() const;
  int redraws() const { return redraws_; }

 private:
  void load();
  void rebuild();
  void report(const WithdrawalTaxEstimate& estimate);
  QWidget* buildSetup();
  void addRow(const QString& label, double amount, bool strong);

  std::optional<TaxAccountKind> kind_;
  std::optional<double> amount_;
  OnEstimate onEstimate_;
  std::optional<QDateTime> birthDate_;
  std::optional<double> taxRatePct_;
  bool loaded_ = false;
  bool setupOpen_ = false;
  std::optional<bool> qualifiedMedical_;
  std::optional<WithdrawalTaxEstimate> lastReported_;
  int redraws_ = 0;

  QPushButton* change_ = nullptr;
  QWidget* hsaBox_ = nullptr;
  SegmentedButton* medical_ = nullptr;
  QLabel* hsaHint_ = nullptr;
  QWidget* setup_ = nullptr;
  QPushButton* birthdayButton_ = nullptr;
  QLineEdit* rate_ = nullptr;
  QVBoxLayout* figures_ = nullptr;
  QLabel* note_ = nullptr;
  QLabel* birthdayLine_ = nullptr;
};

}  // namespace cw
