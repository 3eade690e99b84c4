#include "features/ai/finance_builder/components/speech/offline_voice_recognizer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include "core/future_delivery.h"
#include "core/update/http_transport.h"
#include "features/ai/finance_builder/components/speech/safe_zip_extractor.h"

namespace cw {

namespace {

const QString kCorrupted = QStringLiteral("Voice model download was corrupted. Please try again.");
const QString kLoadFailed = QStringLiteral("Failed to load model");
const QString kStalled = QStringLiteral("Download stalled -- no data received. Please try again.");

const QString kTooSlow = QStringLiteral("Voice model download took too long. Please try again.");

QString tooLargeText(qint64 maxBytes) {
  return QStringLiteral("Voice model download is larger than %1 bytes").arg(maxBytes);
}

struct OpenedArchive {
  std::shared_ptr<SafeZipArchive> archive;
  std::optional<QString> error;
};

OpenedArchive openModelArchive(const QString& path) {
  OpenedArchive opened;
  try {
    opened.archive = std::make_shared<SafeZipArchive>(path);
  } catch (const ZipExtractError& e) {
    opened.error = e.message();
  }
  return opened;
}

// Unpacks into a fresh private folder beside the model's place and renames
// the model folder into place once complete: no entry can reach a file
// already in "voice_models", and the model is there whole or not at all.
// The fresh folder goes with whatever else the archive held.
std::optional<QString> extractModel(const std::shared_ptr<SafeZipArchive>& archive, const QString& dir) {
  const QString parent = QFileInfo(dir).path();
  QTemporaryDir fresh(parent + QStringLiteral("/.unpack-XXXXXX"));
  if (!fresh.isValid()) return QStringLiteral("Could not create a folder in ") + parent;
  try {
    archive->extractTo(fresh.path());
  } catch (const ZipExtractError& e) {
    return e.message();
  }
  const QString unpacked = fresh.path() + QLatin1Char('/') + QLatin1String(kVoiceModelName);
  const QFileInfo model(unpacked);
  if (!model.isDir() || model.isSymLink()) return kLoadFailed;  // the archive held no model folder
  if (QFileInfo::exists(dir) || QFileInfo(dir).isSymLink())
    return QStringLiteral("Could not move the voice model into place: ") + dir + QStringLiteral(" is in the way");
  if (!QDir().rename(unpacked, dir)) return QStringLiteral("Could not move the voice model into place: ") + dir;
  return std::nullopt;
}

}  // namespace

OfflineVoiceRecognizer::OfflineVoiceRecognizer(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

OfflineVoiceRecognizer::~OfflineVoiceRecognizer() { dispose(); }

QString OfflineVoiceRecognizer::modelDir() const {
  if (!services_.dataDirectory) throw std::runtime_error("No data directory");
  return services_.dataDirectory() + QLatin1Char('/') + QLatin1String(kVoiceModelsFolder) + QLatin1Char('/') +
         QLatin1String(kVoiceModelName);
}

bool OfflineVoiceRecognizer::isModelValid(const QString& dir) {
  return QFileInfo(dir + QStringLiteral("/am/final.mdl")).isFile();
}

QString OfflineVoiceRecognizer::extractField(const QString& json, const QString& field) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return {};
  const QJsonValue value = doc.object().value(field);
  return value.isString() ? value.toString() : QString();
}

void OfflineVoiceRecognizer::initialize(Progress progress, Done done) {
  const auto report = [progress](double p) {
    if (progress) progress(p);
  };
  const auto finish = [done](const std::optional<QString>& error) {
    if (done) done(error);
  };
  QString dir;
  try {
    dir = modelDir();
  } catch (const std::exception& e) {
    finish(QString::fromUtf8(e.what()));
    return;
  }
  // Without the library no model is of use: nothing is downloaded.
  QString reason;
  const VoskApi* api = services_.api ? services_.api(reason) : nullptr;
  if (!api) {
    finish(reason.isEmpty() ? QStringLiteral("The speech library is not installed") : reason);
    return;
  }
  api_ = api;
  if (QFileInfo(dir).isDir() && isModelValid(dir)) {
    load(dir, report, finish);
    return;
  }
  // A link in the model's place goes itself; what it points to is not ours to empty.
  if (QFileInfo(dir).isSymLink()) QFile::remove(dir);
  else if (QFileInfo::exists(dir)) QDir(dir).removeRecursively();
  if (const auto problem = services_.settings.problem()) {
    finish(*problem);
    return;
  }
  if (!services_.transport) {
    finish(QStringLiteral("No network access"));
    return;
  }
  report(0.02);
  const QString parent = QFileInfo(dir).path();
  if (!QDir().mkpath(parent)) {
    finish(QStringLiteral("Could not create ") + parent);
    return;
  }
  const QString archive = parent + QLatin1Char('/') + QLatin1String(kVoiceDownloadFile);
  const QString expected = services_.settings.sha256.trimmed().toLower();
  download(archive, [report](double f) { report(f * 0.5); },
           [this, archive, dir, expected, report, finish](const std::optional<QString>& error, const QString& digest) {
             if (error) {
               finish(error);
               return;
             }
             report(0.5);
             if (digest != expected) {
               QFile::remove(archive);
               finish(kCorrupted);
               return;
             }
             unpackAndLoad(archive, dir, report, finish);
           });
}

void OfflineVoiceRecognizer::download(const QString& target, Progress onFraction, Downloaded done) {
  const QNetworkRequest request = makeServiceRequest(QUrl(services_.settings.downloadUrl.trimmed()), serviceUserAgent());
  QNetworkReply* reply = services_.transport->get(request);
  const int idle = services_.downloadIdleMs;
  auto* exchange =
      new HttpExchange(reply, {.headersMs = idle, .totalMs = services_.downloadTotalMs, .idleMs = idle}, this);
  const qint64 maxBytes = services_.settings.maxBytes;
  auto file = std::make_shared<QFile>(target);
  // The digest grows with the file, so the archive is never read whole into memory.
  auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
  auto length = std::make_shared<qint64>(0);
  auto received = std::make_shared<qint64>(0);
  const auto fail = [done](const QString& message) { done(message, QString()); };
  exchange->onHeaders = [file, length, maxBytes, fail](const HttpResponseHead& head) {
    if (head.status != 200) {
      fail(QStringLiteral("Download failed: HTTP ") + QString::number(head.status));
      return false;
    }
    *length = head.contentLength.value_or(0);
    if (*length > maxBytes) {
      fail(tooLargeText(maxBytes));
      return false;
    }
    // An earlier partial archive is replaced.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      fail(QStringLiteral("Could not write the voice model download: ") + file->errorString());
      return false;
    }
    return true;
  };
  exchange->onData = [file, hash, length, received, maxBytes, onFraction, fail](const QByteArray& chunk) {
    *received += chunk.size();
    if (*received > maxBytes) {
      // Bytes past the bound are no model: the part already written goes too.
      file->close();
      file->remove();
      fail(tooLargeText(maxBytes));
      return false;
    }
    if (file->write(chunk) != chunk.size()) {
      const QString text = file->errorString();
      file->close();
      fail(QStringLiteral("Could not write the voice model download: ") + text);
      return false;
    }
    hash->addData(chunk);
    if (*length > 0) onFraction(double(*received) / double(*length));
    return true;
  };
  exchange->onEnd = [file, hash, done](const std::optional<TransferError>& error) {
    file->close();
    if (!error) {
      done(std::nullopt, QString::fromLatin1(hash->result().toHex()));
      return;
    }
    if (error->deadlinePassed) done(kTooSlow, QString());
    else done(error->timedOut ? kStalled : QStringLiteral("Download failed: ") + error->text, QString());
  };
}

void OfflineVoiceRecognizer::unpackAndLoad(const QString& archive, const QString& dir, Progress progress, Done done) {
  progress(0.55);
  finishedOn(this, QtConcurrent::run([archive] { return openModelArchive(archive); }))
      .then(this, [this, archive, dir, progress, done](const OpenedArchive& opened) {
        if (opened.error) {
          QFile::remove(archive);
          done(opened.error);
          return;
        }
        progress(0.6);
        finishedOn(this, QtConcurrent::run([zip = opened.archive, dir] { return extractModel(zip, dir); }))
            .then(this, [this, archive, dir, progress, done](const std::optional<QString>& error) {
              QFile::remove(archive);
              if (error) {
                done(error);
                return;
              }
              load(dir, progress, done);
            });
      });
}

void OfflineVoiceRecognizer::load(const QString& dir, Progress progress, Done done) {
  progress(0.9);
  const VoskApi* api = api_;
  const QByteArray path = QFile::encodeName(dir);
  // The library loads on a worker; the answer is taken on the UI thread, and
  // a model that arrives after this object has gone is freed.
  QPointer<OfflineVoiceRecognizer> self(this);
  finishedOn(QCoreApplication::instance(), QtConcurrent::run([api, path] { return api->modelNew(path.constData()); }))
      .then(QCoreApplication::instance(), [self, api, progress, done](VoskApi::Model* model) {
        if (!self) {
          if (model) api->modelFree(model);
          return;
        }
        if (!model) {
          done(kLoadFailed);
          return;
        }
        self->freeRecognizer();
        self->api_ = api;
        self->model_ = model;
        self->recognizer_ = api->recognizerNew(model, float(kSampleRate));
        if (!self->recognizer_) {
          self->freeRecognizer();
          done(kLoadFailed);
          return;
        }
        progress(1.0);
        done(std::nullopt);
      });
}

OfflineVoiceRecognizer::Started OfflineVoiceRecognizer::startStream() {
  const int generation = ++generation_;
  accumulated_.clear();
  if (stream_) closeStream(stream_);
  active_ = true;
  auto* stream = new TranscriptStream(this);
  stream_ = stream;
  if (!audio_ && services_.makeAudioSource) audio_ = services_.makeAudioSource();
  std::optional<QString> error = audio_ ? std::nullopt : std::optional<QString>(QStringLiteral("No microphone found"));
  if (audio_)
    error = audio_->start([this, generation](const QByteArray& pcm) { handleChunk(generation, pcm); },
                          [this, generation](const QString&) {
                            if (generation != generation_ || !stream_) return;
                            closeStream(stream_);
                            stream_ = nullptr;
                          });
  if (error) {
    active_ = false;
    closeStream(stream);
    stream_ = nullptr;
    return {nullptr, error};
  }
  return {stream, std::nullopt};
}

void OfflineVoiceRecognizer::handleChunk(int generation, const QByteArray& pcm) {
  if (generation != generation_ || !active_ || !recognizer_ || !api_ || !stream_) return;
  const bool ended = api_->acceptWaveform(recognizer_, pcm.constData(), int(pcm.size())) != 0;
  if (ended) {
    const QString text = extractField(QString::fromUtf8(api_->result(recognizer_)), QStringLiteral("text"));
    if (!text.isEmpty()) accumulated_ = accumulated_.trimmed() + QLatin1Char(' ') + text + QLatin1Char(' ');
    Q_EMIT stream_->transcript(accumulated_.trimmed());
    return;
  }
  const QString partial = extractField(QString::fromUtf8(api_->partialResult(recognizer_)), QStringLiteral("partial"));
  if (!partial.isEmpty()) Q_EMIT stream_->transcript(QString(accumulated_.trimmed() + QLatin1Char(' ') + partial).trimmed());
}

void OfflineVoiceRecognizer::stopStream(std::function<void()> done) {
  active_ = false;
  const int generation = generation_;
  QPointer<TranscriptStream> stream = stream_;
  auto finish = [this, generation, stream, done = std::move(done)] {
    // A newer capture keeps its stream.
    if (stream) closeStream(stream);
    if (generation == generation_ && stream_ == stream) stream_ = nullptr;
    if (done) done();
  };
  if (audio_) audio_->stop(std::move(finish));
  else QMetaObject::invokeMethod(this, std::move(finish), Qt::QueuedConnection);
}

void OfflineVoiceRecognizer::closeStream(TranscriptStream* stream) {
  if (!stream || stream->closed_) return;
  stream->closed_ = true;
  Q_EMIT stream->closed();
  stream->deleteLater();
}

void OfflineVoiceRecognizer::dispose() {
  active_ = false;
  ++generation_;
  audio_.reset();
  if (stream_) closeStream(stream_);
  stream_ = nullptr;
  freeRecognizer();
}

void OfflineVoiceRecognizer::freeRecognizer() {
  if (api_ && recognizer_) api_->recognizerFree(recognizer_);
  if (api_ && model_) api_->modelFree(model_);
  recognizer_ = nullptr;
  model_ = nullptr;
}

}  // namespace cw
