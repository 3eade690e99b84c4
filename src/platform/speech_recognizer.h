#pragma once

#include <QLibrary>
#include <QString>
#include <memory>

namespace cw {

// Offline speech recognition (16 kHz mono PCM in, text out).
class SpeechRecognizer {
 public:
  virtual ~SpeechRecognizer() = default;
  virtual bool isAvailable() = 0;
};

// The C entry points of the Vosk library.
struct VoskApi {
  struct Model;
  struct Recognizer;
  Model* (*modelNew)(const char* path) = nullptr;
  void (*modelFree)(Model* model) = nullptr;
  Recognizer* (*recognizerNew)(Model* model, float sampleRate) = nullptr;
  void (*recognizerFree)(Recognizer* recognizer) = nullptr;
  int (*acceptWaveform)(Recognizer* recognizer, const char* data, int length) = nullptr;
  const char* (*result)(Recognizer* recognizer) = nullptr;
  const char* (*partialResult)(Recognizer* recognizer) = nullptr;
  const char* (*finalResult)(Recognizer* recognizer) = nullptr;
};

// Vosk, loaded at run time: available when the library is present and has
// every entry point. Loading happens at the first question and is kept.
class VoskSpeechRecognizer : public SpeechRecognizer {
 public:
  static constexpr const char* kDefaultLibrary = "libvosk.so";

  explicit VoskSpeechRecognizer(QString library = QString::fromLatin1(kDefaultLibrary));
  ~VoskSpeechRecognizer() override;

  bool isAvailable() override;
  // Why the library is not available (empty when it is, or before the first ask).
  QString unavailableReason() const { return reason_; }
  // The entry points; nullptr when not available.
  const VoskApi* api();

 private:
  void load();

  QString name_;
  std::unique_ptr<QLibrary> library_;
  VoskApi api_;
  bool loaded_ = false;
  bool available_ = false;
  QString reason_;
};

class FakeSpeechRecognizer : public SpeechRecognizer {
 public:
  explicit FakeSpeechRecognizer(bool available = true) : available_(available) {}
  bool isAvailable() override { return available_; }
  void setAvailable(bool available) { available_ = available; }

 private:
  bool available_;
};

}  // namespace cw
