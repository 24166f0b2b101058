/*
 * Walks a raw deflate stream block by block, without producing its output, to learn where the
 * final block's header sits and where the data ends, then edits those two places. Code lengths
 * become lookup tables, and the symbols found through them are only stepped over. Each check that
 * can refuse the stream comes before the first write, so a refused stream is left as it was.
 */
#include "engine/render/deflate_join.h"

#include <array>
#include <memory>

namespace salon::engine {
namespace {

// Extra bits after each length symbol (257-285) and each distance symbol (0-29).
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int kMaxBits = 15;

class Bits {
 public:
  // Keeps a pointer, not a copy: nothing may be read through it once the vector behind it is
  // resized.
  Bits(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The next n (up to 24) bits, least significant first, without taking them.
  [[nodiscard]] std::uint32_t peek(int n) const {
    // Four bytes are loaded and up to 7 bits shifted out, so at least 25 remain. Bytes past the
    // end read as zero, which lets a lookahead reach beyond the last symbol.
    const std::size_t at = pos_ >> 3;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
      if (at + i < size_) v |= std::uint32_t{data_[at + i]} << (8 * i);
    return (v >> (pos_ & 7)) & ((1u << n) - 1);
  }
  std::uint32_t take(int n) {
    const std::uint32_t v = peek(n);
    pos_ += static_cast<std::size_t>(n);
    return v;
  }
  void skip(std::size_t n) { pos_ += n; }
  void to_byte() { pos_ = (pos_ + 7) & ~std::size_t{7}; }
  [[nodiscard]] std::size_t pos() const { return pos_; }
  // Reading and skipping do not stop at the end, so callers ask this afterwards.
  [[nodiscard]] bool overrun() const { return pos_ > size_ * 8; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A canonical Huffman code as a table over the next kMaxBits bits: symbol | length << 9, 0
// where no code matches.
class Code {
 public:
  bool build(const std::uint8_t* lengths, int count) {
    int per_length[kMaxBits + 1] = {};
    for (int s = 0; s < count; ++s) ++per_length[lengths[s]];
    // Length 0 marks an unused symbol; counting those would shift the first code of length 1.
    per_length[0] = 0;
    int next[kMaxBits + 1] = {};
    int code = 0;
    for (int l = 1; l <= kMaxBits; ++l) {
      // First code of each length: lengths {1, 2, 2} give 0 for length 1 and (0 + 1) << 1 = 2 for
      // length 2, hence the codes 0, 10 and 11.
      code = (code + per_length[l - 1]) << 1;
      next[l] = code;
      if (next[l] + per_length[l] > (1 << l)) return false;  // oversubscribed
    }
    table_.fill(0);
    for (int s = 0; s < count; ++s) {
      const int l = lengths[s];
      if (l == 0) continue;
      int c = next[l]++, reversed = 0;
      // Huffman codes arrive highest bit first but peek puts the earliest bit lowest, so the code
      // is reversed. Code 10 becomes index 01, and every index ending in those bits (1, 5, 9, ...)
      // gets the entry.
      for (int i = 0; i < l; ++i, c >>= 1) reversed = (reversed << 1) | (c & 1);
      for (int i = reversed; i < (1 << kMaxBits); i += 1 << l)
        table_[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(s | (l << 9));
    }
    return true;
  }
  // The next symbol, or -1 for bits no code starts.
  int decode(Bits& in) const {
    const std::uint16_t e = table_[in.peek(kMaxBits)];
    if (e == 0) return -1;
    // The peek took in 15 bits whatever the symbol's length; only the code's own bits are
    // consumed.
    in.skip(e >> 9);
    return e & 511;
  }

 private:
  std::array<std::uint16_t, 1 << kMaxBits> table_{};
};

// Walks one Huffman-coded block's symbols up to its end.
bool skip_symbols(Bits& in, const Code& lit, const Code& dist) {
  for (;;) {
    const int s = lit.decode(in);
    // The overrun check also ends the loop: past the end the bits read as zeros, which could
    // decode as literals forever.
    if (s < 0 || s > 285 || in.overrun()) return false;
    if (s == 256) return true;
    if (s < 256) continue;
    // Only the number of extra bits matters here, not their value: symbol 265 skips
    // kLengthExtra[8], one bit.
    in.skip(kLengthExtra[s - 257]);
    const int d = dist.decode(in);
    if (d < 0 || d >= 30) return false;
    in.skip(kDistanceExtra[d]);
  }
}

bool read_dynamic_codes(Bits& in, Code& lit, Code& dist) {
  const int lit_count = static_cast<int>(in.take(5)) + 257;
  const int dist_count = static_cast<int>(in.take(5)) + 1;
  const int length_codes = static_cast<int>(in.take(4)) + 4;
  // The lengths arrive in this order, and symbols the stream leaves out keep length 0.
  constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  std::uint8_t code_lengths[19] = {};
  for (int i = 0; i < length_codes; ++i)
    code_lengths[kOrder[i]] = static_cast<std::uint8_t>(in.take(3));
  Code lengths_code;
  if (!lengths_code.build(code_lengths, 19)) return false;
  std::uint8_t lengths[286 + 32] = {};
  const int total = lit_count + dist_count;
  for (int i = 0; i < total;) {
    const int s = lengths_code.decode(in);
    if (s < 0 || in.overrun()) return false;
    if (s < 16) {
      lengths[i++] = static_cast<std::uint8_t>(s);
      continue;
    }
    int repeat = 0;
    std::uint8_t value = 0;
    if (s == 16) {
      // Symbol 16 repeats the previous length, so it cannot come first.
      if (i == 0) return false;
      value = lengths[i - 1];
      repeat = 3 + static_cast<int>(in.take(2));
    } else if (s == 17) {
      repeat = 3 + static_cast<int>(in.take(3));
    } else {
      repeat = 11 + static_cast<int>(in.take(7));
    }
    if (i + repeat > total) return false;
    while (repeat-- > 0) lengths[i++] = value;
  }
  return lit.build(lengths, lit_count) && dist.build(lengths + lit_count, dist_count);
}

}  // namespace

bool make_joinable(std::vector<std::uint8_t>& stream, std::size_t& size) {
  if (size > stream.size()) return false;
  Bits in(stream.data(), size);
  // Both codes are large tables: built once per call, rebuilt per block.
  auto lit = std::make_unique<Code>();
  auto dist = std::make_unique<Code>();
  std::size_t final_header = 0;
  for (bool last = false; !last;) {
    // Overwritten for each block, so after the loop it is the bit position of the last one's
    // header.
    final_header = in.pos();
    last = in.take(1) != 0;
    const std::uint32_t type = in.take(2);
    if (type == 0) {
      in.to_byte();
      const std::uint32_t length = in.take(16), check = in.take(16);
      // The second field must be the first one's complement.
      if ((length ^ check) != 0xffffu) return false;
      in.skip(std::size_t{length} * 8);
    } else if (type == 1) {
      std::uint8_t lengths[288 + 30];
      for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
      for (int s = 288; s < 288 + 30; ++s) lengths[s] = 5;
      if (!lit->build(lengths, 288) || !dist->build(lengths + 288, 30)) return false;
      if (!skip_symbols(in, *lit, *dist)) return false;
    } else if (type == 2) {
      if (!read_dynamic_codes(in, *lit, *dist) || !skip_symbols(in, *lit, *dist)) return false;
    } else {
      return false;
    }
    if (in.overrun()) return false;
  }
  // The final block is final no more; after its end, an empty stored block (three zero
  // bits, zero padding to the byte, then length 0 and its complement).
  const std::size_t end = in.pos();
  stream[final_header >> 3] &= static_cast<std::uint8_t>(~(1u << (final_header & 7)));
  // Rounds the end plus three header bits up to a byte: end = 13 gives 23 >> 3 = 2, so the length
  // fields fill bytes 2 to 5 and size becomes 6.
  const std::size_t aligned = (end + 3 + 7) >> 3;
  if (stream.size() < aligned + 4) stream.resize(aligned + 4);
  // Keeps the data bits below the end and zeroes the rest of the byte; with end = 13 the low five
  // bits stay.
  stream[end >> 3] &= static_cast<std::uint8_t>((1u << (end & 7)) - 1);
  // Needed when the header spills over: with end = 15, two of its bits fall in byte 2 and aligned
  // is 3.
  for (std::size_t i = (end >> 3) + 1; i < aligned; ++i) stream[i] = 0;
  stream[aligned] = 0;
  stream[aligned + 1] = 0;
  stream[aligned + 2] = 0xff;
  stream[aligned + 3] = 0xff;
  size = aligned + 4;
  return true;
}

}  // namespace salon::engine
