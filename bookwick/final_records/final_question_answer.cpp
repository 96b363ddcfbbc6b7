/*
 * Turns a server reply into an answer that screens can read, refusing with FormatError a reply
 * they could not show. The path is fromReply: it moves the JSON into shared storage, picks the
 * active mode, then lets check() test the maps and fill the row lists. The objects here hold raw
 * pointers into that one reply and carry a shared owner beside them, so the JSON must stay unmoved
 * and unchanged. Searching goes one of two ways: over the master directory, or over lowered row
 * texts built once and shared by copies of the answer.
 */
#include "final_records/final_question_answer.h"

#include "core/json_number_text.h"

#include "core/errors.h"
#include "core/reply_check.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <charconv>
#include <mutex>

using json::readPath;
using json::ReplyCheck;

namespace final_question_answer_detail {

const QString kAnswerSentence = QStringLiteral("The answer could not be read");

// The fallback is a static, so a getter that returns a reference has something that outlives the
// call when the reply lacks the map. A local Json returned here would leave the caller with a
// dangling reference.
const Json& emptyMap() {
  static const Json empty = Json::object();
  return empty;
}

const Json& emptyList() {
  static const Json empty = Json::array();
  return empty;
}

using json::textAt;

// An absent key, a null and a value of another type all give nullopt. An empty string is still
// text and comes back as an empty QString, so callers that use value_or replace a missing text but
// not an empty one.
std::optional<QString> optionalTextAt(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_string()) return std::nullopt;
  return json::toQString(it->get_ref<const std::string&>());
}

QStringList textsAt(const Json& map, const char* key) {
  QStringList out;
  if (const Json* list = json::array(map, key))
    for (const Json& e : *list) out.append(json::textForm(e));
  return out;
}

// The pointer leads into the map itself and lives as long as it does. A member that is present but
// null gives a pointer to a null value, not nullptr, so callers must test both. The key is taken
// whole: a dot in it is not a path step.
const Json* memberOf(const Json& map, const std::string& key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

bool isText(const Json* v, const char* text) { return v && v->is_string() && v->get_ref<const std::string&>() == text; }

// A value as the search reads it: its text form, empty for null or absent.
QString searchText(const Json* v) {
  if (!v || v->is_null()) return QString();
  return json::textForm(*v);
}

// Closing every field with this character keeps a query from matching across two neighbours:
// fields "ab" and "cd" are kept apart, so typing "bc" finds nothing. A query that holds the
// character itself is sent round the joined text by searchRows.
constexpr QChar kFieldSeparator(0x1F);

// A row field's dotted path split once, for reading it from many rows.
using SplitPath = std::vector<std::string>;

// A field "customer.name" becomes the steps "customer" and "name", and a field without a dot is a
// single step. The result keeps the order of the fields, which is also the order of their texts in
// the search index.
std::vector<SplitPath> splitPaths(const QStringList& fields) {
  std::vector<SplitPath> out;
  out.reserve(size_t(fields.size()));
  for (const QString& f : fields) {
    SplitPath path;
    for (const QString& step : f.split(QLatin1Char('.'))) path.push_back(json::toStd(step));
    out.push_back(std::move(path));
  }
  return out;
}

// Stops with nullptr at the first missing step, or when a step would have to go into something
// that is not a map, such as a list or a number. The last step may still land on a null, which
// counts as found.
const Json* readSplit(const Json& map, const SplitPath& path) {
  const Json* at = &map;
  for (const std::string& step : path) {
    if (!at->is_object()) return nullptr;
    const auto it = at->find(step);
    if (it == at->end()) return nullptr;
    at = &*it;
  }
  return at;
}

// ASCII or Latin-1 text lowered as it is copied (only A-Z change).
void appendLatin1Lowered(QString& out, const char* s, std::size_t n) {
  const qsizetype at = out.size();
  // The old length is taken before growing and the data pointer after it, because resize may move
  // the buffer and leave an earlier pointer stale.
  out.resize(at + qsizetype(n));
  QChar* d = out.data() + at;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[i];
    *d++ = QLatin1Char(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
  }
}

// The value's search text in lower case, appended: ASCII text is lowered as it is copied, and numbers and
// flags are written as their text form without making it a QString (two of most rows' fields are numbers).
void appendLowered(QString& out, const Json* v) {
  if (!v) return;
  switch (v->type()) {
    case Json::value_t::number_float: {
      char text[json::kDoubleTextRoom];
      appendLatin1Lowered(out, text, json::doubleTextChars(v->get<double>(), text));
      return;
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
      // The longest texts here are 20 characters, "-9223372036854775808" and
      // "18446744073709551615", so to_chars has room and its end pointer can be used without an
      // error test. Nothing ends the text with a zero, hence the length passed on.
      char text[24];
      // Unsigned values are read as unsigned: one above 9223372036854775807 would turn negative if
      // read as qint64, and a search for its digits would miss it.
      const char* end = v->is_number_unsigned() ? std::to_chars(text, text + sizeof text, v->get<quint64>()).ptr
                                                : std::to_chars(text, text + sizeof text, v->get<qint64>()).ptr;
      appendLatin1Lowered(out, text, std::size_t(end - text));
      return;
    }
    case Json::value_t::boolean:
      v->get<bool>() ? appendLatin1Lowered(out, "true", 4) : appendLatin1Lowered(out, "false", 5);
      return;
    case Json::value_t::string: {
      const std::string& s = v->get_ref<const std::string&>();
      bool ascii = true;
      // A byte of 0x80 or more belongs to a multi-byte UTF-8 character. Copying such bytes one by
      // one into QChars would garble it, so a text like "É" leaves the fast path and is lowered as
      // a QString at the end of the function.
      for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) {
          ascii = false;
          break;
        }
      if (ascii) {
        appendLatin1Lowered(out, s.data(), s.size());
        return;
      }
      break;
    }
    default:
      break;
  }
  // Non-ASCII strings, lists and maps arrive here, as does null, which adds nothing. Lowering can
  // change a text's length in Unicode, so offsets into the index have to be measured on the
  // lowered text, not on the source.
  out += searchText(v).toLower();
}

// One row's kept search text: each field lowered, each closed by the separator.
void appendRowSearchText(QString& text, const Json& row, const std::vector<SplitPath>& fields) {
  // A row with the name "Bolt" and the value 12 adds "bolt", a separator, "12" and a separator. A
  // missing field still adds its separator, so the neighbours on both sides of it stay apart.
  for (const SplitPath& f : fields) {
    appendLowered(text, readSplit(row, f));
    text += kFieldSeparator;
  }
}

}  // namespace final_question_answer_detail

using namespace final_question_answer_detail;

// ---- FinalQuantityPresentation

const char* const FinalQuantityPresentation::kKeys[14] = {
    "unit_options_field",     "unit_field",
    "unit_rows_field",        "hero_quantity_field",
    "hero_highest_item_field", "hero_highest_quantity_field",
    "row_quantity_field",     "row_unit_field",
    "row_taxable_value_metadata_field", "row_alternate_quantity_metadata_field",
    "no_sales_state",         "missing_quantity_state",
    "drill_quantities_field", "drill_taxable_value_metadata_field"};

// The block must lie inside the JSON that owner holds: owner_ keeps that reply alive, while block_
// is a bare pointer into it and owns nothing.
FinalQuantityPresentation::FinalQuantityPresentation(std::shared_ptr<const Json> owner, const Json* block)
    : owner_(std::move(owner)), block_(block) {}

QString FinalQuantityPresentation::field(const char* key) const { return ReplyCheck(kAnswerSentence).text(*block_, key); }

// ---- FinalQuestionPresentation

FinalQuestionPresentation::FinalQuestionPresentation(std::shared_ptr<const Json> owner, const Json* map)
    : owner_(std::move(owner)), map_(map) {}

// Throws when the block is missing, also long after the reply arrived. The getters built on it
// rely on check() having required "list", "hero", "search" and "states" up front.
const Json& FinalQuestionPresentation::block(const char* key) const { return ReplyCheck(kAnswerSentence).map(*map_, key); }

QString FinalQuestionPresentation::id() const { return textAt(*map_, "id"); }
QString FinalQuestionPresentation::family() const { return textAt(*map_, "family"); }
QString FinalQuestionPresentation::wording() const { return textAt(*map_, "wording"); }
QString FinalQuestionPresentation::basisLine() const { return textAt(*map_, "basis_line"); }
std::optional<QString> FinalQuestionPresentation::conclusionLine() const { return optionalTextAt(*map_, "conclusion_line"); }
QString FinalQuestionPresentation::answerStateField() const { return textAt(*map_, "answer_state_field"); }
QString FinalQuestionPresentation::negativeState() const { return ReplyCheck(kAnswerSentence).text(*map_, "negative_state"); }
QStringList FinalQuestionPresentation::caveats() const { return textsAt(*map_, "caveats"); }

const Json& FinalQuestionPresentation::information() const {
  const Json* v = json::object(*map_, "information");
  return v ? *v : emptyMap();
}

const Json& FinalQuestionPresentation::modes() const {
  const Json* v = json::array(*map_, "modes");
  return v ? *v : emptyList();
}

// The returned object gets its own share of the reply, so it may outlive this presentation. The
// same holds for drill().
std::optional<FinalQuantityPresentation> FinalQuestionPresentation::quantity() const {
  const Json* v = json::object(*map_, "quantity");
  if (!v) return std::nullopt;
  return FinalQuantityPresentation(owner_, v);
}

const Json* FinalQuestionPresentation::subject() const { return json::object(*map_, "subject"); }

std::optional<FinalQuestionDrillPresentation> FinalQuestionPresentation::drill() const {
  const Json* v = json::object(*map_, "drill");
  if (!v) return std::nullopt;
  return FinalQuestionDrillPresentation(owner_, v);
}

bool FinalQuestionPresentation::hasHeroDrill() const { return json::field(*map_, "hero_drill") == json::Field::Present; }
bool FinalQuestionPresentation::canExport() const { return json::field(*map_, "exports") == json::Field::Present; }

// Any missing link in the chain, or a "required" that is not true, means the dates are not needed.
// This is why check() tests the flag's type when it is given: another type would otherwise be read
// quietly as no.
bool FinalQuestionPresentation::requiresComparisonDates() const {
  const Json* selections = json::object(*map_, "selections");
  const Json* previous = selections ? json::object(*selections, "previous_from_date") : nullptr;
  return previous && json::boolean(*previous, "required") == true;
}

QStringList FinalQuestionPresentation::rowFields() const { return textsAt(block("list"), "row_fields"); }

// The order of the row fields decides, not the order of the labels: with row fields "item" and
// "name" the result is "item". "name" is also the answer when no row field is a known label.
QString FinalQuestionPresentation::rowLabelField() const {
  static const QStringList labels = {QStringLiteral("name"), QStringLiteral("customer"), QStringLiteral("item"),
                                     QStringLiteral("period"), QStringLiteral("voucher_number")};
  for (const QString& f : rowFields())
    if (labels.contains(f)) return f;
  return QStringLiteral("name");
}

// Three cases: a text under "row_value_field" wins; the key with anything else means no number;
// without the key, "value" is used if it is among the row fields. So row fields "name" and "value"
// with no key give "value", while "name" and "total" give none.
std::optional<QString> FinalQuestionPresentation::rowValueField() const {
  const Json& list = block("list");
  // A null "row_value_field" says the rows have no number, even when "value" is a row field.
  if (const auto it = list.find("row_value_field"); it != list.end()) {
    if (!it->is_string()) return std::nullopt;
    return json::toQString(it->get_ref<const std::string&>());
  }
  if (rowFields().contains(QStringLiteral("value"))) return QStringLiteral("value");
  return std::nullopt;
}

bool FinalQuestionPresentation::rowValueExact() const { return isText(memberOf(block("list"), "row_value_display"), "exact"); }

QString FinalQuestionPresentation::listTitle() const {
  return optionalTextAt(block("list"), "title").value_or(QStringLiteral("Items"));
}

qint64 FinalQuestionPresentation::initialRows() const { return ReplyCheck(kAnswerSentence).integer(block("list"), "initial_rows"); }
const Json& FinalQuestionPresentation::rowChoices() const { return ReplyCheck(kAnswerSentence).list(block("list"), "row_choices"); }
QString FinalQuestionPresentation::visibleValueField() const { return ReplyCheck(kAnswerSentence).text(block("list"), "visible_value_field"); }
QString FinalQuestionPresentation::visibleShareField() const { return ReplyCheck(kAnswerSentence).text(block("list"), "visible_share_field"); }
QStringList FinalQuestionPresentation::heroMetadataTemplates() const { return textsAt(block("hero"), "metadata_templates"); }
bool FinalQuestionPresentation::heroExactMetadata() const { return ReplyCheck(kAnswerSentence).boolean(block("hero"), "exact_value_metadata"); }
bool FinalQuestionPresentation::searchesAllMasterItems() const { return ReplyCheck(kAnswerSentence).boolean(block("search"), "all_master_items_search"); }
bool FinalQuestionPresentation::searchesReturnedRows() const { return ReplyCheck(kAnswerSentence).boolean(block("search"), "returned_rows_search"); }
const Json* FinalQuestionPresentation::directoryLookup() const { return json::object(block("search"), "directory_lookup"); }

// The failure throws, so the words are not read below when they are missing or not a text. check()
// calls this for that exception alone, to prove the words exist before a screen asks for them.
QString FinalQuestionPresentation::stateWords(const QString& state) const {
  const Json& states = block("states");
  const Json* words = memberOf(states, json::toStd(state));
  if (!words || !words->is_string())
    ReplyCheck(kAnswerSentence).fail(QStringLiteral("no words for the state \"%1\"").arg(state));
  return json::toQString(words->get_ref<const std::string&>());
}

// ---- FinalQuestionAnswer

// The answer's own rows' fields' texts, lowered, one after another in a single text: row i's part is
// text[starts[i], starts[i + 1]). Rows are found by walking the answer's rows alongside the ones
// searched (a screen passes them, or an ordered part of them); a row out of that order is looked up.
struct FinalQuestionAnswer::SearchIndex {
  // A once_flag can be neither copied nor moved, so the answer holds this struct through a
  // shared_ptr, and copies of the answer share one index. If the building throws, the flag stays
  // unset and the next call builds again.
  std::once_flag built;
  QString text;
  // Holds one entry more than there are rows, so the last row has an end too. Two rows with texts
  // of 5 and 8 characters give 0, 5, 13, and the second row's part is the 8 characters from 5.
  std::vector<qsizetype> starts;
  std::once_flag positionsBuilt;
  // Keyed by the address of the row's map, not by its content. This works because the reply is
  // const and shared, so its rows keep their addresses; a copied row is not found here.
  QHash<const Json*, qsizetype> positions;
};

// Needs the flag, the directory in the reply and the lookup block that names the identity fields.
// If either of the last two is missing, searchRows falls back to the answer's own rows.
bool FinalQuestionAnswer::searchesDirectory() const {
  return presentation_.searchesAllMasterItems() && searchDirectory_ && presentation_.directoryLookup();
}

// Decides only whether check() fills the index early. searchRows does not ask for
// "returned_rows_search": with the flag off it still searches the rows and builds the index on the
// first query.
bool FinalQuestionAnswer::searchesKeptTexts() const { return presentation_.searchesReturnedRows() && !searchesDirectory(); }

void FinalQuestionAnswer::reserveSearchTexts(SearchIndex& index, size_t fields) const {
  // Texts made afresh (a failed check may have begun them), with room for short fields until the first
  // rows tell how long a row's text is.
  index.text.clear();
  index.starts.clear();
  index.starts.reserve(rows_.size() + 1);
  // With 200 rows of 3 fields this reserves 64 * (3 * 12 + 1) = 2368 characters. It is a guess at
  // size and not a limit, since the text grows past it when needed.
  index.text.reserve(qsizetype(std::min<size_t>(rows_.size(), kSearchTextSample) * (fields * 12 + 1)));
}

// Must be called before a row's start is pushed: 64 starts then mean that 64 whole rows are in the
// text. The equality test lets the larger reserve happen once in a build, just before the 65th
// row.
void FinalQuestionAnswer::keepSearchTextsRoom(SearchIndex& index) const {
  // After the sample, room for the rest at its length and a quarter more: the text is then seldom copied
  // as it grows (a long answer's is megabytes).
  if (index.starts.size() != kSearchTextSample || rows_.size() <= kSearchTextSample) return;
  // If the first 64 of 1000 rows took 1920 characters, a row averages 30, and the reserve is 30 *
  // 1.25 * 1000 + 64 = 37564 characters.
  const double perRow = double(index.text.size()) / double(kSearchTextSample);
  index.text.reserve(qsizetype(perRow * 1.25 * double(rows_.size())) + 64);
}

FinalQuestionAnswer::FinalQuestionAnswer(std::shared_ptr<const Json> reply, FinalQuestionPresentation presentation)
    : reply_(std::move(reply)), presentation_(std::move(presentation)), index_(std::make_shared<SearchIndex>()) {}

const Json& FinalQuestionAnswer::selections() const {
  if (answer_)
    if (const Json* s = json::object(*answer_, "selections")) return *s;
  return emptyMap();
}

// The presentation names the member that holds the state, so the key is not fixed. The temporary
// std::string lives until the whole expression ends, which keeps c_str() valid during the call.
QString FinalQuestionAnswer::state() const {
  return answer_ ? textAt(*answer_, json::toStd(presentation_.answerStateField()).c_str()) : QString();
}

// The first source that applies decides, with no falling through: the quantity block, then the
// active mode, then the list. A mode without a text "row_value_field" therefore gives nullptr even
// if the list names a field. A null number comes back as a pointer to null.
const Json* FinalQuestionAnswer::rowNumber(const Json& row) const {
  if (const auto q = presentation_.quantity()) return memberOf(row, json::toStd(q->rowQuantityField()));
  if (mode_) {
    const Json* field = memberOf(*mode_, "row_value_field");
    if (!field || !field->is_string()) return nullptr;
    return memberOf(row, field->get_ref<const std::string&>());
  }
  const auto path = presentation_.rowValueField();
  return path ? readPath(row, *path) : nullptr;
}

// Each entry points at a row but shares ownership of the whole reply, so nothing is copied and a
// kept row keeps all the JSON alive. The list must therefore belong to this reply. Entries that
// are not maps are dropped, so positions may differ from the list's.
FinalAnswerRows FinalQuestionAnswer::rowsOf(const Json* list) const {
  FinalAnswerRows out;
  if (!list || !list->is_array()) return out;
  out.reserve(list->size());
  for (const Json& row : *list)
    if (row.is_object()) out.emplace_back(reply_, &row);
  return out;
}

FinalQuestionAnswer FinalQuestionAnswer::fromReply(Json replyValue) {
  const ReplyCheck check(kAnswerSentence);
  if (!replyValue.is_object()) check.fail(QStringLiteral("the reply is not a map"));
  // From here on the JSON sits at one fixed place on the heap. Pointers taken into it below stay
  // valid when the answer is moved or copied, which they would not if the JSON were a member held
  // by value.
  auto reply = std::make_shared<const Json>(std::move(replyValue));
  const Json& question = check.map(*reply, "question");
  FinalQuestionAnswer out(reply, FinalQuestionPresentation(reply, &question));
  out.answer_ = check.optionalMap(*reply, "answer");
  if (const Json* reason = check.optionalText(*reply, "unavailable_reason"))
    out.unavailableReason_ = json::toQString(reason->get_ref<const std::string&>());
  if (const Json* directory = check.optionalList(*reply, "search_directory")) {
    check.maps(*directory, "search_directory");
    FinalAnswerRows rows;
    rows.reserve(directory->size());
    for (const Json& row : *directory) rows.emplace_back(reply, &row);
    out.searchDirectory_ = std::move(rows);
  }
  // Called for its type check alone. selections() later treats anything but a map as empty, so a
  // malformed value would go unnoticed without this line.
  if (out.answer_) check.optionalMap(*out.answer_, "selections");
  // The modes must be sound before the active one is chosen.
  if (const Json* modes = check.optionalList(question, "modes")) {
    check.maps(*modes, "modes");
    for (const Json& mode : *modes) {
      check.text(mode, "key");
      check.text(mode, "label");
      for (const char* key : {"rows_field", "row_value_field", "hero_value_field", "basis_line", "unit_options_field",
                              "unit_field", "row_contribution_field", "drill_voucher_value_field"})
        check.optionalText(mode, key);
      if (const Json* fields = check.optionalList(mode, "row_metadata_fields")) check.texts(*fields, "row_metadata_fields");
    }
    // The selected measure: the echoed one, else the one the server used, else the first mode's.
    const Json* selected = nullptr;
    if (out.answer_)
      if (const Json* s = json::object(*out.answer_, "selections"))
        if (const auto it = s->find("measure"); it != s->end() && !it->is_null()) selected = &*it;
    if (!selected && out.answer_)
      if (const auto it = out.answer_->find("selected_measure"); it != out.answer_->end() && !it->is_null())
        selected = &*it;
    // Taking the first mode's own key lets the loop below serve all three cases. The key is known
    // to exist, since the loop above required it of every mode.
    if (!selected && !modes->empty()) selected = &(*modes)[0]["key"];
    // The first source that is not null settles the choice, even if no mode has that key. With
    // modes "quantity" and "value", an echoed "value" picks the second; an echoed "other" leaves
    // mode_ null, and the answer then uses "rows" and the list's number field.
    if (selected)
      for (const Json& mode : *modes)
        if (json::equals(mode["key"], *selected)) {
          out.mode_ = &mode;
          break;
        }
  }
  // Has to come last: it reads the rows through mode_ and decides about the search index from
  // searchDirectory_, so both must be set by now.
  out.check();
  return out;
}

namespace {
// The presentation's blocks as far as the screens read them: their texts, flags and lists.
void checkAnswerPresentation(const ReplyCheck& check, const Json& q) {
  for (const char* key : {"id", "family", "wording", "basis_line", "answer_state_field"}) check.text(q, key);
  // "negative_state" may be missing at this point. check() requires it later, once a row is found
  // whose returns exceeded its sales.
  for (const char* key : {"conclusion_line", "negative_state"}) check.optionalText(q, key);
  const Json& states = check.map(q, "states");
  for (auto it = states.begin(); it != states.end(); ++it)
    if (!it.value().is_string()) check.fail(QStringLiteral("\"states\" must hold only texts"));
  check.texts(check.list(q, "caveats"), "caveats");
  if (const Json* information = check.optionalMap(q, "information"))
    for (auto it = information->begin(); it != information->end(); ++it)
      if (it.value().is_object())
        for (const char* key : {"info", "scope", "availability", "unit"}) check.optionalText(it.value(), key);

  if (const Json* subject = check.optionalMap(q, "subject")) {
    for (const char* key : {"kind", "identity_bind", "identity_field", "label_field"}) check.text(*subject, key);
    if (json::field(*subject, "selection_required") == json::Field::Present) check.boolean(*subject, "selection_required");
  }
  const Json& list = check.map(q, "list");
  check.texts(check.list(list, "row_fields"), "row_fields");
  for (const char* key : {"row_value_field", "row_value_display", "title", "visible_value_field", "visible_share_field"})
    check.optionalText(list, key);
  check.integer(list, "initial_rows");
  check.list(list, "row_choices");
  const Json& hero = check.map(q, "hero");
  check.texts(check.list(hero, "metadata_templates"), "metadata_templates");
  check.boolean(hero, "exact_value_metadata");
  check.optionalText(hero, "value_field");
  const Json& search = check.map(q, "search");
  check.boolean(search, "returned_rows_search");
  check.boolean(search, "all_master_items_search");
  if (const Json* lookup = check.optionalMap(search, "directory_lookup"))
    for (const char* key : {"company_field", "directory_identity_field", "answer_identity_field",
                            "unresolved_identity_field", "no_answer_row_state"})
      check.text(*lookup, key);
  // A drill block is tested when given but not demanded here, because whether one is needed
  // depends on the rows, which are read afterwards.
  if (const Json* drill = check.optionalMap(q, "drill")) FinalQuestionDrillPresentation::checkInAnswer(*drill, kAnswerSentence);
  if (const Json* selections = check.optionalMap(q, "selections"))
    if (const Json* previous = check.optionalMap(*selections, "previous_from_date"))
      if (json::field(*previous, "required") == json::Field::Present) check.boolean(*previous, "required");
}
}  // namespace

void FinalQuestionAnswer::check() {
  const ReplyCheck check(kAnswerSentence);
  const Json& q = presentation_.map();
  checkAnswerPresentation(check, q);

  std::optional<FinalQuantityPresentation> quantity;
  if (const Json* block = check.optionalMap(q, "quantity")) {
    // Requires every key, so that the FinalQuantityPresentation getters, which throw on a missing
    // text, can be used freely from here on and by the screens.
    for (const char* key : FinalQuantityPresentation::kKeys) check.text(*block, key);
    quantity = presentation_.quantity();
  }
  const Json& list = check.map(q, "list");
  const Json& hero = check.map(q, "hero");
  // Uses stateWords for its exception and drops the words. "ready" is exempt, so a presentation
  // without words for it is accepted.
  auto needWords = [&](const QString& state) {
    if (state != u"ready") presentation_.stateWords(state);
  };
  if (!answer_) {
    // Without an answer there is nothing more to read: the rows and unit groups stay empty, and
    // the one thing needed is the words for "unavailable".
    needWords(QStringLiteral("unavailable"));
    return;
  }

  // The answer map, as far as the screens read it.
  const Json& a = *answer_;
  const QString state = check.text(a, json::toStd(presentation_.answerStateField()).c_str());
  needWords(state);
  check.optionalText(a, "selected_measure");
  check.optionalText(a, "primary_unit");
  if (const Json* heroInfo = check.optionalMap(a, "hero"))
    for (const char* key : {"measure", "unit", "missing_reason"}) check.optionalText(*heroInfo, key);
  if (const Json* summary = check.optionalMap(a, "summary")) {
    check.optionalList(*summary, "units");
    check.numberOrAbsent(memberOf(*summary, "missing_quantity_lines"), QStringLiteral("\"missing_quantity_lines\""));
  }
  for (const char* key : {"quantity_units", "quantity_own_branch_rows", "value_own_branch_rows", "excluded_orders"})
    if (const Json* rows = check.optionalList(a, key)) check.maps(*rows, key);
  if (const Json* units = json::array(a, "quantity_units"))
    for (const Json& u : *units)
      if (const Json* rows = check.optionalList(u, "own_branch_rows")) check.maps(*rows, "own_branch_rows");
  if (mode_ && isText(memberOf(*mode_, "key"), "quantity"))
    if (const Json* qs = check.optionalText(a, "quantity_state"))
      needWords(json::toQString(qs->get_ref<const std::string&>()));

  std::vector<const FinalAnswerRows*> rowLists;
  if (quantity) {
    const std::string groupsKey = json::toStd(quantity->unitOptionsField());
    const std::string rowsKey = json::toStd(quantity->unitRowsField());
    const std::string heroKey = json::toStd(quantity->field("hero_quantity_field"));
    if (const Json* groups = check.optionalList(a, groupsKey.c_str())) {
      check.maps(*groups, "unit groups");
      for (const Json& g : *groups) {
        // Groups are kept even when they have no rows. Whether a group is empty is judged further
        // down, where it decides if words for "zero" are needed.
        unitGroups_.emplace_back(reply_, &g);
        check.numberOrAbsent(memberOf(g, heroKey), QStringLiteral("a unit group's quantity"));
        if (const Json* rows = check.optionalList(g, rowsKey.c_str())) check.maps(*rows, "unit group rows");
      }
    }
  }
  const std::string rowsKey = mode_ && json::string(*mode_, "rows_field") ? json::toStd(*json::string(*mode_, "rows_field"))
                                                                       : std::string("rows");
  // A quantity answer carries its rows inside the unit groups, so its top-level list may be
  // absent. For other answers the list is required and its absence is an error.
  const Json* rows = quantity ? check.optionalList(a, rowsKey.c_str()) : &check.list(a, rowsKey.c_str());
  if (rows) {
    check.maps(*rows, rowsKey.c_str());
    rows_.reserve(rows->size());
    for (const Json& row : *rows) rows_.emplace_back(reply_, &row);
  }

  // Every row that can be shown: its number, rank, notes and drill.
  bool anyShown = !rows_.empty(), anyDrillable = false, anyReturnsExceeded = false, anyGroupEmpty = unitGroups_.empty();
  // Runs on rows from several lists, so it gathers its findings in the flags above; the demands
  // that follow from them, such as a drill block or words for negative figures, are made once
  // after all rows are read.
  auto checkRow = [&](const Json& row, const Json* number) {
    check.numberOrAbsent(number, QStringLiteral("a row's number"));
    if (const Json* rank = memberOf(row, "rank"); rank && !rank->is_null() && !json::asInteger(*rank))
      check.fail(QStringLiteral("a row's \"rank\" must be a whole number"));
    const Json* drillAvailable = memberOf(row, "drill_available");
    // A row counts as closed only if "drill_available" is literally false or its sales state is
    // "no_sales_in_period". A row that says nothing about it is taken to open a drill, and one
    // such row is enough to make the "drill" block required.
    const bool closed = (drillAvailable && drillAvailable->is_boolean() && !drillAvailable->get<bool>()) ||
                        isText(memberOf(row, "sales_state"), "no_sales_in_period");
    anyDrillable = anyDrillable || !closed;
    for (const char* key : {"value_state", "sales_state", "quantity_state"})
      anyReturnsExceeded = anyReturnsExceeded || isText(memberOf(row, key), "returns_exceeded_sales");
  };
  // An answer searched over its own rows keeps their search texts as it checks them: the rows are read
  // once, while they are at hand, and the first keystroke only scans the texts.
  if (searchesKeptTexts()) {
    // Marks the index as built, so searchRows skips its own building. If a row fails its check,
    // the exception leaves through call_once, the flag stays unset and the half-filled texts are
    // cleared by any later build.
    std::call_once(index_->built, [&] {
      SearchIndex& index = *index_;
      const std::vector<SplitPath> fields = splitPaths(presentation_.rowFields());
      reserveSearchTexts(index, fields.size());
      for (const auto& row : rows_) {
        keepSearchTextsRoom(index);
        // The start is the text's length before this row is appended. Pushing it after the append
        // would shift every row's part by one row.
        index.starts.push_back(index.text.size());
        checkRow(*row, rowNumber(*row));
        appendRowSearchText(index.text, *row, fields);
      }
      // The closing entry gives the last row its end. With no rows it is the sole entry.
      index.starts.push_back(index.text.size());
    });
  } else {
    for (const auto& row : rows_) checkRow(*row, rowNumber(*row));
  }
  // Own branches are drawn as rows too.
  auto checkRows = [&](const Json* list) {
    if (list)
      for (const Json& row : *list) checkRow(row, rowNumber(row));
  };
  // These rows are checked but not added to rows_, and they do not set anyShown. They can still
  // make the drill block or "negative_state" required.
  for (const char* key : {"quantity_own_branch_rows", "value_own_branch_rows"}) checkRows(json::array(a, key));
  if (const Json* units = json::array(a, "quantity_units"))
    for (const Json& u : *units) checkRows(json::array(u, "own_branch_rows"));
  if (quantity) {
    const std::string rowsKeyQ = json::toStd(quantity->unitRowsField());
    const std::string numberKey = json::toStd(quantity->rowQuantityField());
    for (const auto& g : unitGroups_) {
      const Json* groupRows = json::array(*g, rowsKeyQ);
      // A group whose list is missing counts as empty, just like one with an empty list. One group
      // with rows and one without is enough to need the words for "zero".
      if (!groupRows || groupRows->empty()) anyGroupEmpty = true;
      if (!groupRows) continue;
      anyShown = anyShown || !groupRows->empty();
      for (const Json& row : *groupRows) checkRow(row, memberOf(row, numberKey));
    }
  }
  // A quantity answer is judged by its groups, and having no groups at all also counts as empty.
  // Other answers are judged by the active row list.
  if (quantity ? anyGroupEmpty : rows_.empty()) needWords(QStringLiteral("zero"));
  if (anyReturnsExceeded) check.text(q, "negative_state");
  if (anyDrillable || presentation_.hasHeroDrill()) {
    if (!json::object(q, "drill")) check.fail(QStringLiteral("\"drill\" must be a map when rows or the headline open a drill"));
  }
  // The share and value fields were optional in the first pass and become required once there is a
  // row to show, at the top level or in a group. An empty answer may omit them.
  if (anyShown) {
    check.text(list, "visible_value_field");
    check.text(list, "visible_share_field");
    if (mode_) check.texts(check.list(*mode_, "row_metadata_fields"), "row_metadata_fields");
  }
  // The headline: the measure's field, else the hero block's.
  const Json* modeHero = mode_ ? memberOf(*mode_, "hero_value_field") : nullptr;
  // A mode that names its own headline field wins, and the hero block's "value_field" may then be
  // missing. Without such a mode it is required. The figure itself may be absent, but if present
  // it must be a number.
  QString heroField;
  if (modeHero && modeHero->is_string())
    heroField = json::toQString(modeHero->get_ref<const std::string&>());
  else
    heroField = check.text(hero, "value_field");
  check.numberOrAbsent(readPath(a, heroField), QStringLiteral("the headline figure"));
}

namespace final_question_answer_detail {

// The slower way, for rows without a kept text and for queries that contain the separator. Fields
// are compared one at a time, so a match cannot span two of them. The query must already be
// lowered, since only the row's side is lowered here.
bool rowMatches(const Json& row, const QString& lowered, const std::vector<SplitPath>& fields) {
  QString text;
  for (const SplitPath& f : fields) {
    text.clear();
    appendLowered(text, readSplit(row, f));
    if (text.contains(lowered)) return true;
  }
  return false;
}

}  // namespace final_question_answer_detail

FinalAnswerRows FinalQuestionAnswer::searchRows(const QString& query, const FinalAnswerRows& rows,
                                                const QString& companyGuid) const {
  // An empty query gives back the rows as passed, in the directory case too, so master items
  // without an answer row appear only once something is typed.
  if (query.isEmpty()) return rows;
  const QString lowered = query.toLower();
  const Json* lookup = presentation_.directoryLookup();
  if (searchesDirectory()) {
    const std::string companyField = json::toStd(textAt(*lookup, "company_field"));
    const std::string directoryIdentity = json::toStd(textAt(*lookup, "directory_identity_field"));
    const std::string answerIdentity = json::toStd(textAt(*lookup, "answer_identity_field"));
    const std::string unresolved = json::toStd(textAt(*lookup, "unresolved_identity_field"));
    const Json note = json::fromQString(textAt(*lookup, "no_answer_row_state"));
    const Json guid = json::fromQString(companyGuid);
    // A row without a text in the company field belongs to no company and is left out. This is
    // applied to directory entries and answer rows alike, so equal identities in two companies are
    // not joined.
    auto inCompany = [&](const Json& row) {
      const Json* c = memberOf(row, companyField);
      return c && c->is_string() && *c == guid;
    };
    auto nonEmptyText = [](const Json* v) { return v && v->is_string() && !v->get_ref<const std::string&>().empty(); };
    FinalAnswerRows out;
    // The results follow the directory's order, and what is searched is the directory's name, not
    // the row's. An answer row that no matching entry points to does not appear.
    for (const auto& entry : *searchDirectory_) {
      const Json& d = *entry;
      if (!inCompany(d)) continue;
      const QString name = json::textOf(d, "name");
      if (!name.toLower().contains(lowered)) continue;
      const Json* identity = memberOf(d, directoryIdentity);
      const std::string* matchKey = nullptr;
      // The directory's own identity is compared with the answer's identity field, which may have
      // another name. If it is missing or empty, the unresolved identity is compared under the
      // same name on both sides. With neither, the entry is shown as having no answer row.
      if (nonEmptyText(identity)) {
        matchKey = &answerIdentity;
      } else {
        identity = memberOf(d, unresolved);
        if (nonEmptyText(identity)) matchKey = &unresolved;
      }
      bool matched = false;
      if (matchKey) {
        // There is no break after a match, because one item may have several answer rows and each
        // gives its own result.
        for (const auto& row : rows) {
          if (!inCompany(*row)) continue;
          const Json* own = memberOf(*row, *matchKey);
          if (!own || *own != *identity) continue;
          // The rows belong to the shared const reply, so the name is changed on a copy. Other
          // holders of the row still see the name the server sent.
          auto copy = std::make_shared<Json>(*row);
          (*copy)["name"] = json::fromQString(name);
          out.push_back(std::move(copy));
          matched = true;
        }
      }
      // An item found in the directory but not among the rows is still listed, as a copy of its
      // directory entry. The closed drill matters: there are no figures behind this row to open.
      if (!matched) {
        auto copy = std::make_shared<Json>(d);
        (*copy)["drill_available"] = false;
        (*copy)["lookup_note"] = note;
        out.push_back(std::move(copy));
      }
    }
    return out;
  }

  const std::vector<SplitPath> fields = splitPaths(presentation_.rowFields());
  // The answer's own rows keep their lowered texts, so each keystroke only scans them.
  SearchIndex& index = *index_;
  // Does nothing if check() has already filled the index. Otherwise the first search builds it,
  // and a second thread arriving meanwhile waits until the texts are complete.
  std::call_once(index.built, [&] {
    reserveSearchTexts(index, fields.size());
    for (const auto& row : rows_) {
      keepSearchTextsRoom(index);
      index.starts.push_back(index.text.size());
      appendRowSearchText(index.text, *row, fields);
    }
    index.starts.push_back(index.text.size());
  });
  // A typed separator could match across two fields in the kept texts: such a query reads the fields.
  const bool plain = !lowered.contains(kFieldSeparator);
  // Taken after the build, since growing the text could move it. The index is not changed
  // afterwards, so the view holds for the whole search.
  const QStringView text(index.text);
  // The cursor makes the usual case a pointer comparison. With own rows A, B, C, D and B, C
  // searched: B is not at 0, so it is looked up at 1 and the cursor goes to 2, where C is met
  // directly.
  auto positionOf = [&](const Json* row, std::size_t& next) -> std::optional<std::size_t> {
    if (next < rows_.size() && rows_[next].get() == row) return next++;
    // The address table is built on the first row that is out of step. Searches that pass the
    // answer's own rows in full and in order never pay for it.
    std::call_once(index.positionsBuilt, [&] {
      index.positions.reserve(qsizetype(rows_.size()));
      for (std::size_t i = 0; i < rows_.size(); ++i) index.positions.insert(rows_[i].get(), qsizetype(i));
    });
    const auto at = index.positions.constFind(row);
    if (at == index.positions.constEnd()) return std::nullopt;
    next = std::size_t(*at) + 1;
    return std::size_t(*at);
  };
  FinalAnswerRows out;
  std::size_t next = 0;
  for (const auto& row : rows) {
    const auto at = plain ? positionOf(row.get(), next) : std::nullopt;
    // Row i is searched between its start and the next one, so a match cannot run into the
    // following row. Rows that are not the answer's own have no position and are read field by
    // field instead.
    const bool hit = at ? text.sliced(index.starts[*at], index.starts[*at + 1] - index.starts[*at]).contains(lowered)
                        : rowMatches(*row, lowered, fields);
    if (hit) out.push_back(row);
  }
  return out;
}
