#pragma once
// The XML writer and the small pieces of Tally's reply shapes that the reply renderers share.

#include <QByteArray>
#include <string>
#include <vector>

#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_reply_render.h"

namespace tally_standin::reply_xml {

using sample_books::Milli;
using sample_books::Paise;

inline std::string esc(const std::string& s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (const char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The TYPE Tally writes on a field of an object it exports ("String" unless named here).
inline const char* fieldType(const std::string& tag) {
  static const std::unordered_map<std::string, const char*> kTypes = {
      {"ALTERID", "Number"},
      {"MASTERID", "Number"},
      {"SORTPOSITION", "Number"},
      {"VOUCHERKEY", "Number"},
      {"VOUCHERRETAINKEY", "Number"},
      {"LANGUAGEID", "Number"},
      {"DISCOUNT", "Number"},
      {"DATE", "Date"},
      {"EFFECTIVEDATE", "Date"},
      {"BILLDATE", "Date"},
      {"STARTINGFROM", "Date"},
      {"ENDINGAT", "Date"},
      {"BOOKSFROM", "Date"},
      {"AUDITEDUPTO", "Date"},
      {"APPLICABLEFROM", "Date"},
      {"INSTRUMENTDATE", "Date"},
      {"MFGDATE", "Date"},
      {"FROMDATE", "Date"},
      {"EXPIRYDATE", "Due Date"},
      {"ORDERDUEDATE", "Due Date"},
      {"AMOUNT", "Amount"},
      {"OPENINGBALANCE", "Amount"},
      {"CLOSINGBALANCE", "Amount"},
      {"CLOSINGVALUE", "Amount"},
      {"CREDITLIMIT", "Amount"},
      {"EWAYBILLINTERSTATETHRESHOLD", "Amount"},
      {"ACTUALQTY", "Quantity"},
      {"BILLEDQTY", "Quantity"},
      {"RATE", "Rate"},
      {"BATCHRATE", "Rate"},
      {"CLOSINGRATE", "Rate"},
  };
  if (tag.rfind("NUM", 0) == 0) return "Number";
  const auto it = kTypes.find(tag);
  return it == kTypes.end() ? "String" : it->second;
}

// Writes one element per line, one blank per level, as Tally does. A typed writer (for the objects of a
// collection or an object export) puts TYPE on every field as Tally does; the items of a typed list
// (ADDRESS.LIST, NAME.LIST, a UDF list) carry none, nor do the fields of a report.
class Xml {
 public:
  explicit Xml(bool typed = false) : typed_(typed) {}
  void open(const std::string& tag, const std::string& attrs = {}) {
    indent();
    s_ += '<';
    s_ += tag;
    if (!attrs.empty()) {
      s_ += ' ';
      s_ += attrs;
    }
    s_ += ">\r\n";
    ++depth_;
  }
  void close(const std::string& tag) {
    --depth_;
    indent();
    s_ += "</" + tag + ">\r\n";
  }
  // Text is escaped; `raw` is written as it is (for Tally's &#4; marks).
  void leaf(const std::string& tag, const std::string& text) { leafRaw(tag, esc(text)); }
  void leafRaw(const std::string& tag, const std::string& raw) { write(tag, raw, fieldType(tag)); }
  // A field whose type depends on its object (a stock item's closing balance is a quantity).
  void leafAs(const std::string& tag, const std::string& text, const char* type) { write(tag, esc(text), type); }
  // An item of a typed list.
  void item(const std::string& tag, const std::string& text) { write(tag, esc(text), nullptr); }
  void yesNo(const std::string& tag, bool v) { write(tag, v ? "Yes" : "No", "Logical"); }
  void append(const std::string& raw) { s_ += raw; }
  QByteArray bytes() const { return QByteArray::fromStdString(s_); }

 private:
  void write(const std::string& tag, const std::string& raw, const char* type) {
    indent();
    s_ += '<' + tag;
    if (typed_ && type) s_ += std::string(" TYPE=\"") + type + '"';
    if (raw.empty()) {
      s_ += "/>\r\n";
      return;
    }
    s_ += '>' + raw + "</" + tag + ">\r\n";
  }
  void indent() { s_.append(static_cast<size_t>(depth_), ' '); }
  std::string s_;
  int depth_ = 0;
  bool typed_;
};

// In an attribute a tab or line break is written as a reference: a reader turns the plain character into a space.
inline std::string attr(const std::string& name, const std::string& value) {
  std::string out = name + "=\"";
  for (const char c : esc(value)) {
    if (c == '\t')
      out += "&#9;";
    else if (c == '\n')
      out += "&#10;";
    else if (c == '\r')
      out += "&#13;";
    else
      out += c;
  }
  return out + "\"";
}

// Tally writes a blank choice as "&#4; Primary", "&#4; Not Applicable" and the like.
inline std::string blankMarked(const std::string& value, const char* blankWord) {
  return value.empty() ? std::string("&#4; ") + blankWord : esc(value);
}

inline std::string plain(Paise p) { return sample_books::rupees(p); }

// "1,23,456.78 Dr" for a debit (negative), "... Cr" for a credit.
inline std::string drCr(Paise p) {
  if (p == 0) return "0.00";
  return groupedRupees(p) + (p < 0 ? " Dr" : " Cr");
}

inline std::string qty(Milli q, const std::string& unit) {
  std::string t = sample_books::quantityText(q);
  return unit.empty() ? t : t + " " + unit;
}

inline std::string rate(Paise p, const std::string& unit) {
  std::string t = sample_books::rupees(p);
  return unit.empty() ? t : t + "/" + unit;
}

inline void udfs(Xml& x, const std::vector<sample_books::Udf>& list) {
  for (const auto& u : list) {
    const std::string listTag = "UDF:" + u.tag + ".LIST";
    x.open(listTag, attr("DESC", "`" + u.desc + "`") + " ISLIST=\"YES\" TYPE=\"String\" " +
                        attr("INDEX", std::to_string(u.index)));
    for (const auto& v : u.values) x.item("UDF:" + u.tag, v);
    x.close(listTag);
  }
}

inline void languageNames(Xml& x, const std::vector<std::string>& aliases) {
  if (aliases.empty()) return;
  x.open("LANGUAGENAME.LIST");
  x.open("NAME.LIST", "TYPE=\"String\"");
  for (const auto& a : aliases) x.item("NAME", a);
  x.close("NAME.LIST");
  x.leafRaw("LANGUAGEID", " 1033");
  x.close("LANGUAGENAME.LIST");
}

inline void addressList(Xml& x, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  x.open("ADDRESS.LIST", "TYPE=\"String\"");
  for (const auto& l : lines) x.item("ADDRESS", l);
  x.close("ADDRESS.LIST");
}

inline void envelopeOpen(Xml& x) {
  x.open("ENVELOPE");
  x.open("HEADER");
  x.item("VERSION", "1");
  x.item("STATUS", "1");
  x.close("HEADER");
  x.open("BODY");
  x.open("DESC");
  x.close("DESC");
  x.open("DATA");
}

inline void envelopeClose(Xml& x) {
  x.close("DATA");
  x.close("BODY");
  x.close("ENVELOPE");
}

inline bool inWindow(const std::string& date, const ParsedRequest& r) {
  if (!r.fromDate.isEmpty() && date < r.fromDate.toStdString()) return false;
  if (!r.toDate.isEmpty() && date > r.toDate.toStdString()) return false;
  return true;
}

inline bool passesAlterFilter(std::int64_t alterId, const ParsedRequest& r) {
  return !r.alterIdAbove || alterId > *r.alterIdAbove;
}

// The day before a yyyyMMdd date (for movements over a period).
inline std::string dayBefore(const std::string& ymd) {
  int y = std::stoi(ymd.substr(0, 4));
  int m = std::stoi(ymd.substr(4, 2));
  int d = std::stoi(ymd.substr(6, 2));
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (--d == 0) {
    if (--m == 0) {
      m = 12;
      --y;
    }
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    d = kDays[m - 1] + (m == 2 && leap ? 1 : 0);
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

}  // namespace tally_standin::reply_xml
