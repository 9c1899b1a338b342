/*
 * Builds the messages the hub carries and words the errors raised when a value is missing or of
 * another type. Both constructors pass their values through one text conversion, so the type a
 * reader must name does not depend on which form was sent. The throwing helpers are ordinary
 * functions that the header's templates call on their failure paths.
 */
#include "framework/hub/notification.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace GF::MVC {
namespace {

// String literals arrive as const char*; handlers read strings as std::string.
std::any NormaliseText(std::any v) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing, so a value that is
  // not text reaches the last return unchanged. A null char pointer becomes an empty string,
  // because std::string must not be built from null.
  if (const char* const* s = std::any_cast<const char*>(&v)) return std::string(*s ? *s : "");
  if (char* const* s = std::any_cast<char*>(&v)) return std::string(*s ? *s : "");
  return v;
}

}  // namespace

namespace detail {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter; if it fails,
  // the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void ThrowWrongType(const std::string& notification, const std::string& what, const std::any& value,
                    const std::type_info& wanted) {
  throw NotificationValueError("notification '" + notification + "': the " + what + " holds " +
                               TypeName(value.type()) + ", not " + TypeName(wanted));
}

void ThrowMissing(const std::string& notification, const std::string& what) {
  throw NotificationValueError("notification '" + notification + "' has no " + what);
}

}  // namespace detail

Notification::Notification(std::string name, std::any body, std::string type)
    : name_(std::move(name)), body_(NormaliseText(std::move(body))), type_(std::move(type)) {}

Notification::Notification(std::string name, Params param, std::string type)
    : name_(std::move(name)), param_(std::move(param)), type_(std::move(type)) {
  // The initialiser has already filled param_, so even an empty list counts as the parameter form.
  for (auto& p : *param_) p = NormaliseText(std::move(p));
}

}  // namespace GF::MVC
