// The browser engine's own library frees some objects with a sized delete
// that does not match its allocation; that is outside our code and cannot be
// mended here, so under AddressSanitizer this one program does not report it.
// Every other check stays on, and options given in ASAN_OPTIONS still apply.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CW_ASAN_ON 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CW_ASAN_ON 1
#endif

#ifdef CW_ASAN_ON
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif
