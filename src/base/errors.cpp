/*
 * Gives any exception a kind and a message: the exception's own when it derives from Error,
 * otherwise its demangled type name and what() text.
 */
#include "base/errors.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace cw {

QString errorKind(const std::exception& e) {
  if (auto* own = dynamic_cast<const Error*>(&e)) return own->kind();
  const char* mangled = typeid(e).name();
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, so the deleter must be std::free. If it fails, the
  // mangled name is returned instead.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  return QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
}

QString errorMessage(const std::exception& e) {
  if (auto* own = dynamic_cast<const Error*>(&e)) return own->message();
  return QString::fromUtf8(e.what());
}

}  // namespace cw
