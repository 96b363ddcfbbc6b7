/*
 * Two collection requests go to Tally one after the other, their replies are parsed and checked as
 * wholes, and the resulting lists go to the snapshot store before the set-up is loaded back. A
 * failure travels upward as a sentence in `refusal`: each stage tests the one below and returns
 * early when that text is not empty. Nothing is parsed until both replies have arrived, and
 * nothing is stored until both have passed, so a bad group reply also holds back good ledgers.
 */
#include "services/gst/gst_ledger_refresh.h"

#include "core/errors.h"
#include "core/log.h"
#include "services/gst/gst_ledger_snapshot_store.h"
#include "services/gst/gst_working_papers.h"
#include "services/tally/tally_request_text.h"

#include <QRegularExpression>
#include <QSet>
#include <pugixml.hpp>

using namespace gst_recon;

namespace {

// The id goes in twice, as the header's ID and as the COLLECTION's NAME, because Tally exports the
// collection the header names and this one is defined inside the request itself. The company name
// passes through `xmlCompanyText`; id, type and fetch are inserted as they are, so they must be
// literals that need no XML escaping.
QString request(const QString& company, const char* id, const char* type, const char* fetch) {
  const QString c = xmlCompanyText(company);
  const QString i = QString::fromLatin1(id);
  return QStringLiteral("<ENVELOPE>\n"
                        "  <HEADER>\n"
                        "    <VERSION>1</VERSION>\n"
                        "    <TALLYREQUEST>Export</TALLYREQUEST>\n"
                        "    <TYPE>Collection</TYPE>\n"
                        "    <ID>") + i + QStringLiteral("</ID>\n"
                        "  </HEADER>\n"
                        "  <BODY>\n"
                        "    <DESC>\n"
                        "      <STATICVARIABLES>\n"
                        "        <SVEXPORTFORMAT>$$SysName:XML</SVEXPORTFORMAT>\n"
                        "        <SVCURRENTCOMPANY>") + c + QStringLiteral("</SVCURRENTCOMPANY>\n"
                        "      </STATICVARIABLES>\n"
                        "      <TDL>\n"
                        "        <TDLMESSAGE>\n"
                        "          <COLLECTION NAME=\"") + i + QStringLiteral("\" ISMODIFY=\"No\">\n"
                        "            <TYPE>") + QLatin1String(type) + QStringLiteral("</TYPE>\n"
                        "            <FETCH>") + QLatin1String(fetch) + QStringLiteral("</FETCH>\n"
                        "          </COLLECTION>\n"
                        "        </TDLMESSAGE>\n"
                        "      </TDL>\n"
                        "    </DESC>\n"
                        "  </BODY>\n"
                        "</ENVELOPE>");
}

// pugixml hands out an empty string for an absent attribute or text, so a missing value arrives
// here as "" and not as a null pointer.
QString text(const pugi::char_t* s) { return gstDropTallyMarks(QString::fromUtf8(s)); }

// The text of the record's first element of that name, at any depth below it.
QString field(const pugi::xml_node& record, const char* name) {
  // The search runs depth first through the descendants and does not test the record itself. An
  // absent element and an empty one both end as an empty string, so callers cannot tell them
  // apart.
  const pugi::xml_node found = record.find_node([name](const pugi::xml_node& n) {
    return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
  });
  return found ? text(found.child_value()) : QString();
}

}  // namespace

// Works on decoded text: the parser has already turned a reference such as &#4; into the character
// itself. Character 4, a space and "Primary" come out as "Primary".
QString gstDropTallyMarks(const QString& value) {
  // The Unicode option widens \s beyond the ASCII blanks, so a no-break space after the mark goes
  // too.
  static const QRegularExpression marks(QStringLiteral("\\x{0004}\\s*"), QRegularExpression::UseUnicodePropertiesOption);
  if (!value.contains(QChar(4))) return value;
  QString out = value;
  out.remove(marks);
  return out;
}

QString gstLedgerMastersRequestXml(const QString& companyName) {
  // The fetch list has to agree with the element names `gstParseTallyMasters` looks up; a field
  // read there but not fetched here would stay blank on the records.
  return request(companyName, "GstLedgerMasters", "Ledger", "NAME, GUID, PARENT, TAXTYPE, GSTDUTYHEAD");
}

QString gstGroupMastersRequestXml(const QString& companyName) {
  // RESERVEDNAME is fetched for groups and not for ledgers, which is why the parser's check on it
  // is limited to the GROUP tag.
  return request(companyName, "GstGroupMasters", "Group", "NAME, GUID, PARENT, RESERVEDNAME");
}

// `masters` is filled on the last step only, so a result holds either a refusal or a complete
// list, never part of one. The checks run from the coarsest to the finest: readable XML, at least
// one record, a guid and a name on each, distinct guids, then fields that were sent but not picked
// up.
GstMastersParse gstParseTallyMasters(const QString& reply, const QString& tag) {
  GstMastersParse out;
  const QByteArray bytes = reply.toUtf8();
  pugi::xml_document doc;
  // parse_ws_pcdata_single keeps a blank text when it is an element's sole content, which is why
  // the checks below trim before testing for emptiness. UTF-8 is stated outright because the bytes
  // come from toUtf8, whatever encoding the reply's XML declaration names.
  const auto parsed = doc.load_buffer(bytes.constData(), size_t(bytes.size()),
                                      pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
  if (!parsed) {
    out.refusal = QStringLiteral("Tally's ") + tag + QStringLiteral(" reply is not readable XML (") +
                  QString::fromUtf8(parsed.description()) + QStringLiteral(" at character ") +
                  QString::number(parsed.offset) + QStringLiteral("), so nothing is saved.");
    return out;
  }
  // Held in a local because the walker keeps a bare pointer into these bytes until the traversal
  // ends.
  const QByteArray tagBytes = tag.toUtf8();
  std::vector<GstTallyMaster> masters;
  // Every element of the tag, in document order; walked without recursion.
  struct Walker final : pugi::xml_tree_walker {
    const char* tag;
    std::vector<pugi::xml_node>* found;
    bool for_each(pugi::xml_node& n) override {
      if (n.type() == pugi::node_element && std::strcmp(n.name(), tag) == 0) found->push_back(n);
      // Returning false would end the whole traversal, so other nodes return true as well.
      return true;
    }
  } walker;
  std::vector<pugi::xml_node> records;
  walker.tag = tagBytes.constData();
  walker.found = &records;
  doc.traverse(walker);
  for (const auto& r : records) {
    GstTallyMaster m;
    // The guid is trimmed because it is the key that later steps compare; the name keeps its outer
    // blanks and is trimmed only for the emptiness test.
    m.guid = field(r, "GUID").trimmed();
    m.name = text(r.attribute("NAME").value());
    m.parentName = field(r, "PARENT");
    m.taxType = field(r, "TAXTYPE");
    m.gstDutyHead = field(r, "GSTDUTYHEAD");
    // Name and reserved name are attributes of the record's own tag, while the other values come
    // from elements below it.
    m.reservedName = text(r.attribute("RESERVEDNAME").value());
    masters.push_back(std::move(m));
  }

  if (masters.empty()) {
    out.refusal = QStringLiteral("Tally returned no ") + tag +
                  QStringLiteral(" records at all. A company with no ledgers and a request Tally did not understand "
                                 "look identical, so nothing is saved until we can tell them apart.");
    return out;
  }
  // Blank guids are turned away before duplicates are counted; otherwise two blank ones would be
  // reported as a shared guid.
  for (const auto& m : masters) {
    if (m.guid.isEmpty()) {
      out.refusal = QStringLiteral("The ") + tag + QStringLiteral(" \"") + m.name +
                    QStringLiteral("\" came back with no GUID. Every decision is keyed on the guid, so a blank one "
                                   "would silently collide with the next.");
      return out;
    }
    if (m.name.trimmed().isEmpty()) {
      out.refusal = QStringLiteral("A ") + tag + QStringLiteral(" came back with no name (guid ") + m.guid + QStringLiteral(").");
      return out;
    }
  }
  QSet<QString> guids;
  for (const auto& m : masters) guids.insert(m.guid);
  const QString count = QString::number(masters.size());
  // The set drops repeats, so 120 records with 119 distinct guids are refused, and the sentence
  // gives both numbers.
  if (guids.size() < int(masters.size())) {
    out.refusal = QStringLiteral("Tally returned ") + count + u' ' + tag + QStringLiteral(" records under ") +
                  QString::number(guids.size()) +
                  QStringLiteral(" distinct guids. Two masters sharing a guid cannot both be decided.");
    return out;
  }
  // Pairs each element name with the member it should have filled, so one loop can compare the raw
  // reply with the parsed records.
  const struct {
    const char* element;
    QString GstTallyMaster::*member;
  } fields[] = {{"GUID", &GstTallyMaster::guid},
                {"PARENT", &GstTallyMaster::parentName},
                {"TAXTYPE", &GstTallyMaster::taxType},
                {"GSTDUTYHEAD", &GstTallyMaster::gstDutyHead}};
  for (const auto& f : fields) {
    // The closing bracket is left out of the search so that a tag carrying attributes is found
    // too. An element absent from the reply is no error, as with TAXTYPE in a group reply. One
    // record with a non-blank value is enough to pass.
    if (!reply.contains(u'<' + QLatin1String(f.element))) continue;
    bool reached = false;
    for (const auto& m : masters) reached |= !(m.*f.member).trimmed().isEmpty();
    if (!reached) {
      out.refusal = u'<' + QLatin1String(f.element) + QStringLiteral("> occurs in Tally's reply and reached none of the ") +
                    count + u' ' + tag +
                    QStringLiteral(" records. The reply is in a shape this reader does not understand, and saving it "
                                   "would blank a field that is actually there.");
      return out;
    }
  }
  // The pattern includes the equals sign and quote because the reserved name is read as an
  // attribute, unlike the fields in the table above.
  if (tag == QLatin1String("GROUP") && reply.contains(QLatin1String("RESERVEDNAME=\""))) {
    bool any = false;
    for (const auto& m : masters) any |= !m.reservedName.trimmed().isEmpty();
    if (!any) {
      out.refusal = QStringLiteral("No group came back with a RESERVEDNAME. Every classification walks the account "
                                   "tree by reserved name, so this reply would leave the tree unreadable.");
      return out;
    }
  }
  out.masters = std::move(masters);
  return out;
}

// The parameters are taken by value so that they live in the coroutine's frame; references to a
// caller's temporaries could dangle once the first await suspends.
QCoro::Task<GstRefreshResult> gstFetchMasters(QString companyName, GstTallySend send) {
  GstRefreshResult out;
  if (companyName.trimmed().isEmpty()) {
    out.refusal = QStringLiteral("No Tally company is selected, so there is nothing to read.");
    co_return out;
  }
  QString ledgerReply, groupReply;
  try {
    // The group request is sent after the ledger reply has arrived. If either send throws, both
    // replies are dropped.
    ledgerReply = co_await send(gstLedgerMastersRequestXml(companyName));
    groupReply = co_await send(gstGroupMastersRequestXml(companyName));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[gst] Tally read failed for \"") + companyName + QStringLiteral("\": ") + errorText(e));
    out.refusal = QStringLiteral("Tally could not be reached while reading \"") + companyName +
                  QStringLiteral("\". Make sure Tally is open with this company loaded, then try again. Nothing was changed.");
    co_return out;
  }
  // Ledgers are parsed first, so when both replies are bad the ledger refusal is the one reported.
  auto ledgers = gstParseTallyMasters(ledgerReply, QStringLiteral("LEDGER"));
  if (!ledgers.refusal.isEmpty()) {
    out.refusal = ledgers.refusal;
    co_return out;
  }
  auto groups = gstParseTallyMasters(groupReply, QStringLiteral("GROUP"));
  if (!groups.refusal.isEmpty()) {
    out.refusal = groups.refusal;
    co_return out;
  }
  out.ledgers = std::move(ledgers.masters);
  out.groups = std::move(groups.masters);
  co_return out;
}

// `papers` is held by reference across several awaits and must outlive the task.
QCoro::Task<GstRefreshReport> gstRefreshLedgerMetadata(QString companyGuid, QString companyName,
                                                       GstServerWorkingPapers& papers, GstTallySend send) {
  GstRefreshReport report;
  // Only the guid is tested here, before Tally is asked; the name is tested in `gstFetchMasters`.
  if (companyGuid.trimmed().isEmpty()) {
    report.refusal = QStringLiteral("No Tally company is selected, so there is nothing to read ledgers for. Nothing was changed.");
    co_return report;
  }
  GstRefreshResult masters = co_await gstFetchMasters(companyName, std::move(send));
  if (!masters.refusal.isEmpty()) {
    report.refusal = masters.refusal;
    co_return report;
  }
  try {
    const auto saved = co_await papers.ledgerSnapshot().replace(companyGuid, std::move(masters.ledgers),
                                                                 std::move(masters.groups), companyName);
    // The store can fail in two ways, an error text in its result or an exception, and both end as
    // a refusal.
    if (!saved.error.isEmpty()) {
      report.refusal = saved.error;
      co_return report;
    }
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[gst] Ledger snapshot save failed: ") + errorText(e));
    report.refusal = QStringLiteral("The ledger details could not be saved. The ones already on file were kept. Please try again.");
    co_return report;
  }
  // The set-up is read back from the server's papers, not built from the lists just sent. By now
  // the snapshot has been replaced, so an empty result means the loading failed, not the save. No
  // try is needed for standard exceptions, as the loader turns them into an empty result.
  report.setup = co_await gstLoadLedgerSetup(companyGuid, papers);
  if (!report.setup)
    report.refusal = QStringLiteral("The ledger details were read from Tally but could not be classified afterwards. "
                                    "Nothing on this screen has changed.");
  co_return report;
}
