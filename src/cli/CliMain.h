#pragma once

namespace fernwick {

// The whole of fernwick-cli: parses argv with the registered subcommands and
// runs the one named. Help and the version go to standard output (exit 0);
// every usage error is reported on standard error with exit 2.
int runCli(int argc, const char* const* argv);

}  // namespace fernwick
