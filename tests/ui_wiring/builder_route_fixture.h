#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include "features/ai/finance_builder/components/applied_step/ui/applied_step.h"
#include "features/ai/finance_builder/components/review_step/ui/review_step.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {

// The finance builder as a user runs it from its route, its pictures read
// by a local model server on loopback that gives the queued answers in turn.
class BuilderRouteWiring : public WiredAppTest {
 protected:
  LoopbackHttpServer model;
  std::vector<QString> answers;  // one per model request, in order

  void SetUp() override {
    WiredAppTest::SetUp();
    answerVisionWith(model, QString());
    model.setHandler([this](const HttpTestRequest&) {
      const QString answer = answers.empty() ? QStringLiteral("{}") : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", answer}}).toJson());
    });
  }

  FinanceBuilderScreen* host() { return nav ? qobject_cast<FinanceBuilderScreen*>(nav->topPage()) : nullptr; }
  template <class Step>
  Step* shownStep() {
    return host() ? qobject_cast<Step*>(host()->content()) : nullptr;
  }
  QString write(const QString& name, const QByteArray& bytes) {
    QFile f(dir.file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  // One picture through the queue's file dialog, read by the model as `reply`.
  void readPicture(const QString& name, const char* reply) {
    auto* queue = shownStep<QueueStep>();
    ASSERT_NE(queue, nullptr);
    answers.push_back(QString::fromUtf8(reply));
    dialogs.answerFiles({write(name, pngOfSize(40, 30))});
    queue->addButton()->chooseImages();
    pumpEvents();
    const QueuedDocumentPtr doc = host()->provider().session()->documents.back();
    ASSERT_TRUE(waitFor([&] { return doc->status != DocParseStatus::processing; }, 20000));
    ASSERT_EQ(doc->status, DocParseStatus::done) << doc->error.value_or(QString()).toStdString();
  }
  // The builder's route with its queue empty (the route's empty plan taken
  // off, as its card's remove does).
  void openEmptyBuilder() {
    showNavigator(QStringLiteral("/dashboard"), 1280, 860);
    nav->pushNamed(QStringLiteral("/ai/finance-builder"),
                   QVariantMap{{QStringLiteral("result"), QVariant::fromValue(ActionPlanResult{})},
                               {QStringLiteral("fileName"), QStringLiteral("notes.xlsx")}});
    pumpEvents();
    ASSERT_NE(host(), nullptr);
    FinanceBuilderProvider& builder = host()->provider();
    ASSERT_EQ(builder.session()->documents.size(), 1u);
    builder.removeDocument(builder.session()->documents.front()->id);
    pumpEvents();
  }
  // The queue's "Review All".
  void reviewAll() {
    click(shownStep<QueueStep>()->findChild<QPushButton*>(QStringLiteral("queueContinue")));
    pumpEvents();
  }
  // "Review All" (unless the queue is left already) and on through the steps
  // as they come, each taken as it stands.
  void continueToReview() {
    FinanceBuilderProvider& builder = host()->provider();
    if (builder.step() == SessionStep::queue) reviewAll();
    if (builder.step() == SessionStep::dbDuplicateReview) builder.proceedFromDbDuplicateReview();
    pumpEvents();
    ASSERT_EQ(builder.step(), SessionStep::accountDiscovery);
    fromDiscoveryToReview();
  }
  // From the accounts found on, each step taken as it stands.
  void fromDiscoveryToReview() {
    FinanceBuilderProvider& builder = host()->provider();
    builder.confirmDiscoveryAndProceed();
    if (builder.step() == SessionStep::paycheckReview) builder.confirmPaycheckReviewAndProceed();
    if (builder.step() == SessionStep::clarification) builder.advanceFromClarification();
    pumpEvents();
  }
  ReviewStep* review() {
    ReviewStep* step = nullptr;
    EXPECT_TRUE(waitFor([&] { return (step = shownStep<ReviewStep>()) && !step->isLoading(); }, 5000));
    pumpEvents();
    return step;
  }
  // Apply pressed; the Done screen once it is shown.
  AppliedStep* apply(ReviewStep* step) {
    click(step->actionButton());
    AppliedStep* done = nullptr;
    EXPECT_TRUE(waitFor([&] { return (done = shownStep<AppliedStep>()) != nullptr; }, 5000));
    pumpEvents();
    return done;
  }
  static QString text(QWidget* root, const QString& name) {
    for (QLabel* l : root->findChildren<QLabel*>(name))
      if (!l->isHidden()) return l->text();
    return {};
  }
  static QStringList texts(QWidget* root, const QString& name) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>(name))
      if (!l->isHidden()) out << l->text();
    return out;
  }
  int rows(const QString& table, const QString& where = QStringLiteral("1")) {
    return int(db().customSelect(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table +
                                 QStringLiteral(" WHERE is_hidden = 0 AND ") + where)
                   .front()
                   .integer("n"));
  }
};

}  // namespace cw::test
