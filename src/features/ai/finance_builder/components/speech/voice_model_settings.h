#pragma once

#include <QString>
#include <optional>

namespace cw {

// The offline speech model: its folder name under "voice_models".
inline constexpr char kVoiceModelName[] = "vosk-model-small-en-us-0.15";
inline constexpr char kVoiceModelsFolder[] = "voice_models";
inline constexpr char kVoiceDownloadFile[] = "_vosk_download.zip";

// Where the model archive is downloaded from, the SHA-256 it must have and
// the most bytes it may have. All are build settings; a build without them
// downloads nothing.
struct VoiceModelSettings {
  QString downloadUrl;
  QString sha256;  // 64 hexadecimal digits
  qint64 maxBytes = 0;

  static VoiceModelSettings fromBuild();
  // Why no download may run; nullopt when the address is https, the digest
  // well formed and the size bounded.
  std::optional<QString> problem() const;
};

}  // namespace cw
