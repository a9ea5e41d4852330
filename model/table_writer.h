// Lays out a model as `.std` bytes. Where the bytes go is up to the sink: a file being
// replaced, or memory. The string area is appended first, after seeking past the header and
// item table, which are written last, once every text's offset is known.
#pragma once

#include "model/byte_sink.h"

namespace quorvel {

class TMainFile;
struct TSaveOptions;

// Throws when a write fails or the model holds fewer entries than its count.
void WriteTable(const TMainFile& file, bool toASCII, const TSaveOptions& options, ByteSink& sink);

}  // namespace quorvel
