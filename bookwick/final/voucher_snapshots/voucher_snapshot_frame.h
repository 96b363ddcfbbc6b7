#pragma once
// What the seven voucher pages share: the small decisions of their views (Back's form, a labelled amount's
// stacking, an amount's size and pieces), the reading helpers (`text`, `rows`, the voucher date), the
// pieces every reply check is built from, and the blocks a page is drawn from. A page is one list of
// blocks; each voucher type only says which blocks, in which order.
#include "core/json.h"
#include "core/reply_check.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace voucher_snapshot {

// ---- frame decisions (sizes in logical pixels) ------------------------------------------------------

// Back is the icon button once the scaled size 18 passes 27, else the text button "‹ Back".
bool backIsIcon(double textScale);
// A labelled amount stands its amount under the label once the scaled size 14 passes 21.
bool moneyRowStacked(double textScale);
// A prominent amount's size: 34 from 360 wide (or a width that cannot be compared), else 27.
double prominentSize(double screenWidth);
// The amount box of a labelled amount: the measured text plus 1, kept between 0 and 0.52 of the row.
double moneyBoxWidth(double measuredText, double rowWidth);
// A prominent amount wider than its room breaks into the leading signs, the grouped digits and the paise.
struct AmountPieces {
  QString lead, digits, paise;
};
std::optional<AmountPieces> amountPieces(const QString& shown);
std::optional<AmountPieces> splitAmount(const QString& shown, double measured, double available);

// ---- reading the reply -------------------------------------------------------------------------------

// `_text`: the value's text form when present and not blank after trimming (returned untrimmed), else the
// fallback. A missing key reads as none.
QString text(const Json& value, const QString& fallback);
QString fieldText(const Json& obj, const char* key, const QString& fallback);
// `_rows`: the list under the key as copies of maps; an element that is not a map is an empty map.
std::vector<Json> rows(const Json& reply, const char* key);
// `_voucherDate`: eight digits read as "1 Apr 2025"; other texts split at hyphens into spaced parts;
// none reads "—". A date of eight digits that names no day is shown as it came.
QString voucherDate(const Json* value);
QString voucherDateAt(const Json& header, const char* key = "date");
// What the unavailable state shows: a text or number `reason` as its text form, else the fallback.
QString reasonText(const Json& reply, const QString& fallback);
// An amount as a page shows it: "Not recorded" for null or none, else QbMoney::exactText of its text.
QString amountText(const Json* amount);

// ---- the reply checks' pieces --------------------------------------------------------------------

// A copy of the value when it is a map, else an empty map (each type's `...VoucherMap`).
Json mapOf(const Json& value);
using json::member;  // null when missing
bool isExactDecimal(const Json& value);
// `_money`: null or an exact decimal text; else throws a FormatError with the sentence.
void money(const Json& value, const QString& sentence);
// A line's id as its lists compare it: "" for none or null, else its text form.
QString idOf(const Json& line);
// The line names this company's voucher and an id not among `ids`, which then holds it.
bool takesLineId(const Json& line, const std::string& company, const std::string& voucher, QSet<QString>& ids);
bool isText(const Json& obj, const char* key);
// Values compared as plain texts, numbers, booleans and null; a list or map never equals anything.
bool plainEqual(const Json& a, const Json& b);
bool isSide(const Json& value);

struct CommonCheck {
  QString pageId, root;
  QString selectionSentence, headerSentence;
};
// Steps 1 to 3 of every check: the echo, the state, the header. True when the reply is "unavailable" (it
// passes and nothing more is checked).
bool checkCommon(const Json& reply, const QString& companyGuid, const QString& voucherGuid, const CommonCheck& c);
// Step 1 alone.
bool checkSelection(const Json& reply, const QString& companyGuid, const QString& voucherGuid, const QString& pageId,
                    const QString& sentence);

struct LineCheck {
  QString missing, identity, moneySentence;
  bool sideChecked = true;
  bool guidsFirst = false;  // the note's order: the GUIDs before the id
  const char* amountKey = "absolute_amount";
};
// A line list: a list (else `missing`), each element a map with a fresh non-empty id, the scope's GUIDs and
// one of the four sides (else `identity`), and an amount that passes `money`. Gives the elements.
const Json& checkLines(const Json& reply, const char* key, const QString& companyGuid, const QString& voucherGuid,
                       const LineCheck& c);
// Every line of `copies` equals the ledger line of its id field for field; `sameCount` also asks for the
// same number of fields.
bool copiesLedger(const Json& ledger, const Json& copies, bool sameCount);
// A count equal to a list's length, as a number (2.0 counts as 2; "2" and 2.5 do not).
bool countIs(const Json& reply, const char* key, std::size_t length);
bool wholeCountIs(const Json& reply, const char* key, std::size_t length);

[[noreturn]] void refuse(const QString& sentence);
// The text form of the value is eight digits naming a real day (30 February does not).
bool realYmd(const Json& value);
// An admission flag that is set: true, the number 1 or the text "1".
bool flagSet(const Json& value);

// ---- blocks ------------------------------------------------------------------------------------------

enum class BlockKind {
  Company,    // the first line: the company name
  Dot,        // a kicker with the neutral dot
  Text,       // a text in `role`
  Heading,    // `_Heading`
  Note,       // `_Note`
  Amount,     // `_Amount`
  MoneyRow,   // `_MoneyRow`: `text` the label, `amount` the amount
  Rule,       // a thin line in the border colour
  Disclosure, // `_Disclosure`'s header row; its children follow while open
  Entry,      // a tappable row: kicker, name, detail, amount, after
  TextRow,    // a label and a value side by side, the value wrapping under the label when they do not fit
  Action,     // a text button that runs `action`
};

struct Block {
  QString key;  // unique on its page: the objectName of the block's item
  BlockKind kind = BlockKind::Text;
  QString role;  // a report text style's name for Text blocks
  QString text;
  QString kicker, detail, after;  // an entry row's other lines ("" hides)
  QString afterRole = QStringLiteral("reportChart");
  QString detailRole = QStringLiteral("reportBody");
  double detailSize = 0;
  QString place;        // an entry row's line under its detail ("" hides)
  QString amountLabel;  // words before an entry row's amount
  QString amount;          // the exact text of an amount, or empty with `noAmount`
  bool noAmount = false;   // the amount is none: "Not recorded"
  bool prominent = false;
  bool whole = false;      // a prominent amount never broken into pieces
  bool stacked = false;    // an entry row shows its amount in its column (else at its end)
  bool showAmount = true;  // an entry row without an amount line
  double lineHeight = 1.0; // 1.0: the style's own
  double size = 0;         // a text's size in its style; 0: the style's own
  int card = -1;           // the card it belongs to; -1 outside a card
  bool cardFirst = false, cardLast = false;
  bool ruleAbove = false;  // an entry row's thin line along its top
  bool open = false;       // a disclosure's flag
  bool drawRule = true;    // a disclosure's rule above its header
  QString action;          // a tap: an entry's reference, or a disclosure's key
  int family = 3;          // a dot's colour family (OnbFamily: income, expense, stock, neutral)
  bool operator==(const Block&) const = default;
};

// Builds a page's blocks card by card; disclosures keep their open flags by key.
class Blocks {
 public:
  explicit Blocks(const QStringList* openDisclosures = nullptr) : open_(openDisclosures) {}
  Block& company(const QString& name);
  void beginCard();
  void endCard();
  Block& add(Block b);
  Block& text(const QString& key, const QString& role, const QString& text, double lineHeight = 1.0);
  Block& dot(const QString& key, const QString& text, int family = 3);
  Block& heading(const QString& key, const QString& text);
  Block& note(const QString& key, const QString& text, double lineHeight = 1.5);
  Block& amount(const QString& key, const Json* amount, bool prominent, double notRecordedHeight = 1.0);
  Block& moneyRow(const QString& key, const QString& label, const Json* amount, double labelHeight = 1.0);
  Block& rule(const QString& key);
  Block& textRow(const QString& key, const QString& label, const QString& value);
  Block& action(const QString& key, const QString& label, const QString& action);
  // True when the disclosure is open: its children are to be added.
  bool disclosure(const QString& key, const QString& title, bool drawRule = true, double titleHeight = 1.0);
  Block& entry(Block row);
  std::vector<Block> take();

 private:
  std::vector<Block> blocks_;
  const QStringList* open_;
  int card_ = -1;
  int cards_ = 0;
  int cardStart_ = -1;
};

}  // namespace voucher_snapshot

#include "core/call_route.h"
#include <qcoro/qcorotask.h>

namespace voucher_snapshot {
// One type's call: {companyGuid, voucherGuid} through `route` (the shared cloud client when null); a
// result that is not a map fails.
QCoro::Task<Json> callSnapshot(CallRoutePtr route, QString callName, QString companyGuid, QString voucherGuid);
// The row index an action names after its prefix ("entry:3" with "entry:" gives 3); none otherwise.
std::optional<std::size_t> actionIndex(const QString& action, const QString& prefix);
}  // namespace voucher_snapshot
