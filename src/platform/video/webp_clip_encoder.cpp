/*
 * Feeds RGBA frames to libwebp's animation encoder and returns the assembled file. The constructor
 * sets the options and quality that apply to every frame, Add takes frames in order of time, and
 * Finish closes the clip. A failed start is not reported by the constructor but by the first Add
 * or Finish.
 */
#include "platform/video/webp_clip_encoder.h"

#include <webp/encode.h>
#include <webp/mux.h>

namespace kelvo {

// Keeps libwebp's types out of the header and frees the encoder with the object.
struct ClipEncoder::Impl {
  int width, height;
  WebPAnimEncoder* encoder = nullptr;
  WebPConfig config;
  ~Impl() { WebPAnimEncoderDelete(encoder); }
};

ClipEncoder::ClipEncoder(int width, int height, float quality) : impl_(std::make_unique<Impl>()) {
  impl_->width = width, impl_->height = height;
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  options.anim_params.loop_count = 0;  // forever
  options.allow_mixed = 0;
  options.verbose = 0;
  impl_->encoder = WebPAnimEncoderNew(width, height, &options);
  WebPConfigInit(&impl_->config);
  impl_->config.quality = quality;
  impl_->config.method = 3;
  impl_->config.thread_level = 0;  // one thread: the same bytes every run
}

ClipEncoder::~ClipEncoder() = default;

Result<void> ClipEncoder::Add(const std::vector<std::uint8_t>& rgba, int timestampMs) {
  if (!impl_->encoder) return Failure{"the WebP encoder did not start"};
  // The cast comes first so that the product is computed in size_t, not int. A 100 by 50 frame
  // needs 20000 bytes.
  if (rgba.size() != static_cast<std::size_t>(impl_->width) * impl_->height * 4)
    return Failure{"a frame of the wrong size"};
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return Failure{"libwebp too old"};
  picture.width = impl_->width;
  picture.height = impl_->height;
  picture.use_argb = 1;
  Result<void> result;
  // The import allocates the picture's own pixels, so failures are kept in result and every path
  // from here reaches WebPPictureFree.
  if (!WebPPictureImportRGBA(&picture, rgba.data(), impl_->width * 4)) {
    result = Failure{"out of memory for a frame"};
  } else if (!WebPAnimEncoderAdd(impl_->encoder, &picture, timestampMs, &impl_->config)) {
    result =
        Failure{std::string("encoding a frame failed: ") + WebPAnimEncoderGetError(impl_->encoder)};
  }
  WebPPictureFree(&picture);
  return result;
}

Result<std::vector<std::uint8_t>> ClipEncoder::Finish(int endMs) {
  if (!impl_->encoder) return Failure{"the WebP encoder did not start"};
  // A null frame marks the end and gives the last frame its duration: added at 200 and ended at
  // 250, it shows for 50 ms.
  if (!WebPAnimEncoderAdd(impl_->encoder, nullptr, endMs, nullptr))
    return Failure{std::string("ending the clip failed: ") +
                   WebPAnimEncoderGetError(impl_->encoder)};
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAssemble(impl_->encoder, &data))
    return Failure{std::string("assembling the clip failed: ") +
                   WebPAnimEncoderGetError(impl_->encoder)};
  std::vector<std::uint8_t> bytes(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  return bytes;
}

}  // namespace kelvo
