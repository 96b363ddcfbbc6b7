/*
 * Shows a payables summary from one answer and passes that answer on when the user goes further.
 * The route is set by open, which then loads; setInputs later replaces the other inputs and loads
 * again only for a new company GUID or date. The card is drawn from in_ and whatever reply is
 * held, and the supplier, info and explore actions do nothing until there is a reply, because each
 * takes content from it.
 */
#include "final/payables/screen/payables_home_summary_state.h"

#include "core/async.h"
#include "final/payables/payables_words.h"
#include "final/payables/screen/payables_info_sheet.h"

#include <nlohmann/json.hpp>

namespace pv = payables_view;
namespace pw = payables_words;
namespace pdb = payables_dashboard;

PayablesHomeSummaryState::PayablesHomeSummaryState(QObject* parent) : PayablesReportState(parent) {}

void PayablesHomeSummaryState::take(const QVariantMap& p) {
  in_.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in_.companyName = p.value(QStringLiteral("companyName")).toString();
  in_.date = asOnOf(p, {"toYmd"});
  in_.fromYmd = p.value(QStringLiteral("fromYmd")).toString();
  in_.toYmd = p.value(QStringLiteral("toYmd")).toString();
  companyGuid_ = in_.companyGuid;
  companyName_ = in_.companyName;
}

void PayablesHomeSummaryState::open(const QVariantMap& p) {
  take(p);
  call_ = routeOf(p);
  setShown(true);
  load();
}

void PayablesHomeSummaryState::setInputs(const QVariantMap& p) {
  // The old pair is copied before take overwrites it. A new company name or fromYmd alone is kept
  // for the next push but causes no read, and the route stays the one open was given.
  const QString company = in_.companyGuid, date = in_.date;
  take(p);
  if (in_.companyGuid == company && in_.date == date) return;
  load();
}

payables_api::PayablesRequest PayablesHomeSummaryState::request() const {
  payables_api::PayablesRequest r;
  r.asOn = in_.date;
  r.companyGuid = in_.companyGuid;
  return r;
}

pv::Built PayablesHomeSummaryState::build() {
  // A static null lets the choice below bind to an existing object, so choosing does not copy the
  // held reply.
  static const Json kNone;
  pv::Layout layout = layout_;
  // A width of 390 leaves 358 for the content, and one below 32 gives 0 rather than a negative
  // width.
  layout.width = std::max(0.0, layout_.width - 32);
  return pdb::homeSummary(in_, answer_, reply_ ? *reply_ : kNone, layout);
}

void PayablesHomeSummaryState::act(const QString& name, const QString& arg) {
  if (name == u"retry") {
    load();
  } else if (name == u"info") {
    if (reply_) launchAndLog(showPayablesInfo(dialogs(), *reply_, QStringLiteral("About payables")), QStringLiteral("[PAYABLES] "));
  } else if (name == u"open") {
    if (!reply_) return;
    // The supplier's name is taken from the matching row, as the tap brings only a GUID; a GUID
    // with no row in owed_rows opens nothing.
    for (const Json& row : pw::payablesRows(&pw::at(*reply_, "owed_rows")))
      if (json::textOf(row, "ledger_guid") == arg) {
        services_->push(pv::page_ids::supplierClosing, {{QStringLiteral("companyGuid"), in_.companyGuid},
                                                        {QStringLiteral("companyName"), in_.companyName},
                                                        {QStringLiteral("asOn"), in_.date},
                                                        {QStringLiteral("rpc"), QVariant::fromValue(call_)},
                                                        {QStringLiteral("ledgerGuid"), arg},
                                                        {QStringLiteral("supplier"), json::textOf(row, "supplier")}});
        return;
      }
  } else if (name == u"explore") {
    if (!reply_) return;
    services_->push(pdb::page_ids::dashboard,
                    {{QStringLiteral("companyGuid"), in_.companyGuid},
                     {QStringLiteral("companyName"), in_.companyName},
                     {QStringLiteral("asOn"), in_.date},
                     {QStringLiteral("fromYmd"), in_.fromYmd},
                     {QStringLiteral("toYmd"), in_.toYmd},
                     {QStringLiteral("rpc"), QVariant::fromValue(call_)},
                     {QStringLiteral("initialAnswer"), QString::fromUtf8(json::dump(*reply_))}});
  }
}
