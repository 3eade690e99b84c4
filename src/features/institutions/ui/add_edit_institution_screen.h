#pragma once

#include <QWidget>
#include <optional>

#include "core/database/tables/financial_institutions_table.h"
#include "features/institutions/institution_form_logic.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class BusySpinner;

// Adds a bank or broker row, or edits one (names, brand colours, links);
// a user's own row can be deleted. Closes itself after a save or delete.
class AddEditInstitutionScreen : public QWidget {
  Q_OBJECT
 public:
  AddEditInstitutionScreen(std::optional<QString> id, QString institutionType, bool asDialog,
                           QWidget* parent = nullptr);

  bool isEditing() const { return loaded_.has_value(); }
  bool isLoading() const { return loading_; }
  bool isSaving() const { return saving_; }
  QString title() const;
  QString primaryColor() const { return primary_; }
  QString secondaryColor() const { return secondary_; }
  void setColor(bool primary, const QString& hex);
  void save();
  void requestDelete();

 private:
  // The form's check, its problem marked on the field it is about.
  InstitutionFormCheck markFormProblem();
  QLineEdit* fieldOf(InstitutionFormCheck::Field field) const;
  void load();
  void rebuild();
  QWidget* buildBody();
  void pickColor(bool primary);
  void setSaving(bool saving);
  void closeForm();

  std::optional<QString> id_;
  QString type_;
  bool asDialog_;
  bool loading_ = true;
  bool saving_ = false;
  std::optional<QString> loadError_;
  std::optional<FinancialInstitution> loaded_;
  QString name_;
  QString portal_;
  QString mobile_;
  QString primary_;
  QString secondary_;

  QVBoxLayout* column_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  QLineEdit* portalEdit_ = nullptr;
  QLineEdit* mobileEdit_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  BusySpinner* spinner_ = nullptr;
};

}  // namespace cw
