#include "features/onboarding/ui/onboarding_enum_texts.h"

namespace cw {

namespace {

QString named(const char* enumName, const char* value) {
  return QLatin1String(enumName) + QLatin1Char('.') + QLatin1String(value);
}

}  // namespace

QString enumText(QuizStep value) {
  switch (value) {
    case QuizStep::entry: return named("QuizStep", "entry");
    case QuizStep::pinAsk: return named("QuizStep", "pinAsk");
    case QuizStep::setupStyle: return named("QuizStep", "setupStyle");
  }
  return {};
}

QString enumText(SetupChoice value) {
  switch (value) {
    case SetupChoice::manual: return named("SetupChoice", "manual");
    case SetupChoice::aiInterview: return named("SetupChoice", "aiInterview");
    case SetupChoice::aiChatbot: return named("SetupChoice", "aiChatbot");
    case SetupChoice::restore: return named("SetupChoice", "restore");
    case SetupChoice::skip: return named("SetupChoice", "skip");
  }
  return {};
}

QString enumText(PinChoice value) {
  switch (value) {
    case PinChoice::setNow: return named("PinChoice", "setNow");
    case PinChoice::remindLater: return named("PinChoice", "remindLater");
    case PinChoice::noPin: return named("PinChoice", "noPin");
  }
  return {};
}

QString enumText(SetupMode value) {
  switch (value) {
    case SetupMode::manual: return named("SetupMode", "manual");
    case SetupMode::aiInterview: return named("SetupMode", "aiInterview");
    case SetupMode::aiBuilder: return named("SetupMode", "aiBuilder");
  }
  return {};
}

QString enumText(RestoreFromBackupScreen::Phase value) {
  using P = RestoreFromBackupScreen::Phase;
  switch (value) {
    case P::pickFile: return named("_Phase", "pickFile");
    case P::enterKey: return named("_Phase", "enterKey");
  }
  return {};
}

QString enumText(Step2RecoveryKeyScreen::Phase value) {
  using P = Step2RecoveryKeyScreen::Phase;
  switch (value) {
    case P::show: return named("_Phase", "show");
    case P::verify: return named("_Phase", "verify");
  }
  return {};
}

}  // namespace cw
