// The receivables home's read as NDJSON lines: "balance" with the R1 answer, then "prepared" bundles of the
// related reads (the card's plain ageing read and the bill-age read on the ageing day, collections and
// paying slower for the period, the collection priority), each answered by its own route over the same
// synced rows, then "complete" with the whole reply. A failed prepared read is carried as its error.
#include "standins/cloud/ingest/home_money_routes.h"

#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/collection_priority_route.h"
#include "standins/cloud/ingest/receivables_question_routes.h"
#include "standins/http/http_server.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QTimer>
#include <mutex>

namespace cloud_standin {

namespace {

std::string text(const Json& request, const char* key) {
  const auto it = request.find(key);
  return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string earlier(const std::string& a, const std::string& b) { return b < a ? b : a; }

Json item(const char* method, Json request, const std::function<Json(const Json&)>& answer) {
  Json out{{"method", method}, {"request", request}};
  try {
    out["answer"] = answer(request);
  } catch (const std::exception& e) {
    out["error"] = {{"message", e.what()}};
  }
  return out;
}

QByteArray line(const char* type, Json data) {
  QByteArray out = QByteArray::fromStdString(Json{{"type", type}, {"data", std::move(data)}}.dump());
  out.append('\n');
  return out;
}

}  // namespace

void streamReceivablesHome(pg_conn* conn, const Json& request, std::shared_ptr<standin_http::Responder> out,
                           const ReceivablesStreamSwitches& sw, const ReceivablesAgeingSwitches& ageingSw) {
  const std::string company = text(request, "companyGuid"), asOn = text(request, "asOnDate"), from = text(request, "fromDate");
  const auto ageingAsOn = request.find("ageingAsOnDate");
  const std::string ageingDay = ageingAsOn != request.end() && ageingAsOn->is_string() ? ageingAsOn->get<std::string>() : std::string();
  Json balance = receivablesDashboard(conn, request);
  Json& answer = balance["answer"];
  if (sw.otherAsOn) answer["scope"]["as_on"] = "19990101";
  if (sw.outsideCreditOtherCompany) {
    Json& rows = answer["outside_customer_balances"]["totals"]["customer_credit_rows"];
    if (rows.empty()) rows.push_back({{"ledger_guid", "elsewhere"}, {"customer", "Elsewhere"}, {"credit_amount", 1.0}});
    rows[0]["company_guid"] = "another-company";
  }

  // Each part is worked out only once the one before it is on its way: the balance part leaves first.
  using Maker = std::function<QByteArray()>;
  auto makers = std::make_shared<std::vector<Maker>>();
  const QByteArray first = line("balance", balance);
  makers->push_back([first] { return first; });
  if (sw.booksChangedBetweenParts) {
    // The books moved on after the balance part: the server gives up on the rest.
    makers->push_back([] {
      return line("error", {{"status", 409}, {"code", "receivables_changed"},
                            {"message", "The books changed while loading. Please try again."}});
    });
  } else if (!sw.cutAfterBalance) {
    const Json selection{{"company_guid", company}, {"from_date", from}, {"as_on", asOn},
                         {"ageing_as_on", ageingDay.empty() ? Json() : Json(ageingDay)}};
    auto every = std::make_shared<Json>(Json::array());
    const auto bundle = [selection, every](Json items) {
      for (const Json& i : items) every->push_back(i);
      return line("prepared", Json{{"page_id", "receivables.dashboard"}, {"selection", selection}, {"prepared_answers", std::move(items)}});
    };
    const std::string answersFor = sw.otherCompanyPrepared ? "another-company" : company;
    const bool repeated = sw.repeatedKey;
    if (!ageingDay.empty())
      makers->push_back([=] {
        Json ageing = Json::array();
        ageing.push_back(item("getFinalReceivablesAgeing",
                              Json{{"company_guid", answersFor}, {"from_date", earlier(from, ageingDay)}, {"to_date", ageingDay},
                                   {"method", "fifo_adjusted"}, {"clock", "due_date"}},
                              [&](const Json& q) { return receivablesAgeing(conn, q, ageingSw); }));
        if (ageingDay == asOn)
          ageing.push_back(item("getFinalReceivablesAgeing",
                                Json{{"company_guid", company}, {"from_date", earlier(from, asOn)}, {"to_date", asOn},
                                     {"method", "fifo_adjusted"}, {"clock", "bill_date"}, {"ageing_edges", Json::array({30, 60, 90})}},
                                [&](const Json& q) { return receivablesAgeing(conn, q, ageingSw); }));
        if (repeated) ageing.push_back(ageing[0]);
        return bundle(std::move(ageing));
      });
    makers->push_back([=] {
      Json reports = Json::array();
      const Json period{{"company_guid", company}, {"from_date", from}, {"to_date", asOn}};
      reports.push_back(item("getFinalCustomerCollections", period, [&](const Json& q) { return customerCollectionsAnswer(conn, q); }));
      reports.push_back(item("getFinalCustomersPayingSlower", period, [&](const Json& q) { return payingSlowerAnswer(conn, q); }));
      reports.push_back(item("getFinalBusinessQuestionExport",
                             Json{{"report_id", "receivables.collection_priority"}, {"company_guid", company}, {"as_on", asOn},
                                  {"order", "mostMoney"}, {"offset", 0}, {"limit", 1}, {"search", ""}},
                             [&](const Json& q) { return collectionPriority(conn, q); }));
      return bundle(std::move(reports));
    });
    // The whole reply: the answer with every prepared answer again.
    const Json answer = balance["answer"];
    makers->push_back([selection, answer, every] {
      return line("complete", Json{{"page_id", "receivables.dashboard"}, {"selection", selection}, {"answer", answer},
                                   {"prepared_answers", *every}});
    });
  }

  out->beginStream(200, "application/x-ndjson");
  // A part at a time, the event loop sending each before the next is made (after the delay asked, if any).
  auto next = std::make_shared<std::function<void(std::size_t)>>();
  *next = [makers, out, weak = std::weak_ptr<std::function<void(std::size_t)>>(next), delay = sw.partDelayMs](std::size_t i) {
    if (!out->open()) return;
    if (i >= makers->size()) {
      out->endStream();
      return;
    }
    out->writeChunk((*makers)[i]());
    if (const auto self = weak.lock()) {
      QTimer::singleShot(delay, [self, i] { (*self)(i + 1); });
    }
  };
  (*next)(0);
}

}  // namespace cloud_standin
