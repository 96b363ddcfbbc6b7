// Matching the sentence against the masters: policies that follow Tally's groups decide which ledgers may
// fill each role, a token score with an edit distance ranks them, and defaults fill what the words leave.
#include "services/voucher_prompt_parser/voucher_prompt_parser.h"

#include "core/clock.h"
#include "core/reply_check.h"
#include "models/voucher_masters.h"
#include "services/voucher_prompt_parser/prompt_text.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <algorithm>
#include <functional>
#include <map>

using namespace voucher_prompt;

namespace voucher_prompt {
// A master's search text, normalised once, with its useful tokens.
struct SearchText {
  // The whole text is used to find a name held in full, the tokens for the looser comparison. The
  // token list can be empty while the text isn't.
  QString normal;
  QStringList useful;
};
}  // namespace voucher_prompt

namespace {

// Caps the ledger, item and godown options as well as the fallbacks. Voucher type options aren't
// cut.
constexpr size_t kListLimit = 20;

SearchText searchText(const QString& raw) {
  SearchText s{normalise(raw), {}};
  for (const QString& t : tokens(s.normal))
    if (isUsefulToken(t)) s.useful << t;
  return s;
}

// Counts the fewest single-character insertions, deletions and replacements that turn one word
// into the other, keeping one row of the table instead of all of it. "ramesh" and "rames" are 1
// apart.
int levenshtein(const QString& a, const QString& b) {
  std::vector<int> row(size_t(b.size()) + 1);
  for (size_t j = 0; j < row.size(); ++j) row[j] = int(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = int(i);
    for (qsizetype j = 1; j <= b.size(); ++j) {
      // Saved before the cell is overwritten, because the next column needs it as its diagonal.
      const int above = row[size_t(j)];
      row[size_t(j)] = std::min({above + 1, row[size_t(j) - 1] + 1, diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
      diagonal = above;
    }
  }
  return row.back();
}

// Rates how well the sentence p covers the master c; the two can't be swapped. Each useful token
// of the master takes its best likeness in the sentence, while extra words in the sentence cost
// nothing. The result is 0 or lies between 0.42 and 1.
double score(const SearchText& c, const SearchText& p) {
  if (c.normal.isEmpty() || p.normal.isEmpty()) return 0;
  if (p.normal.contains(c.normal)) return 1;
  if (c.useful.isEmpty() || p.useful.isEmpty()) return 0;
  double sum = 0;
  int strong = 0;
  for (const QString& x : c.useful) {
    double best = 0;
    for (const QString& y : p.useful) {
      // Useful tokens have at least two characters, so the divisor is never zero. "ramesh" against
      // "rames" gives 1 - 1/6, about 0.83.
      const double s = x == y ? 1.0 : 1.0 - double(levenshtein(x, y)) / double(std::max(x.size(), y.size()));
      best = std::max(best, s);
    }
    sum += best;
    // In words shorter than fifty characters only an exact token reaches 0.98, as a single edit
    // already costs more than 0.02.
    strong += best >= 0.98 ? 1 : 0;
  }
  const double n = double(c.useful.size());
  const double base = sum / n * 0.68 + strong / n * 0.32;
  double s = base;
  // Lifts short names of which one word is exact. With two tokens, one exact and one wholly
  // unlike, base is 0.34 + 0.16 = 0.50 and the lift gives 0.56 + 0.06 = 0.62. With four tokens and
  // one such hit, base is 0.25, no lift applies and the result is 0.
  if (strong >= 1 && c.useful.size() <= 3) s = std::max(base, 0.56 + strong / n * 0.12);
  return s < 0.42 ? 0 : s;
}

using Candidates = std::vector<VoucherPromptCandidate>;

// The sort is stable, so equal scores keep their incoming order, which is the order of the masters
// or of the lists joined before merge.
void byScore(Candidates& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
}

// Chooses a candidate only when it is clear enough, and needs the list in descending score. From
// 0.92 the first wins outright, even over an equal second. A lone candidate needs 0.55, and
// otherwise the first needs 0.70 and a lead of 0.12. So 0.62 is taken when alone but refused
// beside any other.
std::optional<VoucherPromptCandidate> pick(const Candidates& ranked) {
  if (ranked.empty()) return std::nullopt;
  const VoucherPromptCandidate& top = ranked.front();
  const double second = ranked.size() > 1 ? ranked[1].score : 0;
  // The 1e-9 keeps a lead of exactly 0.12, such as 0.80 over 0.68, from failing on rounding.
  if (top.score >= 0.92 || (ranked.size() == 1 && top.score >= 0.55) || (top.score >= 0.70 && top.score - second >= 0.12 - 1e-9))
    return top;
  return std::nullopt;
}

Candidates merge(const Candidates& in) {
  Candidates out;
  QHash<QString, size_t> at;
  for (const VoucherPromptCandidate& c : in) {
    const auto it = at.constFind(c.guid);
    if (it == at.constEnd()) {
      // An index is stored rather than a pointer, since out may move its elements as it grows.
      at.insert(c.guid, out.size());
      out.push_back(c);
    } else if (c.score > out[*it].score) {
      out[*it] = c;
    }
  }
  byScore(out);
  return out;
}

QString ledgerSubtitle(const VoucherPromptLedger& l) {
  const QString label = l.groupLabel().trimmed();
  return label.isEmpty() ? l.parent : label;
}

// The label or parent must equal a group name, but the path need only contain it, which lets in
// ledgers of sub-groups: "North Zone > Sundry Debtors" counts as Sundry Debtors. Both sides are
// normalised, so hyphens and capitals make no difference.
bool inAnyGroup(const VoucherPromptLedger& l, const std::vector<const char*>& groups) {
  const QString label = normalise(l.groupLabel()), parent = normalise(l.parent), path = normalise(l.groupPath);
  for (const char* g : groups) {
    const QString s = normalise(QString::fromLatin1(g));
    if (label == s || parent == s || path.contains(s)) return true;
  }
  return false;
}

// The salesParty and payrollCredit lists in allowed repeat these four names, so a change here has
// to be made there too.
const std::vector<const char*> kCashBank = {"Cash-in-Hand", "Bank Accounts", "Bank OCC A/c", "Bank OD A/c"};

bool cashOrBank(const VoucherPromptLedger& l) { return inAnyGroup(l, kCashBank); }

// Judges a ledger by its group fields alone; its own name plays no part.
bool allowed(const VoucherPromptLedger& l, LedgerPolicy p) {
  switch (p) {
    case LedgerPolicy::none:
      return false;
    case LedgerPolicy::any:
      return true;
    // The exact complement of cashBank, so a ledger without any known group is admitted here.
    case LedgerPolicy::nonCashBank:
      return !cashOrBank(l);
    case LedgerPolicy::cashBank:
      return cashOrBank(l);
    // Cash and bank groups are included, so a cash sale can have the cash ledger as its party.
    case LedgerPolicy::salesParty:
      return inAnyGroup(l, {"Sundry Debtors", "Sundry Creditors", "Branch / Divisions", "Branch/Divisions", "Cash-in-Hand",
                            "Bank Accounts", "Bank OCC A/c", "Bank OD A/c"});
    case LedgerPolicy::salesAccounts:
      return inAnyGroup(l, {"Sales Accounts"});
    case LedgerPolicy::purchaseAccounts:
      return inAnyGroup(l, {"Purchase Accounts"});
    case LedgerPolicy::debtorsOnly:
      return inAnyGroup(l, {"Sundry Debtors"});
    case LedgerPolicy::creditorsOnly:
      return inAnyGroup(l, {"Sundry Creditors"});
    case LedgerPolicy::debtorsCreditors:
      return inAnyGroup(l, {"Sundry Debtors", "Sundry Creditors"});
    case LedgerPolicy::directExpenses:
      return inAnyGroup(l, {"Direct Expenses"});
    case LedgerPolicy::payrollDebit:
      return inAnyGroup(l, {"Indirect Expenses", "Duties & Taxes", "Loans & Advances (Asset)", "Current Assets"});
    case LedgerPolicy::payrollCredit:
      return inAnyGroup(l, {"Cash-in-Hand", "Bank Accounts", "Bank OCC A/c", "Bank OD A/c", "Current Liabilities", "Provisions"});
  }
  return false;
}

QString lineLedgerSearchText(const VoucherPromptLedger& l) {
  // In normal form "Sales A/c" reads "sales a c", hence the spellings tested below. "sales ac"
  // also matches the start of "sales account".
  const QString n = normalise(l.name);
  QStringList extra;
  if (n.contains(QLatin1String("sales a c")) || n.contains(QLatin1String("sales ac")))
    extra << QStringLiteral("sales ac") << QStringLiteral("sales account") << QStringLiteral("sales accounts");
  if (n.contains(QLatin1String("purchase a c")) || n.contains(QLatin1String("purchase ac")))
    extra << QStringLiteral("purchase ac") << QStringLiteral("purchase account") << QStringLiteral("purchase accounts");
  return l.name + QLatin1Char(' ') + extra.join(QLatin1Char(' '));
}

// Lower values come first in sortedBy. Cash is tested before bank, so a ledger whose name or
// groups mention both ranks as cash.
int counterPreference(const VoucherPromptLedger& l) {
  const QString s = normalise(QStringList{l.name, l.parent, l.rootGroup, l.groupPath}.join(QLatin1Char(' ')));
  if (s.contains(QLatin1String("cash"))) return 0;
  if (s.contains(QLatin1String("bank"))) return 1;
  return 2;
}

// Lower is better: 0 for a name like "Sales A/c", 1 for the bare word, 2 for the word with others
// around it, 4 for the rest and 9 for side charges. The checks run in that order of strength, so
// "Sales Discount" gets 2 and "Freight Outward" 9. parse treats values below 4 as proof that the
// name carries the word.
int revenuePreference(const VoucherPromptRule& rule, const VoucherPromptLedger& l) {
  const QString n = normalise(l.name);
  const QString w = rule.linePolicy == LedgerPolicy::salesAccounts ? QStringLiteral("sales") : QStringLiteral("purchase");
  for (const char* tail : {" a c", " ac", " account", " accounts"})
    if (n.contains(w + QLatin1String(tail))) return 0;
  if (n == w) return 1;
  if (n.startsWith(w + QLatin1Char(' ')) || n.contains(QLatin1Char(' ') + w + QLatin1Char(' '))) return 2;
  for (const char* weak : {"freight", "handling", "packing", "charges", "discount", "round", "tds", "tcs"})
    if (n.contains(QLatin1String(weak))) return 9;
  return 4;
}

VoucherPromptCandidate ledgerCandidate(const VoucherPromptLedger& l, double score) {
  return {l.guid, l.name, ledgerSubtitle(l), score};
}

// Sorted by a preference, then by lower-cased name.
std::vector<const VoucherPromptLedger*> sortedBy(std::vector<const VoucherPromptLedger*> list,
                                                 const std::function<int(const VoucherPromptLedger&)>& preference) {
  std::stable_sort(list.begin(), list.end(), [&](const VoucherPromptLedger* a, const VoucherPromptLedger* b) {
    const int pa = preference(*a), pb = preference(*b);
    if (pa != pb) return pa < pb;
    return a->name.toLower() < b->name.toLower();
  });
  return list;
}

// Offers the first named ledgers of the list for choosing by hand. Their 0.35 lies below the least
// nonzero result of score, 0.42, so they follow every real match after merge.
Candidates fallbacks(const std::vector<const VoucherPromptLedger*>& ledgers) {
  Candidates out;
  for (const VoucherPromptLedger* l : ledgers) {
    if (out.size() == kListLimit) break;
    if (!l->name.trimmed().isEmpty()) out.push_back(ledgerCandidate(*l, 0.35));
  }
  return out;
}

Candidates concat(std::initializer_list<const Candidates*> parts) {
  Candidates out;
  for (const Candidates* p : parts) out.insert(out.end(), p->begin(), p->end());
  return out;
}

// Expects the list in its final order, since it simply drops the tail.
Candidates first20(Candidates list) {
  if (list.size() > kListLimit) list.resize(kListLimit);
  return list;
}

std::optional<QString> guidOf(const std::optional<VoucherPromptCandidate>& c) {
  return c ? std::optional<QString>(c->guid) : std::nullopt;
}

QString fieldText(const Json& row, const char* key) {
  const Json* v = json::present(row, key);
  return v ? json::valueText(*v) : QString();
}

// The flag may come as the number 1 or as a boolean, so both are compared.
bool deleted(const Json& row) {
  const Json& d = json::member(row, "is_deleted");
  return json::equals(d, Json(1)) || json::equals(d, Json(true));
}

}  // namespace

struct VoucherPromptParser::Prepared {
  // Each vector runs parallel to its master list, entry i belonging to master i; partyTexts and
  // lineTexts both follow ledgers_. Reordering or adding masters after construction would pair
  // names with the wrong texts.
  std::vector<SearchText> typeTexts, partyTexts, lineTexts, itemTexts, godownTexts;
};

bool VoucherPromptDraft::hasAnySignal() const {
  // The quantity is left out because parse sets it to 1 when none is stated, which would make
  // every parsed sentence count. Options count even if they are only fallbacks.
  return primaryType || voucherTypeGuid || partyLedgerGuid || counterLedgerGuid || lineLedgerGuid || stockItemGuid ||
         godownGuid || amount || rate || date || reference || !voucherTypeOptions.empty() || !partyOptions.empty() ||
         !counterLedgerOptions.empty() || !lineLedgerOptions.empty() || !stockItemOptions.empty() || !godownOptions.empty();
}

VoucherPromptParser::VoucherPromptParser(std::vector<VoucherPromptVoucherType> voucherTypes,
                                         std::vector<VoucherPromptLedger> ledgers,
                                         std::vector<VoucherPromptStockItem> stockItems,
                                         std::vector<VoucherPromptGodown> godowns)
    : voucherTypes_(std::move(voucherTypes)),
      ledgers_(std::move(ledgers)),
      stockItems_(std::move(stockItems)),
      godowns_(std::move(godowns)),
      prepared_(std::make_unique<Prepared>()) {
  for (const auto& t : voucherTypes_) prepared_->typeTexts.push_back(searchText(t.name + QLatin1Char(' ') + t.parent));
  for (const auto& l : ledgers_) {
    prepared_->partyTexts.push_back(searchText(l.name));
    prepared_->lineTexts.push_back(searchText(lineLedgerSearchText(l)));
  }
  for (const auto& s : stockItems_) prepared_->itemTexts.push_back(searchText(s.name));
  for (const auto& g : godowns_) prepared_->godownTexts.push_back(searchText(g.name));
}

// Defined here because unique_ptr needs the complete Prepared type to delete it. A moved-from
// parser holds a null prepared_ and must not be asked to parse.
VoucherPromptParser::~VoucherPromptParser() = default;
VoucherPromptParser::VoucherPromptParser(VoucherPromptParser&&) noexcept = default;
VoucherPromptParser& VoucherPromptParser::operator=(VoucherPromptParser&&) noexcept = default;

VoucherPromptParser VoucherPromptParser::fromMasters(const VoucherMasters& m) {
  std::vector<VoucherPromptVoucherType> types;
  for (const Json& r : m.voucherTypes) {
    if (deleted(r)) continue;
    // A predefined type has no parent: it is a primary type itself.
    QString parent = fieldText(r, "parent").trimmed();
    // The reserved name goes before the displayed one, so a type shown as "Tax Invoice" with the
    // reserved name "Sales" still falls under the Sales rule.
    if (parent.isEmpty() || parent.compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0)
      parent = fieldText(r, "reserved_name").trimmed().isEmpty() ? fieldText(r, "name") : fieldText(r, "reserved_name");
    types.push_back({fieldText(r, "voucher_type_guid"), fieldText(r, "name"), parent});
  }
  // Maps a group to its parent by exact name; for a repeated name emplace keeps the first row.
  std::map<QString, QString> parentOf;
  for (const Json& g : m.groups)
    if (!deleted(g)) parentOf.emplace(fieldText(g, "name"), fieldText(g, "parent"));
  std::vector<VoucherPromptLedger> ledgers;
  for (const Json& r : m.ledgers) {
    if (deleted(r)) continue;
    VoucherPromptLedger l{fieldText(r, "ledger_guid"), fieldText(r, "name"), fieldText(r, "parent"), {}, {}};
    QStringList path;
    QString group = l.parent;
    // Climbs from the ledger's group to the top. With "North Zone" under "Sundry Debtors" under
    // "Current Assets", the path lists all three and rootGroup ends as "Current Assets". The 40
    // steps bound the walk when groups name each other as parents.
    for (int step = 0; step < 40 && !group.isEmpty(); ++step) {
      path << group;
      const auto it = parentOf.find(group);
      // A group without a row stays in the path but doesn't become the root, which remains the
      // last known group or empty.
      if (it == parentOf.end()) break;
      l.rootGroup = group;
      const QString up = it->second;
      if (up.isEmpty() || up.compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0 || up == group) break;
      group = up;
    }
    l.groupPath = path.join(QStringLiteral(" > "));
    ledgers.push_back(std::move(l));
  }
  std::vector<VoucherPromptStockItem> items;
  for (const Json& r : m.stockItems)
    if (!deleted(r)) items.push_back({fieldText(r, "stock_item_guid"), fieldText(r, "name")});
  std::vector<VoucherPromptGodown> godowns;
  for (const Json& r : m.godowns)
    if (!deleted(r)) godowns.push_back({fieldText(r, "godown_guid"), fieldText(r, "name")});
  return VoucherPromptParser(std::move(types), std::move(ledgers), std::move(items), std::move(godowns));
}

namespace {

// Stock items the sentence names: names it holds whole first, the longest of them before the rest.
Candidates promptRankStockItems(const std::vector<VoucherPromptStockItem>& stockItems,
                                const std::vector<SearchText>& texts, const SearchText& prompt) {
  Candidates items;
  for (size_t i = 0; i < stockItems.size(); ++i)
    if (const double s = score(texts[i], prompt); s > 0)
      items.push_back({stockItems[i].guid, stockItems[i].name, QStringLiteral("Stock item"), s});
  byScore(items);
  // If the sentence says "steel pipe 2 inch", the items "Steel Pipe" and "Steel Pipe 2 Inch" both
  // score 1, and the length puts the fuller name first, where pick takes it. Names held whole all
  // score 1, so the list still descends by score as pick requires.
  std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
    const bool ca = prompt.normal.contains(normalise(a.name)), cb = prompt.normal.contains(normalise(b.name));
    if (ca != cb) return ca;
    if (ca && a.name.size() != b.name.size()) return a.name.size() > b.name.size();
    return a.score > b.score;
  });
  return items;
}

// Godown: the company's only one when the words name none.
void promptPickGodown(const std::vector<VoucherPromptGodown>& all, const std::vector<SearchText>& texts,
                      const SearchText& prompt, VoucherPromptDraft& d) {
  Candidates godowns;
  for (size_t i = 0; i < all.size(); ++i)
    if (const double s = score(texts[i], prompt); s > 0)
      godowns.push_back({all[i].guid, all[i].name, QStringLiteral("Godown"), s});
  byScore(godowns);
  d.godownGuid = guidOf(pick(godowns));
  if (!d.godownGuid && all.size() == 1) {
    // Reached only when the lone godown scored below 0.55 or not at all, since pick accepts a
    // single candidate from there. The 0.7 entry therefore replaces the weaker one in merge.
    const Candidates only{{all[0].guid, all[0].name, QStringLiteral("Only godown"), 0.7}};
    d.godownGuid = all[0].guid;
    d.godownOptions = first20(merge(concat({&only, &godowns})));
  } else {
    d.godownOptions = first20(godowns);
  }
}

}  // namespace

VoucherPromptDraft VoucherPromptParser::parse(const QString& sentence) const {
  // The UTC time is converted before the date is taken, so "today" means the user's calendar day
  // even near midnight.
  return parse(sentence, Clock::instance().nowUtc().toLocalTime().date());
}

// The steps depend on each other: the voucher type selects the rule, and the rule limits which
// ledgers may fill each later role and whether stock and line are read at all. Each role gets a
// list of options and, where the match is clear or a default exists, a chosen guid.
VoucherPromptDraft VoucherPromptParser::parse(const QString& sentence, const QDate& today) const {
  VoucherPromptDraft d;
  const QString raw = sentence.trimmed();
  const SearchText prompt = searchText(raw);
  // Text without any a-z letter or digit, such as a sentence wholly in another script, ends here
  // with an untouched draft.
  if (prompt.normal.isEmpty()) return d;
  const Prepared& p = *prepared_;

  // Figures.
  const QString figures = figuresText(raw);
  const std::optional<double> quantity = extractQuantity(figures);
  // The draft gets 1 when no quantity is stated, while the local optional still tells whether one
  // was.
  d.quantity = quantity.value_or(1);
  d.rate = extractRate(figures);
  d.amount = extractAmount(raw);
  // A stated quantity and rate overrule the amount in the words: "10 pcs rate 25 for 300" gives
  // 250, not 300. A rate alone serves as the amount only when none was read.
  if (quantity && d.rate)
    d.amount = *d.rate * *quantity;
  else if (!d.amount && d.rate)
    d.amount = d.rate;

  const auto rankLedgers = [&](const std::vector<const VoucherPromptLedger*>& list, const std::vector<SearchText>& texts) {
    Candidates out;
    for (const VoucherPromptLedger* l : list) {
      // The pointer's distance from the start of ledgers_ is the index into texts, so the list
      // must point into ledgers_ itself, as allowedBy's does.
      const double s = score(texts[size_t(l - ledgers_.data())], prompt);
      if (s > 0) out.push_back(ledgerCandidate(*l, s));
    }
    byScore(out);
    return out;
  };
  const auto allowedBy = [&](LedgerPolicy policy) {
    std::vector<const VoucherPromptLedger*> out;
    for (const VoucherPromptLedger& l : ledgers_)
      if (allowed(l, policy)) out.push_back(&l);
    return out;
  };

  // Voucher type.
  const std::optional<QString> keywordType = inferPrimaryType(prompt.normal);
  Candidates rankedTypes;
  for (size_t i = 0; i < voucherTypes_.size(); ++i)
    if (const double s = score(p.typeTexts[i], prompt); s > 0)
      rankedTypes.push_back({voucherTypes_[i].guid, voucherTypes_[i].name, voucherTypes_[i].parent, s});
  byScore(rankedTypes);
  const std::optional<VoucherPromptCandidate> typeMatch = pick(rankedTypes);
  // A keyword outranks a matched type name. Without one, the match's subtitle supplies the kind,
  // because rankedTypes stores each type's parent there. If neither exists, ruleFor answers with
  // its fallback.
  d.primaryType = keywordType ? keywordType : typeMatch ? std::optional<QString>(typeMatch->subtitle) : std::nullopt;
  const VoucherPromptRule& rule = ruleFor(d.primaryType);
  Candidates typeOptions;
  // Prefers the type named like the kind itself, even if others under that kind come earlier: for
  // Sales, "Sales" is taken over a preceding "Tax Invoice". The second loop takes the first type
  // of the kind when none has that name.
  const VoucherPromptVoucherType* firstType = nullptr;
  if (d.primaryType) {
    const QString primary = normalise(*d.primaryType);
    for (const VoucherPromptVoucherType& t : voucherTypes_)
      if (normalise(t.parent) == primary) {
        typeOptions.push_back({t.guid, t.name, t.parent, 1});
        if (!firstType && normalise(t.name) == primary) firstType = &t;
      }
    if (!firstType)
      for (const VoucherPromptVoucherType& t : voucherTypes_)
        if (normalise(t.parent) == primary) {
          firstType = &t;
          break;
        }
  }
  // No type belongs to the kind, so those resembling the sentence are offered instead.
  if (typeOptions.empty()) typeOptions = rankedTypes;
  const std::optional<QString> firstTypeGuid = firstType ? std::optional<QString>(firstType->guid) : std::nullopt;
  const std::optional<QString> firstOption = typeOptions.empty() ? std::nullopt : std::optional<QString>(typeOptions[0].guid);
  // A type named in full wins over the keyword's first type only within the keyword's kind: a "Cash Receipt"
  // matched by the word "cash" in a payment must not turn the draft, read under the payment rule, into a receipt.
  const bool matchOfKind = typeMatch && keywordType && normalise(typeMatch->subtitle) == normalise(*keywordType);
  // In "export sale to ramesh" the keyword gives Sales. The type "Export Sales" has "export" as
  // its only useful token, scores 1 and is of the same kind, so it is chosen over plain "Sales".
  if (!keywordType || (typeMatch && typeMatch->score >= 0.92 && matchOfKind))
    d.voucherTypeGuid = guidOf(typeMatch) ? guidOf(typeMatch) : firstTypeGuid ? firstTypeGuid : firstOption;
  else
    d.voucherTypeGuid = firstTypeGuid ? firstTypeGuid : guidOf(typeMatch) ? guidOf(typeMatch) : firstOption;
  d.voucherTypeOptions = typeOptions;

  // Party.
  const auto parties = allowedBy(rule.partyPolicy);
  const Candidates rankedParties = rankLedgers(parties, p.partyTexts);
  const Candidates partyFallbacks = fallbacks(parties);
  // Fallbacks only fill the options; the guid below is picked from the ranked matches, so an
  // unnamed party stays unset.
  d.partyOptions = first20(merge(concat({&rankedParties, &partyFallbacks})));
  d.partyLedgerGuid = guidOf(pick(rankedParties));

  // Counter ledger.
  if (rule.counterPolicy != LedgerPolicy::none) {
    const auto counters = allowedBy(rule.counterPolicy);
    const Candidates ranked = rankLedgers(counters, p.partyTexts);
    Candidates fallback;
    // Only a cash or bank counter has a default: the first cash ledger by name, or a bank ledger
    // if there is none. "paid ramesh 500" thus gets its cash side without naming it, while other
    // policies leave an unclear counter unset.
    if (rule.counterPolicy == LedgerPolicy::cashBank) {
      const auto sorted = sortedBy(allowedBy(LedgerPolicy::cashBank), counterPreference);
      if (!sorted.empty()) fallback.push_back(ledgerCandidate(*sorted.front(), 0.7));
    }
    const Candidates counterFallbacks = fallbacks(counters);
    d.counterLedgerOptions = first20(merge(concat({&ranked, &fallback, &counterFallbacks})));
    d.counterLedgerGuid = guidOf(pick(ranked));
    if (!d.counterLedgerGuid && !fallback.empty()) d.counterLedgerGuid = fallback.front().guid;
  }

  if (rule.stockPolicy != StockPolicy::none || rule.linePolicy != LedgerPolicy::none) {
    // Stock item: names the sentence holds whole come first, the longest of them before the rest.
    const Candidates items = promptRankStockItems(stockItems_, p.itemTexts, prompt);
    d.stockItemOptions = first20(items);
    d.stockItemGuid = guidOf(pick(items));

    // Line ledger.
    const auto lines = allowedBy(rule.linePolicy);
    const Candidates ranked = rankLedgers(lines, p.lineTexts);
    Candidates hinted, fallback;
    if (rule.linePolicy != LedgerPolicy::none) {
      // Puts the ledger that looks most like the main sales or purchase account first; it is the
      // default when the words name none.
      const auto sorted = sortedBy(lines, [&](const VoucherPromptLedger& l) { return revenuePreference(rule, l); });
      if (!sorted.empty()) fallback.push_back(ledgerCandidate(*sorted.front(), 0.68));
      const bool hint =
          (rule.linePolicy == LedgerPolicy::salesAccounts &&
           containsAny(prompt.normal, {"sales ac", "sales a c", "sales account", "sales accounts", "from sales"})) ||
          (rule.linePolicy == LedgerPolicy::purchaseAccounts &&
           containsAny(prompt.normal, {"purchase ac", "purchase a c", "purchase account", "purchase accounts", "from purchase"}));
      // The sentence speaks of the sales or purchase account itself, so the main ledger gets 0.96.
      // Requiring a preference below 4 keeps a freight or discount ledger from being taken for it
      // when no better one exists.
      if (hint && !sorted.empty() && revenuePreference(rule, *sorted.front()) < 4)
        hinted.push_back(ledgerCandidate(*sorted.front(), 0.96));
    }
    const Candidates lineFallbacks = fallbacks(lines);
    d.lineLedgerOptions = first20(merge(concat({&hinted, &ranked, &fallback, &lineFallbacks})));
    // A hint decides before a ledger matched by name, and the default comes last. The chosen
    // ledger need not head the options, which are ordered by score alone.
    if (!hinted.empty())
      d.lineLedgerGuid = hinted.front().guid;
    else if (const auto picked = pick(ranked))
      d.lineLedgerGuid = picked->guid;
    else if (!fallback.empty())
      d.lineLedgerGuid = fallback.front().guid;

    if (rule.stockPolicy != StockPolicy::none) promptPickGodown(godowns_, p.godownTexts, prompt, d);
  }

  // Date and reference need the raw sentence, since the normal form has lost the slashes, hyphens
  // and capitals they are read from.
  d.date = extractDate(raw, today);
  d.reference = extractReference(raw);
  return d;
}
