/*
 * Tests a condition at run time, whether or not NDEBUG is defined, and aborts after printing the
 * place and the failed expression to stderr.
 */
#pragma once
// Programmer mistakes stop the program with a message that names the fix.

#include <cstdio>
#include <cstdlib>

// The do/while (0) makes the expansion a single statement, so it also works in an unbraced
// if/else; message feeds a %s, so it must be a C string, and it is evaluated only on failure.
#define SALON_ASSERT(cond, message)                                                          \
  do {                                                                                       \
    if (!(cond)) {                                                                           \
      std::fprintf(stderr, "%s:%d: assertion failed: %s\n  %s\n", __FILE__, __LINE__, #cond, \
                   message);                                                                 \
      std::abort();                                                                          \
    }                                                                                        \
  } while (0)
