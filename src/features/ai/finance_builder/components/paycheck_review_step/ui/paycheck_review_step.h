#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "features/ai/finance_builder/data/already_in_app.h"
#include "shared/widgets/card_frame.h"

class QCheckBox;
class QComboBox;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QPushButton;
class QVariantAnimation;
class QVBoxLayout;

namespace cw {

class BuilderProgressSidebar;
class FinanceBuilderProvider;
struct PaycheckCandidate;

// One paycheck candidate: the mark, the summary and, while marked, "Full
// Setup" and the template controls. Every control calls a provider setter;
// refresh() shows the candidate's values again. The template name field is
// filled once, from the name the candidate had when the card was made.
class PaycheckCandidateCard : public CardFrame {
  Q_OBJECT
 public:
  static constexpr QRgb kPaycheckGreen = 0xFF388E3C;
  static constexpr double kUnmarkedOpacity = 0.65;

  PaycheckCandidateCard(const QString& candidateId, FinanceBuilderProvider* provider, QWidget* parent = nullptr);

  const QString& candidateId() const { return candidateId_; }
  void refresh();
  // Opens the template editor for the candidate (a dialog on wide windows).
  void _openEditDialog();
  // The opacity the card shows (or is fading to).
  double targetOpacity() const { return targetOpacity_; }

  QCheckBox* markBox() const { return mark_; }
  QLabel* nameLabel() const { return name_; }
  QLabel* summaryLabel() const { return summary_; }
  QLabel* grossLabel() const { return gross_; }
  QPushButton* fullSetupButton() const { return fullSetup_; }
  QCheckBox* createSwitch() const { return create_; }
  QLineEdit* nameField() const { return nameCtrl_; }
  QComboBox* typeBox() const { return type_; }
  QComboBox* frequencyBox() const { return frequency_; }
  QWidget* templateReady() const { return ready_; }
  // "Already in app": the preset this paycheck would make is saved.
  QLabel* inAppLabel() const { return inApp_; }
  QWidget* templateControls() const { return templateBox_; }

 private:
  const PaycheckCandidate* candidate() const;
  void animateMark(bool marked);

  QString candidateId_;
  QPointer<FinanceBuilderProvider> provider_;
  bool shownMarked_ = false;
  bool firstRefresh_ = true;
  double targetOpacity_ = 1.0;
  QGraphicsOpacityEffect* fade_ = nullptr;
  QVariantAnimation* fadeAnimation_ = nullptr;
  QVariantAnimation* stripeAnimation_ = nullptr;
  QCheckBox* mark_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* gross_ = nullptr;
  QPushButton* fullSetup_ = nullptr;
  QWidget* templateBox_ = nullptr;  // divider, switch and the fields
  QCheckBox* create_ = nullptr;
  QWidget* fields_ = nullptr;
  QLineEdit* nameCtrl_ = nullptr;
  QComboBox* type_ = nullptr;
  QComboBox* frequency_ = nullptr;
  QWidget* ready_ = nullptr;
  QLabel* inApp_ = nullptr;
  std::vector<already_in_app::StoredPreset> storedPresets_;
};

// The builder step at paycheckReview: "Possible Paychecks", one card per
// candidate (kept per candidate across notifications), "Confirm & Continue"
// and the skip. It holds nothing of its own; from a width of 900 the
// progress sidebar stands at its left.
class PaycheckReviewStep : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSidebarBreakpoint = 900;
  static constexpr int kListMaxWidth = 640;

  explicit PaycheckReviewStep(FinanceBuilderProvider* provider, QWidget* parent = nullptr);

  QLabel* heading() const { return heading_; }
  PaycheckCandidateCard* card(const QString& candidateId) const;
  int cardCount() const;
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* skipButton() const { return skip_; }
  BuilderProgressSidebar* sidebar() const { return sidebar_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild();
  void updateSidebar();

  QPointer<FinanceBuilderProvider> provider_;
  QHash<QString, QPointer<PaycheckCandidateCard>> cards_;
  BuilderProgressSidebar* sidebar_ = nullptr;
  QLabel* heading_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QPushButton* skip_ = nullptr;
};

// Registers the step with the finance builder's host page.
void registerPaycheckReviewStep();

}  // namespace cw
