/*
 * Takes one photo through a modal preview dialog, or plays back prepared answers, and hands the
 * result to a callback. In the camera version the success, failure and closing paths all meet in
 * one function that answers once and closes the dialog. The capture session, camera, image capture
 * and video sink are children of the dialog and go with it.
 */
#include "shared/widgets/camera_capture.h"

#include <QBuffer>
#include <QCamera>
#include <QDialog>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QImageWriter>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

namespace cw {

QByteArray encodeJpeg(const QImage& image, int quality) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  // JPEG has no alpha channel, so the image is brought to plain RGB first. A failed write returns
  // an empty array even if some bytes had already reached the buffer.
  if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) return {};
  return bytes;
}

void QtCameraCapture::capture(QWidget* parent, int jpegQuality, Done done) {
  QPointer<QWidget> alive(parent);
  if (QMediaDevices::videoInputs().isEmpty()) {
    // The answer waits for the next event-loop turn, so the callback does not run inside capture()
    // even when there is no camera.
    QTimer::singleShot(0, [alive, done] {
      if (alive) done({std::nullopt, QStringLiteral("No camera found"), });
    });
    return;
  }
  auto* dialog = new QDialog(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Take Photo"));
  dialog->setModal(true);
  auto* column = new QVBoxLayout(dialog);
  auto* preview = new QLabel(QStringLiteral("Starting camera..."));
  preview->setAlignment(Qt::AlignCenter);
  preview->setMinimumSize(480, 360);
  column->addWidget(preview, 1);
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  auto* shoot = new QPushButton(QStringLiteral("Take Photo"));
  shoot->setEnabled(false);
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(shoot);
  column->addLayout(buttons);

  auto* session = new QMediaCaptureSession(dialog);
  auto* camera = new QCamera(QMediaDevices::defaultVideoInput(), dialog);
  auto* imageCapture = new QImageCapture(dialog);
  auto* sink = new QVideoSink(dialog);
  session->setCamera(camera);
  session->setImageCapture(imageCapture);
  session->setVideoSink(sink);

  // One answer whatever happens first: a photo, a failure, or the dialog closing.
  auto answered = std::make_shared<bool>(false);
  auto finish = [alive, done, answered, dialog](CameraResult result) {
    if (*answered) return;
    *answered = true;
    // Closing emits finished, whose handler calls this function again with an empty result. The
    // flag is already set by then, so that inner call returns and the real result is the one
    // delivered.
    dialog->close();
    if (alive) done(std::move(result));
  };
  QObject::connect(sink, &QVideoSink::videoFrameChanged, preview, [preview](const QVideoFrame& frame) {
    const QImage image = frame.toImage();
    if (!image.isNull())
      preview->setPixmap(QPixmap::fromImage(image.scaled(preview->size(), Qt::KeepAspectRatio)));
  });
  // The button follows the camera's readiness: it starts disabled and is enabled once a capture is
  // possible.
  QObject::connect(imageCapture, &QImageCapture::readyForCaptureChanged, shoot, &QPushButton::setEnabled);
  QObject::connect(shoot, &QPushButton::clicked, imageCapture, [imageCapture, shoot] {
    // Disabled at once, so a quick second click cannot ask for another photo before the readiness
    // signal arrives.
    shoot->setEnabled(false);
    imageCapture->capture();
  });
  QObject::connect(imageCapture, &QImageCapture::imageCaptured, dialog,
                   [finish, jpegQuality](int, const QImage& image) {
                     const QByteArray bytes = encodeJpeg(image, jpegQuality);
                     if (bytes.isEmpty()) return finish({std::nullopt, QStringLiteral("Could not encode the photo")});
                     finish({bytes, std::nullopt});
                   });
  QObject::connect(imageCapture, &QImageCapture::errorOccurred, dialog,
                   [finish](int, QImageCapture::Error, const QString& message) {
                     finish({std::nullopt, message});
                   });
  QObject::connect(camera, &QCamera::errorOccurred, dialog,
                   [finish](QCamera::Error, const QString& message) { finish({std::nullopt, message}); });
  QObject::connect(cancel, &QPushButton::clicked, dialog, [finish] { finish({}); });
  // Closing the window or pressing Escape also ends here. The camera is stopped on every way out,
  // and the empty result counts as cancelled unless an answer was already given.
  QObject::connect(dialog, &QDialog::finished, dialog, [finish, camera] {
    camera->stop();
    finish({});
  });
  camera->start();
  dialog->open();
}

void ScriptedCameraCapture::capture(QWidget* parent, int jpegQuality, Done done) {
  qualities.push_back(jpegQuality);
  CameraResult next;
  // The answer is removed now, not when the timer fires, so two calls in the same turn get the
  // first and second entries in order.
  if (!script.empty()) {
    next = script.front();
    script.erase(script.begin());
  }
  QPointer<QWidget> alive(parent);
  QTimer::singleShot(0, [alive, done, next] {
    if (alive) done(next);
  });
}

// Returns a reference so that callers can assign the pointer as well as read it. It starts null
// and must be set before a capture is made through it; nothing here deletes the object.
CameraCapture*& cameraCapture() {
  static CameraCapture* capture = nullptr;
  return capture;
}

}  // namespace cw
