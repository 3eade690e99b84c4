#pragma once

#include <QWidget>
#include <optional>

#include "core/database/models/implied_balance_result.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace cw {

// Records an unexplained balance difference of one account as a dispute,
// alone or with an export handed on at once.
class DocumentBankErrorScreen : public QWidget {
  Q_OBJECT
 public:
  DocumentBankErrorScreen(QString accountId, QString accountName, ImpliedBalanceResult result,
                          QWidget* parent = nullptr);

  void save();
  // "PDF" or "CSV": consent first, then the row, the export and the close.
  void saveAndExport(const QString& format);
  bool isSaving() const { return saving_; }
  const QString& errorType() const { return errorType_; }
  std::optional<QString> notes() const;

 private:
  void setSaving(bool saving);
  QString insert();

  QString accountId_;
  QString accountName_;
  ImpliedBalanceResult result_;
  QString errorType_ = QStringLiteral("other");
  bool saving_ = false;
  QComboBox* type_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* pdf_ = nullptr;
  QPushButton* csv_ = nullptr;
};

}  // namespace cw
