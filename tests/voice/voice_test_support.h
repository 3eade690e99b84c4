#pragma once

#include <zip.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "features/ai/finance_builder/components/speech/offline_voice_recognizer.h"
#include "support/loopback_http_server.h"
#include "support/loopback_transport.h"
#include "support/temp_dir.h"

namespace cw::test {

// A stand-in for the speech library's entry points. A chunk is a command:
// "F:<text>" ends an utterance with that text, "P:<text>" is a partial
// result, "FRAW:<json>" / "PRAW:<json>" answer that JSON as it is. A model
// folder whose "am/final.mdl" reads "broken" does not load.
struct FakeVosk {
  std::atomic<int> modelsLoaded{0};
  std::atomic<int> modelsFreed{0};
  std::atomic<int> recognizersMade{0};
  std::atomic<int> recognizersFreed{0};
  // Holds the bytes behind the pointer that a.result hands out, so that pointer lasts only until
  // the next final chunk or reset. All recognizers share it.
  QByteArray result;
  QByteArray partial;

  static FakeVosk& state() {
    static FakeVosk s;
    return s;
  }
  static void reset() {
    FakeVosk& s = state();
    // A model or recognizer still alive here is later counted as freed without a matching
    // creation, so destroy the old ones before a reset.
    s.modelsLoaded = s.modelsFreed = s.recognizersMade = s.recognizersFreed = 0;
    s.result.clear();
    s.partial.clear();
  }
  static const VoskApi* api() {
    static const VoskApi table = [] {
      VoskApi a;
      a.modelNew = [](const char* path) -> VoskApi::Model* {
        QFile marker(QFile::decodeName(path) + QStringLiteral("/am/final.mdl"));
        // A missing marker file fails the load just as "broken" does. The match is exact: "broken"
        // with a trailing newline would load.
        if (!marker.open(QIODevice::ReadOnly) || marker.readAll() == "broken") return nullptr;
        ++state().modelsLoaded;
        // The handle is only a token, a heap int that modelFree deletes as the same type; nothing
        // reads a model through it.
        return reinterpret_cast<VoskApi::Model*>(new int(1));
      };
      a.modelFree = [](VoskApi::Model* m) {
        ++state().modelsFreed;
        delete reinterpret_cast<int*>(m);
      };
      a.recognizerNew = [](VoskApi::Model*, float) -> VoskApi::Recognizer* {
        ++state().recognizersMade;
        return reinterpret_cast<VoskApi::Recognizer*>(new int(2));
      };
      a.recognizerFree = [](VoskApi::Recognizer* r) {
        ++state().recognizersFreed;
        delete reinterpret_cast<int*>(r);
      };
      a.acceptWaveform = [](VoskApi::Recognizer*, const char* data, int length) -> int {
        const QByteArray chunk(data, length);
        FakeVosk& s = state();
        // Building the answer through QJsonDocument escapes quotes in the text: "F:hello" gives an
        // object whose "text" is "hello".
        auto json = [](const char* field, const QByteArray& text) {
          return QJsonDocument(QJsonObject{{QLatin1String(field), QString::fromUtf8(text)}}).toJson();
        };
        if (chunk.startsWith("FRAW:")) {
          s.result = chunk.mid(5);
          return 1;
        }
        if (chunk.startsWith("PRAW:")) {
          s.partial = chunk.mid(5);
          return 0;
        }
        if (chunk.startsWith("F:")) {
          s.result = json("text", chunk.mid(2));
          return 1;
        }
        // Any chunk that is no command, plain audio included, lands here and gives an empty
        // partial, which also replaces the one before it.
        s.partial = json("partial", chunk.startsWith("P:") ? chunk.mid(2) : QByteArray());
        return 0;
      };
      a.result = [](VoskApi::Recognizer*) -> const char* { return state().result.constData(); };
      a.partialResult = [](VoskApi::Recognizer*) -> const char* { return state().partial.constData(); };
      // The flush at the end has no text of its own: a pending "P:" partial is not promoted to a
      // result.
      a.finalResult = [](VoskApi::Recognizer*) -> const char* { return "{\"text\": \"\"}"; };
      return a;
    }();
    return &table;
  }
};

struct ZipEntry {
  QString name;
  QByteArray bytes;
  bool symlink = false;
};

inline QByteArray makeZip(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_close drops the archive's own reference to the buffer. This extra one keeps the finished
  // bytes readable afterwards, until zip_source_free below.
  zip_source_keep(target);
  zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  std::vector<QByteArray> names;
  for (const ZipEntry& e : entries) {
    names.push_back(e.name.toUtf8());
    // The final 0 leaves the bytes owned by the entry. libzip reads them only in zip_close, so
    // `entries` must stay unchanged until then.
    zip_source_t* src = zip_source_buffer(zip, e.bytes.constData(), static_cast<zip_uint64_t>(e.bytes.size()), 0);
    const zip_int64_t index = zip_file_add(zip, names.back().constData(), src, ZIP_FL_ENC_UTF_8);
    // The upper 16 bits of the attributes carry the Unix mode: 0120777 octal is 0xA1FF, stored as
    // 0xA1FF0000. The entry's bytes then serve as the link's target.
    if (e.symlink)
      zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  if (zip_close(zip) != 0) throw std::runtime_error("zip_close failed");
  zip_stat_t st;
  zip_stat_init(&st);
  zip_source_stat(target, &st);
  zip_source_open(target);
  QByteArray out(static_cast<qsizetype>(st.size), '\0');
  zip_source_read(target, out.data(), st.size);
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return out;
}

// The archive with every entry's uncompressed size rewritten to `size`, in
// the local and the central headers alike, as a crafted archive would lie.
inline QByteArray withDeclaredSizes(QByteArray zip, quint32 size) {
  // Writes the four bytes in ZIP's little-endian order: 0x01020304 becomes 04 03 02 01.
  const auto put = [&zip, size](qsizetype at) {
    for (int i = 0; i < 4; ++i) zip[at + i] = char((size >> (8 * i)) & 0xFF);
  };
  // The uncompressed size sits 22 bytes into a local header but 24 into a central one, which has
  // an extra version field.
  for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4)) put(at + 22);
  for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) put(at + 24);
  return zip;
}

inline QString sha256Hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The prefix is the archive's top folder and must equal the last part of VoiceRig::modelDir().
inline QString modelPath(const QString& name) { return QStringLiteral("vosk-model-small-en-us-0.15/") + name; }

// The small model archive the tests serve.
inline QByteArray modelZip(const QByteArray& marker = "model") {
  return makeZip({{modelPath(QStringLiteral("am/final.mdl")), marker},
                  {modelPath(QStringLiteral("conf/model.conf")), "--sample-frequency=16000"},
                  {modelPath(QStringLiteral("graph/")), {}}});
}

inline void writeFileAt(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write test file");
  f.write(bytes);
}

// A recogniser over the fake library, a loopback server serving `archive`
// and a temporary default data directory.
struct VoiceRig {
  TempDir dir;
  LoopbackHttpServer server;
  // Needs the server's port, so `server` must stay declared above it.
  LoopbackTransport transport{server.port()};
  QByteArray archive = modelZip();
  // Borrowed: the recogniser's side owns the source, so this dangles once that is destroyed. A
  // later capture points it at the new source.
  ScriptedAudioSource* audio = nullptr;  // made at the first capture
  int audioSources = 0;
  // The download's idle limit: long enough that a loaded machine's answer always comes first;
  // a test of a stall sets a shorter one.
  int idleMs = 5000;
  // services() copies the limits, so a change after make() does not reach that recogniser.
  int totalMs = 60000;
  qint64 maxBytes = 4 * 1024 * 1024;

  VoiceRig() {
    FakeVosk::reset();
    serve(archive);
  }
  QString dataDir() const { return dir.file(QStringLiteral("data")); }
  QString modelsDir() const { return dataDir() + QStringLiteral("/voice_models"); }
  QString modelDir() const { return modelsDir() + QStringLiteral("/vosk-model-small-en-us-0.15"); }
  QString archivePath() const { return modelsDir() + QStringLiteral("/_vosk_download.zip"); }

  // Leaves `archive` alone, and the default digest is taken from `archive`. A different body
  // therefore fails to match unless the test sets `archive` too or passes a digest.
  void serve(const QByteArray& body, bool withLength = true) {
    serveShaped(body, [withLength](HttpTestResponse& r) { r.withLength = withLength; });
  }
  // Serves `body`, the answer's other fields set by `shape` (a fault to survive).
  void serveShaped(const QByteArray& body, const std::function<void(HttpTestResponse&)>& shape) {
    server.setHandler([body, shape](const HttpTestRequest&) {
      HttpTestResponse r;
      r.body = body;
      shape(r);
      return r;
    });
  }

  // Only an absent digest is replaced by the archive's hash; an empty string is passed on as
  // given. The result points into this rig, which must outlive the recogniser.
  OfflineVoiceRecognizer::Services services(std::optional<QString> digest = std::nullopt) {
    OfflineVoiceRecognizer::Services s;
    s.api = [](QString&) { return FakeVosk::api(); };
    s.makeAudioSource = [this] {
      auto source = std::make_unique<ScriptedAudioSource>();
      audio = source.get();
      ++audioSources;
      return source;
    };
    s.transport = &transport;
    const QString data = dataDir();
    s.dataDirectory = [data] { return data; };
    s.settings = {QStringLiteral("https://models.test/vosk-model-small-en-us-0.15.zip"),
                  digest.value_or(sha256Hex(archive)), maxBytes};
    s.downloadIdleMs = idleMs;
    s.downloadTotalMs = totalMs;
    return s;
  }
  std::unique_ptr<OfflineVoiceRecognizer> make(std::optional<QString> digest = std::nullopt) {
    return std::make_unique<OfflineVoiceRecognizer>(services(std::move(digest)));
  }
  // Puts a model in place without a download. Only the marker file is written, as that is all the
  // fake library looks at.
  void installModel(const QByteArray& marker = "model") {
    writeFileAt(modelDir() + QStringLiteral("/am/final.mdl"), marker);
  }
};

struct Prepared {
  bool done = false;
  std::optional<QString> error;
  std::vector<double> progress;
};

inline Prepared prepare(OfflineVoiceRecognizer& r, int limitMs = 10000) {
  // Shared with both callbacks, so one that arrives after the wait has ended still writes to live
  // memory. Check `done` before `error`: an unset error alone does not show that initialisation
  // finished.
  auto out = std::make_shared<Prepared>();
  r.initialize([out](double p) { out->progress.push_back(p); },
               [out](const std::optional<QString>& e) {
                 out->done = true;
                 out->error = e;
               });
  waitFor([&] { return out->done; }, limitMs);
  return *out;
}

}  // namespace cw::test
