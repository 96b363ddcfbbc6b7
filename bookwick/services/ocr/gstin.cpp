/*
 * Checks a 15-character code by position and by its last character, and names the state of its
 * first two characters. isValid trims and upper-cases first, then tests the layout, and only then
 * computes the check character. The state lookup stands apart: it runs no validation, so it can
 * name a state for a text that isValid rejects.
 */
#include "services/ocr/gstin.h"

namespace {

// A character's index is its value, the inverse of valueOf, so the two must change together: '0'
// is 0, 'A' is 10, 'Z' is 35.
constexpr char16_t kAlphabet[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kLayout[] = "ddaaaaaddddaxZx";

int valueOf(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'Z') return u - u'A' + 10;
  return -1;
}

struct State {
  const char* code;
  const char* name;
};
// The lookup goes from code to name only, so one name may stand under two codes, as 28 and 37 do.
const State kStates[] = {
    {"01", "Jammu & Kashmir"},   {"02", "Himachal Pradesh"},
    {"03", "Punjab"},            {"04", "Chandigarh"},
    {"05", "Uttarakhand"},       {"06", "Haryana"},
    {"07", "Delhi"},             {"08", "Rajasthan"},
    {"09", "Uttar Pradesh"},     {"10", "Bihar"},
    {"11", "Sikkim"},            {"12", "Arunachal Pradesh"},
    {"13", "Nagaland"},          {"14", "Manipur"},
    {"15", "Mizoram"},           {"16", "Tripura"},
    {"17", "Meghalaya"},         {"18", "Assam"},
    {"19", "West Bengal"},       {"20", "Jharkhand"},
    {"21", "Odisha"},            {"22", "Chhattisgarh"},
    {"23", "Madhya Pradesh"},    {"24", "Gujarat"},
    {"25", "Daman & Diu"},       {"26", "Dadra & Nagar Haveli and Daman & Diu"},
    {"27", "Maharashtra"},       {"28", "Andhra Pradesh"},
    {"29", "Karnataka"},         {"30", "Goa"},
    {"31", "Lakshadweep"},       {"32", "Kerala"},
    {"33", "Tamil Nadu"},        {"34", "Puducherry"},
    {"35", "Andaman & Nicobar Islands"}, {"36", "Telangana"},
    {"37", "Andhra Pradesh"},    {"38", "Ladakh"},
    {"97", "Other Territory"},   {"99", "Centre Jurisdiction"},
};

}  // namespace

bool Gstin::matchesLayout(const QString& t) {
  if (t.size() != 15) return false;
  for (int i = 0; i < 15; ++i) {
    const char16_t c = t.at(i).unicode();
    switch (kLayout[i]) {
      case 'd':
        if (c < u'0' || c > u'9') return false;
        break;
      case 'a':
        if (c < u'A' || c > u'Z') return false;
        break;
      case 'Z':
        if (c != u'Z') return false;
        break;
      default:
        // Any other layout letter, here 'x', takes a digit or a capital.
        if (valueOf(t.at(i)) < 0) return false;
    }
  }
  return true;
}

bool Gstin::isValid(const QString& text) {
  const QString t = text.trimmed().toUpper();
  if (t.size() != 15 || !matchesLayout(t)) return false;
  const std::optional<QChar> check = checksumChar(t.left(14));
  return check && *check == t.at(14);
}

std::optional<QChar> Gstin::checksumChar(const QString& first14) {
  if (first14.size() != 14) return std::nullopt;
  int sum = 0;
  for (int i = 0; i < 14; ++i) {
    const int v = valueOf(first14.at(i));
    if (v < 0) return std::nullopt;
    // The weights alternate 1, 2 from the left, and a product adds its two base-36 digits: 'Z' at
    // index 1 gives 70, which adds 1 + 34 = 35.
    const int product = v * (i % 2 == 0 ? 1 : 2);
    sum += product / 36 + product % 36;
  }
  // The outer modulo turns 36 back into 0: a sum of 72 gives '0', while 75 leaves 3 and gives
  // index 33, 'X'.
  return QChar(kAlphabet[(36 - sum % 36) % 36]);
}

std::optional<QString> Gstin::stateCodeOf(const QString& text) {
  if (text.size() < 2) return std::nullopt;
  return text.left(2);
}

std::optional<QString> Gstin::stateOf(const QString& text) {
  const std::optional<QString> code = stateCodeOf(text);
  if (!code) return std::nullopt;
  for (const State& s : kStates)
    if (*code == QLatin1String(s.code)) return QString::fromUtf8(s.name);
  return std::nullopt;
}
