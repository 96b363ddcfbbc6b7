// Decisions on the rows of the books-vs-portal screen (one row, the selection, undo and notes), the row
// drawer and the decisions dialog: operations of the screen state.
#include "core/errors.h"
#include "core/log.h"
#include "gst_recon/gst_money.h"
#include "screens/gst/gst_books_match_screen.h"
#include "kits/base/dialog_host.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/gst/gst_row_decision.h"
#include "services/gst/gst_working_papers.h"
#include "kits/base/message_helper.h"

#include <QPointer>
#include <QSet>
#include <nlohmann/json.hpp>

using namespace gst_recon;

namespace {

QString bvpDecisionsS(const char* t) { return QString::fromUtf8(t); }

// Gives the trimmed identifier under which decisions are saved and loaded, or an empty string when
// no company is known.
QString companyOf(const std::optional<Json>& company) {
  if (!company || !company->is_object()) return {};
  const auto it = company->find("company_guid");
  if (it == company->end() || it->is_null()) return {};
  return json::textForm(*it).trimmed();
}

// Words for a state, used in the drawer's history. verb() below words the same states as something
// just done to a number of rows, so pending is "not decided" here and "cleared" there.
QString statusWord(GstReviewStatus st) {
  switch (st) {
    case GstReviewStatus::pending: return bvpDecisionsS("not decided");
    case GstReviewStatus::accepted: return bvpDecisionsS("accepted");
    case GstReviewStatus::rejected: return bvpDecisionsS("rejected");
    case GstReviewStatus::chasing: return bvpDecisionsS("asked the supplier");
  }
  return {};
}

QString verb(GstReviewStatus st) {
  switch (st) {
    case GstReviewStatus::pending: return bvpDecisionsS("cleared");
    case GstReviewStatus::accepted: return bvpDecisionsS("accepted");
    case GstReviewStatus::rejected: return bvpDecisionsS("rejected");
    case GstReviewStatus::chasing: return bvpDecisionsS("marked as asked");
  }
  return {};
}

// A status this program does not recognise is shown as it was written, with a remark, so that a
// log entry is not lost or passed off as a known state.
QString historyStatus(const QString& text) {
  if (text.isEmpty()) return bvpDecisionsS("—");
  if (const auto st = gstReviewStatusFromText(text)) return statusWord(*st);
  return text + bvpDecisionsS(" (not understood)");
}

QString entryText(const Json& entry, const char* key) {
  if (!entry.is_object()) return {};
  const auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return {};
  return json::textForm(*it);
}

// Replaces the notice on show.
void notice(QObject* context, MessageHelper::Kind kind, const QString& text, std::chrono::milliseconds shownFor,
            const QString& action = {}, std::function<void()> onAction = {}) {
  MessageHelper::instance().hideCurrent();
  // Without a label there is no button, and `onAction` is then ignored.
  if (action.isEmpty())
    MessageHelper::show(context, kind, text, shownFor);
  else
    MessageHelper::showWithAction(context, kind, text, shownFor, action, std::move(onAction));
}

}  // namespace

// These words are more than captions. rowDecision files them as the decision's bucket, and
// drawerView compares the bucket text in the log with the row's present label, so rewording one
// would make older entries look as if the row had moved.
QString gstBvpBucketLabel(GstBucket bucket) {
  switch (bucket) {
    case GstBucket::missingInPortal: return bvpDecisionsS("In books not in 2A");
    case GstBucket::amountDiffers: return bvpDecisionsS("Amount mismatch");
    case GstBucket::missingInBooks: return bvpDecisionsS("In 2A not in books");
    case GstBucket::matched: return bvpDecisionsS("Matched");
  }
  return {};
}

QString GstBooksMatchScreenState::listLabel(const GstBvpRow& row) { return gstBvpBucketLabel(gstListedBucket(row)); }

QString GstBooksMatchScreenState::companyGuid() const { return companyOf(f_.company); }

// Date and supplier come from the books and fall back to the portal when the books have none, as
// for a bill that only the portal knows. The key may come back empty with a reason, so callers
// must test `d.key.key` before saving.
GstReviewDecision GstBooksMatchScreenState::rowDecision(const GstBvpRow& r, GstReviewStatus status, const QString& reason) {
  GstReviewDecision d;
  d.key = gstRowDecisionKey(r);
  d.status = status;
  d.reason = reason;
  d.bucket = listLabel(r);
  d.docDate = r.date.isEmpty() ? r.portalDate : r.date;
  d.supplier = r.supplier.isEmpty() ? r.portalSupplier : r.supplier;
  d.booksValue = r.booksValue;
  d.portalValue = r.portalValue;
  return d;
}

void GstBooksMatchScreenState::refuseRowDecision(const QString& reason) {
  land([&](GstBooksMatchFields& f) { f.rowNotice = reason; });
}

// The notice is dropped when the page is not on show, so a late result does not pop up over
// another page.
void GstBooksMatchScreenState::snack(const QString& text) {
  if (!isShown()) return;
  notice(this, MessageHelper::Kind::Info, text, MessageHelper::kShownFor);
}

// ---- one row ----

QCoro::Task<void> GstBooksMatchScreenState::decideRow(int index, GstReviewStatus status, QString reason) {
  const GstBvpRow* at = rowAt(index);
  if (!at) co_return;
  const GstBvpRow row = *at;
  const GstReviewDecision d = rowDecision(row, status, reason);
  // A row without a stable key could not be found again after a new run, so it is refused here
  // before anything is sent to the store.
  if (!d.key.key) {
    refuseRowDecision(d.key.reason);
    co_return;
  }
  // Both are fixed before the first await. The user may change year while the save runs, and the
  // comparison with `f_.fy` afterwards then drops the reloaded snapshot, which belongs to the
  // former year. The decision itself has still been sent.
  const QString fy = f_.fy, company = companyGuid();
  QPointer<GstBooksMatchScreenState> self(this);
  // Read before the first await: the page may be gone, its state with it, when one returns.
  GstServerWorkingPapers* const papers = papers_;
  try {
    const GstReviewSaveResult saved = co_await papers->save(d.bucket, company, d.docDate, fy, d.key, d.booksValue,
                                                            d.portalValue, status, d.supplier, reason);
    // The snapshot is read back after the save even when the save was refused, so the rows show
    // what the store holds and not what was asked for.
    GstReviewSnapshot loaded = co_await papers->load(company, fy);
    if (!self || !isShown() || f_.fy != fy) co_return;
    land([&](GstBooksMatchFields& f) {
      f.review = std::move(loaded);
      if (!saved.filed()) f.rowNotice = saved.reason;
    });
  } catch (...) {
    const QString why = ::errorText(std::current_exception());
    if (self && self->isShown())
      land([&](GstBooksMatchFields& f) { f.rowNotice = bvpDecisionsS("The decision could not be saved on this machine: ") + why; });
  }
}

QCoro::Task<void> GstBooksMatchScreenState::drawerDecide(int row, GstReviewStatus status) {
  QPointer<GstBooksMatchScreenState> self(this);
  co_await decideRow(row, status);
  // The history is reloaded only if the drawer is still on this row. A closed drawer has an empty
  // `drawerRow`, which equals no index.
  if (self && self->isShown() && f_.drawerRow == row) co_await loadDrawerHistory(row);
}

// nullopt means that no dialog could be shown or that it was dismissed. A confirmed but blank note
// comes back as an empty string, and both callers treat that like a dismissal.
QCoro::Task<std::optional<QString>> GstBooksMatchScreenState::askForNote(int rows) {
  DialogHost* host = dialogs();
  if (!host) co_return std::nullopt;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Gst/books_match/BvpNoteDialog.qml"));
  request.properties = {{QStringLiteral("title"), bvpDecisionsS("Note on ") + QString::number(rows) + (rows == 1 ? bvpDecisionsS(" row") : bvpDecisionsS(" rows"))},
                        {QStringLiteral("hint"), bvpDecisionsS("What should the next person know?")}};
  const auto answer = co_await host->open(std::move(request));
  if (!answer || !answer->isValid()) co_return std::nullopt;
  co_return answer->toString().trimmed();
}

// ---- the selection ----

QCoro::Task<void> GstBooksMatchScreenState::addBulkNote() {
  if (f_.bulkBusy || f_.selected.isEmpty()) co_return;
  QPointer<GstBooksMatchScreenState> self(this);
  const auto note = co_await askForNote(int(f_.selected.size()));
  if (!self || !note || note->isEmpty()) co_return;
  // The pending status is only a filler: `keepStatus` makes bulkDecide file each row with the
  // status it already has, so the note changes no decision.
  co_await bulkDecide(GstReviewStatus::pending, true, *note);
}

// With 5 refusals out of 8 rows, three are named: "5 of 8 could not be filed — A; B; C and 2 more.
// " followed by the first refusal's reason, which stands for them all. A row without supplier and
// number is not named but is counted in "more". No refusals give an empty line, which clears the
// notice when it is landed.
QString GstBooksMatchScreenState::bulkRefusalLine(const std::vector<std::pair<const GstBvpRow*, QString>>& refusals,
                                                  int targets) {
  if (refusals.empty()) return {};
  QStringList names;
  for (size_t i = 0; i < refusals.size() && i < 3; ++i) {
    const GstBvpRow& r = *refusals[i].first;
    const QString name = ((r.supplier.isEmpty() ? r.portalSupplier : r.supplier) + u' ' +
                          (r.invoiceNo.isEmpty() ? r.portalInvoiceNo : r.invoiceNo))
                             .trimmed();
    if (!name.isEmpty()) names << name;
  }
  QString line = QString::number(refusals.size()) + bvpDecisionsS(" of ") + QString::number(targets) + bvpDecisionsS(" could not be filed — ") +
                 names.join(bvpDecisionsS("; "));
  if (qsizetype(names.size()) < qsizetype(refusals.size()))
    line += bvpDecisionsS(" and ") + QString::number(qsizetype(refusals.size()) - names.size()) + bvpDecisionsS(" more");
  return line + bvpDecisionsS(". ") + refusals.front().second;
}

// Files one status or one note for the selected rows in view. Keyless rows are set aside first,
// the others go to the store in one call, and both kinds of refusal are then merged to build the
// notice and to decide which rows stay selected.
QCoro::Task<void> GstBooksMatchScreenState::bulkDecide(GstReviewStatus status, bool keepStatus, QString reason) {
  if (f_.bulkBusy) co_return;
  std::vector<int> targets;
  // Walking the visible rows gives the targets in list order and leaves out selected rows that the
  // current list does not show.
  for (int i : visibleRows())
    if (f_.selected.contains(i)) targets.push_back(i);
  if (targets.empty()) co_return;
  Before before;
  // Copies of the rows with their status before the batch. They serve the undo and also name the
  // refused rows later, when `f_.rows` may hold something else.
  for (int i : targets) before.emplace_back(f_.rows[size_t(i)], rowStatus(f_.rows[size_t(i)]));
  std::vector<int> keyed;
  std::vector<std::pair<int, QString>> refused;  // by target position
  std::vector<GstReviewDecision> decisions;
  // `keyed` links each decision sent to its target position. If the second of three targets has no
  // key, `refused` holds 1 and `keyed` holds 0 and 2, so the store's result 1 belongs to target 2.
  for (size_t t = 0; t < targets.size(); ++t) {
    GstReviewDecision d = rowDecision(before[t].first, keepStatus ? before[t].second : status, reason);
    if (!d.key.key) {
      refused.emplace_back(int(t), d.key.reason);
      continue;
    }
    keyed.push_back(int(t));
    decisions.push_back(std::move(d));
  }
  const QString fy = f_.fy, company = companyGuid();
  // Set before the first await, so a second batch or note started while this one waits returns at
  // once.
  land([](GstBooksMatchFields& f) { f.bulkBusy = true; });
  QPointer<GstBooksMatchScreenState> self(this);
  int filed = 0;
  // Read before the first await: the page may be gone, its state with it, when one returns.
  GstServerWorkingPapers* const papers = papers_;
  try {
    // If every target lacks a key, the store is not called and the function goes straight on to
    // report the refusals.
    if (!keyed.empty()) {
      const auto results = co_await papers->saveMany(company, std::move(decisions), fy);
      for (size_t k = 0; k < keyed.size(); ++k) {
        // A result list shorter than the batch counts the rows without an answer as refused, with
        // an empty reason, so nothing is reported as filed without confirmation.
        if (k < results.size() && results[k].filed())
          ++filed;
        else
          refused.emplace_back(keyed[k], k < results.size() ? results[k].reason : QString());
      }
      GstReviewSnapshot loaded = co_await papers->load(company, fy);
      if (self && isShown() && f_.fy == fy) land([&](GstBooksMatchFields& f) { f.review = std::move(loaded); });
    }
  } catch (...) {
    // The exception can come from the save or from the reload after it, which is why the notice
    // says that some of the batch may be on file. The selection is left as it was.
    const QString why = ::errorText(std::current_exception());
    if (self && self->isShown())
      land([&](GstBooksMatchFields& f) {
        f.bulkBusy = false;
        f.rowNotice = bvpDecisionsS("The screen could not confirm this batch — reopen the year to see what is on file. Some or all "
                        "of it may have been saved. The error was: ") +
                      why;
      });
    co_return;
  }
  if (!self || !isShown()) co_return;
  // Another year is on show now: its rows are not the batch's, so only the flag is cleared.
  if (f_.fy != fy) {
    land([](GstBooksMatchFields& f) { f.bulkBusy = false; });
    co_return;
  }
  // The refusals in the order they were added: keyless rows first, then the store's, each in list order.
  std::vector<std::pair<const GstBvpRow*, QString>> refusals;
  QSet<int> stay;
  for (const auto& [t, why] : refused) {
    refusals.emplace_back(&before[size_t(t)].first, why);
    // `refused` holds positions among the targets, while the selection holds row indices, so each
    // position is translated here.
    stay.insert(targets[size_t(t)]);
  }
  const QString line = bulkRefusalLine(refusals, int(targets.size()));
  land([&](GstBooksMatchFields& f) {
    f.bulkBusy = false;
    // Only refused rows remain selected, ready for another attempt.
    f.selected.intersect(stay);
    f.rowNotice = line;
  });
  // `before` is given away last because `refusals` points into it; the notice line had to be built
  // first.
  reportBulk(status, filed, int(refusals.size()), std::move(before), fy, keepStatus);
}

void GstBooksMatchScreenState::reportBulk(GstReviewStatus status, int filed, int refused, Before before, const QString& fy,
                                          bool keepStatus) {
  // With nothing filed there is nothing to take back, so no Undo is offered.
  if (filed == 0) {
    snack(refused == 0 ? bvpDecisionsS("Nothing was filed.")
                       : bvpDecisionsS("None of the ") + QString::number(refused) + bvpDecisionsS(" rows could be filed."));
    return;
  }
  const QString rows = filed == 1 ? bvpDecisionsS(" row") : bvpDecisionsS(" rows");
  // Three rows read "note added to 3 rows" when the status was kept, and "3 rows accepted" when it
  // was set.
  const QString text = keepStatus ? bvpDecisionsS("note added to ") + QString::number(filed) + rows
                                  : QString::number(filed) + rows + u' ' + verb(status);
  if (!isShown()) return;
  QPointer<GstBooksMatchScreenState> self(this);
  // The callback owns the rows and the year of the batch, so Undo acts on those even if the list
  // or the year has changed in the meantime. The guarded pointer makes it do nothing once the
  // screen is gone.
  notice(this, MessageHelper::Kind::Success, text, std::chrono::milliseconds(6000), bvpDecisionsS("Undo"),
         [self, before = std::move(before), fy]() {
           if (self) launchAndLog(self->undoBulk(before, fy), QStringLiteral("[gst-recon] "));
         });
}

// Undo removes nothing from the store; it files each row's former status again with the reason
// "undone". The arguments are taken by value because the coroutine can outlive the notice whose
// button started it.
QCoro::Task<void> GstBooksMatchScreenState::undoBulk(Before before, QString fy) {
  std::vector<GstReviewDecision> decisions;
  // These point into `before`, which lives in the coroutine's frame and so survives the awaits.
  // They are added together with `decisions`, so result i belongs to row i.
  std::vector<const GstBvpRow*> rows;
  for (const auto& [row, was] : before) {
    GstReviewDecision d = rowDecision(row, was, bvpDecisionsS("undone"));
    if (!d.key.key) continue;
    decisions.push_back(std::move(d));
    rows.push_back(&row);
  }
  if (decisions.empty()) co_return;
  const QString company = companyGuid();
  QPointer<GstBooksMatchScreenState> self(this);
  // Read before the first await: the page may be gone, its state with it, when one returns.
  GstServerWorkingPapers* const papers = papers_;
  try {
    const auto results = co_await papers->saveMany(company, std::move(decisions), fy);
    GstReviewSnapshot loaded = co_await papers->load(company, fy);
    if (!self || !isShown() || f_.fy != fy) co_return;
    // A refused undo is said, never shown as done.
    std::vector<std::pair<const GstBvpRow*, QString>> refusals;
    for (size_t i = 0; i < rows.size(); ++i)
      if (i >= results.size() || !results[i].filed())
        refusals.emplace_back(rows[i], i < results.size() ? results[i].reason : QString());
    const QString line = bulkRefusalLine(refusals, int(before.size()));
    land([&](GstBooksMatchFields& f) {
      f.review = std::move(loaded);
      f.rowNotice = line;
    });
  } catch (...) {
    const QString why = ::errorText(std::current_exception());
    if (self && self->isShown())
      land([&](GstBooksMatchFields& f) { f.rowNotice = bvpDecisionsS("The undo did not go through: ") + why; });
  }
}

// ---- the drawer ----

QCoro::Task<void> GstBooksMatchScreenState::loadDrawerHistory(int index) {
  const GstBvpRow* at = rowAt(index);
  if (!at) co_return;
  const QString fy = f_.fy, company = companyGuid();
  const auto key = gstRowDecisionKey(*at);
  if (!key.key) {
    if (isShown())
      land([&](GstBooksMatchFields& f) {
        // An empty list, unlike no list, tells drawerView that reading is over. Left unset, the
        // drawer would go on saying "Reading the log…" once the error is cleared.
        f.drawerHistory = std::vector<Json>{};
        f.drawerHistoryError = key.reason;
      });
    co_return;
  }
  QPointer<GstBooksMatchScreenState> self(this);
  try {
    std::vector<Json> list = co_await papers_->history(company, fy, key);
    // Stepping quickly through rows starts several loads, which may finish in any order. Only the
    // one for the row and year still on show may land; otherwise one row's history would appear
    // under another.
    if (!self || !isShown() || f_.fy != fy || f_.drawerRow != index) co_return;
    land([&](GstBooksMatchFields& f) {
      f.drawerHistory = std::move(list);
      f.drawerHistoryError.clear();
    });
  } catch (...) {
    const QString why = ::errorText(std::current_exception());
    if (!self || !isShown() || f_.fy != fy || f_.drawerRow != index) co_return;
    land([&](GstBooksMatchFields& f) {
      f.drawerHistory = std::vector<Json>{};
      f.drawerHistoryError = bvpDecisionsS("The decision log could not be read: ") + why;
    });
  }
}

void GstBooksMatchScreenState::openDrawer(int row) {
  if (!rowAt(row)) return;
  land([&](GstBooksMatchFields& f) {
    f.drawerRow = row;
    // Dropping the old history at once keeps the previous row's log from showing under the new row
    // while the load is under way.
    f.drawerHistory.reset();
    f.drawerHistoryError.clear();
  });
  launchAndLog(loadDrawerHistory(row), QStringLiteral("[gst-recon] "));
}

void GstBooksMatchScreenState::closeDrawer() {
  land([](GstBooksMatchFields& f) {
    f.drawerRow.reset();
    f.drawerHistory.reset();
    f.drawerHistoryError.clear();
  });
}

void GstBooksMatchScreenState::drawerStep(int step) {
  if (!f_.drawerRow) return;
  // Steps follow the order of the visible list, not the row index: with rows 4, 7 and 9 in view
  // and the drawer on 7, +1 opens 9. There is no wrapping at either end, and a row that has left
  // the list cannot be stepped from.
  const auto& rows = visibleRows();
  const auto it = std::find(rows.begin(), rows.end(), *f_.drawerRow);
  if (it == rows.end()) return;
  const qsizetype next = (it - rows.begin()) + step;
  if (next < 0 || next >= qsizetype(rows.size())) return;
  openDrawer(rows[size_t(next)]);
}

GstBvpDrawerView GstBooksMatchScreenState::drawerView() const {
  GstBvpDrawerView v;
  if (!f_.drawerRow) return v;
  const GstBvpRow* at = rowAt(*f_.drawerRow);
  if (!at) return v;
  const GstBvpRow& r = *at;
  const auto& rows = visibleRows();
  const auto it = std::find(rows.begin(), rows.end(), *f_.drawerRow);
  // -1 marks a row that is no longer in the visible list, for instance after a filter change. The
  // drawer stays open on it with both step buttons disabled. The first of three rows has position
  // 0 and reads "row 1 of 3" with only Next enabled.
  const qsizetype pos = it == rows.end() ? -1 : it - rows.begin(), n = qsizetype(rows.size());
  const QString label = listLabel(r);
  v.headLine = label + bvpDecisionsS("  ·  ") +
               (pos < 0 ? bvpDecisionsS("no longer in this list") : bvpDecisionsS("row ") + QString::number(pos + 1) + bvpDecisionsS(" of ") + QString::number(n));
  v.previousEnabled = pos >= 1;
  v.nextEnabled = pos >= 0 && pos < n - 1;
  // The supplier name falls back from the books to the portal and at last to the GSTIN, so that
  // the heading is not left blank when only the number is known.
  v.supplier = !r.supplier.trimmed().isEmpty()       ? r.supplier
               : !r.portalSupplier.trimmed().isEmpty() ? r.portalSupplier
                                                       : r.gstin;
  v.identity = {r.gstin.isEmpty() ? r.portalGstin : r.gstin, r.invoiceNo.isEmpty() ? r.portalInvoiceNo : r.invoiceNo,
                gstPrettyDate(r.date.isEmpty() ? r.portalDate : r.date)};
  v.panel = rowPanel(*f_.drawerRow);
  v.narration = r.narration.trimmed();
  if (v.narration.isEmpty()) {
    v.narrationMissing = true;
    v.narration = gstListedBucket(r) == GstBucket::missingInBooks
                      ? bvpDecisionsS("There is no voucher in Tally for this document, so there is no narration.")
                      : bvpDecisionsS("No narration on this voucher.");
  }
  const auto key = gstRowDecisionKey(r);
  const QString keyText = key.key ? key.key->rowKey : QString();
  // The key's prefix tells what the decision is anchored to, a voucher or a portal document. A row
  // without a key has an empty `keyText` and falls through to the last sentence.
  v.anchorLine = keyText.startsWith(QLatin1String("row:v:"))
                     ? bvpDecisionsS("Filed against the Tally voucher itself, so re-running the reconciliation does not clear it and "
                         "renaming the party in Tally does not un-decide it.")
                 : keyText.startsWith(QLatin1String("row:p:"))
                     ? bvpDecisionsS("There is no Tally voucher to file against, so a decision here is filed against the portal "
                         "document — the supplier GSTIN and the document number. It survives a re-run; it would not "
                         "survive the supplier amending the document number.")
                     : bvpDecisionsS("This row carries nothing stable to file a decision against, so no decision can be recorded on "
                         "it.");
  v.historyError = f_.drawerHistoryError;
  if (v.historyError.isEmpty()) {
    // Three states are kept apart: no list yet means the log is still being read, an empty list
    // means no decision was ever logged, and a filled one is shown in the reverse of the order in
    // which the store gave it.
    if (!f_.drawerHistory)
      v.historyState = bvpDecisionsS("Reading the log…");
    else if (f_.drawerHistory->empty())
      v.historyState = bvpDecisionsS("Nothing has been decided about this row yet.");
    else
      for (auto e = f_.drawerHistory->rbegin(); e != f_.drawerHistory->rend(); ++e) {
        GstBvpHistoryLine line;
        QStringList head{historyStatus(entryText(*e, "from_status")) + bvpDecisionsS(" → ") + historyStatus(entryText(*e, "to_status"))};
        const QString by = entryText(*e, "decided_by").trimmed();
        if (!by.isEmpty()) head << bvpDecisionsS("by ") + by;
        head << gstDecisionWhen(entryText(*e, "decided_at"));
        line.head = head.join(bvpDecisionsS("  ·  "));
        line.reason = entryText(*e, "reason").trimmed();
        const QString then = entryText(*e, "bucket_at_decision").trimmed();
        // An entry filed while the row stood in another bucket gets a remark naming both, because
        // the reasoning behind it may no longer fit the row.
        if (!then.isEmpty() && then != label)
          line.moved = bvpDecisionsS("Taken when this row was on \"") + then + bvpDecisionsS("\". It is on \"") + label + bvpDecisionsS("\" now.");
        v.history.push_back(line);
      }
  }
  v.canDecide = key.key.has_value();
  if (!v.canDecide) v.refusal = key.reason;
  return v;
}

// Returns true when the key was used, so the caller can pass on the rest. Closing and stepping
// work on every open row; the deciding keys come after the key test below.
bool GstBooksMatchScreenState::drawerKey(int key) {
  if (!f_.drawerRow) return false;
  const int row = *f_.drawerRow;
  switch (key) {
    case Qt::Key_Escape: closeDrawer(); return true;
    case Qt::Key_J:
    case Qt::Key_Down: drawerStep(+1); return true;
    case Qt::Key_K:
    case Qt::Key_Up: drawerStep(-1); return true;
    default: break;
  }
  // A row that cannot be decided leaves A, R and N unused, in line with `canDecide` in drawerView.
  const GstBvpRow* at = rowAt(row);
  if (!at || !gstRowDecisionKey(*at).key) return false;
  switch (key) {
    case Qt::Key_A: launchAndLog(drawerDecide(row, GstReviewStatus::accepted), QStringLiteral("[gst-recon] ")); return true;
    case Qt::Key_R: launchAndLog(drawerDecide(row, GstReviewStatus::rejected), QStringLiteral("[gst-recon] ")); return true;
    case Qt::Key_N: launchAndLog(drawerNote(), QStringLiteral("[gst-recon] ")); return true;
    default: return false;
  }
}

QCoro::Task<void> GstBooksMatchScreenState::drawerNote() {
  if (!f_.drawerRow) co_return;
  const int row = *f_.drawerRow;
  QPointer<GstBooksMatchScreenState> self(this);
  const auto note = co_await askForNote(1);
  if (!self || !note || note->isEmpty()) co_return;
  // The row is looked up again after the dialog, because the rows may have been replaced while it
  // was open. Its status at that moment is filed with the note, so the note does not alter the
  // decision.
  const GstBvpRow* at = rowAt(row);
  if (!at) co_return;
  co_await decideRow(row, rowStatus(*at), *note);
  if (self && self->isShown() && f_.drawerRow == row) co_await loadDrawerHistory(row);
}

// ---- the decisions dialog ----

int GstBooksMatchScreenState::pendingDecisions() const {
  if (f_.cases.empty()) return 0;
  // Until the stored answers are loaded every case counts as open, so four cases give 4.
  // Afterwards the snapshot counts those still pending.
  if (!f_.review) return int(f_.cases.size());
  QList<GstReviewKeyOutcome> keys;
  for (const auto& c : f_.cases) keys << c.reviewKey();
  return f_.review->tally(keys).pending;
}

GstBvpCaseView GstBooksMatchScreenState::caseView(int index) const {
  GstBvpCaseView v;
  if (index < 0 || size_t(index) >= f_.cases.size()) return v;
  const GstDecisionCase& c = f_.cases[size_t(index)];
  v.title = c.title;
  v.candidateId = c.candidateId;
  v.portalLine = QStringList{c.portal.supplier, c.portal.gstin, c.portal.invoiceNo}.join(bvpDecisionsS(" · "));
  if (c.amendedFrom > 0)
    v.restated = bvpDecisionsS("Filed at ") + gstIndianMoney(c.amendedFrom) + bvpDecisionsS(", later restated to ") +
                 gstIndianMoney(c.portal.filedValue) + u'.';
  // The evidence is looked up by the GSTIN and invoice number joined with a bar, so whatever fills
  // the map must build its keys in the same way.
  if (const auto it = f_.noteEvidence.find(c.portal.gstin + u'|' + c.portal.invoiceNo); it != f_.noteEvidence.end())
    v.evidence = it->sentence;
  for (const auto& cand : c.candidates) {
    QString line = bvpDecisionsS("In your books: ") + cand.voucherType + u' ' + cand.voucherNumber;
    if (!cand.date.isEmpty()) line += bvpDecisionsS(" · ") + cand.date;
    line += bvpDecisionsS(" · ") + gstIndianMoney(cand.value);
    if (!cand.party.isEmpty()) line += bvpDecisionsS(" · ") + cand.party;
    v.vouchers << line;
  }
  v.refusal = c.refusal;
  // Both kinds of question use the same answers underneath, yes as accepted and no as rejected;
  // only the wording of the buttons differs.
  const bool one = c.kind == GstCaseKind::isThisTheOne;
  v.controls.yesLabel = one ? bvpDecisionsS("Yes — that is the one") : bvpDecisionsS("Yes — the supplier withdrew it");
  v.controls.noLabel = one ? bvpDecisionsS("No — that is a different bill") : bvpDecisionsS("No — the bill is genuinely missing");
  const auto record = f_.review ? f_.review->recordOf(c.reviewKey()) : std::nullopt;
  // No snapshot and no record both read as pending, which leaves neither button selected and hides
  // Clear.
  const GstReviewStatus now = record ? record->status() : GstReviewStatus::pending;
  v.controls.yesSelected = now == GstReviewStatus::accepted;
  v.controls.noSelected = now == GstReviewStatus::rejected;
  v.controls.showClear = now != GstReviewStatus::pending;
  if (record) {
    if (record->authorKnown()) v.controls.answeredBy = bvpDecisionsS("answered by ") + record->decidedBy;
    // The books' figure is the first candidate's value, or 0 without one. answerCase saves the
    // same figure, so the staleness test compares like with like; change one and the other must
    // follow.
    const double books = c.candidates.empty() ? 0 : c.candidates.front().value;
    v.controls.staleNote = record->stalenessAgainst(c.title, c.portal.date, books, c.portal.filedValue).note();
  }
  return v;
}

QCoro::Task<void> GstBooksMatchScreenState::answerCase(int index, GstReviewStatus status) {
  if (index < 0 || size_t(index) >= f_.cases.size()) co_return;
  // A copy, since `f_.cases` may be replaced during the awaits below while the case is still
  // needed.
  const GstDecisionCase c = f_.cases[size_t(index)];
  const auto key = c.reviewKey();
  if (!key.key) {
    land([&](GstBooksMatchFields& f) {
      f.answerError = bvpDecisionsS("This question has nothing stable to file an answer against, so it cannot be answered: ") +
                      key.reason;
    });
    co_return;
  }
  const QString company = companyGuid();
  QPointer<GstBooksMatchScreenState> self(this);
  try {
    const double books = c.candidates.empty() ? 0 : c.candidates.front().value;
    const GstReviewSaveResult saved = co_await papers_->save(c.title, company, c.portal.date, f_.fy, key, books,
                                                                      c.portal.filedValue, status, c.portal.supplier);
    // `papers_` and `f_` are members, so the screen must be known to exist before they are read
    // again for the reload.
    if (!self) co_return;
    GstReviewSnapshot loaded = co_await papers_->load(company, f_.fy);
    if (!self || !isShown()) co_return;
    land([&](GstBooksMatchFields& f) {
      f.review = std::move(loaded);
      // A filed answer clears an earlier error; a refused one shows the store's reason both in the
      // dialog's field and as a notice.
      f.answerError = saved.filed() ? QString() : saved.reason;
    });
    if (!saved.filed()) snack(saved.reason);
  } catch (...) {
    if (!self || !self->isShown()) co_return;
    const QString sorry = bvpDecisionsS("Your answer could not be saved. Please try again.");
    land([&](GstBooksMatchFields& f) { f.answerError = sorry; });
    snack(sorry);
  }
}

QCoro::Task<void> GstBooksMatchScreenState::showDecisions() {
  DialogHost* host = dialogs();
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Gst/books_match/BvpDecisionsDialog.qml"));
  // The dialog is handed this screen itself and not a copy of the cases, so it works on the live
  // state while it is open.
  request.properties = {{QStringLiteral("screen"), QVariant::fromValue(static_cast<QObject*>(this))}};
  co_await host->open(std::move(request));
}
