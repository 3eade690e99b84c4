#pragma once

#include <QWidget>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/financial_institutions_table.h"

class QVBoxLayout;

namespace cw {

class FormRoute;

// A row's mark: its primary colour as a faint fill, a border in the
// secondary colour, and one small square of each.
class InstitutionBadge : public QWidget {
  Q_OBJECT
 public:
  InstitutionBadge(const QColor& primary, const QColor& secondary, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor primary_;
  QColor secondary_;
};

// The live list of one kind of institution rows with an add button; a row
// or the add button opens the institution form.
class InstitutionListScreen : public QWidget {
  Q_OBJECT
 public:
  // "bank" or "broker".
  QString institutionType() const { return type_; }
  FormRoute* openForm(const std::optional<QString>& id);

 protected:
  InstitutionListScreen(const QString& type, QWidget* parent);

 private:
  void render(const std::vector<FinancialInstitution>* rows);

  QString type_;
  QVBoxLayout* body_ = nullptr;
  Subscription watch_;
};

// "Financial Institutions": the rows of type "bank".
class InstitutionsScreen : public InstitutionListScreen {
  Q_OBJECT
 public:
  explicit InstitutionsScreen(QWidget* parent = nullptr);
};

// "Investment Brokers": the rows of type "broker", presets first.
class BrokersScreen : public InstitutionListScreen {
  Q_OBJECT
 public:
  explicit BrokersScreen(QWidget* parent = nullptr);
};

void registerInstitutionScreens();

}  // namespace cw
