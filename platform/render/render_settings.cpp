/*
 * Holds the one shared set of look settings and lays a scene's JSON values over it. Keys left out
 * keep whatever the settings held before, so a caller who wants nothing of the last scene's look
 * resets first.
 */
#include "platform/render/render_settings.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/data/field_json.h"
#include "platform/data/load_context.h"

namespace bz {

RenderSettings& RenderSettings::get() {
  static RenderSettings s;
  return s;
}

void RenderSettings::resetToDefault() { get() = RenderSettings{}; }

bool RenderSettings::apply(const nlohmann::json& r) {
  if (!r.is_object()) return false;
  RenderSettings& s = get();
  LoadContext ctx;
  ctx.file = "scene settings";
  ctx.component = "render";
  bool ok = true;
  auto rd = [&](const char* key, auto& target) {
    if (!r.contains(key)) return;
    auto scope = ctx.field(key);
    using T = std::remove_reference_t<decltype(target)>;
    // The read stands before ok, so a bad value under one key does not stop the later keys from
    // being read.
    ok = Codec<T>::read(r[key], target, ctx) && ok;
  };
  rd("ambient", s.ambientLight);
  rd("fog", s.fog);
  rd("fogColor", s.fogColor);
  rd("fogDensity", s.fogDensity);
  rd("exposure", s.exposure);
  rd("vignette", s.vignette);
  rd("grain", s.grain);
  rd("antialias", s.antialias);
  rd("shadowDistance", s.shadowDistance);
  rd("batchCell", s.batchCell);
  if (s.batchCell < 1.0f || s.batchCell > 64.0f) {
    auto scope = ctx.field("batchCell");
    ok = ctx.fault("expected 1..64 metres") && ok;
    // A value out of range is reported but still brought into use: 100 becomes 64 and 0.2 becomes
    // 1.
    s.batchCell = std::clamp(s.batchCell, 1.0f, 64.0f);
  }
  rd("batchLevels", s.batchLevels);
  if (!std::is_sorted(s.batchLevels.begin(), s.batchLevels.end())) {
    auto scope = ctx.field("batchLevels");
    ok = ctx.fault("expected rising heights") && ok;
    std::sort(s.batchLevels.begin(), s.batchLevels.end());
  }
  return ok;
}

}  // namespace bz
