/*
 * Turns the states of the first-run screens into text of the form "QuizStep.pinAsk". Each overload
 * switches over its own enumeration and leaves the joining to one shared helper. The names are
 * string literals, so renaming an enumerator doesn't change its text until the literal is edited
 * too.
 */
#include "features/onboarding/ui/onboarding_enum_texts.h"

namespace cw {

namespace {

// Joins the two parts with a dot: "PinChoice" and "noPin" give "PinChoice.noPin".
QString enumValueName(const char* enumName, const char* value) {
  return QLatin1String(enumName) + QLatin1Char('.') + QLatin1String(value);
}

}  // namespace

QString enumText(QuizStep value) {
  switch (value) {
    case QuizStep::entry: return enumValueName("QuizStep", "entry");
    case QuizStep::pinAsk: return enumValueName("QuizStep", "pinAsk");
    case QuizStep::setupStyle: return enumValueName("QuizStep", "setupStyle");
  }
  // Reached only by a number cast to the type that matches no enumerator; the text is then empty.
  // Having no default case lets compilers warn when a new enumerator is left out of the switch.
  return {};
}

QString enumText(SetupChoice value) {
  switch (value) {
    case SetupChoice::manual: return enumValueName("SetupChoice", "manual");
    case SetupChoice::aiInterview: return enumValueName("SetupChoice", "aiInterview");
    case SetupChoice::aiChatbot: return enumValueName("SetupChoice", "aiChatbot");
    case SetupChoice::restore: return enumValueName("SetupChoice", "restore");
    case SetupChoice::skip: return enumValueName("SetupChoice", "skip");
  }
  return {};
}

QString enumText(PinChoice value) {
  switch (value) {
    case PinChoice::setNow: return enumValueName("PinChoice", "setNow");
    case PinChoice::remindLater: return enumValueName("PinChoice", "remindLater");
    case PinChoice::noPin: return enumValueName("PinChoice", "noPin");
  }
  return {};
}

QString enumText(SetupMode value) {
  switch (value) {
    case SetupMode::manual: return enumValueName("SetupMode", "manual");
    case SetupMode::aiInterview: return enumValueName("SetupMode", "aiInterview");
    case SetupMode::aiBuilder: return enumValueName("SetupMode", "aiBuilder");
  }
  return {};
}

// Both phase overloads write the same "_Phase" prefix, so only the value's name tells the two
// screens apart.
QString enumText(RestoreFromBackupScreen::Phase value) {
  using P = RestoreFromBackupScreen::Phase;
  switch (value) {
    case P::pickFile: return enumValueName("_Phase", "pickFile");
    case P::enterKey: return enumValueName("_Phase", "enterKey");
  }
  return {};
}

QString enumText(Step2RecoveryKeyScreen::Phase value) {
  using P = Step2RecoveryKeyScreen::Phase;
  switch (value) {
    case P::show: return enumValueName("_Phase", "show");
    case P::verify: return enumValueName("_Phase", "verify");
  }
  return {};
}

}  // namespace cw
