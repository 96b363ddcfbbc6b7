/*
 * Asks Tally for its open companies with one XML request and compares the answer with the
 * companies a caller cares about. fetchLoadedCompanies posts the request and turns transport
 * failures into a TallyProbeFailure, and readReply does the same for the content of a reply. Two
 * judgements build on that reading: check is lenient and accepts a match by GUID or by name, while
 * judgeWriteTarget demands both, because it guards a write. No reading is kept between calls, so
 * each call asks Tally again.
 */
#include "services/tally_setup/tally_company_preflight_service.h"

#include <QSet>
#include <QUrl>

#include "core/async.h"
#include "core/errors.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_internal.h"

QString toString(TallyProbeFailure failure) {
  switch (failure) {
    case TallyProbeFailure::none:
      return QStringLiteral("TallyProbeFailure.none");
    case TallyProbeFailure::unreachable:
      return QStringLiteral("TallyProbeFailure.unreachable");
    case TallyProbeFailure::timedOut:
      return QStringLiteral("TallyProbeFailure.timedOut");
    case TallyProbeFailure::notTally:
      return QStringLiteral("TallyProbeFailure.notTally");
    case TallyProbeFailure::badReply:
      return QStringLiteral("TallyProbeFailure.badReply");
  }
  // The switch has no default label, so a compiler that checks enum switches can point out a new
  // enumerator without a text. Only a value outside the enum gets here.
  return {};
}

TallyCompanyPreflightService::TallyCompanyPreflightService(QString tallyUrl, std::chrono::milliseconds timeout,
                                                           std::shared_ptr<TallyTransport> transport)
    : tallyUrl_(std::move(tallyUrl)),
      timeout_(timeout),
      transport_(transport ? std::move(transport) : std::make_shared<NetworkTallyTransport>()) {}

// The reply must be XML because readReply parses it, and the fetched fields must include NAME and
// GUID, the two it reads.
QString TallyCompanyPreflightService::requestText() {
  return QStringLiteral(
      "<ENVELOPE>\n"
      "<HEADER><VERSION>1</VERSION><TALLYREQUEST>Export</TALLYREQUEST><TYPE>Collection</TYPE><ID>CompanyList</ID>"
      "</HEADER>\n"
      "<BODY><DESC><STATICVARIABLES><SVEXPORTFORMAT>$$SysName:XML</SVEXPORTFORMAT></STATICVARIABLES><TDL>"
      "<TDLMESSAGE><COLLECTION NAME=\"CompanyList\" ISMODIFY=\"No\"><TYPE>Company</TYPE><FETCH>*</FETCH>"
      "</COLLECTION></TDLMESSAGE></TDL></DESC></BODY>\n"
      "</ENVELOPE>");
}

namespace {

// The form used for comparing only: " Acme LTD " becomes "acme ltd", while the lists handed to
// callers keep the letter case Tally gave. Spaces inside a name still count.
QString normalize(const QString& text) { return text.trimmed().toLower(); }

// The inner text of the last direct child named `tag` whose trimmed text is not empty, or `fallback`.
QString lastChildText(pugi::xml_node element, const char* tag, QString fallback) {
  // Each non-empty match overwrites the one before, so children "A", "" and "B" give "B". Deeper
  // descendants of the same tag are not looked at.
  for (pugi::xml_node child = element.first_child(); !tally_xml::isNull(child); child = child.next_sibling()) {
    if (!tally_xml::isElement(child) || !tally_xml::nameIs(child, tag)) continue;
    const QString text = tally_xml::innerText(child).trimmed();
    if (!text.isEmpty()) fallback = text;
  }
  return fallback;
}

}  // namespace

// The order of the tests decides the failure: a 404 page that mentions neither word is notTally,
// whereas a 500 reply holding an ENVELOPE is badReply.
TallyProbeReading TallyCompanyPreflightService::readReply(int status, const QByteArray& body) {
  const QString text = TallyService::decodeTally(body);
  // Another program on the port answers too; only a reply that looks like Tally's counts as Tally.
  if (!text.contains(QLatin1String("ENVELOPE")) && !text.toUpper().contains(QLatin1String("TALLY")))
    return {TallyProbeFailure::notTally, {}};
  if (status != 200) return {TallyProbeFailure::badReply, {}};
  try {
    tally_xml::Reply reply;
    if (!tally_xml::tryLoad(reply, text, nullptr)) return {TallyProbeFailure::badReply, {}};
    QList<TallyLoadedCompany> companies;
    QSet<QString> seen;
    auto add = [&](const QString& name, const QString& guid) {
      // Repeats are dropped by GUID and name together, so two companies that share a name but have
      // different GUIDs both stay. judgeWriteTarget relies on this to notice the second one.
      const QString key = normalize(guid) + QLatin1Char('|') + normalize(name);
      if (seen.contains(key)) return;
      seen.insert(key);
      companies.append({name, guid});
    };
    tally_xml::forEachDescendant(reply.doc, "COMPANY", [&](pugi::xml_node company) {
      // The NAME attribute is only the fallback; a non-empty NAME child wins over it.
      const QString name =
          lastChildText(company, "NAME", QString::fromUtf8(company.attribute("NAME").value()).trimmed());
      const QString guid = lastChildText(company, "GUID", QString());
      if (!name.isEmpty() || !guid.isEmpty()) add(name, guid);
    });
    // Tried only when no COMPANY element gave a name or GUID. Entries found this way have an empty
    // GUID, so check can match them by name, but judgeWriteTarget never answers same for them. If
    // this finds nothing either, the reading still succeeds with an empty list.
    if (companies.isEmpty()) {
      tally_xml::forEachDescendant(reply.doc, "NAME", [&](pugi::xml_node node) {
        const QString name = tally_xml::innerText(node).trimmed();
        if (!name.isEmpty()) add(name, QString());
      });
    }
    return {TallyProbeFailure::none, companies};
  } catch (...) {
    return {TallyProbeFailure::badReply, {}};
  }
}

QCoro::Task<TallyProbeReading> TallyCompanyPreflightService::fetchLoadedCompanies() {
  TallyHttpReply reply;
  try {
    // The transport ends the exchange itself at the bound (closing its connection) and reads at most
    // kMaxReplyBytes. The outer wait, a little longer, only guards a transport that ignores its limits.
    const TallyPostLimits limits{timeout_, timeout_, kMaxReplyBytes};
    // With the default time-out the outer wait ends at 5000 + 250 = 5250 ms, which leaves the
    // transport time to report its own time-out first.
    reply = co_await withTimeout(transport_->post(QUrl(tallyUrl_), requestText().toUtf8(), limits),
                                 timeout_ + std::chrono::milliseconds(250),
                                 QStringLiteral("Tally did not answer in time."));
  } catch (const TimeoutError&) {
    co_return TallyProbeReading{TallyProbeFailure::timedOut, {}};
  } catch (const TallyRedirectError&) {
    // Tally never redirects: whatever answered is another program.
    co_return TallyProbeReading{TallyProbeFailure::notTally, {}};
  } catch (const TallyReplyTooLargeError&) {
    co_return TallyProbeReading{TallyProbeFailure::badReply, {}};
  } catch (...) {
    // The specific handlers must stay above this one, which files every remaining failure of the
    // exchange as unreachable.
    co_return TallyProbeReading{TallyProbeFailure::unreachable, {}};
  }
  co_return readReply(reply.status, reply.body);
}

QCoro::Task<PreflightResult> TallyCompanyPreflightService::check(QList<TargetCompany> targets) {
  const TallyProbeReading reading = co_await fetchLoadedCompanies();
  PreflightResult result;
  // All targets count as missing after a failed probe, and tallyReachable stays false, so a caller
  // can tell "not open" from "could not ask".
  if (reading.failure != TallyProbeFailure::none) {
    result.failure = reading.failure;
    result.missing = targets;
    co_return result;
  }
  QSet<QString> names;
  QSet<QString> guids;
  for (const TallyLoadedCompany& c : reading.companies) {
    // A company without a name cannot be matched by name (an empty target name never matches).
    if (!normalize(c.name).isEmpty()) names.insert(normalize(c.name));
    const QString g = normalize(c.guid);
    if (!g.isEmpty()) guids.insert(g);
  }
  for (const TargetCompany& t : targets) {
    const QString g = normalize(t.guid);
    // Either match is enough: a target with the placeholder GUID "_probe_" is found by its name,
    // and a company renamed in Tally is still found by its GUID.
    if ((!g.isEmpty() && guids.contains(g)) || names.contains(normalize(t.name))) {
      result.loaded.append(t);
    } else {
      result.missing.append(t);
    }
  }
  for (const TallyLoadedCompany& c : reading.companies)
    if (!c.name.isEmpty()) result.loadedNames.append(c.name);
  result.loadedCompanies = reading.companies;
  result.tallyReachable = true;
  co_return result;
}

// A failed probe gives unknown and not other, since it says nothing about which company is open.
WriteTargetCheck TallyCompanyPreflightService::judgeWriteTarget(const TallyProbeReading& reading,
                                                                const TargetCompany& target) {
  if (reading.failure != TallyProbeFailure::none)
    return {WriteTargetCheck::Verdict::unknown,
            QStringLiteral("Tally could not be asked which company it has open, so nothing was written.")};
  const QString name = normalize(target.name);
  const QString guid = normalize(target.guid);
  bool found = false;
  for (const TallyLoadedCompany& c : reading.companies) {
    // The loop goes on after a good match, because a second open company of the same name with
    // another GUID must still turn the verdict into other.
    if (normalize(c.name) != name) continue;
    found = true;
    // Two open companies of one name, or one whose GUID Tally did not give, cannot be told apart.
    if (guid.isEmpty() || normalize(c.guid) != guid)
      return {WriteTargetCheck::Verdict::other,
              QStringLiteral("The company open in Tally as \"%1\" is another company than this voucher's (its GUID "
                             "differs), so nothing was written into it.")
                  .arg(target.name.trimmed())};
  }
  // Reached without a match also when the target's GUID is open under a different name, since
  // Tally picks the company to write into by name.
  if (!found)
    return {WriteTargetCheck::Verdict::other,
            QStringLiteral("The company \"%1\" is not open in Tally, so nothing was written.").arg(target.name.trimmed())};
  return {WriteTargetCheck::Verdict::same, {}};
}

// The verdict describes the moment of the probe, so it belongs directly before the write it
// guards.
QCoro::Task<WriteTargetCheck> TallyCompanyPreflightService::checkWriteTarget(TargetCompany target) {
  const TallyProbeReading reading = co_await fetchLoadedCompanies();
  co_return judgeWriteTarget(reading, target);
}
