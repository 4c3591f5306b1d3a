/*
 * Ends the program after printing the type's readable name to stderr, or its raw name when
 * demangling gives no result.
 */
#include "engine/Ref.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

namespace engine {

void UseOfRemoved(const std::type_info& type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::fprintf(stderr, "hexfray: internal error: use of a removed or empty reference to %s\n",
               status == 0 && readable ? readable : type.name());
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
