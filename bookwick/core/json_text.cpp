#include "core/json_text.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// nlohmann's escapes, for the ASCII range; 0 where a character is written as itself.
struct Escapes {
  char code[128] = {};
  Escapes() {
    for (int c = 0; c < 0x20; ++c) code[c] = 'u';
    code['\b'] = 'b';
    code['\t'] = 't';
    code['\n'] = 'n';
    code['\f'] = 'f';
    code['\r'] = 'r';
    code['"'] = '"';
    code['\\'] = '\\';
  }
};
const Escapes kEscapes;

// Writes ASCII character c at p, escaped as nlohmann does; gives the end.
inline char* escapeAscii(char* p, unsigned c) {
  const char e = kEscapes.code[c];
  if (!e) {
    *p++ = char(c);
    return p;
  }
  *p++ = '\\';
  *p++ = e;
  if (e == 'u') {
    static const char hex[] = "0123456789abcdef";
    *p++ = '0';
    *p++ = '0';
    *p++ = hex[c >> 4];
    *p++ = hex[c & 0xF];
  }
  return p;
}

// Well-formed UTF-8 as nlohmann's decoder accepts it: no overlong forms, no surrogates, nothing past U+10FFFF.
bool wellFormedUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int more = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (end - p <= more) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (int k = 2; k <= more; ++k)
      if (p[k] < 0x80 || p[k] > 0xBF) return false;
    p += more + 1;
  }
  return true;
}

}  // namespace

void JsonText::integer(std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, std::size_t(r.ptr - buf));
}

void JsonText::real(double v) {
  if (!std::isfinite(v)) {
    null();
    return;
  }
  // nlohmann's own shortest form (Grisu2, ".0" on integral values), so every amount reads as it did.
  char buf[64];
  const char* end = ::nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, std::size_t(end - buf));
}

void JsonText::text(std::string_view s) {
  bool ascii = true;
  for (char ch : s)
    if (static_cast<unsigned char>(ch) >= 0x80) {
      ascii = false;
      break;
    }
  if (!ascii && !wellFormedUtf8(s)) {
    // Rare, and its replacement rules are intricate: nlohmann writes it.
    out_ += Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  const std::size_t start = out_.size();
  out_.resize(start + 6 * s.size() + 2);  // at most six bytes a character ("\u001f")
  char* p = out_.data() + start;
  *p++ = '"';
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80)
      *p++ = ch;
    else
      p = escapeAscii(p, c);
  }
  *p++ = '"';
  out_.resize(std::size_t(p - out_.data()));
}

void JsonText::key(std::string_view name) {
  // Column names need no escapes: copied whole when that holds.
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || kEscapes.code[c]) {
      text(name);
      out_.push_back(':');
      return;
    }
  }
  out_.push_back('"');
  out_.append(name.data(), name.size());
  out_.append("\":", 2);
}

void JsonText::text(const QString& s) {
  const std::size_t start = out_.size();
  // constData, not utf16: only the size's units are read, and utf16 copies a literal's text to end it in a NUL.
  const char16_t* u = reinterpret_cast<const char16_t*>(s.constData());
  const qsizetype n = s.size();
  out_.resize(start + 6 * std::size_t(n) + 2);  // at most six bytes a UTF-16 unit ("\u001f")
  char* p = out_.data() + start;
  *p++ = '"';
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned c = u[i];
    if (c < 0x80) {
      p = escapeAscii(p, c);
    } else if (c < 0x800) {
      *p++ = char(0xC0 | (c >> 6));
      *p++ = char(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c > 0xDFFF) {
      *p++ = char(0xE0 | (c >> 12));
      *p++ = char(0x80 | ((c >> 6) & 0x3F));
      *p++ = char(0x80 | (c & 0x3F));
    } else if (c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
      const unsigned cp = 0x10000 + ((c - 0xD800) << 10) + (unsigned(u[i + 1]) - 0xDC00);
      ++i;
      *p++ = char(0xF0 | (cp >> 18));
      *p++ = char(0x80 | ((cp >> 12) & 0x3F));
      *p++ = char(0x80 | ((cp >> 6) & 0x3F));
      *p++ = char(0x80 | (cp & 0x3F));
    } else {
      // A lone surrogate: the text goes as json::fromQString converts it.
      out_.resize(start);
      text(std::string_view(json::toStd(s)));
      return;
    }
  }
  *p++ = '"';
  out_.resize(std::size_t(p - out_.data()));
}

void JsonText::value(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      null();
      return;
    case Json::value_t::boolean:
      boolean(v.get<bool>());
      return;
    case Json::value_t::number_integer:
      integer(v.get<std::int64_t>());
      return;
    case Json::value_t::number_float:
      real(v.get<double>());
      return;
    case Json::value_t::string:
      text(std::string_view(v.get_ref<const std::string&>()));
      return;
    default:
      out_ += v.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

std::string JsonRows::array() const {
  std::string out;
  out.reserve(text_.size() + ends_.size() + 2);
  out.push_back('[');
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    if (i) out.push_back(',');
    out += row(i);
  }
  out.push_back(']');
  return out;
}

void JsonRows::setKey(std::string_view key) {
  if (ends_.empty()) return;
  while (keyOf_.size() + 1 < ends_.size()) {  // rows closed without a key
    if (keys_.empty() || keys_.back() != "null") keys_.emplace_back("null");
    keyOf_.push_back(std::uint32_t(keys_.size() - 1));
  }
  if (keyOf_.size() == ends_.size()) return;
  if (keys_.empty() || keys_.back() != key) keys_.emplace_back(key);
  keyOf_.push_back(std::uint32_t(keys_.size() - 1));
}

void JsonRows::truncate(std::size_t n) {
  if (n >= ends_.size()) return;
  text_.resize(n == 0 ? 0 : ends_[n - 1]);
  ends_.resize(n);
  if (keyOf_.size() > n) keyOf_.resize(n);
  keys_.resize(keyOf_.empty() ? 0 : std::size_t(keyOf_.back()) + 1);
}
