/*
 * Turns a picked file or one camera frame into JPEG bytes no wider than the caller's limit. For
 * the gallery, the dialog's answer starts readPickedPicture on a worker thread and a future
 * watcher brings the result back. For the camera, a capture session waits until it is ready, takes
 * a frame and then disposes of itself. Both paths encode through encodePickedImage and answer
 * through done, with nullopt for a cancel or a failure.
 */
#include "platform/gui/image_picker.h"

#include <QBuffer>
#include <QCamera>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/gui/file_dialogs.h"
#include "platform/picked_file.h"

namespace cw {

namespace {

struct PickedImage {
  QByteArray jpeg;
  QString refusal;  // why nothing is answered; empty when the picture is
};

const QString kNotAPicture =
    QStringLiteral("This file is not a picture that can be read. Choose a PNG or JPEG image.");

// Runs on a worker thread, so it touches no widget and returns the refusal text for the caller to
// show. Exactly one of the two fields is filled, which is why pick tests refusal alone. Exceptions
// are turned into a refusal here, so that watcher->result() does not rethrow them on the window's
// thread.
PickedImage readPickedPicture(const QString& path, int maxWidth, int quality) {
  try {
    const PickedFileRead read = readPickedFile(path, QtImagePicker::kMaxPickedImageBytes);
    switch (read.problem) {
      case PickedFileProblem::unreadable:
        return {{}, QStringLiteral("Could not read this file. Check that it still exists and try again.")};
      case PickedFileProblem::empty: return {{}, QStringLiteral("This file is empty. Choose another picture.")};
      case PickedFileProblem::tooLarge:
        return {{}, QStringLiteral("This picture is larger than 25 MB. Choose a smaller one.")};
      case PickedFileProblem::none: break;
    }
    // Data that cannot be decoded gives a null image, and that encodes to an empty array, so one
    // check covers both decoding and encoding.
    QByteArray jpeg = encodePickedImage(QImage::fromData(read.bytes), maxWidth, quality);
    if (!jpeg.isEmpty()) return {std::move(jpeg), {}};
    return {{}, kNotAPicture};
  } catch (const std::exception&) {
    // Out of memory for the picture, say: refused as one that cannot be read.
    return {{}, kNotAPicture};
  }
}

}  // namespace

QByteArray encodePickedImage(const QImage& image, int maxWidth, int quality) {
  if (image.isNull()) return {};
  // Only shrinks, keeping the proportions: with maxWidth 1000, a 4000x3000 picture becomes
  // 1000x750, while one 800 wide keeps its size.
  const QImage scaled = image.width() > maxWidth ? image.scaledToWidth(maxWidth, Qt::SmoothTransformation) : image;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // JPEG stores no transparency, so the pixels go into an opaque format first.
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
    QPointer<QWidget> over(dialogParent);
    QPointer<QObject> receiver(owner);
    // A null receiver can mean that no owner was given or that the owner is gone; this flag tells
    // the two apart once the dialog answers.
    const bool owned = owner != nullptr;
    // Copies refused_ instead of capturing this, so the answer does not depend on the picker still
    // existing.
    dialogs_.openFile(dialogParent, request,
                      [done, quality, maxWidth, over, receiver, owned, refused = refused_](std::optional<QString> path) {
                        if (!path) return done(std::nullopt);
                        if (owned && !receiver) return;
                        // The watcher goes with the owner: an owner gone meanwhile hears nothing.
                        auto* watcher = new QFutureWatcher<PickedImage>(
                            receiver ? receiver.data() : QCoreApplication::instance());
                        // Connected before setFuture, so a read that finishes at once is still
                        // noticed.
                        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done, over, refused] {
                          watcher->deleteLater();
                          const PickedImage picked = watcher->result();
                          if (picked.refusal.isEmpty()) return done(picked.jpeg);
                          if (refused && over) refused(over, picked.refusal);
                          done(std::nullopt);
                        });
                        // The path and limits are captured by value because the worker can outlive
                        // the watcher and the owner.
                        watcher->setFuture(QtConcurrent::run(
                            [file = *path, quality, maxWidth] { return readPickedPicture(file, maxWidth, quality); }));
                      });
    return;
  }
  // Without a camera, done runs before pick returns.
  if (!hasCamera()) return done(std::nullopt);
  // Camera and capture are children of the session, so deleting the session, directly or through
  // owner, frees all three.
  auto* session = new QMediaCaptureSession(owner);
  auto* camera = new QCamera(QMediaDevices::defaultVideoInput(), session);
  auto* capture = new QImageCapture(session);
  session->setCamera(camera);
  session->setImageCapture(capture);
  // The handlers below hold separate copies of finish. The shared flag lets only the first outcome
  // through, so a frame followed by an error still calls done once.
  auto finished = std::make_shared<bool>(false);
  auto finish = [session, camera, finished, done](std::optional<QByteArray> bytes) {
    if (*finished) return;
    *finished = true;
    camera->stop();
    // finish runs inside a signal of the session's own children, so deleting the session at once
    // would destroy the sender while it is still emitting.
    session->deleteLater();
    done(std::move(bytes));
  };
  // A capture requested before the camera is ready is an error, so the request waits for this
  // signal.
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

// Returns a reference to the static pointer, so the picker is set by assigning to the call's
// result. It is null until then.
ImagePicker*& imagePicker() {
  static ImagePicker* picker = nullptr;
  return picker;
}

}  // namespace cw
