#include "gst_recon/gst_case_rows.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_pysim.h"
#include "gst_recon/gst_recon_error.h"

#include <QCryptographicHash>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define GST_SHA_EXTENSIONS 1
#endif

namespace gst_recon {

namespace {
// The value as text the way the server's engine turns a non-number into text before parsing it.
double parsedOrZero(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_null()) return 0;
  Json wrap = Json::object();
  wrap["v"] = v;
  return n(wrap, "v");
}

QString firstNonEmpty(const Json& row, const char* shortKey, const char* longKey) {
  const QString t = s(row, shortKey);
  return t.isEmpty() ? s(row, longKey) : t;
}

void addRefs(const Json& v, QStringList& out) {
  if (v.is_null()) return;
  if (v.is_array()) {
    for (const Json& e : v) addRefs(e, out);  // nesting of a books row's own reference lists, not outside depth
    return;
  }
  Json wrap = Json::object();
  wrap["v"] = v;
  for (const QString& piece : s(wrap, "v").split(u'|')) {
    const QString t = piece.trimmed();
    if (!t.isEmpty() && !out.contains(t)) out << t;
  }
}

bool isAsciiAlnum(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }
}  // namespace

namespace {
// The rounding below spelt out on the digits' text; kept for the sums too large for the integer form.
double crMoneyByText(double x, const char* buf, const char* end) {
  const std::string sci(buf, end);
  const auto epos = sci.find('e');
  std::string digits = sci.substr(0, 1) + sci.substr(2, epos - 2);  // 17 digits
  const int e = std::stoi(sci.substr(epos + 1));
  // Plain positional form: the point sits after e + 1 digits.
  std::string whole, frac;
  if (e >= 0) {
    if (size_t(e + 1) >= digits.size()) return x;  // an integer: no decimals to round
    whole = digits.substr(0, size_t(e + 1));
    frac = digits.substr(size_t(e + 1));
  } else {
    whole = "0";
    frac = std::string(size_t(-e - 1), '0') + digits;
  }
  if (frac.size() <= 2) return x;
  std::string paise = whole + frac.substr(0, 2);
  const char d = frac[2];
  const std::string rest = frac.substr(3);
  const bool restNonZero = rest.find_first_not_of('0') != std::string::npos;
  bool up = d > '5' || (d == '5' && restNonZero);
  if (d == '5' && !restNonZero) up = ((paise.back() - '0') % 2) == 1;
  if (up) {
    int i = int(paise.size()) - 1;
    while (i >= 0 && paise[size_t(i)] == '9') paise[size_t(i--)] = '0';
    if (i < 0)
      paise.insert(paise.begin(), '1');
    else
      ++paise[size_t(i)];
  }
  const std::string text = paise.substr(0, paise.size() - 2) + "." + paise.substr(paise.size() - 2);
  double out = 0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return x < 0 ? -out : out;
}
}  // namespace

// Rounded to the paisa, half to even, on the 17 significant digits the server's engine prints the amount
// with. The digits are read as one integer, so no text is built for an ordinary amount.
double crMoney(double x) {
  if (!std::isfinite(x) || x == 0) return 0;
  // Below ten billion rupees the printed digits differ from x by far less than a thousandth of a paisa, so an
  // amount not that near a half paisa rounds to the paisa nearest x itself.
  if (const double a = std::fabs(x); a < 1e10) {
    const double cents = a * 100, nearest = std::nearbyint(cents);
    if (std::fabs(cents - nearest) < 0.499) {
      const double out = nearest / 100.0;
      return x < 0 ? -out : out;
    }
  }
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 16);
  // d.dddddddddddddddde±xx
  if (res.ec != std::errc() || res.ptr - buf < 21 || buf[1] != '.' || buf[18] != 'e') return crMoneyByText(x, buf, res.ptr);
  std::uint64_t digits = std::uint64_t(buf[0] - '0');
  for (int i = 2; i < 18; ++i) digits = digits * 10 + std::uint64_t(buf[i] - '0');
  int e = 0;
  for (const char* c = buf + 20; c < res.ptr; ++c) e = e * 10 + (*c - '0');
  if (buf[19] == '-') e = -e;
  // Two decimals or fewer already: the amount as it is.
  if (e >= 14) return x;
  const int drop = 14 - e;  // digits past the paisa
  std::uint64_t paise = 0;
  if (drop <= 18) {
    std::uint64_t scale = 1;
    for (int i = 0; i < drop; ++i) scale *= 10;
    const std::uint64_t rest = digits % scale, half = scale / 2;
    paise = digits / scale;
    if (rest > half || (rest == half && (paise & 1) != 0)) ++paise;
  }
  // Past 2^53 paise the quotient below could round differently from reading the decimal text.
  if (paise >= (std::uint64_t(1) << 53)) return crMoneyByText(x, buf, res.ptr);
  const double out = double(paise) / 100.0;
  return x < 0 ? -out : out;
}

double crMoney(const Json& value) { return crMoney(parsedOrZero(value)); }

double crValueTol(double v) { return std::clamp(std::fabs(v) * 0.01, 0.05, 2.0); }
double crGstTol(double v) { return std::clamp(std::fabs(v) * 0.0001, 0.05, 1.0); }
bool crCloseTol(GstTolFn tol, double a, double b) {
  const double ma = crMoney(a), mb = crMoney(b);
  return std::fabs(ma - mb) <= tol(mb);
}
bool crClose(double a, double b) { return crCloseTol(crValueTol, a, b); }

double crMoneyAt(const Json& row, const char* key) {
  auto it = row.find(std::string_view(key));
  return it == row.end() ? 0.0 : crMoney(*it);
}

double crEffectivePortalTotal(const Json& row) {
  const double V = crMoneyAt(row, "portalValue");
  const double T = crMoney(crMoneyAt(row, "portalTaxable") + crMoneyAt(row, "portalTax"));
  return T > 0 && !crClose(V, T) ? T : V;
}

bool crIsInformation(const Json& row) {
  if (crMoneyAt(row, "amendedFrom") != 0 || isTrue(row, "negligible") || isTrue(row, "prevYearFiledLate") || isTrue(row, "reverseCharge"))
    return true;
  // A second filing is marked by any text in "dupFiling": only a string can print empty.
  if (!row.is_object()) return false;
  const auto dup = row.find(std::string_view("dupFiling"));
  return dup != row.end() && !dup->is_null() && !(dup->is_string() && dup->get_ref<const std::string&>().empty());
}

QString crBookType(const Json& b) { return firstNonEmpty(b, "type", "voucherType"); }
QString crBookVno(const Json& b) { return firstNonEmpty(b, "vno", "voucherNumber"); }
QString crBookParty(const Json& b) { return firstNonEmpty(b, "party", "supplier"); }
QString crBookGstin(const Json& b) { return s(b, "gstin").trimmed().toUpper(); }
QString crBookDate(const Json& b) {
  const QString t = firstNonEmpty(b, "date", "bookDate");
  return t.size() == 8 && !t.contains(u'-') ? refIso(t) : t;
}
double crBookValue(const Json& b) { return b.contains("value") ? crMoneyAt(b, "value") : crMoneyAt(b, "booksValue"); }
double crBookGst(const Json& b) { return b.contains("gst") ? crMoneyAt(b, "gst") : crMoneyAt(b, "booksGst"); }

QString crBookRef(const Json& b) {
  QStringList out;
  const bool shortRef = !s(b, "ref").isEmpty();
  if (auto it = b.find(shortRef ? "ref" : "booksInvoiceNo"); it != b.end()) addRefs(*it, out);
  const Json* second = nullptr;
  for (const char* k : {"bill_references", "billReferences", "billRefs"}) {
    auto it = b.find(k);
    if (it != b.end() && !it->is_null()) {
      second = &*it;
      break;
    }
  }
  if (second) addRefs(*second, out);
  return out.join(QStringLiteral(" | "));
}

QString crFixed2(double amount) {
  // Correctly rounded from the double's exact value, an exact half to even, as the server's engine prints;
  // Qt's fixed format sends exact halves up.
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::fixed, 2);
  return QString::fromLatin1(buf, qsizetype(res.ptr - buf));
}

QString crBookKey(const Json& b) {
  return QStringList{crBookType(b), crBookVno(b), firstNonEmpty(b, "date", "bookDate"), crFixed2(crBookValue(b)), crFixed2(crBookGst(b))}.join(u'|');
}

QString crPortalKey(const Json& p) {
  return QStringList{s(p, "gstin").trimmed().toUpper(), normalizeDocNo(s(p, "portalInvoiceNo")), s(p, "portalDate"),
                     crFixed2(crMoneyAt(p, "portalValue")), crFixed2(crMoneyAt(p, "portalTax"))}
      .join(u'|');
}

QString crPan(const QString& gstin) {
  const QString t = gstin.trimmed().toUpper();
  return t.size() == 15 ? t.mid(2, 10) : QString();
}

QStringList crMap(const std::vector<Json>& rows, QString (*reader)(const Json&)) {
  QStringList out;
  for (const Json& r : rows) out << reader(r);
  return out;
}

Json crCase(const std::vector<Json>& books, const QString& confidence, const QString& kind, const std::vector<Json>& portals,
            const QString& proposal, qint64 score) {
  auto refs = [](const std::vector<Json>& rows) {
    std::vector<const Json*> out;
    out.reserve(rows.size());
    for (const Json& r : rows) out.push_back(&r);
    return out;
  };
  return crCaseAt(refs(books), confidence, kind, refs(portals), proposal, score);
}

namespace {
// The text json::toQString(json::fromQString(x)) gives: x itself when it is ASCII.
QString throughJson(const QString& x) {
  if (std::all_of(x.begin(), x.end(), [](QChar c) { return c.unicode() < 0x80; })) return x;
  return json::toQString(json::toStd(x));
}
}  // namespace

Json crCaseAt(const std::vector<const Json*>& books, const QString& confidence, const QString& kind,
              const std::vector<const Json*>& portals, const QString& proposal, qint64 score) {
  // A case is made for every candidate of every family: each member of a row is read once here, and the keys
  // are put together from those readings as crPortalKey and crBookKey put them together.
  QStringList gstins, suppliers, numbers, dates;
  double filed = 0, compare = 0, gst = 0;
  Json portalKeys = Json::array();
  QStringList bookKeyList, portalKeyList;
  for (const Json* row : portals) {
    const Json& p = *row;
    const QString g = s(p, "gstin").trimmed().toUpper();
    if (!gstins.contains(g)) gstins << g;
    const QString sup = s(p, "supplier");
    if (!suppliers.contains(sup)) suppliers << sup;
    const QString no = s(p, "portalInvoiceNo"), date = s(p, "portalDate");
    numbers << no;
    dates << date;
    const double value = crMoneyAt(p, "portalValue"), taxable = crMoneyAt(p, "portalTaxable"), tax = crMoneyAt(p, "portalTax");
    filed += value;
    const double sum = crMoney(taxable + tax);  // crEffectivePortalTotal from the same readings
    compare += sum > 0 && !crClose(value, sum) ? sum : value;
    gst += tax;
    const QString key = QStringList{g, normalizeDocNo(no), date, crFixed2(value), crFixed2(tax)}.join(u'|');
    portalKeys.push_back(json::fromQString(key));
    portalKeyList << throughJson(key);
  }
  QStringList types, vnos, bdates, parties, refs;
  double bv = 0, bg = 0;
  Json bookKeys = Json::array();
  for (const Json* row : books) {
    const Json& b = *row;
    const QString type = crBookType(b), vnoOf = crBookVno(b);
    types << type;
    vnos << vnoOf;
    const QString rawDate = firstNonEmpty(b, "date", "bookDate");
    bdates << (rawDate.size() == 8 && !rawDate.contains(u'-') ? refIso(rawDate) : rawDate);  // crBookDate
    const double value = crBookValue(b), tax = crBookGst(b);
    bv += value;
    bg += tax;
    const QString party = crBookParty(b);
    if (!parties.contains(party)) parties << party;
    const QString ref = crBookRef(b);
    refs << (ref.isEmpty() ? QStringLiteral("-") : ref);
    bookKeyList << QStringList{type, vnoOf, rawDate, crFixed2(value), crFixed2(tax)}.join(u'|');
    bookKeys.push_back(json::fromQString(bookKeyList.back()));
  }
  const QString portalGstin = gstins.join(QStringLiteral(" + "));
  const QString portalNo = numbers.join(QStringLiteral(" + "));
  const QString vno = vnos.join(QStringLiteral(" + "));
  // Room for the 24 members below and the five a scored case adds, so the object is sized once, not regrown.
  Json c = gstObject(29);
  // Each key below is new to the object: appended without the scan for an earlier one.
  auto& members = static_cast<Json::object_t::Container&>(c.get_ref<Json::object_t&>());
  auto put = [&](const char* key, Json value) { members.emplace_back(key, std::move(value)); };
  put("identity", json::fromQString(kind + QStringLiteral(" ~ ") + portalGstin + u'|' + portalNo + QStringLiteral(" ~ ") + vno));
  put("candidateId", json::fromQString(gstPyCandidateId(bookKeyList, kind, portalKeyList)));
  put("kind", json::fromQString(kind));
  put("portalGstin", json::fromQString(portalGstin));
  put("portalSupplier", json::fromQString(suppliers.join(QStringLiteral(" + "))));
  put("portalInvoiceNo", json::fromQString(portalNo));
  put("portalDate", json::fromQString(dates.join(QStringLiteral(" + "))));
  put("portalFiledValue", crMoney(filed));
  put("portalCompareValue", crMoney(compare));
  put("portalGst", crMoney(gst));
  put("score", std::clamp<qint64>(score, 0, 100));
  put("confidence", json::fromQString(confidence));
  put("proposal", json::fromQString(proposal));
  put("voucherType", json::fromQString(types.join(QStringLiteral(" + "))));
  put("voucherNumber", json::fromQString(vno));
  put("bookDate", json::fromQString(bdates.join(QStringLiteral(" + "))));
  put("booksValue", crMoney(bv));
  put("booksGst", crMoney(bg));
  put("booksParty", json::fromQString(parties.join(QStringLiteral(" + "))));
  put("booksReference", json::fromQString(refs.join(QStringLiteral(" + "))));
  put("portalKeys", std::move(portalKeys));
  put("bookKeys", std::move(bookKeys));
  put("amendedFrom", 0.0);
  put("dupOf", "");
  return c;
}

CrCasePortalSide CrCasePortalSide::of(const Json& p, QString* keyText) {
  const QString no = s(p, "portalInvoiceNo");
  const double value = crMoneyAt(p, "portalValue"), taxable = crMoneyAt(p, "portalTaxable"), tax = crMoneyAt(p, "portalTax");
  return of(s(p, "gstin").trimmed().toUpper(), s(p, "supplier"), no, normalizeDocNo(no), s(p, "portalDate"), value,
            crMoney(taxable + tax), tax, keyText);
}
namespace {
// Appends the text's characters when every one is printable ASCII other than a quote or a backslash (so its
// UTF-8, its JSON reading and its quoted form are its own characters); false, leaving `out` as it may be, if not.
bool appendPlain(std::string& out, const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u > 0x7E || u == u'"' || u == u'\\') return false;
    out.push_back(char(u));
  }
  return true;
}
void appendFixed2(std::string& out, double amount) {
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::fixed, 2);
  out.append(buf, size_t(res.ptr - buf));
}
}  // namespace

CrCasePortalSide CrCasePortalSide::of(const QString& g, const QString& supplier, const QString& no, const QString& normalizedNo,
                                      const QString& date, double value, double sum, double tax, QString* keyText) {
  CrCasePortalSide out;
  out.gstin = json::toStd(g);
  out.supplier = json::toStd(supplier);
  out.invoiceNo = json::toStd(no);
  out.date = json::toStd(date);
  // Summed from zero as crCaseAt sums its bills.
  out.filed += value;
  out.compare += sum > 0 && !crClose(value, sum) ? sum : value;
  out.gst += tax;
  // Most keys are plain ASCII: written as bytes, quoted as they stand (crFixed2's digits are plain too).
  std::string plain;
  plain.reserve(size_t(g.size() + normalizedNo.size() + date.size()) + 32);
  if (appendPlain(plain, g) && (plain.push_back('|'), appendPlain(plain, normalizedNo)) && (plain.push_back('|'), appendPlain(plain, date))) {
    plain.push_back('|');
    appendFixed2(plain, value);
    plain.push_back('|');
    appendFixed2(plain, tax);
    out.keyPy.reserve(plain.size() + 2);
    out.keyPy.append(1, '"').append(plain).append(1, '"');
    if (keyText) *keyText = QString::fromLatin1(plain.data(), qsizetype(plain.size()));
    out.key = std::move(plain);
    return out;
  }
  const QString key = QStringList{g, normalizedNo, date, crFixed2(value), crFixed2(tax)}.join(u'|');
  out.key = json::toStd(key);
  out.keyPy = json::toStd(pyJsonString(throughJson(key)));
  if (keyText) *keyText = key;
  return out;
}

CrCaseBookSide CrCaseBookSide::of(const Json& b) {
  const QString type = crBookType(b), vnoOf = crBookVno(b);
  const QString rawDate = firstNonEmpty(b, "date", "bookDate");
  const double value = crBookValue(b), tax = crBookGst(b);
  const QString ref = crBookRef(b);
  CrCaseBookSide out;
  out.type = json::toStd(type);
  out.vno = json::toStd(vnoOf);
  out.date = json::toStd(rawDate.size() == 8 && !rawDate.contains(u'-') ? refIso(rawDate) : rawDate);
  out.value += value;
  out.gst += tax;
  out.party = json::toStd(crBookParty(b));
  out.ref = ref.isEmpty() ? std::string("-") : json::toStd(ref);
  const QString key = QStringList{type, vnoOf, rawDate, crFixed2(value), crFixed2(tax)}.join(u'|');
  out.key = json::toStd(key);
  out.keyPy = json::toStd(pyJsonString(key));
  return out;
}

CrCaseKind::CrCaseKind(const QString& k, const QString& p)
    : kind(json::toStd(k)), kindPy(json::toStd(pyJsonString(k))), proposal(json::toStd(p)) {}

#if GST_SHA_EXTENSIONS
namespace {
// SHA-256 on the processor's SHA extensions: a large year writes tens of thousands of case ids, and the
// portable digest costs about a microsecond each. The state is kept as the extensions want it (ABEF, CDGH).
__attribute__((target("sha,sse4.1"))) void sha256Blocks(__m128i& abef, __m128i& cdgh, const unsigned char* data, size_t blocks) {
  alignas(16) static constexpr std::uint32_t k[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be,
      0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa,
      0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85,
      0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3,
      0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f,
      0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bll, 0x0405060700010203ll);  // each word's bytes big-endian
  for (; blocks > 0; --blocks, data += 64) {
    const __m128i abefBefore = abef, cdghBefore = cdgh;
    __m128i w[16];  // the message schedule, four words each
    for (int i = 0; i < 16; ++i) {
      if (i < 4)
        w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), swap);
      else
        w[i] = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w[i - 4], w[i - 3]), _mm_alignr_epi8(w[i - 1], w[i - 2], 4)), w[i - 1]);
      const __m128i msg = _mm_add_epi32(w[i], _mm_load_si128(reinterpret_cast<const __m128i*>(k + 4 * i)));
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, msg);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(msg, 0x0E));
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
}
// The digest's first `n` bytes (at most 32).
__attribute__((target("sha,sse4.1"))) void sha256Prefix(std::string_view text, unsigned char* out, size_t n) {
  alignas(16) std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const __m128i dcba = _mm_shuffle_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(h)), 0xB1);   // CDAB
  const __m128i hgfe = _mm_shuffle_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(h + 4)), 0x1B);  // EFGH
  __m128i abef = _mm_alignr_epi8(dcba, hgfe, 8), cdgh = _mm_blend_epi16(hgfe, dcba, 0xF0);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t whole = text.size() / 64;
  sha256Blocks(abef, cdgh, bytes, whole);
  // The last bytes, the 0x80 mark and the length in bits, in one block or two.
  unsigned char tail[128] = {};
  const size_t rest = text.size() - 64 * whole;
  std::copy(bytes + 64 * whole, bytes + text.size(), tail);
  tail[rest] = 0x80;
  const size_t tailBlocks = rest + 9 <= 64 ? 1 : 2;
  const std::uint64_t bits = std::uint64_t(text.size()) * 8;
  for (int i = 0; i < 8; ++i) tail[64 * tailBlocks - 1 - size_t(i)] = static_cast<unsigned char>(bits >> (8 * i));
  sha256Blocks(abef, cdgh, tail, tailBlocks);
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B), dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_store_si128(reinterpret_cast<__m128i*>(h), _mm_blend_epi16(feba, dchg, 0xF0));      // DCBA: A first
  _mm_store_si128(reinterpret_cast<__m128i*>(h + 4), _mm_alignr_epi8(dchg, feba, 8));    // HGFE: E first
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(h[i / 4] >> (24 - 8 * (i % 4)));
}
bool hasShaExtensions() {
  static const bool has = __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1");
  return has;
}
}  // namespace
#endif

void crSha256Prefix(std::string_view text, unsigned char* out, size_t n) {
#if GST_SHA_EXTENSIONS
  if (hasShaExtensions()) return sha256Prefix(text, out, n);
#endif
  const QByteArray digest = QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())), QCryptographicHash::Sha256);
  std::copy(digest.begin(), digest.begin() + qsizetype(n), out);
}

std::string crPairCaseId(const CrCaseBookSide& book, const CrCaseKind& kind, const CrCasePortalSide& portal) {
  // gstPyIdentityDocument of one key a side, put together in one reused buffer: every part is ASCII (quoted
  // with its other characters escaped), so these bytes are that document's UTF-8.
  thread_local std::string doc;
  doc.clear();
  doc += "{\"books\": [";
  doc += book.keyPy;
  doc += "], \"kind\": ";
  doc += kind.kindPy;
  doc += ", \"portal\": [";
  doc += portal.keyPy;
  doc += "]}";
  unsigned char digest[7];
  crSha256Prefix(doc, digest, sizeof digest);
  static const char* hex = "0123456789ABCDEF";
  std::string id = "CR-";
  for (int i = 0; i < 7; ++i) {
    const auto byte = static_cast<unsigned char>(digest[i]);
    id += hex[byte >> 4];
    id += hex[byte & 0xF];
  }
  return id;
}

Json crPairCase(const CrCaseBookSide& book, std::string confidence, const CrCaseKind& kind, const CrCasePortalSide& portal,
                qint64 score, std::string id) {
  Json c = gstObject(29);
  auto& members = static_cast<Json::object_t::Container&>(c.get_ref<Json::object_t&>());
  auto put = [&](const char* key, Json value) { members.emplace_back(key, std::move(value)); };
  // Each part is whole characters, and every join has a separator between them, so the joined bytes are
  // those of the joined text.
  std::string identity;
  identity.reserve(kind.kind.size() + portal.gstin.size() + portal.invoiceNo.size() + book.vno.size() + 7);
  identity.append(kind.kind).append(" ~ ").append(portal.gstin).append("|").append(portal.invoiceNo).append(" ~ ").append(book.vno);
  put("identity", std::move(identity));
  put("candidateId", std::move(id));
  put("kind", kind.kind);
  put("portalGstin", portal.gstin);
  put("portalSupplier", portal.supplier);
  put("portalInvoiceNo", portal.invoiceNo);
  put("portalDate", portal.date);
  put("portalFiledValue", crMoney(portal.filed));
  put("portalCompareValue", crMoney(portal.compare));
  put("portalGst", crMoney(portal.gst));
  put("score", std::clamp<qint64>(score, 0, 100));
  put("confidence", std::move(confidence));
  put("proposal", kind.proposal);
  put("voucherType", book.type);
  put("voucherNumber", book.vno);
  put("bookDate", book.date);
  put("booksValue", crMoney(book.value));
  put("booksGst", crMoney(book.gst));
  put("booksParty", book.party);
  put("booksReference", book.ref);
  Json portalKeys = Json::array();
  portalKeys.push_back(portal.key);
  put("portalKeys", std::move(portalKeys));
  Json bookKeys = Json::array();
  bookKeys.push_back(book.key);
  put("bookKeys", std::move(bookKeys));
  put("amendedFrom", 0.0);
  put("dupOf", "");
  return c;
}

// Written in one text: its four parts joined made a text each, and a copy at each join.
QString refIso(const QString& s) {
  if (s.size() != 8) return s;
  QString out(10, Qt::Uninitialized);
  QChar* o = out.data();
  const QChar* in = s.constData();
  std::copy(in, in + 4, o);
  o[4] = u'-';
  std::copy(in + 4, in + 6, o + 5);
  o[7] = u'-';
  std::copy(in + 6, in + 8, o + 8);
  return out;
}
QString crMonth(const QString& s) {
  const QString t = refIso(s);
  return t.size() < 8 ? t : t.left(7);
}
bool crSameMonth(const QString& a, const QString& b) { return !a.isEmpty() && !b.isEmpty() && crMonth(a) == crMonth(b); }
qint64 crDateGap(const QString& a, const QString& b) {
  const qint64 x = day(a), y = day(b);
  return x == 0 || y == 0 ? 9999 : std::llabs(x - y);
}
qint64 crRound(double x) {
  if (!std::isfinite(x)) return 0;
  const double f = std::floor(x);
  const double diff = x - f;
  if (diff != 0.5) return gstCheckedWhole(x, x);
  return gstCheckedWhole(std::fmod(f, 2.0) == 0 ? f : f + 1, x);
}

QSet<QString> crNameTokens(const QString& name) {
  static const QSet<QString> noise{"AND", "CO", "COMPANY", "CORP", "CORPORATION", "INDIA", "INDIAN", "LIMITED", "LLP", "LTD", "PRIVATE", "PVT", "THE"};
  QSet<QString> out;
  const QString up = name.toUpper();
  QString cur;
  for (qsizetype i = 0; i <= up.size(); ++i) {
    if (i < up.size() && isAsciiAlnum(up[i])) {
      cur += up[i];
      continue;
    }
    if (!cur.isEmpty() && !noise.contains(cur)) out.insert(cur);
    cur.clear();
  }
  return out;
}


std::optional<double> crNameSimilarity(const QString& portalName, const QString& booksParty) {
  if (booksParty.trimmed().isEmpty() || gstIsAccountLedger(booksParty)) return std::nullopt;
  return crNameSimilarity(CrNameParts::of(portalName), CrNameParts::of(booksParty));
}

CrNameParts CrNameParts::of(const QString& name) {
  const QSet<QString> words = crNameTokens(name);
  std::vector<QString> tokens(words.begin(), words.end());
  std::sort(tokens.begin(), tokens.end());
  return {docDigitsAndLetters(name), std::move(tokens), name.trimmed().isEmpty() || gstIsAccountLedger(name)};
}

std::optional<double> crNameSimilarity(const CrNameParts& portalName, const CrNameParts& booksParty) {
  if (booksParty.noParty) return std::nullopt;
  const QString &P = portalName.letters, &B = booksParty.letters;
  if (!P.isEmpty() && P == B) return 1.0;
  const std::vector<QString>&a = portalName.tokens, &b = booksParty.tokens;
  if (a.empty() || b.empty()) return std::nullopt;
  size_t shared = 0;
  for (auto x = a.begin(), y = b.begin(); x != a.end() && y != b.end();) {
    const int by = x->compare(*y);
    if (by == 0) ++shared;
    if (by <= 0) ++x;
    if (by >= 0) ++y;
  }
  const double both = double(shared);
  const double either = double(a.size() + b.size() - shared);
  const double J = both / either;
  if (J >= 0.8) return 0.9;
  if (J >= 0.5) return 0.65;
  if (J >= 0.25) return 0.35;
  if (P.isEmpty() || B.isEmpty() || !gstPyRatioCouldReach(P, B, 0.85)) return 0.0;
  return gstPyRatio(P, B) >= 0.85 ? 0.55 : 0.0;
}

GstIdentityPoints crIdentityPointsOf(const QString& billGstin, const QString& billPan, const QString& voucherGstin,
                                     const QString& voucherPan, std::optional<double> nameSimilarity, bool accountLedger) {
  const bool gstinAgrees = !billGstin.isEmpty() && billGstin == voucherGstin;
  const bool panAgrees = !billPan.isEmpty() && billPan == voucherPan;
  GstIdentityPoints out;
  out.identity = gstinAgrees ? 15 : panAgrees ? 10 : 0;
  out.name = int(crRound(nameSimilarity.value_or(0) * 5));
  out.plausible = accountLedger || panAgrees || (nameSimilarity && *nameSimilarity >= 0.5);
  return out;
}

GstIdentityPoints crIdentityPoints(const Json& portalRow, const Json& bookRow) {
  const QString G = s(portalRow, "gstin").trimmed().toUpper(), H = crBookGstin(bookRow);
  const QString party = crBookParty(bookRow);
  return crIdentityPointsOf(G, crPan(G), H, crPan(H), crNameSimilarity(s(portalRow, "supplier"), party),
                            gstIsAccountLedger(party));
}

}  // namespace gst_recon
