#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/credit_cards_table.h"
#include "shared/widgets/theme.h"

class QLabel;

namespace cw {

class ModalOverlay;
class PickerSheetFrame;

using IdCallback = std::function<void(std::optional<QString>)>;

// A filled circle in a stored colour; the outline colour when the text is
// missing or unreadable.
class CategoryColorCircle : public QWidget {
  Q_OBJECT
 public:
  CategoryColorCircle(const std::optional<QString>& color, double radius, QWidget* parent = nullptr);
  static CategoryColorCircle* filled(const QColor& color, double radius);
  QColor color() const { return color_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor color_;
  double radius_;
};

// A select field that looks like a text field: the choice with its colour
// circle, or a placeholder, and an expand arrow. The whole field reports taps.
class SelectField : public QWidget {
  Q_OBJECT
 public:
  SelectField(const QString& label, const QString& placeholder, QWidget* parent = nullptr);
  // Shows a choice (and the focused look), or the placeholder for nothing.
  void showChoice(const std::optional<QString>& color, const std::optional<QString>& text);
  bool hasChoice() const { return hasChoice_; }
  QString shownText() const;

 Q_SIGNALS:
  void tapped();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* frame_ = nullptr;
  QWidget* content_ = nullptr;
  QLabel* text_ = nullptr;
  QString placeholder_;
  bool hasChoice_ = false;
};

class AccountPickerField : public SelectField {
  Q_OBJECT
 public:
  AccountPickerField(const QString& label, std::vector<BankAccountWithSnapshot> accounts,
                     std::optional<QString> selectedId, std::function<void()> onTap, QWidget* parent = nullptr);
};

class CardPickerField : public SelectField {
  Q_OBJECT
 public:
  CardPickerField(const QString& label, std::vector<CreditCard> cards, std::optional<QString> selectedId,
                  std::function<void()> onTap, QWidget* parent = nullptr);
};

// The lists shown in the pickers; a tap closes the picker with the row's id.
PickerSheetFrame* makeAccountPickerSheet(const std::vector<BankAccountWithSnapshot>& accounts,
                                         const std::optional<QString>& selectedId);
PickerSheetFrame* makeCardPickerSheet(const std::vector<CreditCard>& cards, const std::optional<QString>& selectedId);

// A dialog (at most 400 wide) from a window width of 700, else a bottom
// sheet. onPicked gets the chosen id, or nothing when dismissed.
ModalOverlay* showAccountPickerAdaptive(QWidget* context, const std::vector<BankAccountWithSnapshot>& accounts,
                                        const std::optional<QString>& selectedId, IdCallback onPicked);
ModalOverlay* showCardPickerAdaptive(QWidget* context, const std::vector<CreditCard>& cards,
                                     const std::optional<QString>& selectedId, IdCallback onPicked);

// Field texts.
QString accountChoiceText(const BankAccountWithSnapshot& account);
QString cardChoiceText(const CreditCard& card);

}  // namespace cw
