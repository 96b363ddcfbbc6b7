#include "services/api/fast_json.h"

#include "core/errors.h"

#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <future>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fast_json {
namespace {

struct Malformed {};

// Finds an earlier equal key among an object's members: a short scan for small objects, a hash index
// once an object grows, so a map with one key per voucher decodes in linear time.
class KeyIndex {
 public:
  // The position of `key` among members [base, end), or members.size() when it is new (then recorded).
  size_t place(const std::string& key, const std::vector<std::pair<std::string, Json>>& members, size_t base) {
    const size_t count = members.size() - base;
    if (count < kScanLimit) {
      for (size_t i = base; i < members.size(); ++i)
        if (members[i].first == key) return i;
      return members.size();
    }
    if (index_.empty()) {
      index_.reserve(count * 2);
      for (size_t i = base; i < members.size(); ++i) index_.emplace(members[i].first, i);
    }
    const auto [it, inserted] = index_.emplace(key, members.size());
    return inserted ? members.size() : it->second;
  }

 private:
  static constexpr size_t kScanLimit = 16;
  // Owns copies: the members' strings move when the shared stack grows.
  std::unordered_map<std::string, size_t> index_;
};

class Reader {
 public:
  Reader(const char* begin, const char* end, bool split = true, ListItems* items = nullptr)
      : p_(begin), end_(end), split_(split), listItems_(items) {}

  Json document() {
    // A byte-order mark before the text is read past, as the general parser does.
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    skipSpace();
    Json v = value(0);
    skipSpace();
    if (p_ != end_) throw Malformed{};
    return v;
  }

 private:
  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  char peek() const {
    if (p_ == end_) throw Malformed{};
    return *p_;
  }

  void expectWord(const char* word, size_t n) {
    if (size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) throw Malformed{};
    p_ += n;
  }

  Json value(int depth) {
    if (depth > kMaxDepth) throw Malformed{};
    switch (peek()) {
      case '{':
        return object(depth);
      case '[':
        return array(depth);
      case '"':
        return Json(string());
      case 't':
        expectWord("true", 4);
        return Json(true);
      case 'f':
        expectWord("false", 5);
        return Json(false);
      case 'n':
        expectWord("null", 4);
        return Json(nullptr);
      default:
        return number();
    }
  }

  // Members and items are gathered on shared stacks and moved into containers of the exact size, so a
  // container is allocated once.
  Json object(int depth) {
    ++p_;
    const size_t base = members_.size();
    KeyIndex keys;
    skipSpace();
    if (peek() == '}') {
      ++p_;
      return Json::object();
    }
    for (;;) {
      skipSpace();
      if (peek() != '"') throw Malformed{};
      std::string key = string();
      skipSpace();
      if (peek() != ':') throw Malformed{};
      ++p_;
      skipSpace();
      Json v = value(depth + 1);
      // The later of two equal keys wins, in the first one's place.
      const size_t index = keys.place(key, members_, base);
      if (index < members_.size())
        members_[index].second = std::move(v);
      else
        members_.emplace_back(std::move(key), std::move(v));
      skipSpace();
      const char c = peek();
      ++p_;
      if (c == '}') break;
      if (c != ',') throw Malformed{};
    }
    Json out = Json::object();
    auto& map = out.get_ref<Json::object_t&>();
    map.reserve(members_.size() - base);
    for (size_t i = base; i < members_.size(); ++i)
      map.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
    members_.resize(base);
    return out;
  }

  Json array(int depth) {
    ++p_;
    const size_t base = items_.size();
    skipSpace();
    if (peek() == ']') {
      ++p_;
      return Json::array();
    }
    Json out = Json::array();
    auto& list = out.get_ref<Json::array_t&>();
    const bool noted = listItems_ && depth == listItems_->depth;
    std::vector<std::pair<const char*, const char*>> texts;  // of the items read here, when noted
    for (size_t read = 0;; ++read) {
      skipSpace();
      const char* begin = p_;
      Json* offered = noted ? takeOffered() : nullptr;
      items_.push_back(offered ? std::move(*offered) : value(depth + 1));
      if (noted) texts.emplace_back(!offered && (*begin == '{' || *begin == '[') ? begin : nullptr, p_);
      skipSpace();
      const char c = peek();
      ++p_;
      if (c == ']') break;
      if (c != ',') throw Malformed{};
      // A list still going after many items, with megabytes of it left: the rest is read in parts at once.
      // The parts are guessed within the list alone: guessed over the rest of the text, parts read whole
      // lists further on only to be dropped, and each later long list in the text was read again so.
      if (read == kItemsBeforeSplit && split_ && end_ - p_ >= kSplitBytes) {
        const char* close = listClose(p_);
        if (close && close - p_ >= kSplitBytes) {
          list.reserve(items_.size() - base);
          for (size_t i = base; i < items_.size(); ++i) list.push_back(std::move(items_[i]));
          items_.resize(base);
          restInParts(list, depth, close + 1);
          return out;
        }
      }
    }
    list.reserve(items_.size() - base);
    for (size_t i = base; i < items_.size(); ++i) list.push_back(std::move(items_[i]));
    items_.resize(base);
    // The list is made: its items stay where they are as long as the value is not changed.
    for (size_t i = 0; noted && i < texts.size(); ++i)
      if (texts[i].first) listItems_->read.emplace_back(std::string_view(texts[i].first, size_t(texts[i].second - texts[i].first)), &list[i]);
    return out;
  }

  // An item offered whose text stands at p_, taken: p_ goes past it. A text is a whole map or list, so the
  // same bytes here are the same item.
  Json* takeOffered() {
    if (p_ == end_ || (*p_ != '{' && *p_ != '[')) return nullptr;
    for (auto& [text, item] : listItems_->offered) {
      if (!item || text.empty() || size_t(end_ - p_) < text.size() || *p_ != text.front()) continue;
      if (std::memcmp(p_, text.data(), text.size()) != 0) continue;
      Json* taken = std::exchange(item, nullptr);
      p_ += text.size();
      return taken;
    }
    return nullptr;
  }

  // The items of a list from p_ (just past a comma) to its end, read in parts on threads of their own. Each
  // part after the first starts at a guess: just past a comma between a closing and an opening bracket, an
  // even share of the text on. A part reads items until, at a comma after a whole item, the next guess
  // starts there (or the list ends); one that reads past a guess goes on to the next. So a part read from a
  // place known to start an item ends on the start of another such part, and those parts, chained from the
  // first, give the items one reading gives. The parts from guesses that were wrong (inside a text, inside an
  // item, past the list) are never in the chain, and what they read is dropped.
  // `stop`: just past the list's closing bracket; no part reads beyond it.
  void restInParts(Json::array_t& list, int depth, const char* stop) {
    std::vector<const char*> starts{p_};
    const ptrdiff_t share = (stop - p_) / kParts;
    for (int k = 1; k < kParts && stop - starts.back() > share; ++k) {
      const char* guess = itemStart(starts.back() + share, stop);
      if (!guess) break;
      starts.push_back(guess);
    }
    struct Part {
      std::vector<Json> items;
      const char* stop = nullptr;  // just past the list's end when it ended it
      size_t next = 0;             // the part it ended on the start of; none when it ended the list
      std::exception_ptr failed;
    };
    std::vector<Part> parts(starts.size());
    const auto readPart = [&, depth](size_t k) {
      Part& part = parts[k];
      Reader r(starts[k], stop, false);
      size_t next = k + 1;
      try {
        for (;;) {
          r.skipSpace();
          part.items.push_back(r.value(depth + 1));
          r.skipSpace();
          const char c = r.peek();
          ++r.p_;
          if (c == ']') {
            next = 0;
            break;
          }
          if (c != ',') throw Malformed{};
          while (next < starts.size() && starts[next] < r.p_) ++next;
          if (next < starts.size() && starts[next] == r.p_) break;
        }
      } catch (...) {
        part.failed = std::current_exception();
      }
      part.stop = r.p_;
      part.next = next;
    };
    std::vector<std::future<void>> reading;
    for (size_t k = 1; k < starts.size(); ++k) reading.push_back(std::async(std::launch::async, readPart, k));
    readPart(0);
    for (auto& f : reading) f.wait();
    for (size_t k = 0;;) {
      Part& part = parts[k];
      if (part.failed) std::rethrow_exception(part.failed);
      list.reserve(list.size() + part.items.size());
      for (Json& item : part.items) list.push_back(std::move(item));
      if (part.next == 0) {
        p_ = part.stop;
        break;
      }
      k = part.next;
    }
  }

  // Just past the first comma at or after `from` that lies between a closing bracket and an opening one
  // (spaces aside): where an item of a list of lists or objects may start. None when there is none.
  const char* itemStart(const char* from, const char* end) const {
    for (const char* c = from; c < end; ++c) {
      if (*c != ',') continue;
      const char* before = c;
      while (before > from && (before[-1] == ' ' || before[-1] == '\n' || before[-1] == '\r' || before[-1] == '\t')) --before;
      if (before == from || (before[-1] != '}' && before[-1] != ']')) continue;
      const char* after = c + 1;
      while (after < end && (*after == ' ' || *after == '\n' || *after == '\r' || *after == '\t')) ++after;
      if (after < end && (*after == '{' || *after == '[')) return c + 1;
    }
    return nullptr;
  }

  // The closing bracket of the list `from` lies in (at its own level, past an item), found by counting
  // brackets outside texts; none when the text ends first or a brace closes it (the reading then fails
  // where it would have).
  const char* listClose(const char* from) const {
    int depth = 0;
    for (const char* c = from; c < end_; ++c) {
      switch (*c) {
        case '"':
          for (++c; c < end_ && *c != '"'; ++c)
            if (*c == '\\') ++c;
          if (c >= end_) return nullptr;
          break;
        case '[':
        case '{':
          ++depth;
          break;
        case ']':
        case '}':
          if (depth == 0) return *c == ']' ? c : nullptr;
          --depth;
          break;
        default:
          break;
      }
    }
    return nullptr;
  }

  static constexpr size_t kItemsBeforeSplit = 1024;
  static constexpr ptrdiff_t kSplitBytes = 2 << 20;
  // Eight: a 14 MB list read in four parts took some 40-50 ms, in eight some 20-30.
  static constexpr int kParts = 8;

  static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  unsigned hex4() {
    if (end_ - p_ < 4) throw Malformed{};
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = hexValue(p_[i]);
      if (h < 0) throw Malformed{};
      v = (v << 4) | unsigned(h);
    }
    p_ += 4;
    return v;
  }

  static void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }

  // One UTF-8 sequence starting at p_ (its lead byte is 0x80 or above): well-formed, shortest form,
  // no surrogates, at most U+10FFFF.
  void validateMultibyte() {
    const auto b = [&](ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    const ptrdiff_t left = end_ - p_;
    const unsigned char c = b(0);
    const auto cont = [&](ptrdiff_t i) { return i < left && (b(i) & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) {
      if (!cont(1)) throw Malformed{};
      p_ += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      if (!cont(1) || !cont(2)) throw Malformed{};
      if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) > 0x9F)) throw Malformed{};
      p_ += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      if (!cont(1) || !cont(2) || !cont(3)) throw Malformed{};
      if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) > 0x8F)) throw Malformed{};
      p_ += 4;
    } else {
      throw Malformed{};
    }
  }

  // Printable ASCII other than the quote and the backslash: copied as it is.
  static const std::array<bool, 256>& plainTable() {
    static const std::array<bool, 256> table = [] {
      std::array<bool, 256> t{};
      for (int c = 0x20; c < 0x80; ++c) t[size_t(c)] = c != '"' && c != '\\';
      return t;
    }();
    return table;
  }

  std::string string() {
    ++p_;  // the opening quote
    std::string out;
    const char* runStart = p_;
    const auto& plain = plainTable();
    for (;;) {
      while (p_ != end_ && plain[static_cast<unsigned char>(*p_)]) ++p_;
      if (p_ == end_) throw Malformed{};
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(runStart, p_);
        ++p_;
        return out;
      }
      if (c == '\\') {
        out.append(runStart, p_);
        ++p_;
        escape(out);
        runStart = p_;
      } else if (c < 0x20) {
        throw Malformed{};
      } else if (c < 0x80) {
        ++p_;
      } else {
        validateMultibyte();
      }
    }
  }

  void escape(std::string& out) {
    const char c = peek();
    ++p_;
    switch (c) {
      case '"':
        out.push_back('"');
        return;
      case '\\':
        out.push_back('\\');
        return;
      case '/':
        out.push_back('/');
        return;
      case 'b':
        out.push_back('\b');
        return;
      case 'f':
        out.push_back('\f');
        return;
      case 'n':
        out.push_back('\n');
        return;
      case 'r':
        out.push_back('\r');
        return;
      case 't':
        out.push_back('\t');
        return;
      case 'u': {
        unsigned cp = hex4();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') throw Malformed{};
          p_ += 2;
          const unsigned low = hex4();
          if (low < 0xDC00 || low > 0xDFFF) throw Malformed{};
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          throw Malformed{};
        }
        appendUtf8(out, cp);
        return;
      }
      default:
        throw Malformed{};
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  Json number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !digit(*p_)) throw Malformed{};
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    bool real = false;
    if (p_ != end_ && *p_ == '.') {
      real = true;
      ++p_;
      if (p_ == end_ || !digit(*p_)) throw Malformed{};
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      real = true;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) throw Malformed{};
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (!real) {
      if (negative) {
        std::int64_t v = 0;
        const auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) return Json(v);
      } else {
        std::uint64_t v = 0;
        const auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) return Json(v);
      }
      // Too large for 64 bits: a real, as the general parser does.
    }
    double d = 0;
    const auto r = std::from_chars(start, p_, d);
    if (r.ptr != p_) throw Malformed{};
    if (r.ec == std::errc::result_out_of_range) {
      // Underflow reads as zero; overflow is refused.
      if (!digitsSayOverflow(start, p_)) return Json(negative ? -0.0 : 0.0);
      throw Malformed{};
    }
    if (!std::isfinite(d)) throw Malformed{};
    return Json(d);
  }

  // Out of range with a positive exponent (or a huge mantissa) is an overflow; otherwise an underflow.
  static bool digitsSayOverflow(const char* begin, const char* end) {
    const char* e = begin;
    while (e != end && *e != 'e' && *e != 'E') ++e;
    if (e == end) return true;
    return e + 1 != end && e[1] != '-';
  }

  const char* p_;
  const char* end_;
  std::vector<std::pair<std::string, Json>> members_;
  std::vector<Json> items_;
  bool split_;  // a large list may be read in parts (not in a part itself)
  ListItems* listItems_;  // noted and offered items, when asked
};

}  // namespace

namespace {

// Reads without building anything and notes where the first fault lies.
struct FaultFinder final : nlohmann::json_sax<Json> {
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    faultAt = position;
    return false;
  }
  std::optional<std::size_t> faultAt;
};

}  // namespace

bool endsEarly(std::string_view text) {
  FaultFinder finder;
  // nlohmann's reader counts the byte past the end as the place of an early end.
  Json::sax_parse(text.begin(), text.end(), &finder);
  return finder.faultAt && *finder.faultAt > text.size();
}

Json parse(std::string_view text, const QString& userSentence) {
  try {
    return Reader(text.data(), text.data() + text.size()).document();
  } catch (const Malformed&) {
    throw FormatError(userSentence);
  }
}

Json parse(std::string_view text, ListItems& items, const QString& userSentence) {
  try {
    return Reader(text.data(), text.data() + text.size(), true, &items).document();
  } catch (const Malformed&) {
    throw FormatError(userSentence);
  }
}

Json parse(const QByteArray& text, const QString& userSentence) {
  return parse(std::string_view(text.constData(), size_t(text.size())), userSentence);
}

namespace {

// One thread that frees what it is handed, in turn; it ends once the program's statics go, after the rest.
class AsideReleaser {
 public:
  AsideReleaser() : thread_([this] { run(); }) {}
  ~AsideReleaser() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  AsideReleaser(const AsideReleaser&) = delete;
  AsideReleaser& operator=(const AsideReleaser&) = delete;
  void add(Json value) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(value));
    }
    wake_.notify_one();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      Json value = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      value = Json();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Json> queue_;
  bool stop_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace

void releaseAside(Json&& value) {
  if (!value.is_structured() || value.empty()) {
    value = Json();
    return;
  }
  static AsideReleaser releaser;
  releaser.add(std::move(value));
  value = Json();
}

}  // namespace fast_json
