// Owning an ICU converter: every converter the core opens is closed through this.
#pragma once

#include <unicode/ucnv.h>

#include <memory>

namespace quorvel {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using UniqueConverter = std::unique_ptr<UConverter, ConverterCloser>;

// The converter ICU knows by `name`, or null with `err` set to the reason.
inline UniqueConverter OpenConverter(const char* name, UErrorCode& err) {
  UniqueConverter converter(ucnv_open(name, &err));
  if (U_FAILURE(err)) converter.reset();
  return converter;
}

}  // namespace quorvel
