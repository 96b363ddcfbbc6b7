#pragma once
// Bump storage for the prepared texts of one ranking call: texts the cache does not keep are built here,
// so a ranking over tens of thousands of names makes a handful of allocations, not one per name.
// Pointers handed out stay valid until the arena is destroyed.
#include <cstddef>
#include <memory>
#include <vector>

#include "entity_search/prepared_text.h"

namespace entity_search::detail {

class TextArena {
 public:
  TextArena() = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  // Room for at most n characters; give back what was not used with commitChars.
  char16_t* reserveChars(std::size_t n);
  void commitChars(std::size_t used);
  // Room for n tokens, not yet constructed: the caller constructs each one.
  SearchToken* tokens(std::size_t n);
  // Forget every text but keep the blocks for the next call.
  void reset();
  std::size_t heldBytes() const;

 private:
  template <typename U>
  struct Pool {
    struct Block {
      std::unique_ptr<std::byte[]> bytes;
      std::size_t size;  // in units of U
    };
    std::vector<Block> blocks;
    std::size_t current = 0;  // the block being filled; later ones are spare
    U* cursor = nullptr;
    std::size_t left = 0;
  };
  template <typename U>
  static U* take(Pool<U>& pool, std::size_t n, std::size_t blockSize);
  template <typename U>
  static void rewind(Pool<U>& pool);

  Pool<char16_t> chars_;
  Pool<SearchToken> tokens_;
  std::size_t reserved_ = 0;
};

}  // namespace entity_search::detail
