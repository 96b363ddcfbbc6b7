// Vouchers, ledgers and stock items read in one pass over the reply's text read as the reply's parsed
// document reads them: random
// replies from a seeded generator give the same records both ways, every field and missing apart from
// empty; what the pass does not read for certain goes to the document, and a bad reply is refused with
// the document's own refusal.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>
#include <gtest/gtest.h>

#include "services/tally/tally_reply.h"
#include "services/tally/tally_xml_parser.h"

namespace stream_read_test {

using namespace Qt::StringLiterals;

// The words a refused read gives: its kind, its message and its detail.
std::string refusalWords(const TallyReplyError& e) {
  // The kind goes in as a number in front, so two refusals with the same message but different
  // kinds still compare as different.
  return std::to_string(int(e.kind())) + ": " + std::string(e.what()) + " / " + e.detail().toStdString();
}

// "read" when `read` passes, else the words it was refused in.
std::string refusal(const std::function<void()>& read) {
  // Only a TallyReplyError becomes text; any other exception leaves the function and fails the
  // test. Refusal words start with the kind's number, so they cannot be mistaken for "read".
  try {
    read();
  } catch (const TallyReplyError& e) {
    return refusalWords(e);
  }
  return "read";
}

// `bytes` with one to three edits at places `rng` picks: a run cut, a run repeated, the rest cut off, or one
// byte of `put` put in.
QByteArray brokenAtRandom(QByteArray bytes, std::mt19937& rng, std::string_view put) {
  const int edits = 1 + int(rng() % 3);
  // A cut at place 0 empties the bytes, and the next turn would then take a remainder by zero, so
  // the loop stops as soon as nothing is left.
  for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
    const qsizetype at = qsizetype(rng() % std::uint32_t(bytes.size()));
    // A run of one to six bytes. Near the end it may reach past the last byte; remove and mid then
    // take what is there.
    const qsizetype n = 1 + qsizetype(rng() % 6);
    switch (rng() % 4) {
      case 0: bytes.remove(at, n); break;
      // The run is copied and put in front of itself: "abcdef" with place 2 and length 2 becomes
      // "abcdcdef".
      case 1: bytes.insert(at, bytes.mid(at, n)); break;
      case 2: bytes.truncate(at); break;
      // `put` must not be empty. It carries its own length, so a NUL byte inside it can be picked
      // like any other.
      default: bytes.insert(at, put[rng() % put.size()]); break;
    }
  }
  return bytes;
}

// Every field of every record, one record a line; a missing value reads "~", text is quoted.
class Fields {
 public:
  // The fold over the comma writes the values in the order they are passed, each ended by a bar,
  // so a field is known by its place in the line. A missing number followed by true, under the
  // kind "F", gives "F~|T|".
  template <class... V>
  void line(const char* kind, const V&... v) {
    out_ += kind;
    (put(v), ...);
    out_ += '\n';
  }
  std::string text() const { return out_; }

 private:
  // The quotes keep an empty text, written as two quotes, apart from a missing one, written as
  // "~".
  void put(const QString& t) { out_ += '"' + t.toStdString() + "\"|"; }
  // Seventeen significant digits are enough to tell any two doubles apart, so equal text means
  // equal values, and minus zero stays different from zero.
  void put(double d) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g|", d);
    out_ += b;
  }
  // The overloads cover the exact types the records use. A plain int would be ambiguous between
  // double, qint64 and bool and would not compile, so a record field of a new type needs its own
  // overload here.
  void put(qint64 v) { out_ += std::to_string(v) + '|'; }
  void put(bool b) { out_ += b ? "T|" : "F|"; }
  template <class T>
  void put(const std::optional<T>& v) {
    if (v)
      put(*v);
    else
      out_ += "~|";
  }
  std::string out_;
};

// Lines follow the nesting: a ledger line's bills come right after it and a stock line's batches
// right after that, so an allocation hung on the wrong parent changes the text even when its own
// fields are right. A field added to a record is compared only once it is listed here.
std::string fieldsOf(const QList<Voucher>& vouchers) {
  Fields w;
  for (const Voucher& v : vouchers) {
    w.line("V", v.voucherGuid, v.masterId, v.alterId, v.voucherKey, v.voucherRetainKey, v.date, v.effectiveDate,
           v.voucherType, v.voucherNumber, v.voucherNumberSeries, v.persistedView, v.partyLedgerName, v.partyPincode,
           v.partyGstin, v.consigneeLedgerName, v.consigneePincode, v.consigneeGstin, v.consigneeStateName,
           v.consigneePlace, v.dispatchFromName, v.dispatchFromPincode, v.dispatchFromPlace, v.dispatchFromStateName,
           v.consignorGstin, v.isDeliverySameConsignee, v.isDispatchSameConsignor, v.isEwayBillApplicable, v.amount,
           v.totalAmount, v.discount, v.gstRegistrationType, v.placeOfSupply, v.stateName, v.countryOfResidence,
           v.eWayBillNo, v.eWayBillDate, v.narration, v.reference, v.isDeleted, v.isCancelled, v.isInvoice,
           v.isOptional, v.hasDiscounts, v.isDeemedPositive);
    for (const LedgerEntry& e : v.ledgerEntries) {
      w.line(" L", e.ledgerName, e.amount, e.isPartyLedger, e.isDeemedPositive, e.billName, e.billAmount, e.billDate,
             e.billType, e.instrumentNumber, e.instrumentDate, e.transactionType, e.costCenterName,
             e.costCenterAmount);
      for (const BillAllocation& a : e.billAllocations)
        w.line("  B", a.billName, a.billAmount, a.billDate, a.billType, a.billCreditPeriod);
    }
    for (const InventoryEntry& e : v.inventoryEntries) {
      w.line(" I", e.stockItemName, e.rate, e.amount, e.actualQty, e.billedQty, e.discount, e.discountPercent,
             e.gstRate, e.cgstAmount, e.sgstAmount, e.igstAmount, e.cessAmount, e.hsnCode, e.hsnDescription, e.unit,
             e.alternateUnit, e.trackingNumber, e.orderNumber, e.indentNumber, e.isDeemedPositive);
      for (const BatchAllocation& a : e.batchAllocations)
        w.line("  A", a.godownName, a.batchName, a.amount, a.actualQty, a.billedQty, a.trackingNumber, a.batchId,
               a.mfgDate, a.expiryDate, a.batchRate, a.destinationGodownName, a.orderNumber, a.orderDueDate,
               a.isDeemedPositive);
    }
    for (const UdfValue& u : v.udfValues) w.line(" U", u.parentTable, u.udfName, u.udfValue, u.udfIndex, u.valueSeq);
  }
  return w.text();
}

// The largest qsizetype, given as the last argument of TallyReply::read so that no length can
// exceed it. The tests of refused replies leave that argument to its default.
constexpr qsizetype kWhole = std::numeric_limits<qsizetype>::max();

// The reply's vouchers through its parsed document, as every reply was read before the one pass.
QList<Voucher> throughDocument(const QByteArray& bytes) {
  // The reference for the voucher tests. It throws TallyReplyError for a reply the document
  // refuses, so tests that feed broken bytes wrap the call.
  return TallyXmlParser::parseVouchers(TallyReply::read(bytes, u"Batch"_s, kWhole), 1);
}

// The one pass alone: nullopt where it hands the reply on.
std::optional<QList<Voucher>> inOnePass(const QByteArray& bytes) {
  // The pass works on raw pointers into this buffer, so it must have a name and live until the
  // pass is done. It is gone when the function returns, so the records have to own their texts.
  const QByteArray text = TallyReply::utf8(bytes, false);  // as readVouchers reads it
  QList<Voucher> out;
  // Records gathered before the pass gave up are dropped with `out`; a caller sees either the
  // whole reply or nothing.
  if (!TallyXmlParser::streamVouchers(text.constData(), text.constData() + text.size(), out))
    return std::nullopt;
  return out;
}

// ---- random replies ---------------------------------------------------------------------------------

class Generator {
 public:
  // One seed, one generator, one reply: the tests print the seed on a failure so that the single
  // reply can be built again without running those before it.
  explicit Generator(unsigned seed) : rng_(seed) {}

  QByteArray reply() {
    std::string s;
    if (chance(3)) s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + blank();
    s += "<ENVELOPE>" + blank();
    if (chance(4)) s += "<HEADER>" + blank() + "<VERSION>1</VERSION>" + blank() + "<STATUS>1</STATUS>" + blank() +
                        "</HEADER>" + blank();
    if (chance(8)) s += "<!-- exported -->" + blank();
    s += "<BODY>" + blank() + "<DESC></DESC>" + blank() + "<DATA>" + blank();
    // Vouchers come either together in one COLLECTION or each in its own TALLYMESSAGE. Only the
    // second form declares the UDF prefix, while user fields are written in both, so the readers
    // meet the prefix declared and undeclared.
    const bool messages = chance(3);
    if (!messages) s += "<COLLECTION>" + blank();
    const int count = pick(1, 6);
    for (int i = 0; i < count; ++i) {
      if (messages) s += "<TALLYMESSAGE xmlns:UDF=\"TallyUDF\">" + blank();
      s += voucher();
      if (messages) s += "</TALLYMESSAGE>" + blank();
    }
    if (!messages) s += "</COLLECTION>" + blank();
    s += "</DATA>" + blank() + "</BODY>" + blank() + "</ENVELOPE>" + blank();
    return QByteArray::fromStdString(s);
  }

 protected:
  // Both ends are included. The standard leaves the distribution's algorithm, and the order of
  // several random calls within one expression, to the implementation, so a seed may give a
  // different reply with another compiler or library.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // True once in `oneIn` calls on average; chance(1) is true each time.
  bool chance(int oneIn) { return pick(1, oneIn) == 1; }
  // The list must not be empty, or the range handed to pick would run from 0 to -1. The result
  // points into the list, so for a temporary list it has to be used or copied within the same
  // expression.
  template <class T>
  const T& any(const std::vector<T>& from) {
    return from[std::size_t(pick(0, int(from.size()) - 1))];
  }

  std::string blank() {
    static const std::vector<std::string> blanks{"", "\n", "\r\n", " ", "\t", "\r\n  ", "\n\t\t"};
    return any(blanks);
  }

  // Text written as a reply may write it: markup characters as entities, other characters now and then as
  // character references, line ends as "\r\n" or "\n".
  std::string escape(const std::string& raw) {
    std::string out;
    for (const char c : raw) {
      // A "&" or "<" cannot stand bare in XML text, so both of their spellings are escaped ones.
      // The ">" and the quotes may stand bare, so for them one of the two spellings is the
      // character itself.
      switch (c) {
        case '&': out += chance(2) ? "&amp;" : "&#38;"; break;
        case '<': out += chance(2) ? "&lt;" : "&#x3C;"; break;
        case '>': out += chance(2) ? "&gt;" : ">"; break;
        case '"': out += chance(2) ? "&quot;" : "\""; break;
        case '\'': out += chance(2) ? "&apos;" : "'"; break;
        case '\n': out += chance(2) ? "\r\n" : "\n"; break;
        default:
          // Only ASCII capitals are turned into references, "A" into "&#65;" or "&#x41;". The loop
          // goes byte by byte, and a reference for one byte of a multi-byte UTF-8 character would
          // name a different character.
          if (c >= 'A' && c <= 'Z' && chance(20)) {
            char b[12];
            std::snprintf(b, sizeof b, chance(2) ? "&#%d;" : "&#x%X;", c);
            out += b;
          } else {
            out += c;
          }
      }
    }
    return out;
  }

  std::string attributes() {
    // Each entry starts with a blank, because it is put straight after the tag name.
    static const std::vector<std::string> attrs{" TYPE=\"String\"", " TYPE='Amount'", " ISLIST=\"YES\"",
                                                " TYPE=\"Logical\"  ", "  A=\"1\" B='x &amp; y'"};
    return chance(2) ? any(attrs) : std::string();
  }

  // One field: its element with the text, empty in one of several ways, or left out.
  std::string field(const std::string& tag, const std::string& raw) {
    // One field in ten is left out altogether, whatever its value, so missing values turn up
    // beside empty ones and the two ways of reading must agree on both.
    if (chance(10)) return {};
    const std::string open = tag + attributes();
    // XML allows blanks before the ">" of an end tag, so a reader that looks for the plain end tag
    // alone would miss one in ten of these.
    const std::string close = chance(10) ? "</" + tag + " >" : "</" + tag + ">";
    std::string out;
    if (raw.empty()) {
      // The ways to write an empty value: closed in its own tag, nothing between the tags, blanks
      // only, a line end only. They must come out as empty text and not as a missing value.
      switch (pick(0, 3)) {
        case 0: out = "<" + open + "/>"; break;
        case 1: out = "<" + open + "></" + tag + ">"; break;
        case 2: out = "<" + open + ">  " + close; break;
        default: out = "<" + open + ">\r\n" + close; break;
      }
    } else {
      out = "<" + open + ">" + escape(raw) + close;
    }
    return out + blank();
  }

  std::string text() {
    static const std::vector<std::string> texts{
        "Sales", "Ravi & Sons", " Padded name ", "गणेश ट्रेडर्स", "Café <Main>", "\"Quoted\" 'names'", "",
        "Line one\nline two", "Cash", "A/c No. 12", "  ", "x"};
    return any(texts);
  }
  // Grouped digits, a Dr or Cr ending, a unit after a slash, an exponent, blanks around the number
  // and a word that is no number. No expected value is stated: the tests only ask that both ways
  // of reading make the same of it.
  std::string amount() {
    static const std::vector<std::string> amounts{"1,500.50", "-12.00",    "500.00 Dr", "7 Cr",  "0",     "",
                                                  " 42 ",     "12.5/Nos",  "1e3",       "abc",   "-0.00", "1,23,456.789"};
    return any(amounts);
  }
  std::string quantity() {
    static const std::vector<std::string> qty{"10 Nos", " 2.5 Kg", "", "3", "1,000 Pcs = 10 Box", "-4 Nos"};
    return any(qty);
  }
  std::string flag() {
    static const std::vector<std::string> flags{"Yes", "No", "yes", "1", "true", "", " Yes ", "maybe"};
    return any(flags);
  }
  std::string date() {
    static const std::vector<std::string> dates{"20240401", "20231231", "", "1-Apr-2024", " 20240402 "};
    return any(dates);
  }
  // Twenty nines do not fit in 64 bits, whose largest signed value has nineteen digits, so the
  // overflow is handled alike by both ways or the test fails. "12a" does the same for trailing
  // letters.
  std::string number() {
    static const std::vector<std::string> numbers{"123", "-4", "", "99999999999999999999", " 77 ", "12a"};
    return any(numbers);
  }

  // The voucher's own fields, in a shuffled order, now and then one written twice (the first counts). The
  // reference, like its bills' names, is often the number again.
  std::string voucherFields() {
    // Set before the fields are built, because the reference may repeat it, and before the ledger
    // lines, whose bills read it too. voucher() therefore has to call this first; otherwise bills
    // would repeat the number of the voucher before.
    number_ = number();
    std::vector<std::string> f{
        field("GUID", chance(12) ? std::string() : "guid-" + std::to_string(pick(1, 1000000))),
        field("MASTERID", number()), field("ALTERID", number()), field("VOUCHERKEY", number()),
        field("VOUCHERRETAINKEY", number()), field("DATE", date()), field("EFFECTIVEDATE", date()),
        field("VOUCHERTYPENAME", text()), field("VOUCHERNUMBER", number_), field("VOUCHERNUMBERSERIES", text()),
        field("PERSISTEDVIEW", text()), field("PARTYLEDGERNAME", text()), field("PARTYPINCODE", number()),
        field("PARTYGSTIN", text()), field("CONSIGNEEMAILINGNAME", text()), field("CONSIGNEEPINCODE", number()),
        field("CONSIGNEEGSTIN", text()), field("CONSIGNEESTATENAME", text()), field("DISPATCHFROMNAME", text()),
        field("DISPATCHFROMPINCODE", number()), field("DISPATCHFROMPLACE", text()),
        field("DISPATCHFROMSTATENAME", text()), field("ISDELIVERYSAMEASCONSIGNEE", flag()),
        field("ISDISPATCHSAMEASCONSIGNOR", flag()), field("ISEWAYBILLAPPLICABLE", flag()),
        field("GSTREGISTRATIONTYPE", text()), field("PLACEOFSUPPLY", text()), field("STATENAME", text()),
        field("COUNTRYOFRESIDENCE", text()), field("NARRATION", text()), field("REFERENCE", chance(2) ? number_ : text()),
        field("ISDELETED", flag()), field("ISCANCELLED", flag()), field("ISINVOICE", flag()),
        field("ISOPTIONAL", flag()), field("HASDISCOUNTS", flag()), field("ISDEEMEDPOSITIVE", flag()),
        field("AMOUNT", amount())};
    // Added before the shuffle, so either of the two narrations may come first. The readers have
    // to choose by place in the reply and not by the order the generator made them in.
    if (chance(4)) f.push_back(field("NARRATION", text()));
    std::shuffle(f.begin(), f.end(), rng_);
    std::string out;
    for (const std::string& s : f) out += s;
    return out;
  }

  // `inside` is markup already and goes in without escaping; plain text must pass through field()
  // or escape() first. Unlike a field, a list is never left out here: the callers decide whether
  // to write it.
  std::string list(const std::string& tag, const std::string& inside) {
    return "<" + tag + attributes() + ">" + blank() + inside + "</" + tag + ">" + blank();
  }

  std::string udfList() {
    static const std::vector<std::string> tags{"UDF:VEHICLENO.LIST", "udf:Remarks.list", "UDF:X.LIST"};
    const std::string tag = any(tags);
    std::string attrs;
    if (!chance(4)) {
      std::string desc = escape(any(std::vector<std::string>{"`Vehicle No`", "", "  Note  ", "A \"b\" & c"}));
      // escape() leaves about half of the quotes bare, which is fine in text but would end this
      // attribute early, so the rest are replaced here. The replacement holds no quote character,
      // so the search comes to an end.
      for (std::size_t at; (at = desc.find('"')) != std::string::npos;) desc.replace(at, 1, "&quot;");
      attrs += " DESC=\"" + desc + "\"";
    }
    attrs += " ISLIST=\"YES\"";
    // The index may be missing, empty or not a number, so the readers must tell "no index" from a
    // real one such as 12 or -3.
    if (!chance(3)) attrs += " INDEX=\"" + any(std::vector<std::string>{"12", "x", "", "-3"}) + "\"";
    std::string inside;
    // The last five characters are ".LIST" in either case, so "UDF:X.LIST" holds items named
    // "UDF:X". A tag added above must end in the same five characters' worth of suffix.
    const std::string item = tag.substr(0, tag.size() - 5);
    for (int i = pick(0, 3); i > 0; --i) inside += "<" + item + ">" + escape(text()) + "</" + item + ">" + blank();
    return "<" + tag + attrs + ">" + blank() + inside + "</" + tag + ">" + blank();
  }

  std::string billAllocations() {
    return list("BILLALLOCATIONS.LIST", field("NAME", chance(2) ? number_ : text()) + field("AMOUNT", amount()) +
                                            field("BILLDATE", date()) + field("BILLTYPE", text()) +
                                            field("BILLCREDITPERIOD", text()) + (chance(6) ? udfList() : ""));
  }

  // `tag` is the list's name, since the same kind of line appears under several. `depth` is 0 for
  // a line of the voucher itself and 1 for one inside another element.
  std::string ledgerLine(const std::string& tag, int depth) {
    std::string inside = field("LEDGERNAME", chance(8) ? std::string() : text()) + field("AMOUNT", amount()) +
                         field("ISPARTYLEDGER", flag()) + field("ISDEEMEDPOSITIVE", flag());
    for (int i = pick(0, 2); i > 0; --i) inside += billAllocations();
    if (chance(3))
      inside += list("BANKALLOCATIONS.LIST", field("INSTRUMENTNUMBER", number()) + field("INSTRUMENTDATE", date()) +
                                                 field("TRANSACTIONTYPE", text()));
    if (chance(5)) inside += list("CATEGORYALLOCATIONS.LIST", list("COSTCENTREALLOCATIONS.LIST", field("NAME", text())));
    if (chance(5)) inside += udfList();
    // The inner line is made with depth 1 and so cannot hold another, which bounds the recursion
    // at one level. It shows whether fields and bills of the inner line stay apart from those of
    // the outer one.
    if (depth == 0 && chance(12)) inside += ledgerLine(tag, 1);  // a line inside a line
    return list(tag, inside);
  }

  // A line whose batches often hold its quantity again.
  std::string stockLine() {
    // Drawn once for the whole line, so that a batch can repeat exactly this text; separate draws
    // would agree only by luck and rarely reach the readers' handling of repeated texts.
    const std::string qty = quantity();
    std::string inside = field("STOCKITEMNAME", chance(8) ? std::string() : text()) + field("RATE", amount()) +
                         field("AMOUNT", amount()) + field("ACTUALQTY", qty) + field("BILLEDQTY", quantity()) +
                         field("DISCOUNT", amount()) + field("GSTHSNNAME", number()) +
                         field("GSTHSNDESCRIPTION", text()) + field("ISDEEMEDPOSITIVE", flag());
    for (int i = pick(0, 2); i > 0; --i)
      inside += list("BATCHALLOCATIONS.LIST",
                     field("GODOWNNAME", text()) + field("BATCHNAME", text()) + field("ACTUALQTY", chance(2) ? qty : quantity()) +
                         field("BILLEDQTY", quantity()) + field("AMOUNT", amount()) + field("TRACKINGNUMBER", text()) +
                         field("MFGDATE", date()) + field("EXPIRYDATE", date()) + field("BATCHRATE", amount()) +
                         field("DESTINATIONGODOWNNAME", text()) + field("ORDERNO", number()) +
                         field("ORDERDUEDATE", date()) + (chance(6) ? udfList() : ""));
    if (chance(4)) inside += list("ACCOUNTINGALLOCATIONS.LIST", ledgerLine("ACCOUNTINGALLOCATIONS.LIST", 1));
    if (chance(6)) inside += list("INVENTORYALLOCATIONS.LIST", udfList());
    if (chance(5)) inside += udfList();
    return list("ALLINVENTORYENTRIES.LIST", inside);
  }

  std::string voucher() {
    // A voucher closed in its own start tag has no fields at all, and both readers must make the
    // same of it.
    if (chance(40)) return "<VOUCHER REMOTEID=\"r\"/>" + blank();
    std::string inside = voucherFields();
    for (int i = pick(0, 2); i > 0; --i)
      inside += list("EWAYBILLDETAILS.LIST", field("BILLNUMBER", number()) + field("BILLDATE", date()) +
                                                 field("ISCANCELLED", flag()) + field("CONSIGNORGSTIN", text()) +
                                                 field("CONSIGNEEPLACE", text()) + field("CONSIGNORPINCODE", number()));
    // Chooses which ledger lists a voucher has: 0 gives ALLLEDGERENTRIES alone, 1 gives
    // LEDGERENTRIES alone, 2 and 3 give both mixed together, which is about half of the vouchers.
    const int kind = pick(0, 3);
    for (int i = pick(0, 3); i > 0; --i) {
      if (kind != 1) inside += ledgerLine("ALLLEDGERENTRIES.LIST", 0);
      if (kind != 0) inside += ledgerLine("LEDGERENTRIES.LIST", 0);
    }
    for (int i = pick(0, 3); i > 0; --i) inside += stockLine();
    for (int i = pick(0, 2); i > 0; --i) inside += udfList();
    if (chance(6)) inside += "<!-- a note -->" + blank();
    const std::string attrs = chance(2) ? " REMOTEID=\"x-1\" VCHTYPE=\"Sales\" ACTION=\"Create\"" : " VCHTYPE='Receipt'";
    return "<VOUCHER" + attrs + ">" + blank() + inside + "</VOUCHER>" + blank();
  }

  std::mt19937 rng_;
  std::string number_;  // the voucher's number
};

TEST(StreamRead, RandomRepliesReadAsTheirDocumentsRead) {
  // Counts the replies the pass read itself. Of 3000 seeds more than 2700 must be among them;
  // otherwise a pass that gave up on everything would go through this test without a single
  // comparison.
  int read = 0;
  constexpr unsigned kSeeds = 3000;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    const QByteArray bytes = Generator(seed).reply();
    const std::string expected = fieldsOf(throughDocument(bytes));
    const std::optional<QList<Voucher>> stream = inOnePass(bytes);
    if (stream) {
      ++read;
      // Stops at the first seed that differs and prints its reply, which is enough to repeat the
      // case on its own.
      ASSERT_EQ(fieldsOf(*stream), expected) << "seed " << seed << "\n" << bytes.toStdString();
    }
    // Checked for every seed, also where the pass gave up: readVouchers must then have turned to
    // the document and given the same records.
    ASSERT_EQ(fieldsOf(TallyXmlParser::readVouchers(bytes, u"Batch"_s, 1)), expected) << "seed " << seed;
  }
  // The generator writes only what the pass reads: nearly all are read in it, or the comparison above
  // says little.
  EXPECT_GT(read, int(kSeeds * 9 / 10));
}

// ---- shapes of text, each read in the pass as its document reads it ------------------------------

QByteArray inReply(const QByteArray& voucherInside, const QByteArray& around = {}) {
  // `around` lands in the collection beside the voucher, and the voucher has a GUID before the
  // given text, so a case needs to write only the part it is about.
  return "<ENVELOPE><HEADER><STATUS>1</STATUS></HEADER><BODY><DATA><COLLECTION>" + around +
         "<VOUCHER><GUID>g-1</GUID>" + voucherInside + "</VOUCHER></COLLECTION></DATA></BODY></ENVELOPE>";
}

TEST(StreamRead, TextsReadAsTheParserGivesThem) {
  struct Case {
    const char* what;
    QByteArray inside;
    // nullopt stands for "the element is not there", which must stay different from an element
    // with nothing in it.
    std::optional<QString> narration;
  };
  // The expected texts are written out, so the test fails even if both ways of reading make the
  // same mistake. The reference 128512 lies beyond 16 bits and takes two units in a QString, which
  // a reader that stores one unit for each reference would get wrong.
  const Case cases[] = {
      {"named entities", "<NARRATION>&lt;a&gt; &amp; &quot;b&quot; &apos;c&apos;</NARRATION>", u"<a> & \"b\" 'c'"_s},
      {"character references", "<NARRATION>&#65;&#x42;&#x20AC;&#128512;</NARRATION>", u"AB€😀"_s},
      {"line ends", "<NARRATION>one\r\ntwo\rthree</NARRATION>", u"one\ntwo\nthree"_s},
      {"an empty element", "<NARRATION/>", u""_s},
      {"an element with no text", "<NARRATION></NARRATION>", u""_s},
      {"blanks only", "<NARRATION>  \r\n </NARRATION>", u""_s},
      {"no element", "<REFERENCE>r</REFERENCE>", std::nullopt},
      {"the first of two", "<NARRATION>first</NARRATION><NARRATION>second</NARRATION>", u"first"_s},
      {"UTF-8 text", "<NARRATION> गणेश ट्रेडर्स </NARRATION>", u"गणेश ट्रेडर्स"_s},
      {"a comment between elements", "<!-- c --><NARRATION>n</NARRATION>", u"n"_s},
      {"attributes in any order", "<NARRATION B='2' A=\"1\" >n</NARRATION >", u"n"_s},
  };
  for (const Case& c : cases) {
    const QByteArray bytes = inReply(c.inside);
    const std::optional<QList<Voucher>> stream = inOnePass(bytes);
    // The pass itself has to read these shapes; being handed to the document would hide a lost
    // ability, as the records would still be right.
    ASSERT_TRUE(stream) << c.what;
    ASSERT_EQ(stream->size(), 1) << c.what;
    EXPECT_EQ(stream->front().narration, c.narration) << c.what;
    EXPECT_EQ(stream->front().narration.has_value(), c.narration.has_value()) << c.what;
    EXPECT_EQ(fieldsOf(*stream), fieldsOf(throughDocument(bytes))) << c.what;
  }
}

// A text that repeats one already read (a reference or a bill named as the voucher, a batch of its line's
// whole quantity) is handed that text: only where the raw texts are the same, both ways of reading.
TEST(StreamRead, FieldsThatRepeatAnotherReadAsTheirOwnText) {
  struct Case {
    const char* what;
    // Raw bytes as they stand between the tags, entities included, because the readers compare the
    // raw texts before sharing one.
    QByteArray number, reference, bill, lineQty, batchQty;
  };
  // The entity case spells the same name as "A&amp;B" for the number and "A&#38;B" for the bill:
  // raw bytes differ, decoded texts are equal. "S/1" against "S/10" and "5 Nos" against "5 Nox"
  // catch a comparison that stops too early.
  const Case cases[] = {
      {"all the same", "S/1", "S/1", "S/1", "5 Nos", "5 Nos"},
      {"all different", "S/1", "R/9", "B/7", "5 Nos = 1 Box", "2 Nos"},
      {"the same once trimmed", "S/1", " S/1 ", "S/1 ", " 5 Nos", "5 Nos "},
      {"one byte apart", "S/1", "S/2", "S/10", "5 Nos", "5 Nox"},
      {"entities", "A&amp;B", "A&amp;B", "A&#38;B", "1&lt;2", "1&lt;2"},
      {"empty", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    const QByteArray bytes = inReply(
        "<VOUCHERNUMBER>" + c.number + "</VOUCHERNUMBER><REFERENCE>" + c.reference + "</REFERENCE>" +
        "<ALLLEDGERENTRIES.LIST><LEDGERNAME>Party</LEDGERNAME><BILLALLOCATIONS.LIST><NAME>" + c.bill +
        "</NAME><BILLTYPE>New Ref</BILLTYPE></BILLALLOCATIONS.LIST></ALLLEDGERENTRIES.LIST>" +
        "<ALLINVENTORYENTRIES.LIST><STOCKITEMNAME>Item</STOCKITEMNAME><ACTUALQTY>" + c.lineQty +
        "</ACTUALQTY><BATCHALLOCATIONS.LIST><GODOWNNAME>Main</GODOWNNAME><ACTUALQTY>" + c.batchQty +
        "</ACTUALQTY></BATCHALLOCATIONS.LIST></ALLINVENTORYENTRIES.LIST>");
    // A small decoder of its own, so that the expected text does not come from the code under
    // test. It knows only the three spellings the table uses; a case with another entity needs it
    // added here. Blanks are trimmed before entities are replaced.
    const auto decoded = [](const QByteArray& raw) {
      QString t = QString::fromUtf8(raw).trimmed();
      return t.replace(u"&amp;"_s, u"&"_s).replace(u"&#38;"_s, u"&"_s).replace(u"&lt;"_s, u"<"_s);
    };
    const QList<Voucher> document = throughDocument(bytes);
    const std::optional<QList<Voucher>> stream = inOnePass(bytes);
    ASSERT_TRUE(stream) << c.what;
    // Both results are held to the written expectation and not just to each other, since the
    // document's reader shares repeated texts too.
    for (const QList<Voucher>* read : {&document, &*stream}) {
      ASSERT_EQ(read->size(), 1) << c.what;
      const Voucher& v = read->front();
      EXPECT_EQ(v.voucherNumber, decoded(c.number)) << c.what;
      EXPECT_EQ(v.reference, std::optional<QString>(decoded(c.reference))) << c.what;
      ASSERT_EQ(v.ledgerEntries.size(), 1) << c.what;
      ASSERT_EQ(v.ledgerEntries[0].billAllocations.size(), 1) << c.what;
      EXPECT_EQ(v.ledgerEntries[0].billAllocations[0].billName, decoded(c.bill)) << c.what;
      ASSERT_EQ(v.inventoryEntries.size(), 1) << c.what;
      EXPECT_EQ(v.inventoryEntries[0].actualQty, decoded(c.lineQty)) << c.what;
      ASSERT_EQ(v.inventoryEntries[0].batchAllocations.size(), 1) << c.what;
      EXPECT_EQ(v.inventoryEntries[0].batchAllocations[0].actualQty, decoded(c.batchQty)) << c.what;
    }
    EXPECT_EQ(fieldsOf(*stream), fieldsOf(document)) << c.what;
  }
}

TEST(StreamRead, UserDefinedValuesReadAsTheDocumentReadsThem) {
  // Three user values go in and two are expected: the blank second VEHICLE value gives no row. The
  // first ledger line has no user field, which is what makes the sequence number of the second
  // line's value visible.
  const QByteArray bytes = inReply(
      "<UDF:VEHICLE.LIST DESC=\"`Vehicle &amp; No`\" INDEX=\"7\"><UDF:VEHICLE>KA 01</UDF:VEHICLE>"
      "<UDF:VEHICLE> </UDF:VEHICLE></UDF:VEHICLE.LIST>"
      "<ALLLEDGERENTRIES.LIST><LEDGERNAME>Cash</LEDGERNAME></ALLLEDGERENTRIES.LIST>"
      "<ALLLEDGERENTRIES.LIST><LEDGERNAME>Bank</LEDGERNAME>"
      "<UDF:NOTE.LIST INDEX=\"x\"><UDF:NOTE>n&#65;</UDF:NOTE></UDF:NOTE.LIST></ALLLEDGERENTRIES.LIST>");
  const std::optional<QList<Voucher>> stream = inOnePass(bytes);
  ASSERT_TRUE(stream);
  ASSERT_EQ(stream->size(), 1);
  const QList<UdfValue>& u = stream->front().udfValues;
  ASSERT_EQ(u.size(), 2);
  // The backquotes around the description are dropped and its entity decoded.
  EXPECT_EQ(u[0].udfName, u"Vehicle & No"_s);
  EXPECT_EQ(u[0].udfValue, u"KA 01"_s);
  EXPECT_EQ(u[0].udfIndex, 7);
  EXPECT_EQ(u[1].parentTable, u"voucher_ledger_entries"_s);
  EXPECT_EQ(u[1].valueSeq, 1);  // the second ledger line
  // Without a description the name comes from the tag itself: "UDF:NOTE.LIST" loses its prefix and
  // its ending.
  EXPECT_EQ(u[1].udfName, u"NOTE"_s);
  EXPECT_EQ(u[1].udfValue, u"nA"_s);
  // "x" is no number, so the index is missing and not zero.
  EXPECT_FALSE(u[1].udfIndex);
  EXPECT_EQ(fieldsOf(*stream), fieldsOf(throughDocument(bytes)));

  // Blanks in an attribute's value read as spaces, a line end as one.
  const QByteArray blanks = inReply("<UDF:A.LIST DESC=\"a\tb\r\nc\nd\"><UDF:A>x</UDF:A></UDF:A.LIST>");
  const std::optional<QList<Voucher>> named = inOnePass(blanks);
  ASSERT_TRUE(named);
  ASSERT_EQ(named->size(), 1);
  ASSERT_EQ(named->front().udfValues.size(), 1);
  EXPECT_EQ(named->front().udfValues[0].udfName, u"a b c d"_s);
  EXPECT_EQ(fieldsOf(*named), fieldsOf(throughDocument(blanks)));
}

// What the pass does not read for certain goes to the document, which reads it as it always has.
TEST(StreamRead, ShapesThePassDoesNotReadGoToTheDocument) {
  // Unlike the bad replies further down, the document must accept each of these: a refusal thrown
  // by throughDocument would fail the test.
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"character data", inReply("<NARRATION><![CDATA[a<b]]></NARRATION>")},
      {"a comment inside a text", inReply("<NARRATION>a<!-- c -->b</NARRATION>")},
      {"an instruction", inReply("<?pi x?><NARRATION>n</NARRATION>")},
      {"a document type", "<!DOCTYPE ENVELOPE>" + inReply("<NARRATION>n</NARRATION>")},
      {"a byte-order mark", "\xEF\xBB\xBF" + inReply("<NARRATION>n</NARRATION>")},
      {"a lone ampersand", inReply("<NARRATION>AT&T</NARRATION>")},
      {"an unknown entity", inReply("<NARRATION>a&nbsp;b</NARRATION>")},
      {"a reference without digits", inReply("<NARRATION>a&#x;b</NARRATION>")},
      {"a reference to U+0000", inReply("<NARRATION>AB&#0;CD</NARRATION>")},
      {"U+0000 in a UDF's name", inReply("<UDF:A.LIST DESC=\"a&#x00;b\"><UDF:A>x</UDF:A></UDF:A.LIST>")},
      {"a reference to a surrogate", inReply("<NARRATION>&#xD800;</NARRATION>")},
      {"a name outside ASCII", inReply("<नाम>n</नाम><NARRATION>n</NARRATION>")},
      {"a voucher inside a voucher", inReply("<VOUCHER><GUID>g-2</GUID></VOUCHER>")},
      {"a field holding elements", inReply("<NARRATION>a<B>b</B></NARRATION>")},
      {"text beside elements", inReply("loose<NARRATION>n</NARRATION>")},
      {"text around the records", inReply("<NARRATION>n</NARRATION>", "loose")},
      {"the voucher as the document", "<VOUCHER><GUID>g</GUID></VOUCHER>"},
      {"a UDF value holding elements", inReply("<UDF:A.LIST><UDF:A>x<B>y</B></UDF:A></UDF:A.LIST>")},
      {"a \"<\" in an attribute", inReply("<NARRATION A=\"<\">n</NARRATION>")},
  };
  for (const Case& c : cases) {
    // Giving up is the right answer here. If the pass later learns to read one of these shapes,
    // its case has to move to the tests that compare the pass with the document.
    EXPECT_FALSE(inOnePass(c.bytes)) << c.what;
    EXPECT_EQ(fieldsOf(TallyXmlParser::readVouchers(c.bytes, u"Batch"_s, 1)), fieldsOf(throughDocument(c.bytes)))
        << c.what;
  }
}

// A NUL byte anywhere in the reply (the check over the text finds it 64 bytes at a time) leaves the reply
// to its document, which stops at it: inside the record and after it, in ASCII text and after a byte
// outside ASCII.
TEST(StreamRead, RepliesHoldingANulByteReadAsTheirDocumentsRead) {
  // Turns a read or a refusal into one text, so that a single comparison covers both: records on
  // one side and a refusal on the other can never match.
  const auto outcome = [](const std::function<QList<Voucher>()>& read) -> std::string {
    try {
      return fieldsOf(read());
    } catch (const TallyReplyError& e) {
      return "refused " + std::string(e.what()) + " / " + e.detail().toStdString();
    }
  };
  // The run of 150 letters is longer than two blocks of 64, so some NULs fall in a block of
  // nothing but plain text. The second reply starts its narration with a two-byte character, so
  // that a non-ASCII byte comes before every NUL.
  const QByteArray plain = inReply("<NARRATION>" + QByteArray(150, 'n') + "</NARRATION>"),
                   wide = inReply("<NARRATION>\xC3\xA9" + QByteArray(150, 'n') + "</NARRATION>");
  // "<NARRATION>" is 11 bytes long, so the first NUL goes to the third byte of the text, just past
  // the two-byte character in the second reply. The step of 37 is odd, so the places fall at
  // changing offsets within the 64-byte blocks.
  for (const QByteArray& reply : {plain, wide})
    for (qsizetype at = reply.indexOf("<NARRATION>") + 13; at < reply.size(); at += 37) {
      // A new copy for each place, so that every reply tested holds exactly one NUL.
      QByteArray bytes = reply;
      bytes[at] = '\0';
      EXPECT_FALSE(inOnePass(bytes)) << at;
      EXPECT_EQ(outcome([&] { return TallyXmlParser::readVouchers(bytes, u"Batch"_s, 1); }),
                outcome([&] { return throughDocument(bytes); }))
          << at;
    }
}

// A reply the document refuses is refused by the pass too, and with the document's words.
TEST(StreamRead, BadRepliesAreRefusedAsTheirDocumentsRefuseThem) {
  // 300 elements inside each other, all properly closed, so that the depth is the only thing the
  // document can object to.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<A>";
  deep += "x";
  for (int i = 0; i < 300; ++i) deep += "</A>";
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"an end tag of another element", inReply("<NARRATION>n</REFERENCE>")},
      {"an element never closed", inReply("<NARRATION>n")},
      {"cut off in a tag", "<ENVELOPE><BODY><DATA><COLLECTION><VOUCHER><GUID>g</GU"},
      {"an attribute without quotes", inReply("<NARRATION A=1>n</NARRATION>")},
      {"an end tag with nothing open", "<ENVELOPE></ENVELOPE></ENVELOPE>"},
      {"no element at all", "   "},
      {"nested too deep", inReply(QByteArray::fromStdString(deep))},
      {"Tally's error line", "<ENVELOPE><BODY><DATA><LINEERROR>No company</LINEERROR></DATA></BODY></ENVELOPE>"},
      {"a bare response", "<RESPONSE>Unknown request</RESPONSE>"},
      {"a status of 0", "<ENVELOPE><HEADER><STATUS> 0 </STATUS></HEADER><BODY><DATA><COLLECTION><VOUCHER><GUID>g"
                        "</GUID></VOUCHER></COLLECTION></DATA></BODY></ENVELOPE>"},
  };
  for (const Case& c : cases) {
    // The document's own words are taken as the expectation, so a change to a message needs no
    // change here.
    const std::string before = refusal([&] { TallyReply::read(c.bytes, u"Batch"_s); });
    // Guards the table: a case the document reads would otherwise compare "read" with "read" and
    // prove nothing.
    EXPECT_NE(before, "read") << c.what;
    // The pass has no words of its own for a refusal. It gives up, and readVouchers gets the
    // wording by sending the reply to the document.
    EXPECT_FALSE(inOnePass(c.bytes)) << c.what;
    EXPECT_EQ(refusal([&] { TallyXmlParser::readVouchers(c.bytes, u"Batch"_s, 1); }), before) << c.what;
  }
}

// ---- ledgers and stock items ------------------------------------------------------------------------

// Every field of every master: the readers' JSON keeps missing and empty texts apart.
template <class T>
std::string jsonOf(const QList<T>& records) {
  // One JSON object a line, so records that are lost, added or out of order change the text. A
  // field that toJson() leaves out is not compared.
  std::string out;
  for (const T& r : records) out += r.toJson().dump() + '\n';
  return out;
}

QList<Ledger> ledgersThroughDocument(const QByteArray& bytes) {
  return TallyXmlParser::parseLedgers(TallyReply::read(bytes, u"Masters"_s, kWhole), 1);
}
QList<StockItem> itemsThroughDocument(const QByteArray& bytes) {
  return TallyXmlParser::parseStockItems(TallyReply::read(bytes, u"Masters"_s, kWhole), 1);
}
// As with vouchers, the records must own their texts, because the buffer is gone on return, and a
// pass that gives up returns nothing of what it had gathered.
std::optional<QList<Ledger>> ledgersInOnePass(const QByteArray& bytes) {
  const QByteArray text = TallyReply::utf8(bytes, false);
  QList<Ledger> out;
  if (!TallyXmlParser::streamLedgers(text.constData(), text.constData() + text.size(), out)) return std::nullopt;
  return out;
}
std::optional<QList<StockItem>> itemsInOnePass(const QByteArray& bytes) {
  const QByteArray text = TallyReply::utf8(bytes, false);
  QList<StockItem> out;
  if (!TallyXmlParser::streamStockItems(text.constData(), text.constData() + text.size(), out)) return std::nullopt;
  return out;
}

// Takes the random source and the texts, amounts and lists from Generator. Its reply(bool) hides
// the voucher reply() of the base, so a call without an argument on this class does not compile.
class MasterGenerator : public Generator {
 public:
  using Generator::Generator;

  // A reply of ledgers (or of stock items), each record's fields shuffled, its lists at their usual place
  // or deeper inside another list.
  QByteArray reply(bool ledgers) {
    std::string s;
    if (chance(3)) s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + blank();
    s += "<ENVELOPE>" + blank();
    if (chance(4)) s += "<HEADER>" + blank() + "<STATUS>1</STATUS>" + blank() + "</HEADER>" + blank();
    s += "<BODY>" + blank() + "<DATA>" + blank();
    // Half of the replies wrap each record in its own TALLYMESSAGE, the others put them all in one
    // COLLECTION, so the records stand at the same depth under differently named parents.
    const bool messages = chance(2);
    if (!messages) s += "<COLLECTION>" + blank();
    for (int i = pick(1, 5); i > 0; --i) {
      if (messages) s += "<TALLYMESSAGE xmlns:UDF=\"TallyUDF\">" + blank();
      s += ledgers ? ledger() : stockItem();
      if (messages) s += "</TALLYMESSAGE>" + blank();
    }
    if (!messages) s += "</COLLECTION>" + blank();
    s += "</DATA>" + blank() + "</BODY>" + blank() + "</ENVELOPE>" + blank();
    return QByteArray::fromStdString(s);
  }

 private:
  std::string guid() {
    // An empty GUID is passed on to field(), which writes it as an empty element or leaves it out.
    // One in eight of the others has a blank before and a line end after it, so the readers must
    // trim before the GUID is used as a key.
    if (chance(12)) return std::string();
    const std::string g = "guid-" + std::to_string(pick(1, 1000000));
    return chance(8) ? " " + g + "\n" : g;
  }
  // A master's user field: its list at the record's level, inside a list the walk goes into, or inside
  // an element that is not a list (not read), with values empty, blank, repeated or holding controls.
  std::string entityUdf() {
    static const std::vector<std::string> tags{"UDF:VEHICLENO.LIST", "udf:Remarks.list", "UDF:X.LIST",
                                               "UDF:PRICELEVEL.LIST"};
    static const std::vector<std::string> values{"KA 01", "", "  ", "Ravi & Sons", " padded ", "tab\there",
                                                 "गणेश", "KA 01", "Line one\nline two", "x"};
    const std::string tag = any(tags);
    std::string attrs;
    if (!chance(4)) {
      // Besides ordinary names this includes a pair of backquotes with nothing between them: what
      // is left once they are dropped is empty, and both readers must then agree on the name.
      std::string desc = escape(any(std::vector<std::string>{"`Vehicle No`", "", "  Note  ", "A \"b\" & c", "``"}));
      for (std::size_t at; (at = desc.find('"')) != std::string::npos;) desc.replace(at, 1, "&quot;");
      attrs += " DESC=\"" + desc + "\"";
    }
    if (chance(2)) attrs += " ISLIST=\"YES\" TYPE=\"String\"";
    if (!chance(3)) attrs += " INDEX=\"" + any(std::vector<std::string>{"12", "x", "", "-3", " 4 "}) + "\"";
    const std::string item = tag.substr(0, tag.size() - 5);
    std::string inside;
    for (int i = pick(0, 3); i > 0; --i) {
      // An empty value is closed in its own tag half of the time. The value with a tab is written
      // with the byte itself or as "&#9;", so a reader that drops controls only before decoding,
      // or only after, would differ from the other.
      const std::string v = any(values);
      if (v.empty() && chance(2))
        inside += "<" + item + "/>" + blank();
      else
        inside += "<" + item + ">" + (v == "tab\there" && chance(2) ? "tab&#9;here" : escape(v)) + "</" + item + ">" +
                  blank();
    }
    const std::string l = "<" + tag + attrs + ">" + blank() + inside + "</" + tag + ">" + blank();
    // Of six draws one puts the list inside another list, one inside EXTRA, which is not a list
    // and so is not searched, and four at the record's own level. The EXTRA case shows that the
    // pass leaves out what the document leaves out.
    switch (pick(0, 5)) {
      case 0: return list("OLDAUDITENTRIES.LIST", l);
      case 1: return "<EXTRA>" + blank() + l + "</EXTRA>" + blank();
      default: return l;
    }
  }
  // The record's own fields in a shuffled order, now and then one written twice (the first counts), and
  // its lists among them.
  std::string record(const char* tag, std::vector<std::string> f, const std::string& name) {
    // Repeats one entry exactly, which may be a field, a list or the empty text of a field left
    // out. Pushing back an element of the same vector is allowed: the standard has the copy made
    // properly even if the vector has to grow.
    if (chance(6)) f.push_back(f[std::size_t(pick(0, int(f.size()) - 1))]);
    std::shuffle(f.begin(), f.end(), rng_);
    std::string inside;
    for (const std::string& x : f) inside += x;
    if (chance(8)) inside += "<!-- a note -->" + blank();
    std::string attrs;
    // Half of the records carry their name as an attribute too. The two can read differently: XML
    // turns a line end in an attribute's value into a space, so "Line one\nline two" keeps its
    // line end only in the child element, and the choice between them is visible.
    if (chance(2)) {
      std::string value;  // the markup characters an attribute's value may not hold, as entities
      for (const char c : escape(name)) value += c == '"' ? "&quot;" : c == '<' ? "&lt;" : std::string(1, c);
      attrs += " NAME=\"" + value + "\"";
    }
    if (chance(3)) attrs += " RESERVEDNAME=''";
    return std::string("<") + tag + attrs + ">" + blank() + inside + "</" + tag + ">" + blank();
  }
  // With a null `list` the elements come back bare, for a caller that wraps them itself. Half of
  // the entries repeat `same`, the record's own name, so that repeated texts are met often.
  std::string names(const char* list, const char* each, const std::string& same) {
    std::string inside;
    for (int i = pick(0, 3); i > 0; --i) inside += field(each, chance(2) ? same : text());
    // The parameter hides the method of the same name within this function, so the wrapping
    // element is written out by hand.
    return list ? "<" + std::string(list) + attributes() + ">" + blank() + inside + "</" + list + ">" + blank()
                : inside;
  }
  // A list, now and then wrapped in another element (the readers find these lists at any depth).
  std::string deep(const std::string& tag, const std::string& inside) {
    // One list in five sits a level deeper. A reader that looks only at the record's direct
    // children would lose it.
    const std::string l = list(tag, inside);
    return chance(5) ? list("OLDAUDITENTRIES.LIST", l) : l;
  }

  std::string ledger() {
    // Drawn once, then used for the NAME element, the attribute, the aliases, mailing names and
    // address lines. The readers thus meet the same text several times in one record, where they
    // may share a copy.
    const std::string name = text();
    std::vector<std::string> f{
        field("GUID", guid()), field("NAME", name), field("ALTERID", number()), field("PARENT", text()),
        field("NARRATION", text()), field("CURRENCYNAME", text()), field("EMAIL", text()),
        field("WEBSITE", text()), field("DESCRIPTION", text()), field("INCOMETAXNUMBER", text()),
        field("PARTYGSTIN", text()), field("PRIORSTATENAME", text()), field("COUNTRYOFRESIDENCE", text()),
        field("OPENINGBALANCE", amount()), field("CREDITLIMIT", amount()), field("ISBILLWISEON", flag()),
        field("ISCOSTCENTRESON", flag()), field("ISINTERESTON", flag()), field("ISDELETED", flag()),
        field("ISCOSTTRACKINGON", flag()), field("ISCREDITDAYSCHKON", flag()), field("AFFECTSSTOCK", flag()),
        field("ISGSTAPPLICABLE", flag()), field("ISTDSAPPLICABLE", flag()), field("ISTCSAPPLICABLE", flag()),
        field("TAXCLASSIFICATIONNAME", text()), field("TAXTYPE", text()), field("GSTDUTYHEAD", text()),
        field("GSTTYPE", text()), field("GSTNATUREOFSUPPLY", text()), field("BILLCREDITPERIOD", text()),
        field("IFSCODE", text()), field("SWIFTCODE", text()), field("BANKACCHOLDERNAME", text()),
        field("LEDGERPHONE", number()), field("LEDGERMOBILE", number()), field("LEDGERCONTACT", text()),
        field("LEDGERCOUNTRYISDCODE", number()), field("SORTPOSITION", number())};
    if (chance(2)) f.push_back(list("LANGUAGENAME.LIST", names("NAME.LIST", "NAME", name) + field("LANGUAGEID", number())));
    for (int i = pick(0, 2); i > 0; --i)
      f.push_back(list("LEDGERCLOSINGVALUES.LIST", field("DATE", date()) + field("AMOUNT", amount())));
    for (int i = pick(0, 2); i > 0; --i)
      f.push_back(deep("CONTACTDETAILS.LIST", field("NAME", text()) + field("PHONENUMBER", number()) +
                                                  field("COUNTRYISDCODE", number()) +
                                                  field("ISDEFAULTWHATSAPPNUM", flag())));
    for (int i = pick(0, 2); i > 0; --i)
      f.push_back(deep("LEDMAILINGDETAILS.LIST",
                       field("APPLICABLEFROM", date()) + field("MAILINGNAME", chance(2) ? name : text()) +
                           field("STATE", text()) + field("COUNTRY", text()) + field("PINCODE", number()) +
                           (chance(3) ? std::string() : list("ADDRESS.LIST", names(nullptr, "ADDRESS", name)))));
    for (int i = pick(0, 2); i > 0; --i)
      f.push_back(deep("LEDGSTREGDETAILS.LIST",
                       field("APPLICABLEFROM", date()) + field("GSTREGISTRATIONTYPE", text()) +
                           field("PLACEOFSUPPLY", text()) + field("GSTIN", text()) + field("TRANSPORTERID", text()) +
                           field("ISOTHTERRITORYASSESSEE", flag()) + field("CONSIDERPURCHASEFOREXPORT", flag()) +
                           field("ISTRANSPORTER", flag())));
    for (int i = pick(0, 2); i > 0; --i)
      f.push_back(deep("BILLALLOCATIONS.LIST",
                       field("NAME", text()) + field("OPENINGBALANCE", amount()) + field("BILLDATE", date())));
    // The count starts at -1, 0, 1 or 2, so half of the ledgers have no user field and the rest
    // have one or two.
    for (int i = pick(0, 3) - 1; i > 0; --i) f.push_back(entityUdf());
    return record("LEDGER", std::move(f), name);
  }

  std::string stockItem() {
    const std::string name = text();
    std::vector<std::string> f{
        field("GUID", guid()), field("NAME", name), field("ALTERID", number()), field("PARENT", text()),
        field("CATEGORY", text()), field("DESCRIPTION", text()), field("NARRATION", text()),
        field("BASEUNITS", text()), field("ADDITIONALUNITS", text()), field("DENOMINATOR", amount()),
        field("CONVERSION", amount()), field("GSTAPPLICABLE", text()), field("GSTTYPEOFSUPPLY", text()),
        field("COSTINGMETHOD", text()), field("VALUATIONMETHOD", text()), field("OPENINGBALANCE", quantity()),
        field("OPENINGVALUE", amount()), field("OPENINGRATE", amount()), field("ISCOSTCENTRESON", flag()),
        field("ISBATCHWISEON", flag()), field("ISPERISHABLEON", flag()), field("ISDELETED", flag()),
        field("IGNORENEGATIVESTOCK", flag())};
    if (chance(2)) f.push_back(list("MAILINGNAME.LIST", names(nullptr, "MAILINGNAME", name)));
    for (int i = pick(0, 2); i > 0; --i)
      f.push_back(deep("HSNDETAILS.LIST", field("HSNCODE", number()) + field("APPLICABLEFROM", date()) +
                                              field("HSN", text()) + field("SRCOFHSNDETAILS", text())));
    // Three levels: a GST detail holds states and a state holds its rates. The inner texts are
    // declared inside the loops and start empty on each turn, so a rate belongs to one state only,
    // and a reader that mixes up the levels gives other JSON.
    for (int i = pick(0, 2); i > 0; --i) {
      std::string states;
      for (int j = pick(0, 2); j > 0; --j) {
        std::string rates;
        for (int k = pick(0, 3); k > 0; --k)
          rates += list("RATEDETAILS.LIST", field("GSTRATEDUTYHEAD", text()) + field("GSTRATEVALUATIONTYPE", text()) +
                                                field("GSTRATE", amount()) + field("GSTRATEPERUNIT", amount()));
        states += list("STATEWISEDETAILS.LIST", field("STATENAME", text()) + rates);
      }
      f.push_back(deep("GSTDETAILS.LIST", field("TAXABILITY", text()) + field("APPLICABLEFROM", date()) +
                                              field("ISREVERSECHARGEAPPLICABLE", flag()) +
                                              field("ISNONGSTGOODS", flag()) + field("GSTINELIGIBLEITC", flag()) +
                                              states));
    }
    for (int i = pick(0, 2); i > 0; --i) {
      std::string rates;
      for (int k = pick(0, 2); k > 0; --k)
        rates += list("MRPRATEDETAILS.LIST", field("STATENAME", text()) + field("MRPRATE", amount()));
      f.push_back(deep("MRPDETAILS.LIST", field("FROMDATE", date()) + rates));
    }
    for (int i = pick(0, 2); i > 0; --i)
      f.push_back(deep("BATCHALLOCATIONS.LIST", field("GODOWNNAME", text()) + field("BATCHNAME", text()) +
                                                    field("MFDON", date()) + field("OPENINGBALANCE", quantity()) +
                                                    field("OPENINGRATE", amount()) + field("OPENINGVALUE", amount())));
    for (int i = pick(0, 3) - 1; i > 0; --i) f.push_back(entityUdf());
    return record("STOCKITEM", std::move(f), name);
  }
};

TEST(StreamRead, RandomMasterRepliesReadAsTheirDocumentsRead) {
  int read = 0;
  constexpr unsigned kSeeds = 2000;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    // Even seeds make ledgers and odd ones stock items, a thousand of each. The shared count is
    // held to more than 1800, so neither kind can fall back to the document throughout unnoticed.
    const bool ledgers = seed % 2 == 0;
    const QByteArray bytes = MasterGenerator(seed).reply(ledgers);
    if (ledgers) {
      const std::string expected = jsonOf(ledgersThroughDocument(bytes));
      if (const auto stream = ledgersInOnePass(bytes)) {
        ++read;
        ASSERT_EQ(jsonOf(*stream), expected) << "seed " << seed << "\n" << bytes.toStdString();
      }
      // The public reader is checked even when the pass gave up, so the hand-over to the document
      // is covered as well.
      ASSERT_EQ(jsonOf(TallyXmlParser::readLedgers(bytes, u"Masters"_s, 1)), expected) << "seed " << seed;
    } else {
      const std::string expected = jsonOf(itemsThroughDocument(bytes));
      if (const auto stream = itemsInOnePass(bytes)) {
        ++read;
        ASSERT_EQ(jsonOf(*stream), expected) << "seed " << seed << "\n" << bytes.toStdString();
      }
      ASSERT_EQ(jsonOf(TallyXmlParser::readStockItems(bytes, u"Masters"_s, 1)), expected) << "seed " << seed;
    }
  }
  EXPECT_GT(read, int(kSeeds * 9 / 10));
}

// `attrs` follows the tag name directly and must begin with a blank. `inside` comes after the
// GUID, so a record nested in it is met when the outer one has begun.
QByteArray ledgerReply(const QByteArray& inside, const QByteArray& attrs = {}) {
  return "<ENVELOPE><HEADER><STATUS>1</STATUS></HEADER><BODY><DATA><COLLECTION><LEDGER" + attrs +
         "><GUID>g-1</GUID>" + inside + "</LEDGER></COLLECTION></DATA></BODY></ENVELOPE>";
}

TEST(StreamRead, MasterShapesReadInThePassOrGivenToTheDocument) {
  struct Case {
    const char* what;
    QByteArray bytes;
    // States whether the pass must read the reply or must give up, so a change in either direction
    // is noticed. The records have to be the document's in both cases.
    bool inPass;
  };
  // Fields holding elements and nested ledgers are legal XML that the document reads, so they are
  // handed on and not refused. The list inside "X.LIST" belongs to the first group, because the
  // pass follows lists to any depth.
  const Case cases[] = {
      {"the name from the attribute", ledgerReply("<NAME>child</NAME>", " NAME=\"A &amp; B\""), true},
      {"an empty name attribute", ledgerReply("<NAME>child</NAME>", " NAME=''"), true},
      {"a flag and amounts", ledgerReply("<ISBILLWISEON>Yes</ISBILLWISEON><ISDELETED>No</ISDELETED>"
                                         "<OPENINGBALANCE>1,200.50 Dr</OPENINGBALANCE>"), true},
      {"empty optional texts", ledgerReply("<EMAIL/><WEBSITE></WEBSITE><PARTYGSTIN> </PARTYGSTIN>"), true},
      {"a mailing list inside another list",
       ledgerReply("<X.LIST><LEDMAILINGDETAILS.LIST><STATE>Goa</STATE><ADDRESS.LIST><ADDRESS>a</ADDRESS>"
                   "<ADDRESS>b</ADDRESS></ADDRESS.LIST></LEDMAILINGDETAILS.LIST></X.LIST>"), true},
      {"a field holding elements", ledgerReply("<PARENT><A>x</A></PARENT>"), false},
      {"a name the pass cannot decode", ledgerReply("", " NAME=\"a&nbsp;b\""), false},
      {"a ledger inside a ledger", ledgerReply("<LEDGER><GUID>g-2</GUID></LEDGER>"), false},
      {"character data", ledgerReply("<PARENT><![CDATA[x]]></PARENT>"), false},
  };
  for (const Case& c : cases) {
    const auto stream = ledgersInOnePass(c.bytes);
    EXPECT_EQ(stream.has_value(), c.inPass) << c.what;
    const std::string expected = jsonOf(ledgersThroughDocument(c.bytes));
    if (stream) EXPECT_EQ(jsonOf(*stream), expected) << c.what;
    EXPECT_EQ(jsonOf(TallyXmlParser::readLedgers(c.bytes, u"Masters"_s, 1)), expected) << c.what;
  }
  // A stock item's field holding elements goes to the document too.
  const QByteArray item = "<ENVELOPE><BODY><DATA><STOCKITEM><GUID>i</GUID><BASEUNITS><U>Nos</U></BASEUNITS>"
                          "</STOCKITEM></DATA></BODY></ENVELOPE>";
  EXPECT_FALSE(itemsInOnePass(item));
  EXPECT_EQ(jsonOf(TallyXmlParser::readStockItems(item, u"Masters"_s, 1)), jsonOf(itemsThroughDocument(item)));
}

// A registration's GSTIN that is the ledger's party GSTIN is that text itself, in the pass and in the
// document; any other (a longer one, a padded one, an empty or missing one) is its own.
TEST(StreamRead, RegistrationGstinSharesThePartyGstinOnlyWhenTheSame) {
  // Wraps one registration. `gstin` is the whole element, so a case can also write an empty one or
  // another element in its place.
  const auto reg = [](const QByteArray& gstin) {
    return "<LEDGSTREGDETAILS.LIST>" + gstin + "</LEDGSTREGDETAILS.LIST>";
  };
  const QByteArray bytes =
      ledgerReply("<PARTYGSTIN> 27ABCDE1234F1Z5 </PARTYGSTIN>" + reg("<GSTIN>27ABCDE1234F1Z5</GSTIN>") +
                  reg("<GSTIN>27ABCDE1234F1Z</GSTIN>") + reg("<GSTIN>27ABCDE1234F1Z55</GSTIN>") +
                  reg("<GSTIN>\t27ABCDE1234F1Z5\n</GSTIN>") + reg("<GSTIN/>") +
                  reg("<PLACEOFSUPPLY>Goa</PLACEOFSUPPLY>") + reg("<GSTIN>29ABCDE1234F1Z5</GSTIN>"));
  const auto stream = ledgersInOnePass(bytes);
  ASSERT_TRUE(stream);
  // The loop copies both lists into a temporary one. QList and QString share their data when
  // copied, and `read` is const, so no text is detached and the pointers compared below are still
  // those the readers made.
  for (const QList<Ledger>& read : {*stream, ledgersThroughDocument(bytes)}) {
    ASSERT_EQ(read.size(), 1);
    const Ledger& l = read[0];
    ASSERT_EQ(l.partyGstin, u"27ABCDE1234F1Z5"_s);
    const std::vector<OptText> expected{
        u"27ABCDE1234F1Z5"_s, u"27ABCDE1234F1Z"_s, u"27ABCDE1234F1Z55"_s, u"27ABCDE1234F1Z5"_s, u""_s,
        std::nullopt,         u"29ABCDE1234F1Z5"_s};
    ASSERT_EQ(l.gstRegistrations.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const OptText& g = l.gstRegistrations[qsizetype(i)].gstin;
      EXPECT_EQ(g, expected[i]) << i;
      // The same text is the party's own data; a different one never is.
      const bool same = g && !g->isEmpty() && g->constData() == l.partyGstin->constData();
      // Registration 0 is the exact text and registration 3 the same one between a tab and a line
      // end. Both are the party's GSTIN once trimmed; the one shorter by a byte, the longer one
      // and the one that differs in its first digits are not.
      EXPECT_EQ(same, i == 0 || i == 3) << i;
    }
    EXPECT_EQ(l.gstin, u"29ABCDE1234F1Z5"_s);  // the last registration's
  }
}

// An address's later lines (an area, a town) repeat across parties, more of them than the last few
// ledgers hold: one copy of each serves every ledger, in the pass and in the document.
TEST(StreamRead, AddressTownsShareOneCopyAcrossLedgers) {
  // Twelve ledgers over six towns: ledger i and ledger i - 6 have the same town, with five others
  // between them, so remembering just the last ledger or two would not be enough.
  const char* const towns[] = {"Nashik", "Pune", "Mumbai", "Thane", "Satara", "Nagpur"};
  QByteArray inside;
  for (int i = 0; i < 12; ++i)
    inside += "<LEDGER NAME=\"L" + QByteArray::number(i) + "\"><GUID>g-" + QByteArray::number(i) +
              "</GUID><LEDMAILINGDETAILS.LIST><ADDRESS.LIST><ADDRESS>Shop " + QByteArray::number(i) +
              "</ADDRESS><ADDRESS> " + towns[i % 6] + "</ADDRESS></ADDRESS.LIST></LEDMAILINGDETAILS.LIST></LEDGER>";
  const QByteArray bytes = "<ENVELOPE><BODY><DATA><COLLECTION>" + inside + "</COLLECTION></DATA></BODY></ENVELOPE>";
  const auto stream = ledgersInOnePass(bytes);
  ASSERT_TRUE(stream);
  for (const QList<Ledger>& read : {*stream, ledgersThroughDocument(bytes)}) {
    ASSERT_EQ(read.size(), 12);
    for (int i = 0; i < 12; ++i) {
      const QStringList& a = read[i].mailingAddress;
      ASSERT_EQ(a, QStringList({u"Shop "_s + QString::number(i), QString::fromLatin1(towns[i % 6])})) << i;
      // The shop line differs from ledger to ledger; only the second line can be shared. The reply
      // has a blank before each town, so the text has to be trimmed before it is looked up.
      if (i >= 6) EXPECT_EQ(a[1].constData(), read[i - 6].mailingAddress[1].constData()) << i;
    }
  }
}

// Bills' dates differ in their last bytes only, the day and the month; a quarter's worth of them, each
// read again after all the others, still come back as the one copy read first (but for a rare pair the
// thread's shared texts keep in one place), in the pass and in the document.
TEST(StreamRead, BillDatesOfAQuarterShareOneCopyEach) {
  // Three months of 28 days give 84 dates. The day is padded, 1 to "01", so all have eight
  // characters and many differ in the last one or two only, which is hard on a lookup that weighs
  // the first bytes.
  std::vector<QByteArray> dates;
  for (const QByteArray month : {"202301", "202302", "202303"})
    for (int day = 1; day <= 28; ++day) dates.push_back(month + QByteArray::number(day).rightJustified(2, '0'));
  QByteArray inside;
  // Two rounds over the dates, 168 ledgers: ledger i and ledger i + 84 have the same date, and the
  // 83 other dates are read between them.
  for (std::size_t i = 0; i < 2 * dates.size(); ++i)
    inside += "<LEDGER NAME=\"L" + QByteArray::number(qulonglong(i)) + "\"><GUID>g-" +
              QByteArray::number(qulonglong(i)) + "</GUID><BILLALLOCATIONS.LIST><NAME>B" +
              QByteArray::number(qulonglong(i)) + "</NAME><BILLDATE>" + dates[i % dates.size()] +
              "</BILLDATE></BILLALLOCATIONS.LIST></LEDGER>";
  const QByteArray bytes = "<ENVELOPE><BODY><DATA><COLLECTION>" + inside + "</COLLECTION></DATA></BODY></ENVELOPE>";
  const auto stream = ledgersInOnePass(bytes);
  ASSERT_TRUE(stream);
  for (const QList<Ledger>& read : {*stream, ledgersThroughDocument(bytes)}) {
    ASSERT_EQ(read.size(), qsizetype(2 * dates.size()));
    std::size_t shared = 0;
    for (std::size_t i = 0; i < dates.size(); ++i) {
      const OptText& first = read[qsizetype(i)].billAllocations[0].billDate;
      const OptText& again = read[qsizetype(i + dates.size())].billAllocations[0].billDate;
      ASSERT_EQ(first, QString::fromLatin1(dates[i]));
      // The texts must be right for every date; only the sharing may miss now and then.
      ASSERT_EQ(again, first);
      // Adds one when both texts lie in the same buffer. Of 84 dates at least 75 have to, since 84
      // * 9 / 10 is 75 in whole numbers.
      shared += again->constData() == first->constData();
    }
    EXPECT_GE(shared, dates.size() * 9 / 10);
  }
}

// A ledger's texts that seldom repeat (its GUID, name, narration, phone, bills' names) are read into
// blocks of memory that several share. Each is still a text of its own: ended by a NUL as a QString is,
// changed without touching the others, and alive, and free to grow, after the records holding the rest
// of its block are gone. A text too long for a block reads as well.
TEST(StreamRead, TextsSharingABlockStayTextsOfTheirOwn) {
  const QByteArray longNote(300, 'x');
  QByteArray inside;
  for (int i = 0; i < 40; ++i) {  // more ledgers than one block holds the texts of
    const QByteArray n = QByteArray::number(i);
    inside += "<LEDGER NAME=\"Party " + n + "\"><GUID>guid-" + n + "</GUID><NARRATION>" +
              (i == 7 ? longNote : "note " + n) + "</NARRATION><LEDGERPHONE>98-" + n +
              "</LEDGERPHONE><BILLALLOCATIONS.LIST><NAME>INV/" + n + "</NAME></BILLALLOCATIONS.LIST></LEDGER>";
  }
  const QByteArray bytes = "<ENVELOPE><BODY><DATA><COLLECTION>" + inside + "</COLLECTION></DATA></BODY></ENVELOPE>";
  auto stream = ledgersInOnePass(bytes);
  ASSERT_TRUE(stream);
  QList<Ledger>& read = *stream;
  ASSERT_EQ(read.size(), 40);
  EXPECT_EQ(jsonOf(read), jsonOf(ledgersThroughDocument(bytes)));
  // Takes for granted that the optional texts and one bill are there, as every ledger of this
  // reply has them. The copies hold on to their blocks for as long as the vector lives, so none
  // may be kept up to the isDetached checks below.
  const auto texts = [](const Ledger& l) {
    return std::vector<QString>{l.guid, l.name, *l.narration, *l.ledgerPhone, l.billAllocations[0].billName};
  };
  // Reads the unit just past the end. Code that hands a QString to a C interface relies on a NUL
  // there, and in a shared block the next text could stand in its place.
  for (const Ledger& l : read)
    for (const QString& t : texts(l)) EXPECT_EQ(t.utf16()[t.size()], 0) << t.toStdString();
  // Changed, a text leaves the others of its block as they were.
  read[3].name.append(u" (old)"_s);
  // Writing through a non-const index makes the string take a copy of its own first if its data is
  // shared. If it failed to, the change would land in the block the other texts are read from.
  read[3].guid[0] = u'G';
  EXPECT_EQ(read[3].name, u"Party 3 (old)"_s);
  EXPECT_EQ(read[3].guid, u"Guid-3"_s);
  EXPECT_EQ(texts(read[3])[2], u"note 3"_s);
  // Ledger 4 follows the changed one in the reply, so its texts are the likeliest to be
  // overwritten when "Party 3" grows in place.
  EXPECT_EQ(texts(read[4]), (std::vector<QString>{u"guid-4"_s, u"Party 4"_s, u"note 4"_s, u"98-4"_s, u"INV/4"_s}));
  EXPECT_EQ(*read[7].narration, QString::fromLatin1(longNote));
  // Kept on their own, texts outlive their records and grow as any other.
  QString kept = read[5].guid, phone = *read[20].ledgerPhone;
  // `read` refers to the list inside `stream`, so it must not be used after the reset on the next
  // line.
  read.clear();
  stream.reset();
  // Each is then its block's one holder: the block goes with it, and it changes in place.
  EXPECT_TRUE(kept.isDetached());
  EXPECT_TRUE(phone.isDetached());
  const QList<Ledger> other = *ledgersInOnePass(bytes);  // new texts, in memory the old blocks might have had
  EXPECT_EQ(kept, u"guid-5"_s);
  EXPECT_EQ(phone, u"98-20"_s);
  // 600 more characters cannot fit where a short text lay, so this needs new memory and a correct
  // release of the old block.
  kept.append(QString(600, u'k'));
  phone.prepend(u"+91 "_s);
  EXPECT_EQ(kept, u"guid-5"_s + QString(600, u'k'));
  EXPECT_EQ(phone, u"+91 98-20"_s);
  EXPECT_EQ(other[5].guid, u"guid-5"_s);
  // A ledger's GUID and name lie in one block; a stock item's GUID, which the sync keeps for its whole
  // run, is a copy of its own, so it keeps no block of the item's other texts alive.
  const auto blockOf = [](QString t) { return t.data_ptr().d_ptr(); };
  // The header of the allocation is compared, not the text: texts in one block start at different
  // places, so their data pointers differ although the memory is the same.
  EXPECT_EQ(blockOf(other[5].guid), blockOf(other[5].name));
  const QByteArray itemBytes = "<ENVELOPE><BODY><DATA><STOCKITEM NAME=\"Bolt\"><GUID>i-1</GUID><NARRATION>M8 "
                               "zinc</NARRATION></STOCKITEM></DATA></BODY></ENVELOPE>";
  const auto items = itemsInOnePass(itemBytes);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 1);
  EXPECT_EQ((*items)[0].guid, u"i-1"_s);
  // Holding one GUID out of a shared block would keep the name and narration in memory with it,
  // which adds up when the GUIDs of all items are held.
  EXPECT_NE(blockOf((*items)[0].guid), blockOf((*items)[0].name));
  EXPECT_EQ(blockOf(*(*items)[0].narration), blockOf((*items)[0].name));
}

TEST(StreamRead, BadMasterRepliesAreRefusedAsTheirDocumentsRefuseThem) {
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // The faults lie in the markup or in the reply's frame and not in a ledger's own fields, so the
  // same bytes can be given to the stock item readers too.
  const Case cases[] = {
      {"an end tag of another element", ledgerReply("<PARENT>n</NAME>")},
      {"cut off in a tag", "<ENVELOPE><BODY><DATA><COLLECTION><LEDGER><GUID>g</GU"},
      {"an attribute without quotes", ledgerReply("", " NAME=a")},
      {"Tally's error line", "<ENVELOPE><BODY><DATA><LINEERROR>No company</LINEERROR></DATA></BODY></ENVELOPE>"},
      {"a bare response", "<RESPONSE>Unknown request</RESPONSE>"},
      {"a status of 0", "<ENVELOPE><HEADER><STATUS>0</STATUS></HEADER><BODY><DATA><LEDGER><GUID>g</GUID>"
                        "</LEDGER></DATA></BODY></ENVELOPE>"},
  };
  for (const Case& c : cases) {
    const std::string before = refusal([&] { TallyXmlParser::parseLedgers(TallyReply::read(c.bytes, u"Masters"_s)); });
    EXPECT_NE(before, "read") << c.what;
    EXPECT_FALSE(ledgersInOnePass(c.bytes)) << c.what;
    // The stock item pass must give up on a reply that holds ledgers or no record at all, since
    // what is wrong concerns the reply as a whole. Returning an empty list here would pass a
    // failure off as "no items".
    EXPECT_FALSE(itemsInOnePass(c.bytes)) << c.what;
    EXPECT_EQ(refusal([&] { TallyXmlParser::readLedgers(c.bytes, u"Masters"_s, 1); }), before) << c.what;
    EXPECT_EQ(refusal([&] { TallyXmlParser::readStockItems(c.bytes, u"Masters"_s, 1); }), before) << c.what;
    // The readers that also collect user fields have to throw as well: an error line from Tally
    // must not come back as empty records with a failed flag.
    EXPECT_EQ(refusal([&] { TallyXmlParser::readLedgersAndUdfs(c.bytes, u"Masters"_s, u"ledgers"_s, u"co"_s, 1); }),
              before)
        << c.what;
    EXPECT_EQ(refusal([&] {
                TallyXmlParser::readStockItemsAndUdfs(c.bytes, u"Masters"_s, u"stock_items"_s, u"co"_s, 1);
              }),
              before)
        << c.what;
  }
}

// ---- the masters' user fields, read with the masters from one reply ------------------------------

// Each row's text and the scope key an upload groups it by (its parent's GUID), one a line: the rows the
// document gives, dumped, and those the pass writes as text must read alike byte for byte.
std::string rowsOf(const QList<Json>& rows) {
  // at() throws if a row has no parent GUID, so a row without its scope key fails the test instead
  // of comparing as empty.
  std::string out;
  for (const Json& r : rows) out += r.dump() + '\t' + r.at("parent_guid").get<std::string>() + '\n';
  return out;
}
std::string rowsOf(const JsonRows& rows) {
  // Builds the same layout from rows that are text already: row, tab, key, line end. The layout
  // has to match the overload above exactly, because the two results are compared as strings.
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i)
    out.append(rows.row(i)).append(1, '\t').append(rows.key(i)).append(1, '\n');
  return out;
}

// A reply's records and user fields as the sync used to read them: its document, then each reader.
struct MastersSeen {
  // Records and rows stay apart, so a failure shows which of them differs. The defaulted
  // comparison needs both to be equal, and the stream operator below lets GoogleTest print them.
  std::string records, udfs;
  bool operator==(const MastersSeen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const MastersSeen& m) { return o << m.records << "--\n" << m.udfs; }

MastersSeen mastersThroughDocument(const QByteArray& bytes, bool ledgers) {
  // Parsed once and handed to both readers, which makes the records and the rows two views of the
  // same document.
  const TallyReply reply = TallyReply::read(bytes, u"Masters"_s, kWhole);
  if (ledgers)
    return {jsonOf(TallyXmlParser::parseLedgers(reply, 1)),
            rowsOf(TallyXmlParser::parseEntityUdfs(reply, u"LEDGER"_s, u"ledgers"_s, u"co"_s))};
  return {jsonOf(TallyXmlParser::parseStockItems(reply, 1)),
          rowsOf(TallyXmlParser::parseEntityUdfs(reply, u"STOCKITEM"_s, u"stock_items"_s, u"co"_s))};
}
std::optional<MastersSeen> mastersInOnePass(const QByteArray& bytes, bool ledgers) {
  const QByteArray text = TallyReply::utf8(bytes, false);
  // Carries the table name and the company's GUID that go into every row, and collects the rows.
  // Handing its address to the pass is what asks for user fields; the helpers further up leave it
  // out and get records alone.
  TallyXmlParser::EntityUdfRows udfs{ledgers ? u"ledgers"_s : u"stock_items"_s, u"co"_s, {}, false};
  const char* b = text.constData();
  const char* e = b + text.size();
  if (ledgers) {
    QList<Ledger> out;
    if (!TallyXmlParser::streamLedgers(b, e, out, &udfs)) return std::nullopt;
    return MastersSeen{jsonOf(out), rowsOf(udfs.rows)};
  }
  QList<StockItem> out;
  if (!TallyXmlParser::streamStockItems(b, e, out, &udfs)) return std::nullopt;
  return MastersSeen{jsonOf(out), rowsOf(udfs.rows)};
}
// The sync's read: the one pass where it can, else the document.
MastersSeen mastersAsTheSyncReads(const QByteArray& bytes, bool ledgers) {
  if (ledgers) {
    const auto r = TallyXmlParser::readLedgersAndUdfs(bytes, u"Masters"_s, u"ledgers"_s, u"co"_s, 1);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_FALSE(r.recordsFailed || r.udfsFailed);
    return {jsonOf(r.records), rowsOf(r.udfs)};
  }
  const auto r = TallyXmlParser::readStockItemsAndUdfs(bytes, u"Masters"_s, u"stock_items"_s, u"co"_s, 1);
  EXPECT_FALSE(r.recordsFailed || r.udfsFailed);
  return {jsonOf(r.records), rowsOf(r.udfs)};
}

TEST(StreamRead, RandomMastersUserFieldsReadAsTheirDocumentsRead) {
  int read = 0;
  std::size_t rows = 0;
  constexpr unsigned kSeeds = 2000;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    const bool ledgers = seed % 2 == 1;
    // The offset gives this test other seeds than the test of the records alone, so the two do not
    // go over the same replies.
    const QByteArray bytes = MasterGenerator(seed + 50000).reply(ledgers);
    const MastersSeen expected = mastersThroughDocument(bytes, ledgers);
    // Each row ends in one line end, and JSON writes a line end inside a text as an escape, so
    // counting them counts the rows.
    rows += std::size_t(std::count(expected.udfs.begin(), expected.udfs.end(), '\n'));
    if (const auto stream = mastersInOnePass(bytes, ledgers)) {
      ++read;
      ASSERT_EQ(*stream, expected) << "seed " << seed << "\n" << bytes.toStdString();
    }
    ASSERT_EQ(mastersAsTheSyncReads(bytes, ledgers), expected) << "seed " << seed;
  }
  EXPECT_GT(read, int(kSeeds * 9 / 10));
  EXPECT_GT(rows, std::size_t(kSeeds));  // the comparison says something about the rows
}

// The GUID is an argument of its own so that a case can pad it, repeat it or leave it out; without
// one the rows have no parent to belong to.
QByteArray ledgerWithFields(const QByteArray& inside, const QByteArray& guid = "<GUID>g-1</GUID>") {
  return "<ENVELOPE><BODY><DATA><COLLECTION><LEDGER NAME=\"L\">" + guid + inside +
         "</LEDGER></COLLECTION></DATA></BODY></ENVELOPE>";
}

TEST(StreamRead, MastersUserFieldShapesReadInThePassOrGivenToTheDocument) {
  struct Case {
    const char* what;
    QByteArray bytes;
    bool inPass;
    // A written count, so that the test does not rest on the document alone: if both ways lost a
    // row they would still agree with each other.
    int rows;  // as the document gives them
  };
  const QByteArray one = "<UDF:A.LIST DESC=\"`A`\" INDEX=\"3\"><UDF:A>v</UDF:A></UDF:A.LIST>";
  // "In the pass" with 0 rows means the reply was read and rightly gave none, as for a blank value
  // or a missing GUID. "Not in the pass" with 1 row means the document finds a row the pass cannot
  // be sure of. The value "v" written twice, once with blanks, counts as one row after trimming.
  const Case cases[] = {
      {"a list at the record's level", ledgerWithFields(one), true, 1},
      {"inside a list the walk goes into", ledgerWithFields("<X.LIST><Y.list>" + one + "</Y.list></X.LIST>"), true, 1},
      {"inside an element that is not a list", ledgerWithFields("<EXTRA>" + one + "</EXTRA>"), true, 0},
      {"inside a field's list", ledgerWithFields("<CONTACTDETAILS.LIST><NAME>n</NAME>" + one +
                                                 "</CONTACTDETAILS.LIST>"), true, 1},
      {"no description: the list's name", ledgerWithFields("<udf:Remarks.list><udf:Remarks>r</udf:Remarks>"
                                                           "</udf:Remarks.list>"), true, 1},
      {"the same value twice, once", ledgerWithFields("<UDF:A.LIST><UDF:A>v</UDF:A><UDF:A> v </UDF:A></UDF:A.LIST>"),
       true, 1},
      {"empty, blank and control-only values", ledgerWithFields("<UDF:A.LIST><UDF:A/><UDF:A> </UDF:A>"
                                                                "<UDF:A>&#9;</UDF:A><UDF:A></UDF:A></UDF:A.LIST>"),
       true, 0},
      {"controls dropped inside a value", ledgerWithFields("<UDF:A.LIST><UDF:A>a&#9;b\tc</UDF:A></UDF:A.LIST>"), true, 1},
      {"a padded GUID", ledgerWithFields(one, "<GUID> g-1\r\n</GUID>"), true, 1},
      {"quotes, a backslash and non-ASCII in a value and a GUID",
       ledgerWithFields("<UDF:A.LIST><UDF:A>\"q\" \\ \xe2\x82\xb9 5</UDF:A></UDF:A.LIST>", "<GUID>g-\xe0\xa4\x97\"1</GUID>"),
       true, 1},
      {"the first GUID counts", ledgerWithFields(one, "<GUID>g-1</GUID><GUID>g-2</GUID>"), true, 1},
      {"no GUID, no rows", ledgerWithFields(one, ""), true, 0},
      {"a blank GUID, no rows", ledgerWithFields(one, "<GUID> </GUID>"), true, 0},
      {"entities in the description", ledgerWithFields("<UDF:A.LIST DESC=\"x &amp; &#65;\"><UDF:A>v</UDF:A>"
                                                       "</UDF:A.LIST>"), true, 1},
      {"a value made of elements", ledgerWithFields("<UDF:A.LIST><UDF:A><B>v</B></UDF:A></UDF:A.LIST>"), false, 1},
      {"a list inside a user field's list", ledgerWithFields("<UDF:A.LIST><UDF:B.LIST><UDF:B>v</UDF:B></UDF:B.LIST>"
                                                             "</UDF:A.LIST>"), false, 1},
      {"a description the pass cannot decode", ledgerWithFields("<UDF:A.LIST DESC=\"a&nbsp;b\"><UDF:A>v</UDF:A>"
                                                                "</UDF:A.LIST>"), false, 1},
      {"an index the pass cannot decode", ledgerWithFields("<UDF:A.LIST INDEX=\"&x;\"><UDF:A>v</UDF:A>"
                                                           "</UDF:A.LIST>"), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MastersSeen expected;
    // Some cases may be refused by the document itself. The sync's read must then refuse too, and
    // the pass must not have claimed the reply.
    try {
      expected = mastersThroughDocument(c.bytes, true);
    } catch (const TallyReplyError&) {
      // the document refuses what the pass cannot decode: so must the sync's read
      EXPECT_FALSE(c.inPass);
      EXPECT_FALSE(mastersInOnePass(c.bytes, true));
      EXPECT_THROW(TallyXmlParser::readLedgersAndUdfs(c.bytes, u"Masters"_s, u"ledgers"_s, u"co"_s, 1),
                   TallyReplyError);
      continue;
    }
    EXPECT_EQ(std::count(expected.udfs.begin(), expected.udfs.end(), '\n'), c.rows) << expected.udfs;
    const auto stream = mastersInOnePass(c.bytes, true);
    EXPECT_EQ(stream.has_value(), c.inPass);
    if (stream) EXPECT_EQ(*stream, expected);
    EXPECT_EQ(mastersAsTheSyncReads(c.bytes, true), expected);
  }
  // The rows themselves: a stock item's, its name from its description with the quotes dropped.
  const QByteArray item = "<ENVELOPE><BODY><DATA><STOCKITEM><GUID>i-1</GUID><UDF:P.LIST DESC=\"`Price` \" "
                          "INDEX=\"7\"><UDF:P>10 &amp; up</UDF:P></UDF:P.LIST></STOCKITEM></DATA></BODY></ENVELOPE>";
  const auto read = TallyXmlParser::readStockItemsAndUdfs(item, u"Masters"_s, u"stock_items"_s, u"co-9"_s, 1);
  ASSERT_EQ(read.udfs.size(), 1u);
  // The whole row is compared byte for byte, which fixes the order of the keys as well. The
  // description "`Price` " loses its quotes and its trailing blank, "&amp;" is decoded, and the
  // index is written as a number.
  EXPECT_EQ(read.udfs.row(0), "{\"company_guid\":\"co-9\",\"parent_table\":\"stock_items\",\"parent_guid\":"
                              "\"i-1\",\"udf_name\":\"Price\",\"udf_value\":\"10 & up\",\"udf_index\":7,"
                              "\"value_seq\":0}");
  EXPECT_EQ(read.udfs.key(0), "i-1");
  ASSERT_EQ(read.records.size(), 1);
  EXPECT_TRUE(mastersInOnePass(item, false));
}

// What a masters read gives, or the words it refuses in.
std::string mastersOutcome(const std::function<MastersSeen()>& read) {
  // Records begin with a brace, or with the dashes when there are none, so no successful result
  // can start with "refused"; the test below counts refusals by that word.
  try {
    const MastersSeen m = read();
    return m.records + "--\n" + m.udfs;
  } catch (const TallyReplyError& e) {
    return "refused " + refusalWords(e);
  }
}

// Master replies broken at random: the sync's read gives what the document gives, or refuses them in
// the same words.
TEST(StreamRead, BrokenMasterRepliesReadOrAreRefusedAsTheirDocuments) {
  // Markup characters, blanks, the two bytes of one UTF-8 character and a NUL. Bytes are put in
  // singly, so half a character can land in a text and make it invalid UTF-8.
  static const char kPut[] = "<>&/;\"'=#x \r\n!?[]A-\xC3\xA9\x00\t1:";
  int refused = 0;
  // An unset variable or one that is no number gives 0, and the `?:` form, a GNU extension, then
  // takes 2000. A larger number makes a longer search without a rebuild.
  const unsigned seeds = unsigned(qEnvironmentVariableIntValue("FUZZ_SEEDS")) ?: 2000u;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    std::mt19937 rng(seed * 7907u);
    const bool ledgers = seed % 2 == 0;
    // The size is passed with the array: the NUL in the middle would end a plain C string early,
    // and one is taken off for the literal's own terminator.
    const QByteArray bytes = brokenAtRandom(MasterGenerator(seed + 90000).reply(ledgers), rng, {kPut, sizeof kPut - 1});
    const std::string before = mastersOutcome([&] { return mastersThroughDocument(bytes, ledgers); });
    // rfind with position 0 looks only at the start, so this adds one for each refusal. The bounds
    // after the loop ask for at least one refused and one accepted reply, so neither side of the
    // comparison is empty.
    refused += before.rfind("refused", 0) == 0;
    ASSERT_EQ(mastersOutcome([&] { return mastersAsTheSyncReads(bytes, ledgers); }), before)
        << "seed " << seed << "\n" << bytes.toStdString();
  }
  EXPECT_GT(refused, 0);
  EXPECT_LT(refused, int(seeds));
}

// The pass knows most start tags by their bytes alone, as the same as the tag that followed the last one
// in an earlier record: a tag that differs from it in any byte, or a tag whose reading depends on where
// it stands, is read afresh, as its document reads it.
TEST(StreamRead, TagsRepeatingAnEarlierRecordsAreReadByTheirOwnBytes) {
  // The line ends and indents are part of the setup: each record repeats the same bytes between
  // its tags, so tags follow one another as they did in the record before.
  const auto ledger = [](const QByteArray& guid, const QByteArray& inside) {
    return "<LEDGER NAME=\"L\">\n <GUID TYPE=\"String\">" + guid + "</GUID>\n" + inside + "</LEDGER>\n";
  };
  const QByteArray fields =
      " <PARENT TYPE=\"String\">Debtors</PARENT>\n <NARRATION TYPE=\"String\">n</NARRATION>\n"
      " <EMAIL TYPE=\"String\"/>\n <ISBILLWISEON TYPE=\"Logical\">Yes</ISBILLWISEON>\n"
      " <UDF:A.LIST DESC=\"`A`\" INDEX=\"3\">\n  <UDF:A>v</UDF:A>\n </UDF:A.LIST>\n";
  // Two records that teach the pass their tags, then the one to read.
  // The first two inside `wrap` (one element), the third in a collection of its own.
  const auto reply = [&](const QByteArray& third, const QByteArray& wrap = "COLLECTION") {
    return "<ENVELOPE><BODY><DATA><" + wrap + ">" + ledger("g-1", fields) + ledger("g-2", fields) + "</" + wrap +
           "><COLLECTION>" + ledger("g-3", third) + "</COLLECTION></DATA></BODY></ENVELOPE>";
  };
  // Gives the fields with one edit made on a copy. Every occurrence is replaced, so changing
  // NARRATION also changes its end tag and the element stays balanced; a text that is not found
  // leaves the fields as they were.
  const auto with = [&](const char* from, const char* to) { return QByteArray(fields).replace(from, to); };
  struct Case {
    const char* what;
    QByteArray bytes;
    bool inPass;
  };
  // The edits are small on purpose: one more letter, another quote character, a blank before the
  // end. A tag taken for the learnt one after comparing only its start would give the old field or
  // the old index, 3 where the record says 4.
  const Case cases[] = {
      {"the same tags", reply(fields), true},
      {"a longer name that starts as the learnt one", with("NARRATION", "NARRATIONS"), true},
      {"another attribute's value", with("INDEX=\"3\"", "INDEX=\"4\""), true},
      {"another attribute's quotes", with("INDEX=\"3\"", "INDEX='3'"), true},
      {"an empty field given text", with("<EMAIL TYPE=\"String\"/>", "<EMAIL TYPE=\"String\">e@x</EMAIL>"), true},
      {"a field given no attribute", with("<PARENT TYPE=\"String\">Debtors</PARENT>", "<PARENT>Debtors</PARENT>"),
       true},
      {"a blank before the tag's end", with("<ISBILLWISEON TYPE=\"Logical\">", "<ISBILLWISEON TYPE=\"Logical\" >"),
       true},
      {"an attribute left open", with("<PARENT TYPE=\"String\">", "<PARENT TYPE=\"String>"), false},
      {"an attribute without a blank before it", with("<PARENT TYPE=\"String\">", "<PARENT TYPE=\"String\"X=\"1\">"),
       false},
      // An error line is a field deep in the reply, but Tally's own near its top.
      {"Tally's error line, learnt deeper",
       "<ENVELOPE><BODY><DATA><COLLECTION>" + ledger("g-1", " <LINEERROR>x</LINEERROR>\n" + fields) +
           ledger("g-2", " <LINEERROR>x</LINEERROR>\n" + fields) + "</COLLECTION></DATA></BODY>" +
           ledger("g-3", " <LINEERROR>No company</LINEERROR>\n" + fields) + "</ENVELOPE>",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An entry that starts with the envelope is a whole reply; any other is the third record's
    // fields and is put behind the two records that teach the tags.
    const QByteArray bytes = c.bytes.startsWith("<ENVELOPE>") ? c.bytes : reply(c.bytes);
    for (const bool ledgers : {true, false}) {
      // The same bytes with the record's tag renamed test the stock item pass too. Only the record
      // tags contain this word, so nothing else in the reply changes.
      const QByteArray text = ledgers ? bytes : QByteArray(bytes).replace("LEDGER", "STOCKITEM");
      const std::string expected = mastersOutcome([&] { return mastersThroughDocument(text, ledgers); });
      const auto stream = mastersInOnePass(text, ledgers);
      EXPECT_EQ(stream.has_value(), c.inPass);
      if (stream) EXPECT_EQ(*stream, mastersThroughDocument(text, ledgers));
      EXPECT_EQ(mastersOutcome([&] { return mastersAsTheSyncReads(text, ledgers); }), expected);
    }
  }
}

// A NUL byte anywhere in a master reply (the check over the text finds it 64 bytes at a time) leaves the
// reply to its document, which stops at it: ledgers and stock items, in the record, in a user field and
// after the record, after ASCII text and after a byte outside ASCII.
TEST(StreamRead, MasterRepliesHoldingANulByteReadAsTheirDocumentsRead) {
  const auto outcome = [](const std::function<MastersSeen()>& read) -> std::string {
    try {
      const MastersSeen m = read();
      return m.records + "--\n" + m.udfs;
    } catch (const TallyReplyError& e) {
      return "refused " + std::string(e.what()) + " / " + e.detail().toStdString();
    }
  };
  for (const bool ledgers : {true, false}) {
    // Used for the record's start and end tags alike, so one template serves both kinds of master.
    const QByteArray tag = ledgers ? "LEDGER" : "STOCKITEM";
    const auto reply = [&tag](const QByteArray& narration) {
      return "<ENVELOPE><BODY><DATA><COLLECTION><" + tag + " NAME=\"L\"><GUID>g-1</GUID><NARRATION>" + narration +
             "</NARRATION><UDF:A.LIST DESC=\"`A`\"><UDF:A>" + QByteArray(40, 'v') + "</UDF:A></UDF:A.LIST></" + tag +
             "></COLLECTION></DATA></BODY></ENVELOPE>";
    };
    const QByteArray plain = reply(QByteArray(150, 'n')), wide = reply("\xC3\xA9" + QByteArray(150, 'n'));
    // Without a NUL the pass reads this reply, so when it gives up below, the NUL is the reason.
    ASSERT_TRUE(mastersInOnePass(plain, ledgers));
    // Begins at the third byte of the narration and moves in steps of 29 through the user field
    // and the closing tags. An odd step changes the offset within the 64-byte blocks from one
    // place to the next.
    for (const QByteArray& whole : {plain, wide})
      for (qsizetype at = whole.indexOf("<NARRATION>") + 13; at < whole.size(); at += 29) {
        QByteArray bytes = whole;
        bytes[at] = '\0';
        EXPECT_FALSE(mastersInOnePass(bytes, ledgers)) << at;
        const std::string expected = outcome([&] { return mastersThroughDocument(bytes, ledgers); });
        EXPECT_EQ(outcome([&] { return mastersAsTheSyncReads(bytes, ledgers); }), expected) << tag.data() << " " << at;
        // The records alone, as readLedgers and readStockItems give them.
        const auto records = [](const std::string& o) {
          // Keeps the part before the dashes, since these readers give no user field rows. A
          // refusal has no such part and is compared whole.
          return o.rfind("refused", 0) == 0 ? o : o.substr(0, o.find("--\n"));
        };
        EXPECT_EQ(records(outcome([&] {
                    return MastersSeen{ledgers ? jsonOf(TallyXmlParser::readLedgers(bytes, u"Masters"_s, 1))
                                               : jsonOf(TallyXmlParser::readStockItems(bytes, u"Masters"_s, 1)),
                                       {}};
                  })),
                  records(expected))
            << tag.data() << " " << at;
      }
  }
}

}  // namespace stream_read_test

namespace stream_read_test {
// Replies broken at random (bytes cut, repeated or put in): each reads, or is refused, as its document
// reads or refuses it.
TEST(StreamRead, BrokenRepliesReadOrAreRefusedAsTheirDocuments) {
  // Includes the refusal's kind besides its message and detail, so a broken reply must be refused
  // for the same reason and not merely refused.
  const auto outcome = [](const std::function<QList<Voucher>()>& read) -> std::string {
    try {
      return fieldsOf(read());
    } catch (const TallyReplyError& e) {
      return "refused " + refusalWords(e);
    }
  };
  // The NUL inside the literal is meant to be picked as well, so the array goes to brokenAtRandom
  // with its size and not as a C string.
  static const char kPut[] = "<>&/;\"'=#x \r\n!?[]A-\xC3\xA9\x00\t1";
  int refused = 0;
  const unsigned seeds = unsigned(qEnvironmentVariableIntValue("FUZZ_SEEDS")) ?: 2000u;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    // The edits have a random source of their own, seeded from the same number, so printing one
    // seed is enough to repeat both the reply and its damage.
    std::mt19937 rng(seed * 7919u);
    const QByteArray bytes = brokenAtRandom(Generator(seed).reply(), rng, {kPut, sizeof kPut - 1});
    const std::string before = outcome([&] { return throughDocument(bytes); });
    refused += before.rfind("refused", 0) == 0;
    // Stops at the first difference. The broken bytes are printed with the seed, so the case can
    // be copied into a test of its own.
    ASSERT_EQ(outcome([&] { return TallyXmlParser::readVouchers(bytes, u"Batch"_s, 1); }), before)
        << "seed " << seed << "\n" << bytes.toStdString();
  }
  // Enough of them must still read for the comparison to say something about the pass.
  EXPECT_GT(refused, 0);
  EXPECT_LT(refused, int(seeds));
}
}  // namespace stream_read_test
