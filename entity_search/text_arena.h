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
  SearchToken* tokens(std::size_t n);

 private:
  template <typename U>
  struct Pool {
    std::vector<std::unique_ptr<U[]>> blocks;
    U* cursor = nullptr;
    std::size_t left = 0;
  };
  template <typename U>
  static U* take(Pool<U>& pool, std::size_t n, std::size_t blockSize);

  Pool<char16_t> chars_;
  Pool<SearchToken> tokens_;
  std::size_t reserved_ = 0;
};

}  // namespace entity_search::detail
