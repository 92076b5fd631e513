// The standard input, output and error a subcommand runs with.
#pragma once

// Opens /dev/null, for reading only, in place of each of standard input, output
// and error that the caller left closed. Otherwise the next file opened (the
// database's lock, a new database) would take the stream's number and receive what
// is written to the stream; this way a write to a closed output fails and is
// reported, and a closed input reads as empty.
void occupyClosedStandardStreams();
