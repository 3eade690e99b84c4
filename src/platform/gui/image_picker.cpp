#include "platform/gui/image_picker.h"

#include <QBuffer>
#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>

#include "platform/gui/file_dialogs.h"

namespace cw {

QByteArray encodePickedImage(const QImage& image, int maxWidth, int quality) {
  if (image.isNull()) return {};
  const QImage scaled = image.width() > maxWidth ? image.scaledToWidth(maxWidth, Qt::SmoothTransformation) : image;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  scaled.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", quality);
  return bytes;
}

bool QtImagePicker::hasCamera() const { return !QMediaDevices::videoInputs().isEmpty(); }

void QtImagePicker::pick(QWidget* dialogParent, QObject* owner, ImageSource source, int quality, int maxWidth,
                         Done done) {
  if (source == ImageSource::Gallery) {
    OpenFileRequest request;
    request.title = QStringLiteral("Choose an image");
    request.filters = {{QStringLiteral("Images"), {QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                                    QStringLiteral("*.jpeg"), QStringLiteral("*.webp"),
                                                    QStringLiteral("*.bmp")}}};
    // The user's own file is only read, never moved or removed.
    dialogs_.openFile(dialogParent, request, [done, quality, maxWidth](std::optional<QString> path) {
      if (!path) return done(std::nullopt);
      const QByteArray bytes = encodePickedImage(QImage(*path), maxWidth, quality);
      done(bytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(bytes));
    });
    return;
  }
  if (!hasCamera()) return done(std::nullopt);
  auto* session = new QMediaCaptureSession(owner);
  auto* camera = new QCamera(QMediaDevices::defaultVideoInput(), session);
  auto* capture = new QImageCapture(session);
  session->setCamera(camera);
  session->setImageCapture(capture);
  auto finished = std::make_shared<bool>(false);
  auto finish = [session, camera, finished, done](std::optional<QByteArray> bytes) {
    if (*finished) return;
    *finished = true;
    camera->stop();
    session->deleteLater();
    done(std::move(bytes));
  };
  QObject::connect(capture, &QImageCapture::readyForCaptureChanged, session, [capture](bool ready) {
    if (ready) capture->capture();
  });
  QObject::connect(capture, &QImageCapture::imageCaptured, session,
                   [finish, quality, maxWidth](int, const QImage& image) {
                     const QByteArray bytes = encodePickedImage(image, maxWidth, quality);
                     finish(bytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(bytes));
                   });
  QObject::connect(capture, &QImageCapture::errorOccurred, session,
                   [finish](int, QImageCapture::Error, const QString&) { finish(std::nullopt); });
  QObject::connect(camera, &QCamera::errorOccurred, session,
                   [finish](QCamera::Error, const QString&) { finish(std::nullopt); });
  camera->start();
}

ImagePicker*& imagePicker() {
  static ImagePicker* picker = nullptr;
  return picker;
}

}  // namespace cw
