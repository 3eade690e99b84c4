/*
 * Checks how an onboarding form is shown and how its result comes back, once by window width and
 * once with a save in between. Each test opens a plain label as the form through the builder, lets
 * events run, and closes it with a value that travels to the callback.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include "../support/temp_dir.h"
#include "features/onboarding/ui/shared/onboarding_forms.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"

namespace cw::test {
namespace {

// A step's window with a form that closes with whatever the test hands it.
class OnboardingForms : public ::testing::Test {
 protected:
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  std::vector<bool> builtAsDialog;
  // A QPointer turns null when the label is deleted, so closeWith stops at its assertion and does
  // not touch a dead form.
  QPointer<QLabel> form;

  FormBuilder builder() {
    return [this](bool asDialog) {
      builtAsDialog.push_back(asDialog);
      form = new QLabel(QStringLiteral("form"));
      return form.data();
    };
  }
  void closeWith(const QVariant& v) {
    ASSERT_TRUE(form);
    FormRoute::of(form)->close(v);
    pumpEvents();
  }
  void show(int width) {
    window->resize(width, 800);
    window->show();
    pumpEvents();
  }
  QString snack() {
    Snackbar* s = Snackbar::current(window.get());
    return s ? s->text() : QString();
  }
};

TEST_F(OnboardingForms, DialogFromEightHundredTwentyElseSheet) {
  // The two widths sit on either side of the limit: 820 still gets the dialog, 819 the sheet.
  for (const auto& [width, dialog] : {std::pair{820, true}, std::pair{819, false}}) {
    show(width);
    QVariant got = QStringLiteral("unset");
    showAdaptiveOnboardingDialog(window.get(), builder(), [&](const QVariant& r) { got = r; });
    pumpEvents();
    ASSERT_EQ(builtAsDialog.back(), dialog) << width;
    ModalOverlay* overlay = ModalOverlay::enclosing(form);
    ASSERT_NE(overlay, nullptr);
    if (dialog) EXPECT_LE(overlay->surface()->width(), 560);
    closeWith(42);
    EXPECT_EQ(got.toInt(), 42);
  }
}

TEST_F(OnboardingForms, PresaveRunsOnlyOnADraftAndReportsItsFailure) {
  show(1000);
  int saves = 0;
  std::vector<QString> saved;
  bool fail = false;
  auto run = [&] {
    showAndPresave(
        window.get(), builder(), QStringLiteral("Error saving card"),
        [&](const QVariant& draft) -> QString {
          ++saves;
          if (fail) throw std::runtime_error("disk full");
          return QStringLiteral("id-") + draft.toString();
        },
        [&](const QVariant&, const QString& id) { saved.push_back(id); });
    pumpEvents();
  };
  run();
  // An invalid QVariant stands for a dismissal, so neither callback runs.
  closeWith({});
  EXPECT_EQ(saves, 0) << "a dismissed form saves nothing";
  run();
  closeWith(QStringLiteral("visa"));
  EXPECT_EQ(saved, std::vector<QString>({"id-visa"}));
  fail = true;
  run();
  closeWith(QStringLiteral("amex"));
  // The counter rises before the throw, giving two attempts, but only the first reached the second
  // callback. The message is the given prefix, a colon and the exception's text.
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(saved.size(), 1u);
  EXPECT_EQ(snack(), "Error saving card: disk full");
}

}  // namespace
}  // namespace cw::test
