#pragma once
// The receivables home's one streamed read: the balance part shown as soon as it comes, the prepared answers
// of the related reads kept in the home's own memory for the books epoch they were made for, and the lent
// read function every report the home holds or opens reads through first. UI-free: the screen's state holds
// one and draws from its flags.
#include "core/call_route.h"
#include "core/json.h"
#include "final/receivables/party_ageing_feed.h"

#include <nlohmann/json.hpp>  // the answer is held by value

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class ReceivablesMemoryAnswers;

// What the home's read reaches outside itself; each member's own body is the program's own (the shared cloud
// client's), a test derives and overrides.
class ReceivablesHomeServices {
 public:
  using ChunkAction = std::function<void(const Json&)>;

  ReceivablesHomeServices() = default;
  virtual ~ReceivablesHomeServices() = default;
  ReceivablesHomeServices(const ReceivablesHomeServices&) = delete;
  ReceivablesHomeServices& operator=(const ReceivablesHomeServices&) = delete;

  // The streamed read: arguments, the balance action, the prepared action; gives the whole reply.
  virtual QCoro::Task<Json> prepare(Json args, ChunkAction balance, ChunkAction prepared);
  // The books epoch.
  virtual QString epoch() const;
  // The as-on date service's reference date; none (or a failure) leaves the ageing card without a date.
  // Own: none.
  virtual QCoro::Task<std::optional<QString>> loadAsOn();

  // Where the lent read function sends what the memory does not hold. None: the cloud client.
  CallRoutePtr source;
  // The client waits per part with no total: a trickling server must not hold the page for ever.
  std::chrono::milliseconds readLimit{180'000};
};

using ReceivablesHomeServicesPtr = std::shared_ptr<ReceivablesHomeServices>;


class ReceivablesHomeRead {
 public:
  using ChunkAction = ReceivablesHomeServices::ChunkAction;
  using Services = ReceivablesHomeServices;
  using ServicesPtr = ReceivablesHomeServicesPtr;

  ReceivablesHomeRead(QString companyGuid, QString from, QString asOn, ServicesPtr services = nullptr,
                      std::function<void()> changed = {});
  // Drops every read under way and empties the memory.
  ~ReceivablesHomeRead();
  ReceivablesHomeRead(const ReceivablesHomeRead&) = delete;
  ReceivablesHomeRead& operator=(const ReceivablesHomeRead&) = delete;

  // Never fails outward.
  QCoro::Task<> load();
  // Raises the generation, then loads (pull-to-refresh, the partial note's "Try again").
  QCoro::Task<> refresh();
  // The period picker's answer (none: dismissed).
  QCoro::Task<> datesPicked(std::optional<std::pair<QString, QString>> picked);
  // The screen rebuilt with new arguments: nothing when all three are the same.
  QCoro::Task<> setArguments(QString companyGuid, QString from, QString asOn);

  void showBalances(bool credits, bool searchAll = false, bool ledgerReconciliation = false);
  // Closes the balances list; true when it was open (the system back then keeps the page).
  bool back();
  void setRowsShown(int rows);

  // The chunk's answer map, or FormatError.
  static Json balanceAnswer(const Json& chunk, const QString& companyGuid, const QString& asOn);
  // Lenient readers: a map's copy or {}, a list of maps (a non-map element as {}) or [].
  static Json map(const Json& value);
  static Json rows(const Json& value);

  // The read function lent to every report the home holds or opens.
  CallRoutePtr rpc() const { return rpc_; }
  const ReceivablesMemoryAnswers& memory() const { return *memory_; }

  // Held by pointer: every new answer is a new object, which the party ageing feed goes by.
  const std::shared_ptr<const Json>& answer() const { return answer_; }
  Json totals() const;
  Json outsideBalances() const;
  Json customerTotals() const;
  Json creditRows() const;
  Json debits() const;

  QString companyGuid() const { return companyGuid_; }
  QString from() const { return from_; }
  QString asOn() const { return asOn_; }
  const std::optional<QString>& ageingAsOn() const { return ageingAsOn_; }
  bool loading() const { return loading_; }
  bool failed() const { return failed_; }
  bool partial() const { return partial_; }
  bool settled() const { return settled_; }
  bool preparedAgeing() const { return preparedAgeing_; }
  bool datesChosen() const { return datesChosen_; }
  bool credits() const { return credits_; }
  bool balancesOpen() const { return balancesOpen_; }
  bool searchAll() const { return searchAll_; }
  bool ledgerReconciliation() const { return ledgerReconciliation_; }
  int rowsShown() const { return rowsShown_; }
  quint64 loadToken() const { return token_; }
  quint64 generation() const { return generation_; }
  // Raised by every change; the screen's state listens.
  quint64 changes() const { return changes_; }
  // Emptied by opening and closing the balances list.
  QString searchText;

  // The record for the party ageing detail: the rows the customers card or the whole group's list shows,
  // the same object while the answer is the same, and how far the reads have come.
  PartyAgeingFeed ageingFeed(std::shared_ptr<const bill_age_split::BillAgeSplit> split, bool billAgesLoading,
                             bool billAgesFailed) const;

  // The bill-age split, read beside every load through the lent route; "Try again" runs it alone. Never
  // fails outward: the newest read's outcome is applied, and none computed for books that changed.
  QCoro::Task<> loadBillAges();
  const std::shared_ptr<const bill_age_split::BillAgeSplit>& billAges() const { return split_; }
  bool billAgesLoading() const { return billAgesLoading_; }
  bool billAgesFailed() const { return billAgesFailed_; }
  PartyAgeingFeed ageingFeed() const { return ageingFeed(split_, billAgesLoading_, billAgesFailed_); }

  // Whether a prepared chunk carries the plain ageing read (no band) with an answer.
  static bool carriesPlainAgeing(const Json& chunk);

 private:
  void changed();
  void raiseGeneration();
  QString epochNow() const;

  QString companyGuid_, from_, asOn_;
  ServicesPtr services_;
  std::function<void()> changed_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<ReceivablesMemoryAnswers> memory_;
  CallRoutePtr rpc_;
  std::shared_ptr<const Json> answer_;
  std::optional<QString> ageingAsOn_;
  bool loading_ = true, failed_ = false, partial_ = false, settled_ = false, preparedAgeing_ = false;
  bool datesChosen_ = false, credits_ = false, balancesOpen_ = false, searchAll_ = false;
  bool ledgerReconciliation_ = false;
  int rowsShown_ = 5;
  std::shared_ptr<const bill_age_split::BillAgeSplit> split_;
  bool billAgesLoading_ = false, billAgesFailed_ = false;
  quint64 billAgeReads_ = 0;
  quint64 token_ = 0, generation_ = 0, changes_ = 0;
};
