#include "final/receivables/receivables_home_read.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/receivables/receivables_loaders.h"
#include "services/api/api_client.h"
#include "services/api/fast_json.h"
#include "services/api/receivables_memory_answers.h"
#include "services/api/receivables_overview.h"

namespace {

// Keeps the memory alive for as long as a report holds the lent route: a pushed page may outlive the home.
class HeldLentRoute final : public CallRoute {
 public:
  HeldLentRoute(std::shared_ptr<ReceivablesMemoryAnswers> memory, std::function<QString()> epoch, CallRoutePtr source)
      : memory_(std::move(memory)), route_(*memory_, std::move(epoch), std::move(source)) {}
  QCoro::Task<Json> call(QString name, Json params) const override {
    co_return co_await route_.call(std::move(name), std::move(params));
  }

 private:
  std::shared_ptr<ReceivablesMemoryAnswers> memory_;
  ReceivablesLentRoute route_;
};

}  // namespace

QCoro::Task<Json> ReceivablesHomeServices::prepare(Json args, ChunkAction balance, ChunkAction prepared) {
  return ApiClient::instance().prepareReceivables(std::move(args), std::move(balance), std::move(prepared));
}

QString ReceivablesHomeServices::epoch() const { return ApiClient::instance().receivablesReadEpoch(); }

QCoro::Task<std::optional<QString>> ReceivablesHomeServices::loadAsOn() { co_return std::nullopt; }

ReceivablesHomeRead::ReceivablesHomeRead(QString companyGuid, QString from, QString asOn, ServicesPtr services,
                                         std::function<void()> changed)
    : companyGuid_(std::move(companyGuid)),
      from_(std::move(from)),
      asOn_(std::move(asOn)),
      services_(services ? std::move(services) : std::make_shared<Services>()),
      changed_(std::move(changed)),
      memory_(std::make_shared<ReceivablesMemoryAnswers>()) {
  rpc_ = std::make_shared<HeldLentRoute>(memory_, [services = services_] { return services->epoch(); }, services_->source);
}

ReceivablesHomeRead::~ReceivablesHomeRead() {
  *alive_ = false;
  ++token_;
  memory_->clear();
}

QString ReceivablesHomeRead::epochNow() const { return services_->epoch(); }

void ReceivablesHomeRead::changed() {
  ++changes_;
  if (changed_) changed_();
}

void ReceivablesHomeRead::raiseGeneration() {
  ++generation_;
  changed();
}

Json ReceivablesHomeRead::map(const Json& value) { return value.is_object() ? value : Json::object(); }

Json ReceivablesHomeRead::rows(const Json& value) {
  Json out = Json::array();
  if (!value.is_array()) return out;
  for (const Json& element : value) out.push_back(map(element));
  return out;
}

Json ReceivablesHomeRead::totals() const { return answer_ ? map(answer_->value("company_totals", Json())) : Json::object(); }

Json ReceivablesHomeRead::outsideBalances() const {
  return answer_ ? map(answer_->value("outside_customer_balances", Json())) : Json::object();
}

Json ReceivablesHomeRead::customerTotals() const {
  if (searchAll_ || ledgerReconciliation_) return totals();
  return map(outsideBalances().value("totals", Json()));
}

Json ReceivablesHomeRead::creditRows() const { return rows(customerTotals().value("customer_credit_rows", Json())); }

Json ReceivablesHomeRead::debits() const {
  if (searchAll_ || ledgerReconciliation_) return answer_ ? rows(answer_->value("export_rows", Json())) : Json::array();
  return rows(outsideBalances().value("export_rows", Json()));
}

Json ReceivablesHomeRead::balanceAnswer(const Json& chunk, const QString& companyGuid, const QString& asOn) {
  // Read in place: a chunk of every debtor is half a megabyte, and only the answer is kept.
  static const Json kEmpty = Json::object();
  const auto mapAt = [](const Json& m, const char* key) -> const Json& {
    if (!m.is_object()) return kEmpty;
    const auto it = m.find(key);
    return it != m.end() && it->is_object() ? *it : kEmpty;
  };
  const Json& answer = mapAt(chunk, "answer");
  const Json& scope = mapAt(answer, "scope");
  const Json r1 = Json("R1");
  const Json none;
  const auto at = [&](const Json& m, const char* key) -> const Json& {
    const auto it = m.find(key);
    return it == m.end() ? none : *it;
  };
  if (!json::equals(at(answer, "report_id"), r1) || !json::equals(at(scope, "report_id"), r1) ||
      !json::equals(at(scope, "company_guid"), Json(companyGuid.toStdString())) ||
      !json::equals(at(scope, "as_on"), Json(asOn.toStdString())))
    throw FormatError(QStringLiteral("Receivables scope differs"));
  (void)ReceivablesOverview::fromFinalR1(answer);
  const Json& totals = mapAt(answer, "company_totals");
  const Json& outside = mapAt(answer, "outside_customer_balances");
  const Json& outsideTotals = mapAt(outside, "totals");
  const std::string company = companyGuid.toStdString();
  // A row that is not a map has no company: it fails here as it should.
  for (const auto& [holder, key] : {std::pair{&answer, "export_rows"}, std::pair{&totals, "customer_credit_rows"},
                                    std::pair{&outside, "export_rows"}, std::pair{&outsideTotals, "customer_credit_rows"}}) {
    const Json& list = at(*holder, key);
    if (!list.is_array()) continue;
    for (const Json& row : list) {
      const auto guid = row.is_object() ? row.find("company_guid") : row.end();
      if (!row.is_object() || guid == row.end() || !guid->is_string() || guid->get_ref<const std::string&>() != company)
        throw FormatError(QStringLiteral("Customer company differs"));
    }
  }
  return answer;
}

PartyAgeingFeed ReceivablesHomeRead::ageingFeed(std::shared_ptr<const bill_age_split::BillAgeSplit> split,
                                                bool billAgesLoading, bool billAgesFailed) const {
  std::shared_ptr<const Json> rows;
  if (answer_) {
    const Json* holder = answer_.get();
    if (!(searchAll_ || ledgerReconciliation_)) {
      const auto it = answer_->find("outside_customer_balances");
      holder = it != answer_->end() && it->is_object() ? &*it : nullptr;
    }
    if (holder) {
      const auto it = holder->find("export_rows");
      // Aliasing the held answer: the same answer gives the same rows object.
      if (it != holder->end()) rows = std::shared_ptr<const Json>(answer_, &*it);
    }
  }
  const bool ready = settled_ && !failed_ && !partial_;
  const bool incomplete = settled_ && (failed_ || partial_);
  return PartyAgeingFeed(asOn_, std::move(rows), ready, incomplete, std::move(split), billAgesLoading, billAgesFailed);
}

namespace {

// A member read in place (a prepared piece holds answers of megabytes); null when absent.
const Json& rhrMember(const Json& object, const char* key) {
  static const Json kNull;
  if (!object.is_object()) return kNull;
  const auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

}  // namespace

bool ReceivablesHomeRead::carriesPlainAgeing(const Json& chunk) {
  const Json& items = rhrMember(chunk, "prepared_answers");
  if (!items.is_array()) return false;
  for (const Json& item : items) {
    if (!item.is_object()) continue;
    if (!json::equals(rhrMember(item, "method"), Json("getFinalReceivablesAgeing"))) continue;
    const Json& request = rhrMember(item, "request");
    const bool plain = request.is_null() || (request.is_object() && rhrMember(request, "band").is_null());
    if (plain && rhrMember(item, "answer").is_object()) return true;
  }
  return false;
}

QCoro::Task<> ReceivablesHomeRead::load() {
  const auto alive = alive_;
  const quint64 token = ++token_;
  const QString company = companyGuid_;
  const QString asOn = asOn_;
  const QString epoch = epochNow();
  memory_->useEpoch(epoch);
  memory_->clear();
  loading_ = true;
  failed_ = false;
  answer_.reset();
  rowsShown_ = 5;
  settled_ = false;
  preparedAgeing_ = false;
  partial_ = false;
  changed();
  // The bill-age read asks once the prepared read is under way, so that it waits for the answer the read
  // prepares rather than racing it (the prepared read empties the answers kept, which refuses any read made
  // before it as one of books that changed).
  bool billAgesAsked = false;
  const auto askBillAges = [this, &billAgesAsked] {
    if (std::exchange(billAgesAsked, true)) return;
    launchAndLog(loadBillAges(), QStringLiteral("[RECEIVABLES-BILL-AGES] "));
  };

  std::optional<QString> ageingAsOn;
  if (datesChosen_) {
    ageingAsOn = asOn_;
  } else {
    try {
      const ServicesPtr services = services_;  // kept while it reads
      ageingAsOn = co_await services->loadAsOn();
    } catch (...) {
      ageingAsOn.reset();
    }
  }
  if (!*alive || token_ != token) co_return;

  // The read's actions may still run after it timed out: they apply only while this load is the open one.
  const auto open = std::make_shared<bool>(true);
  try {
    if (epochNow() != epoch) throw RefusalError(QStringLiteral("Books changed while loading"));
    Json request = {{"companyGuid", company.toStdString()},
                    {"asOnDate", asOn.toStdString()},
                    {"fromDate", from_.toStdString()},
                    {"ageingAsOnDate", ageingAsOn ? Json(ageingAsOn->toStdString()) : Json()},
                    {"prepareRelated", true}};
    ageingAsOn_ = ageingAsOn;
    ChunkAction onBalance = [this, alive, token, open, company, asOn, epoch](const Json& chunk) {
      if (!*alive || !*open || token_ != token || epochNow() != epoch) return;
      Json checked = balanceAnswer(chunk, company, asOn);
      answer_ = std::make_shared<const Json>(std::move(checked));
      loading_ = false;
      changed();
    };
    ChunkAction onPrepared = [this, alive, token, open, request, epoch](const Json& chunk) {
      if (!*alive || !*open || token_ != token || epochNow() != epoch) return;
      memory_->merge(chunk, request);
      if (!rhrMember(chunk, "prepared_answers").is_array())
        throw FormatError(QStringLiteral("Incomplete receivables preparation"));
      if (carriesPlainAgeing(chunk)) {
        preparedAgeing_ = true;
        changed();
      }
    };
    const ServicesPtr services = services_;  // kept while the stream runs
    auto preparing = services->prepare(request, onBalance, onPrepared);
    askBillAges();
    Json reply = co_await withTimeout(std::move(preparing), services->readLimit, QStringLiteral("Receivables read took too long"));
    if (!*alive || token_ != token) co_return;
    if (epochNow() != epoch) throw RefusalError(QStringLiteral("Books changed while loading"));
    ageingAsOn_ = ageingAsOn;
    Json checked = balanceAnswer(reply, company, asOn);
    // The whole bundle is tens of megabytes on large books, and only its answer is kept.
    fast_json::releaseAside(std::move(reply));
    if (!*alive || token_ != token) co_return;
    *open = false;
    answer_ = std::make_shared<const Json>(std::move(checked));
    loading_ = false;
    settled_ = true;
    changed();
  } catch (...) {
    *open = false;
    if (!*alive || token_ != token) co_return;
    askBillAges();
    vlog::print(QStringLiteral("[RECEIVABLES-HOME] read failed: ") + errorText(std::current_exception()));
    const bool epochDiffers = epochNow() != epoch;
    failed_ = epochDiffers || !answer_;
    partial_ = !failed_;
    if (epochDiffers) answer_.reset();
    loading_ = false;
    settled_ = true;
    ageingAsOn_.reset();
    changed();
  }
}

QCoro::Task<> ReceivablesHomeRead::loadBillAges() {
  const auto alive = alive_;
  const quint64 token = ++billAgeReads_;
  const QString company = companyGuid_, asOn = asOn_, from = from_;
  const QString epoch = epochNow();
  split_.reset();
  billAgesLoading_ = true;
  billAgesFailed_ = false;
  changed();
  const CallRoutePtr route = rpc_;
  try {
    const Json reply = co_await route->call(QStringLiteral("getFinalReceivablesAgeing"),
                                            bill_age_split::billAgeRequest(company, from, asOn));
    auto split = std::make_shared<const bill_age_split::BillAgeSplit>(
        bill_age_split::BillAgeSplit::parse(reply, asOn, company));
    if (!*alive || billAgeReads_ != token) co_return;
    if (epochNow() != epoch) throw RefusalError(QStringLiteral("Books changed while loading"));
    split_ = std::move(split);
    billAgesLoading_ = false;
    changed();
  } catch (...) {
    if (!*alive || billAgeReads_ != token) co_return;
    billAgesFailed_ = true;
    billAgesLoading_ = false;
    changed();
  }
}

QCoro::Task<> ReceivablesHomeRead::refresh() {
  raiseGeneration();
  co_await load();
}

QCoro::Task<> ReceivablesHomeRead::datesPicked(std::optional<std::pair<QString, QString>> picked) {
  if (!*alive_ || !picked) co_return;
  datesChosen_ = true;
  changed();
  if (picked->first == from_ && picked->second == asOn_) {
    if (ageingAsOn_ == asOn_) co_return;
    raiseGeneration();
    co_await load();
    co_return;
  }
  from_ = picked->first;
  asOn_ = picked->second;
  raiseGeneration();
  co_await load();
}

QCoro::Task<> ReceivablesHomeRead::setArguments(QString companyGuid, QString from, QString asOn) {
  if (companyGuid == companyGuid_ && from == from_ && asOn == asOn_) co_return;
  companyGuid_ = std::move(companyGuid);
  datesChosen_ = false;
  from_ = std::move(from);
  asOn_ = std::move(asOn);
  searchText.clear();
  balancesOpen_ = searchAll_ = ledgerReconciliation_ = false;
  raiseGeneration();
  co_await load();
}

void ReceivablesHomeRead::showBalances(bool credits, bool searchAll, bool ledgerReconciliation) {
  credits_ = credits;
  searchAll_ = searchAll;
  ledgerReconciliation_ = ledgerReconciliation;
  balancesOpen_ = true;
  rowsShown_ = 5;
  searchText.clear();
  changed();
}

bool ReceivablesHomeRead::back() {
  const bool wasOpen = balancesOpen_;
  balancesOpen_ = searchAll_ = ledgerReconciliation_ = false;
  searchText.clear();
  changed();
  return wasOpen;
}

void ReceivablesHomeRead::setRowsShown(int rows) {
  rowsShown_ = rows;
  changed();
}
