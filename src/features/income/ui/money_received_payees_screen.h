#pragma once

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace cw {

class ModalOverlay;

// Settings: the person names of money received, hidden from or shown in
// the form's suggestions, and renamed across all past entries.
class MoneyReceivedPayeesScreen : public QWidget {
  Q_OBJECT
 public:
  explicit MoneyReceivedPayeesScreen(QWidget* parent = nullptr);

  bool isLoading() const { return loading_; }
  const QStringList& payees() const { return payees_; }
  const QStringList& hidden() const { return hidden_; }

  void suppress(const QString& name);
  void unsuppress(const QString& name);
  ModalOverlay* rename(const QString& oldName);

 private:
  void load();
  void render();
  void renameTo(const QString& oldName, const QString& newName);

  QStringList payees_;
  QStringList hidden_;  // as stored: the order of hiding
  bool loading_ = true;
  QVBoxLayout* body_ = nullptr;
};

// "/settings/income/payees".
void registerMoneyReceivedPayeesScreen();

}  // namespace cw
