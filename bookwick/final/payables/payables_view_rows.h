#pragma once
// What the payables views draw, as plain rows: each view and pushed page is built once from the map it was
// given into a list of rows (a row's kind tells the view how to draw it) and the taps its rows run. Layout
// choices are made here from the text scale and the measured amount, so the views only lay out.
#include "core/json.h"

#include <QHash>
#include <QHashFunctions>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace payables_view {

// What a tap does; the screen runs it.
struct Tap {
  enum class What { Voucher, Page, Journey, Action };
  What what = What::Action;
  QString voucherGuid, rowCompany;  // Voucher: the voucher and the company its row names ("" when none)
  QString pageId;                   // Page: the id pushed
  Json inputs;                      // Page and Journey: what the page is opened with (a map)
  QString action, arg;              // Action: the host's action and its argument
  bool operator==(const Tap&) const;
};

struct Row {
  QString key, kind, text, caption, amount, figure, detail, note;
  QString tone;   // "", "danger", "expense", "muted", "ink", "support", "accent", "neutral", "border"
  QString style;  // the report text style of `text`
  double share = -1;  // the bar's filled part; below 0: no bar
  double space = 0;   // vertical space around the row
  double indent = 0;  // room at the left: lines that belong to the row above
  bool neutral = false, prominent = false, stacked = false, tappable = false, chevron = false, selected = false;
  bool tint = false, open = false, inCard = false, cardFirst = false, cardLast = false;
  QVariantList items;  // segments {weight, tone}; tabs and options {key, text, selected}; groups {title, lines}
  bool operator==(const Row&) const = default;
};

struct Built {
  std::vector<Row> rows;
  struct KeyHash {
    size_t operator()(const QString& key) const { return qHash(key); }
  };
  std::unordered_map<QString, Tap, KeyHash> taps;  // by row key
  QString title;                // the page's title, for pages
  bool partial = false;         // rows were held back; a later build gives them all
  const Row* find(const QString& key) const;
  const Row* firstOf(const QString& kind) const;
  std::vector<const Row*> allOf(const QString& kind) const;
  const Tap* tapOf(const QString& key) const;
};

// The width rows have (inside their 16 of space) and the app's text scale; `figureWidth` measures an amount
// text in the report figure style at that scale (a rough estimate when not given).
struct Layout {
  double width = 358;
  double textScale = 1;
  std::function<double(const QString&)> figureWidth;
  double measure(const QString& amount) const;
};

// The layout choices, as the views make them.
bool moneyRowStacked(double width, double amountWidth);            // width − amount − 30 under 110
bool graphRowStacked(double width, double amountWidth, double textScale);  // 14 pt past 20, or amount + 120 over width
bool ageingRowStacked(double textScale);                           // 14 pt past 19.6
bool dueSummaryOneLine(double width, double textScale);            // 14 pt at most 20 and a row of 300 or more
bool timingOneLine(double width, double amountWidth, double textScale);  // 14 pt at most 20 and 130 beside the amount
bool tabsStacked(double textScale);                                // 14 pt past 20

// Shares and weights.
std::vector<Json> rankedRows(const std::vector<Json>& rows, bool debitSide, int limit);
std::vector<int> bucketWeights(const std::vector<double>& amounts);  // 0 for a bucket without money
QString billTiming(const Json& bill);
QString timingWords(const QString& status);
// The journey map of a payments-due entry's bill page, and of a priority bill's.
Json dueBillJourney(const Json& entry);
Json priorityBillJourney(const Json& bill);

// The inputs every pushed page holds beside its map.
struct PageInputs {
  QString companyGuid, companyName, asOn;
  Json map = Json::object();  // the page's own inputs (see each builder)
};

// Views hosted by the payables pages. Their taps are Actions named after the host's actions.
Built balancePanel(const Json& reply, bool debitSide, const Layout& layout);
Built ageChart(const Json& reply, const Layout& layout);
Built rankedBalances(const std::vector<Json>& rows, bool debitSide, int limit, bool compact, const Layout& layout);

// Small views, each a few rows.
Row moneyRow(const QString& key, const QString& label, const Json& amount, const QString& detail, bool tappable,
             const Layout& layout);
void voucherRow(Built& b, const QString& key, const QString& title, const QString& label, const Json& amount,
                const QString& detail, std::optional<Tap> tap, const Layout& layout);
Row emptyRow(const QString& key, const QString& text);
Row failureRow(const QString& key);
Row headingRow(const QString& key, const QString& title, const QString& actionLabel);
Row linkRow(const QString& key, const QString& title, const QString& subtitle, const QString& icon);
// A tappable date line ("dateRow"): the calendar mark, the date text, and the action word (in `note`) in the
// accent at its end.
Row dateRow(const QString& key, const QString& text, const QString& actionWord);
Row graphRow(const QString& key, const QString& label, const Json& amount, double share, bool neutral, bool prominent,
             const QString& note, std::optional<double> space, const Layout& layout);
Row ageingAmountRow(const QString& key, const QString& title, const QString& caption, const Json& amount,
                    std::optional<double> share, bool neutral, const QString& note, bool nothingToPay,
                    const Layout& layout);
Row clockChoice(bool dueDate, bool tallyReferences);
// The clock choice as a view: the option not chosen hands its clock key to the host's "choose".
Built clockChoiceView(bool dueDate, bool tallyReferences);
// The ageing rows a host page draws under its clock choice: one amount row per band of the reply's ageing
// totals with its share, the nil line and the Tally items.
Built ageingRowsView(const Json& reply, bool tallyReferences, const Layout& layout);
Row nilLine(qint64 count, const QString& one, const QString& several, bool open, bool toggle);
std::optional<Row> tallyItems(const std::vector<Json>& items);
Row dueSummaryRow(const QString& key, const QString& title, const QString& caption, const Json& summary, bool overdue,
                  const Layout& layout);
void dueSupplierRow(Built& b, const Json& supplier, const Layout& layout);
Row timingAmount(const QString& key, const QString& label, const Json& amount, const QString& tone, const Layout& layout);
Row detailValue(const QString& key, const QString& label, const std::optional<QString>& value, const Json& amount);
Row laneLine(const QString& key, const QString& label, const std::optional<QString>& value, const Json& amount);
void reviewIssue(Built& b, const Json& row, const QString& keyPrefix);
// The lane pages' frame (LaneFrame): the question, the company, then the answer: a spinner while it is
// pending, the failure with "Try again" (the host's "retry"), or the reply's reason, when its text is not
// empty, before the rows the page's body made.
Built laneFrame(const QString& question, const QString& companyName, const std::optional<Json>& reply, bool failed, Built body);

// The pushed pages. Their `map` holds:
// closing entry: note, entry; due evidence: title, from, to, section, data (section or supplier map),
// supplierLevel; due detail: row; ITC bill: bill; old bills: supplier, bills, days; entry list: title,
// sections (a list of {heading, entries}); habit bills: row (the as-on date is the habit's).
Built closingEntryPage(const PageInputs& in, const Layout& layout);
Built dueEvidencePage(const PageInputs& in, const Layout& layout);
Built supplierDueDetailPage(const PageInputs& in, const Layout& layout);
Built itcBillPage(const PageInputs& in, const Layout& layout);
Built oldBillsPage(const PageInputs& in, const Layout& layout);
// `upTo` entries at most: a long list's first frame needs only its first screens.
Built entryListPage(const PageInputs& in, const Layout& layout, size_t upTo = SIZE_MAX);
Built habitBillsPage(const PageInputs& in, const Layout& layout);

// Building a page's rows. A row of a kind with its text and style ("reportBody" for makeBody); a tap that
// runs the host's action.
Row make(const QString& key, const QString& kind, const QString& text = {}, const QString& style = {});
Row makeBody(const QString& key, const QString& kind, const QString& text = {}, const QString& style = QStringLiteral("reportBody"));
Tap action(const QString& name, const QString& arg = {});

// Rows in order, with cards (a run of rows drawn on one card) and taps by row key.
struct RowList {
  Built b;
  bool inCard = false;
  size_t cardStart = 0;
  // A row made on a card (a failure or empty note) stays on one outside an open card; else only the open
  // card decides.
  bool keepRowCard = false;
  // A key met again gets "~n" after it, so keys stay unique in the keyed model when a reply repeats one.
  bool uniqueKeys = false;

  Row& add(Row r);
  Row& text(const QString& key, const QString& t, const QString& style = QStringLiteral("reportBody"));
  Row& line(const QString& key, const QString& t, const QString& style) { return text(key, t, style); }
  Row& note(const QString& key, const QString& t);
  void gap(const QString& key);
  void divider(const QString& key);
  void openCard();
  // An empty card with `emptyKey` keeps its place as a gap; one without adds nothing.
  void closeCard(const QString& emptyKey = {});
  // Closes the card with every row of it tapping the same way.
  void closeCard(Tap tap);
  // The row of the key (the latest one so keyed) becomes tappable and runs the tap.
  void tap(const QString& key, Tap t);
  // A text button of `kind` ("action", "button", ...) in `style` that runs the tap.
  void button(const QString& key, const QString& t, Tap tap, const QString& kind = QStringLiteral("action"), const QString& style = {});
  // The failure note with "Try again" (the host's "retry").
  void failure(const QString& key);
  // Another view's rows and taps, as they are.
  void take(Built&& other);
  bool has(const QString& key) const { return index_.contains(key); }
  // Room for `more` rows beyond those held, for a page of thousands.
  void reserve(size_t more) {
    b.rows.reserve(b.rows.size() + more);
    index_.reserve(qsizetype(b.rows.size() + more));
  }

 private:
  QHash<QString, size_t> index_;  // row by key: pages of thousands of rows look keys up once each
  QHash<QString, int> used_;
};

// The page ids the pushed pages are opened by.
namespace page_ids {
inline const QString closingEntry = QStringLiteral("supplierClosingEntry");
inline const QString dueEvidence = QStringLiteral("payablesDueEvidence");
inline const QString supplierDueDetail = QStringLiteral("supplierDueDetail");
inline const QString itcBill = QStringLiteral("itcBillDetail");
inline const QString oldBills = QStringLiteral("supplierOldBills");
inline const QString entryList = QStringLiteral("payablesEntryList");
inline const QString habitBills = QStringLiteral("supplierHabitBills");
// Opened by id from other areas: the due-date journey, the supplier closing and the payment priority pages.
inline const QString journey = QStringLiteral("billDueDateJourney");
inline const QString supplierClosing = QStringLiteral("supplierClosing");
inline const QString supplierDueNow = QStringLiteral("supplierDueNow");
}  // namespace page_ids

}  // namespace payables_view
