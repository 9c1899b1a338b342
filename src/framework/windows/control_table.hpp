// A window's controls, bound from one table of (field, member): each row names the template
// field that may give the control's path below the window (the field's name is the default
// path) and the member it fills. The window fills the table once in its constructor; reading
// the template fields and binding at wake-up are then the same for every window.
//   ControlTable controls;
//   controls.Add("imgProgress", imgProgress_).Add("txtLoading", txtLoading_, ControlTable::kOptional);
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"

namespace GF {

class ControlTable {
 public:
  static constexpr bool kOptional = false;

  template <class T>
  ControlTable& Add(std::string field, T*& member, bool required = true) {
    std::string path = field;
    return Add(std::move(field), std::move(path), member, required);
  }
  template <class T>
  ControlTable& Add(std::string field, eng::Ref<T>& member, bool required = true) {
    std::string path = field;
    return Add(std::move(field), std::move(path), member, required);
  }
  // With a default path other than the field's name.
  template <class T>
  ControlTable& Add(std::string field, std::string defaultPath, T*& member, bool required = true) {
    return AddRow(std::move(field), std::move(defaultPath), required, [&member](eng::GameObject* go) {
      member = Lookup<T>(go);
      return member != nullptr;
    });
  }
  template <class T>
  ControlTable& Add(std::string field, std::string defaultPath, eng::Ref<T>& member, bool required = true) {
    return AddRow(std::move(field), std::move(defaultPath), required, [&member](eng::GameObject* go) {
      member = Lookup<T>(go);
      return member.Get() != nullptr;
    });
  }

  // Paths the template gives: a string field per row; throws eng::FieldError on another kind.
  void ReadFields(const eng::Json& fields);
  // Finds every row's control below root (inactive ones too). Logs one error naming the window
  // and every required control that is missing; false then. Optional ones stay null quietly.
  bool Bind(eng::GameObject& root, std::string_view window) const;

  const std::string& PathOf(std::string_view field) const;

 private:
  struct Row {
    std::string field;
    std::string path;
    bool required;
    std::function<bool(eng::GameObject*)> bind;
  };
  template <class T>
  static T* Lookup(eng::GameObject* go) {
    if constexpr (std::is_same_v<T, eng::GameObject>)
      return go;
    else
      return go ? go->GetComponent<T>() : nullptr;
  }
  ControlTable& AddRow(std::string field, std::string path, bool required, std::function<bool(eng::GameObject*)> bind);

  std::vector<Row> rows_;
};

}  // namespace GF
