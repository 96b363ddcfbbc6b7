#pragma once
// How every correction rule compares money (whole paise), dates (day numbers) and document numbers
// (reduced form), and reads the text-keyed correction rows. Pure; bad input gives the neutral value.
#include "core/json.h"

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace gst_recon {

class GstDoc;

// One per cent of |x|, at least 0.05 and at most 2 rupees. Callers compare inclusively.
double tol(double x);
// Sorts (value, position) pairs listed in ascending position by value, ascending or (with `largestFirst`)
// descending, equal values in position order: what std::sort of the pairs gives, or a stable sort of the
// positions by value, largest first. No value may be NaN.
void gstSortByValue(std::vector<std::pair<double, int>>& items, bool largestFirst);
// Whole paise of x * 100 (the product in double), halves away from zero.
qint64 paise(double x);
// Whole paise with halves to even, as the server's engine rounds; 0 for a non-finite amount.
qint64 pyPaise(double x);
// Day number of yyyymmdd or yyyy-mm-dd; 0 when not a real date (1970-01-01 also gives 0).
qint64 day(const QString& s);
// Reading a correction row: the value as a double (numbers, or text that reads as a decimal) else 0;
// the value as text, empty when absent or null.
double n(const Json& map, std::string_view key);
QString s(const Json& map, std::string_view key);
// True only for the boolean true (a text "true" is false).
bool isTrue(const Json& map, std::string_view key);
// Positions ordered by "portalValue", largest first; equal values keep ascending position.
std::vector<int> biggestFirst(const std::vector<Json>& rows);
// Upper-cased letters and digits only; leading zeros stay.
QString docDigitsAndLetters(const QString& text);
// yyyy-mm-dd of a readable date, else "".
QString gstIsoDate(const QString& text);
// Length-prefixed join so ("AB","C") and ("A","BC") stay apart.
QString joinKey(const QString& a, const QString& b);

// A row object built member by member from keys that are distinct by construction: room for `keys` members is
// made once and each is appended in order, without looking for an earlier one of its name (as `[]` does).
Json gstObject(size_t keys);
void gstAppend(Json& object, const char* key, Json value);

// A view of `text`'s characters, for a reader done with it before its owner drops it: a copy writes the
// text's count when made and again when dropped, a miss each on a large year; a view touches nothing.
inline QString gstTextView(const QString& text) {
  return text.isNull() ? QString() : QString::fromRawData(text.constData(), text.size());
}

// Asks for a JSON object's members ahead of reading them, and changes nothing. The members' list is an
// allocation of its own apart from the value, and a large year's objects lie far apart, so a loop over them
// asks in two steps: for the list some objects ahead (`members` false), then for its members a few ahead.
void gstPrefetchObject(const Json& object, bool members);
// Both steps for the objects ahead of position `i` of `list`.
void gstPrefetchObjectsAhead(const std::vector<Json>& list, size_t i);
// The same for a loop over documents that reads each one's fields as received (its map), in three steps:
// the document, its map's list, then the map's members.
void gstPrefetchDocMapsAhead(const std::vector<std::shared_ptr<const GstDoc>>& docs, size_t i);

// Asks the system to back the whole 2 MB pages inside [data, data + bytes) with huge pages, where it offers
// them on request: a list of a large year's rows is otherwise faulted in 4 KB at a time as it fills.
void gstPreferHugePages(const void* data, size_t bytes);

// Many groups of members over one flat layout: a member is a position 0..n-1 in at most one group, each
// group's members listed in ascending position, each with a day number or none (no date: within every
// window). Answers the earliest free member of a group whose day lies within `days` of a given day, in
// logarithmic time, so a search that reads "the first free voucher near this date" stays linear over a
// crowded supplier; the groups share a few arrays, as most hold one member or two.
class GstDayWindows {
 public:
  static constexpr int none = -1;
  // `members` lists each group's members, group g's from starts[g] to starts[g + 1]; `dayOf` is by position.
  GstDayWindows(const std::vector<int>& members, const std::vector<int>& starts, const std::vector<std::optional<qint64>>& dayOf);
  // The earliest free member of `group` within `days` of `at` (any free member when `at` is none), or none.
  int firstFree(int group, std::optional<qint64> at, qint64 days);
  void take(int member);  // at most once matters; a member in no group is ignored
  bool taken(int member) const { return taken_[size_t(member)] != 0; }

 private:
  struct Group {
    int dated = 0, datedCount = 0, undated = 0, undatedCount = 0, undatedAt = 0;
  };
  int rangeMin(const Group& g, size_t lo, size_t hi) const;  // over the group's leaves [lo, hi)
  std::vector<Group> groups_;
  std::vector<qint64> days_;  // each group's dated leaves' days, from its `dated`
  std::vector<int> tree_;     // a group's tree at 2 * dated: minimum free member under each node, leaves from datedCount
  std::vector<int> undated_;
  std::vector<int> groupOf_, leafOf_;  // by member: none, or its group and leaf (none for an undated one)
  std::vector<char> taken_;
};

// A decimal number in text: optional sign, fraction and exponent, white space around allowed. A word
// (NaN, Infinity), a thousands separator or digits past a double's range make it unreadable.
std::optional<double> gstParseDecimal(const QString& text);

}  // namespace gst_recon
