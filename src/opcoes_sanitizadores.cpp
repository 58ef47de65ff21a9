// Linked into every executable of a sanitizer build (QPC80_SANITIZADORES),
// so tests, tools and fuzz targets stop on the first report without any
// environment. Variables such as ASAN_OPTIONS still override these.

extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Third-party leaks only, by library name. fontconfig keeps its
// configuration for the life of the process (loaded by poppler when the
// tests read a certificate back).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
