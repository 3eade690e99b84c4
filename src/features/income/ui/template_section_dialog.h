#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "features/income/paycheck_template_handler.h"

class QCheckBox;

namespace cw {

class ModalOverlay;

// Asks which row sections go into a template: one ticked box per section the
// form has rows for.
class TemplateSectionDialog : public QWidget {
  Q_OBJECT
 public:
  explicit TemplateSectionDialog(const TemplateSections& offered, QWidget* parent = nullptr);

  TemplateSections values() const { return values_; }

  // "Save" gives the ticked sections; "Cancel" or a dismissal gives none.
  // `done` runs once, and only while `context` exists.
  static ModalOverlay* open(QWidget* context, const QString& title, const TemplateSections& offered,
                            std::function<void(std::optional<TemplateSections>)> done);

 private:
  TemplateSections values_;
};

}  // namespace cw
