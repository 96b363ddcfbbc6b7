#pragma once
// The item snapshot page's reads, as a plain object its screen state drives: the first read and any read after
// a failure fetch the whole snapshot; a later change re-reads only the section it touches and merges it into the
// snapshot shown while the cut of the books holds. A token drops every reply but the latest read's; a batch
// search waits 300 ms on the injectable clock after its last key.
#include "final/stock_snapshot/stock_snapshot_api.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class StockSnapshotReads {
 public:
  struct Page {
    QString companyGuid, itemGuid;
    std::optional<QString> asOnDate;
    QString focus;
    StockSnapshotApi api;
  };
  // `changed` runs whenever the data, busy or failed flags change; `openVoucher` gets (company guid, company
  // name, voucher guid).
  explicit StockSnapshotReads(std::function<void()> changed = {},
                              std::function<void(QString, QString, QString)> openVoucher = {});
  ~StockSnapshotReads();
  StockSnapshotReads(const StockSnapshotReads&) = delete;
  StockSnapshotReads& operator=(const StockSnapshotReads&) = delete;

  // Start, or the page replaced: a new company, item, as-on date or reader starts afresh; anything else only
  // takes the new focus.
  void setPage(Page page);
  // The page leaves: late replies and a waiting search change nothing.
  void close();

  // Reads the selection with `change` applied (the whole snapshot when `whole`); a test awaits it.
  QCoro::Task<void> read(Json change, bool whole = false);
  // The view's selection callback: at once, or 300 ms after the last batch-search key.
  void select(Json change);
  // The view's voucher callback.
  void voucher(const QString& voucherGuid) const;
  // A picked as-on date: a different one drops the waiting search and reads afresh for that date.
  void chooseAsOn(const QString& ymd);

  // "locations", "rates", "month", or none for the whole snapshot.
  static std::optional<QString> sectionFor(const Json& change);
  bool wantsProduction() const { return page_.focus == u"materials" || page_.focus == u"usage"; }

  const std::optional<Json>& data() const { return data_; }
  const Json& selection() const { return selection_; }
  bool busy() const { return busy_; }
  bool failed() const { return failed_; }
  // The server's sentence of a failed read whose date the books cannot answer; empty for any other failure.
  const QString& failureText() const { return failureText_; }
  const std::optional<QString>& pendingSection() const { return pendingSection_; }
  // The date in force: the chosen one, else the shown snapshot's.
  QString asOnShown() const;
  const Page& page() const { return page_; }
  bool started() const { return started_; }

 private:
  Json request(const std::optional<Json>& previous) const;
  void setFrame(bool busy, bool failed);
  void startSearchWait(Json change);
  bool current(quint64 token) const { return open_ && token == token_; }
  // The reads object still there and the read still the latest.
  static bool stillWanted(const std::weak_ptr<StockSnapshotReads*>& alive, quint64 token);

  std::function<void()> changed_;
  std::function<void(QString, QString, QString)> openVoucher_;
  std::shared_ptr<StockSnapshotReads*> self_;  // reset on destruction: a coroutine resumed later stops
  Page page_;
  bool started_ = false;
  bool open_ = true;
  std::optional<Json> data_;
  Json selection_ = Json::object();
  quint64 token_ = 0;
  quint64 waitGeneration_ = 0;
  bool searchWaiting_ = false;
  bool busy_ = true;
  bool failed_ = false;
  QString failureText_;
  std::optional<QString> pendingSection_;
  std::optional<QString> asOn_;
};
