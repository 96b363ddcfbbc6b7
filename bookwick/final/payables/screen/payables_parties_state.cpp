/*
 * Shows a supplier list from a reply handed over by the opener, without a read of its own. open()
 * parses the reply into in_ once; after that edit() changes the search text and rebuild() calls
 * build(), which lays out in_ narrowed by search_. A tapped row comes back through act() as an
 * index into in_.rows and pushes the supplier's closing page with the same company, day and call
 * route.
 */
#include "final/payables/screen/payables_parties_state.h"

#include "final/payables/payables_words.h"

#include <QJsonDocument>
#include <nlohmann/json.hpp>

namespace pv = payables_view;
namespace pw = payables_words;
namespace pdb = payables_dashboard;

PayablesPartiesState::PayablesPartiesState(QObject* parent) : PayablesReportState(parent) {}

void PayablesPartiesState::open(const QVariantMap& p) {
  companyGuid_ = p.value(QStringLiteral("companyGuid")).toString();
  companyName_ = p.value(QStringLiteral("companyName")).toString();
  call_ = routeOf(p);
  Json reply = Json::object();
  const QVariant given = p.value(QStringLiteral("reply"));
  try {
    if (given.typeId() == QMetaType::QString) reply = json::parse(given.toString().toUtf8());
    else if (given.isValid()) reply = json::parse(QJsonDocument::fromVariant(given).toJson(QJsonDocument::Compact));
  } catch (const std::exception&) {
    // A reply that does not parse becomes an empty object, so the page still opens and is marked
    // Ready below.
    reply = Json::object();
  }
  in_ = pdb::partiesOf(reply, p.value(QStringLiteral("inFavour")).toBool(), companyName_, asOnOf(p));
  search_.clear();
  setShown(true);
  answer_ = payables_pages::Answer::Ready;
  rebuild();
}

void PayablesPartiesState::edit(const QString& key, const QString& text) {
  if (key != u"payables-parties-search") return;
  const QString kept = pdb::searchKey(text);
  // Compared after normalising, so typing a trailing space or changing case causes no rebuild.
  if (kept == search_) return;
  search_ = kept;
  rebuild();
}

pv::Built PayablesPartiesState::build() {
  pv::Layout layout = layout_;
  // The width is reduced on a copy: 390 becomes 358, and 20 stops at 0. Reducing layout_ itself
  // would take another 32 off at every rebuild.
  layout.width = std::max(0.0, layout_.width - 32);
  return pdb::partiesPage(in_, search_, layout);
}

void PayablesPartiesState::act(const QString& name, const QString& arg) {
  if (name != u"open") return;
  bool ok = false;
  const int i = arg.toInt(&ok);
  // The index counts in the full list and not among the search matches; text that is no number, or
  // an index past the end, is ignored.
  if (!ok || i < 0 || size_t(i) >= in_.rows.size()) return;
  const Json& row = in_.rows[size_t(i)];
  services_->push(pv::page_ids::supplierClosing, {{QStringLiteral("companyGuid"), companyGuid_},
                                                  {QStringLiteral("companyName"), companyName_},
                                                  {QStringLiteral("asOn"), in_.date},
                                                  {QStringLiteral("rpc"), QVariant::fromValue(call_)},
                                                  {QStringLiteral("ledgerGuid"), json::textOf(row, "ledger_guid")},
                                                  {QStringLiteral("supplier"), json::textOf(row, "supplier")}});
}
