/*
 * Picks the host from options.headless; opening a window can fail and give null, so callers must
 * check the result.
 */
#include "platform/hosts/host.h"

#include "platform/hosts/headless/headless_host.h"
#include "platform/hosts/sdl/sdl_host.h"
#include "platform/render/sdl_offscreen.h"

namespace kelvo {

std::unique_ptr<Host> Host::Create(const HostOptions& options) {
  if (options.headless) return std::make_unique<HeadlessHost>(options);
  return sdl::SdlHost::Open(options);
}

}  // namespace kelvo
