#pragma once
// Credentials at rest: the desktop's Secret Service (through libsecret) when one is running.
// Where there is none the caller keeps its own plain form.
#include <memory>
#include <optional>
#include <string>

namespace kelvo {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The running Secret Service, or nothing (no session bus, no service, or it refused a look-up).
  static std::unique_ptr<SecretStore> OpenDesktop();

  // The secret filed under `key`; nothing when there is none or the service failed.
  virtual std::optional<std::string> Lookup(const std::string& key) = 0;
  virtual bool Store(const std::string& key, const std::string& label,
                     const std::string& value) = 0;
};

}  // namespace kelvo
