// Under ThreadSanitizer: glibc guards its time-zone state with a lock of its
// own that the sanitizer cannot see, so every mktime() on two threads (the
// zip library converts entry times with it) looks like a race.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
    return "race:tzset_internal\n";
}
#endif
