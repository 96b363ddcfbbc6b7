/*
 * Turns a server reply into an answer value and lets callers read its cells. fromJson gives a
 * missing, null or ill-typed entry its default or drops it, so the card has to cope with absent
 * parts but not with odd shapes. withMore is stricter: it throws on a bad page and otherwise
 * returns a copy with the paging fields replaced. Both build rows through listRows, which is what
 * lets cell() treat each row as an array.
 */
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_answer.h"

#include <nlohmann/json.hpp>

namespace {

// A key that is missing and one holding null read the same: nothing.
const Json* present(const Json& obj, std::string_view key) {
  // The pointer leads into obj, so it holds only while obj lives and is left unchanged.
  return json::field(obj, key) == json::Field::Present ? &*obj.find(std::string(key)) : nullptr;
}

QString textOr(const Json& obj, std::string_view key, const QString& otherwise = {}) {
  const Json* v = present(obj, key);
  return v ? json::textForm(*v) : otherwise;
}

bool isTrue(const Json& obj, std::string_view key) {
  const Json* v = present(obj, key);
  // Only a JSON true counts; the number 1 or the text "true" reads as false.
  return v && v->is_boolean() && v->get<bool>();
}

QStringList trimmedTexts(const Json& obj, std::string_view key) {
  QStringList out;
  const Json* list = present(obj, key);
  if (!list || !list->is_array()) return out;
  for (const Json& item : *list) {
    const QString t = json::textForm(item).trimmed();
    if (!t.isEmpty()) out.append(t);
  }
  return out;
}

// Never returns null. Items that are not lists are dropped and later rows move up: [[1], null,
// [2]] gives two rows, with [2] at index 1. The rows are copied, so they outlive the reply.
std::shared_ptr<const Json> listRows(const Json& obj) {
  auto rows = std::make_shared<Json>(Json::array());
  if (const Json* list = present(obj, "rows"); list && list->is_array())
    for (const Json& item : *list)
      if (item.is_array()) rows->push_back(item);
  return rows;
}

}  // namespace

LlmVevoru11OctAnswer LlmVevoru11OctAnswer::fromJson(const Json& reply) {
  LlmVevoru11OctAnswer a;
  a.status = textOr(reply, "status", QStringLiteral("failed"));
  a.title = textOr(reply, "title");
  a.explanation = textOr(reply, "explanation");
  if (const Json* list = present(reply, "assumptions"); list && list->is_array())
    for (const Json& item : *list) a.assumptions.append(json::textForm(item));
  a.verdict = textOr(reply, "verdict");
  a.warning = textOr(reply, "warning");
  if (const Json* list = present(reply, "columns"); list && list->is_array())
    for (const Json& item : *list) {
      if (!item.is_object()) continue;
      LlmVevoru11OctColumn c;
      c.label = textOr(item, "label");
      c.role = textOr(item, "role", QStringLiteral("text"));
      a.columns.append(c);
    }
  a.rows = listRows(reply);
  a.layout = textOr(reply, "layout", QStringLiteral("table"));
  // The range is checked on 64 bits before narrowing to int. -1, 2.0 and "2" all leave the index
  // unset; whether it fits the columns is for the reader of the answer to check.
  if (const Json* h = present(reply, "headlineIndex"); h && h->is_number_integer()) {
    const auto v = h->get<std::int64_t>();
    if (v >= 0 && v <= 1'000'000) a.headlineIndex = int(v);
  }
  a.cut = isTrue(reply, "cut");
  a.message = textOr(reply, "message");
  a.forecast = isTrue(reply, "forecast");
  a.suggestions = trimmedTexts(reply, "suggestions");
  if (const Json* debug = present(reply, "debug"); debug && debug->is_object())
    if (const Json* trace = present(*debug, "trace"); trace && trace->is_array())
      a.trace = std::make_shared<const Json>(*trace);
  if (const Json* m = present(reply, "more"); m && m->is_string()) a.more = json::toQString(m->get<std::string>());
  if (const Json* list = present(reply, "bridge"); list && list->is_array())
    for (const Json& item : *list) {
      // The label must be a string, while the amount may be any value but null, as it is kept in
      // text form. An item lacking either is dropped.
      const Json* label = present(item, "label");
      const Json* amount = present(item, "amount");
      if (!label || !label->is_string() || !amount) continue;
      a.bridge.append({json::textForm(*amount), json::textForm(*label)});
    }
  if (const Json* list = present(reply, "not_included"); list && list->is_array())
    for (const Json& item : *list) {
      const Json* label = present(item, "label");
      const Json* ask = present(item, "ask");
      const Json* amount = present(item, "amount");
      if (!label || !label->is_string() || !ask || !ask->is_string() || !amount) continue;
      a.notIncluded.append({json::textForm(*amount), json::textForm(*ask), textOr(item, "column"),
                            json::textForm(*label)});
    }
  if (const Json* r = present(reply, "ready"); r && r->is_object()) a.ready = std::make_shared<const Json>(*r);
  a.notApplied = trimmedTexts(reply, "not_applied");
  a.nothingRecorded = isTrue(reply, "nothing_recorded");
  return a;
}

LlmVevoru11OctAnswer LlmVevoru11OctAnswer::withMore(const Json& reply) const {
  const Json* rowList = present(reply, "rows");
  // Checked before anything is copied, so a refused page leaves the caller with its present
  // answer. An empty list of rows still passes.
  if (textOr(reply, "status") != u"answer" || !rowList || !rowList->is_array()) {
    const QString said = textOr(reply, "message").trimmed();
    throw LlmVevoru11OctMoreRefused(said.isEmpty() ? kLlmVevoru11OctMoreFailed : said);
  }
  LlmVevoru11OctAnswer merged = *this;
  merged.rows = listRows(reply);
  merged.cut = isTrue(reply, "cut");
  const Json* m = present(reply, "more");
  // A page without a text handle must clear the old one, or the page just read would be asked for
  // again.
  merged.more = m && m->is_string() ? json::toQString(m->get<std::string>()) : QString();
  return merged;
}

int LlmVevoru11OctAnswer::rowCount() const { return rows ? int(rows->size()) : 0; }

const Json* LlmVevoru11OctAnswer::cell(int r, int c) const {
  // The pointer belongs to rows, so it lasts as long as some copy of the answer shares them. A
  // default-made answer has null rows and yields nullptr for any position.
  if (!rows || r < 0 || r >= rowCount() || c < 0) return nullptr;
  const Json& row = (*rows)[std::size_t(r)];
  if (std::size_t(c) >= row.size()) return nullptr;
  return &row[std::size_t(c)];
}

QString LlmVevoru11OctAnswer::readyId() const { return ready ? textOr(*ready, "id") : QString(); }
