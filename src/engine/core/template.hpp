// Object templates: one JSON tree format for scenes and bundle assets
//   {name, active, layer, tag, transform:{position,rotation,scale}, components:[{type, ...}], children:[...]}
// and the registry that maps a component type name to a factory reading its fields.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/field_readers.hpp"
#include "engine/core/json.hpp"
#include "engine/core/math.hpp"

namespace eng {

class GameObject;
class Transform;

struct TemplateError {
  std::string file;
  std::string objectPath;
  std::string field;
  std::string message;
  std::string What() const;
};

template <class T>
concept ReadsFields = requires(T t, const Json& j) { t.ReadFields(j); };

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>(const Json& fields)>;
  static ComponentRegistry& Global();

  void Register(const std::string& type, Factory factory) { factories_[type] = std::move(factory); }
  // T is default constructible; its ReadFields(const Json&) is called when it has one.
  template <class T>
  void Register(const std::string& type) {
    Register(type, [](const Json& fields) -> std::unique_ptr<Component> {
      auto c = std::make_unique<T>();
      if constexpr (ReadsFields<T>) c->ReadFields(fields);
      return c;
    });
  }
  bool Has(const std::string& type) const { return factories_.count(type) > 0; }
  const Factory* Get(const std::string& type) const {
    auto it = factories_.find(type);
    return it == factories_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Factory> factories_;
};

// A parsed template; copies share the tree.
class Template {
 public:
  Template() = default;
  Template(std::shared_ptr<const Json> root, std::string sourceName)
      : root_(std::move(root)), source_(std::move(sourceName)) {}
  static std::optional<Template> Parse(const std::string& text, const std::string& sourceName, TemplateError* error);
  static std::optional<Template> Load(const std::string& filePath, TemplateError* error);

  bool Valid() const { return root_ != nullptr; }
  const Json& Root() const { return *root_; }
  const std::shared_ptr<const Json>& RootPtr() const { return root_; }
  const std::string& SourceName() const { return source_; }
  std::string Name() const;

 private:
  std::shared_ptr<const Json> root_;
  std::string source_;
};

// Builds the tree, then runs Awake/OnEnable for the whole tree at once. Returns null and fills
// error (and logs) when a component type is unknown or a field is malformed; nothing is left behind.
// The root is named "Name(Clone)" unless keepName.
GameObject* Instantiate(const Template& t, Transform* parent = nullptr, TemplateError* error = nullptr,
                        bool keepName = false);
// Same, from one node of a larger tree (scenes).
GameObject* InstantiateNode(const std::shared_ptr<const Json>& node, const std::string& sourceName,
                            Transform* parent, TemplateError* error, bool keepName);

}  // namespace eng
