#include "engine/render/embedded_font.h"

// The assembler copies the file's bytes into read-only data; SALON_FONT_FILE is the font the
// build found (CMakeLists.txt), and the object is rebuilt when that file changes.
#ifndef SALON_FONT_FILE
#error "SALON_FONT_FILE must name the TrueType file to build in"
#endif

#ifdef __wasm__
// WebAssembly objects name a data section's flags in their own syntax, and every data symbol
// needs a size.
asm(".section .rodata.salon_embedded_font,\"\",@\n"
    ".p2align 4\n"
    ".globl salon_embedded_font_start\n"
    "salon_embedded_font_start:\n"
    ".incbin \"" SALON_FONT_FILE
    "\"\n"
    ".size salon_embedded_font_start, . - salon_embedded_font_start\n"
    ".globl salon_embedded_font_end\n"
    "salon_embedded_font_end:\n"
    ".byte 0\n"
    ".size salon_embedded_font_end, 1\n");
#else
asm(".section .rodata\n"
    ".balign 16\n"
    ".global salon_embedded_font_start\n"
    "salon_embedded_font_start:\n"
    ".incbin \"" SALON_FONT_FILE
    "\"\n"
    ".global salon_embedded_font_end\n"
    "salon_embedded_font_end:\n"
    ".byte 0\n"
    ".previous\n");
#endif

extern "C" const unsigned char salon_embedded_font_start[];
extern "C" const unsigned char salon_embedded_font_end[];

namespace salon::engine {

std::span<const unsigned char> embedded_font_ttf() {
  return {salon_embedded_font_start, salon_embedded_font_end};
}

}  // namespace salon::engine
