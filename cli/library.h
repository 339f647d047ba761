// The command line sits on the client library (uo/) and the cores (core/),
// and speaks their names as its own.
#pragma once

namespace wendrak::uo {}

namespace wendrak::cli {
using namespace wendrak::uo;
}  // namespace wendrak::cli
