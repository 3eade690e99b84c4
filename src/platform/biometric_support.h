#pragma once

namespace cw {

// The platform's biometric service, asked only whether the device supports
// biometrics at all.
class BiometricSupport {
 public:
  virtual ~BiometricSupport() = default;
  virtual bool deviceSupportsBiometrics() const = 0;
};

// This platform: no biometric service the application can use.
class SystemBiometricSupport : public BiometricSupport {
 public:
  bool deviceSupportsBiometrics() const override { return false; }
};

class FakeBiometricSupport : public BiometricSupport {
 public:
  explicit FakeBiometricSupport(bool supported = true) : supported_(supported) {}
  bool deviceSupportsBiometrics() const override { return supported_; }
  void setSupported(bool supported) { supported_ = supported; }

 private:
  bool supported_;
};

}  // namespace cw
