/*
 * Drives a page of ageing entries from rows its opener hands over or from a read of its own. Both
 * open and setInputs go through take, which turns loose properties into in_ and sets the company
 * and route used later; compared then yields the values by which a change of inputs is judged.
 * Handed rows go to showReply as if they were an answer, otherwise load runs, and build draws from
 * in_ and the reply held.
 */
#include "final/payables/screen/payables_entries_state.h"

#include "final/payables/payables_words.h"
#include "final/payables/screen/payables_screen_ids.h"

#include <nlohmann/json.hpp>

namespace pp = payables_pages;
namespace pv = payables_view;

namespace {

// Text is tried as JSON first, so "1250" becomes a number and "[]" an array, while text that does
// not parse, such as "n/a", stays a string.
Json valueOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return nullptr;
  if (v.typeId() == QMetaType::QString) {
    try {
      return json::parse(v.toString().toUtf8());
    } catch (const std::exception&) {
      return json::fromQString(v.toString());
    }
  }
  if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) return std::int64_t(v.toLongLong());
  if (v.typeId() == QMetaType::Double) return v.toDouble();
  return nullptr;
}

}  // namespace

PayablesEntriesState::PayablesEntriesState(QObject* parent) : PayablesReportState(parent) {}

void PayablesEntriesState::take(const QVariantMap& p) {
  in_.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in_.companyName = p.value(QStringLiteral("companyName")).toString();
  in_.asOn = asOnOf(p);
  in_.band = p.value(QStringLiteral("band")).toString();
  if (in_.band.isEmpty()) in_.band = QStringLiteral("0-30");
  in_.ledger = optionalText(p, "ledgerGuid");
  in_.supplier = optionalText(p, "supplier");
  in_.method = optionalText(p, "method");
  in_.clock = optionalText(p, "clock");
  in_.note = optionalText(p, "note");
  in_.words = p.value(QStringLiteral("words")).toString();
  // Band and clock must be set by now, since the default wording is made from both.
  if (in_.words.isEmpty()) in_.words = payables_bands::bandWords(in_.band, Json::object(), in_.clock == u"due_date");
  in_.showSupplierAgeing = p.value(QStringLiteral("showSupplierAgeing")).toBool();
  in_.settled = p.value(QStringLiteral("settled")).toBool();
  const Json given = valueOf(p.value(QStringLiteral("givenRows")));
  // An empty array still counts as handed over and is shown without a read; a value that is not an
  // array means no rows were given.
  in_.givenRows = given.is_array() ? std::optional<Json>(given) : std::nullopt;
  in_.givenAmount = valueOf(p.value(QStringLiteral("givenAmount")));
  in_.givenBillCount = valueOf(p.value(QStringLiteral("givenBillCount")));
  companyGuid_ = in_.companyGuid;
  companyName_ = in_.companyName;
  call_ = routeOf(p);
}

QStringList PayablesEntriesState::compared() const {
  // The leading "=" keeps an unset value apart from one set to empty text: they become "" and "=",
  // so a change between them is seen.
  const auto opt = [](const std::optional<QString>& v) { return v ? u'=' + *v : QString(); };
  return {in_.companyGuid, in_.asOn, opt(in_.ledger), in_.band, opt(in_.method), opt(in_.clock)};
}

void PayablesEntriesState::open(const QVariantMap& p) {
  take(p);
  given_ = compared();
  setShown(true);
  if (in_.givenRows) showReply(pp::handedOver(in_));
  else load();
}

void PayablesEntriesState::setInputs(const QVariantMap& p) {
  const auto taken = [&] {
    take(p);
    return compared();
  };
  const std::optional<pp::EntriesInputs> had = takeChangedInputs(in_, given_, taken);
  if (!had) return;
  // Rows equal to the earlier ones are not new: if the band changes while givenRows stays the
  // same, the page reads rather than show the old band's list.
  const bool newList = in_.givenRows && !(had->givenRows && json::equals(*had->givenRows, *in_.givenRows));
  if (newList) showReply(pp::handedOver(in_));
  else load();
}

payables_api::PayablesRequest PayablesEntriesState::request() const {
  payables_api::PayablesRequest r;
  r.asOn = in_.asOn;
  r.companyGuid = in_.companyGuid;
  r.ledgerGuid = in_.ledger;
  r.view = QStringLiteral("entries");
  r.band = in_.band;
  r.method = in_.method;
  r.clock = in_.clock;
  return r;
}

payables_view::Built PayablesEntriesState::build() {
  pv::Layout layout = layout_;
  layout.width = std::max(0.0, layout_.width - 32);
  return pp::entriesPage(in_, answer_, reply_ ? *reply_ : Json(), layout);
}

void PayablesEntriesState::act(const QString& name, const QString&) {
  if (name == u"retry") {
    load();
  } else if (name == u"supplierAgeing" && in_.ledger) {
    QVariantMap p{{QStringLiteral("companyGuid"), in_.companyGuid}, {QStringLiteral("companyName"), in_.companyName},
                  {QStringLiteral("asOn"), in_.asOn}, {QStringLiteral("ledgerGuid"), *in_.ledger},
                  {QStringLiteral("supplier"), in_.supplier.value_or(QString())}, {QStringLiteral("rpc"), QVariant::fromValue(call_)}};
    // Method and clock are passed on only when set, so an unset one stays absent from the opened
    // page's properties.
    if (in_.method) p.insert(QStringLiteral("method"), *in_.method);
    if (in_.clock) p.insert(QStringLiteral("clock"), *in_.clock);
    services_->push(ScreenIds::payablesAgeing, p);
  }
}
