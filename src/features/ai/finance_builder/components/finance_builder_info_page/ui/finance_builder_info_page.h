#pragma once

#include <QWidget>

namespace cw {

// What the finance builder does and what not to upload, before it starts:
// continue into the builder, or set up by hand. Stores nothing.
class FinanceBuilderInfoPage : public QWidget {
  Q_OBJECT
 public:
  explicit FinanceBuilderInfoPage(bool fromOnboarding, QWidget* parent = nullptr);

  bool fromOnboarding() const { return fromOnboarding_; }
  void continueToBuilder();
  void useManualSetup();

 private:
  bool fromOnboarding_;
};

// Registers the page behind "/ai/finance-builder-info" ("fromOnboarding"
// true when absent).
void registerFinanceBuilderInfoPage();

}  // namespace cw
