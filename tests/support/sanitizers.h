// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TAUSCHWERK_SANITIZED is defined when the tests are built with AddressSanitizer or
// ThreadSanitizer, which slow them down and reserve much address space.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAUSCHWERK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TAUSCHWERK_SANITIZED 1
#endif
#endif
