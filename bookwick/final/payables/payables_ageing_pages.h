#pragma once
// The payables ageing page, the band suppliers page and the ageing entries page as plain rows: each build
// turns the page's inputs, the state of its answer and its own view state into the rows its list draws and the
// taps they run (actions the page's state answers, vouchers, the due-date journey). The matrix of the
// column-wise view is laid out here too, through the text measure the screen gives.
#include "final/payables/payables_bands.h"
#include "final/payables/payables_columns.h"
#include "final/payables/payables_details.h"
#include "final/payables/payables_view_rows.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace payables_pages {

enum class Answer { Pending, Failed, Ready };

// The ageing page.
struct AgeingInputs {
  QString companyGuid, companyName, date;
  std::optional<QString> ledger, name;  // none: all creditors
  std::optional<QString> method, clock;  // none: the server chooses
};
struct AgeingFlags {
  bool columns = false, rows = false, reconcileOpen = false;
};
QString ageingTitle(const AgeingInputs& in);
// The reply's method and clock as keys (what every drill from the body carries).
QString replyMethodKey(const Json& reply);
QString replyClockKey(const Json& reply);
// What the row-wise and column-wise views are keyed by: the date and the reply's keys.
QString viewKey(const AgeingInputs& in, const Json& reply);
// The column view's inputs from the reply.
payables_columns::Inputs columnInputs(const Json& reply);
// The band words of the reply's bands, by key.
QHash<QString, QString> bandWordsOf(const Json& ageingTotals, bool dueDate);

// What every build of one reply needs of it, read once when the reply comes.
struct AgeingPrepared {
  std::vector<Json> exportRows;
  payables_columns::Inputs columns;
  // A matrix row's cells and closing texts depend on the reply and the unit alone: made once per creditor and
  // unit, so a keystroke or a band step does not format every amount again.
  struct MatrixCells {
    QVariantList cells;
    QString compact, exact;
  };
  // By the row as `columns` holds it; lakh, then full rupees.
  mutable std::unordered_map<const Json*, MatrixCells> cellCache[2];
};
AgeingPrepared prepare(const Json& reply);

struct MatrixView {
  payables_columns::State* state = nullptr;
  const payables_columns::TextMeasure* measure = nullptr;
  double width = 358;  // the table's width
  payables_columns::Geometry geometry;  // what the last layout gave
  const AgeingPrepared* prepared = nullptr;  // none: read from the reply at each build
};
payables_view::Built ageingPage(const AgeingInputs& in, Answer answer, const Json& reply, const AgeingFlags& flags,
                                const payables_details::State& details, MatrixView& matrix,
                                const payables_view::Layout& layout);

// The band suppliers page.
struct BandInputs {
  QString companyGuid, companyName, asOn, band, words;
  std::optional<QString> method, clock;
  std::vector<payables_bands::BandChoice> bands;
};
struct BandView {
  QString search;  // trimmed, lower-case
  int shown = 20;
};
payables_view::Built bandSuppliersPage(const BandInputs& in, Answer answer, const Json& reply, const BandView& view,
                                       const payables_view::Layout& layout);
// The band rows of a reply, as the page lists them.
std::vector<Json> bandRows(const Json& reply);

// The ageing entries page.
struct EntriesInputs {
  QString companyGuid, companyName, asOn, band, words;
  std::optional<QString> ledger, supplier, method, clock, note;
  bool showSupplierAgeing = false, settled = false;
  std::optional<Json> givenRows;  // a list
  Json givenAmount, givenBillCount;
};
// The reply the page shows without a call when rows were handed over.
Json handedOver(const EntriesInputs& in);
payables_view::Built entriesPage(const EntriesInputs& in, Answer answer, const Json& reply,
                                 const payables_view::Layout& layout);

}  // namespace payables_pages
