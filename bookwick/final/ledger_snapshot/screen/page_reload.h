#pragma once
// The reload rules of the balance-sheet snapshot pages, in one place. A page's parent may hand it a new page
// object (in QML: `open` again with new inputs); the page keeps its reply, and whatever the user changed inside
// it (a picked period, an open list), while the request is the same, and reads again when it differs. Each page
// state declares what it compares (its scope by `sameAs`, by its selections or by identity; its reader by
// identity; flags by value) and whether its end voids a read in flight; `PageReload` applies that declaration.
#include <QString>

namespace page_reload {

enum class ScopeRule {
  None,        // no rule: a new page object keeps the state (fresh state only through a new view key or place)
  SameAs,      // the scope's own `sameAs`
  Selections,  // every entry of the old scope's selections equal under the same key in the new one
  Identity,    // the very same object: a new page object, even with equal values, reads again
};

struct Rule {
  ScopeRule scope = ScopeRule::None;
  bool readerByIdentity = false;  // another reader object, even of the same class, reads again
  bool flagsByValue = false;      // a page flag (the full-ledger flag) that differs reads again
  bool endVoidsRead = false;      // the page's end makes a fresh token, so a read in flight lands nowhere
  bool operator==(const Rule&) const = default;
};

// The rule's words, for a test's table and a diagnostic line.
QString describe(const Rule& rule);

}  // namespace page_reload

// One page state's application of its rule: the first page object is always taken; a later one only when the
// declared comparisons find it differs.
class PageReload {
 public:
  explicit PageReload(page_reload::Rule rule) : rule_(rule) {}

  const page_reload::Rule& rule() const { return rule_; }
  bool started() const { return started_; }

  // A page object arrives. `sameScope` is the rule's comparison of the old scope with the new one (ignored under
  // Identity, where a new page object is a new scope); `sameReader` and `sameFlags` as the page found them.
  // True when the page takes the new object and reads.
  bool takes(bool sameScope, bool sameReader = true, bool sameFlags = true) {
    if (!started_) return started_ = true;
    switch (rule_.scope) {
      case page_reload::ScopeRule::None: return false;
      case page_reload::ScopeRule::Identity: return true;
      case page_reload::ScopeRule::SameAs:
      case page_reload::ScopeRule::Selections: break;
    }
    return !sameScope || (rule_.readerByIdentity && !sameReader) || (rule_.flagsByValue && !sameFlags);
  }

  // The comparison a scope of this rule needs: `sameAs` or equal selections.
  template <class Scope>
  bool sameScope(const Scope& was, const Scope& now) const {
    switch (rule_.scope) {
      case page_reload::ScopeRule::SameAs:
        if constexpr (requires { was.sameAs(now); }) return was.sameAs(now);
        break;
      case page_reload::ScopeRule::Selections:
        if constexpr (requires { was.selections(); }) return selectionsHeld(was.selections(), now.selections());
        break;
      case page_reload::ScopeRule::None:
      case page_reload::ScopeRule::Identity: break;
    }
    return rule_.scope == page_reload::ScopeRule::None;
  }

 private:
  template <class Map>
  static bool selectionsHeld(const Map& was, const Map& now) {
    for (auto it = was.begin(); it != was.end(); ++it) {
      const auto other = now.find(it.key());
      if (other == now.end() || other.value() != it.value()) return false;
    }
    return true;
  }

  page_reload::Rule rule_;
  bool started_ = false;
};
