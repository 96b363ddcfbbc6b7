/*
 * Turns a party's stored mailing address into a country, state, district and town for a given day.
 * The PartyPlaces constructor reads a company's address rows once and keeps them by ledger GUID,
 * with the town already taken from the address text. After that placeOn works from memory: it
 * picks the row in force, fills gaps with the "not recorded" labels, and asks townOf for the
 * district. The town table is constant, so the pointers and the span handed out stay valid for the
 * life of the program.
 */
#include "standins/cloud/ingest/sales_place_towns.h"

#include "standins/cloud/ingest/stored_rows.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace sales_places {

namespace {

// The towns the sample books' addresses name, with their districts as the map draws them.
const std::array<Town, 17> kTowns = {{
    {"India", "Maharashtra", "Pune", "Pune", 18.52, 73.86},
    {"India", "Maharashtra", "Mumbai", "Mumbai", 19.08, 72.88},
    {"India", "Maharashtra", "Nashik", "Nashik", 20.00, 73.79},
    {"India", "Maharashtra", "Bhiwandi", "Thane", 19.30, 73.06},
    {"India", "Gujarat", "Ahmedabad", "Ahmedabad", 23.02, 72.57},
    {"India", "Gujarat", "Surat", "Surat", 21.17, 72.83},
    {"India", "Gujarat", "Vadodara", "Vadodara", 22.31, 73.18},
    {"India", "Karnataka", "Bengaluru", "Bengaluru Urban", 12.97, 77.59},
    {"India", "Karnataka", "Mysuru", "Mysuru", 12.30, 76.64},
    {"India", "Karnataka", "Hubballi", "Dharwad", 15.36, 75.12},
    {"India", "Tamil Nadu", "Chennai", "Chennai", 13.08, 80.27},
    {"India", "Tamil Nadu", "Coimbatore", "Coimbatore", 11.02, 76.96},
    {"India", "Tamil Nadu", "Madurai", "Madurai", 9.93, 78.12},
    {"India", "Delhi", "New Delhi", "New Delhi", 28.61, 77.21},
    {"India", "Delhi", "Dwarka", "South West Delhi", 28.59, 77.05},
    {"India", "Delhi", "Rohini", "North West Delhi", 28.74, 77.07},
    {"United States", "California", "San Jose", "Santa Clara", 37.34, -121.89},
}};

// Makes a comparison key, not a text to show: spaces and punctuation fall away and letters go to
// lower case, so "New Delhi" and "new-delhi" both give "newdelhi". Bytes from 0x80 up are kept, so
// names in UTF-8 scripts do not fold to nothing.
std::string folded(std::string_view s) {
  std::string out;
  for (unsigned char c : s)
    if (std::isalnum(c) || c >= 0x80) out += char(std::tolower(c));
  return out;
}

std::string trimmed(std::string s) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  return s.substr(i);
}

// The town of an address: its last line that is not blank (a stored list, the list's JSON text as a sync
// stores it, or one text of lines).
std::string townOfAddress(const std::string& stored) {
  // Parsing without exceptions gives a discarded value for text that is not JSON; it is neither
  // list nor string, so the address then has no lines and the town is empty.
  Json v = Json::parse(stored, nullptr, false);
  if (v.is_string()) {
    // A JSON string may itself hold a list as JSON text. It is unpacked when the inner text is an
    // array; otherwise the string is kept and split at its line breaks below.
    Json inner = Json::parse(v.get<std::string>(), nullptr, false);
    if (inner.is_array()) v = std::move(inner);
  }
  std::vector<std::string> lines;
  if (v.is_array()) {
    for (const Json& line : v)
      if (line.is_string()) lines.push_back(line.get<std::string>());
  } else if (v.is_string()) {
    std::string all = v.get<std::string>(), line;
    for (char c : all) {
      if (c == '\n') lines.push_back(line), line.clear();
      else line += c;
    }
    // The last line has no line break after it, so it is added here; without this the town itself
    // would be lost.
    lines.push_back(line);
  }
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (std::string t = trimmed(*it); !t.empty()) return t;
  return {};
}

}  // namespace

std::span<const Town> towns() { return kTowns; }

// All three names must match, so a town name that occurs in two states cannot take the wrong
// district. Null means the table has no such town.
const Town* townOf(std::string_view country, std::string_view state, std::string_view name) {
  const std::string c = folded(country), s = folded(state), n = folded(name);
  for (const Town& t : kTowns)
    if (folded(t.country) == c && folded(t.state) == s && folded(t.name) == n) return &t;
  return nullptr;
}

PartyPlaces::PartyPlaces(pg_conn* conn, const std::string& company) {
  stored_rows::eachRow(conn,
                       "SELECT coalesce(row->>'ledger_guid', ''), coalesce(row->>'applicable_from', ''),"
                       " coalesce(row->>'country', ''), coalesce(row->>'state', ''), coalesce(row->'address', 'null'::jsonb)::text"
                       " FROM books_stored($1, 'ledger_mailing_details')"
                       " ORDER BY row->>'ledger_guid', row->>'applicable_from', id",
                       {company}, [&](const stored_rows::RowView& r) {
                         // Rows are appended in the order of the query, which placeOn relies on
                         // when it lets a later match replace an earlier one.
                         byLedger_[std::string(r.text(0))].push_back(
                             {std::string(r.text(1)), trimmed(std::string(r.text(2))), trimmed(std::string(r.text(3))),
                              townOfAddress(std::string(r.text(4)))});
                       });
}

// The last detail that has started by the day wins: with details from 20240401 and 20250401, the
// day 20241231 takes the first. Dates are compared as text, so both sides need the same
// year-first, fixed-width form. An unknown ledger gives a place of labels with recorded left
// false.
Place PartyPlaces::placeOn(const std::string& ledgerGuid, const std::string& ymd) const {
  Place p;
  const auto it = byLedger_.find(ledgerGuid);
  const Detail* in = nullptr;
  if (it != byLedger_.end())
    for (const Detail& d : it->second)
      if (d.from.empty() || d.from <= ymd) in = &d;
  if (in) {
    p.recorded = true;
    p.country = in->country;
    p.state = in->state;
    p.town = in->town;
  }
  // A mailing address without a country is taken as Indian when it names a state, as Tally does.
  if (p.country.empty()) p.country = p.state.empty() ? kCountryNotRecorded : "India";
  if (p.state.empty()) p.state = kStateNotRecorded;
  if (p.town.empty()) p.town = kTownNotRecorded;
  // The lookup comes after the labels are filled in; a label matches no table entry, so an
  // incomplete address ends with the district not recorded.
  const Town* t = townOf(p.country, p.state, p.town);
  p.district = t ? t->district : kDistrictNotRecorded;
  // The table's spelling replaces the one in the books, so differently typed forms of one town
  // fall into one group.
  if (t) p.town = t->name;
  return p;
}

}  // namespace sales_places
