/*
 * Keeps one process-wide identity, created empty on first use; a later set replaces it whole.
 */
#include "platform/services/app_identity.h"

namespace kelvo {
namespace {

AppIdentity& Current() {
  static AppIdentity identity;
  return identity;
}

}  // namespace

void SetAppIdentity(AppIdentity identity) {
  Current() = std::move(identity);
}

const AppIdentity& CurrentAppIdentity() {
  return Current();
}

}  // namespace kelvo
