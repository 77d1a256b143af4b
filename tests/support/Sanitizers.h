// Whether this program is built with AddressSanitizer or ThreadSanitizer.
// GCC defines __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__; clang 14 defines
// neither and answers __has_feature instead.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAMBORELLE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TAMBORELLE_SANITIZED 1
#endif
#endif
