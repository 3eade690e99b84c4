#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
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

// The file dialog for pictures; one frame of the first camera Qt lists. A
// picked file is read (within kMaxPickedImageBytes) and decoded off the
// window's thread. One that cannot be read, is empty, too large or no
// picture answers nothing, and why goes to `refused` with the dialog's
// parent, while that is still there.
class QtImagePicker : public ImagePicker {
 public:
  using Refused = std::function<void(QWidget* dialogParent, const QString& why)>;
  static constexpr qint64 kMaxPickedImageBytes = 26'214'400;  // 25 MB
  explicit QtImagePicker(FileDialogs& dialogs, Refused refused = {})
      : dialogs_(dialogs), refused_(std::move(refused)) {}
  bool hasCamera() const override;
  void pick(QWidget* dialogParent, QObject* owner, ImageSource source, int quality, int maxWidth,
            Done done) override;

 private:
  FileDialogs& dialogs_;
  Refused refused_;
};

// The picker screens use; the program sets it at start, tests set a fake.
ImagePicker*& imagePicker();

}  // namespace cw
