#pragma once

#include <QString>
#include <optional>

namespace cw {

// The offline speech model: its folder name under "voice_models".
inline constexpr char kVoiceModelName[] = "vosk-model-small-en-us-0.15";
inline constexpr char kVoiceModelsFolder[] = "voice_models";
inline constexpr char kVoiceDownloadFile[] = "_vosk_download.zip";

// Where the model archive is downloaded from and the SHA-256 it must have.
// Both are build settings; a build without them downloads nothing.
struct VoiceModelSettings {
  QString downloadUrl;
  QString sha256;  // 64 hexadecimal digits

  static VoiceModelSettings fromBuild();
  // Why no download may run; nullopt when the address is https and the digest well formed.
  std::optional<QString> problem() const;
};

}  // namespace cw
