/*
 * Turns one question's reply into what a view draws: the hero figure, unit choices, rows, shares,
 * notes and metadata lines. The constructor follows one of two paths: with a quantity block in the
 * presentation it reads one unit group, otherwise it reads the answer's own rows and hero. Both
 * paths set the rows, the unit and the hero text, and the largest row value is measured last
 * because it needs the rows. The const methods then work from that state, and several branch again
 * on the quantity block, so a change to one path usually needs a look at its counterpart.
 */
#include "kits/qb/answer_view.h"

#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

// One static object, so references to it stay valid. Lookups in it find nothing, which spares
// callers a separate branch for a missing answer or group.
const Json& emptyMap() {
  static const Json empty = Json::object();
  return empty;
}

// The member under `key`, or nullptr when it is absent or null.
const Json* entry(const Json& map, const QString& key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(json::toStd(key));
  return it == map.end() || it->is_null() ? nullptr : &*it;
}

const Json* entry(const Json& map, const char* key) { return entry(map, QLatin1String(key)); }

// A text member, else none.
std::optional<QString> textEntry(const Json& map, const char* key) {
  // Nothing is converted: a member holding the number 5 counts as none here, while asText hands it
  // on to be worded.
  const Json* v = entry(map, key);
  if (!v || !v->is_string()) return std::nullopt;
  return json::toQString(v->get_ref<const std::string&>());
}

// Absent, null, non-text and empty members all come back as an empty string; use textEntry where
// the difference matters.
QString textOr(const Json& map, const char* key) { return textEntry(map, key).value_or(QString()); }

std::optional<double> answerNumberAt(const Json* v) { return v ? QbFields::number(*v) : std::nullopt; }

// The number of a value the reply check held to a number (or absence).
std::optional<double> figure(const Json* v) { return v ? json::asNumber(*v) : std::nullopt; }

QString asText(const Json* v) { return v ? QbFields::text(v) : QString(); }

}  // namespace

// `reply` has been moved from by the time the body runs, so everything below reads answer_.
AnswerView::AnswerView(FinalQuestionAnswer reply, qint64 unitIndex) : answer_(std::move(reply)) {
  const Json& a = answer_.answer() ? *answer_.answer() : emptyMap();
  const FinalQuestionPresentation& p = answer_.presentation();
  q_ = p.quantity();

  if (q_) {
    const FinalAnswerRows& groups = answer_.unitGroups();
    const QString unitField = q_->field("unit_field");
    // A group without a unit still adds an empty option, which keeps each option's index equal to
    // its group's index, the number unitIndex refers to.
    for (const auto& g : groups) unitOptions_.append(asText(entry(*g, unitField)));
    // An index out of range falls back to the first group: 3 with two groups shows group 0.
    // Without groups the empty map leaves the unit empty.
    const Json& group = groups.empty() ? emptyMap()
                        : unitIndex >= 0 && unitIndex < qint64(groups.size()) ? *groups[size_t(unitIndex)]
                                                                               : *groups.front();
    unit_ = asText(entry(group, unitField));
    rows_ = answer_.rowsOf(entry(group, q_->unitRowsField()));
    heroValue_ = QbQty::withUnit(answerNumberAt(entry(group, q_->field("hero_quantity_field"))), unit_);
    // Names that metadataLines looks up before it tries a path in the answer, so {unit} gives this
    // unit even if the answer has a `unit` member.
    templateValues_ = {
        {QStringLiteral("unit"), unit_},
        {QStringLiteral("highest_item"), asText(entry(group, q_->field("hero_highest_item_field")))},
        {QStringLiteral("highest_item_quantity"),
         QbQty::format(answerNumberAt(entry(group, q_->field("hero_highest_quantity_field"))))},
    };
  } else {
    rows_ = answer_.rows();
    const Json* mode = answer_.mode();
    const Json& heroInfo = json::object(a, "hero") ? *json::object(a, "hero") : emptyMap();
    const std::optional<QString> echoedUnit = textEntry(answer_.selections(), "unit");

    if (modeKey() == u"quantity") {
      const Json* own = nullptr;
      // The unit echoed in the selections goes before the answer's primary unit.
      const QString wanted = echoedUnit.value_or(textOr(a, "primary_unit"));
      // The first entry with the wanted unit wins. An entry without a text `unit` gives nullopt,
      // which does not equal even an empty `wanted`.
      if (const Json* units = json::array(a, "quantity_units"))
        for (const Json& u : *units)
          if (u.is_object() && textEntry(u, "unit") == wanted) {
            own = json::array(u, "own_branch_rows");
            break;
          }
      // Falls back to the answer's flat list when no unit matched or the match has no rows array
      // of its own.
      ownBranchRows_ = answer_.rowsOf(own ? own : json::array(a, "quantity_own_branch_rows"));
    } else {
      ownBranchRows_ = answer_.rowsOf(json::array(a, "value_own_branch_rows"));
    }

    const Json* options = nullptr;
    QString unitKey = QStringLiteral("unit");
    if (mode) {
      // The mode can name both where the options lie in the answer and which member of an option
      // holds its unit; without the latter the key stays `unit`.
      if (const auto path = textEntry(*mode, "unit_options_field")) options = QbFields::read(a, *path);
      if (const auto key = textEntry(*mode, "unit_field")) unitKey = *key;
    }
    // The summary's units stand in only when the mode led to no options and the hero reports that
    // one unit must be selected first.
    if (!options && textEntry(heroInfo, "missing_reason") == u"select_one_unit")
      if (const Json* summary = json::object(a, "summary")) options = json::array(*summary, "units");
    // Entries without text under unitKey are dropped, so an option's index here can differ from
    // its index in the source list.
    if (options && options->is_array())
      for (const Json& e : *options)
        if (const Json* u = entry(e, unitKey); u && u->is_string()) unitOptions_.append(json::toQString(u->get_ref<const std::string&>()));

    // The hero's own unit comes first, then the echoed selection, then the primary unit. Presence
    // decides, not content: an empty text in the hero still stops the search.
    unit_ = textEntry(heroInfo, "unit").value_or(echoedUnit.value_or(textOr(a, "primary_unit")));

    QString heroField = mode ? textOr(*mode, "hero_value_field") : QString();
    // The mode's field has priority over the presentation's. This step relies on the presentation
    // map holding a `hero` object.
    if (heroField.isEmpty()) heroField = textOr(*json::object(p.map(), "hero"), "value_field");
    const std::optional<double> value = figure(QbFields::read(a, heroField));
    const QString measure = heroMeasure();
    const Json* info = entry(p.information(), heroField);
    // A field the presentation describes in items is a count, so it is shown as a quantity and not
    // as money, whatever the hero's measure says.
    const bool items = info && textEntry(*info, "unit") == u"items";
    if (measure == u"quantity" || items) {
      heroValue_ = QbQty::withUnit(value, unit_);
    } else if (measure == u"rate") {
      heroValue_ = QbMoney::exact(value);
      if (!unit_.isEmpty()) heroValue_ += QStringLiteral(" / ") + unit_;
    } else {
      // The hero is shortened here, so the full amount is kept beside it; the other branches leave
      // heroExact_ alone.
      heroValue_ = QbMoney::compact(value);
      heroExact_ = QbMoney::exact(value);
    }
  }

  // Magnitudes count: of rows worth 200 and -500, the second sets the scale with 500. Rows without
  // a number are passed over and own-branch rows take no part.
  for (const auto& row : rows_)
    if (const auto v = rowValue(*row)) largest_ = std::max(largest_, std::fabs(*v));
}

QString AnswerView::modeKey() const {
  const Json* mode = answer_.mode();
  return mode ? textOr(*mode, "key") : QString();
}

// The constructor calls this while it is still filling the other members, so it must go on reading
// answer_ alone.
QString AnswerView::heroMeasure() const {
  if (!answer_.answer()) return QString();
  const Json* hero = json::object(*answer_.answer(), "hero");
  return hero ? textOr(*hero, "measure") : QString();
}

std::optional<double> AnswerView::rowValue(const Json& row) const { return figure(answer_.rowNumber(row)); }

// With a quantity block, the number and unit come from the fields that block names. Otherwise the
// hero's measure decides the format of the rows too.
QString AnswerView::rowValueLabel(const Json& row) const {
  if (q_)
    return QbQty::withUnit(answerNumberAt(entry(row, q_->rowQuantityField())), asText(entry(row, q_->rowUnitField())));
  const std::optional<double> value = rowValue(row);
  const QString measure = heroMeasure();
  const QString rowUnit = asText(entry(row, "unit"));
  if (measure == u"quantity") return QbQty::withUnit(value, rowUnit.isEmpty() ? unit_ : rowUnit);
  // Unlike a quantity, a rate does not fall back to unit_: a row without a unit shows the bare
  // amount.
  if (measure == u"rate") return QbMoney::exact(value) + (rowUnit.isEmpty() ? QString() : QStringLiteral(" / ") + rowUnit);
  return answer_.presentation().rowValueExact() ? QbMoney::exact(value) : QbMoney::compact(value);
}

// Collects the parts in display order and joins them at the end. A row with no parts gives none,
// not an empty text.
std::optional<QString> AnswerView::rowShare(const Json& row) const {
  const std::optional<double> c = answerNumberAt(entry(row, "contribution_pct"));
  QStringList parts;
  if (q_) {
    if (c) parts.append(QbMoney::share(c) + QStringLiteral(" of ") + unit_ + QStringLiteral(" sold"));
    if (const Json* taxable = entry(row, q_->rowTaxableValueMetadataField()))
      parts.append(QbMoney::compact(QbFields::number(*taxable)));
    if (const Json* alt = entry(row, q_->rowAlternateQuantityMetadataField()); alt && alt->is_array() && !alt->empty()) {
      QStringList quantities;
      for (const Json& e : *alt) {
        // An object is worded as quantity and unit, with no trailing space when the unit is
        // missing; an entry of another type is shown as its text.
        if (e.is_object()) {
          const QString u = asText(entry(e, "unit"));
          quantities.append(QbQty::format(answerNumberAt(entry(e, "quantity"))) + (u.isEmpty() ? QString() : QLatin1Char(' ') + u));
        } else {
          quantities.append(QbFields::text(e));
        }
      }
      parts.append(quantities.join(QStringLiteral(", ")));
    }
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QStringLiteral("  ·  "));
  }

  const FinalQuestionPresentation& p = answer_.presentation();
  const Json* mode = answer_.mode();
  if (!mode) {
    const QString heroField = textOr(*json::object(p.map(), "hero"), "value_field");
    if (c) parts.append(QbMoney::share(c) + QStringLiteral(" of ") + shareBase(p.id()));
    // A dot means the hero value is read from a nested member. Only then are the row's further
    // fields listed after its share.
    if (heroField.contains(u'.')) {
      const QString label = p.rowLabelField();
      for (const QString& f : p.rowFields()) {
        // Leaves out what the row already shows. `contribution_pct` is skipped only if it gave a
        // number above; otherwise it can still be listed like other fields.
        if (f == label || f == u"value" || (c && f == u"contribution_pct") || !QbFields::visible(f)) continue;
        const Json* v = QbFields::read(row, f);
        if (!v || v->is_null()) continue;
        parts.append(f == u"units" ? QbFields::reportValue(f, v)
                                   : QbFields::reportLabel(f) + QStringLiteral(": ") + QbFields::reportValue(f, v));
      }
    }
  } else {
    if (const auto field = textEntry(*mode, "row_contribution_field"))
      if (const auto pct = answerNumberAt(entry(row, *field)))
        parts.append(OnbFmt::pct(pct) + QStringLiteral(" of selected ") +
                     (modeKey() == u"quantity" ? QStringLiteral("quantity") : QStringLiteral("value")));
    const Json* primary = entry(row, "primary_unit");
    // `u` follows quantities and `r` follows rates. A row with only `unit` set to kg gives kg for
    // both, while `average_rate_unit` changes the rate alone.
    const QString u = primary ? asText(primary) : asText(entry(row, "unit"));
    const Json* rateUnit = entry(row, "average_rate_unit");
    const QString r = rateUnit ? asText(rateUnit) : u;
    if (const Json* fields = json::array(*mode, "row_metadata_fields"))
      for (const Json& fj : *fields) {
        if (!fj.is_string()) continue;
        const QString f = json::toQString(fj.get_ref<const std::string&>());
        // These two already serve as suffixes above, so listing them would repeat the unit.
        if (f == u"primary_unit" || f == u"average_rate_unit") continue;
        const Json* v = entry(row, f);
        // entry() has already turned null into absent; an empty array is dropped here as well, so
        // no label stands without a value.
        if (!v || (v->is_array() && v->empty())) continue;
        const std::optional<double> n = QbFields::number(*v);
        if (f == u"quantity") {
          parts.append(QbQty::format(n) + (u.isEmpty() ? QString() : QLatin1Char(' ') + u));
        } else if (f == u"bills") {
          // Only exactly 1 takes the singular; 0 or a missing number takes "bills".
          parts.append(QbQty::format(n) + (n && *n == 1 ? QStringLiteral(" bill") : QStringLiteral(" bills")));
        } else if (f == u"average_rate") {
          parts.append(QbMoney::exact(n) + (r.isEmpty() ? QString() : QStringLiteral(" / ") + r) +
                       QStringLiteral(" average rate"));
        } else if (f == u"value" || f == u"unit_value") {
          parts.append(QbMoney::exact(n));
        } else if (f == u"units" || f == u"alternate_quantities") {
          parts.append(QbFields::reportValue(f, v));
        } else {
          parts.append(QbFields::reportLabel(f) + QStringLiteral(": ") + QbFields::reportValue(f, v));
        }
      }
  }
  if (parts.isEmpty()) return std::nullopt;
  return parts.join(QStringLiteral(" · "));
}

QString AnswerView::shareBase(const QString& questionId) {
  const auto under = [&](const char* prefix) { return questionId.startsWith(QLatin1String(prefix)); };
  if (under("sales.") || under("customer.")) return QStringLiteral("item sales");
  if (under("stock.")) return QStringLiteral("closing stock");
  // This exact id also starts with "cash", so it must be tested before the prefix below or it
  // would be worded as cash and bank.
  if (questionId == QLatin1String("cash_bank.period_summary.v1")) return QStringLiteral("the net movement");
  if (under("cash") || under("bank")) return QStringLiteral("cash and bank");
  if (under("receivables.") || questionId == QLatin1String("R2")) return QStringLiteral("open bills");
  if (under("expenses.")) return QStringLiteral("expenses");
  return QStringLiteral("the total");
}

std::optional<qint64> AnswerView::rowRank(const Json& row) const {
  const Json* rank = entry(row, "rank");
  return rank ? json::asInteger(*rank) : std::nullopt;
}

std::optional<QString> AnswerView::rowNote(const Json& row) const {
  const FinalQuestionPresentation& p = answer_.presentation();
  // Without a quantity block only one state has a note, and it is read from `value_state`, not
  // from the two members used below.
  if (!q_) {
    if (textEntry(row, "value_state") == u"returns_exceeded_sales") return p.negativeState();
    return std::nullopt;
  }
  // `quantity_state` counts only when `sales_state` is not a text. A `sales_state` with some other
  // wording gives no note, even if `quantity_state` would have matched.
  const QString state = textEntry(row, "sales_state").value_or(textOr(row, "quantity_state"));
  if (state == u"returns_exceeded_sales") return p.negativeState();
  if (state == u"quantity_not_recorded") return q_->missingQuantityState();
  if (state == u"no_sales_in_period") return q_->noSalesState();
  return std::nullopt;
}

bool AnswerView::rowIsDrillable(const Json& row) const {
  // Only an explicit false closes the row; an absent, null or non-boolean member leaves it open.
  if (const Json* d = entry(row, "drill_available"); d && d->is_boolean() && !d->get<bool>()) return false;
  // A row without `sales_state` compares as nullopt, which differs from the text, so it stays
  // drillable.
  return textEntry(row, "sales_state") != u"no_sales_in_period";
}

// Passing the largest magnitude as the only value to compare with puts all bars on one scale.
double AnswerView::barFraction(std::optional<double> value) const { return QbRankedRow::fraction(value, {largest_}); }

QStringList AnswerView::metadataLines(qint64 shownCount) const {
  // The count is clamped to the rows at hand, so the index below stays in range: 10 shown of 4
  // rows reads the fourth, and a negative count reads none.
  const qint64 n = std::clamp<qint64>(shownCount, 0, qint64(rows_.size()));
  const Json& ref = n > 0 ? *rows_[size_t(n - 1)] : emptyMap();
  const Json& list = *json::object(answer_.presentation().map(), "list");
  // Value and share come from the last shown row alone and are not summed here: with 3 shown, both
  // are read from rows_[2]. This relies on the presentation map holding a `list` object.
  const Json* value = QbFields::read(ref, textOr(list, "visible_value_field"));
  const Json* share = QbFields::read(ref, textOr(list, "visible_share_field"));
  std::vector<std::pair<QString, QString>> values = templateValues_;
  values.emplace_back(QStringLiteral("initial_rows"), QString::number(n));
  // The same number is offered as money here and as a quantity on the next line; the template
  // picks the form by name.
  values.emplace_back(QStringLiteral("initial_rows_value"), QbMoney::exact(answerNumberAt(value)));
  values.emplace_back(QStringLiteral("initial_rows_quantity"), QbQty::format(answerNumberAt(value)));
  values.emplace_back(QStringLiteral("initial_rows_contribution_pct"), QbMoney::share(answerNumberAt(share)));

  const Json& a = answer_.answer() ? *answer_.answer() : emptyMap();
  QStringList out;
  for (const QString& t : answer_.presentation().heroMetadataTemplates()) {
    // One pass, so a filled-in name that holds braces is never read as a path.
    QString line;
    qsizetype i = 0;
    while (i < t.size()) {
      const qsizetype open = t.indexOf(u'{', i);
      // With 3 rows shown, "Top {initial_rows} items" copies "Top ", adds "3", then finds no
      // further brace and copies " items". An opening brace that is never closed is copied as it
      // stands, with the rest of the template.
      const qsizetype close = open < 0 ? -1 : t.indexOf(u'}', open + 1);
      if (close < 0) {
        line += QStringView(t).mid(i);
        break;
      }
      line += QStringView(t).mid(i, open - i);
      const QString name = t.mid(open + 1, close - open - 1);
      i = close + 1;
      // Prepared names win over paths in the answer, and the first match wins among them.
      const auto named = std::find_if(values.begin(), values.end(), [&](const auto& kv) { return kv.first == name; });
      if (named != values.end()) {
        line += named->second;
        continue;
      }
      QString text = QbFields::reportValue(name, QbFields::read(a, name));
      // Takes in the template's own percent sign and adds one only if the value lacks it, so
      // "{x}%" with 12% reads 12% and not 12%%.
      if (i < t.size() && t[i] == u'%') {
        ++i;
        if (!text.endsWith(u'%')) text += u'%';
      }
      line += text;
    }
    out.append(line);
  }
  return out;
}

std::optional<QString> AnswerView::withoutItemsLine() const {
  if (!answer_.answer()) return std::nullopt;
  const Json& a = *answer_.answer();
  const std::optional<double> bills = answerNumberAt(entry(a, "without_items_bills"));
  // Written as a negated test so that NaN gives no line either, as do 0 and negative counts.
  if (!bills || !(*bills > 0)) return std::nullopt;
  return QbQty::format(bills) + QStringLiteral(" of them. Their net Sales amount is ") +
         QbMoney::exact(answerNumberAt(entry(a, "without_items_value"))) +
         QStringLiteral("; positive and negative vouchers may offset. This amount is not assigned to any item.");
}

std::optional<QString> AnswerView::missingQuantityLine() const {
  if (!answer_.answer()) return std::nullopt;
  const Json& a = *answer_.answer();
  std::optional<double> m = answerNumberAt(entry(a, "quantity_not_recorded_lines"));
  // The summary is asked only when the top-level count is missing or not a number. A top-level 0
  // is an answer and gives no line.
  if (!m)
    if (const Json* summary = json::object(a, "summary")) m = answerNumberAt(entry(*summary, "missing_quantity_lines"));
  if (!m || !std::isfinite(*m)) return std::nullopt;
  // Fractions are cut off before the test: 0.6 becomes 0 and gives no line, 2.7 reads as 2 lines.
  const double whole = std::trunc(*m);
  if (!(whole > 0)) return std::nullopt;
  // Either sign of a quantity answer is enough, the mode or the hero's measure. It decides whether
  // the lines are said to be left out of the total or still counted by value.
  const bool quantityAnswer = modeKey() == u"quantity" || heroMeasure() == u"quantity";
  return QbQty::format(whole) + QStringLiteral(" item ") +
         (whole == 1 ? QStringLiteral("line has") : QStringLiteral("lines have")) +
         QStringLiteral(" no readable Actual Quantity. ") +
         (quantityAnswer ? QStringLiteral("Those lines are outside this quantity total.")
                         : QStringLiteral("Their recorded sales value remains included."));
}

// Shows one note at most: the own-branch mark hides a state note, and a state note hides the row's
// `lookup_note`.
std::optional<QString> AnswerView::shownRowNote(const Json& row) const {
  if (const Json* own = entry(row, "is_own_branch"); own && own->is_boolean() && own->get<bool>())
    return QStringLiteral("Own branch · included in Sales total");
  if (auto note = rowNote(row)) return note;
  return textEntry(row, "lookup_note");
}

// A drillable row still needs something to identify it: a parent identity, a source identity, or a
// drill that binds its identity from state.
bool AnswerView::rowOpensDrill(const Json& row) const {
  if (!rowIsDrillable(row)) return false;
  const auto drill = answer_.presentation().drill();
  if (!drill) return false;
  // The parent identity may be of any type that gives a non-empty text; the source identity below
  // must itself be a text.
  if (!asText(entry(row, drill->parentIdentityField())).isEmpty()) return true;
  if (const auto source = drill->sourceIdentityField())
    if (const Json* v = entry(row, *source); v && v->is_string() && !v->get_ref<const std::string&>().empty()) return true;
  // With neither identity in the row, only a drill bound to state can open. An absent
  // `identity_bind` does not match, so the row stays shut.
  return textEntry(drill->map(), "identity_bind") == u"state";
}
