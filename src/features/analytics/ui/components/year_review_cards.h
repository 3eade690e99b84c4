#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/daos/analytics_dao.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/painted_part.h"

class QScrollArea;

namespace cw {

class ChipButton;
class PaintedPartItem;
class PaintedSpace;

// A text of a painted review card and the room a label of it took in the
// card's layout (the layout owns the room).
class YearReviewText {
 public:
  YearReviewText(QString text, QFont font, QColor ink = {}, int flags = Qt::AlignLeft | Qt::AlignVCenter,
                 bool elided = false, int leastWidth = 0);
  QString text() const { return text_.value; }
  // The text as painted at the present width.
  QString shownText() const;
  PaintedPartItem* room() const { return room_; }
  // `ink` when the text has none of its own.
  void paint(QPainter& p, const QColor& ink) const;

 private:
  PaintedText text_;
  PaintedPartItem* room_;
  int flags_;
  bool elided_;
};

// The year in review's cards: the picker of the last five years, the
// section headers and teaching notes, and the figure cards.
class YearReviewYearPicker : public QWidget {
  Q_OBJECT
 public:
  YearReviewYearPicker(int selectedYear, int currentYear, std::function<void(int)> onChosen, QWidget* parent = nullptr);
  void setSelectedYear(int year);

 protected:
  bool event(QEvent* e) override;

 private:
  std::vector<std::pair<int, ChipButton*>> chips_;
  QScrollArea* scroll_ = nullptr;
  ChipButton* selected_ = nullptr;
};

// A section's bold title over its subtitle, which wraps: painted whole and
// laid out as their two labels were.
class YearReviewSectionHeader : public QWidget {
  Q_OBJECT
 public:
  YearReviewSectionHeader(const QString& title, const QString& subtitle, QWidget* parent = nullptr);
  ~YearReviewSectionHeader() override;
  QString title() const;
  QString subtitle() const { return subtitle_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QRect subtitleRect(int width) const;
  std::unique_ptr<YearReviewText> title_;
  std::unique_ptr<PaintedPartItem> ownTitleRoom_;
  QString subtitle_;
  QFont subtitleFont_;
  // Laying the subtitle out is the header's cost: each answer is kept (the
  // layouts ask again and again, for a few widths).
  mutable QSize hint_, minimumHint_;
  mutable std::array<QSize, 4> heights_{};  // width, subtitle height
  mutable std::size_t nextHeight_ = 0;
};

class YearReviewEducationCard : public CardFrame {
  Q_OBJECT
 public:
  YearReviewEducationCard(MaterialIcon icon, const QString& text, QWidget* parent = nullptr);
};

// The year's four figures, painted whole and laid out as their labels
// were: each a small label, a bold value and, for the income, the change.
class YearReviewGlanceCard : public CardFrame {
  Q_OBJECT
 public:
  YearReviewGlanceCard(const MonthlySummary& summary, double previousIncome, int year,
                       QWidget* parent = nullptr);
  ~YearReviewGlanceCard() override;
  struct Stat {
    QString name;  // "totalIncome", "totalSpent", "net", "savingsRate"
    std::unique_ptr<YearReviewText> label;
    std::unique_ptr<YearReviewText> value;
    std::unique_ptr<YearReviewText> subLine;  // the income's change, when there is one
    std::optional<QColor> valueColor;
  };
  // The figure of that name, or null.
  const Stat* stat(const QString& name) const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::vector<Stat> stats_;
};

// One of the top categories, painted whole and laid out as its labels and
// bar were: the rank, the name (cut to its room), the amount and the share,
// over a bar filled to the share.
class YearReviewCategoryRow : public QWidget {
  Q_OBJECT
 public:
  YearReviewCategoryRow(int rank, const CategoryBreakdown& b, double yearSpending, QWidget* parent = nullptr);
  QString rankText() const;
  QString name() const;
  QString shownName() const;  // as painted at the present width
  QString amountText() const;
  QString shareText() const;
  double barRatio() const { return ratio_; }
  const QColor& barColor() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  std::unique_ptr<YearReviewText> rank_;
  std::unique_ptr<YearReviewText> name_;
  std::unique_ptr<YearReviewText> amount_;
  std::unique_ptr<YearReviewText> share_;
  PaintedSpace* bar_ = nullptr;
  double ratio_ = 0;
  QColor fill_;
  QColor track_;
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
