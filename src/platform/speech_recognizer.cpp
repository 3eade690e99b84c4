/*
 * Loads the Vosk library at run time and hands out its entry points as a table of function
 * pointers. Both isAvailable() and api() go through load(), so they can be asked in either order.
 */
#include "platform/speech_recognizer.h"

namespace cw {

VoskSpeechRecognizer::VoskSpeechRecognizer(QString library) : name_(std::move(library)) {}

// The library stays loaded for the process: recognisers made from it may
// still be in use elsewhere.
VoskSpeechRecognizer::~VoskSpeechRecognizer() = default;

bool VoskSpeechRecognizer::isAvailable() {
  load();
  return available_;
}

const VoskApi* VoskSpeechRecognizer::api() {
  load();
  return available_ ? &api_ : nullptr;
}

namespace {

// The cast takes the signature from the target's declared type and nothing compares it with the
// library, so VoskApi must match the C functions exactly.
template <typename Fn>
bool resolve(QLibrary& library, const char* symbol, Fn& target, QStringList& missing) {
  target = reinterpret_cast<Fn>(library.resolve(symbol));
  if (!target) missing.append(QString::fromLatin1(symbol));
  return target != nullptr;
}

}  // namespace

void VoskSpeechRecognizer::load() {
  if (loaded_) return;
  // Set before the attempt, so a failure is kept as well: a library installed later is not noticed
  // by this object.
  loaded_ = true;
  library_ = std::make_unique<QLibrary>(name_);
  if (!library_->load()) {
    reason_ = QStringLiteral("The speech library is not installed (%1)").arg(library_->errorString());
    return;
  }
  // Filled locally and copied only when complete, so api_ never points into a library that was
  // unloaded below.
  VoskApi api;
  QStringList missing;
  resolve(*library_, "vosk_model_new", api.modelNew, missing);
  resolve(*library_, "vosk_model_free", api.modelFree, missing);
  resolve(*library_, "vosk_recognizer_new", api.recognizerNew, missing);
  resolve(*library_, "vosk_recognizer_free", api.recognizerFree, missing);
  resolve(*library_, "vosk_recognizer_accept_waveform", api.acceptWaveform, missing);
  resolve(*library_, "vosk_recognizer_result", api.result, missing);
  resolve(*library_, "vosk_recognizer_partial_result", api.partialResult, missing);
  resolve(*library_, "vosk_recognizer_final_result", api.finalResult, missing);
  if (!missing.isEmpty()) {
    reason_ = QStringLiteral("The speech library lacks %1").arg(missing.join(QStringLiteral(", ")));
    library_->unload();
    return;
  }
  api_ = api;
  available_ = true;
}

}  // namespace cw
