#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QImage;
class QWidget;

namespace cw {

// What a camera capture ended with: the photo's JPEG bytes, a failure's
// message, or neither (the user cancelled).
struct CameraResult {
  std::optional<QByteArray> jpeg;
  std::optional<QString> error;
  bool cancelled() const { return !jpeg && !error; }
};

// JPEG at the given quality (0..100) through QImageWriter; empty when it fails.
QByteArray encodeJpeg(const QImage& image, int quality);

// Takes one photo with a preview. The answer comes later, once, and only
// while `parent` exists. No file is written.
class CameraCapture {
 public:
  using Done = std::function<void(CameraResult)>;
  virtual ~CameraCapture() = default;
  virtual void capture(QWidget* parent, int jpegQuality, Done done) = 0;
};

// The first camera Qt lists, previewed in a modal dialog with "Take Photo"
// and "Cancel". No camera is an error ("No camera found").
class QtCameraCapture : public CameraCapture {
 public:
  void capture(QWidget* parent, int jpegQuality, Done done) override;
};

// For tests: answers from a script on the next event-loop turn (an empty
// script cancels) and records each requested quality.
class ScriptedCameraCapture : public CameraCapture {
 public:
  void capture(QWidget* parent, int jpegQuality, Done done) override;
  std::vector<CameraResult> script;
  std::vector<int> qualities;
};

// The capture screens use; the program sets it at start, tests set a fake.
CameraCapture*& cameraCapture();

}  // namespace cw
