// libpqxx 6.4 leaks the result of a statement that fails because the database dropped the
// connection (only in that path, a couple of KiB each time). The outage test does exactly that,
// so the leak checker is told to look away from allocations made under libpqxx.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpqxx-6.4.so\n"; }
