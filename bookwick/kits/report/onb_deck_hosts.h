#pragma once
// The process-wide places through which some decks reach outside themselves: the outflow loader, the burn
// loader and the chase opener. Each holds a plain entry at the bottom and the wirings made over it; the
// newest wiring serves, and removing a wiring removes only that one, so wirings that overlap (a launched
// deck's answering call, a prebuild's counting call) can end in any order and the place is left on the plain
// entry, never on a call whose owner has gone.
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// One place: empty until its plain entry is set or something is wired.
template <typename F>
class OnbHostSlot {
 public:
  std::optional<F> current() const {
    if (!wirings_.empty()) return wirings_.back().second;
    return plain_;
  }
  bool hasPlain() const { return plain_.has_value(); }
  int wiringCount() const { return int(wirings_.size()); }
  void setPlain(F f) { plain_ = std::move(f); }
  quint64 add(F f) {
    const quint64 id = next_++;
    wirings_.emplace_back(id, std::move(f));
    return id;
  }
  void remove(quint64 id) {
    wirings_.erase(std::remove_if(wirings_.begin(), wirings_.end(), [id](const auto& w) { return w.first == id; }),
                   wirings_.end());
  }
  // Back to empty (tests only: the program never un-wires its plain entries).
  void clear() {
    plain_.reset();
    wirings_.clear();
  }

 private:
  std::optional<F> plain_;
  std::vector<std::pair<quint64, F>> wirings_;
  quint64 next_ = 1;
};

// What a wiring gives back: while held, its entries serve; released (or destroyed), exactly those entries go.
class [[nodiscard]] OnbHostWiring {
 public:
  OnbHostWiring() = default;
  explicit OnbHostWiring(std::function<void()> remove);
  ~OnbHostWiring() { release(); }
  OnbHostWiring(OnbHostWiring&& other) noexcept;
  OnbHostWiring& operator=(OnbHostWiring&& other) noexcept;
  OnbHostWiring(const OnbHostWiring&) = delete;
  OnbHostWiring& operator=(const OnbHostWiring&) = delete;

  // Takes over the other wiring's entries too.
  void join(OnbHostWiring&& other);
  void release();
  bool held() const { return !removers_.empty(); }

 private:
  std::vector<std::function<void()>> removers_;
};

class QObject;

// The chase deck's way to the full chase list: given the view it is tapped in, the company, the as-on date
// (yyyyMMdd) and, optionally, the customer to open first. The chase deck's rows are tappable only while one
// is installed.
using OnbChaseOpener =
    std::function<void(QObject* context, QString companyGuid, QString asOnYmd, std::optional<QString> ledgerGuid)>;

class OnbChaseHost {
 public:
  OnbChaseHost() = delete;
  static OnbHostSlot<OnbChaseOpener>& slot();
  static std::optional<OnbChaseOpener> opener() { return slot().current(); }
};
