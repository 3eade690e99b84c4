#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/daos/analytics_dao.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"

class QScrollArea;

namespace cw {

class ChipButton;

// The year in review's cards: the picker of the last five years, the
// section headers and teaching notes, and the figure cards.
class YearReviewYearPicker : public QWidget {
  Q_OBJECT
 public:
  YearReviewYearPicker(int selectedYear, int currentYear, std::function<void(int)> onChosen, QWidget* parent = nullptr);
  void setSelectedYear(int year);

 private:
  std::vector<std::pair<int, ChipButton*>> chips_;
  QScrollArea* scroll_ = nullptr;
  ChipButton* selected_ = nullptr;
};

class YearReviewSectionHeader : public QWidget {
  Q_OBJECT
 public:
  YearReviewSectionHeader(const QString& title, const QString& subtitle, QWidget* parent = nullptr);
};

class YearReviewEducationCard : public CardFrame {
  Q_OBJECT
 public:
  YearReviewEducationCard(MaterialIcon icon, const QString& text, QWidget* parent = nullptr);
};

class YearReviewGlanceCard : public CardFrame {
  Q_OBJECT
 public:
  YearReviewGlanceCard(const MonthlySummary& summary, double previousIncome, int year,
                       QWidget* parent = nullptr);
};

class YearReviewTopCategoriesCard : public CardFrame {
  Q_OBJECT
 public:
  YearReviewTopCategoriesCard(const std::vector<CategoryBreakdown>& categories, double yearSpending,
                              QWidget* parent = nullptr);
};

class YearReviewSavingsCard : public CardFrame {
  Q_OBJECT
 public:
  YearReviewSavingsCard(double saved, double income, QWidget* parent = nullptr);
};

class YearReviewDebtCard : public CardFrame {
  Q_OBJECT
 public:
  explicit YearReviewDebtCard(int paymentCount, QWidget* parent = nullptr);
};

}  // namespace cw
