#!/usr/bin/env python3
"""Makes ISA-L's portable aliases agree with the functions they forward to.

igzip_base_aliases.c declares four functions with prototypes that differ from their
definitions (and from what their callers declare). Native linkers accept that; WebAssembly
calls are checked against the callee's type, so the optimiser rejects the build. Idempotent:
a file already mended is left as it is.
"""
import sys

MENDS = [
    # adler32_base takes a 32-bit length and a non-const buffer.
    ("uint32_t adler32_base(uint32_t init, const unsigned char *buf, uint64_t len);",
     "uint32_t adler32_base(uint32_t init, uint8_t *buf, uint32_t len);"),
    ("return adler32_base(init, buf, len);",
     "return adler32_base(init, (uint8_t *)buf, (uint32_t)len);"),
    # set_long_icf_fg(_base) take the position and size, not an end pointer and level buffer.
    ("void set_long_icf_fg_base(uint8_t * next_in, uint8_t * end_in,\n"
     "\t\t\t  struct deflate_icf *match_lookup, struct level_buf *level_buf);",
     "void set_long_icf_fg_base(uint8_t * next_in, uint64_t processed, uint64_t input_size,\n"
     "\t\t\t  struct deflate_icf *match_lookup);"),
    ("void set_long_icf_fg(uint8_t * next_in, uint8_t * end_in,\n"
     "\t\t     struct deflate_icf *match_lookup, struct level_buf *level_buf)\n"
     "{\n"
     "\tset_long_icf_fg_base(next_in, end_in, match_lookup, level_buf);",
     "void set_long_icf_fg(uint8_t * next_in, uint64_t processed, uint64_t input_size,\n"
     "\t\t     struct deflate_icf *match_lookup)\n"
     "{\n"
     "\tset_long_icf_fg_base(next_in, processed, input_size, match_lookup);"),
    # gen_icf_map_h1_base returns how much it mapped; its caller passes a 32-bit size.
    ("void gen_icf_map_h1_base(struct isal_zstream *stream,",
     "uint64_t gen_icf_map_h1_base(struct isal_zstream *stream,"),
    ("void gen_icf_map_lh1(struct isal_zstream *stream,\n"
     "\t\t     struct deflate_icf *matches_icf_lookup, uint64_t input_size)\n"
     "{\n"
     "\tgen_icf_map_h1_base(stream, matches_icf_lookup, input_size);",
     "uint64_t gen_icf_map_lh1(struct isal_zstream *stream,\n"
     "\t\t     struct deflate_icf *matches_icf_lookup, uint32_t input_size)\n"
     "{\n"
     "\treturn gen_icf_map_h1_base(stream, matches_icf_lookup, input_size);"),
]

path = sys.argv[1]
with open(path) as f:
    text = f.read()
for old, new in MENDS:
    if new in text:
        continue
    if old not in text:
        sys.exit(f"{path}: expected text not found (another ISA-L version?):\n{old}")
    text = text.replace(old, new, 1)
with open(path, "w") as f:
    f.write(text)
