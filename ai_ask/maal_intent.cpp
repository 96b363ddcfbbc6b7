/*
 * Decides whether a listed value question is the wrong answer to a question about goods. The
 * question is normalised into space-separated words, then tested for a goods word, for the absence
 * of value words, and finally against the listing's id.
 */
#include "ai_ask/maal_intent.h"

namespace ai_ask {
namespace {

// Lower-cased, runs of anything but a-z, 0-9 and the rupee sign made one space, with a space at each end.
QString spaced(const QString& question) {
  QString out = QStringLiteral(" ");
  // Starting as if inside a run stops leading punctuation from adding a second space: "Maal, kitna
  // aaya?" becomes " maal kitna aaya ".
  bool inRun = true;
  for (QChar c : question.toLower()) {
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'₹') {
      out += c;
      inRun = false;
    } else if (!inRun) {
      out += u' ';
      inRun = true;
    }
  }
  if (!out.endsWith(u' ')) out += u' ';
  return out;
}

// The surrounding spaces make this a whole-word test, so "mal" does not match "malt", and phrases
// such as "kitne ka" work too.
bool hits(const QString& s, std::initializer_list<const char16_t*> words) {
  for (const char16_t* w : words)
    if (s.contains(u' ' + QString::fromUtf16(w) + u' ')) return true;
  return false;
}

}  // namespace

bool maalValueRejects(const FinalQuestionListing& listing, const QString& question) {
  const QString s = spaced(question);
  if (!hits(s, {u"maal", u"mal", u"maals"})) return false;
  if (hits(s, {u"value", u"worth", u"valuation", u"amount", u"rupee", u"rupees", u"rs", u"₹", u"kimat", u"kimmat",
               u"keemat", u"paisa", u"paise", u"cost", u"kitne ka", u"kitne ki", u"ketla na", u"ketla nu",
               u"ketla ni"}))
    return false;
  const QString& id = listing.id();
  if (id == u"stock.money.items.v1" || id == u"stock.money.groups.v1" || id == u"stock.money.godowns.v1" ||
      id == u"stock.godown_snapshot.stock")
    return true;
  // Stock listings are rejected on the goods word alone; purchase and sales listings also need a
  // verb of their own direction. "maal kitna bika" rejects the sales summary but not the purchase
  // overview.
  if ((id == u"purchase.overview" || id == u"purchase.items.value") &&
      hits(s, {u"aaya", u"aya", u"aayi", u"aai", u"aaye", u"aye", u"kharida", u"kharidi", u"kharide", u"kharidyo",
               u"kharidya", u"liya", u"lidho", u"lidhu", u"aavyo", u"aavyu", u"aavya", u"bought", u"purchased"}))
    return true;
  if ((id == u"sales.dashboard.summary" || id == u"sales.items.top_by_value") &&
      hits(s, {u"becha", u"bechi", u"beche", u"bika", u"biki", u"gaya", u"gayi", u"gaye", u"gayo", u"gayu",
               u"vechyo", u"vechyu", u"vechi", u"sold"}))
    return true;
  return false;
}

}  // namespace ai_ask
