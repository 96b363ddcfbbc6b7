#include "entity_search/text_arena.h"

#include <algorithm>

namespace entity_search::detail {

namespace {
constexpr std::size_t kCharBlock = 1 << 16;
constexpr std::size_t kTokenBlock = 1 << 12;
}  // namespace

template <typename U>
U* TextArena::take(Pool<U>& pool, std::size_t n, std::size_t blockSize) {
  if (n > pool.left) {
    const std::size_t size = std::max(n, blockSize);
    pool.blocks.push_back(std::make_unique_for_overwrite<U[]>(size));
    pool.cursor = pool.blocks.back().get();
    pool.left = size;
  }
  U* out = pool.cursor;
  pool.cursor += n;
  pool.left -= n;
  return out;
}

char16_t* TextArena::reserveChars(std::size_t n) {
  char16_t* out = take(chars_, n, kCharBlock);
  reserved_ = n;
  return out;
}

void TextArena::commitChars(std::size_t used) {
  const std::size_t back = reserved_ - std::min(used, reserved_);
  chars_.cursor -= back;
  chars_.left += back;
  reserved_ = 0;
}

SearchToken* TextArena::tokens(std::size_t n) { return take(tokens_, n, kTokenBlock); }

}  // namespace entity_search::detail
