// Parity with the server's engine: the ratio, the candidate identifier with its canonical JSON text, and
// the paise and money roundings are checked against Python 3's own standard library on generated inputs
// (long texts with repeats, characters outside the BMP, quotes, backslashes, control characters).
#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/tests/gst_python_oracle.h"
#include "gst_recon/gst_pysim.h"

#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>

namespace gst_python_oracle_test {

using namespace gst_recon;
using gst_fixtures::askPython;
using gst_fixtures::hexDouble;

// Requests go as JSON lines; texts travel as UTF-16BE hex so unpaired surrogates survive the trip.
const char* kOracle = R"PY(
import sys, json, difflib, hashlib
from decimal import Decimal, ROUND_HALF_UP
def dec(h): return bytes.fromhex(h).decode('utf-16-be', 'surrogatepass')
def u16(s): return s.encode('utf-16-be', 'surrogatepass')
def grouped(q):
    whole, frac = str(q).split('.')
    if len(whole) > 3:
        head, tail = whole[:-3], whole[-3:]
        parts = []
        while len(head) > 2:
            parts.insert(0, head[-2:]); head = head[:-2]
        if head: parts.insert(0, head)
        whole = ','.join(parts + [tail])
    return whole + '.' + frac
def fixed(x, places):
    return Decimal(x).quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP)
for line in sys.stdin:
    r = json.loads(line)
    op = r['op']
    if op == 'ratio':
        out = difflib.SequenceMatcher(None, dec(r['a']), dec(r['b'])).ratio().hex()
    elif op == 'id':
        # The key lists are ordered by UTF-16 code units, as the engine's identity document is defined.
        d = {'books': sorted((dec(k) for k in r['books']), key=u16), 'kind': dec(r['kind']),
             'portal': sorted((dec(k) for k in r['portal']), key=u16)}
        text = json.dumps(d)
        out = text + '\t' + 'CR-' + hashlib.sha256(text.encode('utf-8')).hexdigest()[:14].upper()
    else:
        x = float.fromhex(r['x'])
        y = x * 100
        pyp = round(y)
        paise = int(Decimal(y).quantize(Decimal(1), rounding=ROUND_HALF_UP))
        to_paise = (float(paise) / 100).hex()
        money = ('-' if x < 0 else '') + grouped(fixed(abs(x), 2))
        a = abs(x)
        if a >= 1e7: compact = str(fixed(x / 1e7, 2)) + ' Cr'
        elif a >= 1e5: compact = str(fixed(x / 1e5, 2)) + ' L'
        elif a >= 1e3: compact = str(fixed(x / 1e3, 1)) + ' K'
        else: compact = str(fixed(x, 0))
        out = '\t'.join([str(pyp), str(paise), to_paise, money, compact, '%.2f' % x, str(round(x))])
    sys.stdout.write(out + '\n')
)PY";

// Writes each UTF-16 code unit as four hex digits, high byte first, which is the order the
// script's utf-16-be decoder reads. The rupee sign U+20B9 becomes "20b9", a lone surrogate 0xD800
// becomes "d800" and an empty text stays empty.
QString hex16(const QString& s) {
  QByteArray bytes;
  for (QChar c : s) {
    bytes.append(char(c.unicode() >> 8));
    bytes.append(char(c.unicode() & 0xFF));
  }
  return QString::fromLatin1(bytes.toHex());
}


// Texts that stress the matcher and the escaper alike.
class TextGen {
 public:
  // A fixed seed repeats the same texts from run to run, but the standard leaves the
  // distributions' algorithm open, so another standard library may draw other cases from it.
  explicit TextGen(unsigned seed) : rng_(seed) {}
  // maxLen bounds the drawn target, not the result: the last part is appended whole, so a target
  // of 1 can return the 12 units of "INV/2024-25/". A target of 0 returns an empty text.
  QString text(int maxLen) {
    const int len = pick(0, maxLen);
    // Drawn once per text, so one text keeps one character mix throughout.
    const int style = pick(0, 3);
    QString out;
    // Ends because each branch appends at least one code unit. The size is in code units, so a
    // character outside the BMP counts as two.
    while (out.size() < len) {
      switch (style) {
        case 0: out += QChar(char16_t(u'a' + pick(0, 2))); break;  // long repeats: popular elements
        case 1: out += piece(); break;
        // About one part in five is a special piece and the rest are single lower-case letters.
        case 2: out += pick(0, 4) == 0 ? piece() : QString(QChar(char16_t(u'a' + pick(0, 25)))); break;
        default: out += pick(0, 1) ? QStringLiteral("INV/2024-25/") : QString::number(pick(0, 999)); break;
      }
    }
    return out;
  }
  // A near copy: a few edits, so real blocks match.
  QString mutate(QString s) {
    // Zero edits is a possible draw and leaves an exact copy.
    const int edits = pick(0, 6);
    // The emptiness check is needed inside the loop: removals can use up a short text, and pick(0,
    // -1) would break the distribution's rule that the low bound is not above the high one.
    for (int e = 0; e < edits && !s.isEmpty(); ++e) {
      // The position is a code unit, so an edit can split a surrogate pair and leave half of it
      // behind; hex16 carries such a half unchanged.
      const int at = pick(0, int(s.size()) - 1);
      switch (pick(0, 2)) {
        case 0: s.remove(at, 1); break;
        case 1: s.insert(at, piece()); break;
        default: s[at] = QChar(char16_t(u'a' + pick(0, 25)));
      }
    }
    return s;
  }
  // Both ends are inclusive, and lo must not exceed hi.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::mt19937& rng() { return rng_; }

 private:
  QString piece() {
    // 0xE000 and 0xFFFD lie above the surrogates as code units but below the characters outside
    // the BMP as code points, so they tell the two sort orders apart. The lone 0xD800 and 0xDC00
    // form a valid pair when they happen to land side by side in that order.
    static const QStringList pieces = {
        QStringLiteral("\""), QStringLiteral("\\"), QStringLiteral("\t"), QStringLiteral("\n"), QStringLiteral("\r"),
        QString(QChar(0x01)), QString(QChar(0x0B)), QString(QChar(0x7F)), QString(QChar(0x08)), QString(QChar(0x0C)),
        QStringLiteral("\u20b9"), QStringLiteral("\u00e9"), QString(QChar(0xE000)), QString(QChar(0xFFFD)),
        QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\U00010348"), QString::fromUcs4(U"\U0001D11E"),
        QString(QChar(0xD800)), QString(QChar(0xDC00)), QStringLiteral(" "), QStringLiteral("/"), QStringLiteral("0")};
    return pieces[pick(0, int(pieces.size()) - 1)];
  }
  // One engine feeds all the draws, so adding or removing a pick changes the cases generated after
  // it.
  std::mt19937 rng_;
};

TEST(GstPythonOracle, RatioMatchesDifflib) {
  TextGen gen(20240401);
  std::vector<std::pair<QString, QString>> cases = {
      {"", ""}, {"", "abc"}, {"abcd", "bcde"}, {"ab", "ba"}, {QString(300, u'x'), QString(300, u'x')},
      {QString(199, u'x'), QString(199, u'x') + u'y'}, {QString(250, u'x'), QString(200, u'x') + u'y'},
      {QString::fromUcs4(U"a\U0001F600b"), QString::fromUcs4(U"\U0001F600b")},
      {u'y' + QString(199, u'x'), QString(199, u'x') + u'y'}, {u'y' + QString(198, u'x'), QString(198, u'x') + u'y'}};
  // Every fourth first text may reach a target of 600, so that many second texts, being near
  // copies, pass the 200 code points where pruning starts. Three in four second texts are such
  // copies; the others are drawn independently.
  for (int i = 0; i < 320; ++i) {
    const QString a = gen.text(i % 4 == 0 ? 600 : 120);
    cases.emplace_back(a, gen.pick(0, 3) ? gen.mutate(a) : gen.text(300));
  }
  std::vector<Json> requests;
  for (const auto& [a, b] : cases)
    requests.push_back(Json{{"op", "ratio"}, {"a", json::toStd(hex16(a))}, {"b", json::toStd(hex16(b))}});
  const QStringList replies = askPython(kOracle, requests);
  // Stops the test before the loop indexes the replies. Without python3 the list is empty, so the
  // test fails here rather than being skipped.
  ASSERT_EQ(replies.size(), qsizetype(cases.size())) << "python3 with difflib is needed";
  int pruned = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    // Python's float.hex() text, such as 0x1.8p-1 for 0.75, is read back without loss, so the
    // ratios are compared for exact equality with no tolerance.
    const double want = std::strtod(replies[qsizetype(i)].toLatin1().constData(), nullptr);
    EXPECT_EQ(gstPyRatio(cases[i].first, cases[i].second), want) << i << " " << hexDouble(want);
    // Measured in code points, as Python's len() does; 150 emoji are 300 code units but stay below
    // the limit.
    if (gstCodePoints(cases[i].second).size() >= 200) ++pruned;
  }
  EXPECT_GT(pruned, 40);  // enough long second texts to exercise the pruning
  // "bcd" matches, so 2 * 3 / 8. In the next check one letter of "ab" matches, so 2 * 1 / 4.
  EXPECT_EQ(gstPyRatio("abcd", "bcde"), 0.75);
  EXPECT_EQ(gstPyRatio("ab", "ba"), 0.5);
  EXPECT_EQ(gstPyRatio("", "abc"), 0.0);
  // From 200 code points in the second text a character met more than twice is pruned from the index, so
  // only the 'y' is found: 199 repeats of 'x' no longer match; at 199 code points they still do.
  EXPECT_EQ(gstPyRatio(u'y' + QString(199, u'x'), QString(199, u'x') + u'y'), 2.0 / 400);
  // Each text has 199 code points. The 198 'x' match as one block, and the two 'y' lie on opposite
  // sides of it, so they cannot pair: 2 * 198 / (199 + 199).
  EXPECT_EQ(gstPyRatio(u'y' + QString(198, u'x'), QString(198, u'x') + u'y'), 2.0 * 198 / 398);
  // A character outside the BMP is one element on each side.
  EXPECT_EQ(gstPyRatio(QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\U0001F600")), 1.0);
  // One match over 2 + 1 elements. Counting code units would give 2 / 4 instead.
  EXPECT_EQ(gstPyRatio(QString::fromUcs4(U"a\U0001F600"), QStringLiteral("a")), 2.0 / 3);
  // 'x' is pruned from the index here too, yet the ratio is full: difflib still extends a match
  // over equal neighbours from the start of the range, and that covers the 300 characters.
  EXPECT_EQ(gstPyRatio(QString(300, u'x'), QString(300, u'x')), 1.0);
}

TEST(GstPythonOracle, CandidateIdMatchesJsonDumpsAndSha256) {
  TextGen gen(7);
  struct Case {
    QStringList books;
    QString kind;
    QStringList portal;
  };
  // The last case fixes the key order: the emoji begins with unit 0xD83D and so sorts before
  // U+E000, although its code point is higher.
  std::vector<Case> cases = {{{}, QStringLiteral("Single Tally voucher candidate"), {}},
                             {{}, QString(), {}},
                             {{"b", "a"}, QString(), {"a"}},
                             {{QString::fromUcs4(U"\U0001F600"), QString(QChar(0xE000)), "ab", "a"}, "k", {}}};
  for (int i = 0; i < 220; ++i) {
    Case c;
    // Lists hold zero to four keys. A key may be empty or repeated, and the script's sort keeps
    // repeats.
    for (int k = gen.pick(0, 4); k > 0; --k) c.books << gen.text(24);
    for (int k = gen.pick(0, 4); k > 0; --k) c.portal << gen.text(24);
    c.kind = gen.pick(0, 5) == 0 ? QString() : gen.text(40);
    cases.push_back(c);
  }
  std::vector<Json> requests;
  for (const auto& c : cases) {
    // Made arrays explicitly, so a case without keys sends [] and not null, which the script could
    // not iterate over.
    Json books = Json::array(), portal = Json::array();
    for (const auto& k : c.books) books.push_back(json::toStd(hex16(k)));
    for (const auto& k : c.portal) portal.push_back(json::toStd(hex16(k)));
    requests.push_back(Json{{"op", "id"}, {"books", books}, {"kind", json::toStd(hex16(c.kind))}, {"portal", portal}});
  }
  const QStringList replies = askPython(kOracle, requests);
  ASSERT_EQ(replies.size(), qsizetype(cases.size())) << "python3 with json and hashlib is needed";
  for (size_t i = 0; i < cases.size(); ++i) {
    // The tab is a sound separator because json.dumps writes a tab inside a key as the two
    // characters \t. Newlines are escaped as well, which keeps a reply on one line.
    const QStringList parts = replies[qsizetype(i)].split(u'\t');
    ASSERT_EQ(parts.size(), 2);
    // The text is compared as well as the identifier: if both fail the serialization differs, if
    // just the identifier fails the hashing does.
    EXPECT_EQ(gstPyIdentityDocument(cases[i].books, cases[i].kind, cases[i].portal), parts[0]) << i;
    EXPECT_EQ(gstPyCandidateId(cases[i].books, cases[i].kind, cases[i].portal), parts[1]) << i;
  }
  // Spells out the exact form that gets hashed: a space after each comma and colon, keys in the
  // order books, kind, portal.
  EXPECT_EQ(gstPyIdentityDocument({}, "Single Tally voucher candidate", {}),
            R"({"books": [], "kind": "Single Tally voucher candidate", "portal": []})");
  const QString id = gstPyCandidateId({}, QString(), {});
  // Three characters of "CR-" and 14 hex digits.
  EXPECT_EQ(id.size(), 17);
  EXPECT_NE(id, gstPyCandidateId({}, "x", {}));
  // The order in which the keys are given must not change the identifier, as they are sorted
  // before hashing.
  EXPECT_EQ(gstPyCandidateId({"b", "a"}, "k", {"p"}), gstPyCandidateId({"a", "b"}, "k", {"p"}));
  EXPECT_EQ(pyJsonString(QString::fromUcs4(U"\U0001F600\u20b9\t\"\\")), R"("\ud83d\ude00\u20b9\t\"\\")");
}

TEST(GstPythonOracle, PaiseAndMoneyRoundingsMatchDecimal) {
  std::mt19937 rng(99);
  // The roundings part on these values: 0.125 is 12.5 paise, which is 12 to even and 13 half up,
  // while 1.005 * 100 falls just below 100.5 in doubles and gives 100 either way.
  std::vector<double> values = {0,      0.125,    -0.125,   1.005,   0.135,   -0.035,    2.5,       -2.5,
                                999.5,  999.995,  1234567.5, 123456,  -2500,   12345678,  250000,    1500,
                                0.005,  -0.005,   99999.995, 9999999.995, 1e12 + 0.5, 0.015, 10.005, 1.115,
                                // the compact text's thresholds and the rounding across them
                                999.49, 999.999, 1000,  -999.5,  99999.99, 99949.99, 100000, 9999999.99,
                                9994999.99, 10000000, -10000000, -0.4, 1e-9, -1e-9, 0.5, 1.5,
                                // exact half-paise ties among large amounts, where a fixed text must round to even
                                7e13 + 0.125, 7e13 + 0.375, -7e13 - 0.125, 1e15 + 0.125, 2.5e14 + 0.625, 9e15 + 0.5};
  std::uniform_int_distribution<int> cents(-100000000, 100000000);
  std::uniform_int_distribution<int> kind(0, 5);
  std::uniform_real_distribution<double> real(-1e9, 1e9);
  for (int i = 0; i < 400; ++i) {
    switch (kind(rng)) {
      case 0: values.push_back(cents(rng) / 100.0); break;            // whole paise as doubles
      case 1: values.push_back(cents(rng) / 100.0 + 0.005); break;    // half-paise ties, mostly inexact
      // An odd count of eighths is 12.5 paise times an odd number, hence a tie with no
      // representation error.
      case 2: values.push_back(cents(rng) / 8.0); break;              // exact binary fractions: true ties
      case 3: values.push_back(cents(rng) / 100000.0); break;         // small amounts, below a thousand too
      case 4: values.push_back(real(rng)); break;
      // The sum stays below about 1.7e14 in size, where doubles are still spaced finer than an
      // eighth, so the odd eighths survive the addition exactly.
      default: values.push_back(7e13 + cents(rng) * 1e6 + (2 * kind(rng) + 1) / 8.0); break;  // large exact ties
    }
  }
  std::vector<Json> requests;
  for (double x : values) requests.push_back(Json{{"op", "money"}, {"x", hexDouble(x)}});
  const QStringList replies = askPython(kOracle, requests);
  ASSERT_EQ(replies.size(), qsizetype(values.size())) << "python3 with decimal is needed";
  for (size_t i = 0; i < values.size(); ++i) {
    const double x = values[i];
    const QStringList p = replies[qsizetype(i)].split(u'\t');
    // Guards the indexes p[0] to p[6] below, whose order is the order of the script's join.
    ASSERT_EQ(p.size(), 7) << replies[qsizetype(i)].toStdString();
    EXPECT_EQ(QString::number(pyPaise(x)), p[0]) << hexDouble(x);
    EXPECT_EQ(QString::number(paise(x)), p[1]) << hexDouble(x);
    // Compared as numbers, so 0.0 and -0.0 count as equal here.
    EXPECT_EQ(gstRoundToPaise(x), std::strtod(p[2].toLatin1().constData(), nullptr)) << hexDouble(x);
    // The sign comes from x before rounding, so -1e-9 reads "-0.00". Digits group by three and
    // then by two: 12345678 reads "1,23,45,678.00".
    EXPECT_EQ(gstIndianMoney(x), p[3]) << hexDouble(x);
    // The unit is picked from the unrounded size: 999.5 reads "1000", while 1000 reads "1.0 K".
    EXPECT_EQ(gstCompact(x), p[4]) << hexDouble(x);
    // Python's %.2f rounds the exact double with ties to even, so 0.125 gives "0.12" where the
    // money text above gives "0.13".
    EXPECT_EQ(crFixed2(x), p[5]) << hexDouble(x);
    EXPECT_EQ(QString::number(crRound(x)), p[6]) << hexDouble(x);
  }
}

}  // namespace gst_python_oracle_test
