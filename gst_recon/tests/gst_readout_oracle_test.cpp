// The read-outs' roundings, money texts and statement lines against Python 3's standard library: round(),
// math.floor, Decimal quantized half up (the sign taken from x < 0), and the statement's sums added in its
// own order.
#include "gst_recon/gst_data_quality.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/tests/gst_python_oracle.h"
#include "gst_recon/gst_note_reconciliation.h"
#include "gst_recon/gst_reconciliation_statement.h"
#include "gst_recon/gst_register_summary.h"
#include "services/gst/gst_bvp_logic.h"

#include <QProcess>
#include <QStandardPaths>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>

namespace gst_readout_oracle_test {

using namespace gst_recon;
using gst_fixtures::askPython;
using gst_fixtures::hexDouble;

// Answers two kinds of request. For an amount it returns seven tab-separated texts; the digit
// argument of two() sets where grouping starts, so 1234.5 is "1234.50" from five digits,
// "1,234.50" from four, and 99 leaves these amounts ungrouped. For "stmt" it computes the
// statement independently and writes it as one line that describe() must reproduce character for
// character, so names, order and number format have to change in both places together. Output is
// set to UTF-8 because the rupee sign is written raw.
const char* kOracle = R"PY(
import sys, json, math, struct
sys.stdout.reconfigure(encoding='utf-8')
from decimal import Decimal, ROUND_HALF_UP
def grouped(whole, from_digits):
    if len(whole) >= from_digits:
        head, tail = whole[:-3], whole[-3:]
        parts = []
        while len(head) > 2:
            parts.insert(0, head[-2:]); head = head[:-2]
        if head: parts.insert(0, head)
        whole = ','.join(parts + [tail])
    return whole
def two(x, from_digits):
    q = str(Decimal(abs(x)).quantize(Decimal('0.01'), rounding=ROUND_HALF_UP))
    whole, frac = q.split('.')
    return grouped(whole, from_digits) + '.' + frac
def H(x): return '%016x' % struct.unpack('<Q', struct.pack('<d', float(x)))[0]
def norm(gstin, no):
    n = ''.join(c for c in no.upper() if c.isascii() and c.isalnum())
    out, boundary = [], True
    for i, c in enumerate(n):
        if boundary and c == '0' and i + 1 < len(n) and n[i + 1].isdigit(): continue
        out.append(c); boundary = c.isalpha()
    return gstin.strip().upper() + '|' + ''.join(out)
HEADS = ('igst', 'cgst', 'sgst')
def total_of(values):
    t = 0.0
    for v in values: t += v
    return t
def statement(q):
    books, docs, rows, other = q['books'], q['docs'], q['rows'], q['other']
    for b in books:
        b['gst'] = float.fromhex(b['gst'])
        if b['heads'] is not None: b['heads'] = {h: float.fromhex(b['heads'][h]) for h in HEADS}
    for d in docs + other:
        for h in HEADS: d[h] = float.fromhex(d[h])
    for r in rows: r['taxNotClaimed'] = float.fromhex(r['taxNotClaimed'])
    paired, any_pair = set(), False
    for r in rows:
        if r['bucket'] in ('matched', 'amountDiffers'):
            any_pair = True
            if r['guid'].strip(): paired.add(r['guid'].strip())
    if any_pair and not paired: return 'withheld 1'
    pop = [b for b in books if b['type'] != 'Debit Note' and (b['primary'] or b['guid'].strip() in paired)]
    if not pop: return 'withheld 2'
    hs = all(b['heads'] is not None for b in pop)
    in_pop, in_books = {}, {}
    for b in pop:
        if b['guid'].strip(): in_pop[b['guid'].strip()] = b
    for b in books:
        if b['guid'].strip(): in_books[b['guid'].strip()] = b
    def book_line(lst):
        heads = {h: round(total_of(b['heads'][h] for b in lst), 2) for h in HEADS} if hs else None
        return (heads, round(total_of(b['gst'] for b in lst), 2))
    def doc_line(lst):
        return ({h: round(total_of(d[h] for d in lst), 2) for h in HEADS},
                round(total_of(d['igst'] + d['cgst'] + d['sgst'] for d in lst), 2))
    def add(a, b): return {h: round(a[h] + b[h], 2) for h in HEADS}
    def sub(a, b): return {h: round(a[h] - b[h], 2) for h in HEADS}
    index, order, rc = {}, [], set()
    for d in docs:
        k = norm(d['gstin'], d['docNo'])
        if d['reverseCharge']: rc.add(k)
        if d['docType'] != 'INV' or d['reverseCharge'] or d['superseded']: continue
        if d['section'] not in ('b2b', 'b2ba'): continue
        if not d['gstin'].strip() or not d['docNo'].strip(): continue
        if k in index: continue
        index[k] = d; order.append(d)
    counts = dict(nibHeadlineCount=0, nibOffHeadlineCount=0, nibUnnamed=0, nibUnnamedReverseCharge=0,
                  differsUnresolved=0, importCount=0)
    head_l, off_l, nrg = [], [], []
    exc, short, nc = 0.0, 0.0, 0.0
    exc_h, short_h, nc_h = ({h: 0.0 for h in HEADS} for _ in range(3))
    for r in rows:
        k = norm(r['gstin'], r['portalInvoiceNo'])
        g = r['guid'].strip()
        if r['bucket'] == 'missingInBooks':
            if k not in index:
                counts['nibUnnamed'] += 1
                if k in rc: counts['nibUnnamedReverseCharge'] += 1
            else:
                (off_l if r['negligible'] or r['prevYear'] else head_l).append(index[k])
        elif r['bucket'] == 'missingInPortal':
            if r['gstClaimed'] and g in in_pop: nrg.append(in_pop[g])
        elif r['bucket'] == 'amountDiffers':
            d, b = index.get(k), in_pop.get(g)
            if d is None or b is None:
                counts['differsUnresolved'] += 1; continue
            diff = (d['igst'] + d['cgst'] + d['sgst']) - b['gst']
            if diff > 0: exc += diff
            if diff < 0: short += -diff
            if hs:
                for h in HEADS:
                    dh = d[h] - b['heads'][h]
                    if dh > 0: exc_h[h] += dh
                    if dh < 0: short_h[h] += -dh
        else:
            if not (r['taxNotClaimed'] > 0) or r['creditBarred']: continue
            d = index.get(k)
            if d is None: continue
            b = in_books.get(g)
            nc += (d['igst'] + d['cgst'] + d['sgst']) - (b['gst'] if b else 0.0)
            if hs:
                for h in HEADS:
                    nc_h[h] += d[h] - (b['heads'][h] if b and b['heads'] is not None else 0.0)
    L = {}
    L['books'] = book_line(pop)
    L['addNib'] = doc_line(head_l)
    L['addNibOffHeadline'] = doc_line(off_l)
    def sums(h, t): return ({x: round(h[x], 2) for x in HEADS} if hs else None, round(t, 2))
    L['addExcess'] = sums(exc_h, exc)
    L['addNotClaimed'] = sums(nc_h, nc)
    L['lessNrg'] = book_line(nrg)
    L['lessShort'] = sums(short_h, short)
    t = (L['books'][1] + L['addNib'][1] + L['addNibOffHeadline'][1] + L['addExcess'][1] + L['addNotClaimed'][1]
         - L['lessNrg'][1] - L['lessShort'][1])
    th = None
    if hs:
        up = add(add(add(add(L['books'][0], L['addNib'][0]), L['addNibOffHeadline'][0]), L['addExcess'][0]),
                 L['addNotClaimed'][0])
        th = sub(up, add(L['lessNrg'][0], L['lessShort'][0]))
    L['total'] = (th, round(t, 2))
    L['portal'] = doc_line(order)
    imports = [d for d in other if d['docType'] == 'BOE']
    L['addImports'] = doc_line(imports)
    L['portalAll'] = (add(L['portal'][0], L['addImports'][0]), round(L['portal'][1] + L['addImports'][1], 2))
    L['difference'] = (sub(th, L['portalAll'][0]) if hs else None, round(L['total'][1] - L['portalAll'][1], 2))
    counts['nibHeadlineCount'], counts['nibOffHeadlineCount'] = len(head_l), len(off_l)
    counts['importCount'] = len(imports)
    out = []
    for name in ('books', 'addNib', 'addNibOffHeadline', 'addExcess', 'addNotClaimed', 'lessNrg', 'lessShort',
                 'total', 'portal', 'addImports', 'portalAll', 'difference'):
        h, tot = L[name]
        out.append(name + '=' + (','.join(H(h[x]) for x in HEADS) if h is not None else 'none') + ';' + H(tot))
    out += [k + '=' + str(v) for k, v in counts.items()]
    out.append('headsStated=' + str(hs))
    return ' '.join(out)
for line in sys.stdin:
    r = json.loads(line)
    if r['op'] == 'stmt':
        out = statement(r)
    else:
        x = float.fromhex(r['x'])
        paren = two(x, 5)
        sign = '-' if x < 0 else ''
        out = '\t'.join([H(round(x, 2)), H(math.floor(x * 100 + 0.5) / 100), '(' + paren + ')' if x < 0 else paren,
                         sign + two(x, 4), sign + '\u20b9' + two(x, 4), sign + two(x, 99),
                         'Rs ' + sign + two(x, 4)])
    sys.stdout.write(out + '\n')
)PY";


// Amounts where roundings part ways: halves at the second decimal and one ulp either side, exact binary
// halves, negative zero, subnormals, and amounts up to 1e15 where a double has few decimals left.
std::vector<double> amounts() {
  // 2.675 is stored just below the half and 0.125 exactly on it. At 1e15 doubles are an eighth
  // apart, so 1e15 + 0.125 is still exact.
  std::vector<double> v = {0.0, -0.0, 2.675, 1.005, 0.125, 0.375, 0.005, -0.125, 999.999, 12345.6, 1234.5,
                           -12345.6, 1e15, 1e15 + 0.125, -1e15 - 0.375, 5e-324, -5e-324, DBL_MIN, DBL_MIN / 3,
                           9.995, 99999.995, 0.045, 1e14 + 0.005, 123456789.125};
  std::mt19937_64 rng(60);
  // Uses long long because the paise range further down reaches 1e17, beyond an int.
  auto pick = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(rng); };
  const double scales[] = {1, 1e3, 1e6, 1e9, 1e12, 1e14};
  for (int i = 0; i < 800; ++i) {
    const double scale = scales[pick(0, 5)];
    // The ceil makes the factor a whole number (1 for scales 1 and 1e3, 1000 for 1e6), so the
    // product stays a whole number of paise, up to double precision, and the 0.005 moves it to a
    // halfway point.
    const double half = double(pick(-100000, 100000)) / 100 * std::ceil(scale / 1000) + (pick(0, 1) ? 0.005 : -0.005);
    // At scale 1e3 the factor cancels and leaves plain eighths: a draw of 1 gives 0.125, an exact
    // tie at the second decimal.
    const double eighths = double(pick(-8000000, 8000000)) / 8 * scale / 1e3;
    const double base = pick(0, 1) ? half : eighths;
    v.push_back(base);
    // The two neighbouring doubles lie just off the tie, so a rounding that nudges its input by a
    // small tolerance would disagree with Python on them.
    v.push_back(std::nextafter(base, HUGE_VAL));
    v.push_back(std::nextafter(base, -HUGE_VAL));
  }
  for (int i = 0; i < 300; ++i) {
    // Multiples of the smallest subnormal. Keeping the factor below 2^52 keeps the result below
    // DBL_MIN.
    v.push_back(std::ldexp(double(pick(1, (1LL << 52) - 1)), -1074));  // subnormal
    // Draws above 2^53 are already rounded when converted to double, so the largest amounts are
    // the nearest representable ones.
    v.push_back(double(pick(-100000000000000000LL, 100000000000000000LL)) / 100);  // up to 1e15, any paise
    v.push_back(std::uniform_real_distribution<double>(-1e15, 1e15)(rng));
  }
  return v;
}

TEST(GstReadoutOracle, RoundingsAndMoneyTextsMatchPython) {
  const auto values = amounts();
  // The list holds 24 fixed amounts, 800 * 3 around the ties and 300 * 3 others, 3324 in all.
  ASSERT_GT(values.size(), 3000u);
  std::vector<Json> requests;
  for (double x : values) requests.push_back(Json{{"op", "money"}, {"x", hexDouble(x)}});
  const QStringList replies = askPython(kOracle, requests);
  // Must hold before the replies are indexed; without python3 the list is empty and the test stops
  // here as failed.
  ASSERT_EQ(replies.size(), qsizetype(values.size())) << "python3 with math and decimal is needed";
  for (size_t i = 0; i < values.size(); ++i) {
    const double x = values[i];
    const QStringList p = replies[qsizetype(i)].split(u'\t');
    ASSERT_EQ(p.size(), 7);
    // Compares bit patterns, since == would accept 0.0 for -0.0; Python's round(-0.001, 2) is -0.0
    // and the sign has to match.
    EXPECT_EQ(std::bit_cast<quint64>(gstPyRound2(x)), p[0].toULongLong(nullptr, 16)) << hexDouble(x);
    // This rounding is floor(x * 100 + 0.5) / 100, so ties go upward rather than away from zero:
    // 0.125 gives 0.13 but -0.125 gives -0.12.
    EXPECT_EQ(std::bit_cast<quint64>(gstRound2(x)), p[1].toULongLong(nullptr, 16)) << hexDouble(x);
    // A negative amount goes in parentheses even when it rounds to nothing, so -5e-324 reads
    // "(0.00)". Grouping starts at five whole digits.
    EXPECT_EQ(gstStatementMoney(x).toStdString(), p[2].toStdString()) << hexDouble(x);
    // Same rounding, but grouping starts at four whole digits and a minus sign replaces the
    // parentheses.
    EXPECT_EQ(gstIndianMoney(x).toStdString(), p[3].toStdString()) << hexDouble(x);
    // The minus sign stands before the rupee sign; in notes::money below it stands after the "Rs "
    // prefix.
    EXPECT_EQ(dq::rupees(x).toStdString(), p[4].toStdString()) << hexDouble(x);
    // The value texts of the double-entry key and the merged-bill rows; a negative zero writes no sign.
    EXPECT_EQ(gstFixed(x, 2).toStdString(), p[5].toStdString()) << hexDouble(x);
    EXPECT_EQ(notes::money(x).toStdString(), p[6].toStdString()) << hexDouble(x);
  }
}

// Fixed expectations that run without python3, so the basic rules stay checked on a machine where
// the comparison tests cannot run.
TEST(GstReadoutOracle, MoneyTables) {
  struct Py {
    double x, want;
  };
  // 2.675 and 1.005 are stored just below the half and go down, 0.005 just above it and goes up.
  // 0.125 and 0.375 are true ties and go to the even digit, 0.12 and 0.38.
  for (const Py& c : std::initializer_list<Py>{{2.675, 2.67}, {1.005, 1.0}, {0.125, 0.12}, {0.375, 0.38},
                                               {0.005, 0.01}, {-0.125, -0.12}})
    EXPECT_EQ(gstPyRound2(c.x), c.want) << c.x;
  EXPECT_EQ(gstRound2(0.125), 0.13);
  EXPECT_EQ(gstRound2(-0.125), -0.12);
  EXPECT_EQ(gstStatementMoney(12345.6), "12,345.60");
  // Four whole digits stay ungrouped in this text, whereas gstIndianMoney groups the same amount
  // as "1,234.50".
  EXPECT_EQ(gstStatementMoney(1234.5), "1234.50");
  EXPECT_EQ(gstStatementMoney(-12345.6), "(12,345.60)");
  // Rounding comes before grouping: 999.999 has three whole digits, but its rounded form has four
  // and takes a comma.
  EXPECT_EQ(gstIndianMoney(999.999), "1,000.00");
  EXPECT_EQ(gstIndianMoney(100000), "1,00,000.00");
  EXPECT_EQ(gstIndianMoney(1234.5), "1,234.50");
  // The sign is decided on the unrounded amount, so it stays although the digits are zero.
  EXPECT_EQ(gstIndianMoney(-0.001), "-0.00");
  EXPECT_EQ(gstCompact(99999), "100.0 K");  // the step is chosen before dividing and rounding
  EXPECT_EQ(gstCompact(9999999), "100.00 L");
  // 999.5 is below the thousand step, so it gets no unit even though it rounds to 1000.
  EXPECT_EQ(gstCompact(999.5), "1000");
  EXPECT_EQ(dq::rupees(0.125), "\u20b90.13");
  // -0.0 < 0 is false, so no minus sign is written.
  EXPECT_EQ(dq::rupees(-0.0), "\u20b90.00");
  EXPECT_EQ(dq::rupees(-500), "-\u20b9500.00");
  EXPECT_EQ(notes::money(1234567.5), "Rs 12,34,567.50");
  EXPECT_EQ(notes::money(-20), "Rs -20.00");
}

// A population where keys collide, GUIDs repeat or are blank, heads are sometimes missing and amounts are
// sums whose doubles do not add exactly.
Json population(std::mt19937& rng, std::vector<GstStmtBook>& books, std::vector<GstStmtDoc>& docs,
                std::vector<GstStmtRow>& rows, std::vector<GstStmtDoc>& other, bool& importsRead) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Amounts are never negative. The first kind gives sums like 3 * 0.1 = 0.30000000000000004, the
  // third adds half a paisa, and the fourth is exact in binary.
  auto money = [&]() {
    switch (pick(0, 4)) {
      case 0: return pick(0, 3) * 0.1;
      case 1: return pick(0, 1000000) / 100.0;
      case 2: return pick(0, 1000000) / 100.0 + 0.005;
      case 3: return pick(0, 80) / 8.0 + pick(0, 100000) * 1000.0;
      default: return std::uniform_real_distribution<double>(0, 5e6)(rng);
    }
  };
  // The first two are equal once trimmed and upper-cased, so their documents can share a key. The
  // blank one keeps a document out of the script's index.
  const QStringList gstins{"27ABCDE1234F1Z5", " 27abcde1234f1z5", "29PQRST6789K1Z2", "", "33XYZAB1111C1Z9"};
  // "Purchase" is listed twice to be drawn more often. "Debit Note" is the type that the script
  // leaves out of the books population.
  const QStringList types{"Purchase", "Purchase", "Journal", "Debit Note", "Exps Pur"};
  // Different spellings meet in one key: "INV-7" and "inv/0007" both normalize to INV7, because
  // separators go and zeros after a letter are dropped. A bare "7" stays a separate key.
  auto number = [&]() {
    const int n = pick(1, 25);
    switch (pick(0, 3)) {
      case 0: return QStringLiteral("INV-%1").arg(n);
      case 1: return QStringLiteral("inv/%1").arg(n, 4, 10, QLatin1Char('0'));
      case 2: return QString::number(n);
      default: return pick(0, 5) ? QStringLiteral("A%1").arg(n) : QString();
    }
  };
  // With only 41 names, GUIDs repeat often, and in the script the last book with a GUID replaces
  // earlier ones in the lookup. One draw in nine is blank, as an empty text or a single space.
  auto guid = [&]() { return pick(0, 8) ? QStringLiteral("g%1").arg(pick(0, 40)) : (pick(0, 1) ? " " : ""); };
  // The heads are stated only if each book in the population has them, so one gap removes them
  // from the whole statement. Two populations in three are therefore made without gaps, so that
  // enough statements carry heads.
  const bool allHeads = pick(0, 2) != 0;
  books.clear();
  docs.clear();
  rows.clear();
  other.clear();
  for (int i = pick(0, 40); i > 0; --i) {
    // Braces evaluate their items from left to right, which fixes the order of the draws; the same
    // calls as function arguments would have no fixed order.
    GstStmtBook b{guid(), types[pick(0, 4)], pick(0, 3) != 0, money(), std::nullopt};
    if (allHeads || pick(0, 9)) b.heads = GstHeads{money(), money(), money()};
    books.push_back(b);
  }
  auto doc = [&](const QStringList& docTypes) {
    // The upper-case "B2B" section is deliberate input: the section test is case-sensitive, so
    // such a document does not enter the portal line.
    return GstStmtDoc{gstins[pick(0, 4)], number(), docTypes[pick(0, int(docTypes.size()) - 1)],
                      QStringList{"b2b", "b2ba", "B2B", "cdnr", "b2b"}[pick(0, 4)], pick(0, 7) == 0,
                      pick(0, 9) == 0, money(), money(), money()};
  };
  for (int i = pick(0, 40); i > 0; --i) docs.push_back(doc({"INV", "INV", "INV", "CN", "BOE"}));
  // Of these types only "BOE" feeds the imports line; the others must be ignored.
  for (int i = pick(0, 5); i > 0; --i) other.push_back(doc({"BOE", "CN", "DN", ""}));
  for (int i = pick(0, 50); i > 0; --i) {
    GstStmtRow r;
    // Draws each of the four buckets equally often, so the script's four branches over the rows
    // are all reached.
    r.bucket = kAllGstBuckets[size_t(pick(0, 3))];
    r.gstin = gstins[pick(0, 4)];
    r.portalInvoiceNo = number();
    r.voucherGuid = pick(0, 6) ? guid() : QString();
    r.negligible = pick(0, 5) == 0;
    r.prevYear = pick(0, 7) == 0;
    r.gstClaimed = pick(0, 4) != 0;
    // Zero in at least a third of the rows: a matched row adds to the not-claimed line only when
    // this is above zero and the credit is not barred.
    r.taxNotClaimed = pick(0, 2) ? money() : 0;
    r.creditBarred = pick(0, 4) == 0;
    rows.push_back(r);
  }
  // Not part of the request, as the script has no use for it; the test checks its effect through
  // importsNotRead.
  importsRead = pick(0, 1);
  auto s = [](const QString& t) { return json::toStd(t); };
  // The lists start as arrays so that an empty one is sent as [] and the script can loop over it.
  Json q{{"op", "stmt"}, {"books", Json::array()}, {"docs", Json::array()}, {"rows", Json::array()},
         {"other", Json::array()}};
  for (const auto& b : books) {
    // Stays null for a book without heads; the script reads that as None, which is different from
    // heads of zero.
    Json heads = nullptr;
    if (b.heads)
      heads = Json{{"igst", hexDouble(b.heads->igst)}, {"cgst", hexDouble(b.heads->cgst)}, {"sgst", hexDouble(b.heads->sgst)}};
    // Amounts travel as hex text, so both sides start their sums from identical doubles.
    q["books"].push_back(Json{{"guid", s(b.voucherGuid)}, {"type", s(b.voucherType)}, {"primary", b.primary},
                              {"gst", hexDouble(b.gst)}, {"heads", heads}});
  }
  auto docJson = [&](const GstStmtDoc& d) {
    return Json{{"gstin", s(d.gstin)}, {"docNo", s(d.docNo)}, {"docType", s(d.docType)}, {"section", s(d.section)},
                {"reverseCharge", d.reverseCharge}, {"superseded", d.superseded}, {"igst", hexDouble(d.igst)},
                {"cgst", hexDouble(d.cgst)}, {"sgst", hexDouble(d.sgst)}};
  };
  for (const auto& d : docs) q["docs"].push_back(docJson(d));
  for (const auto& d : other) q["other"].push_back(docJson(d));
  // The bucket goes by its wire name, which must equal the names the script tests. An unknown name
  // would fall into its last branch and be handled as matched.
  for (const auto& r : rows)
    q["rows"].push_back(Json{{"bucket", s(wireName(r.bucket))}, {"gstin", s(r.gstin)},
                             {"portalInvoiceNo", s(r.portalInvoiceNo)}, {"guid", s(r.voucherGuid)},
                             {"negligible", r.negligible}, {"prevYear", r.prevYear}, {"gstClaimed", r.gstClaimed},
                             {"taxNotClaimed", hexDouble(r.taxNotClaimed)}, {"creditBarred", r.creditBarred}});
  return q;
}

// Writes the statement in the script's reply format, so one text comparison covers lines, counts
// and flags.
QString describe(const GstReconciliationStatement& s) {
  // Reduces the reason to the script's two codes. Code 1, pairs without any GUID, is recognized by
  // the opening words "the matcher", so rewording that reason changes the result here.
  if (s.withheld())
    return s.withheldWhy.startsWith(QLatin1String("the matcher")) ? QStringLiteral("withheld 1")
                                                                   : QStringLiteral("withheld 2");
  // The double's bits, so -0.0 and 0.0 differ too.
  auto h = [](double x) { return QStringLiteral("%1").arg(std::bit_cast<quint64>(x), 16, 16, QLatin1Char('0')); };
  QStringList out;
  // The names and their order repeat the script's list. The pointers refer into s and are used
  // only during this call.
  const std::pair<const char*, const GstStmtLine*> lines[] = {
      {"books", &s.books},         {"addNib", &s.addNib},   {"addNibOffHeadline", &s.addNibOffHeadline},
      {"addExcess", &s.addExcess}, {"addNotClaimed", &s.addNotClaimed}, {"lessNrg", &s.lessNrg},
      {"lessShort", &s.lessShort}, {"total", &s.total},     {"portal", &s.portal},
      {"addImports", &s.addImports}, {"portalAll", &s.portalAll}, {"difference", &s.difference}};
  for (const auto& [name, l] : lines)
    out << QLatin1String(name) + u'=' +
               (l->heads ? h(l->heads->igst) + u',' + h(l->heads->cgst) + u',' + h(l->heads->sgst)
                         : QStringLiteral("none")) +
               u';' + h(l->total);
  // The counts follow the insertion order of the script's dictionary, and the flag is spelled True
  // or False as Python's str() does.
  out << QStringLiteral("nibHeadlineCount=%1").arg(s.nibHeadlineCount)
      << QStringLiteral("nibOffHeadlineCount=%1").arg(s.nibOffHeadlineCount)
      << QStringLiteral("nibUnnamed=%1").arg(s.nibUnnamed)
      << QStringLiteral("nibUnnamedReverseCharge=%1").arg(s.nibUnnamedReverseCharge)
      << QStringLiteral("differsUnresolved=%1").arg(s.differsUnresolved)
      << QStringLiteral("importCount=%1").arg(s.importCount)
      << (s.headsStated ? QStringLiteral("headsStated=True") : QStringLiteral("headsStated=False"));
  return out.join(u' ');
}

// Equal bits require the same order of additions: a document's heads are added first, each line is
// rounded to two places, and the total is built from the rounded lines. Summing raw amounts first
// can end on another double.
TEST(GstReadoutOracle, StatementLinesMatchPythonBitForBit) {
  // One engine runs through the 400 populations, so a failing one can be rebuilt only by
  // generating those before it as well.
  std::mt19937 rng(2060);
  std::vector<QString> mine;
  std::vector<Json> requests;
  int computed = 0, withHeads = 0, withheld = 0;
  for (int i = 0; i < 400; ++i) {
    std::vector<GstStmtBook> books;
    std::vector<GstStmtDoc> docs, other;
    std::vector<GstStmtRow> rows;
    bool importsRead = false;
    requests.push_back(population(rng, books, docs, rows, other, importsRead));
    // Runs on the same vectors that were just written into the request, so both sides see the same
    // population.
    const auto s = gstReconciliationStatement(books, importsRead, docs, rows, other);
    EXPECT_EQ(s.importsNotRead, !importsRead);
    computed += !s.withheld();
    withHeads += s.headsStated;
    withheld += s.withheld();
    mine.push_back(describe(s));
  }
  // These floors keep the comparison meaningful: if a change to the generator left most statements
  // withheld or without heads, the texts could still agree while testing little.
  EXPECT_GT(computed, 200);  // enough populations reach every line
  EXPECT_GT(withHeads, 100);
  EXPECT_GT(withheld, 5);
  // All populations go to one Python process, and reply i belongs to request i. Withheld
  // statements are compared too, by their code.
  const QStringList replies = askPython(kOracle, requests);
  ASSERT_EQ(replies.size(), qsizetype(requests.size())) << "python3 is needed";
  for (size_t i = 0; i < mine.size(); ++i)
    EXPECT_EQ(mine[i].toStdString(), replies[qsizetype(i)].toStdString()) << "population " << i;
}

}  // namespace gst_readout_oracle_test
