/*
 * Takes vouchers, ledgers and stock items out of an XML import request and adds them to generated
 * books, answering with counts or with the line error of the first refusal. importRequestOf
 * recognises such a request, ImportState::of derives the counters and known ids from the books,
 * and importInto does the work in two passes. First the read functions check and convert each
 * object, throwing Refused when one fails; only when the whole body has passed are ids given and
 * objects added. The ImportState must stay with the same books from one import to the next.
 */
#include "standins/tally/tally_books_import.h"

#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace tally_standin {

using sample_books::Milli;
using sample_books::Paise;

namespace {

// Gives the child's text without surrounding white space. A missing child or a null node reads as
// an empty text, so callers can chain child() calls and test only for emptiness.
std::string textOf(const pugi::xml_node& node, const char* child) {
  std::string s = node.child(child).child_value();
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool yes(const std::string& s) { return s == "Yes" || s == "yes" || s == "YES"; }

QString q(const std::string& s) { return QString::fromStdString(s); }

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return q(a).compare(q(b), Qt::CaseInsensitive) == 0;
}

// A decimal text with at most `places` decimals as a whole number of 1/10^places; none when unreadable
// (anything after the figure, "1e+07" say, or more digits than 64 bits hold): what cannot be read exactly is
// refused, not guessed at.
std::optional<std::int64_t> fixed(const std::string& text, int places) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // The sign is kept apart until the end, since "-0.05" has a whole part of 0, which cannot carry
  // it.
  bool neg = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  std::int64_t whole = 0;
  int digits = 0;
  // Digits past the 18th are counted but not added, so whole cannot overflow before the length
  // check below refuses the text.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
    if (digits < 18) whole = whole * 10 + (text[i] - '0');
  std::int64_t frac = 0;
  int fracDigits = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++fracDigits) {
      if (fracDigits >= places) return std::nullopt;
      frac = frac * 10 + (text[i] - '0');
    }
  }
  while (i < text.size() && text[i] == ' ') ++i;
  // Whole digits and places together may be at most 18, which keeps whole * scale + frac within 64
  // bits. With two places that leaves 16 digits before the point.
  if (digits + fracDigits == 0 || i != text.size() || digits + places > 18) return std::nullopt;
  // Fills up missing decimals: "12.5" with two places has frac 5, which becomes 50, and 12 * 100 +
  // 50 gives 1250.
  for (int k = fracDigits; k < places; ++k) frac *= 10;
  std::int64_t scale = 1;
  for (int k = 0; k < places; ++k) scale *= 10;
  const std::int64_t v = whole * scale + frac;
  return neg ? -v : v;
}

std::optional<Paise> paise(const std::string& text) { return fixed(text, 2); }

// "10 Nos", "2.5 kg = 1 Box": the first figure and its unit.
struct Quantity {
  Milli milli = 0;
  std::string unit;
};
// Only what stands before "=" counts, and the sign is dropped. "2.5 kg = 1 Box" becomes 2500
// thousandths with the unit "kg"; a bare "10" gives 10000 and an empty unit.
std::optional<Quantity> quantity(const std::string& text) {
  std::string head = text.substr(0, text.find('='));
  while (!head.empty() && head.back() == ' ') head.pop_back();
  while (!head.empty() && head.front() == ' ') head.erase(0, 1);
  const auto space = head.find(' ');
  const auto m = fixed(head.substr(0, space), 3);
  if (!m) return std::nullopt;
  Quantity out{*m < 0 ? -*m : *m, {}};
  if (space != std::string::npos) out.unit = head.substr(space + 1);
  return out;
}

std::string pad8(std::int64_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08llx", static_cast<unsigned long long>(v));
  return buf;
}

// Masters and vouchers take their ids from one series, so the company and all eight lists are
// searched. With a list left out, importInto could hand out an id already in use.
std::int64_t highestMasterId(const sample_books::Books& b) {
  std::int64_t top = b.company.masterId;
  auto over = [&top](const auto& list) {
    for (const auto& o : list) top = std::max(top, o.masterId);
  };
  over(b.groups);
  over(b.ledgers);
  over(b.stockGroups);
  over(b.units);
  over(b.godowns);
  over(b.stockItems);
  over(b.voucherTypes);
  over(b.vouchers);
  return top;
}

// A refusal carries Tally's line error; nothing is kept.
struct Refused {
  QString lineError;
};

// Looks up by exact name, case included, and gives null when there is none. The pointer leads into
// the list itself, so it must not be kept once the list may grow.
template <typename List>
const auto* named(const List& list, const std::string& name) {
  for (const auto& o : list)
    if (o.name == name) return &o;
  return static_cast<decltype(&list.front())>(nullptr);
}

const sample_books::VoucherType* typeNamed(const sample_books::Books& b, const std::string& name) {
  return named(b.voucherTypes, name);
}

// Climbs the parents to the base type and matches its name against the built-in kinds: "Export
// Sales" under a top-level "Sales" is judged by the name "Sales". The limit of 32 hops ends the
// climb when parents run in a circle. If a parent is not found the type's own name is tried, and
// with no match the kind is Journal.
sample_books::VoucherKind kindOf(const sample_books::Books& b, const sample_books::VoucherType& t) {
  const sample_books::VoucherType* at = &t;
  for (int hops = 0; hops < 32 && at && !at->parent.empty(); ++hops) at = typeNamed(b, at->parent);
  const std::string base = at ? at->name : t.name;
  using K = sample_books::VoucherKind;
  for (K k : {K::Sales, K::Purchase, K::Receipt, K::Payment, K::Journal, K::Contra, K::CreditNote, K::DebitNote,
              K::StockJournal})
    if (base == sample_books::voucherKindName(k)) return k;
  return K::Journal;
}

void needLedger(const sample_books::Books& b, const std::string& name) {
  if (!named(b.ledgers, name)) throw Refused{QStringLiteral("Ledger '%1' does not exist!").arg(q(name))};
}

bool isList(const pugi::xml_node& n, const char* a, const char* b) {
  return std::string(n.name()) == a || std::string(n.name()) == b;
}

// Builds a voucher from one node without changing books or state. The first check that fails
// throws, so the order of the checks decides which line error the sender sees. Ids, guid and an
// automatic voucher number are left to importInto.
sample_books::Voucher readVoucher(const sample_books::Books& b, const ImportState& state, const pugi::xml_node& node) {
  sample_books::Voucher v;
  std::string typeName = textOf(node, "VOUCHERTYPENAME");
  if (typeName.empty()) typeName = node.attribute("VCHTYPE").value();
  const sample_books::VoucherType* type = typeNamed(b, typeName);
  if (!type) throw Refused{QStringLiteral("Voucher Type '%1' does not exist!").arg(q(typeName))};
  v.voucherType = typeName;
  v.kind = kindOf(b, *type);
  v.date = textOf(node, "DATE");
  if (v.date.size() != 8 || !std::all_of(v.date.begin(), v.date.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw Refused{QStringLiteral("Voucher date is missing or not a date")};
  if (v.date < b.company.booksFrom)
    throw Refused{QStringLiteral("Voucher date %1 is before the books beginning %2")
                      .arg(q(v.date), q(b.company.booksFrom))};
  v.effectiveDate = v.date;
  v.remoteId = textOf(node, "REMOTEID");
  // remoteIds also holds the guids of vouchers that have no REMOTEID, so an id equal to one of
  // those is refused too.
  if (!v.remoteId.empty() && state.remoteIds.count(v.remoteId))
    throw Refused{QStringLiteral("Voucher with REMOTEID '%1' already exists").arg(q(v.remoteId))};
  v.voucherNumber = textOf(node, "VOUCHERNUMBER");
  // A blank number is an error only under manual numbering; otherwise importInto fills it in from
  // the count of the type.
  if (v.voucherNumber.empty() && type->numberingMethod == "Manual")
    throw Refused{QStringLiteral("Voucher Number cannot be left blank")};
  v.narration = textOf(node, "NARRATION");
  v.reference = textOf(node, "REFERENCE");
  v.partyLedgerName = textOf(node, "PARTYLEDGERNAME");
  v.partyGstin = textOf(node, "PARTYGSTIN");
  v.placeOfSupply = textOf(node, "PLACEOFSUPPLY");
  v.stateName = textOf(node, "STATENAME");
  v.countryOfResidence = textOf(node, "COUNTRYOFRESIDENCE");
  v.gstRegistrationType = textOf(node, "GSTREGISTRATIONTYPE");
  v.persistedView = node.attribute("OBJVIEW").value();
  if (v.persistedView.empty()) v.persistedView = "Accounting Voucher View";
  v.isInvoice = yes(textOf(node, "ISINVOICE"));
  v.isDeemedPositive = type->isDeemedPositive;
  v.voucherNumberSeries = "Default";
  if (!v.partyLedgerName.empty()) needLedger(b, v.partyLedgerName);

  for (const pugi::xml_node& e : node.children()) {
    if (isList(e, "LEDGERENTRIES.LIST", "ALLLEDGERENTRIES.LIST")) {
      sample_books::LedgerLine l;
      l.ledgerName = textOf(e, "LEDGERNAME");
      needLedger(b, l.ledgerName);
      const auto amount = paise(textOf(e, "AMOUNT"));
      if (!amount) throw Refused{QStringLiteral("Amount of '%1' is not a number").arg(q(l.ledgerName))};
      l.amount = *amount;
      l.isDeemedPositive = yes(textOf(e, "ISDEEMEDPOSITIVE"));
      l.isPartyLedger = yes(textOf(e, "ISPARTYLEDGER")) || l.ledgerName == v.partyLedgerName;
      for (const pugi::xml_node& bill : e.children("BILLALLOCATIONS.LIST")) {
        sample_books::BillRef r;
        r.name = textOf(bill, "NAME");
        r.billType = textOf(bill, "BILLTYPE");
        // Only a bill that begins with this voucher takes its date; other bill types get an empty
        // one.
        r.billDate = r.billType == "New Ref" ? v.date : std::string();
        r.creditPeriod = textOf(bill, "BILLCREDITPERIOD");
        r.amount = paise(textOf(bill, "AMOUNT")).value_or(0);
        l.bills.push_back(r);
      }
      if (const pugi::xml_node bank = e.child("BANKALLOCATIONS.LIST")) {
        sample_books::BankDetail d;
        d.instrumentNumber = textOf(bank, "INSTRUMENTNUMBER");
        d.instrumentDate = textOf(bank, "INSTRUMENTDATE");
        d.transactionType = textOf(bank, "TRANSACTIONTYPE");
        l.bank = d;
      }
      v.ledgerLines.push_back(std::move(l));
    } else if (isList(e, "ALLINVENTORYENTRIES.LIST", "INVENTORYENTRIES.LIST")) {
      sample_books::StockLine s;
      s.itemName = textOf(e, "STOCKITEMNAME");
      const sample_books::StockItem* item = named(b.stockItems, s.itemName);
      if (!item) throw Refused{QStringLiteral("Stock Item '%1' does not exist!").arg(q(s.itemName))};
      s.unit = item->baseUnits;
      s.isDeemedPositive = yes(textOf(e, "ISDEEMEDPOSITIVE"));
      s.amount = paise(textOf(e, "AMOUNT")).value_or(0);
      s.hsnCode = textOf(e, "GSTHSNNAME");
      const std::string rateText = textOf(e, "RATE");
      // A rate may read "125.50/Nos": the part before the slash gives 12550. Without a slash
      // find() returns npos and the whole text is taken.
      s.rate = paise(rateText.substr(0, rateText.find('/'))).value_or(0);
      const auto qty = quantity(textOf(e, "ACTUALQTY"));
      if (qty && !qty->unit.empty() && !named(b.units, qty->unit))
        throw Refused{QStringLiteral("Unit '%1' does not exist!").arg(q(qty->unit))};
      s.actualQty = qty ? qty->milli : 0;
      const auto billed = quantity(textOf(e, "BILLEDQTY"));
      s.billedQty = billed ? billed->milli : s.actualQty;
      for (const pugi::xml_node& batch : e.children("BATCHALLOCATIONS.LIST")) {
        sample_books::BatchLine bl;
        bl.godownName = textOf(batch, "GODOWNNAME");
        if (!named(b.godowns, bl.godownName))
          throw Refused{QStringLiteral("Godown '%1' does not exist!").arg(q(bl.godownName))};
        bl.batchName = textOf(batch, "BATCHNAME");
        if (bl.batchName.empty()) bl.batchName = "Primary Batch";
        bl.amount = paise(textOf(batch, "AMOUNT")).value_or(0);
        const auto bq = quantity(textOf(batch, "ACTUALQTY"));
        bl.actualQty = bq ? bq->milli : 0;
        const auto bb = quantity(textOf(batch, "BILLEDQTY"));
        bl.billedQty = bb ? bb->milli : bl.actualQty;
        s.batches.push_back(std::move(bl));
      }
      for (const pugi::xml_node& alloc : e.children("ACCOUNTINGALLOCATIONS.LIST")) {
        sample_books::LedgerLine l;
        l.ledgerName = textOf(alloc, "LEDGERNAME");
        needLedger(b, l.ledgerName);
        l.amount = paise(textOf(alloc, "AMOUNT")).value_or(0);
        l.isDeemedPositive = yes(textOf(alloc, "ISDEEMEDPOSITIVE"));
        if (s.accountingLedger.empty()) s.accountingLedger = l.ledgerName;
        // Allocations join the voucher's own ledger lines, so the totals below count them. The
        // stock line's own amount stays out of those totals.
        v.ledgerLines.push_back(std::move(l));
      }
      v.stockLines.push_back(std::move(s));
    }
  }
  Paise debit = 0;
  Paise credit = 0;
  // Negative amounts are debits, the others credits. A sale of 118.00 has -11800 for the party and
  // 10000 and 1800 for sales and tax: debit is -11800, credit 11800, and their sum of 0 lets it
  // pass.
  for (const auto& l : v.ledgerLines) (l.amount < 0 ? debit : credit) += l.amount;
  // A voucher without ledger lines would also sum to 0, so it needs a test of its own.
  if (v.ledgerLines.empty() || debit + credit != 0)
    throw Refused{QStringLiteral("Voucher totals do not match! Dr: %1 Cr: %2")
                      .arg(q(sample_books::rupees(-debit)), q(sample_books::rupees(credit)))};
  return v;
}

// Ledgers, groups, stock items and stock groups share one set of names, compared without regard to
// case: a ledger "cash" is refused when a group "Cash" exists.
bool masterNameTaken(const sample_books::Books& b, const std::string& name) {
  auto taken = [&name](const auto& list) {
    return std::any_of(list.begin(), list.end(), [&name](const auto& o) { return sameIgnoringCase(o.name, name); });
  };
  return taken(b.ledgers) || taken(b.groups) || taken(b.stockItems) || taken(b.stockGroups);
}

// The name a master is made with: its name list, else its NAME attribute.
std::string masterName(const pugi::xml_node& node) {
  std::string name = textOf(node.child("NAME.LIST"), "NAME");
  if (name.empty()) name = node.attribute("NAME").value();
  return name;
}

sample_books::Ledger readLedger(const sample_books::Books& b, const pugi::xml_node& node) {
  sample_books::Ledger l;
  l.name = masterName(node);
  if (l.name.empty()) throw Refused{QStringLiteral("Ledger name cannot be left blank")};
  if (masterNameTaken(b, l.name)) throw Refused{QStringLiteral("Ledger '%1' already exists").arg(q(l.name))};
  l.parent = textOf(node, "PARENT");
  // The group is required here, so a ledger without PARENT is refused as well, whereas
  // readStockItem lets an empty parent pass.
  if (!named(b.groups, l.parent)) throw Refused{QStringLiteral("Group '%1' does not exist!").arg(q(l.parent))};
  l.isBillwiseOn = yes(textOf(node, "ISBILLWISEON"));
  l.incomeTaxNumber = textOf(node, "INCOMETAXNUMBER");
  l.currencyName = b.company.currencyName;
  l.countryOfResidence = "India";
  l.aliases = {l.name};
  if (const pugi::xml_node gst = node.child("LEDGSTREGDETAILS.LIST")) {
    sample_books::GstRegistration r;
    r.applicableFrom = textOf(gst, "APPLICABLEFROM");
    r.registrationType = textOf(gst, "GSTREGISTRATIONTYPE");
    r.placeOfSupply = textOf(gst, "PLACEOFSUPPLY");
    r.gstin = textOf(gst, "GSTIN");
    l.partyGstin = r.gstin;
    l.gstRegistrations.push_back(r);
  }
  if (const pugi::xml_node mail = node.child("LEDMAILINGDETAILS.LIST")) {
    sample_books::MailingDetail m;
    m.applicableFrom = textOf(mail, "APPLICABLEFROM");
    m.mailingName = textOf(mail, "MAILINGNAME");
    m.state = textOf(mail, "STATE");
    m.country = textOf(mail, "COUNTRY");
    l.priorStateName = m.state;
    l.mailingDetails.push_back(m);
  }
  return l;
}

sample_books::StockItem readStockItem(const sample_books::Books& b, const pugi::xml_node& node) {
  sample_books::StockItem s;
  s.name = masterName(node);
  if (s.name.empty()) throw Refused{QStringLiteral("Stock Item name cannot be left blank")};
  if (masterNameTaken(b, s.name)) throw Refused{QStringLiteral("Stock Item '%1' already exists").arg(q(s.name))};
  s.parent = textOf(node, "PARENT");
  if (!s.parent.empty() && !named(b.stockGroups, s.parent))
    throw Refused{QStringLiteral("Stock Group '%1' does not exist!").arg(q(s.parent))};
  s.baseUnits = textOf(node, "BASEUNITS");
  if (!s.baseUnits.empty() && !named(b.units, s.baseUnits))
    throw Refused{QStringLiteral("Unit '%1' does not exist!").arg(q(s.baseUnits))};
  s.gstTypeOfSupply = textOf(node, "GSTTYPEOFSUPPLY");
  s.gstApplicable = "Applicable";
  s.costingMethod = "Avg. Cost";
  s.valuationMethod = "Avg. Price";
  s.mailingNames = {s.name};
  if (const pugi::xml_node hsn = node.child("HSNDETAILS.LIST"))
    s.hsnHistory.push_back({textOf(hsn, "APPLICABLEFROM"), textOf(hsn, "HSNCODE"), {}, textOf(hsn, "SRCOFHSNDETAILS")});
  if (const pugi::xml_node gst = node.child("GSTDETAILS.LIST")) {
    sample_books::GstEntry e;
    e.applicableFrom = textOf(gst, "APPLICABLEFROM");
    e.taxability = textOf(gst, "TAXABILITY");
    e.stateName = "Any";
    for (const pugi::xml_node& rate : gst.child("STATEWISEDETAILS.LIST").children("RATEDETAILS.LIST")) {
      // The rate is kept in hundredths: "18" becomes 1800 and "2.5" becomes 250. An unreadable
      // rate counts as 0.
      const auto bp = fixed(textOf(rate, "GSTRATE"), 2);
      e.rates.push_back({textOf(rate, "GSTRATEDUTYHEAD"), textOf(rate, "GSTRATEVALUATIONTYPE"),
                         static_cast<int>(bp.value_or(0))});
    }
    s.gstHistory.push_back(e);
  }
  return s;
}

}  // namespace

// Gives none for a body that is not an import or cannot be parsed. The plain byte search comes
// first, to spare other requests a full XML parse.
std::optional<ImportRequest> importRequestOf(const QByteArray& body) {
  if (!body.contains("IMPORTDATA")) return std::nullopt;
  pugi::xml_document doc;
  if (!doc.load_buffer(body.constData(), static_cast<size_t>(body.size()))) return std::nullopt;
  const pugi::xml_node env = doc.child("ENVELOPE");
  if (q(textOf(env.child("HEADER"), "TALLYREQUEST")).compare(QLatin1String("Import Data"), Qt::CaseInsensitive) != 0)
    return std::nullopt;
  const pugi::xml_node desc = env.child("BODY").child("IMPORTDATA").child("REQUESTDESC");
  return ImportRequest{q(textOf(desc.child("STATICVARIABLES"), "SVCURRENTCOMPANY")), q(textOf(desc, "REPORTNAME"))};
}

QByteArray importResponse(const ImportCounts& c) {
  QByteArray out = "<RESPONSE>\r\n";
  if (!c.lineError.isEmpty()) {
    QString e = c.lineError;
    // The ampersand has to be replaced first; the other way round, the ampersand brought in for a
    // "<" would be escaped a second time.
    e.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
    out += " <LINEERROR>" + e.toUtf8() + "</LINEERROR>\r\n";
  }
  auto line = [&out](const char* tag, std::int64_t v) {
    out += QByteArray(" <") + tag + ">" + QByteArray::number(v) + "</" + tag + ">\r\n";
  };
  line("CREATED", c.created);
  line("ALTERED", 0);
  line("DELETED", 0);
  line("LASTVCHID", c.lastVoucherId);
  line("LASTMID", c.lastMasterId);
  line("COMBINED", 0);
  line("IGNORED", 0);
  line("ERRORS", c.errors);
  line("CANCELLED", 0);
  line("EXCEPTIONS", 0);
  return out + "</RESPONSE>\r\n";
}

ImportState ImportState::of(sample_books::Books& books) {
  ImportState s;
  s.nextMasterId = highestMasterId(books) + 1;
  s.remoteIds.reserve(books.vouchers.size() + 1024);
  for (const auto& v : books.vouchers) {
    s.remoteIds.insert(v.remoteId.empty() ? v.guid : v.remoteId);
    ++s.vouchersOfType[v.voucherType];
  }
  // Room for 4096 more vouchers lets that many be appended without moving the existing ones in
  // memory.
  books.vouchers.reserve(books.vouchers.size() + 4096);
  return s;
}

ImportOutcome importInto(sample_books::Books& books, ImportState& state, const QByteArray& body) {
  std::int64_t& nextMasterId = state.nextMasterId;
  pugi::xml_document doc;
  doc.load_buffer(body.constData(), static_cast<size_t>(body.size()));
  const pugi::xml_node data = doc.child("ENVELOPE").child("BODY").child("IMPORTDATA").child("REQUESTDATA");
  const std::string report = textOf(doc.child("ENVELOPE").child("BODY").child("IMPORTDATA").child("REQUESTDESC"),
                                    "REPORTNAME");
  const std::string companyPart = books.company.guid;

  std::vector<sample_books::Voucher> vouchers;
  std::vector<sample_books::Ledger> ledgers;
  std::vector<sample_books::StockItem> items;
  // Objects are only collected in this block, so a refusal leaves books and state as they were,
  // even when earlier objects of the same body had passed.
  try {
    // Each object is checked against the books as they would be with the ones before it kept.
    for (const pugi::xml_node& message : data.children("TALLYMESSAGE")) {
      for (const pugi::xml_node& node : message.children()) {
        const std::string tag = node.name();
        if (report == "Vouchers" && tag == "VOUCHER") {
          vouchers.push_back(readVoucher(books, state, node));
          // state does not know the ids of this body yet, so a REMOTEID used twice in one request
          // is caught by comparing with the vouchers read before. Empty ids are not compared.
          for (const auto& earlier : vouchers)
            if (&earlier != &vouchers.back() && !earlier.remoteId.empty() && earlier.remoteId == vouchers.back().remoteId)
              throw Refused{QStringLiteral("Voucher with REMOTEID '%1' already exists").arg(q(earlier.remoteId))};
        } else if (report == "All Masters" && tag == "LEDGER") {
          ledgers.push_back(readLedger(books, node));
        } else if (report == "All Masters" && tag == "STOCKITEM") {
          items.push_back(readStockItem(books, node));
        }
      }
    }
  } catch (const Refused& r) {
    return {importResponse({0, 1, 0, 0, r.lineError}), false};
  }
  ImportCounts counts;
  // Masters and vouchers draw on the same two counters, so ids follow the order of the three loops
  // below. masterId must be set before the guid, whose tail is that id in hex: 300 gives
  // "0000012c".
  auto stamp = [&](auto& o) {
    o.masterId = nextMasterId++;
    o.alterId = ++books.lastAlterId;
    o.guid = companyPart + "-" + pad8(o.masterId);
  };
  for (auto& l : ledgers) {
    stamp(l);
    counts.lastMasterId = l.masterId;
    books.ledgers.push_back(std::move(l));
  }
  for (auto& s : items) {
    stamp(s);
    counts.lastMasterId = s.masterId;
    books.stockItems.push_back(std::move(s));
  }
  for (auto& v : vouchers) {
    stamp(v);
    // The id sits above the low 16 bits, which hold 1: masterId 300 gives 300 * 65536 + 1 =
    // 19660801.
    v.voucherKey = v.masterId * 65536 + 1;
    v.voucherRetainKey = v.masterId;
    // Vouchers that bring their own number count too: after 41 vouchers of a type, a blank one
    // becomes "42".
    const std::int64_t ofType = ++state.vouchersOfType[v.voucherType];
    if (v.voucherNumber.empty()) v.voucherNumber = std::to_string(ofType);
    // Has to come after stamp(), which makes the guid, and before the move below, which may empty
    // these fields.
    state.remoteIds.insert(v.remoteId.empty() ? v.guid : v.remoteId);
    counts.lastVoucherId = v.masterId;
    books.vouchers.push_back(std::move(v));
  }
  // The loops moved the elements out but left the vectors their length, so the sizes still tell
  // how many objects were added.
  counts.created = static_cast<int>(ledgers.size() + items.size() + vouchers.size());
  return {importResponse(counts), counts.created > 0};
}

}  // namespace tally_standin
