#pragma once
// The purchase question page's decisions, free of any view: which body a question takes, its title and
// page size, the scope of a read, how a next page joins the answer, whether a saved level still holds,
// what a period change does to the drill, and the supplier / ledger / item / unit choices.
#include "core/json.h"
#include "final/purchase/purchase_question_api.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace purchase_rules {

struct Classes {
  bool overviewSummary = false, supplierItems = false, supplierItemsList = false, tds = false, concentration = false,
       returns = false, recent = false, recentVoucher = false, itemSuppliersLanding = false, compares = false,
       trend = false;
  bool wideTitle() const { return concentration || recent || supplierItems || returns || tds; }
};
// By the listing's id and the drill of the level shown; `answer` may be null.
Classes classify(const QString& id, const Json* drill, const Json* answer);
// The app bar's title.
QString title(const QString& id, const Json* drill, const Json* answer);
// The limit of the first read and of every next page.
qint64 pageSize(const QString& id, const Json* drill);
// A wide title's bar is 112 high once 16-point text scales past 24.
bool tallBar(bool wideTitle, double textScale);

// The level's label: six digits (yyyyMM) become the month's short name and year.
QString levelLabel(const QString& label);

// A next page P joins the answer A only when the books stood still; else FormatError "The Purchase books
// changed while paging.". The merged answer is P with A's rows first and P's displayed count.
void checkPage(const Json& shown, const Json& page, bool tds);
Json mergePage(Json shown, Json page);
// A complete export joins the answer on screen only when the books stood still; else FormatError "The
// Purchase books changed while exporting.".
void checkExport(const Json& shown, const Json& full, bool tds);

// The twelve keys a level's sameness is judged by.
bool sameSelection(const Json& a, const Json& b);

// A period change on the drill: the TDS question keeps only a supplier's months, and a change on the side of
// a drilled month drops the month. `clearLevels` tells the page to forget its frames.
struct PeriodOutcome {
  std::shared_ptr<const Json> drill;
  bool clearLevels = false;
};
PeriodOutcome afterPeriodChange(bool tds, std::shared_ptr<const Json> drill, bool comparison);

// The choices learned from answers and the names kept per kind.
struct Choices {
  Json choices = Json::object();                            // search_label, selected_labels, <kind>_choices
  std::map<QString, std::pair<QString, QString>> known;     // kind -> (guid, label)
};
// The selected id of a kind: the drill's own first, then the page's filter.
std::optional<QString> selectedValue(const QString& kind, const Json* drill, const std::optional<QString>& supplier,
                                     const std::optional<QString>& ledger, const std::optional<QString>& item,
                                     const std::optional<QString>& unit);
using SelectedValue = std::function<std::optional<QString>(const QString& kind)>;
void rememberChoices(Choices& c, const Json& answer, const SelectedValue& selected);
QString selectedLabel(const Choices& c, const QString& kind, const SelectedValue& selected);
// An entry's id and display text.
QString choiceId(const Json& entry, const QString& kind);
QString choiceText(const Json& entry);
// The entries whose text holds the query, both lower-cased.
Json filterChoices(const Json& entries, const QString& query);
// "Clear selected unit" / "All <kind>s", "Search <kind> names", "No matching <kind> names.".
QString firstTile(const QString& kind);
// A drill with "unit" rewritten after a unit pick (kept as is when it has no "unit").
std::shared_ptr<const Json> drillWithUnit(std::shared_ptr<const Json> drill, const std::optional<QString>& unit);

}  // namespace purchase_rules
