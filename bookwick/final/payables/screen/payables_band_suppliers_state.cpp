/*
 * Keeps one ageing band's suppliers on show: host properties become in_, request() turns in_ into
 * the call, and build() makes the page from the reply held. Opening, changed host inputs and a
 * chip for another band all read again through load(). A search or a longer list changes only
 * view_ and rebuilds from the same reply. Opening a row hands that supplier's figures and bills to
 * the entries page.
 */
#include "final/payables/screen/payables_band_suppliers_state.h"

#include "core/reply_check.h"
#include "final/payables/payables_words.h"
#include "final/payables/screen/payables_screen_ids.h"

#include <QJsonDocument>
#include <nlohmann/json.hpp>

namespace pp = payables_pages;
namespace pv = payables_view;
namespace pw = payables_words;

namespace {

// Accepts JSON text or a real list. Text that doesn't parse gives an empty array, so a bad value
// costs the chips and not the page. Text that parses to something else, such as an object, is
// returned as it is, so the caller still tests is_array().
Json listOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return Json::array();
  try {
    if (v.typeId() == QMetaType::QString) return v.toString().isEmpty() ? Json::array() : json::parse(v.toString().toUtf8());
    return json::parse(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
  } catch (const std::exception&) {
    return Json::array();
  }
}


}  // namespace

PayablesBandSuppliersState::PayablesBandSuppliersState(QObject* parent) : PayablesReportState(parent) {}

void PayablesBandSuppliersState::take(const QVariantMap& p) {
  in_.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in_.companyName = p.value(QStringLiteral("companyName")).toString();
  in_.asOn = asOnOf(p);
  in_.band = p.value(QStringLiteral("band")).toString();
  if (in_.band.isEmpty()) in_.band = QStringLiteral("0-30");
  in_.method = optionalText(p, "method");
  in_.clock = optionalText(p, "clock");
  in_.words = p.value(QStringLiteral("words")).toString();
  // Needs the band, its 0-30 default and the clock settled first, since the words are derived from
  // them when the host sends none.
  if (in_.words.isEmpty()) in_.words = payables_bands::bandWords(in_.band, Json::object(), in_.clock == u"due_date");
  in_.bands.clear();
  const Json bands = listOf(p.value(QStringLiteral("bands")));
  if (bands.is_array())
    for (const Json& b : bands) {
      if (!b.is_object()) continue;
      // A null line stays nullopt, so the band is kept without a credit-days line and not with the
      // text of a null.
      const Json& line = pw::at(b, "creditDaysLine");
      in_.bands.push_back({json::valueText(pw::at(b, "band")), line.is_null() ? std::nullopt : std::optional<QString>(json::valueText(line)),
                           json::valueText(pw::at(b, "words"))});
    }
  companyGuid_ = in_.companyGuid;
  companyName_ = in_.companyName;
  call_ = routeOf(p);
}

// The leading = keeps an absent method or clock apart from an empty one: absent gives an empty
// string, empty gives "=". Names, words and the band list are left out, so a change in those alone
// doesn't count as new inputs.
QStringList PayablesBandSuppliersState::compared() const {
  return {in_.companyGuid, in_.asOn, in_.band, in_.method ? u'=' + *in_.method : QString(), in_.clock ? u'=' + *in_.clock : QString()};
}

void PayablesBandSuppliersState::open(const QVariantMap& p) {
  take(p);
  // Records what the host gave. A chip later moves in_.band but leaves this alone, so the two may
  // differ.
  given_ = compared();
  view_ = {};
  setShown(true);
  load();
}

void PayablesBandSuppliersState::setInputs(const QVariantMap& p) {
  const auto taken = [&] {
    take(p);
    return compared();
  };
  if (!takeChangedInputs(in_, given_, taken)) return;
  view_.search.clear();
  view_.shown = 20;
  load();
}

payables_api::PayablesRequest PayablesBandSuppliersState::request() const {
  payables_api::PayablesRequest r;
  r.asOn = in_.asOn;
  r.companyGuid = in_.companyGuid;
  r.view = QStringLiteral("entries");
  r.band = in_.band;
  r.method = in_.method;
  r.clock = in_.clock;
  return r;
}

payables_view::Built PayablesBandSuppliersState::build() {
  pv::Layout layout = layout_;
  // Leaves 32 for the sides and stops at zero: 360 gives 328, while 20 gives 0 and not -12.
  layout.width = std::max(0.0, layout_.width - 32);
  return pp::bandSuppliersPage(in_, answer_, reply_ ? *reply_ : Json(), view_, layout);
}

void PayablesBandSuppliersState::edit(const QString& key, const QString& text) {
  if (key != u"payables-band-search") return;
  view_.search = text.trimmed().toLower();
  view_.shown = 20;
  rebuild();
}

void PayablesBandSuppliersState::act(const QString& name, const QString& arg) {
  if (name == u"retry") {
    load();
  } else if (name == u"more") {
    view_.shown += 20;
    rebuild();
  } else if (name == u"chip") {
    // The band already on show isn't read again, and a band outside in_.bands does nothing. A real
    // move takes band and words together and clears the search and list length.
    if (arg == in_.band) return;
    for (const payables_bands::BandChoice& c : in_.bands)
      if (c.band == arg) {
        in_.band = c.band;
        in_.words = c.words;
        view_ = {};
        load();
        return;
      }
  } else if (name == u"openRow") {
    if (!reply_) return;
    const std::vector<Json> rows = pp::bandRows(*reply_);
    // The index counts rows as bandRows() gives them for the whole reply, not as a search narrows
    // them. A negative index wraps to a huge size_t and fails the bounds check.
    const size_t i = size_t(arg.toLongLong());
    if (i >= rows.size()) return;
    const Json& row = rows[i];
    QVariantMap p{{QStringLiteral("companyGuid"), in_.companyGuid}, {QStringLiteral("companyName"), in_.companyName},
                  {QStringLiteral("asOn"), in_.asOn}, {QStringLiteral("band"), in_.band}, {QStringLiteral("words"), in_.words},
                  {QStringLiteral("ledgerGuid"), json::valueText(pw::at(row, "ledger_guid"))},
                  {QStringLiteral("supplier"), json::valueText(pw::at(row, "supplier"))},
                  {QStringLiteral("rpc"), QVariant::fromValue(call_)}, {QStringLiteral("showSupplierAgeing"), true},
                  {QStringLiteral("givenAmount"), QString::fromUtf8(json::dump(pw::at(row, "amount")))},
                  {QStringLiteral("givenBillCount"), QString::fromUtf8(json::dump(pw::at(row, "bill_count")))},
                  {QStringLiteral("settled"), pw::at(row, "settled") == true}};
    if (in_.method) p.insert(QStringLiteral("method"), *in_.method);
    if (in_.clock) p.insert(QStringLiteral("clock"), *in_.clock);
    if (pw::at(row, "note").is_string()) p.insert(QStringLiteral("note"), json::valueText(pw::at(row, "note")));
    if (pw::at(row, "bills").is_array())
      p.insert(QStringLiteral("givenRows"), QString::fromUtf8(json::dump(Json(pw::payablesRows(pw::at(row, "bills"))))));
    services_->push(ScreenIds::payablesEntries, p);
  }
}
