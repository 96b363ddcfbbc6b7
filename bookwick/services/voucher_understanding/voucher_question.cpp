// The questions and extra details of a voucher reading, and where a detail's value comes to rest.
#include "services/voucher_understanding/voucher_question.h"

#include "core/reply_check.h"
#include "services/voucher_understanding/voucher_reading.h"
#include "services/voucher_understanding/voucher_understanding.h"

#include <QRegularExpression>

using namespace voucher_reading;

// Strips one leading "then." only, so "then.item.2" gives "item.2" and an id without the prefix
// comes back unchanged.
QString VoucherQuestion::baseId() const {
  static const QString then = QStringLiteral("then.");
  return id.startsWith(then) ? id.mid(then.size()) : id;
}

// Works on the base id, so a question with the "then." prefix searches the same masters as one
// without it. The numbered forms must match whole: "line.3" gives a ledger search and "item.2" a
// stock item search, but "item.x" gives none. After "ledger." or "contra." any ending is accepted.
std::optional<QString> VoucherQuestion::searchKind() const {
  static const QRegularExpression line(QStringLiteral("^(acct|jv|line)\\.[0-9]+$"));
  static const QRegularExpression item(QStringLiteral("^item\\.[0-9]+$"));
  const QString b = baseId();
  const QString ledger = QStringLiteral("ledger");
  if (b == QLatin1String("party") || b == QLatin1String("cashBank")) return ledger;
  if (b.startsWith(QLatin1String("ledger.")) || b.startsWith(QLatin1String("contra."))) return ledger;
  if (line.match(b).hasMatch()) return ledger;
  if (item.match(b).hasMatch()) return QStringLiteral("stockItem");
  if (b == QLatin1String("godown")) return QStringLiteral("godown");
  return std::nullopt;
}

namespace {

// Folds an absent key and an empty text into none, so callers have one case to test.
std::optional<QString> notEmpty(const Json& map, const char* key) {
  if (!present(map, key)) return std::nullopt;
  const QString t = turned(map, key);
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// An explicit "books" flag wins. Without it, only the first option of the voucher type question is
// judged by its detail, which must begin with "last used for"; other options keep the default.
VoucherQuestionOption optionOf(const Json& o, bool firstOfVoucherType) {
  VoucherQuestionOption out;
  out.value = turned(o, "value");
  out.label = turned(o, "label");
  out.detail = notEmpty(o, "detail");
  if (isTrue(o, "books"))
    out.books = true;
  else if (firstOfVoucherType)
    out.books = turned(o, "detail").startsWith(QLatin1String("last used for"));
  // The bill total takes precedence: when an option carries both figures, the taxable one is not
  // shown.
  if (present(o, "bill")) {
    out.figure = turned(o, "bill");
    out.figureCaption = QStringLiteral("Bill total");
  } else if (present(o, "taxable")) {
    out.figure = turned(o, "taxable");
    out.figureCaption = QStringLiteral("Before GST");
  }
  return out;
}

VoucherDetailField fieldOf(const Json& f) {
  VoucherDetailField out;
  out.key = turned(f, "key");
  // A field without a label shows its key instead, and detailCategories() does the same for a
  // category's title.
  out.label = present(f, "label") ? turned(f, "label") : out.key;
  out.hint = turned(f, "hint");
  out.sent = !isFalse(f, "sent");
  if (present(f, "keyboard")) out.keyboard = turned(f, "keyboard");
  if (const Json* choices = list(f, "choices"))
    for (const Json& c : *choices) out.choices << json::valueText(c);
  out.say = trimmedText(f, "say");
  out.goes = textIfText(f, "goes");
  return out;
}

// "2024-03-05" as "05-03-2024"; none for anything that is not four digits, two and two.
std::optional<QString> dayFirst(const QString& iso) {
  static const QRegularExpression shape(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
  const auto m = shape.match(iso);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(3) + QLatin1Char('-') + m.captured(2) + QLatin1Char('-') + m.captured(1);
}

}  // namespace

std::vector<VoucherQuestion> VoucherUnderstanding::questions() const {
  std::vector<VoucherQuestion> out;
  const Json* l = list(*data_, "questions");
  if (!l) return out;
  for (const Json& q : *l) {
    // An entry whose id or question is not a string is passed over and the rest are still read.
    // The dereferences below rely on this check.
    if (!q.is_object() || !json::member(q, "id").is_string() || !json::member(q, "question").is_string()) continue;
    VoucherQuestion question;
    question.id = *text(q, "id");
    question.question = *text(q, "question");
    question.detail = text(q, "detail");
    if (const Json* options = list(q, "options")) {
      for (size_t i = 0; i < options->size(); ++i) {
        const Json& o = (*options)[i];
        // Unlike a malformed question, an option that is no object is reported through wrongKind
        // instead of being skipped.
        if (!o.is_object()) wrongKind("options", "a list of objects");
        question.options.push_back(optionOf(o, question.id == QLatin1String("voucherType") && i == 0));
      }
    }
    // The question gets its own copy of the object, so it does not point into data_ and can
    // outlive this reading.
    if (const Json* free = object(q, "free")) question.setFree(std::make_shared<const Json>(*free));
    question.mandatory = !isFalse(q, "mandatory");
    out.push_back(std::move(question));
  }
  return out;
}

// The first mandatory question wins, even when optional ones stand before it; with no mandatory
// one, the first in the list is returned. Moving out of the list is fine because it is a local
// copy.
std::optional<VoucherQuestion> VoucherUnderstanding::question() const {
  std::vector<VoucherQuestion> all = questions();
  if (all.empty()) return std::nullopt;
  for (VoucherQuestion& q : all)
    if (q.mandatory) return std::move(q);
  return std::move(all.front());
}

// Entries that are not objects are skipped among both categories and fields, and a category left
// with no fields is still returned.
std::vector<VoucherDetailCategory> VoucherUnderstanding::detailCategories() const {
  std::vector<VoucherDetailCategory> out;
  const Json* l = list(*data_, "detailCategories");
  if (!l) return out;
  for (const Json& c : *l) {
    if (!c.is_object()) continue;
    VoucherDetailCategory category;
    category.key = turned(c, "key");
    category.title = present(c, "title") ? turned(c, "title") : category.key;
    category.blurb = turned(c, "blurb");
    if (const Json* fields = list(c, "fields"))
      for (const Json& f : *fields)
        if (f.is_object()) category.fields.push_back(fieldOf(f));
    category.ask = trimmedText(c, "ask");
    category.rare = isTrue(c, "rare");
    category.field = textIfText(c, "field");
    category.suggest = textIfText(c, "suggest");
    out.push_back(std::move(category));
  }
  return out;
}

// Values are nested, category first and then field. A missing level or a value that is blank after
// trimming gives none, so a returned text is never empty; detailPlace() depends on that.
std::optional<QString> VoucherUnderstanding::detail(const QString& category, const QString& field) const {
  const Json* details = object(*data_, "details");
  const Json* values = details ? object(*details, "values") : nullptr;
  const Json* inCategory = values ? object(*values, json::toStd(category)) : nullptr;
  if (!inCategory) return std::nullopt;
  const std::string key = json::toStd(field);
  if (!present(*inCategory, key)) return std::nullopt;
  const QString t = turned(*inCategory, key).trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// Sources are keyed flat, by category and field joined with a dot, not nested as the values are.
std::optional<QString> VoucherUnderstanding::detailSource(const QString& category, const QString& field) const {
  const Json* details = object(*data_, "details");
  const Json* source = details ? object(*details, "source") : nullptr;
  if (!source) return std::nullopt;
  return text(*source, json::toStd(category + QLatin1Char('.') + field));
}

// Settles the place in a fixed order: the server's own answer, the field's sent flag, a search of
// the narration, then the field's "goes" or the fixed fallback. An empty answer from the server
// counts as no answer, and the later steps decide.
QString VoucherUnderstanding::detailPlace(const VoucherDetailCategory& category, const VoucherDetailField& field) const {
  const Json* details = object(*data_, "details");
  if (const Json* where = details ? object(*details, "where") : nullptr)
    if (const auto place = textIfText(*where, json::toStd(category.key + QLatin1Char('.') + field.key));
        place && !place->isEmpty())
      return *place;
  if (field.sent) return QStringLiteral("tally");
  const std::optional<QString> v = detail(category.key, field.key);
  const std::optional<Json> payload = this->payload();
  const QString narration = payload ? turned(*payload, "narration") : QString();
  // Without a payload the narration is empty, and since the value never is, it cannot match by
  // accident.
  if (v && narration.contains(*v)) return QStringLiteral("narration");
  // The narration may hold a date day first: a value of 2024-03-05 is also looked for as
  // 05-03-2024. Values of another shape skip this second search.
  if (v)
    if (const auto written = dayFirst(*v); written && narration.contains(*written)) return QStringLiteral("narration");
  return field.goes.value_or(QStringLiteral("velmora"));
}
