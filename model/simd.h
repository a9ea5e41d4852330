// Whether the core's hand-written x86-64 vector paths are compiled in. Everywhere else, and in
// a build configured with QUORVEL_FORCE_SCALAR (which keeps the plain paths tested on x86-64
// too), the same functions run on plain C++. Only code_page.cpp and utf8_simd.cpp use this.
#pragma once

#if defined(__x86_64__) && !defined(QUORVEL_FORCE_SCALAR)
#define QUORVEL_X86_SIMD 1
#else
#define QUORVEL_X86_SIMD 0
#endif
