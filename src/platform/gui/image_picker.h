#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace cw {

class FileDialogs;

enum class ImageSource { Camera, Gallery };

// Scaled down to at most maxWidth pixels wide and encoded as JPEG.
QByteArray encodePickedImage(const QImage& image, int maxWidth, int quality);

// The camera or the picture files. The answer comes later: the encoded
// image, or nothing when cancelled or failed. The file dialog opens over
// `dialogParent`; a camera capture belongs to `owner` and goes with it.
class ImagePicker {
 public:
  using Done = std::function<void(std::optional<QByteArray>)>;
  virtual ~ImagePicker() = default;
  virtual bool hasCamera() const = 0;
  virtual void pick(QWidget* dialogParent, QObject* owner, ImageSource source, int quality, int maxWidth,
                    Done done) = 0;
};

// The file dialog for pictures; one frame of the first camera Qt lists.
class QtImagePicker : public ImagePicker {
 public:
  explicit QtImagePicker(FileDialogs& dialogs) : dialogs_(dialogs) {}
  bool hasCamera() const override;
  void pick(QWidget* dialogParent, QObject* owner, ImageSource source, int quality, int maxWidth,
            Done done) override;

 private:
  FileDialogs& dialogs_;
};

// The picker screens use; the program sets it at start, tests set a fake.
ImagePicker*& imagePicker();

}  // namespace cw
