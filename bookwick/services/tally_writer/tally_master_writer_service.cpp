/*
 * Finds a ledger or stock item by name, imports it when the lookup gives nothing, and confirms the
 * import with a second lookup. ensure drives the sequence: both requests are built first, each
 * goes out through postText, and the replies are judged by parseFound and parseImportReply.
 * postText folds transport failures into MasterUnreachable, which ensure turns into an outcome and
 * find lets through to its caller. The building and parsing functions are static and keep no state
 * between calls.
 */
#include "services/tally_writer/tally_master_writer_service.h"

#include "core/errors.h"
#include "services/tally/tally_request_text.h"
#include "services/tally/tally_service.h"
#include "services/tally_writer/tally_import_xml.h"
#include "services/tally_writer/tally_xml_read.h"

#include <cstring>

namespace tally_writer {

// Carries the message of an unreachable Tally from a post up to ensure.
class MasterUnreachable : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

namespace {

// This tag serves both directions: buildCreateXml writes the element under it and parseFound
// searches the reply for it. The find request uses the spaced form from subtypeOf instead.
QString tagOf(const QueueNewMaster& m) { return m.isLedger() ? QStringLiteral("LEDGER") : QStringLiteral("STOCKITEM"); }
QString subtypeOf(const QueueNewMaster& m) { return m.isLedger() ? QStringLiteral("Ledger") : QStringLiteral("Stock Item"); }

// The shortest plain decimal that reads back the same: a whole rate has no decimals, no rate has an
// exponent, and no rate goes through an integer it could overflow.
QString gstRateText(double rate) { return QString::number(rate, 'f', QLocale::FloatingPointShortest); }

// Only an absent value leaves the element out; a present but empty one still writes an empty
// element.
void optionalText(XmlElement& e, const QString& tag, const std::optional<QString>& value) {
  if (value) e.text(tag, *value);
}

const QString kNameRefused = QStringLiteral("Tally cannot take this name.");

// The name as Tally keeps it: the NAME element (in its NAME.LIST or directly below), whose text keeps every
// character; the NAME attribute only when there is none, as XML turns a tab or line break in it to a space.
QString storedName(const pugi::xml_node& master) {
  // A missing NAME.LIST gives a null node whose child is null as well, so the chain needs no
  // check. Only the first NAME in the list is read; further names there are not compared.
  pugi::xml_node element = master.child("NAME.LIST").child("NAME");
  if (!element) element = master.child("NAME");
  if (element) return xml_read::innerText(element);
  return QString::fromUtf8(master.attribute("NAME").value());
}

}  // namespace

QString masterOutcomeText(MasterOutcome outcome) {
  switch (outcome) {
    case MasterOutcome::alreadyInTally:
      return QStringLiteral("MasterOutcome.alreadyInTally");
    case MasterOutcome::created:
      return QStringLiteral("MasterOutcome.created");
    case MasterOutcome::refused:
      return QStringLiteral("MasterOutcome.refused");
    case MasterOutcome::unreachable:
      return QStringLiteral("MasterOutcome.unreachable");
  }
  // Reached only for a value outside the enumeration. With no default case, a compiler can point
  // out an enumerator added later without a text.
  return {};
}

TallyMasterWriterService::TallyMasterWriterService(TallyWriterOptions options) : post_(std::move(options)) {}

QString TallyMasterWriterService::buildFindXml(const QString& companyName, const QueueNewMaster& master) {
  // NUL is removed here as it is in the create request, so both requests ask for the same name.
  const QString name = xmlCompanyText(QString(master.name).remove(QChar(u'\0')));
  const QString company = xmlCompanyText(companyName);
  QString t;
  t += QStringLiteral("<ENVELOPE>\n");
  t += QStringLiteral("  <HEADER>\n");
  t += QStringLiteral("    <VERSION>1</VERSION>\n");
  t += QStringLiteral("    <TALLYREQUEST>Export</TALLYREQUEST>\n");
  t += QStringLiteral("    <TYPE>Object</TYPE>\n");
  t += QStringLiteral("    <SUBTYPE>%1</SUBTYPE>\n").arg(subtypeOf(master));
  t += QStringLiteral("    <ID TYPE=\"Name\">%1</ID>\n").arg(name);
  t += QStringLiteral("  </HEADER>\n");
  t += QStringLiteral("  <BODY>\n");
  t += QStringLiteral("    <DESC>\n");
  t += QStringLiteral("      <STATICVARIABLES>\n");
  t += QStringLiteral("        <SVCURRENTCOMPANY>%1</SVCURRENTCOMPANY>\n").arg(company);
  t += QStringLiteral("        <SVEXPORTFORMAT>$$SysName:XML</SVEXPORTFORMAT>\n");
  t += QStringLiteral("      </STATICVARIABLES>\n");
  t += QStringLiteral("      <FETCHLIST>\n");
  // parseFound needs both fetched fields: the name to compare and the GUID to return.
  t += QStringLiteral("        <FETCH>Name</FETCH>\n");
  t += QStringLiteral("        <FETCH>GUID</FETCH>\n");
  t += QStringLiteral("      </FETCHLIST>\n");
  t += QStringLiteral("    </DESC>\n");
  t += QStringLiteral("  </BODY>\n");
  t += QStringLiteral("</ENVELOPE>\n");
  return t;
}

std::optional<QString> TallyMasterWriterService::parseFound(const QString& reply, const QueueNewMaster& master) {
  QString cleaned = reply;
  // U+0004 is not a legal XML 1.0 character, raw or as a reference, so both forms are taken out
  // before parsing.
  cleaned.remove(QStringLiteral("&#4;")).remove(QChar(u'\u0004'));
  pugi::xml_document doc;
  if (!xml_read::load(doc, cleaned)) return std::nullopt;
  const QByteArray tag = tagOf(master).toLatin1();
  const QString wanted = master.name.trimmed();
  for (pugi::xml_node n = xml_read::firstElement(doc, tag.constData()); n;) {
    const QString name = storedName(n).trimmed();
    const QString guid = xml_read::innerText(n.child("GUID")).trimmed();
    // Case and outer spaces are ignored but inner spacing counts: "acme ltd" matches "ACME LTD",
    // not "ACME  LTD". A match without a GUID is passed over and the search goes on.
    if (!guid.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0) return guid;
    // The next element of that name in document order, past this one's own subtree.
    pugi::xml_node next;
    // Looks through the later siblings at this level, then climbs to the parent and does the same
    // there. With two messages holding one ledger each, the first ledger has no sibling, the climb
    // reaches its message, and the search inside the next message finds the second ledger.
    // Climbing past the root leaves next empty, which ends the outer loop.
    for (pugi::xml_node at = n; at && !next; at = at.parent()) {
      for (pugi::xml_node s = at.next_sibling(); s && !next; s = s.next_sibling()) {
        if (s.type() != pugi::node_element) continue;
        next = std::strcmp(s.name(), tag.constData()) == 0 ? s : xml_read::firstElement(s, tag.constData());
      }
    }
    n = next;
  }
  return std::nullopt;
}

QString TallyMasterWriterService::buildCreateXml(const QString& companyName, const QueueNewMaster& m) {
  // The name keeps its spaces exactly (an identity element), so the lookup that follows finds it.
  xmlCompanyText(companyName);
  // Called only for the refusal it can throw; the returned text is dropped because the tree does
  // its own escaping.
  xmlCompanyText(m.name);
  XmlElement envelope(QStringLiteral("ENVELOPE"));
  envelope.child(QStringLiteral("HEADER")).text(QStringLiteral("TALLYREQUEST"), QStringLiteral("Import Data"));
  XmlElement& import = envelope.child(QStringLiteral("BODY")).child(QStringLiteral("IMPORTDATA"));
  XmlElement& desc = import.child(QStringLiteral("REQUESTDESC"));
  desc.text(QStringLiteral("REPORTNAME"), QStringLiteral("All Masters"));
  desc.child(QStringLiteral("STATICVARIABLES")).text(QStringLiteral("SVCURRENTCOMPANY"), companyName);
  XmlElement& o = import.child(QStringLiteral("REQUESTDATA")).child(QStringLiteral("TALLYMESSAGE")).child(tagOf(m));
  // The name goes in twice, as this attribute and as the NAME element below. The element keeps its
  // white space because NAME is one of the preserved tags.
  o.attr(QStringLiteral("NAME"), QString(m.name).remove(QChar(u'\0'))).attr(QStringLiteral("ACTION"), QStringLiteral("Create"));
  o.child(QStringLiteral("NAME.LIST")).attr(QStringLiteral("TYPE"), QStringLiteral("String")).text(QStringLiteral("NAME"), m.name);
  if (m.isLedger()) {
    optionalText(o, QStringLiteral("PARENT"), m.parent);
    // Three states: an absent flag writes nothing, while false writes an explicit "No".
    if (m.billWise) o.text(QStringLiteral("ISBILLWISEON"), *m.billWise ? QStringLiteral("Yes") : QStringLiteral("No"));
    optionalText(o, QStringLiteral("INCOMETAXNUMBER"), m.pan);
    // Registration details depend on the GSTIN alone, so a ledger without one gets no registration
    // type either.
    if (m.gstin) {
      XmlElement& g = o.child(QStringLiteral("LEDGSTREGDETAILS.LIST"));
      optionalText(g, QStringLiteral("APPLICABLEFROM"), m.applicableFrom);
      g.text(QStringLiteral("GSTREGISTRATIONTYPE"), QStringLiteral("Regular"));
      optionalText(g, QStringLiteral("PLACEOFSUPPLY"), m.state);
      g.text(QStringLiteral("GSTIN"), *m.gstin);
    }
    // Independent of the GSTIN: a ledger with only a state still gets its mailing details, and one
    // without a state gets none.
    if (m.state) {
      XmlElement& a = o.child(QStringLiteral("LEDMAILINGDETAILS.LIST"));
      optionalText(a, QStringLiteral("APPLICABLEFROM"), m.applicableFrom);
      a.text(QStringLiteral("MAILINGNAME"), m.name);
      a.text(QStringLiteral("STATE"), *m.state);
      a.text(QStringLiteral("COUNTRY"), QStringLiteral("India"));
    }
  } else {
    optionalText(o, QStringLiteral("PARENT"), m.parent);
    optionalText(o, QStringLiteral("BASEUNITS"), m.unit);
    o.text(QStringLiteral("GSTTYPEOFSUPPLY"), m.isService ? QStringLiteral("Services") : QStringLiteral("Goods"));
    if (m.hsn) {
      XmlElement& h = o.child(QStringLiteral("HSNDETAILS.LIST"));
      optionalText(h, QStringLiteral("APPLICABLEFROM"), m.applicableFrom);
      h.text(QStringLiteral("HSNCODE"), *m.hsn);
      h.text(QStringLiteral("SRCOFHSNDETAILS"), QStringLiteral("Specify Details Here"));
    }
    // A missing or zero rate writes no GST details at all, rather than a rate of 0.
    if (m.gstRate && *m.gstRate > 0) {
      XmlElement& g = o.child(QStringLiteral("GSTDETAILS.LIST"));
      optionalText(g, QStringLiteral("APPLICABLEFROM"), m.applicableFrom);
      g.text(QStringLiteral("TAXABILITY"), QStringLiteral("Taxable"));
      g.text(QStringLiteral("SRCOFGSTDETAILS"), QStringLiteral("Specify Details Here"));
      XmlElement& s = g.child(QStringLiteral("STATEWISEDETAILS.LIST"));
      // U+0004 marks one of Tally's built-in values, here the entry for any state. It is not white
      // space, so normalising keeps it and the space after it.
      s.text(QStringLiteral("STATENAME"), QStringLiteral("\u0004 Any"));
      // Central and state tax each take half and integrated tax the whole: 18 gives 9, 9 and 18,
      // and 5 gives 2.5, 2.5 and 5.
      const double half = *m.gstRate / 2;
      const std::pair<QString, double> heads[] = {
          {QStringLiteral("CGST"), half}, {QStringLiteral("SGST/UTGST"), half}, {QStringLiteral("IGST"), *m.gstRate}};
      for (const auto& [head, rate] : heads) {
        XmlElement& r = s.child(QStringLiteral("RATEDETAILS.LIST"));
        r.text(QStringLiteral("GSTRATEDUTYHEAD"), head);
        r.text(QStringLiteral("GSTRATEVALUATIONTYPE"), QStringLiteral("Based on Value"));
        r.text(QStringLiteral("GSTRATE"), gstRateText(rate));
      }
    }
  }
  QString out = envelope.element();
  // The printer writes U+0004 in hex; this turns it into the decimal form. A name that literally
  // contains "&#x4;" is not touched, because its ampersand has already become "&amp;".
  out.replace(QStringLiteral("&#x4;"), QStringLiteral("&#4;"))
      .replace(QStringLiteral("&#x04;"), QStringLiteral("&#4;"))
      .replace(QChar(u'\u0004'), QStringLiteral("&#4;"));
  return out;
}

std::optional<QString> TallyMasterWriterService::parseImportReply(const QString& reply) {
  pugi::xml_document doc;
  if (!xml_read::load(doc, reply))
    return QStringLiteral("Tally sent back a reply that could not be read.");
  // A missing element and one that is not a number both count as 0.
  auto count = [&doc](const char* name) {
    bool ok = false;
    const qint64 n = xml_read::innerText(xml_read::firstElement(doc, name)).trimmed().toLongLong(&ok);
    return ok ? n : 0;
  };
  const qint64 created = count("CREATED");
  // Asked separately because count would read a garbled ERRORS as 0 and let the reply pass for a
  // success.
  if (xml_read::unreadableCount(doc, "ERRORS")) return QStringLiteral("Tally sent back a reply that could not be read.");
  const qint64 errors = count("ERRORS");
  const QString lineError = xml_read::innerText(xml_read::firstElement(doc, "LINEERROR")).trimmed();
  // All three signs must agree. CREATED 1 with ERRORS 0 still fails when a LINEERROR has text, and
  // that text is then the reason given.
  if (created >= 1 && errors == 0 && lineError.isEmpty()) return std::nullopt;
  if (!lineError.isEmpty()) return lineError;
  // Covers a reply with nothing created and no error reported, such as CREATED 0 and ERRORS 0.
  if (errors < 1) return QStringLiteral("Tally did not create it.");
  return QStringLiteral("Tally returned %1 error(s).").arg(errors);
}

// The request is taken by value so that it lives in the coroutine's frame while the post is
// suspended.
QCoro::Task<QString> TallyMasterWriterService::postText(QString request) {
  TallyHttpReply reply;
  try {
    reply = co_await post_.post(request);
  } catch (const HttpStatusError& e) {
    throw MasterUnreachable(QStringLiteral("HTTP %1").arg(e.status()));
  } catch (const TallyReplyTooLargeError& e) {
    throw MasterUnreachable(e.userMessage());
  } catch (const FormatError&) {
    // Passed on unchanged ahead of the general handler below, so it is not reported as an
    // unreachable Tally; ensure does not catch it either.
    throw;
  } catch (const VelmoraError& e) {
    throw MasterUnreachable(QStringLiteral("Network error: ") + e.userMessage());
  }
  // A reply can also come back normally with another status; its body is not decoded.
  if (reply.status != 200) throw MasterUnreachable(QStringLiteral("HTTP %1").arg(reply.status));
  co_return TallyWriterPost::decode(reply);
}

QCoro::Task<std::optional<QString>> TallyMasterWriterService::find(QString companyName, QueueNewMaster master) {
  // A refused name is not caught here as it is in ensure, so it reaches whoever awaits the task.
  QString request = buildFindXml(companyName, master);
  const QString reply = co_await postText(std::move(request));
  co_return parseFound(reply, master);
}

QCoro::Task<MasterResult> TallyMasterWriterService::ensure(QString companyName, QueueNewMaster master) {
  QString findXml;
  QString createXml;
  try {
    // Both requests are built before the first post, so a name that cannot be carried is refused
    // without any traffic.
    findXml = buildFindXml(companyName, master);
    createXml = buildCreateXml(companyName, master);
  } catch (const RefusalError&) {
    co_return MasterResult{MasterOutcome::refused, std::nullopt, kNameRefused};
  }
  try {
    const QString found = co_await postText(findXml);
    // An existing master ends the work here: nothing is imported and its details are not compared
    // with the wanted ones.
    if (auto guid = parseFound(found, master)) co_return MasterResult{MasterOutcome::alreadyInTally, guid, std::nullopt};
    const QString created = co_await postText(createXml);
    if (auto reason = parseImportReply(created)) co_return MasterResult{MasterOutcome::refused, std::nullopt, reason};
    // The import reply yields only success or a reason, so the GUID has to come from asking again
    // with the same request.
    const QString again = co_await postText(findXml);
    if (auto guid = parseFound(again, master)) co_return MasterResult{MasterOutcome::created, guid, std::nullopt};
    co_return MasterResult{MasterOutcome::refused, std::nullopt,
                           QStringLiteral("Tally answered that it was created, but it cannot be found by its name.")};
  } catch (const MasterUnreachable& e) {
    // Can come from any of the three posts, so this outcome does not tell whether the create
    // reached Tally. If it did, the first lookup of a repeated ensure can find the master.
    co_return MasterResult{MasterOutcome::unreachable, std::nullopt, e.userMessage()};
  }
}

}  // namespace tally_writer
