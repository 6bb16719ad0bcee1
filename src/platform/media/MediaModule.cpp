// Finding the media module: see MediaModule.h.
#include "platform/media/MediaModule.h"

#include "platform/rtl/RuntimeModule.h"

// Loaded once, at the first player, sound or tone, and kept for the run.
const TMediaModule* MediaModule() {
  static const TMediaModule* module = [] {
    auto entry = reinterpret_cast<TMediaModuleEntry>(LoadRuntimeModule(QStringLiteral(KELVAT_MEDIAENGINE_MODULE),
                                                                       QStringLiteral("libkelvat_mediaengine.so"),
                                                                       KELVAT_MEDIA_MODULE, "media engine"));
    return entry ? entry() : nullptr;
  }();
  return module;
}
