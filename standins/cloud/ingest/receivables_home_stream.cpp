// The receivables home's read as NDJSON lines: "balance" with the R1 answer, then "prepared" bundles of the
// related reads (the card's plain ageing read and the bill-age read on the ageing day, collections and
// paying slower for the period, the collection priority), each answered by its own route over the same
// synced rows, then "complete" with the whole reply. A failed prepared read is carried as its error; one
// longer than the program keeps of prepared answers is left out.
#include "standins/cloud/ingest/home_money_routes.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/collection_priority_route.h"
#include "standins/cloud/ingest/receivables_question_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "core/json_compact_text.h"
#include "standins/http/http_server.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <algorithm>
#include <QTimer>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace cloud_standin {

std::shared_ptr<const std::set<std::string>> paymentKeysOnDay(const stored_rows::HeldRows& vouchers, const std::string& asOn) {
  if (asOn.size() != 8 || !std::all_of(asOn.begin(), asOn.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
    return nullptr;
  auto keys = std::make_shared<std::set<std::string>>();
  vouchers.each([&](const stored_rows::RowView& r) {
    if (r.text(4) == "Payment" && r.text(2) <= std::string_view(asOn)) keys->emplace(r.text(0));
  });
  return keys;
}

namespace {

std::string text(const Json& request, const char* key) {
  const auto it = request.find(key);
  return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string earlier(const std::string& a, const std::string& b) { return b < a ? b : a; }

constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

// One prepared read's item as text in three parts, the answer's text as the route writes it (or the error)
// between the item's head and its end: an answer of tens of megabytes is not copied to be framed.
// An answer longer than the program's memory of prepared answers holds is left out: the program would read
// it twice over (in its bundle and in the whole reply) only to drop it, and its screen asks for it anyway.
// `answer` is given that length, and gives none for an answer it finds longer.
struct ItemText {
  std::string head, answer, tail;
  bool left() const { return head.empty(); }
};
ItemText itemText(const char* method, const Json& request,
                  const std::function<std::optional<std::string>(const Json&, std::size_t)>& answer, std::size_t capBytes) {
  Json out{{"method", method}, {"request", request}};
  ItemText item;
  try {
    std::optional<std::string> text = answer(request, capBytes);
    if (!text || text->size() > capBytes) return {};
    item.answer = std::move(*text);
  } catch (const std::exception& e) {
    out["error"] = {{"message", e.what()}};
    item.head = out.dump();
    return item;
  }
  item.head = out.dump();
  item.head.pop_back();  // the closing brace, after which the answer goes
  item.head += ",\"answer\":";
  item.tail = "}";
  return item;
}

QByteArray line(const char* type, Json data) {
  QByteArray out = QByteArray::fromStdString(Json{{"type", type}, {"data", std::move(data)}}.dump());
  out.append('\n');
  return out;
}

// A line as pieces sent in turn.
using RhsMaker = std::function<std::vector<QByteArray>()>;

// Every counting voucher of the company (key, id, day, number, type) as the day's book was read with them.
using EveryVoucher = std::function<std::shared_ptr<const stored_rows::HeldRows>()>;


// The company's bill book on the day, read once beside the rest for the balance part, the ageing of the day
// and the collection priority's due-date journeys: each read it for itself, three reads of the whole books
// at once. The same read makes the book paying slower reads (only money naming a bill settling it). The
// debtors' closings on the day, which the balance part and the ageing of the day each read, are read once
// beside it as well. A failed read leaves each to read its own, as it did.
void rhsReadDayBook(pg_conn* conn, const ReceivablesStreamSwitches& sw, const std::string& company, const std::string& asOn,
                    DayBillBook& dayBook, DayBillBook& namedDayBook, DayDebtorClosings& debtorClosings,
                    std::function<void(pg_conn*)>& keepForAgeing, EveryVoucher& everyVoucher) {
  if (!sw.booksChangedBetweenParts && !sw.cutAfterBalance) {
    struct Closings {
      std::optional<std::string> mark;  // the rows' as they were read
      std::shared_ptr<const std::vector<PartyClosing>> parties;
    };
    std::shared_future<Closings> closings;
    auto closingsSide = std::make_shared<stored_rows::SideConnection>(stored_rows::sideConnectionsOf(conn), conn);
    if (closingsSide->conn) {
      closings = std::async(std::launch::async, [side = std::move(closingsSide), company, asOn]() mutable {
                   Closings r;
                   r.mark = stored_rows::standingMark(side->conn);
                   r.parties = std::make_shared<const std::vector<PartyClosing>>(partyClosings(side->conn, company, asOn, "Sundry Debtors"));
                   side.reset();
                   return r;
                 }).share();
      debtorClosings = [closings]() -> std::shared_ptr<const std::vector<PartyClosing>> {
        try {
          return closings.get().parties;
        } catch (const std::exception&) {
          return nullptr;
        }
      };
    }
    auto side = std::make_shared<stored_rows::SideConnection>(stored_rows::sideConnectionsOf(conn), conn);
    if (side->conn) {
      // Each part of the read handed on as it is made: the vouchers once the lines are in (the collection
      // priority and the books' numbers wait on them), then the book the balance part reads, then the other.
      struct Vouchers {
        std::optional<std::string> mark;  // the rows' as the book was read
        // Every counting voucher the book was read with, and of them the Payment vouchers' keys to the day:
        // the collection priority and both ageing asks each read the vouchers again otherwise.
        std::shared_ptr<const stored_rows::HeldRows> rows;
        std::shared_ptr<const std::set<std::string>> payments;
      };
      using Book = std::shared_ptr<const BillBook>;
      const auto vouchersMade = std::make_shared<std::promise<Vouchers>>();
      const auto oldestMade = std::make_shared<std::promise<Book>>();
      const std::shared_future<Vouchers> vouchers = vouchersMade->get_future().share();
      const std::shared_future<Book> oldest = oldestMade->get_future().share();
      const std::shared_future<Book> named =
          std::async(std::launch::async, [side, company, asOn, vouchersMade, oldestMade]() mutable -> Book {
            bool vouchersGiven = false, oldestGiven = false;
            try {
              const std::optional<std::string> mark = stored_rows::standingMark(side->conn);
              BillBook book = BillBook::readBothWaysHandingOn(
                  side->conn, company, asOn, BillBook::kLinesInParts,
                  [&](std::shared_ptr<const stored_rows::HeldRows> rows) {
                    Vouchers v{mark, rows, rows ? paymentKeysOnDay(*rows, asOn) : nullptr};
                    vouchersGiven = true;
                    vouchersMade->set_value(std::move(v));
                  },
                  [&](BillBook&& made) {
                    oldestGiven = true;
                    oldestMade->set_value(std::make_shared<const BillBook>(std::move(made)));
                  });
              side.reset();  // the connection goes back once the books are read
              return std::make_shared<const BillBook>(std::move(book));
            } catch (...) {
              if (!vouchersGiven) vouchersMade->set_exception(std::current_exception());
              if (!oldestGiven) oldestMade->set_exception(std::current_exception());
              throw;
            }
          }).share();
      everyVoucher = [vouchers]() -> std::shared_ptr<const stored_rows::HeldRows> {
        try {
          return vouchers.get().rows;
        } catch (const std::exception&) {
          return nullptr;
        }
      };
      const auto bookOf = [](std::shared_future<Book> read) -> DayBillBook {
        return [read]() -> Book {
          try {
            return read.get();
          } catch (const std::exception&) {
            return nullptr;
          }
        };
      };
      dayBook = bookOf(oldest);
      namedDayBook = bookOf(named);
      keepForAgeing = [vouchers, oldest, closings, company, asOn](pg_conn* on) {
        try {
          const Vouchers& v = vouchers.get();
          if (v.mark) keepAgeingBook(on, company, asOn, true, oldest.get(), *v.mark);
          if (v.mark && v.payments) keepAgeingPayments(on, company, asOn, v.payments, *v.mark);
        } catch (const std::exception&) {
        }
        try {
          if (closings.valid())
            if (const Closings& r = closings.get(); r.mark) keepAgeingDebtorClosings(on, company, asOn, r.parties, *r.mark);
        } catch (const std::exception&) {
        }
      };
    }
  }
}

// The parts after the balance: the prepared reads worked out aside, each part a maker of its pieces.
void rhsPreparedParts(pg_conn* conn, const ReceivablesStreamSwitches& sw, const ReceivablesAgeingSwitches& ageingSw,
                      const std::string& company, const std::string& asOn, const std::string& from,
                      const std::string& ageingDay, const DayBillBook& dayBook, const DayBillBook& namedDayBook,
                      const std::function<void(pg_conn*)>& keepForAgeing, const EveryVoucher& everyVoucher,
                      const std::shared_ptr<Json>& held,
                      const std::shared_ptr<std::vector<RhsMaker>>& makers) {
  if (sw.booksChangedBetweenParts) {
    // The books moved on after the balance part: the server gives up on the rest.
    makers->push_back([] {
      return std::vector<QByteArray>{line("error", {{"status", 409}, {"code", "receivables_changed"},
                                                    {"message", "The books changed while loading. Please try again."}})};
    });
  } else if (!sw.cutAfterBalance) {
    const Json selection{{"company_guid", company}, {"from_date", from}, {"as_on", asOn},
                         {"ageing_as_on", ageingDay.empty() ? Json() : Json(ageingDay)}};
    // Every prepared read is worked out at once, each on a side connection of its own, and written out as
    // its item's text there (the ageing and the collection priority as their routes write them): one after
    // another they took three times the longest, and the "complete" line encoded their answers again.
    using Answer = std::function<std::optional<std::string>(pg_conn*, const Json&, std::size_t)>;
    struct Ask {
      const char* method;
      Json request;
      Answer answer;
    };
    // The items' texts, as one aside read makes them.
    struct Item {
      std::shared_future<std::vector<ItemText>> texts;
      std::size_t at = 0;
      const ItemText& get() const { return texts.get()[at]; }
    };
    // Asks read together go one after another on one side connection: the ageing asks of one day share
    // its bill book, kept with the connection that read it.
    const std::size_t cap = sw.preparedCapBytes;
    const auto aside = [conn, cap](std::vector<Ask> asks, std::function<void(pg_conn*)> first = {}) {
      const std::size_t count = asks.size();
      auto texts = stored_rows::readAside(conn, [asks = std::move(asks), first = std::move(first), cap](pg_conn* side) {
                     if (first) first(side);
                     std::vector<ItemText> out;
                     for (const Ask& a : asks)
                       out.push_back(itemText(a.method, a.request,
                                              [&](const Json& q, std::size_t longest) { return a.answer(side, q, longest); }, cap));
                     return out;
                   }).share();
      std::vector<Item> items;
      for (std::size_t i = 0; i < count; ++i) items.push_back({texts, i});
      return items;
    };
    const auto one = [&aside](const char* method, Json request, Answer answer) {
      return aside({Ask{method, std::move(request), std::move(answer)}}).front();
    };
    const std::string answersFor = sw.otherCompanyPrepared ? "another-company" : company;
    const ReceivablesAgeingSwitches ageingSwitches = ageingSw;
    const Answer ageingAnswer = [ageingSwitches](pg_conn* c, const Json& q, std::size_t) -> std::optional<std::string> {
      return receivablesAgeingText(c, q, ageingSwitches);
    };
    std::vector<Item> ageing, reports;
    if (!ageingDay.empty()) {
      std::vector<Ask> asks{{"getFinalReceivablesAgeing",
                             Json{{"company_guid", answersFor}, {"from_date", earlier(from, ageingDay)}, {"to_date", ageingDay},
                                  {"method", "fifo_adjusted"}, {"clock", "due_date"}},
                             ageingAnswer}};
      if (ageingDay == asOn)
        asks.push_back({"getFinalReceivablesAgeing",
                        Json{{"company_guid", company}, {"from_date", earlier(from, asOn)}, {"to_date", asOn},
                             {"method", "fifo_adjusted"}, {"clock", "bill_date"}, {"ageing_edges", Json::array({30, 60, 90})}},
                        ageingAnswer});
      if (ageingDay == asOn && dayBook) {
        // The ageing of the balance part's day ages the book read once: each ask on a side connection of its
        // own, at once, as each finds the book kept with its connection.
        for (Ask& a : asks) ageing.push_back(aside({std::move(a)}, keepForAgeing).front());
      } else {
        ageing = aside(std::move(asks));
      }
      if (sw.repeatedKey) ageing.push_back(ageing[0]);
    }
    const Json period{{"company_guid", company}, {"from_date", from}, {"to_date", asOn}};
    // Both read the whole books to the day: read once for the two.
    const std::shared_ptr<HomeAnswersShared> shared = homeAnswersShared(namedDayBook, company, everyVoucher);
    reports.push_back(one("getFinalCustomerCollections", period, [shared](pg_conn* c, const Json& q, std::size_t) -> std::optional<std::string> {
      return customerCollectionsAnswerText(c, q, shared.get());
    }));
    reports.push_back(one("getFinalCustomersPayingSlower", period, [shared](pg_conn* c, const Json& q, std::size_t) -> std::optional<std::string> {
      return json::compactText(payingSlowerAnswer(c, q, shared.get()));
    }));
    reports.push_back(one("getFinalBusinessQuestionExport",
                            Json{{"report_id", "receivables.collection_priority"}, {"company_guid", company}, {"as_on", asOn},
                                 {"order", "mostMoney"}, {"offset", 0}, {"limit", 1}, {"search", ""}},
                            [dayBook, namedDayBook, everyVoucher](pg_conn* c, const Json& q, std::size_t longest) {
                              return collectionPriorityTextUpTo(c, q, longest, {}, dayBook, namedDayBook, everyVoucher);
                            }));
    // A line whose list of prepared answers is the items' texts, as the whole line encoded would read.
    const auto withItems = [](const char* type, Json data, const std::vector<Item>& items) {
      data["prepared_answers"] = Json::array();
      std::string head = Json{{"type", type}, {"data", std::move(data)}}.dump();
      const std::string tail = head.substr(head.size() - 3);  // "]}}": the empty list's end and the line's
      head.resize(head.size() - 3);
      std::vector<QByteArray> out{QByteArray::fromStdString(head)};
      bool first = true;
      for (std::size_t i = 0; i < items.size(); ++i) {
        // Views of the texts, which the makers hold for as long as the stream goes.
        const ItemText& item = items[i].get();
        if (item.left()) continue;
        if (!std::exchange(first, false)) out.emplace_back(",", 1);
        for (const std::string* text : {&item.head, &item.answer, &item.tail})
          for (std::size_t at = 0; at < text->size(); at += kPieceBytes)
            out.push_back(QByteArray::fromRawData(text->data() + at, qsizetype(std::min(kPieceBytes, text->size() - at))));
      }
      out.push_back(QByteArray::fromStdString(tail + '\n'));
      return out;
    };
    const Json piece{{"page_id", "receivables.dashboard"}, {"selection", selection}};
    if (!ageing.empty()) makers->push_back([=] { return withItems("prepared", piece, ageing); });
    makers->push_back([=] { return withItems("prepared", piece, reports); });
    // The whole reply: the answer with every prepared answer again.
    std::vector<Item> every = ageing;
    every.insert(every.end(), reports.begin(), reports.end());
    makers->push_back([=] {
      return withItems("complete", Json{{"page_id", "receivables.dashboard"}, {"selection", selection}, {"answer", *held}}, every);
    });
  }

}

// A part at a time, the event loop sending each before the next is made (after the delay asked, if any),
// and a part's pieces one at a time.
void rhsSendParts(std::shared_ptr<standin_http::Responder> out, std::shared_ptr<std::vector<RhsMaker>> makers, int delay) {
  auto next = std::make_shared<std::function<void(std::size_t)>>();
  auto pieces = std::make_shared<std::vector<QByteArray>>();
  auto piece = std::make_shared<std::size_t>(0);
  *next = [makers, out, pieces, piece, weak = std::weak_ptr<std::function<void(std::size_t)>>(next), delay](std::size_t i) {
    if (!out->open()) return;
    if (i >= makers->size()) {
      out->endStream();
      return;
    }
    if (*piece == 0) *pieces = (*makers)[i]();
    if (*piece < pieces->size()) out->writeChunk((*pieces)[(*piece)++]);
    const bool partDone = *piece >= pieces->size();
    if (partDone) {
      pieces->clear();
      *piece = 0;
    }
    if (const auto self = weak.lock()) {
      QTimer::singleShot(partDone ? delay : 0, [self, i, partDone] { (*self)(partDone ? i + 1 : i); });
    }
  };
  (*next)(0);
}

}  // namespace

void streamReceivablesHome(pg_conn* conn, const Json& request, std::shared_ptr<standin_http::Responder> out,
                           const ReceivablesStreamSwitches& sw, const ReceivablesAgeingSwitches& ageingSw) {
  const std::string company = text(request, "companyGuid"), asOn = text(request, "asOnDate"), from = text(request, "fromDate");
  const auto ageingAsOn = request.find("ageingAsOnDate");
  const std::string ageingDay = ageingAsOn != request.end() && ageingAsOn->is_string() ? ageingAsOn->get<std::string>() : std::string();
  // The balance part leaves first; the prepared reads are worked out aside meanwhile.
  // A line as pieces sent in turn: a prepared answer's text of megabytes goes out in slices of itself, the
  // event loop sending each before the next, rather than copied into one line that held the socket while it
  // was made and written.
  auto makers = std::make_shared<std::vector<RhsMaker>>();
  makers->push_back({});  // the balance part's, once it is worked out
  auto held = std::make_shared<Json>();  // the balance answer, for the whole reply
  DayBillBook dayBook, namedDayBook;
  DayDebtorClosings debtorClosings;
  std::function<void(pg_conn*)> keepForAgeing = [](pg_conn*) {};
  EveryVoucher everyVoucher;
  rhsReadDayBook(conn, sw, company, asOn, dayBook, namedDayBook, debtorClosings, keepForAgeing, everyVoucher);
  rhsPreparedParts(conn, sw, ageingSw, company, asOn, from, ageingDay, dayBook, namedDayBook, keepForAgeing, everyVoucher,
                   held, makers);

  Json balance = receivablesDashboard(conn, request, dayBook, debtorClosings);
  Json& answer = balance["answer"];
  if (sw.otherAsOn) answer["scope"]["as_on"] = "19990101";
  if (sw.outsideCreditOtherCompany) {
    Json& rows = answer["outside_customer_balances"]["totals"]["customer_credit_rows"];
    if (rows.empty()) rows.push_back({{"ledger_guid", "elsewhere"}, {"customer", "Elsewhere"}, {"credit_amount", 1.0}});
    rows[0]["company_guid"] = "another-company";
  }

  *held = answer;
  const QByteArray first = line("balance", std::move(balance));
  makers->front() = [first] { return std::vector<QByteArray>{first}; };

  out->beginStream(200, "application/x-ndjson");
  rhsSendParts(out, makers, sw.partDelayMs);
}

}  // namespace cloud_standin
