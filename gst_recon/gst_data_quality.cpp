/*
 * Checks a year's purchase books, the pairs already matched and the supplier documents on the GST
 * portal for records that would make a reconciliation misleading. Each check is a separate
 * function that reads one input vector without changing it and returns nothing, or a finding with
 * a code, a severity, a headline, a reason and printable rows. gstDataQuality runs them all and
 * sorts the findings, worst first. Checks that look for repeated keys work in two passes: hash
 * each record, then build exact text keys just for records whose hash is shared. Hash containers
 * have no stable order, so their keys are sorted before rows are written.
 */
#include "gst_recon/gst_data_quality.h"

#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_money.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace gst_recon {

namespace {
// QChar::isDigit would also accept digits of other scripts, and for those the subtraction of u'0'
// in codeOrder would not give a value from 0 to 9.
bool isAsciiDigitChar(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

namespace dq {

// Smaller sorts first. Text other than the two exact lower-case words ranks last, so a misspelt
// severity sinks to the bottom instead of failing.
int rank(const QString& severity) {
  if (severity == QLatin1String("high")) return 0;
  if (severity == QLatin1String("medium")) return 1;
  return 2;
}

// Reads the digits of a code as one number and skips everything else, so D9 gives 9 and D10 gives
// 10. A plain text comparison would put D10 before D9.
qint64 codeOrder(const QString& code) {
  qint64 n = 0;
  bool any = false;
  for (const QChar c : code) {
    if (!isAsciiDigitChar(c)) continue;
    const int d = c.unicode() - u'0';
    any = true;
    // Once n reaches 2^40 further digits are dropped. The largest value that can come out is
    // therefore about 1.1e13, well inside qint64.
    if (n < (qint64(1) << 40)) n = n * 10 + d;  // far past any code; stops the number from overflowing
  }
  // A code without digits gets 2^30, which places it after the codes used here. The flag is needed
  // because a code such as D0 also leaves n at 0.
  return any ? n : 1073741824;
}

// The sign is taken off first and put back before the currency mark, so grouping sees digits
// alone: -1234.5 becomes -₹1,234.50. The fraction is cut off before grouping and appended
// unchanged.
QString rupees(double amount) {
  const QString fixed = gstFixed(std::fabs(amount), 2);
  const qsizetype point = fixed.indexOf(u'.');
  const QString whole = point < 0 ? fixed : fixed.left(point);
  const QString out = QStringLiteral("₹") + gstIndianGrouping(whole) + (point < 0 ? QString() : fixed.mid(point));
  return amount < 0 ? u'-' + out : out;
}

// Turns a yyyymmdd day into dd-mm-yyyy, so 20240305 reads 05-03-2024. Just the length is tested:
// text of any other length, the empty string included, comes back as it was.
QString day(const QString& text) {
  if (text.size() != 8) return text;
  return text.mid(6, 2) + u'-' + text.mid(4, 2) + u'-' + text.left(4);
}

// Levenshtein distance held in two rows: prev[j] is the cost of turning the first i-1 characters
// of a into the first j of b, and cur is the row for i. Swapping two neighbouring characters costs
// 2, as two replacements.
int edits(const QString& a, const QString& b) {
  // The difference in length is a lower bound on the distance, so such pairs can't be near. 9 is a
  // marker for "far apart", not a measured distance; the caller here asks just whether the result
  // is 1.
  if (std::abs(a.size() - b.size()) > 2) return 9;
  std::vector<int> prev(size_t(b.size()) + 1), cur(size_t(b.size()) + 1);
  for (qsizetype j = 0; j <= b.size(); ++j) prev[size_t(j)] = int(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    cur[0] = int(i);
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const int replace = prev[size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1);
      // The three candidates are dropping a character of a, inserting one of b, and replacing or
      // keeping the current one. For A123 against A124 the first three characters cost 0 and the
      // last costs 1.
      cur[size_t(j)] = std::min({prev[size_t(j)] + 1, cur[size_t(j - 1)] + 1, replace});
    }
    // After the swap the finished row is in prev, which is why the result is read from there. It
    // also covers an empty a: the loop never runs and prev still holds b.size().
    std::swap(prev, cur);
  }
  return prev[size_t(b.size())];
}

}  // namespace dq

namespace {

using dq::rupees;

QString countText(qint64 n) { return QString::number(n); }
// Zero takes the plural form too; just 1 gives an empty suffix.
QString plural(qint64 n) { return n == 1 ? QString() : QStringLiteral("s"); }

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// gstFixed(x, 2) without its exact arithmetic where the nearest hundredth is plain: below a billion rupees
// x * 100 is within 1e-4 of its exact value, so unless that lies that near a half paisa the rounding of the
// product is the rounding of the exact value.
QString fixed2(double x) {
  const double a = std::fabs(x);
  // Written as a negated comparison so that NaN, for which every comparison is false, goes to
  // gstFixed as well, along with infinities and large amounts. It also keeps the cast to qint64
  // below in range.
  if (!(a < 1e9)) return gstFixed(x, 2);
  const double y = a * 100;
  const double whole = std::floor(y);
  const double frac = y - whole;
  if (std::fabs(frac - 0.5) <= 1e-4) return gstFixed(x, 2);
  // The near-half band has already gone to gstFixed, so comparing with 0.5 can't be upset by the
  // error of the product. For 12.349, y is about 1234.9, whole is 1234 and the result is 1235
  // paise, written 12.35.
  const qint64 paise = qint64(whole) + (frac > 0.5 ? 1 : 0);
  QString out = QString::number(paise / 100) + u'.';
  const qint64 cents = paise % 100;
  // Keeps two decimals: 1205 paise leaves 5 cents, which must read 12.05 and not 12.5. These texts
  // become parts of grouping keys, so their form has to be uniform.
  if (cents < 10) out += u'0';
  out += QString::number(cents);
  // Negative zero prints as 0.00, the same as zero, while a small negative such as -0.001 keeps
  // its sign and prints -0.00.
  return std::signbit(x) && x != 0 ? u'-' + out : out;
}
bool isAsciiUpper(QChar c) { return c >= u'A' && c <= u'Z'; }

// Larger first in the total order of doubles (NaN above everything); true when a sorts before b.
bool largerFirst(double a, double b) {
  // With a bare a > b, NaN would count as equal to every number, which breaks the strict weak
  // ordering std::stable_sort needs. Here two NaNs are equal to each other and ahead of the rest.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && !std::isnan(b);
  if (a != b) return a > b;
  return !std::signbit(a) && std::signbit(b);
}

// Names that disagree: at least two, and one after the first that does not agree with the first.
bool disagree(const QStringList& sortedNames) {
  if (sortedNames.size() < 2) return false;
  // The rest are compared with the first name alone, not with each other, so the answer depends on
  // which name comes first. Callers pass a sorted list to keep it the same from run to run.
  for (qsizetype i = 1; i < sortedNames.size(); ++i)
    if (!gstNamesAgree(sortedNames[0], sortedNames[i])) return true;
  return false;
}

// The iteration order of a QSet can change between runs, so names are sorted before they are
// compared or printed.
QStringList sortedList(const QSet<QString>& set) {
  QStringList out(set.begin(), set.end());
  std::sort(out.begin(), out.end());
  return out;
}

// `characters` of A-Z and 0-9 only, at the positions given by a pattern of 'D' (digit), 'L' (letter) and
// 'X' (either); used for the fixed shapes of a GSTIN, so no pattern engine decides what "end" means.
bool shaped(const QString& text, qsizetype from, const char* pattern) {
  // The loop ends at the terminator of the pattern, so text that goes on beyond it still passes.
  // Callers that need an exact length test the size themselves.
  for (qsizetype i = 0; pattern[i]; ++i) {
    // Text that ends before the pattern does is a mismatch; this test also keeps the index below
    // in range.
    if (from + i >= text.size()) return false;
    const QChar c = text[from + i];
    switch (pattern[i]) {
      case 'D': if (!isAsciiDigit(c)) return false; break;
      case 'L': if (!isAsciiUpper(c)) return false; break;
      default: if (!isAsciiDigit(c) && !isAsciiUpper(c)) return false; break;
    }
  }
  return true;
}

// "^[0-3][0-9][A-Z]{5}[0-9]{4}[A-Z][0-9A-Z]Z[0-9A-Z]$"
bool normalGstin(const QString& g) {
  // The size test comes first because the indexing after it relies on 15 characters. The first
  // character is limited to 0-3, the twelve-character pattern covers indexes 1 to 12, and indexes
  // 13 and 14 are tested apart because the pattern letters can't demand a literal Z.
  return g.size() == 15 && g[0] >= u'0' && g[0] <= u'3' && shaped(g, 1, "DLLLLLDDDDLX") && g[13] == u'Z' &&
         shaped(g, 14, "X");
}

// "^99[0-9]{2}[A-Z]{3}[0-9A-Z]{8}$"
bool overseasGstin(const QString& g) {
  // The thirteen pattern characters start at index 2 and end at index 14, the last one. The
  // leading 9 fails the 0-3 test of normalGstin, so no text satisfies both functions.
  return g.size() == 15 && g.startsWith(QLatin1String("99")) && shaped(g, 2, "DDLLLXXXXXXXX");
}

GstDataQualityFinding finding(const QString& code, const QString& severity, const QString& headline,
                              const QString& why, QStringList rows) {
  return {code, severity, headline, why, std::move(rows)};
}

}  // namespace

// Reports GSTINs that sit on suppliers whose names disagree. One pass collects the names of each
// GSTIN and hashes GSTIN plus invoice number; a second finds numbers used under more than one
// name. The second fact raises severity but can't produce a row by itself, because rows come from
// the names of the GSTIN as a whole.
std::optional<GstDataQualityFinding> gstSharedGstinFinding(const std::vector<GstPartyRow>& parties) {
  // Most document numbers carry one name: a key keeps its first name and collects more only when they come.
  struct Names {
    QString first;
    QSet<QString> more;
  };
  // Nearly every document number is on one voucher, which can carry no second name: the numbers are counted
  // by a hash of GSTIN and number first, and keyed exactly only where two vouchers share a hash.
  QHash<QString, QSet<QString>> namesByGstin;
  // One slot for each row, at the same index. A row that leaves its slot empty takes no part in
  // the search for shared numbers, and later code relies on gstHashShared not marking such rows.
  std::vector<std::optional<size_t>> hashes(parties.size());
  for (size_t i = 0; i < parties.size(); ++i) {
    // Looks ahead a fixed number of rows so their text can be on its way before it is read. The
    // bound keeps the index inside the vector for the last rows; the results don't depend on this
    // block.
    if (i + kGstTextsAhead < parties.size()) {
      const GstPartyRow& next = parties[i + kGstTextsAhead];
      gstPrefetchText(next.gstin);
      gstPrefetchText(next.supplier);
      gstPrefetchText(next.invoiceNo);
    }
    const GstPartyRow& p = parties[i];
    const QString g = p.gstin.trimmed().toUpper();
    // Length is the sole test here, so a 15-character GSTIN of the wrong shape is still grouped.
    // The fixed length is also what lets the first 15 characters of a number key be taken back as
    // its GSTIN.
    if (g.size() != 15) continue;
    const QString name = p.supplier.trimmed();
    if (name.isEmpty()) continue;
    // Stored before the invoice number is looked at, so a row without a number still counts
    // towards the names on its GSTIN.
    namesByGstin[g].insert(name);
    const QString number = p.invoiceNo.trimmed().toUpper();
    if (number.isEmpty()) continue;
    // Must be fed the same trimmed, upper-cased texts that form the exact key in the next pass. If
    // the two differed, rows with equal keys could get different hashes and be missed.
    hashes[i] = qHashMulti(0, g, number);
  }
  QHash<QString, Names> namesByNumber;  // its order never shows: read by key, walked only to mark GSTINs
  const std::vector<char> shared = gstHashShared(hashes);
  for (size_t i = 0; i < parties.size(); ++i) {
    // Two different keys may collide on one hash. That costs an extra key and nothing else,
    // because the exact text key separates them again.
    if (!shared[i]) continue;
    const GstPartyRow& p = parties[i];
    const QString name = p.supplier.trimmed();
    Names& names = namesByNumber[p.gstin.trimmed().toUpper() + u'|' + p.invoiceNo.trimmed().toUpper()];
    // An empty first means that no name has been stored yet. This works because rows with a blank
    // name received no hash in the first pass.
    if (names.first.isEmpty())
      names.first = name;
    else if (name != names.first)
      names.more.insert(name);
  }
  QSet<QString> sharing;
  for (auto it = namesByNumber.cbegin(); it != namesByNumber.cend(); ++it) {
    // Nothing in more means each voucher with this number carries the same name, so there is
    // nothing to compare.
    if (it->more.isEmpty()) continue;
    QSet<QString> all = it->more;
    all.insert(it->first);
    if (disagree(sortedList(all))) sharing.insert(it.key().left(15));  // the key starts with its 15-character GSTIN
  }
  QStringList gstins(namesByGstin.keyBegin(), namesByGstin.keyEnd());
  std::sort(gstins.begin(), gstins.end());
  QStringList rows;
  bool high = false;
  for (const QString& g : gstins) {
    const QSet<QString>& set = namesByGstin[g];
    if (set.size() < 2) continue;
    const QStringList names = sortedList(set);
    if (!disagree(names)) continue;
    // Prints at most six names, while the row states the full count.
    const QString listed = names.mid(0, 6).join(QStringLiteral(", "));
    if (sharing.contains(g)) {
      // One GSTIN of this kind makes the whole finding high, even when the other rows would be
      // medium by themselves.
      high = true;
      rows << g + QStringLiteral(" — ") + countText(names.size()) +
                  QStringLiteral(" unrelated suppliers, and two of them share a document number, so a bill can be "
                                 "matched to the wrong supplier: ") +
                  listed;
    } else {
      rows << g + QStringLiteral(" — one GSTIN on ") + countText(names.size()) + QStringLiteral(" unrelated supplier ledgers: ") +
                  listed;
    }
  }
  if (rows.isEmpty()) return std::nullopt;
  const QString headline = rows.size() == 1 ? QStringLiteral("1 GSTIN is shared by unrelated suppliers")
                                            : countText(rows.size()) + QStringLiteral(" GSTINs are shared by unrelated suppliers");
  return finding(QStringLiteral("D9"), high ? QStringLiteral("high") : QStringLiteral("medium"), headline,
                 QStringLiteral("A GSTIN belongs to one taxpayer. Where unrelated ledgers carry the same one, the books "
                                "are wrong, and the matching is keyed on an identity those ledgers do not really have."),
                 rows);
}

// Groups vouchers that agree in party, type, number, date and amount, and reports each group of
// two or more. Party, type and number are compared trimmed and in upper case, the date as it
// stands, and the amount as text rounded to the paisa. A blank party is allowed and matches
// another blank party.
std::optional<GstDataQualityFinding> gstDoubleEntryFinding(const std::vector<GstPartyRow>& parties) {
  // As in D17: bucketed by a hash of the key's parts first, keyed exactly only where a bucket holds two.
  // Each voucher's parts are made again only where its hash is shared, which few are: the rest are not held
  // for the whole year.
  auto partsOf = [](const GstPartyRow& p) -> std::optional<std::array<QString, 4>> {
    const QString type = p.voucherType.trimmed();
    const QString number = p.voucherNumber.trimmed();
    // Without both a type and a number a voucher can't be told from its neighbours, so equal
    // amounts on one day would look like repeats. Such rows are left out.
    if (type.isEmpty() || number.isEmpty()) return std::nullopt;
    // Rounding to text makes tiny differences in the double vanish: 100.0 and 100.001 both become
    // 100.00 and fall into one group.
    return std::array<QString, 4>{p.supplier.trimmed().toUpper(), type.toUpper(), number.toUpper(), fixed2(p.value)};
  };
  std::vector<std::optional<size_t>> hashes(parties.size());
  for (size_t i = 0; i < parties.size(); ++i) {
    if (i + kGstTextsAhead < parties.size()) {
      const GstPartyRow& next = parties[i + kGstTextsAhead];
      gstPrefetchText(next.supplier);
      gstPrefetchText(next.voucherType);
      gstPrefetchText(next.voucherNumber);
      gstPrefetchText(next.date);
    }
    const auto parts = partsOf(parties[i]);
    if (!parts) continue;
    hashes[i] = qHashMulti(0, (*parts)[0], (*parts)[1], (*parts)[2], parties[i].date, (*parts)[3]);
  }
  // The pointers refer into the caller's vector, which must stay unchanged while the groups are in
  // use. They are added in input order, so the front of a group is its earliest voucher.
  QHash<QString, std::vector<const GstPartyRow*>> groups;
  const std::vector<char> shared = gstHashShared(hashes);
  for (size_t i = 0; i < parties.size(); ++i) {
    if (!shared[i]) continue;
    const GstPartyRow& p = parties[i];
    // The dereference is sound because a row marked as shared had a hash, and a hash was stored
    // just when partsOf gave a value for that same row.
    const std::array<QString, 4> parts = *partsOf(p);
    const auto& [party, type, number, value] = parts;
    groups[party + u'|' + type + u'|' + number + u'|' + p.date + u'|' + value].push_back(&p);
  }
  QStringList keys;
  for (auto it = groups.cbegin(); it != groups.cend(); ++it)
    if (it->size() >= 2) keys << it.key();
  std::sort(keys.begin(), keys.end());
  QStringList rows;
  bool high = false;
  for (const QString& key : keys) {
    const auto& group = groups[key];
    const qint64 n = qint64(group.size());
    // Counts the vouchers of the group left without a partner. One is enough to turn the finding
    // high; a group with none keeps it at medium unless another group raises it.
    const qint64 k = std::count_if(group.begin(), group.end(), [](const GstPartyRow* p) { return p->unpaired; });
    const GstPartyRow& first = *group.front();
    const QString party = first.supplier.trimmed().isEmpty() ? QStringLiteral("(no party)") : first.supplier.trimmed();
    QString row = party + QStringLiteral(" · ") + first.voucherType + u' ' + first.voucherNumber + QStringLiteral(" · ") +
                  first.date + QStringLiteral(" · ") + countText(n) + QStringLiteral(" identical vouchers");
    if (k == 0) {
      row += QStringLiteral(", both matched");
    } else {
      high = true;
      row += QStringLiteral(", ") + countText(k) + QStringLiteral(" of them on an exception list");
    }
    rows << row;
  }
  if (rows.isEmpty()) return std::nullopt;
  const QString headline = rows.size() == 1 ? QStringLiteral("1 voucher appears twice in the books")
                                            : countText(rows.size()) + QStringLiteral(" vouchers appear twice in the books");
  return finding(QStringLiteral("D10"), high ? QStringLiteral("high") : QStringLiteral("medium"), headline,
                 QStringLiteral("Two vouchers identical in party, type, number, date and amount are either a double "
                                "entry or a doubled sync. Either way a total built on them is wrong, and an exception "
                                "raised against one of them accuses the client of missing a bill they recorded twice."),
                 rows);
}

// Finds documents that fall under one supplier-and-number key though they differ in date and in
// value. Documents with the same key are linked through index chains into the register, and each
// chain is then judged as a group.
std::optional<GstDataQualityFinding> gstPortalCollapseFinding(const std::vector<GstPortalDoc>& portal) {
  // Nearly every key holds one document: each key keeps its first and last document and the documents of a
  // key are chained in register order, so only the keys read below cost a list of their own.
  struct Chain {
    // Indexes into the register. -1 stands for none, and count tells a fresh chain from one that
    // already has a last document to link from.
    qsizetype first = -1, last = -1, count = 0;
  };
  // As in D17, the keys are counted by hash first: only documents whose hash another shares are chained, so
  // the year's keys are never held together.
  std::vector<std::optional<size_t>> hashes(portal.size());
  QString key;  // reused for every document's key
  for (size_t i = 0; i < portal.size(); ++i) {
    if (i + kGstTextsAhead < portal.size()) {
      gstPrefetchText(portal[i + kGstTextsAhead].supplierGstin);
      gstPrefetchText(portal[i + kGstTextsAhead].docNo);
    }
    const GstPortalDoc& d = portal[i];
    // Documents without a GSTIN or a number are left out; otherwise unrelated ones with the same
    // blank part could end up under one key.
    if (QStringView(d.supplierGstin).trimmed().isEmpty() || QStringView(d.docNo).trimmed().isEmpty()) continue;
    // The key hashed here has to equal the one normalizeDocKey makes in the second pass, or
    // documents with one key could be hashed apart and never chained.
    gstNormaliseDocKey(d.supplierGstin, d.docNo, key);
    hashes[i] = qHash(key);
  }
  QHash<QString, Chain> chains;
  // next[i] is the index of the following document with the same key, and -1 ends the chain. If
  // documents 3, 8 and 20 share a key, first is 3, next[3] is 8, next[8] is 20, next[20] stays -1
  // and last is 20.
  std::vector<qsizetype> next(portal.size(), -1);
  const std::vector<char> shared = gstHashShared(hashes);
  for (size_t i = 0; i < portal.size(); ++i) {
    if (!shared[i]) continue;
    const GstPortalDoc& d = portal[i];
    Chain& chain = chains[normalizeDocKey(d.supplierGstin, d.docNo)];
    // The count is raised in the test itself, so just the first document of a key sets first;
    // later ones are hung behind the current last before last moves on.
    if (chain.count++ == 0)
      chain.first = qsizetype(i);
    else
      next[size_t(chain.last)] = qsizetype(i);
    chain.last = qsizetype(i);
  }
  QStringList keys;
  for (auto it = chains.cbegin(); it != chains.cend(); ++it)
    if (it->count >= 2) keys << it.key();
  std::sort(keys.begin(), keys.end());
  QStringList rows;
  std::vector<const GstPortalDoc*> group;
  for (const QString& key : keys) {
    // Cleared and used again so that its storage carries over from key to key.
    group.clear();
    for (qsizetype i = chains.value(key).first; i >= 0; i = next[size_t(i)]) group.push_back(&portal[size_t(i)]);
    QSet<QString> dates, values;
    bool amendment = false;
    for (const GstPortalDoc* d : group) {
      amendment = amendment || d->isAmendment;
      dates.insert(d->docDate);
      values.insert(fixed2(d->value));
    }
    // One amendment in the group drops the whole group. Two dates and two values are enough to
    // prove that some pair differs in both: if two documents of different dates share a value, a
    // third with another value differs in date from at least one of them.
    if (amendment || dates.size() < 2 || values.size() < 2) continue;
    const GstPortalDoc& first = *group.front();
    QStringList shown;
    // Shows the first four documents in register order; from five on the row ends in dots, and its
    // count still covers the whole group.
    for (size_t i = 0; i < group.size() && i < 4; ++i) shown << group[i]->docDate + u' ' + fixed2(group[i]->value);
    const QString name = first.supplierName.trimmed().isEmpty() ? QStringLiteral("(no name)") : first.supplierName.trimmed();
    rows << name + QStringLiteral(" · bill no ") + first.docNo.trimmed() + QStringLiteral(" · ") + countText(qint64(group.size())) +
                QStringLiteral(" documents merged into one: ") + shown.join(QStringLiteral(", ")) +
                (group.size() >= 5 ? QStringLiteral(" ...") : QString());
  }
  if (rows.isEmpty()) return std::nullopt;
  const QString headline = rows.size() == 1
                               ? QStringLiteral("1 portal bill number covers more than one document")
                               : countText(rows.size()) + QStringLiteral(" portal bill numbers cover more than one document");
  return finding(QStringLiteral("D11"), QStringLiteral("high"), headline,
                 QStringLiteral("The portal side is keyed on supplier plus document number. Documents that differ in "
                                "BOTH date and value are not one bill seen twice — they are different bills, and merging "
                                "them removes real filings before any matching happens. Every count built afterwards is "
                                "then short."),
                 rows);
}

// Lists portal dates that are present but that gstYmd can't turn into a day. A blank date is not
// counted, since there was nothing to read. Rows stop at the cap, while the headline gives the
// full number.
std::optional<GstDataQualityFinding> gstUnreadableDateFinding(const std::vector<GstPortalDoc>& portal) {
  constexpr qsizetype cap = 6;
  std::vector<const GstPortalDoc*> unreadable;
  for (const auto& d : portal)
    if (!d.docDate.trimmed().isEmpty() && gstYmd(d.docDate).isEmpty()) unreadable.push_back(&d);
  if (unreadable.empty()) return std::nullopt;
  // Sorted by the raw date text, then by number, so that equal unreadable texts stand together and
  // the choice of the six printed doesn't follow register order.
  std::stable_sort(unreadable.begin(), unreadable.end(), [](const GstPortalDoc* a, const GstPortalDoc* b) {
    if (a->docDate != b->docDate) return a->docDate < b->docDate;
    return a->docNo < b->docNo;
  });
  QStringList rows;
  for (size_t i = 0; i < unreadable.size() && qsizetype(i) < cap; ++i) {
    const GstPortalDoc& d = *unreadable[i];
    const QString name = d.supplierName.trimmed().isEmpty() ? QStringLiteral("(no name)") : d.supplierName.trimmed();
    const QString number = d.docNo.trimmed().isEmpty() ? QStringLiteral("(no number)") : d.docNo.trimmed();
    rows << name + QStringLiteral(" · bill ") + number + QStringLiteral(" · '") + d.docDate +
                QStringLiteral("' — not a date this engine understands");
  }
  const qint64 n = qint64(unreadable.size());
  // The closing row accounts for what the cap hides: nine unreadable dates give six rows and a
  // last one saying 3 more.
  if (n > cap)
    rows << QStringLiteral("... and ") + countText(n - cap) + QStringLiteral(" more, not listed here — this list is capped at ") + countText(cap);
  const QString headline = n == 1 ? QStringLiteral("1 portal date the engine could not read")
                                  : countText(n) + QStringLiteral(" portal dates the engine could not read");
  return finding(QStringLiteral("D13"), QStringLiteral("high"), headline,
                 QStringLiteral("A date that cannot be read becomes no date, and a document with no date falls outside "
                                "the financial year without appearing on any list. The count of bills the client has not "
                                "recorded is then short by however many of these there are, and nothing on the sheet says "
                                "so."),
                 rows);
}

// Reads a cancellation date with a month name itself and hands any other form to gstYmd. For
// 5-Mar-24 the day is 5, Mar is found at index 2 and so becomes 03, and the year becomes 2024;
// gstYmd then gets 2024-03-05. An empty result means there is no usable date.
QString gstPortalCancellationDay(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  // d-Mon-yy or dd/mon/yyyy: one or two digits, a separator, three letters, a separator, two or four digits.
  auto separator = [](QChar c) { return c == u'-' || c == u'/' || c == u' '; };
  // Stops after two digits, so a year-first date such as 2024-03-05 is left with a digit where the
  // separator should be and falls through to gstYmd.
  qsizetype i = 0;
  while (i < t.size() && i < 2 && isAsciiDigit(t[i])) ++i;
  const qsizetype dayDigits = i;
  bool shape = dayDigits >= 1 && i < t.size() && separator(t[i]);
  qsizetype yearDigits = 0;
  if (shape) {
    const qsizetype m = i + 1;
    // The separator after the month sits at m + 3, so that index must exist before it is read.
    // Each later step tests shape first for the same reason.
    shape = m + 3 < t.size();
    // QChar::isLetter accepts letters of any script, so the bound of 128 narrows it to ASCII.
    for (qsizetype k = m; shape && k < m + 3; ++k) shape = t[k].unicode() < 128 && t[k].isLetter();
    if (shape) shape = separator(t[m + 3]);
    if (shape) {
      // Whatever follows the second separator counts as the year, so trailing text makes the
      // length or the digit test fail instead of being ignored.
      yearDigits = t.size() - (m + 4);
      shape = yearDigits == 2 || yearDigits == 4;
      for (qsizetype k = m + 4; shape && k < t.size(); ++k) shape = isAsciiDigit(t[k]);
    }
  }
  if (!shape) return gstYmd(t);
  static const QStringList kMonths{"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const qsizetype month = kMonths.indexOf(t.mid(dayDigits + 1, 3).toUpper());
  // Three letters that are not an English month abbreviation fit the shape but have no month, so
  // the date counts as absent.
  if (month < 0) return {};
  QString day = t.left(dayDigits);
  if (day.size() == 1) day.prepend(u'0');
  QString year = t.right(yearDigits);
  // A two-digit year is placed in the 2000s without exception: 99 becomes 2099.
  if (year.size() == 2) year.prepend(QLatin1String("20"));
  return gstYmd(year + u'-' + QStringLiteral("%1").arg(month + 1, 2, 10, QLatin1Char('0')) + u'-' + day);
}

// Reports bills from suppliers with a recorded cancellation. The first pass finds the latest
// cancellation day of each GSTIN, the second collects that supplier's bills, and these are then
// split into bills dated after the cancellation and the remainder. One bill in the first group
// makes the finding high.
std::optional<GstDataQualityFinding> gstSupplierCancelledFinding(const std::vector<GstPortalDoc>& portal) {
  constexpr qsizetype cap = 12;
  QHash<QString, QString> cancelled;  // GSTIN key -> latest cancellation day
  for (const auto& d : portal) {
    const QString c = gstPortalCancellationDay(d.supplierCancelledOn);
    if (c.isEmpty()) continue;
    QString& kept = cancelled[d.supplierGstin.trimmed().toUpper()];
    // Days are compared as text, which follows the calendar just because they are year first and
    // of fixed width. A new entry starts empty, and any day is greater than that.
    if (c > kept) kept = c;
  }
  if (cancelled.isEmpty()) return std::nullopt;

  struct Bill {
    QString gstin, name, number, billDay, cancelDay;
    double tax = 0;
    bool after = false;
    bool credit = false;
  };
  std::vector<Bill> bills;
  QHash<QString, size_t> at;
  // Needs its own pass: the cancellation may be noted on one document of a supplier and must reach
  // all of them, including those earlier in the register.
  for (const auto& d : portal) {
    const QString g = d.supplierGstin.trimmed().toUpper();
    const auto c = cancelled.constFind(g);
    if (c == cancelled.constEnd()) continue;
    Bill b{g, d.supplierName.trimmed(), d.docNo.trimmed(), gstYmd(d.docDate), *c, d.totalTax, false,
           d.itcAvailable.trimmed().toUpper() == QLatin1String("YES")};
    // The comparison is strict, so a bill dated on the cancellation day itself is not counted as
    // after. A bill without a readable date can't be shown to be late and goes with the others.
    b.after = !b.billDay.isEmpty() && b.billDay > b.cancelDay;
    // The bill day is part of the key, so one number used on two days makes two bills, while a
    // document repeated for the same day adds its tax once.
    const QString key = normalizeDocKey(b.gstin, b.number) + u'|' + b.billDay;
    const auto kept = at.constFind(key);
    if (kept == at.constEnd()) {
      at.insert(key, bills.size());
      bills.push_back(std::move(b));
      continue;
    }
    Bill& old = bills[*kept];
    // A repeated bill replaces the kept one if it is dated after cancellation and the kept one is
    // not, or if they are level on that and just the new one has credit available. It takes over
    // the same slot, so the index in the map stays right.
    if ((!old.after && b.after) || (old.after == b.after && !old.credit && b.credit)) old = std::move(b);
  }
  // Pointers into bills, so nothing may be added to that vector from here on; growing it could
  // move the elements.
  std::vector<const Bill*> after, before;
  for (const Bill& b : bills) (b.after ? after : before).push_back(&b);
  auto order = [](const Bill* a, const Bill* b) {
    if (a->gstin != b->gstin) return a->gstin < b->gstin;
    if (a->billDay != b->billDay) return a->billDay < b->billDay;
    return a->number < b->number;
  };
  std::stable_sort(after.begin(), after.end(), order);
  std::stable_sort(before.begin(), before.end(), order);
  const qint64 a = qint64(after.size());
  const qint64 n = qint64(bills.size());
  double total = 0;
  qint64 shown = 0;
  // The tax total covers both groups, but shown counts just the late bills whose credit the portal
  // still reports as available.
  for (const Bill* b : after) {
    total += b->tax;
    if (b->credit) ++shown;
  }
  for (const Bill* b : before) total += b->tax;

  auto line = [](const Bill& b, const QString& reason) {
    return (b.name.isEmpty() ? QStringLiteral("(no name)") : b.name) + QStringLiteral(" · ") + b.gstin +
           QStringLiteral(" · bill ") + (b.number.isEmpty() ? QStringLiteral("(no number)") : b.number) +
           QStringLiteral(" of ") + (b.billDay.isEmpty() ? QStringLiteral("(no date)") : dq::day(b.billDay)) +
           QStringLiteral(" · ") + rupees(b.tax) + QStringLiteral(" of tax — ") + reason;
  };
  QStringList rows;
  // Each group has its own cap of 12, so a long list of late bills can't push out the others. The
  // counts and the tax in the headline include the bills that are not printed.
  for (qsizetype i = 0; i < qsizetype(after.size()) && i < cap; ++i)
    rows << line(*after[size_t(i)], QStringLiteral("invoiced AFTER cancelling on ") + dq::day(after[size_t(i)]->cancelDay) +
                                        (after[size_t(i)]->credit
                                             ? QStringLiteral(", and the portal still says the credit is available")
                                             : QString()));
  if (a > cap)
    rows << QStringLiteral("... and ") + countText(a - cap) +
                QStringLiteral(" more invoiced after cancellation, not listed here — this list is capped at ") + countText(cap);
  for (qsizetype i = 0; i < qsizetype(before.size()) && i < cap; ++i)
    rows << line(*before[size_t(i)], QStringLiteral("registration cancelled ") + dq::day(before[size_t(i)]->cancelDay) +
                                         QStringLiteral("; this bill is not dated after it, so the credit may be "
                                                        "perfectly good"));
  if (qsizetype(before.size()) > cap)
    rows << QStringLiteral("... and ") + countText(qint64(before.size()) - cap) +
                QStringLiteral(" more from a cancelled registration, not listed here — this list is capped at ") + countText(cap);

  const QString headline = countText(n) + QStringLiteral(" bill") + plural(n) +
                           QStringLiteral(" from a supplier whose GST registration was cancelled — ") + rupees(total) +
                           QStringLiteral(" of input tax") +
                           (a >= 1 ? QStringLiteral(", ") + countText(a) + QStringLiteral(" of them invoiced afterwards") : QString());
  QString why;
  // The text must follow the same condition as the severity: reversal is mentioned just when at
  // least one bill is dated after its cancellation.
  if (a >= 1) {
    why = QStringLiteral("The portal's own supplier record says these registrations were cancelled. On ") + countText(a) +
          QStringLiteral(" of these bills the supplier went on invoicing AFTER that date: credit on those was never "
                         "available, and anything already claimed has to be reversed with interest");
    if (shown >= 1)
      why += QStringLiteral(" — while on ") + countText(shown) +
             QStringLiteral(" of them the portal ALSO reports the credit as available, so nothing on the return tells "
                            "the client to look");
    why += QStringLiteral(". The rest are dated before the cancellation and may be perfectly good. A cancellation can be "
                          "revoked, so establish which is true before claiming or reversing.");
  } else {
    why = QStringLiteral("The portal's own supplier record says these registrations were cancelled. Every one of these "
                         "bills is dated BEFORE that, so the credit may be perfectly good and nothing here says "
                         "otherwise. What it does say is that the supplier no longer exists on the portal, which is "
                         "worth knowing before anybody goes looking for them.");
  }
  return finding(QStringLiteral("D15"), a >= 1 ? QStringLiteral("high") : QStringLiteral("medium"), headline, why, rows);
}

// Words the reason a GSTIN failed. It expects text that both shape tests have refused, and the
// order of the checks matters: each message presumes the earlier ones didn't apply, and the length
// test protects the indexing that follows it.
QString gstinFault(const QString& gstin) {
  const QString t = gstin.trimmed().toUpper();
  if (t.isEmpty()) return QStringLiteral("empty");
  if (t.size() < 2 || !isAsciiDigit(t[0]) || !isAsciiDigit(t[1]))
    return QStringLiteral("looks like a document number, not a GSTIN");
  if (t.size() != 15) return countText(t.size()) + QStringLiteral(" characters, a GSTIN has 15");
  // A 99-series number of the right shape was let through by the caller, so one that arrives here
  // has the wrong shape. Testing it before the PAN matters, because the overseas form contains no
  // PAN.
  if (t.startsWith(QLatin1String("99"))) return QStringLiteral("a 99-series GSTIN, but not in the shape the portal issues");
  // The ten pattern characters cover indexes 2 to 11, the same span that mid(2, 10) prints.
  if (!shaped(t, 2, "LLLLLDDDDL"))
    return QStringLiteral("the PAN inside it (") + t.mid(2, 10) +
           QStringLiteral(") is not a PAN — a PAN is five letters, four digits, then one letter");
  // Reached when the PAN and the Z are both in order and the fault lies elsewhere. 45ABCDE1234F1Z5
  // ends here, because its first digit is above 3.
  if (t[13] == u'Z') return QStringLiteral("15 characters, but not in the shape a GSTIN takes");
  return QStringLiteral("the 14th character is '") + t[13] + QStringLiteral("', and a GSTIN always has Z there");
}

// Gathers vouchers by their malformed GSTIN and returns up to two findings under one code: high
// for GSTINs with an unpaired voucher, medium for those whose vouchers all paired. Blank GSTINs
// are passed over. The result is empty if neither group has a row.
std::vector<GstDataQualityFinding> gstMalformedGstinFindings(const std::vector<GstPartyRow>& parties) {
  struct Malformed {
    QString gstin, name, fault;
    qint64 paired = 0, unpaired = 0;
    double value = 0;
  };
  std::vector<Malformed> list;
  // Holds an index into list rather than a pointer, because list grows during the loop and may
  // move its elements.
  QHash<QString, size_t> at;
  for (size_t i = 0; i < parties.size(); ++i) {
    if (i + kGstTextsAhead < parties.size()) gstPrefetchText(parties[i + kGstTextsAhead].gstin);
    const GstPartyRow& p = parties[i];
    const QString g = p.gstin.trimmed().toUpper();
    if (g.isEmpty()) continue;
    if (g.size() == 15 && (normalGstin(g) || overseasGstin(g))) continue;
    auto it = at.constFind(g);
    if (it == at.constEnd()) {
      it = at.insert(g, list.size());
      list.push_back({g, QString(), gstinFault(g)});
    }
    Malformed& m = list[*it];
    // Keeps the first name that isn't blank, so a nameless first voucher doesn't leave the row
    // without a name.
    if (m.name.isEmpty()) m.name = p.supplier.trimmed();
    (p.unpaired ? m.unpaired : m.paired) += 1;
    m.value += p.value;
  }
  // Largest total value first. Asking largerFirst in both directions detects equal totals, and the
  // GSTIN, which occurs once in the list, then settles the order.
  std::stable_sort(list.begin(), list.end(), [](const Malformed& a, const Malformed& b) {
    if (largerFirst(a.value, b.value)) return true;
    if (largerFirst(b.value, a.value)) return false;
    return a.gstin < b.gstin;
  });
  auto head = [](const Malformed& m) {
    return (m.name.isEmpty() ? QStringLiteral("(no name)") : m.name) + QStringLiteral(" · '") + m.gstin +
           QStringLiteral("' — ") + m.fault + QStringLiteral(" · ") + countText(m.paired + m.unpaired) +
           QStringLiteral(" voucher(s), ") + rupees(m.value);
  };
  QStringList high, medium;
  for (const auto& m : list) {
    // A GSTIN goes to exactly one of the two lists. One unpaired voucher sends it to high, though
    // the voucher count and the value in its row still include those that paired.
    if (m.unpaired >= 1)
      high << head(m) + QStringLiteral(" — ") + countText(m.unpaired) +
                  QStringLiteral(" of them did NOT pair and are printed at the client as an exception");
    else
      medium << head(m) + QStringLiteral(" — all ") + countText(m.paired) +
                    QStringLiteral(" paired anyway, on the engine's 'wrong GSTIN in Tally' tier");
  }
  std::vector<GstDataQualityFinding> out;
  if (!high.isEmpty())
    out.push_back(finding(
        QStringLiteral("D14"), QStringLiteral("high"),
        high.size() == 1 ? QStringLiteral("1 supplier ledger whose GSTIN is not a GSTIN, with bills that did not pair")
                         : countText(high.size()) + QStringLiteral(" supplier ledgers whose GSTIN is not a GSTIN, with bills that did not pair"),
        QStringLiteral("The GSTIN in the ledger cannot be a GSTIN, and some of this supplier's bills did not pair. Every "
                       "document-number tier keys on the supplier GSTIN, so those bills cannot match through it. Correct "
                       "the ledger in Tally and re-run before treating any of them as a real exception."),
        high));
  if (!medium.isEmpty())
    out.push_back(finding(
        QStringLiteral("D14"), QStringLiteral("medium"),
        medium.size() == 1 ? QStringLiteral("1 supplier ledger whose GSTIN is not a GSTIN")
                           : countText(medium.size()) + QStringLiteral(" supplier ledgers whose GSTIN is not a GSTIN"),
        QStringLiteral("The GSTIN in the ledger cannot be a GSTIN. Every one of these bills paired anyway, on evidence "
                       "that does not need the GSTIN, so no figure on this reconciliation is wrong because of it. The "
                       "ledger is still wrong: the supplier's identity cannot be checked against the portal, and the next "
                       "bill that needs the GSTIN tier will not match. Correct it in Tally when convenient."),
        medium));
  return out;
}

// Looks for matched pairs whose two document numbers differ beyond formatting. Pairs whose numbers
// are plausibly the same are dropped first; the remainder is sorted into three kinds by edit
// distance, and each kind is printed largest portal tax first.
std::optional<GstDataQualityFinding> gstDifferentDocNumberFinding(const std::vector<GstPairedNumbers>& pairs) {
  auto digitsOf = [](const QString& s) {
    QString out;
    for (const QChar c : s)
      if (isAsciiDigit(c)) out += c;
    return out;
  };
  std::vector<const GstPairedNumbers*> sameLength, oneInserted, noCore;
  double total = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i + kGstTextsAhead < pairs.size()) {
      gstPrefetchText(pairs[i + kGstTextsAhead].invoiceNo);
      gstPrefetchText(pairs[i + kGstTextsAhead].portalInvoiceNo);
    }
    const GstPairedNumbers& p = pairs[i];
    // Nearly every pair carries one number twice: read so without making either key.
    if (gstSameAsciiAlphanumericKey(p.invoiceNo, p.portalInvoiceNo)) continue;
    const QString b = gstAlphanumericKey(p.invoiceNo);
    const QString q = gstAlphanumericKey(p.portalInvoiceNo);
    // One key inside the other, such as 123 in INV123, is taken as the same number with a prefix
    // or suffix. The blank tests stand first because any string contains the empty one.
    if (b.isEmpty() || q.isEmpty() || b == q || b.contains(q) || q.contains(b)) continue;
    const QString bd = digitsOf(b), qd = digitsOf(q);
    // Compares the digits alone, so AB123 and CD123 are dropped as the same number under different
    // letters. Both sides must have digits; otherwise the empty text would be contained in
    // anything and the pair would vanish.
    if (!bd.isEmpty() && !qd.isEmpty() && (bd.contains(qd) || qd.contains(bd))) continue;
    const int e = dq::edits(b, q);
    // A123 against A124 lands here, the pattern of two consecutive bills. A1234 against A124 goes
    // to the next kind; a character added at either end was already dropped by the containment
    // test.
    if (b.size() == q.size() && e == 1)
      sameLength.push_back(&p);
    else if (std::abs(b.size() - q.size()) == 1 && e == 1)
      oneInserted.push_back(&p);
    else
      noCore.push_back(&p);
    // Reached just by pairs put in one of the three lists, so the total covers the same pairs as
    // the count in the headline.
    total += p.portalTax;
  }
  const qint64 n = qint64(sameLength.size() + oneInserted.size() + noCore.size());
  if (n == 0) return std::nullopt;
  QStringList rows;
  // Sorts the list it is given in place and prints up to cap rows from it. Pairs beyond the cap
  // appear just in the headline's count and total.
  auto add = [&](std::vector<const GstPairedNumbers*>& list, size_t cap, const QString& reason) {
    std::stable_sort(list.begin(), list.end(),
                     [](const GstPairedNumbers* a, const GstPairedNumbers* b) { return largerFirst(a->portalTax, b->portalTax); });
    for (size_t i = 0; i < list.size() && i < cap; ++i) {
      const GstPairedNumbers& p = *list[i];
      rows << p.supplier.left(34) + QStringLiteral(" - books ") + p.invoiceNo + QStringLiteral(" vs portal ") +
                  p.portalInvoiceNo + QStringLiteral(" - ") + rupees(p.portalTax) + QStringLiteral(" of tax - ") +
                  (p.tier.isEmpty() ? QStringLiteral("tier not stated") : p.tier) + QStringLiteral(" - ") + reason;
    }
  };
  add(sameLength, 10, QStringLiteral("SAME LENGTH, one character apart - check this is not the supplier's next bill"));
  add(oneInserted, 6, QStringLiteral("one character inserted or dropped - reads like a typo"));
  add(noCore, 6, QStringLiteral("the two numbers share no core - the pair rests on the value and the date alone"));
  // One pair of equal length and one character apart is enough for high, since that kind may join
  // two neighbouring bills of a supplier.
  return finding(QStringLiteral("D16"), sameLength.empty() ? QStringLiteral("medium") : QStringLiteral("high"),
                 countText(n) + QStringLiteral(" matched pair") + plural(n) +
                     QStringLiteral(" join two DIFFERENT document numbers - ") + rupees(total) + QStringLiteral(" of input tax"),
                 QStringLiteral("We told the client these two documents are the same document, and the supplier's number "
                                "on each is not the same number. Almost all of these are a mistyped bill number and the "
                                "pair is right. The ones that are not are the worst error this engine can make: the credit "
                                "is allowed on a bill that was never filed, and the bill that WAS filed is reported as "
                                "missing. Nothing is changed by this finding - it marks where the pair rests on the money "
                                "and the date rather than on the number."),
                 rows);
}

// Finds portal documents matched by more than one voucher. Pairs are grouped by GSTIN, portal
// number and portal date, and a group is high when two or more of its vouchers claim tax. It uses
// the two-pass hashing of the other checks.
std::optional<GstDataQualityFinding> gstOneDocTwoVouchersFinding(const std::vector<GstPairedNumbers>& pairs) {
  struct Group {
    QString gstin, number, date;
    std::vector<const GstPairedNumbers*> members;
  };
  struct Parts {
    QString gstin, number, date;
  };
  // Nearly every document has one voucher: records are first bucketed by a hash of their key's parts, and
  // only records that share a bucket are keyed exactly, in input order. Their parts are made again then, so
  // the others' are not held for the whole year.
  auto partsOf = [](const GstPairedNumbers& p) -> std::optional<Parts> {
    const QString number = p.portalInvoiceNo.trimmed();
    // A pair without a portal number can't say which document it rests on, so it gets no hash and
    // joins no group.
    if (number.isEmpty()) return std::nullopt;
    return Parts{p.gstin.trimmed().toUpper(), number.toUpper(), p.portalDate.trimmed()};
  };
  std::vector<std::optional<size_t>> hashes(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i + kGstTextsAhead < pairs.size()) {
      const GstPairedNumbers& next = pairs[i + kGstTextsAhead];
      gstPrefetchText(next.portalInvoiceNo);
      gstPrefetchText(next.gstin);
      gstPrefetchText(next.portalDate);
    }
    const auto parts = partsOf(pairs[i]);
    if (!parts) continue;
    hashes[i] = qHashMulti(0, parts->gstin, parts->number, parts->date);
  }
  std::vector<Group> list;
  QHash<QString, size_t> at;
  const std::vector<char> shared = gstHashShared(hashes);
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (!shared[i]) continue;
    // Can be dereferenced because just pairs with parts were hashed, and partsOf gives the same
    // answer for the same pair.
    const Parts parts = *partsOf(pairs[i]);
    const auto& [g, upper, date] = parts;
    const GstPairedNumbers& p = pairs[i];
    const QString key = g + u'|' + upper + u'|' + date;
    // The map gives the position of the group in list. A new key records the current size before
    // the push, which is the index the new group will get.
    auto it = at.constFind(key);
    if (it == at.constEnd()) {
      it = at.insert(key, list.size());
      list.push_back({g, upper, date, {}});
    }
    list[*it].members.push_back(&p);
  }
  QStringList keys;
  for (auto it = at.cbegin(); it != at.cend(); ++it)
    if (list[*it].members.size() >= 2) keys << it.key();
  std::sort(keys.begin(), keys.end());
  QStringList rows;
  bool high = false;
  for (const QString& key : keys) {
    const Group& g = list[at.value(key)];
    const GstPairedNumbers& first = *g.members.front();
    qint64 claiming = 0;
    QStringList vouchers;
    for (const GstPairedNumbers* p : g.members) {
      // Anything above half a paisa counts as a claim, which keeps rounding residue out. The
      // absolute value lets a negative tax amount count as well.
      if (std::fabs(p->booksTax) > 0.005) ++claiming;
      vouchers << (p->voucherNumber.isEmpty() ? QStringLiteral("(no number)") : p->voucherNumber) + QStringLiteral(" on ") +
                      p->booksDate + QStringLiteral(" claiming ") + rupees(p->booksTax);
    }
    if (claiming >= 2) high = true;
    // The tax filed is taken from the first member alone and not summed, since the members all
    // point to one document.
    rows << (first.supplier.isEmpty() ? QStringLiteral("(no supplier)") : first.supplier) + u' ' + g.gstin +
                QStringLiteral(" - document ") + g.number + QStringLiteral(" of ") + g.date + QStringLiteral(", ") +
                rupees(first.portalTax) + QStringLiteral(" of tax filed ONCE, is matched by ") + countText(qint64(g.members.size())) +
                QStringLiteral(" vouchers: ") + vouchers.join(QStringLiteral(", ")) + u'.' +
                (claiming < 2 ? QStringLiteral(" Only one claims input tax.")
                              : QStringLiteral(" Both claim input tax, so this reads as the same credit taken twice "
                                               "unless one reference is mistyped."));
  }
  if (rows.isEmpty()) return std::nullopt;
  const qint64 n = rows.size();
  return finding(QStringLiteral("D17"), high ? QStringLiteral("high") : QStringLiteral("medium"),
                 countText(n) + QStringLiteral(" portal document") + plural(n) + QStringLiteral(" backing more than one voucher"),
                 QStringLiteral("A supplier issues a document number once. Two vouchers carrying it means the credit was "
                                "claimed twice, or one voucher's reference is mistyped - in which case the bill it really "
                                "belongs to is being reported as one the client never recorded. Read the two vouchers "
                                "against the supplier's statement before either row is acted on."),
                 rows);
}

// Runs the checks and orders the result. A new check can be added at any place in the list of
// calls, since position decides the order just between findings equal in severity, code and
// headline.
std::vector<GstDataQualityFinding> gstDataQuality(const std::vector<GstPartyRow>& parties,
                                                  const std::vector<GstPairedNumbers>& pairs,
                                                  const std::vector<GstPortalDoc>& portal) {
  std::vector<GstDataQualityFinding> out;
  auto keep = [&](std::optional<GstDataQualityFinding> f) {
    if (f) out.push_back(std::move(*f));
  };
  keep(gstSharedGstinFinding(parties));
  keep(gstDoubleEntryFinding(parties));
  keep(gstPortalCollapseFinding(portal));
  keep(gstUnreadableDateFinding(portal));
  keep(gstSupplierCancelledFinding(portal));
  // This check can return two findings, so it is appended in a loop instead of going through keep.
  for (auto& f : gstMalformedGstinFindings(parties)) out.push_back(std::move(f));
  keep(gstDifferentDocNumberFinding(pairs));
  keep(gstOneDocTwoVouchersFinding(pairs));
  // Severity comes first, then the number in the code, then the code text and the headline. A high
  // D13 therefore precedes a medium D9, while among findings of equal severity D9 precedes D10.
  // The two D14 findings are kept apart by their severity.
  std::stable_sort(out.begin(), out.end(), [](const GstDataQualityFinding& a, const GstDataQualityFinding& b) {
    if (dq::rank(a.severity) != dq::rank(b.severity)) return dq::rank(a.severity) < dq::rank(b.severity);
    if (dq::codeOrder(a.code) != dq::codeOrder(b.code)) return dq::codeOrder(a.code) < dq::codeOrder(b.code);
    if (a.code != b.code) return a.code < b.code;
    return a.headline < b.headline;
  });
  return out;
}

}  // namespace gst_recon
