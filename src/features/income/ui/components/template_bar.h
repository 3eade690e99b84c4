#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "shared/finance/paycheck_template.h"

namespace cw {

struct TemplateBarActions {
  std::function<void(const PaycheckTemplate&)> apply;
  std::function<void(const QString&)> remove;  // by name
  std::function<void()> saveAs;
  std::function<void()> update;
  std::function<void()> clear;
};

// The quick-fill strip above a new paycheck: one chip per saved template,
// and the buttons that save, update or clear one.
class TemplateBar : public QWidget {
  Q_OBJECT
 public:
  explicit TemplateBar(TemplateBarActions actions, QWidget* parent = nullptr);

  void setTemplates(const std::vector<PaycheckTemplate>& templates, const std::optional<QString>& activeName);

 private:
  QWidget* chip(const PaycheckTemplate& t);

  TemplateBarActions actions_;
  QWidget* body_ = nullptr;
};

}  // namespace cw
