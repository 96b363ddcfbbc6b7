#include "gst_recon/gst_portal_collapse.h"

#include <QHash>

#include <array>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/json.h"

namespace gst_recon {

namespace {
const QLatin1String k2B("2B");

// "false" and "0" say the supplier-status fact is not there.
bool blank(const QString& v) { return v.isEmpty() || v == QLatin1String("false") || v == QLatin1String("0"); }
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
}  // namespace

CarriedGstDoc::CarriedGstDoc(GstDocPtr inner, std::vector<Carried> overlay)
    : GstDoc(Json::object()), inner_(std::move(inner)), overlay_(std::move(overlay)) {}

const CarriedGstDoc::Carried* CarriedGstDoc::find(std::string_view key) const {
  for (const Carried& c : overlay_)
    if (c.key == key) return &c;
  return nullptr;
}

QString CarriedGstDoc::s(std::string_view key) const {
  if (const Carried* c = find(key)) return c->isTrue ? QStringLiteral("true") : c->text;
  return inner_->s(key);
}

bool CarriedGstDoc::b(std::string_view key) const {
  if (const Carried* c = find(key)) return c->isTrue;
  return inner_->b(key);
}

namespace {
// Upper-casing can turn a letter beyond ASCII into A-Z (a dotless i, a long s), so only an all-ASCII number
// takes the one-pass form.
bool ascii(const QString& t) {
  for (const QChar c : t)
    if (c.unicode() >= 0x80) return false;
  return true;
}

void appendNormalised(QString& out, const QString& docNo) {
  const qsizetype start = out.size();
  if (ascii(docNo)) {
    for (const QChar c : docNo) {
      char16_t u = c.unicode();
      if (u >= u'a' && u <= u'z') u = char16_t(u - 32);
      if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')) out += QChar(u);
    }
  } else {
    for (const QChar c : docNo.trimmed().toUpper())
      if (isDigit(c) || (c.unicode() >= u'A' && c.unicode() <= u'Z')) out += c;
  }
  qsizetype zeros = 0;
  while (start + zeros < out.size() && out.at(start + zeros) == QLatin1Char('0')) ++zeros;
  // Only zeros that a digit follows go: "000" keeps its last zero, "00A1" keeps "0A1".
  if (zeros > 0 && (start + zeros == out.size() || !isDigit(out.at(start + zeros)))) --zeros;
  out.remove(start, zeros);
}
}  // namespace

QString normalisePortalDocNo(const QString& docNo) {
  QString out;
  out.reserve(docNo.size());
  appendNormalised(out, docNo);
  return out;
}

QString portalCollapseKey(const GstDoc& doc) {
  const QLatin1Char bar('|');
  // The named getters answer a plain document from what it read once; a carried copy through its readers.
  const QString year = doc.financialYear();
  const QString matchKey = doc.s("matchKey");
  const QString type = doc.docType();
  QString date = doc.s("docDateIso");
  if (date.isEmpty()) date = doc.docDate().trimmed();
  QString key;
  key.reserve(year.size() + matchKey.size() + type.size() + date.size() + 48);
  key += year;
  key += bar;
  if (!matchKey.isEmpty()) {
    key += matchKey;
  } else {
    QString party = doc.supplierGstin();
    if (party.isEmpty()) party = doc.portCode();
    key += party.trimmed().toUpper();
    key += bar;
    appendNormalised(key, doc.docNo());
  }
  key += bar;
  key += type;
  key += bar;
  key += date;
  return key;
}

qint64 portalPeriodOrder(const GstDoc& doc) {
  const QString p = doc.returnPeriod().trimmed();
  if (p.size() != 6) return 0;
  bool ok = false;
  const qint64 order = (p.mid(2) + p.left(2)).toLongLong(&ok);
  return ok ? order : 0;
}

bool portalStandsAgainst(const GstDoc& a, const GstDoc& b) {
  const bool aOld = a.isSuperseded();
  if (aOld != b.isSuperseded()) return !aOld;
  // GSTR-2B is the statement credit is claimed from: its copy wins whatever the periods.
  const bool a2B = a.source() == k2B;
  if (a2B != (b.source() == k2B)) return a2B;
  return portalPeriodOrder(a) >= portalPeriodOrder(b);
}

namespace {
constexpr size_t kCarried = kGstCarriedKeys.size();

// A document's carried keys, each read as its readers read it. A plain document's fields are looked at once
// each: its readers search its fields for every key asked, and a group asks for every carried key of each copy.
class CarriedReads {
 public:
  explicit CarriedReads(const GstDoc& doc) : doc_(doc), plain_(typeid(doc) == typeid(GstDoc)) {
    if (!plain_) return;
    // The carried keys by their length: most of a document's fields have a length no carried key has, and
    // the others are told apart by a compare or two.
    static const auto byLength = [] {
      std::array<std::vector<size_t>, 64> m;
      for (size_t k = 0; k < kCarried; ++k) m[std::string_view(kGstCarriedKeys[k]).size()].push_back(k);
      return m;
    }();
    // The first field of each key, as a search of the fields finds it.
    for (const auto& [key, value] : doc.map().items()) {
      if (key.size() >= byLength.size()) continue;
      for (const size_t k : byLength[key.size()])
        if (!at_[k] && key == kGstCarriedKeys[k]) at_[k] = &value;
    }
  }
  bool isTrue(size_t k) const {
    if (!plain_) return doc_.b(kGstCarriedKeys[k]);
    const Json* v = at_[k];
    return v && v->is_boolean() && v->get<bool>();
  }
  QString text(size_t k) const {
    if (!plain_) return doc_.s(kGstCarriedKeys[k]);
    const Json* v = at_[k];
    return !v || v->is_null() ? QString() : json::textForm(*v);
  }
  bool holds(size_t k) const { return isTrue(k) || !blank(text(k)); }

 private:
  const GstDoc& doc_;
  const bool plain_;
  std::array<const Json*, kCarried> at_{};
};
}  // namespace

GstCollapseResult collapsePortalDuplicates(const std::vector<GstDocPtr>& docs) {
  struct Group {
    GstDocPtr first;
    std::vector<GstDocPtr> more;
  };
  std::vector<Group> groups;
  groups.reserve(docs.size());
  QHash<QString, size_t> index;
  index.reserve(qsizetype(docs.size()));
  for (const GstDocPtr& doc : docs) {
    QString key = portalCollapseKey(*doc);
    const auto it = index.constFind(key);
    if (it == index.constEnd()) {
      index.insert(std::move(key), groups.size());
      groups.push_back(Group{doc, {}});
    } else {
      groups[*it].more.push_back(doc);
    }
  }

  GstCollapseResult out;
  out.kept.reserve(groups.size());
  for (Group& g : groups) {
    if (g.more.empty()) {
      out.kept.push_back(std::move(g.first));
      continue;
    }
    g.more.insert(g.more.begin(), std::move(g.first));
    const GstDoc* standing = g.more.front().get();
    size_t standingAt = 0;
    for (size_t i = 1; i < g.more.size(); ++i)
      if (portalStandsAgainst(*g.more[i], *standing)) {
        standing = g.more[i].get();
        standingAt = i;
      }
    std::vector<CarriedGstDoc::Carried> overlay;
    // A key the standing copy holds, or one an earlier copy already carries, is not read again.
    std::array<bool, kCarried> settled{};
    const CarriedReads standingReads(*standing);
    for (size_t k = 0; k < kCarried; ++k) settled[k] = standingReads.holds(k);
    for (const GstDocPtr& doc : g.more) {
      if (doc.get() == standing) continue;
      const CarriedReads reads(*doc);
      for (size_t k = 0; k < kCarried; ++k) {
        if (settled[k]) continue;
        const std::string_view key(kGstCarriedKeys[k]);
        if (reads.isTrue(k)) {
          overlay.push_back({key, true, {}});
          settled[k] = true;
        } else if (QString v = reads.text(k); !blank(v)) {
          overlay.push_back({key, false, std::move(v)});
          settled[k] = true;
        }
      }
      ++out.removed;
      out.removedTax += doc->totalTax();
      out.removedTaxable += doc->taxableValue();
    }
    if (overlay.empty())
      out.kept.push_back(g.more[standingAt]);
    else
      out.kept.push_back(std::make_shared<const CarriedGstDoc>(g.more[standingAt], std::move(overlay)));
  }
  return out;
}

}  // namespace gst_recon
