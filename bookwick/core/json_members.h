#pragma once
// The members of a JSON object, in the order they came: a vector of (key, value) pairs, looked up by a scan
// (objects are small; the fast reader indexes large ones while it reads).
//
// The keys are not const. A pair with a const key cannot be moved without the chance of throwing, so a
// vector of them copies every member whenever it grows or closes a gap: a reply whose rows came first was
// copied whole each time a member was added after them. These pairs move.
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace json_members {

// Key, value, and the comparator and allocator the JSON library names (the order is the members' own; the
// library's allocator is for const-key pairs, so the vector keeps its own).
template <class Key, class T, class IgnoredLess = std::less<Key>, class IgnoredAllocator = std::allocator<std::pair<const Key, T>>>
class Members : public std::vector<std::pair<Key, T>> {
  using Base = std::vector<std::pair<Key, T>>;

 public:
  using key_type = Key;
  using mapped_type = T;
  using value_type = std::pair<Key, T>;
  using iterator = typename Base::iterator;
  using const_iterator = typename Base::const_iterator;
  using size_type = typename Base::size_type;
  using key_compare = std::equal_to<>;
  using Container = Base;  // for appending a member known to be new without the scan

 private:
  // A key to look for: anything a key compares with, but not a position in the vector.
  template <class K>
  static constexpr bool kLookup = !std::is_convertible_v<const K&, const_iterator> &&
                                  requires(const Key& a, const K& b) { a == b; };

 public:
  Members() = default;
  template <class It>
  Members(It first, It last) : Base(first, last) {}
  Members(std::initializer_list<value_type> init) : Base(init) {}

  template <class K>
    requires kLookup<K>
  iterator find(const K& key) {
    for (auto it = this->begin(); it != this->end(); ++it)
      if (it->first == key) return it;
    return this->end();
  }
  template <class K>
    requires kLookup<K>
  const_iterator find(const K& key) const {
    for (auto it = this->cbegin(); it != this->cend(); ++it)
      if (it->first == key) return it;
    return this->cend();
  }
  template <class K>
    requires kLookup<K>
  size_type count(const K& key) const {
    return find(key) == this->cend() ? 0 : 1;
  }

  // Adds the member unless its key is there; either way gives where it is.
  template <class K, class V>
  std::pair<iterator, bool> emplace(K&& key, V&& value) {
    if (const auto it = find(key); it != this->end()) return {it, false};
    Base::emplace_back(std::forward<K>(key), std::forward<V>(value));
    return {std::prev(this->end()), true};
  }
  std::pair<iterator, bool> insert(const value_type& member) { return emplace(member.first, member.second); }
  std::pair<iterator, bool> insert(value_type&& member) { return emplace(std::move(member.first), std::move(member.second)); }
  template <class It>
  void insert(It first, It last) {
    for (; first != last; ++first) emplace(first->first, first->second);
  }

  template <class K>
    requires kLookup<K>
  T& operator[](K&& key) {
    return emplace(std::forward<K>(key), T{}).first->second;
  }
  template <class K>
    requires kLookup<K>
  T& at(const K& key) {
    const auto it = find(key);
    if (it == this->end()) throw std::out_of_range("key not found");
    return it->second;
  }
  template <class K>
    requires kLookup<K>
  const T& at(const K& key) const {
    const auto it = find(key);
    if (it == this->cend()) throw std::out_of_range("key not found");
    return it->second;
  }

  template <class K>
    requires kLookup<K>
  size_type erase(const K& key) {
    const auto it = find(key);
    if (it == this->end()) return 0;
    Base::erase(it);
    return 1;
  }
  iterator erase(iterator pos) { return Base::erase(pos); }
  iterator erase(const_iterator pos) { return Base::erase(pos); }
  iterator erase(iterator first, iterator last) { return Base::erase(first, last); }
  iterator erase(const_iterator first, const_iterator last) { return Base::erase(first, last); }
};

}  // namespace json_members
