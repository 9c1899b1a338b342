/*
 * Chooses between a plain text and a localisation key, resolving the key through one function
 * shared by all text meshes.
 */
#include "engine/render/text_mesh.hpp"

#include "engine/core/field_readers.hpp"

namespace eng {

namespace {
// A function-local static is built on first use, so a resolver can be installed even during static
// initialisation.
TextMesh::KeyResolver& Resolver() {
  static TextMesh::KeyResolver resolver;
  return resolver;
}
}  // namespace

void TextMesh::SetKeyResolver(KeyResolver resolver) { Resolver() = std::move(resolver); }

void TextMesh::ReadFields(const Json& j) {
  ReadRendererFields(j);
  if (j.contains("text") && j.contains("key")) throw FieldError("key", "give \"text\" or \"key\", not both");
  text_ = ReadString(j, "text", text_);
  key_ = ReadString(j, "key", key_);
  size = ReadNonNegativeFloat(j, "size", size);
  color = ReadColor(j, "color", color);
  faceCamera = ReadBool(j, "faceCamera", faceCamera);
}

void TextMesh::SetText(std::string text) {
  text_ = std::move(text);
  key_.clear();
}

void TextMesh::SetKey(std::string key) { key_ = std::move(key); }

// Resolves again on every call, so a language change needs no refresh here.
std::string TextMesh::DisplayText() const {
  if (key_.empty()) return text_;
  return Resolver() ? Resolver()(key_) : key_;
}

}  // namespace eng
