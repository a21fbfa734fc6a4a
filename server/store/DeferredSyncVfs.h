// A SQLite file system for the store's one writing connection whose commits leave the flush of the
// write-ahead log to the store: the store flushes once for many commits and answers a write only
// after the flush that covers its commit. Every other flush of that connection is done at once
// where SQLite asks for it (the log's header after a restart of the log, the database file), so the
// log never holds new frames behind a header that is not yet on the disk.
#pragma once

namespace dtserver {

// The name to open the writing connection with (sqlite3_open_v2's zVfs); registered on the first
// call, over the default file system.
const char* deferredSyncVfs();

}  // namespace dtserver
