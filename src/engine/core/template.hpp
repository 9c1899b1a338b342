// Object templates: one JSON tree format for scenes and bundle assets
//   {name, active, layer, tag, transform:{position,rotation,scale}, components:[{type, ...}], children:[...]}
// and the registry that maps a component type name to a factory reading its fields.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <typeinfo>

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

// Each component type name belongs to one registration, known by the source file that made it and
// the C++ type it makes. The same registration made again (a library's registration function
// called once more) changes nothing; another one under a taken name, from another file or of
// another type, is refused with ComponentRegistry::Conflict naming both.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>(const Json& fields)>;
  struct Conflict : std::logic_error {
    using std::logic_error::logic_error;
  };
  static ComponentRegistry& Global();

  // made is the C++ type the factory makes (typeid(void) when unknown).
  void Register(const std::string& type, Factory factory, const std::type_info& made = typeid(void),
                std::source_location where = std::source_location::current());
  // T is default constructible; its ReadFields(const Json&) is called when it has one.
  template <class T>
  void Register(const std::string& type, std::source_location where = std::source_location::current()) {
    Register(
        type,
        [](const Json& fields) -> std::unique_ptr<Component> {
          auto c = std::make_unique<T>();
          if constexpr (ReadsFields<T>) c->ReadFields(fields);
          return c;
        },
        typeid(T), where);
  }
  bool Has(const std::string& type) const { return entries_.count(type) > 0; }
  const Factory* Get(const std::string& type) const {
    auto it = entries_.find(type);
    return it == entries_.end() ? nullptr : &it->second.factory;
  }
  // "engine/ui/register_ui.cpp:27 (eng::Button)": who registered the name; empty when none did.
  std::string Registrant(const std::string& type) const;

 private:
  struct Entry {
    Factory factory;
    const std::type_info* made;
    std::string file;
    unsigned line;
  };
  static std::string Describe(const Entry& e);
  std::map<std::string, Entry> entries_;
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
