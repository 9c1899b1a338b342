// A named message carried by the hub, in one of two forms: a single body, or an array of
// parameters (used where a message carries more than one value). Either part may carry any value.
//
// Bodies and parameters are std::any throughout the game: a bool, int, float, std::string or an
// object pointer (Student*, GameObject*...). C string literals are stored as std::string, so a
// sender may write "abc" and a handler reads std::string. Readers must name the exact type sent
// (an int body is not read as float); a mismatch throws NotificationValueError naming the message.
#pragma once
#include <any>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace GF::MVC {

using Params = std::vector<std::any>;

// A body or parameter that is missing or of another type than the handler expects.
struct NotificationValueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace detail {
std::string TypeName(const std::type_info& type);
[[noreturn]] void ThrowWrongType(const std::string& notification, const std::string& what, const std::any& value,
                                 const std::type_info& wanted);
[[noreturn]] void ThrowMissing(const std::string& notification, const std::string& what);
}  // namespace detail

class INotification {
 public:
  virtual ~INotification() = default;
  virtual const std::string& Name() const = 0;
  // Empty in the parameter form, or when sent with no body.
  virtual const std::any& Body() const = 0;
  // Null in the body form.
  virtual const Params* Param() const = 0;
  // Never set by the game; kept so handlers of other hubs read alike.
  virtual const std::string& Type() const = 0;

  bool HasBody() const { return Body().has_value(); }
  bool HasParam() const { return Param() != nullptr; }

  // The body as T; throws NotificationValueError when there is none or it holds another type.
  template <class T>
  T BodyAs() const {
    const std::any& b = Body();
    if (!b.has_value()) detail::ThrowMissing(Name(), "body");
    if (const T* v = std::any_cast<T>(&b)) return *v;
    detail::ThrowWrongType(Name(), "body", b, typeid(T));
  }
  // The body when it holds a T, else null (bodies that are optional, like a camera size).
  template <class T>
  const T* BodyIf() const {
    return std::any_cast<T>(&Body());
  }
  // Parameter i as T; throws NotificationValueError when absent or of another type.
  template <class T>
  T ParamAt(size_t i) const {
    const Params* p = Param();
    if (!p) detail::ThrowMissing(Name(), "parameter array");
    if (i >= p->size())
      detail::ThrowMissing(Name(), "parameter " + std::to_string(i) + " (" + std::to_string(p->size()) + " given)");
    if (const T* v = std::any_cast<T>(&(*p)[i])) return *v;
    detail::ThrowWrongType(Name(), "parameter " + std::to_string(i), (*p)[i], typeid(T));
  }
};

class Notification final : public INotification {
 public:
  // Body form (an empty body means none).
  explicit Notification(std::string name, std::any body = {}, std::string type = {});
  // Parameter form.
  Notification(std::string name, Params param, std::string type = {});

  const std::string& Name() const override { return name_; }
  const std::any& Body() const override { return body_; }
  const Params* Param() const override { return param_ ? &*param_ : nullptr; }
  const std::string& Type() const override { return type_; }

 private:
  std::string name_;
  std::any body_;
  std::optional<Params> param_;
  std::string type_;
};

}  // namespace GF::MVC
