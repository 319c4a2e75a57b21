#pragma once

// The checks of the Win32 test programs that run under Wine (plain Win32, no QtTest there): a
// failed check prints its place and counts; the program reports the count at its end.

#include <cstdio>

inline int g_failures = 0;

#define CHECK(condition)                                                                       \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::printf("  FAILED %s:%d: %s\n", __FILE__, __LINE__, #condition);              \
            ++g_failures;                                                                      \
        }                                                                                      \
    } while (0)
