/*
 * Keeps credentials through libsecret's blocking calls, each filed under an "account" attribute
 * holding the key. OpenDesktop returns a store only after a trial Lookup has run without an error.
 */
#include "platform/services/secrets.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace kelvo {

namespace {
const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.kelvo.Credentials",
      SECRET_SCHEMA_NONE,
      {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

class DesktopSecrets : public SecretStore {
 public:
  std::optional<std::string> Lookup(const std::string& key) override {
    GError* error = nullptr;
    gchar* value =
        secret_password_lookup_sync(Schema(), nullptr, &error, "account", key.c_str(), nullptr);
    // An error and an absent entry both return nothing, but only the error sets the flag that
    // OpenDesktop checks.
    if (error) {
      g_error_free(error);
      failed = true;
      return std::nullopt;
    }
    if (!value) return std::nullopt;
    // Copied first, because libsecret's buffer has to be released with its own free function.
    std::string out = value;
    secret_password_free(value);
    return out;
  }

  bool Store(const std::string& key, const std::string& label, const std::string& value) override {
    GError* error = nullptr;
    const gboolean ok =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                   value.c_str(), nullptr, &error, "account", key.c_str(), nullptr);
    if (error) g_error_free(error);
    return ok;
  }

  bool failed = false;
};
}  // namespace

std::unique_ptr<SecretStore> SecretStore::OpenDesktop() {
  // Without a session bus there is no service to ask, and asking would only wait.
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) return nullptr;
  auto store = std::make_unique<DesktopSecrets>();
  // Whether "probe" has an entry does not matter; the call is made for its effect on the flag.
  store->Lookup("probe");
  if (store->failed) return nullptr;
  return store;
}

}  // namespace kelvo
