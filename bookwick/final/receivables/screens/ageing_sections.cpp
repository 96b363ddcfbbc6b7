// The page's rows: the summary and its pencil view, the debtors of a band with their bills, and the on-account
// lines with the tie to Tally.
#include "final/receivables/screens/ageing_screen.h"
#include "final/receivables/screens/ageing_screen_rows.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/receivables/ageing_texts.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include <nlohmann/json.hpp>
#include <QFontMetricsF>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace ar = ageing_screen_rows;
// Qualified, not brought in by using: in a unity batch a using here reaches the files after this one.
namespace ag = ageing_reply;

namespace {
// How the open bills tie to the net: those from sales and each kind kept apart (else all open bills), the
// unapplied credits, and the net receivable or credit balance.
void reconciliation(std::vector<AgeingItem>& out, const Json& totals, bool partial) {
  using Kind = AgeingState::Kind;
  // The amounts on these lines are read from the reply's totals and nothing is added up here, so
  // the lines tie only as far as the reply's own figures do.
  const Json& amounts = ag::at(totals, "band_amounts");
  const std::vector<QString> apart = ar::apartShown(totals);
  // With nothing kept apart the sum opens on one line, gross_open_bills. With own branches kept
  // apart it opens on sale_open_bills and a line for the branches, so the gross figure must not be
  // shown as well or the branches would count twice.
  if (!apart.empty()) {
    // These lists fill AgeingItem by position: key, kind, title, subtitle, value, detail,
    // fraction, accent, tappable, strong, target, band. A field put in the middle of the struct
    // would move the values after it in each such list.
    out.push_back({QStringLiteral("ageing-tie-sales"),
                   Kind::Tie,
                   QStringLiteral("Open bills from sales"),
                   {},
                   ar::exact(ag::at(totals, "sale_open_bills"))});
    // A key other than kOwnBranches is worded as money paid. A third kind kept apart would need
    // its own words here, in apartLines() and in debtorFrame().
    for (const QString& b : apart)
      out.push_back(
          {QStringLiteral("ageing-tie-") + b,
           Kind::Tie,
           b == ageing_reply::kOwnBranches ? QStringLiteral("Your own branches") : QStringLiteral("Money you paid"),
           {},
           ar::exact(ag::at(amounts, b.toStdString().c_str()))});
  } else {
    out.push_back({QStringLiteral("ageing-tie-open"),
                   Kind::Tie,
                   QStringLiteral("Open bills"),
                   {},
                   ar::exact(ag::at(totals, "gross_open_bills"))});
  }
  // In the partial state the bills do not match the ledger closing, so the label drops "Less:" and
  // does not promise a subtraction that works out.
  out.push_back({QStringLiteral("ageing-tie-credits"),
                 Kind::Tie,
                 partial ? QStringLiteral("Unapplied credits") : QStringLiteral("Less: unapplied credits"),
                 {},
                 ar::exact(ag::at(totals, "unapplied_credits"))});
  // The sign picks the label and stays in the figure: -500 is titled as a credit balance and -500
  // is what is formatted. Exactly 0 counts as receivable. The last true in the list is the strong
  // flag.
  const double net = ageing_reply::amount(ag::at(totals, "net_receivable"));
  out.push_back({QStringLiteral("ageing-tie-net"),
                 Kind::Tie,
                 net < 0
                     ? (partial ? QStringLiteral("Ledger net credit balance") : QStringLiteral("Net credit balance"))
                     : (partial ? QStringLiteral("Ledger net receivable") : QStringLiteral("Net receivable")),
                 {},
                 QbMoney::exact(net),
                 {},
                 0,
                 false,
                 false,
                 true});
}

// A line for each kind of open amount kept apart from the customers' (own branches, money paid), with its amount.
void apartLines(std::vector<AgeingItem>& out, const Json& amounts, const std::vector<QString>& apart) {
  // Shared by summary() and pencilSummary(). The amount is written into the title, so value and
  // detail stay empty, and the band key is the target that makes the line open like a band.
  for (const QString& b : apart) {
    // The string made by toStdString() lives to the end of this statement, long enough for the
    // lookup. Keeping its c_str() in a variable for later use would leave a dangling pointer.
    const QString money = ar::exact(ag::at(amounts, b.toStdString().c_str()));
    out.push_back({QStringLiteral("ageing-apart-") + b,
                   AgeingState::Kind::Apart,
                   b == ageing_reply::kOwnBranches
                       ? QStringLiteral("Your own branches ") + money + QStringLiteral(" · not customers")
                       : QStringLiteral("Not from sales · money you paid ") + money,
                   {},
                   {},
                   {},
                   0,
                   false,
                   true,
                   false,
                   b});
  }
}
}  // namespace

// Builds the whole list again from the held reply and the screen's choices. A choice that changes
// a line shows only after a call to this; nothing here starts a read.
void AgeingState::rebuild() {
  // A reading for another date, matching or basis is a fresh table: its search starts empty.
  if (searchKey_ != viewKey()) {
    // The table's own choices last as long as its reading.
    search_.clear();
    fullRupees_ = othersOpen_ = false;
    firstBand_ = 0;
    // Stored once the reset is done, so the reset runs once for each reading. The key holds the
    // date, the matching and the basis but not the band, so opening a band and coming back keeps
    // the search and the unit.
    searchKey_ = viewKey();
  }
  std::vector<AgeingItem> out;
  // An embedded card shows the summary whatever band is selected: selectedBand_ is looked at only
  // in the full page's branch below.
  if (status() == Status::Loaded && reply_ && design() != FullPage) {
    try {
      if (design() == PencilCard) {
        pencilSummary(out);
      } else {
        out.push_back({QStringLiteral("ageing-change-period"), Period, QStringLiteral("Ageing as on ") + ageing_texts::date(toDate_), {},
                       QStringLiteral("Change"), {}, 0, false, true});
        summary(out);
      }
    } catch (const FormatError&) {
      // The error can come after several lines are already in the list. They are dropped so the
      // card does not show part of a summary as if it were whole; the period line goes with them.
      out.clear();
      out.push_back({QStringLiteral("ageing-unreadable"), Empty, QStringLiteral("Amount unavailable")});
    }
  } else if (status() == Status::Loaded && reply_) {
    // A screen fixed on one debtor leaves the company out; the customer's name stands in its place
    // when there is one.
    if (!ledgerGuid_) out.push_back({QStringLiteral("ageing-company"), Line, companyName_});
    if (!customer_.isEmpty()) out.push_back({QStringLiteral("ageing-customer"), Line, customer_});
    out.push_back({QStringLiteral("ageing-change-period"), Period,
                   (columns_ && !selectedBand_ ? QStringLiteral("As on ") : QStringLiteral("Ageing as on ")) +
                       ageing_texts::date(toDate_),
                   {}, QStringLiteral("Change"), {}, 0, false, true});
    // The views differ only for the whole company with no band open, so the chips appear just
    // there.
    if (!ledgerGuid_ && !selectedBand_) out.push_back({QStringLiteral("ageing-view"), Chips});
    try {
      if (!selectedBand_) {
        if (columns_ && !ledgerGuid_) debtorFrame(out);
        // rows_ is tested before columns_, as in view(), so with both set the detail rows win. The
        // frame above depends on columns_ alone, so it stands over the detail rows only when
        // columns_ is set too.
        if (rows_ && !ledgerGuid_) debtorDetails(out);
        else if (columns_ && !ledgerGuid_) columnView(out);
        else summary(out);
      } else if (*selectedBand_ == ageing_reply::kOnAccount) {
        // On Account is tested before the ledger, so the same level serves the whole company and
        // one debtor. Other bands list debtors on a company screen and bills on a debtor's.
        onAccount(out);
      } else if (!ledgerGuid_) {
        bandDebtors(out);
      } else {
        bills(out);
      }
    } catch (const FormatError&) {
      // The read checks every figure shown; one that still does not read leaves the level empty.
      out.push_back({QStringLiteral("ageing-unreadable"), Empty, QStringLiteral("Amount unavailable")});
    }
  }
  // Reached in every status. While no reply is loaded the list is empty here, which clears the
  // lines of an earlier reading.
  items_->setRows(std::move(out));
  // Sent after the rows are set, so whoever reads the properties again on either signal finds the
  // new list in place.
  Q_EMIT frameChanged();
  Q_EMIT tableChanged();
}

// Serves the company's full page, a page fixed on one debtor and the plain card; only the hint
// beside the bands heading tells them apart. It reads the held reply and the choices and changes
// neither.
void AgeingState::summary(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  const Json& amounts = ag::at(totals, "band_amounts");
  const bool partial = ar::text(answer, "state") == u"partial";
  const std::vector<QString> apart = ar::apartShown(totals);
  const Json& sale = ag::at(totals, "sale_open_bills");
  // The fallback to the gross figure is for a missing sale figure, not for a zero one: sales of 0
  // are shown as 0 even when other open bills exist.
  const Json& open = sale.is_null() ? ag::at(totals, "gross_open_bills") : sale;
  out.push_back({QStringLiteral("ageing-open-bills"), Hero, QStringLiteral("Open bills"), {},
                 QbMoney::compact(ageing_reply::amount(open)), ar::exact(open)});
  // Directly under the headline, because sale_open_bills leaves these amounts out and a reader
  // would otherwise miss them.
  apartLines(out, amounts, apart);
  out.push_back({QStringLiteral("ageing-scope"), Caption, ageing_texts::scopeLine(toDate_)});
  if (partial)
    out.push_back({QStringLiteral("ageing-partial"), Note,
                   QStringLiteral("Some bill balances do not match their ledger closing. Check the supporting bills.")});
  // A controls line carries two pairs: title and subtitle are the names of the choices, value and
  // detail are what is chosen now.
  out.push_back({QStringLiteral("ageing-controls"), Controls, QStringLiteral("Age measured from"), QStringLiteral("Bill matching"),
                 ageing_texts::basisName(clock_), ageing_texts::matching(method_)});
  out.push_back({QStringLiteral("ageing-bands-heading"), Heading,
                 clock_ == u"due_date" ? QStringLiteral("Days past due") : QStringLiteral("Days since bill date"), {},
                 ledgerGuid_ ? QStringLiteral("Tap a band for bills") : QStringLiteral("Tap a band for debtors")});
  // Two passes are needed: the bar of the first band depends on the largest amount, which is known
  // only when all bands are read. The reply's band order is kept.
  std::vector<std::pair<QString, double>> shown;
  double scale = 0;
  for (const Json& b : ag::at(totals, "bands")) {
    const QString key = json::textForm(b);
    // A band kept apart already has its line above. Letting it in would show it twice and could
    // shrink every other bar.
    if (std::find(apart.begin(), apart.end(), key) != apart.end()) continue;
    const double a = ageing_reply::amount(ag::at(amounts, key.toStdString().c_str()));
    // Bands at 0 or in credit get no row, so whatever is in the list is above 0 and so is the
    // scale.
    if (a <= 0) continue;
    shown.emplace_back(key, a);
    scale = std::max(scale, a);
  }
  const Json& counts = ag::at(totals, "band_counts");
  for (const auto& [key, a] : shown) {
    const std::string k = key.toStdString();
    QString detail;
    // Only the On Account band gets this second line, and only when the reply sends the figure. A
    // figure of 0 is still shown, since the test is for null.
    if (key == ageing_reply::kOnAccount && !ag::at(totals, "on_account_unpaid").is_null())
      detail = QbMoney::compact(ageing_reply::amount(ag::at(totals, "on_account_unpaid"))) + QStringLiteral(" still unpaid");
    // These two bands are drawn without the accent, as their amounts are not counted as days
    // overdue.
    const bool neutral = key == u"Not due" || key == ageing_reply::kOnAccount;
    // The bar is the band's share of the largest band, not of the total: with bands of 40,000 and
    // 10,000 the bars are 1 and 0.25. The band key goes in as the target of a tap.
    out.push_back({QStringLiteral("ageing-band-") + key, Band, ageing_reply::bandLabel(key, clock_),
                   ageing_texts::countLabel(key, ar::integer(ag::at(counts, k.c_str()))), QbMoney::compact(a),
                   QbMoney::exact(a) + (detail.isEmpty() ? QString() : QStringLiteral("\n") + detail), scale > 0 ? a / scale : 0,
                   !neutral, true, false, key});
  }
  // Bands kept apart do not count here, so this line can stand below an apart line that does show
  // an amount.
  if (shown.empty()) out.push_back({QStringLiteral("ageing-no-bands"), Empty, QStringLiteral("No open bills in this period.")});
  out.push_back({QStringLiteral("ageing-bars-note"), Caption, QStringLiteral("Bars use the same rupee scale. Empty bands are hidden.")});
  out.push_back({QStringLiteral("ageing-reconciliation"), Toggle, QStringLiteral("How open bills reconcile"), {},
                 reconcileOpen_ ? QStringLiteral("▾") : QStringLiteral("▸"), {}, 0, false, true});
  // While closed, the lines are left out of the list and not merely hidden, so opening it takes a
  // rebuild.
  if (!reconcileOpen_) return;
  reconciliation(out, totals, partial);
}

// The receivables home's card: the two choices, the as-on line, a row per band above 0 in its colour, the apart
// lines and the reconciliation, always open.
void AgeingState::pencilSummary(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  const Json& amounts = ag::at(totals, "band_amounts");
  const Json& counts = ag::at(totals, "band_counts");
  const bool partial = ar::text(answer, "state") == u"partial";
  const std::vector<QString> apart = ar::apartShown(totals);
  out.push_back({QStringLiteral("ageing-controls"), Controls, QStringLiteral("Age from"), QStringLiteral("Matching"),
                 clock_ == u"due_date" ? QStringLiteral("Due date") : QStringLiteral("Bill date"), ageing_texts::matching(method_)});
  out.push_back({QStringLiteral("ageing-change-period"), Period,
                 QStringLiteral("As on ") + ageing_texts::date(toDate_) + QStringLiteral(" · including GST · tap a band for its bills"), {},
                 QStringLiteral("Change"), {}, 0, false, true});
  if (partial)
    out.push_back({QStringLiteral("ageing-partial"), Note,
                   QStringLiteral("Some bill balances do not match their ledger closing. Check the supporting bills.")});
  // Empty bands stay in this list on purpose. It is passed whole to pencilBandColour(), so a
  // band's colour does not depend on which other bands happen to be above 0.
  QStringList ordinary;
  // If bands is not an array the list stays empty, and the card then says that there are no open
  // bills.
  if (const Json& bands = ag::at(totals, "bands"); bands.is_array())
    for (const Json& b : bands)
      if (const QString key = json::textForm(b); std::find(apart.begin(), apart.end(), key) == apart.end()) ordinary << key;
  std::vector<std::pair<QString, double>> shown;
  double largest = 0;
  for (const QString& key : ordinary) {
    const double a = ageing_reply::amount(ag::at(amounts, key.toStdString().c_str()));
    if (a <= 0) continue;
    shown.emplace_back(key, a);
    // The same scale as in summary(): the largest band fills its bar and the others are fractions
    // of it.
    if (a > largest) largest = a;
  }
  for (const auto& [key, a] : shown) {
    AgeingItem row{QStringLiteral("ageing-band-") + key, Band, ageing_reply::bandLabel(key, clock_),
                   ageing_texts::countLabel(key, ar::integer(ag::at(counts, key.toStdString().c_str()))), QbMoney::compact(a),
                   QbMoney::exact(a), largest > 0 ? a / largest : 0, true, true, false, key};
    // Set by name because colour comes after the journey, cells and links fields, which the
    // positional list above leaves at their defaults.
    row.colour = ageing_texts::pencilBandColour(key, ordinary);
    out.push_back(std::move(row));
  }
  if (shown.empty()) out.push_back({QStringLiteral("ageing-no-bands"), Empty, QStringLiteral("No open bills in this period.")});
  // Here the apart lines follow the bands, where summary() puts them above.
  apartLines(out, amounts, apart);
  // The same key as the toggle in summary(), but a plain heading with no tap; reconcileOpen_ has
  // no say on this card.
  out.push_back({QStringLiteral("ageing-reconciliation"), Heading, QStringLiteral("How open bills reconcile")});
  reconciliation(out, totals, partial);
}

// Above both debtor tables: the open amounts with the ledger and bill counts, the apart lines, the partial
// sentence and the compact age and matching buttons.
void AgeingState::debtorFrame(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  const Json& amounts = ag::at(totals, "band_amounts");
  // The same rule as in summary(): the gross figure stands in only when the sale figure is null.
  // The two must stay alike, or the headline would change with a switch of view.
  const Json& sale = ag::at(totals, "sale_open_bills");
  const Json& open = sale.is_null() ? ag::at(totals, "gross_open_bills") : sale;
  // Both counts come from the reply's totals and not from the rows in view, so a name search
  // leaves them as they are. With 40 and 120 the subtitle reads "40 ledgers", "120 open bills" and
  // "Including GST" on three lines.
  out.push_back({QStringLiteral("ageing-debtors-open"), Hero, QStringLiteral("Open amounts"),
                 QString::number(ar::integer(ag::at(answer, "full_source_count"))) + QStringLiteral(" ledgers\n") +
                     QString::number(ar::integer(ag::at(totals, "open_bill_count"))) + QStringLiteral(" open bills\nIncluding GST"),
                 QbMoney::compact(ageing_reply::amount(open)), QbMoney::exactText(open)});
  // The keys, words and tap target match those of apartLines(), so a change of wording there
  // belongs here too.
  for (const QString& b : ar::apartShown(totals)) {
    const QString money = ar::exact(ag::at(amounts, b.toStdString().c_str()));
    out.push_back({QStringLiteral("ageing-apart-") + b, Apart,
                   b == ageing_reply::kOwnBranches ? QStringLiteral("Your own branches ") + money + QStringLiteral(" · not customers")
                                                   : QStringLiteral("Not from sales · money you paid ") + money,
                   {}, {}, {}, 0, false, true, false, b});
  }
  if (ar::text(answer, "state") == u"partial")
    out.push_back({QStringLiteral("ageing-partial"), Note,
                   QStringLiteral("Some bill balances do not match their ledger closing. Check the supporting bills.")});
  // The compact buttons carry name and choice in one text, so the two label fields are empty. A
  // method other than fifo_adjusted is shown as matching by references.
  out.push_back({QStringLiteral("ageing-controls"), Controls, {}, {},
                 clock_ == u"due_date" ? QStringLiteral("Age: due date") : QStringLiteral("Age: bill date"),
                 method_ == u"fifo_adjusted" ? QStringLiteral("Match: oldest first") : QStringLiteral("Match: Tally refs")});
}

// Which debtors appear, and in what order, comes from the reply's band_ledger_guids; the export
// rows only supply each one's name, count and amount.
void AgeingState::bandDebtors(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  // Kept as a local string because its c_str() is used for several lookups, also inside the loop.
  const std::string band = selectedBand_->toStdString();
  const Json& list = ag::at(ag::at(ag::map(ag::at(totals, "column_view")), "band_ledger_guids"), band.c_str());
  // Indexed by ledger GUID, so each listed debtor is found without a scan of all rows. When two
  // rows share a GUID, emplace() keeps the first.
  std::map<QString, Json> rows;
  for (const Json& row : ag::maps(ag::at(answer, "export_rows"))) rows.emplace(ar::text(row, "ledger_guid"), row);
  out.push_back({QStringLiteral("ageing-band-debtors-heading"), Hero, QStringLiteral("Debtors in this band"), {},
                 QbMoney::exactText(ag::at(ag::at(totals, "band_amounts"), band.c_str())),
                 QString::number(list.is_array() ? list.size() : 0) + QStringLiteral(" debtors · including GST")});
  out.push_back({QStringLiteral("ageing-basis"), Caption, ageing_texts::basisLine(clock_, method_)});
  int n = 0;
  if (list.is_array())
    for (const Json& g : list) {
      // A listed ledger that has no export row has no name or amount to show, so it gets no line.
      const auto it = rows.find(json::textForm(g));
      if (it == rows.end()) continue;
      const Json& row = it->second;
      // Counts the lines made and not the GUIDs listed, so the empty message also appears when
      // none of the listed ledgers has a row.
      ++n;
      // The target is the ledger and the last field the band, so a tap has both: which debtor to
      // open and at which band.
      out.push_back({QStringLiteral("ageing-band-debtor-") + it->first, Debtor, ar::text(row, "customer"),
                     ageing_texts::countLabel(*selectedBand_, ar::integer(ag::at(ag::at(row, "band_counts"), band.c_str()))),
                     OnbFmt::moneyText(ag::at(ag::at(row, "band_amounts"), band.c_str()), true), {}, 0, false, true, false, it->first,
                     *selectedBand_});
    }
  if (n == 0) out.push_back({QStringLiteral("ageing-no-debtors"), Empty, QStringLiteral("No debtors in this band.")});
}

void AgeingState::bills(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& bills = ag::map(ag::at(*reply_, "bills"));
  const Json& totals = ag::map(ag::at(bills, "selection_totals"));
  // The count and the amount are those of the whole selection. They do not change as more bills
  // are loaded into view.
  const qint64 count = ar::integer(ag::at(totals, "bill_count"));
  out.push_back({QStringLiteral("ageing-bills-heading"), Hero,
                 QString::number(count) + (count == 1 ? QStringLiteral(" open bill") : QStringLiteral(" open bills")), {},
                 ar::exact(ag::at(totals, "amount")), ageing_texts::scopeLine(toDate_)});
  out.push_back({QStringLiteral("ageing-basis"), Caption, ageing_texts::basisLine(clock_, method_)});
  if (ar::text(answer, "state") == u"partial")
    out.push_back({QStringLiteral("ageing-partial"), Note, QStringLiteral("Some bill balances do not match their ledger closing.")});
  // The index in this list is the row number that onAccountRow() and tallyNote() put into their
  // links, and openSheet() takes it as a place in the reply's bill rows. Sorting or filtering the
  // list here would make a link open another bill's sheet.
  const std::vector<Json> rows = ag::maps(ag::at(bills, "export_rows"));
  // billsShown_ starts at 5: of 12 bills the first 5 are shown with a "Load more" line, and of 3
  // bills all 3 without it.
  const size_t shown = std::min(rows.size(), size_t(billsShown_));
  for (size_t i = 0; i < shown; ++i) {
    const Json& row = rows[i];
    // Only a boolean true counts; a missing flag or a value of another type makes the row an
    // ordinary bill. An On Account row still uses up its index and its share of billsShown_.
    if (ag::at(row, "on_account") == Json(true)) {
      out.push_back(onAccountRow(row, int(i)));
      continue;
    }
    const QString guid = ar::text(row, "voucher_guid");
    QStringList lines{ageing_texts::billAgeLabel(row, clock_)};
    const Json& nothing = ag::at(row, "customer_nothing_to_collect");
    const Json& waiting = ag::at(row, "customer_waiting");
    // get<bool>() throws on a value that is not a boolean, so its type is tested first. The 0.004
    // is below one paisa and drops rounding remains: 0.003 says nothing, while 0.01 gives the
    // line.
    if (nothing.is_boolean() && nothing.get<bool>() && !waiting.is_null() && ageing_reply::amount(waiting) > 0.004)
      lines << QStringLiteral("Nothing to collect · ") + ar::exact(waiting) +
                   (ar::text(row, "customer_waiting_source") == u"money" ? QStringLiteral(" paid") : QStringLiteral(" in his favour")) +
                   QStringLiteral(", not yet matched to these bills in Tally");
    if (const Json& off = ag::at(row, "billwise_off"); off.is_boolean() && off.get<bool>())
      lines << QStringLiteral("Bill-wise is off in Tally for this customer · computed by oldest payment first");
    // Without a voucher GUID there is nothing to open: the row says so and is not tappable.
    if (guid.isEmpty()) lines << QStringLiteral("Source voucher not available");
    const QString detail = lines.join(u'\n');
    // The index closes the key because one ledger can have two bills with the same reference:
    // reference 12 at places 0 and 3 ends in "12-0" and "12-3". Taps are off while a voucher is
    // opening, and since that is fixed when the row is built, the rows follow openingVoucher_ only
    // after a rebuild.
    out.push_back({QStringLiteral("ageing-bill-") + ar::text(row, "ledger_guid") + u'-' + ar::text(row, "reference") + u'-' +
                       QString::number(i),
                   Bill, ageing_texts::billLabel(row),
                   (ledgerGuid_ ? QString() : ar::text(row, "customer") + QStringLiteral(" · ")) + QStringLiteral("Bill: ") +
                       ageing_texts::date(ar::text(row, "bill_date")),
                   ar::exact(ag::at(row, "amount")), detail, 0, false, !guid.isEmpty() && !openingVoucher_, false, guid});
    // back() is the bill just added, so no other line may be pushed between the two statements.
    if (const QVariantMap note = tallyNote(row, int(i)); !note.isEmpty()) out.back().links << note;
    if (const Json& journey = ag::at(row, "due_date_journey"); journey.is_object()) {
      // This reference holds only until the next push_back(), which may move the whole list, so it
      // is kept inside this block.
      AgeingItem& b = out.back();
      b.journey = json::toQString(journey.dump());
      b.party = ar::text(row, "customer");
      b.asOn = ar::text(journey, "as_on");
      // The amount is passed on as the reply's own text, unlike the value on the row, which is
      // formatted for display.
      b.amount = ar::text(row, "amount");
    }
  }
  if (rows.empty()) out.push_back({QStringLiteral("ageing-no-bills"), Empty, QStringLiteral("No bills in this band.")});
  out.push_back({QStringLiteral("ageing-showing"), Caption,
                 QStringLiteral("Showing ") + QString::number(shown) + QStringLiteral(" of ") + QString::number(rows.size()) +
                     QStringLiteral(" bills")});
  if (shown < rows.size())
    out.push_back({QStringLiteral("ageing-load-more"), More, QStringLiteral("Load more bills"), {}, {}, {}, 0, false, true});
}

// Works on the held reply without a new read. It makes no visible difference when every customer
// is settled, because onAccount() keeps the group open then.
void AgeingState::toggleSettled() {
  settledOpen_ = !settledOpen_;
  rebuild();
}

namespace {

// A figure the stand-in or an older server may leave out reads as none; one that is there must read.
double figure(const Json& v) { return v.is_null() ? 0 : ageing_reply::amount(v); }

// Only 1 takes the singular, so none reads "0 customers".
QString customers(qint64 n) { return QString::number(n) + (n == 1 ? QStringLiteral(" customer") : QStringLiteral(" customers")); }


}  // namespace

// Splits the customers into those who still owe something in On Account and those who do not,
// shows first how the unpaid figure is reached, then lists both groups.
void AgeingState::onAccount(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  const Json& bills = ag::map(ag::at(*reply_, "bills"));
  const Json& sel = ag::map(ag::at(bills, "selection_totals"));
  const std::vector<Json> rows = ag::maps(ag::at(bills, "export_rows"));
  // These point into rows, which therefore has to stay alive and unchanged to the end of the
  // method. The distance from rows.data() also gives back each row's place in the reply.
  std::vector<const Json*> unpaid, settled;
  for (const Json& r : rows) (ag::at(r, "nothing_unpaid") == Json(true) ? settled : unpaid).push_back(&r);

  // A missing figure reads as 0 and so shows as nothing unpaid, as does a remainder of up to
  // 0.004.
  const double still = figure(ag::at(totals, "on_account_unpaid"));
  if (still <= 0.004)
    out.push_back({QStringLiteral("ageing-on-account-unpaid"), Hero, QStringLiteral("Still unpaid"), {}, {},
                   QStringLiteral("Nothing unpaid in On Account")});
  else
    out.push_back({QStringLiteral("ageing-on-account-unpaid"), Hero, QStringLiteral("Still unpaid"), {}, QbMoney::compact(still),
                   QbMoney::exact(still)});
  if (const qint64 n = ageing_texts::count(ag::at(totals, "on_account_unpaid_customers")); n > 0)
    out.push_back({QStringLiteral("ageing-on-account-from"), Caption, QStringLiteral("from ") + customers(n)});
  out.push_back({QStringLiteral("ageing-on-account-how"), Line, QStringLiteral("How we get there"), {}, {}, {}, 0, false, false, true});
  // Each row of this band stands for one customer, so the bill count is worded as a count of
  // customers.
  const qint64 inBand = ageing_texts::count(ag::at(sel, "bill_count"));
  const qint64 differs = ageing_texts::count(ag::at(totals, "on_account_tally_differs"));
  // Customers named here have a difference but no row on this screen, so they are counted and
  // explained apart from those in the count above.
  QStringList unlisted;
  if (const Json& names = ag::at(totals, "on_account_tally_differs_unlisted"); names.is_array())
    for (const Json& n : names) unlisted << json::textForm(n);
  int tie = 0;
  // The running number keeps the keys unique and in order. It counts the lines actually shown, so
  // leaving out an optional step gives its number to the next line.
  auto tieRow = [&](const QString& label, double v, bool strong = false) {
    out.push_back({QStringLiteral("ageing-on-account-tie-") + QString::number(tie++), Recon, label, {}, QbMoney::exact(v), {}, 0,
                   false, false, strong});
  };
  const double velmora = ageing_reply::amount(ag::at(sel, "amount"));
  // With no differing customer, listed or not, the two On Account figures are taken as one and a
  // single line is enough. Otherwise the steps run from one to the other, for instance 100,000
  // less 8,000 add 3,000 gives 95,000; then 60,000 set against it leaves 35,000 unpaid. Each
  // figure is read from the reply, none is worked out here.
  if (differs + unlisted.size() < 1) {
    tieRow(QStringLiteral("On Account in Tally (") + customers(inBand) + u')', velmora);
  } else {
    // This count has its own field because customers who are not listed here belong to it, so it
    // can differ from the count on the later line.
    tieRow(QStringLiteral("On Account in Tally (") + customers(ageing_texts::count(ag::at(totals, "on_account_in_tally_customers"))) + u')',
           figure(ag::at(totals, "on_account_in_tally")));
    // A step of 0, or one the reply does not send, is left out so that the sum shows only what
    // changes it.
    if (const double less = figure(ag::at(totals, "on_account_read_apart_less")); less > 0.004)
      tieRow(QStringLiteral("Less: bounced cheques and money that went back out"), less);
    if (const double add = figure(ag::at(totals, "on_account_read_apart_add")); add > 0.004)
      tieRow(QStringLiteral("Add: bounced cheques Tally counts as paid"), add);
    tieRow(QStringLiteral("On Account in Velmora (") + customers(inBand) + u')', velmora);
  }
  tieRow(QStringLiteral("Less: receipts and credits set against it"), figure(ag::at(totals, "on_account_covered")));
  tieRow(QStringLiteral("Still unpaid"), still, true);
  if (differs > 0)
    out.push_back({QStringLiteral("ageing-on-account-differs"), Note,
                   QStringLiteral("For ") + customers(differs) +
                       QStringLiteral(" Tally shows a different On Account figure, because Velmora leaves a bounced cheque or money "
                                      "that went back out; their rows say why.")});
  // These customers have no row that could explain their difference, so the sentence names them
  // and gives the reason itself.
  if (!unlisted.isEmpty())
    out.push_back({QStringLiteral("ageing-on-account-differs-unlisted"), Note,
                   QStringLiteral("Tally also shows On Account for ") +
                       (unlisted.size() == 1 ? QStringLiteral("1 more customer")
                                             : QString::number(unlisted.size()) + QStringLiteral(" more customers")) +
                       QStringLiteral(": ") + unlisted.join(QStringLiteral(", ")) +
                       QStringLiteral(". Velmora leaves out the bounced cheque or money that went back out, which leaves nothing owed "
                                      "in On Account here, so ") +
                       (unlisted.size() == 1 ? QStringLiteral("that customer is") : QStringLiteral("they are")) +
                       QStringLiteral(" not listed.")});
  out.push_back({QStringLiteral("ageing-scope"), Caption, ageing_texts::scopeLine(toDate_)});
  out.push_back({QStringLiteral("ageing-basis"), Caption, ageing_texts::basisLine(clock_, method_)});
  if (ar::text(answer, "state") == u"partial")
    out.push_back({QStringLiteral("ageing-partial"), Note, QStringLiteral("Some bill balances do not match their ledger closing.")});
  // Ends before the groups: with no rows there is nothing to page or to fold.
  if (rows.empty()) {
    out.push_back({QStringLiteral("ageing-no-bills"), Empty, QStringLiteral("No customers in this band.")});
    return;
  }
  if (!unpaid.empty()) {
    // billsShown_ limits the unpaid group alone. The settled group is shown whole once it is open.
    const size_t shown = std::min(unpaid.size(), size_t(billsShown_));
    out.push_back({QStringLiteral("ageing-on-account-unpaid-heading"), Heading,
                   QStringLiteral("Unpaid · ") + QString::number(unpaid.size())});
    // The row number passed is the place in the reply and not i. If the first unpaid customer is
    // at place 2, his links must carry 2 or the sheet would open for someone else.
    for (size_t i = 0; i < shown; ++i) out.push_back(onAccountRow(*unpaid[i], int(unpaid[i] - rows.data())));
    out.push_back({QStringLiteral("ageing-on-account-showing"), Caption,
                   QStringLiteral("Showing ") + QString::number(shown) + QStringLiteral(" of ") + QString::number(unpaid.size()) +
                       QStringLiteral(" customers")});
    if (shown < unpaid.size())
      out.push_back({QStringLiteral("ageing-load-more"), More, QStringLiteral("Load more customers"), {}, {}, {}, 0, false, true});
  }
  if (!settled.empty()) {
    // With nobody unpaid the settled group is all there is to see, so it is open whatever the
    // toggle says.
    const bool open = settledOpen_ || unpaid.empty();
    // The target "settled" sets this toggle apart from the reconciliation's, which has no target.
    out.push_back({QStringLiteral("ageing-on-account-nothing-unpaid"), Toggle,
                   QStringLiteral("Nothing unpaid · ") + QString::number(settled.size()), {}, open ? QStringLiteral("⌃") : QStringLiteral("⌄"),
                   {}, 0, false, true, false, QStringLiteral("settled")});
    out.push_back({QStringLiteral("ageing-on-account-settled-note"), Caption,
                   QStringLiteral("Their receipts or bills, not set against a bill in Tally, cover all of their On Account.")});
    if (open)
      for (const Json* r : settled) out.push_back(onAccountRow(*r, int(r - rows.data())));
  }
}

// Used by onAccount() and by bills(). It words one customer's On Account as a story: what is left,
// what it is made of and what was set against it. index is the row's place in the reply and goes
// into the links.
AgeingItem AgeingState::onAccountRow(const Json& row, int index) const {
  const QString guid = ar::text(row, "ledger_guid");
  const bool nothing = ag::at(row, "nothing_unpaid") == Json(true);
  const double balance = figure(ag::at(row, "party_balance"));
  const double unpaid = figure(ag::at(row, "on_account_unpaid"));
  const double dated = figure(ag::at(row, "dated_bills"));
  const Json& against = ag::map(ag::at(row, "on_account_against"));
  const qint64 kept = ageing_texts::count(ag::at(against, "count"));
  const qint64 debits = ageing_texts::count(ag::at(row, "on_account_debit_count"));
  // When the two systems differ for this customer, the amount below is this screen's own, and the
  // label has to say so.
  const QString label = ag::at(row, "tally_difference").is_object() ? QStringLiteral("On Account in Velmora")
                                                                 : QStringLiteral("On Account in Tally");
  const QString makeup = ag::at(row, "on_account_opening_only") == Json(true)
                             ? QStringLiteral("opening balance")
                             : QString::number(debits) + (debits == 1 ? QStringLiteral(" entry") : QStringLiteral(" entries"));
  // Stays empty when nothing is set against the amount; the choice of sentence below rests on
  // that.
  const QString keptLine = kept == 0 ? QString()
                                     : QString::number(kept) + u' ' + ageing_texts::keptApartNoun(ar::text(against, "source"), kept) +
                                           u' ' + QbMoney::exact(figure(ag::at(against, "amount")));
  const QString own = QbMoney::exact(ageing_reply::amount(ag::at(row, "amount")));
  QStringList lines;
  QString value;
  if (nothing) {
    // The sign of the whole balance picks the wording: -200 says that he paid more than he owes,
    // 200 that he still owes on other bills, and 0.002 counts as even. The value column stays
    // empty in all three cases.
    lines << (balance < -0.004  ? QStringLiteral("Nothing unpaid · paid ") + QbMoney::exact(figure(ag::at(row, "paid_more_than_owes"))) +
                                      QStringLiteral(" more than he owes")
              : balance > 0.004 ? QStringLiteral("Nothing unpaid in On Account · owes ") + QbMoney::exact(balance) + QStringLiteral(" in all")
                                : QStringLiteral("Nothing unpaid · evens out, not yet matched in Tally"));
  } else {
    value = QbMoney::exact(unpaid);
  }
  if (keptLine.isEmpty()) {
    lines << label + u' ' + own + QStringLiteral(" (") + makeup + u')';
  } else if (nothing) {
    const double covered = figure(ag::at(row, "on_account_covered"));
    // "Of" appears only when part of the credits was needed: 8,000 covered out of 10,000 names
    // both figures, 10,000 out of 10,000 just one. The 0.004 keeps a rounding remainder from
    // looking like a part.
    lines << label + u' ' + own + QStringLiteral(" · covered by ") +
                 (covered + 0.004 < figure(ag::at(against, "amount")) ? QbMoney::exact(covered) + QStringLiteral(" of ") : QString()) + keptLine;
  } else {
    lines << label + u' ' + own + QStringLiteral(" · less ") + keptLine;
  }
  const QString oldest = nothing ? QString() : ageing_texts::oldestLine(row);
  if (!oldest.isEmpty()) lines << oldest;
  // Depends on the line before it: without an oldest entry to refer to, the paid-by line is left
  // out too.
  if (const QString paidBy = oldest.isEmpty() ? QString() : ageing_texts::paidByLine(row); !paidBy.isEmpty()) lines << paidBy;
  // On Account is only part of what he owes, so dated bills are added with the full balance to
  // keep the row's value from being read as his whole debt.
  if (!nothing && dated > 0.004)
    lines << QStringLiteral("Also owes ") + QbMoney::exact(dated) + QStringLiteral(" on dated bills · ") + QbMoney::exact(balance) +
                 QStringLiteral(" in all");
  if (nothing && kept > 0) lines << QStringLiteral("Ask your accountant to match them in Tally.");
  // On a debtor's own screen the name would repeat the heading and a tap would lead to the same
  // debtor, so both are given up there.
  AgeingItem item{QStringLiteral("ageing-on-account-") + guid, Debtor, ledgerGuid_ ? QStringLiteral("Unpaid") : ar::text(row, "customer"),
                  lines.join(u'\n'), value, {}, 0, false, !ledgerGuid_, false, guid};
  if (const QVariantMap note = tallyNote(row, index); !note.isEmpty()) item.links << note;
  const Json& entries = ag::at(row, "on_account_entries");
  // Either source is enough for the link: credits set against the amount, or entries that make it
  // up. Entries that are not an array count as none.
  if (kept + (entries.is_array() ? qint64(entries.size()) : 0) > 0)
    item.links << QVariantMap{{QStringLiteral("key"), QStringLiteral("ageing-on-account-entries-") + guid},
                              {QStringLiteral("text"), QStringLiteral("See the entries ›")},
                              {QStringLiteral("action"), QStringLiteral("entries")},
                              {QStringLiteral("row"), index}};
  return item;
}

// An empty map means that there is no difference to explain; callers test for that before adding
// the link.
QVariantMap AgeingState::tallyNote(const Json& row, int index) const {
  if (!ag::at(row, "tally_difference").is_object()) return {};
  // The occurrence, when sent, takes the place of the reference in the key, so that bills sharing
  // a reference can have separate keys.
  const Json& occurrence = ag::at(row, "reference_occurrence");
  return {{QStringLiteral("key"), QStringLiteral("ageing-tally-difference-") + ar::text(row, "ledger_guid") + u'-' +
                                      (occurrence.is_null() ? ar::text(row, "reference") : json::textForm(occurrence))},
          {QStringLiteral("text"), QStringLiteral("Your Tally may show a different figure · see why ›")},
          {QStringLiteral("action"), QStringLiteral("tally")},
          {QStringLiteral("row"), index}};
}

void AgeingState::debtorDetails(std::vector<AgeingItem>& out) const {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  // The field gets the text as typed and the filter below a trimmed, lower-case copy. Giving the
  // trimmed text back would swallow a space while the user is still typing a second word.
  out.push_back({QStringLiteral("ageing-details-search"), Search, QStringLiteral("Find debtor"), {}, search_});
  const QString query = search_.trimmed().toLower();
  if (!query.isEmpty())
    out.push_back({QStringLiteral("ageing-details-match"), Caption, QStringLiteral("Matching debtors · report totals unchanged")});
  // Ledgers kept apart are skipped before the name test, so a search does not find them either.
  const QSet<QString> apart = ar::apartLedgers(totals);
  bool any = false;
  for (const Json& row : ag::maps(ag::at(answer, "export_rows"))) {
    if (apart.contains(ar::text(row, "ledger_guid"))) continue;
    if (!query.isEmpty() && !ar::text(row, "customer").toLower().contains(query)) continue;
    any = true;
    // The bands come from the totals and not from the row, so every debtor lists them in the same
    // order.
    debtorSection(out, row, ag::at(totals, "bands"));
  }
  if (!any)
    out.push_back({QStringLiteral("ageing-details-empty"), Empty,
                   query.isEmpty() ? QStringLiteral("No debtor balances to show.") : QStringLiteral("No debtor matches this name.")});
}

void AgeingState::debtorSection(std::vector<AgeingItem>& out, const Json& row, const Json& bands) const {
  const QString guid = ar::text(row, "ledger_guid");
  // The company GUID is part of the id, so the keys of this section stay distinct even if two
  // companies' rows carry the same ledger GUID.
  const QString id = ar::text(row, "company_guid") + u'/' + guid;
  out.push_back({QStringLiteral("ageing-details-debtor-") + id, Section, ar::text(row, "customer"), {}, {}, {}, 0, false, true,
                 false, guid});
  bool anyBand = false;
  const Json& amounts = ag::at(row, "band_amounts");
  if (bands.is_array())
    for (const Json& b : bands) {
      const QString key = json::textForm(b);
      // hasEntries() decides, not the amount as in summary(), so the rule for showing a band here
      // is a separate one.
      if (!ageing_texts::hasEntries(row, key)) continue;
      anyBand = true;
      out.push_back({QStringLiteral("ageing-details-band-") + id + u'-' + key, Debtor, ageing_reply::bandLabel(key, clock_), {},
                     OnbFmt::moneyText(ag::at(amounts, key.toStdString().c_str()), true), {}, 0, false, true, false, guid, key});
    }
  if (!anyBand) out.push_back({QStringLiteral("ageing-details-none-") + id, Caption, QStringLiteral("No open amounts to age.")});
  const Json& open = ag::at(row, "gross_open_bills");
  // Carries the ledger but no band, so a tap opens the debtor as a whole where the band rows above
  // open one band.
  out.push_back({QStringLiteral("ageing-details-total-") + id, Debtor, QStringLiteral("Total open"), {},
                 QbMoney::compact(QbFields::number(open)), QbMoney::exactText(open), 0, false, true, true, guid});
  const Json& unapplied = ag::at(row, "unapplied_credits");
  const auto credits = QbFields::number(unapplied);
  // The two extra lines are left out only when they would add nothing: credits sent as a number
  // equal to 0, and open and closing amounts that read the same when formatted. Open 5,000 with
  // closing 5,000 leaves them out; credits of 1,000 with closing 4,000 show both. Credits that are
  // missing or sent as text also show them.
  const bool ties = unapplied.is_number() && credits && *credits == 0 &&
                    QbMoney::exactText(open) == QbMoney::exactText(ag::at(row, "amount"));
  if (!ties) {
    out.push_back({QStringLiteral("ageing-details-credits-") + id, Recon, QStringLiteral("Unapplied credits"), {},
                   QbMoney::exactText(unapplied)});
    out.push_back({QStringLiteral("ageing-details-closing-") + id, Recon, QStringLiteral("Closing balance"), {},
                   QbMoney::exactText(ag::at(row, "amount"))});
  }
  for (const QString& note : ageing_texts::ageingRowNotes(row, true))
    out.push_back({QStringLiteral("ageing-details-note-") + id, Caption, note});
  // Only an explicit false reports a mismatch. A reply that does not send the flag makes no
  // statement either way.
  if (ag::at(row, "ties") == Json(false)) {
    out.push_back({QStringLiteral("ageing-details-mismatch-") + id, Caption, QStringLiteral("Bill amounts do not fully match the ledger.")});
    out.push_back({QStringLiteral("ageing-details-difference-") + id, Recon, QStringLiteral("Difference"), {},
                   QbMoney::exactText(ag::at(row, "difference"))});
  }
}
