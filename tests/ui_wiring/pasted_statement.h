#pragma once

#include <QPlainTextEdit>
#include <QPushButton>

#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/ai/ui/process_statement_screen.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {

// A statement's text pasted on Process Statement as its route opens it, sent
// to the model the fixture's AI settings name.
template <class Base>
class WithPastedStatements : public Base {
 protected:
  // The review of what the model read, once loaded; null when it did not open.
  ActionPlanReviewScreen* readPastedStatement(
      const QString& text = QStringLiteral("HARBOR BANK -- March 2026 statement ...")) {
    this->showNavigator(QStringLiteral("/ai/process-statement"));
    ProcessStatementScreen* screen = qobject_cast<ProcessStatementScreen*>(this->nav->topPage());
    EXPECT_NE(screen, nullptr);
    if (!screen || !waitFor([&] { return screen->isLoaded(); })) return nullptr;
    pumpEvents();
    click(screen->findChild<QWidget*>(QStringLiteral("sourcePaste")));
    pumpEvents();
    QPlainTextEdit* field = this->nav->template findChild<QPlainTextEdit*>(QStringLiteral("pasteField"));
    EXPECT_NE(field, nullptr);
    if (!field) return nullptr;
    field->setPlainText(text);
    click(this->nav->template findChild<QPushButton*>(QStringLiteral("pasteParse")));
    ActionPlanReviewScreen* review = nullptr;
    EXPECT_TRUE(waitFor(
        [&] { return (review = qobject_cast<ActionPlanReviewScreen*>(this->nav->topPage())) && !review->isLoading(); },
        20'000));
    pumpEvents();
    return review;
  }
};

}  // namespace cw::test
