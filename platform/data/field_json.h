#pragma once
// Field values in scene data: reading JSON into any registered field (platform/core/registry.h)
// and writing it back. A value of the wrong shape is refused with one fault in the
// LoadContext (file, object path, field) and leaves the field as it was.
#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "platform/data/load_context.h"

namespace bz {

using Json = nlohmann::json;

// A value of `type` stored at `at`.
bool readValue(const FieldType& type, void* at, const Json& j, LoadContext& ctx);
Json writeValue(const FieldType& type, const void* at);

// A registered field of a component, or of a record (`record` points at the record).
bool readField(const FieldInfo& f, Component* owner, const Json& j, LoadContext& ctx);
bool readField(const FieldInfo& f, void* record, const Json& j, LoadContext& ctx);
Json writeField(const FieldInfo& f, const Component* owner);
Json writeField(const FieldInfo& f, const void* record);

// The reader and writer of a FieldKind::Custom type, registered once by the layer that owns
// the type (from a static initialiser). The reader logs its faults in ctx.
using FieldReader = bool (*)(void* at, const Json& j, LoadContext& ctx);
using FieldWriter = Json (*)(const void* at);
void registerFieldCodec(std::type_index type, FieldReader read, FieldWriter write);

// Typed reading and writing for engine code with data files of its own (materials, settings).
template <class T> struct Codec {
  static bool read(const Json& j, T& v, LoadContext& ctx) { return readValue(fieldType<T>(), &v, j, ctx); }
  static Json write(const T& v) { return writeValue(fieldType<T>(), &v); }
};

// Exactly `n` numbers, as a vector or a position is written.
bool readFloats(const Json& j, float* out, int n, LoadContext& ctx);

}  // namespace bz
