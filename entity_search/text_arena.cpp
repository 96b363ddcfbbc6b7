/*
 * Hands out runs of characters and tokens from large blocks by moving a cursor, so many texts
 * share few allocations. When a block lacks room, filling moves on to a later one and the rest of
 * the old one stays unused until reset. commitChars must come before the next reserveChars,
 * because it can give back only the end of the latest reservation.
 */
#include "entity_search/text_arena.h"

#include <algorithm>

namespace entity_search::detail {

namespace {
constexpr std::size_t kCharBlock = 1 << 18;
constexpr std::size_t kTokenBlock = 1 << 15;
}  // namespace

template <typename U>
U* TextArena::take(Pool<U>& pool, std::size_t n, std::size_t blockSize) {
  if (n > pool.left) {
    // Move on to the next spare block that is large enough, or add one.
    std::size_t next = pool.cursor ? pool.current + 1 : 0;
    while (next < pool.blocks.size() && pool.blocks[next].size < n) ++next;
    if (next >= pool.blocks.size()) {
      // A request larger than the usual block gets a block of its own size.
      const std::size_t size = std::max(n, blockSize);
      pool.blocks.push_back({std::make_unique_for_overwrite<std::byte[]>(size * sizeof(U)), size});
      next = pool.blocks.size() - 1;
    }
    pool.current = next;
    pool.cursor = reinterpret_cast<U*>(pool.blocks[next].bytes.get());
    pool.left = pool.blocks[next].size;
  }
  U* out = pool.cursor;
  pool.cursor += n;
  pool.left -= n;
  return out;
}

template <typename U>
void TextArena::rewind(Pool<U>& pool) {
  pool.current = 0;
  // The null cursor tells take to start again at block 0 instead of after the current one.
  pool.cursor = nullptr;
  pool.left = 0;
}

char16_t* TextArena::reserveChars(std::size_t n) {
  char16_t* out = take(chars_, n, kCharBlock);
  reserved_ = n;
  return out;
}

void TextArena::commitChars(std::size_t used) {
  // With 10 reserved and 4 used, 6 go back; a used count above the reservation gives back nothing.
  const std::size_t back = reserved_ - std::min(used, reserved_);
  chars_.cursor -= back;
  chars_.left += back;
  reserved_ = 0;
}

SearchToken* TextArena::tokens(std::size_t n) { return take(tokens_, n, kTokenBlock); }

// Texts handed out earlier must be done with: later requests write over the same blocks.
void TextArena::reset() {
  rewind(chars_);
  rewind(tokens_);
  reserved_ = 0;
}

std::size_t TextArena::heldBytes() const {
  std::size_t total = 0;
  for (const auto& b : chars_.blocks) total += b.size * sizeof(char16_t);
  for (const auto& b : tokens_.blocks) total += b.size * sizeof(SearchToken);
  return total;
}

}  // namespace entity_search::detail
