/*
 * Turns a name into a surface description, from a JSON file first and a procedural texture name
 * second. The provider installed at the end hands asset lookups to loadMaterial, which parses the
 * file and passes the object to read. Reading is tolerant: a fault is logged and lowers the
 * result, while the properties that did parse stay in place.
 */
#include "platform/render/material.h"

#include "platform/core/untrusted.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/data/field_json.h"
#include "platform/data/json_read.h"
#include "platform/data/load_context.h"
#include "platform/render/texture.h"

namespace bz {

void Material::setColor(std::string_view p, const Color& c) {
  if (p == "_Color") color = c;
  else if (p == "_EmissionColor") emission = c;
  else extraColors[std::string(p)] = c;
}

// An unknown name gives black, the same as a property set to black; hasProperty tells the two
// apart.
Color Material::getColor(std::string_view p) const {
  if (p == "_Color") return color;
  if (p == "_EmissionColor") return emission;
  auto it = extraColors.find(p);
  return it != extraColors.end() ? it->second : Color::black();
}

bool Material::hasProperty(std::string_view p) const {
  return p == "_Color" || p == "_EmissionColor" || extraColors.count(p) > 0;
}

bool Material::read(const nlohmann::json& j, const std::string& file) {
  LoadContext ctx;
  ctx.file = file;
  ctx.component = "Material";
  if (!j.is_object()) return ctx.fault("a material is a JSON object");
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    auto scope = ctx.field(k);
    const auto& v = it.value();
    // The read stands left of "&& ok" so that it still runs after an earlier property has failed;
    // the other way round, one fault would skip every later property.
    if (k == "color" || k == "_Color") ok = Codec<Color>::read(v, color, ctx) && ok;
    else if (k == "emission" || k == "_EmissionColor") ok = Codec<Color>::read(v, emission, ctx) && ok;
    else if (k == "texture") ok = Codec<std::string>::read(v, texture, ctx) && ok;
    else if (k == "tiling") ok = Codec<Vec2>::read(v, tiling, ctx) && ok;
    else if (k == "smoothness") ok = Codec<float>::read(v, smoothness, ctx) && ok;
    else if (k == "bump") ok = Codec<float>::read(v, bump, ctx) && ok;
    else if (k == "unlit") ok = Codec<bool>::read(v, unlit, ctx) && ok;
    else if (k == "colors" && v.is_object()) {
      for (auto c = v.begin(); c != v.end(); ++c) {
        // Read into a temporary first, so a colour that fails to parse adds no entry and
        // overwrites none.
        Color col;
        auto inner = ctx.field(c.key());
        if (Codec<Color>::read(c.value(), col, ctx)) setColor(c.key(), col);
        else ok = false;
      }
    } else ok = ctx.fault("unknown material property") && ok;
  }
  if (!texture.empty() && !isProceduralTexture(texture)) {
    // The picture is loaded only to find out now whether it can be; the pixels are dropped, and
    // the texture name is kept even when this fails.
    ImageData probe;
    if (!loadImageFile(texture, probe)) ok = ctx.fault("no procedural texture or picture \"" + texture + "\"") && ok;
  }
  return ok;
}

// Copied field by field, so a field added to Material must be added here too, or clones silently
// get its default.
std::unique_ptr<Material> Material::clone() const {
  auto m = std::make_unique<Material>();
  m->name = name;
  m->color = color;
  m->emission = emission;
  m->texture = texture;
  m->tiling = tiling;
  m->smoothness = smoothness;
  m->bump = bump;
  m->unlit = unlit;
  m->extraColors = extraColors;
  return m;
}

std::unique_ptr<Material> loadMaterial(std::string_view name) {
  std::string file = assetPath("materials/" + std::string(name) + ".json");
  std::string text;
  // A name with a slash never reaches the disk, which keeps lookups inside the materials folder.
  // Files are read up to 1 << 20 bytes (1 MiB); one that can't be read falls through to the
  // procedural names below.
  if (name.find('/') == std::string_view::npos && readBounded(file, text, ReadLimits{1 << 20}) == ReadResult::Ok) {
    auto m = std::make_unique<Material>();
    m->name = std::string(name);
    nlohmann::json j;
    std::string err;
    if (!parseJsonText(text, j, err)) {
      LoadContext ctx;
      ctx.file = file;
      ctx.fault(err);
      return m;   // a broken file still gives a (white) material so the scene draws
    }
    // The result is ignored on purpose: a material with some bad properties is still returned with
    // the good ones.
    m->read(j, file);
    return m;
  }
  if (isProceduralTexture(name)) {
    auto m = std::make_unique<Material>();
    m->name = std::string(name);
    m->texture = std::string(name);
    return m;
  }
  return nullptr;
}

void installMaterialProvider() {
  Assets::setProvider<Material>([](std::string_view n) { return loadMaterial(n); });
}

}  // namespace bz
