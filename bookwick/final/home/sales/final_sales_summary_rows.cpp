// The sales page's summary and contribution: the breakup, tiles, months and comparison of the summary, and the
// counts, lines, status, bridge and ranked rows of the contribution.
#include "final/home/sales/final_sales_screen.h"
#include "final/home/sales/final_sales_parts.h"
#include "kits/final_shared/final_date_control.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final_records/customer_snapshot_scope.h"
#include "final/home/home_screen_ids.h"
#include "final/home/sales/sales_screen_ids.h"
#include "final/home/sales/sales_month_focus.h"
#include "final/home/sales/sales_small_views.h"
#include "app_state/app_state.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"
#include <nlohmann/json.hpp>
#include <QColor>
#include <QDate>
#include <QPointer>
#include <algorithm>
#include <cmath>

using json::member;
namespace sv = sales_views;

namespace sales_summary {

std::vector<SalesFigureLine> breakup(const Json& s) {
  // The table's order is the order on the card, and a "=" line closes the lines above it. Nothing
  // is added up here: each amount is read from the summary by its own key, so the lines agree only
  // as far as the reply does.
  static const struct {
    const char *key, *label, *sign;
    int tone;
  } lines[] = {{"gross_sales", "Sales before credit notes", "", 0},
               {"returns", "Credit notes / returns", "\u2212", 1},
               {"net_sales", "Net sales", "=", 2},
               {"gst", "GST", "+", 0},
               {"other_invoice_adjustments", "Other invoice adjustments", "+", 0},
               {"invoice_value", "Invoice value", "=", 2}};
  std::vector<SalesFigureLine> out;
  for (const auto& l : lines) {
    const std::optional<double> v = sales_parts::num(s, l.key);
    // The sign is decoded as UTF-8 because the minus is U+2212, which Latin-1 does not have. A
    // figure missing from the summary keeps its line and only loses the tap.
    out.push_back({QString::fromLatin1(l.key), QString::fromUtf8(l.sign), QString::fromLatin1(l.label), sv::compact(v),
                   sv::exact(v), l.tone, v.has_value()});
  }
  return out;
}

std::vector<SalesAmountLineRow> plainBreakup(const Json& summary) {
  static const std::pair<const char*, const char*> kLines[] = {
      {"gross_sales", "Sales before credit notes"}, {"returns", "Credit notes / returns"}, {"net_sales", "Net sales"},
      {"gst", "GST"}, {"other_invoice_adjustments", "Other invoice adjustments"}, {"invoice_value", "Invoice value"},
      {"bills", "Vouchers"}};
  std::vector<SalesAmountLineRow> out;
  for (const auto& [key, label] : kLines) {
    const std::optional<double> value = sales_parts::num(summary, key);
    // Amount and tooltip start empty and are filled below, since their format depends on the key.
    SalesAmountLineRow line{QString::fromLatin1(key), QString::fromUtf8(label), {}, {}, sales_parts::present(summary, key)};
    // "bills" is a number of vouchers, not money, so it takes the count format and its tooltip
    // repeats the same text.
    if (line.key == u"bills") line.amount = line.tooltip = OnbFmt::count(value);
    else line.amount = sv::signedCompact(value), line.tooltip = sv::signedMoney(value);
    out.push_back(std::move(line));
  }
  return out;
}

// Both limits are exclusive: 260 wide at a scale of 1.3 stays on one line, while either 259 or
// 1.31 alone stacks it.
bool amountLineStacked(double width, double textScale) { return width < 260 || textScale > 1.3; }

// The three tiles come back for every summary, in this order. A missing figure does not remove its
// tile, it only makes it untappable.
std::vector<SalesTile> tiles(const Json& s) {
  return {{QStringLiteral("invoice_value"), QStringLiteral("Invoice value"), sv::compact(sales_parts::num(s, "invoice_value")),
           QStringLiteral("with GST"), sales_parts::present(s, "invoice_value")},
          {QStringLiteral("gst"), QStringLiteral("GST"), sv::compact(sales_parts::num(s, "gst")), QStringLiteral("on these sales"),
           sales_parts::present(s, "gst")},
          {QStringLiteral("bills"), QStringLiteral("Vouchers"), OnbFmt::count(sales_parts::num(s, "bills")), QStringLiteral("in the period"),
           sales_parts::present(s, "bills")}};
}

std::vector<SalesMonthBar> months(const Json& s, bool comparing) {
  // The two charts are separate arrays of the summary, and a chart that is absent or not an array
  // gives no bars.
  const Json& list = member(s, comparing ? "compare_chart" : "chart");
  std::vector<SalesMonthBar> out;
  if (!list.is_array()) return out;
  double largest = 0;
  // Magnitudes are compared, so a month below zero can set the scale too; a missing value counts
  // as 0.
  for (const Json& e : list) largest = std::max(largest, std::fabs(sales_parts::num(e, "value").value_or(0)));
  // Bars open only on the main chart and only when its buckets are months; the comparison chart's
  // bars stay closed.
  const bool opens = !comparing && sales_parts::text(s, "chart_bucket") == u"month";
  int i = 0;
  for (const Json& e : list) {
    const double v = sales_parts::num(e, "value").value_or(0);
    // Values of 50 and -200 give fractions of 0.25 and 1, so the sign shows in the text and not in
    // the bar's length. When every value is 0 the guard avoids dividing by zero. The text gets the
    // optional figure rather than v, which keeps a missing value distinct from 0. The index is the
    // position within the array chosen above.
    out.push_back({QStringLiteral("sales-month-") + sales_parts::text(e, "key"), sales_parts::text(e, "label"), sv::compact(sales_parts::num(e, "value")),
                   largest > 0 ? std::clamp(std::fabs(v) / largest, 0.0, 1.0) : 0.0, sales_parts::flag(e, "partial"), opens, i++});
  }
  return out;
}

QStringList comparison(const Json& s, bool show, bool comparing) {
  QStringList out;
  if (show) {
    if (sales_parts::flag(s, "comparison_available")) {
      out << OnbFmt::pctSigned(sales_parts::num(s, "change_pct")) + QStringLiteral(" · ") + sales_parts::text(s, "comparison_label");
      out << QStringLiteral("Previous sales ") + sv::exact(sales_parts::num(s, "previous_net_sales"));
      out << QStringLiteral("Change ") + sv::exact(sales_parts::num(s, "change"));
    } else {
      // The reply's own reason comes first; the fixed sentence stands in only when that is empty.
      const QString reason = sales_parts::text(s, "comparison_reason");
      out << (reason.isEmpty() ? QStringLiteral("No Sales evidence in the comparison period.") : reason);
    }
  }
  // Added whether or not the comparison is shown, so the result can hold a line even when show is
  // false.
  if (member(s, "reason").is_string()) out << sales_parts::text(s, "reason");
  // Tied to show being false, so the loading line never stands beside comparison figures.
  if (comparing && !show && sales_parts::flag(s, "comparison_pending")) out << QStringLiteral("Comparison is loading…");
  return out;
}

QStringList monthLines(const Json& e, bool comparing) {
  QStringList out;
  QString first = sales_parts::text(e, "label") + QStringLiteral(": ") + sv::exact(sales_parts::num(e, "value"));
  if (comparing) {
    // Without a label for the earlier month, the plain word "Previous" names its figure.
    const QString prev = sales_parts::text(e, "previous_label");
    first += QStringLiteral(" · ") + (prev.isEmpty() ? QStringLiteral("Previous") : prev) + u' ' + sv::exact(sales_parts::num(e, "previous_value"));
  }
  out << first;
  if (sales_parts::present(e, "projected")) out << QStringLiteral("At the current pace: ") + sv::exact(sales_parts::num(e, "projected"));
  // The elapsed days are given only for a month marked partial; the pace above depends solely on
  // its own figure being present.
  if (sales_parts::flag(e, "partial"))
    out << OnbFmt::count(sales_parts::num(e, "elapsed_days")) + QStringLiteral(" of ") + OnbFmt::count(sales_parts::num(e, "total_days")) +
               QStringLiteral(" days elapsed");
  return out;
}

// A scale of 1.4 gives 19.6 pt and keeps the tiles side by side; 1.45 gives 20.3 pt and stacks
// them.
bool tilesStacked(double textScale) { return 14.0 * textScale > 20.0; }

}  // namespace sales_summary

namespace sales_contribution {

int matchCount(const Json& section) {
  // The reply's count wins over the rows because a section may send only its top few: 3 rows with
  // a matched_count of 42 count as 42.
  if (const std::optional<double> n = sales_parts::num(section, "matched_count")) return int(std::llround(*n));
  const Json& list = member(section, "rows");
  return list.is_array() ? int(list.size()) : 0;
}

QString countLine(const Json& section) {
  const int n = matchCount(section);
  const QString line = OnbFmt::count(double(n)) + (n == 1 ? QStringLiteral(" match") : QStringLiteral(" matches"));
  const QString basis = sales_parts::text(section, "basis");
  return basis.isEmpty() ? line : line + QStringLiteral(" · ") + basis;
}

QString sectionLine(const Json& section) {
  const QString title = sales_parts::text(section, "title");
  const std::optional<double> total = sales_parts::num(section, "total");
  // The total's part is written even when the reply has no total; both formatters then receive the
  // empty value.
  const QString totals = sv::compact(total) + QStringLiteral(" (") + sv::exact(total) + QStringLiteral(") · ");
  return (title.isEmpty() ? QString() : title + QStringLiteral(" · ")) + totals + countLine(section);
}

QString viewAll(const Json& section) {
  // The reply's flag alone decides; the match count is not compared with the rows sent, it only
  // supplies the number in the text.
  if (!sales_parts::flag(section, "has_more")) return {};
  const QString title = sales_parts::text(section, "title");
  return QStringLiteral("View all ") + OnbFmt::count(double(matchCount(section))) +
         (title.isEmpty() ? QString() : u' ' + title.toLower());
}

bool showTop(const Json& section) {
  const Json& list = member(section, "rows");
  // Three is also the row limit the screen starts with, so a section of 3 rows or fewer has
  // nothing to fold back.
  return list.is_array() && list.size() > 3;
}

bool rankedRowNarrow(double screenWidth, double textScale) { return screenWidth < 360 || textScale > 1.3; }

QString initials(const QString& label) {
  QStringList pieces;
  QString piece;
  // The added space ends the last piece, which would otherwise never be stored. Only ASCII letters
  // and digits build a piece and anything else splits: "7-Star Foods" gives 7, Star and Foods,
  // hence "7S", and "Cash" gives "CA". A label wholly in another script has no pieces and gets the
  // dot.
  for (const QChar c : label + u' ') {
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
      piece += c;
    } else if (!piece.isEmpty()) {
      pieces << piece;
      piece.clear();
    }
  }
  if (pieces.isEmpty()) return QStringLiteral("·");
  if (pieces.size() == 1) return pieces[0].left(2).toUpper();
  return (pieces[0].left(1) + pieces[1].left(1)).toUpper();
}

QStringList status(const Json& c, bool comparing, bool reading) {
  QStringList out;
  if (comparing) {
    // At most one comparison line is given: pending goes before the reason it is unavailable, and
    // that before the label.
    if (sales_parts::flag(c, "comparison_pending")) out << QStringLiteral("Comparison is loading…");
    else if (member(c, "comparison_unavailable_reason").is_string()) out << sales_parts::text(c, "comparison_unavailable_reason");
    else if (member(c, "comparison_label").is_string()) out << QStringLiteral("Comparison: ") + sales_parts::text(c, "comparison_label");
  }
  if (reading) out << QStringLiteral("Reading matching sales…");
  return out;
}

std::vector<SalesAmount> bridge(const Json& c, const QString& tabId) {
  std::vector<SalesAmount> out;
  // The residual is what makes the bridge: without it no line is given, even if the amount of
  // sales without items is present.
  if (tabId != u"items_ledgers" || !sales_parts::present(c, "residual_amount")) return out;
  const auto line = [&](const QString& label, const char* key) {
    out.push_back({QString::fromLatin1(key), label, sv::compact(sales_parts::num(c, key)), sv::exact(sales_parts::num(c, key))});
  };
  if (sales_parts::present(c, "sales_without_items_amount")) line(QStringLiteral("Sales without recorded items"), "sales_without_items_amount");
  line(QStringLiteral("Other difference within item vouchers"), "residual_amount");
  return out;
}

std::vector<SalesRankedRow> rows(const Json& tab, bool reading, bool comparing) {
  // All sections go into one flat list, so headings and paging are carried by the lines
  // themselves.
  std::vector<SalesRankedRow> out;
  const Json& sections = member(tab, "sections");
  if (!sections.is_array()) return out;
  // Counts every section, also one without rows, so it stays the section's position in the reply's
  // array.
  int index = 0;
  for (const Json& section : sections) {
    const Json& list = member(section, "rows");
    // Kept as a position, not a reference, because adding rows may move the vector's storage. It
    // also shows later whether this section added a line.
    const std::size_t first = out.size();
    double largest = 0;
    if (list.is_array())
      for (const Json& r : list) largest = std::max(largest, std::fabs(sales_parts::num(r, "amount").value_or(0)));
    int n = 0;
    if (list.is_array())
      for (const Json& r : list) {
        const std::optional<double> amount = sales_parts::num(r, "amount");
        // Bars are scaled within their own section: amounts of 1000, 200 and 5 give 1, 0.2 and
        // 0.005, the last raised to 0.015 so that it stays visible. A section of zeros gets 0.015
        // throughout.
        const double bar = largest > 0 ? std::clamp(std::fabs(amount.value_or(0)) / largest, 0.015, 1.0) : 0.015;
        const std::optional<double> share = sales_parts::num(r, "share_pct");
        const std::optional<double> bills = sales_parts::num(r, "bills");
        SalesRankedRow row;
        row.kind = sales_parts::text(r, "kind");
        // Being of kind "customer" is not enough: without a ledger guid the row offers no customer
        // link.
        const bool customer = row.kind == u"customer" && !sales_parts::text(r, "ledger_guid").isEmpty();
        // The kind is part of the key, so rows of different kinds that share a key stay apart in
        // the keyed list.
        row.key = row.kind + u'-' + sales_parts::text(r, "key");
        const QString label = sales_parts::text(r, "label");
        row.label = OnbLedgerName::displayCase(label);
        row.initials = initials(label);
        row.amount = sv::compact(amount);
        row.exact = sv::exact(amount);
        // The share already arrives as a percentage and is not multiplied: 12.5 becomes "12.50%".
        row.share = share ? QString::number(*share, 'f', 2) + u'%' : OnbFmt::kMissing;
        row.bills = OnbFmt::count(bills) + (bills && std::llround(*bills) == 1 ? QStringLiteral(" voucher") : QStringLiteral(" vouchers"));
        // The screen must be comparing and the row must have a comparison of its own; otherwise
        // the previous line stays empty.
        if (comparing && sales_parts::flag(r, "comparison_available"))
          row.previous = QStringLiteral("Previous ") + sv::compact(sales_parts::num(r, "previous_amount")) + QStringLiteral(" · ") +
                         OnbFmt::pctSigned(sales_parts::num(r, "change_pct"));
        row.fraction = bar;
        // n is still the zero-based position here. The rank, the bar's shade and the first-row
        // mark all rely on it, so it is raised only when row.row takes it, after them.
        row.rank = n + 1;
        row.detail = row.share + QStringLiteral(" of total Sales · ") + row.bills;
        // The bars fade from the family's base colour down the section; a negative row takes the expense family.
        row.barColor = QColor::fromRgba(OnbTheme::shade(amount && *amount < 0 ? OnbFamily::expense : OnbFamily::income, n,
                                                        int(list.size())))
                           .name(QColor::HexArgb);
        row.canOpen = sales_parts::flag(r, "can_open");
        // The customer link is withdrawn while a read runs, whereas canOpen follows the reply
        // alone.
        row.customerLink = customer && !reading;
        row.first = n == 0;
        row.negative = amount && *amount < 0;
        row.section = index;
        row.row = n++;
        out.push_back(std::move(row));
      }
    // A section that added nothing gets one note line, so its heading still has a place to stand.
    // Its row stays at the default -1, which tells it from a data row.
    if (out.size() == first) {
      SalesRankedRow note;
      note.key = QStringLiteral("sales-note-") + QString::number(index);
      note.section = index;
      const QString reason = sales_parts::text(section, "reason");
      note.note = !reason.isEmpty() ? reason
                  : sales_parts::text(section, "state") == u"unavailable" ? QStringLiteral("This sales breakdown is unavailable.")
                                                             : QStringLiteral("No matching sales in this period.");
      out.push_back(std::move(note));
    }
    // By now the section has at least one line, so both this position and out.back() exist. With a
    // single line they are the same one, which then carries heading, caveats and paging together.
    out[first].heading = sectionLine(section);
    out[first].infoTitle = sales_parts::text(section, "title").isEmpty() ? QStringLiteral("Sales") : sales_parts::text(section, "title");
    out[first].info = sv::information(section);
    out.back().caveats = sv::caveats(section);
    // While a read runs neither paging text is offered, though moreKey is set regardless.
    out.back().more = reading ? QString() : viewAll(section);
    out.back().moreKey = QStringLiteral("sales-more-") + sales_parts::text(section, "id");
    out.back().showTop = !reading && showTop(section);
    ++index;
  }
  return out;
}

}  // namespace sales_contribution
