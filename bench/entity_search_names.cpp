/*
 * Builds a list of distinct ledger and stock-item names, some with aliases, for timing and
 * comparing name searches. The sample books' names go in first, then names put together from the
 * word lists below fill the list up to the asked count. A single Picker is handed through the
 * helpers, so each draw moves the ones after it: adding a draw, or adding or reordering list
 * entries, changes the names a seed gives. The lists are built during static initialisation, so
 * generateNames must not run from another file's static initialiser.
 */
#include "bench/entity_search_names.h"

#include <QSet>
#include <random>

#include "standins/sample_books/sample_books.h"

namespace entity_search_bench {

namespace {

class Picker {
 public:
  explicit Picker(std::uint64_t seed) : rng_(seed) {}
  // n must be above zero, so pick() needs a list with at least one entry.
  int below(int n) { return int(rng_() % std::uint64_t(n)); }
  // below(100) gives 0 to 99, so chance(12) holds for 0 to 11.
  bool chance(int percent) { return below(100) < percent; }
  QString pick(const QStringList& list) { return list[below(int(list.size()))]; }

 private:
  std::mt19937_64 rng_;
};

// One slip of the fingers: a swapped, dropped or doubled letter.
QString typo(QString word, Picker& p) {
  if (word.size() < 4) return word;
  // Keeps i between 1 and size - 2, so the first letter stays and word[i + 1] exists. With i = 1,
  // "Pune" becomes "Pnue", "Pne" or "Puune"; swapping two equal letters leaves the word as it was.
  const int i = 1 + p.below(int(word.size()) - 2);
  switch (p.below(3)) {
    case 0: std::swap(word[i], word[i + 1]); break;
    case 1: word.remove(i, 1); break;
    default: word.insert(i, word[i]); break;
  }
  return word;
}

// Spelling variants such as Laxmi and Lakshmi are separate entries, so the list holds near-equal
// names that a search has to tell apart or bring together.
const QStringList kDevotional = {"Shree", "Shri", "Sri", "Sree", "Jai Ambe", "Jay Ambe", "Om Sai", "Balaji",
                                 "Mahalaxmi", "Mahalakshmi", "Ganesh", "Siddhivinayak", "Gurukripa", "Gurukrupa",
                                 "Navkar", "Sunrise", "Omkar", "Laxmi", "Lakshmi", "Krishna", "Krushna", "Mahavir",
                                 "Mahaveer", "Siddhi", "Sidhhi", "Riddhi Siddhi", "Gauri", "Gowri", "Sai Kripa"};
const QStringList kFirst = {"Ramesh", "Suresh", "Mahesh", "Rajesh", "Dinesh", "Anil", "Sunil", "Vijay", "Sanjay",
                            "Ajay", "Pooja", "Puja", "Deepak", "Dipak", "Prakash", "Parkash", "Mohammed", "Mohd",
                            "Mohammad", "Rajendra", "Rajinder", "Ravindra", "Ravinder", "Kishan", "Kisan", "Anand",
                            "Kartik", "Karthik", "Aarti", "Arti", "Srinivasa", "Sreenivasa", "Imran", "Farhan",
                            "Gurpreet", "Harpreet", "Venkatesh", "Subramaniam", "Lalit", "Nitin"};
const QStringList kSurname = {"Sharma",    "Verma",     "Gupta",   "Agarwal", "Agrawal",  "Aggarwal", "Agarwala",
                              "Patel",     "Shah",      "Mehta",   "Joshi",   "Kulkarni", "Deshmukh", "Chaudhary",
                              "Choudhary", "Chowdhary", "Singh",   "Sinh",    "Chauhan",  "Chouhan",  "Reddy",
                              "Nair",      "Iyer",      "Rao",     "Khan",    "Jain",     "Bansal",   "Vishwakarma",
                              "Vishvakarma", "Pillai",  "Bhat",    "Kamath",  "Naidu",    "Patil",    "Pawar"};
const QStringList kBusiness = {"Traders",     "Enterprises",  "Agencies",   "Stores",       "Distributors",
                               "Sales Corporation", "Retail", "& Sons",     "& Co.",        "Brothers",
                               "Marketing",   "Hardware",     "Textiles",   "Electricals",  "Kirana Stores",
                               "General Stores", "Medical",   "Steel",      "Pvt Ltd",      "Private Limited",
                               "LLP",         "Trading Co",   "Industries", "Impex",        "& Associates"};
const QStringList kCity = {"Pune", "Nashik", "Mumbai", "Delhi", "Surat", "Indore", "Nagpur", "Bhiwandi", "Thane"};
const QStringList kPrefix = {"M/s ", "M/S. ", "Messrs "};
const QStringList kItem = {"Cotton Shirting", "Polyester Saree", "LED Bulb", "Ceiling Fan", "Toor Dal",
                           "Basmati Rice", "Groundnut Oil", "PVC Pipe", "Door Hinge", "Copper Wire", "Tata Salt",
                           "Sugar", "Wheat Atta", "Moong Dal", "Mustard Oil", "MCB Switch", "Cement Bag", "Paint"};
// The spaces belong to the entries, after a brand and before a grade, so an empty entry leaves no
// double space in item().
const QStringList kBrand = {"", "Havells ", "Anchor ", "Finolex ", "Supreme ", "Fortune ", "India Gate ",
                            "Asian ", "Bajaj ", "Ultratech "};
const QStringList kSize = {"9W", "12W", "1200mm", "1in", "1/2in", "3/4in", "4in", "1.5 sqmm", "2.5 sqmm", "5 kg",
                           "1 Ltr", "15 Ltr", "25 kg", "50 kg", "58in", "32A"};
const QStringList kGrade = {"", " Grade A", " Grade B", " Premium", " Economy", " (Bulk)", " Export Quality", " Mini"};

QString initials(Picker& p) {
  const QString letters = QStringLiteral("ABDGHJKMNPRSV");
  QString out;
  const int n = 1 + p.below(2);
  for (int i = 0; i < n; ++i) out += QString(letters[p.below(int(letters.size()))]) + (p.chance(50) ? ". " : ".");
  // Trimming first leaves exactly one space before the surname, whichever ending the last initial
  // drew.
  return out.trimmed() + u' ';
}

QString party(Picker& p) {
  QString name;
  if (p.chance(12)) name += p.pick(kPrefix);
  switch (p.below(5)) {
    case 0: name += p.pick(kDevotional) + u' ' + p.pick(kBusiness); break;
    case 1: name += initials(p) + p.pick(kSurname) + u' ' + p.pick(kBusiness); break;
    case 2: name += p.pick(kFirst) + u' ' + p.pick(kSurname) + (p.chance(50) ? QStringLiteral(" ") + p.pick(kBusiness) : QString()); break;
    case 3: name += p.pick(kSurname) + QStringLiteral(" & ") + p.pick(kSurname) + u' ' + p.pick(kBusiness); break;
    default: name += p.pick(kDevotional) + u' ' + p.pick(kSurname) + u' ' + p.pick(kBusiness); break;
  }
  if (p.chance(20)) name += u' ' + p.pick(kCity);
  // Words under four letters come back from typo() unchanged, so fewer than 8 in 100 names really
  // carry a slip.
  if (p.chance(8)) {
    QStringList words = name.split(u' ');
    const int w = p.below(int(words.size()));
    words[w] = typo(words[w], p);
    name = words.join(u' ');
  }
  return name;
}

// The lists allow 10 * 18 * 16 * 8 = 23,040 different items at most; a longer list relies on
// party() for the rest.
QString item(Picker& p) {
  return p.pick(kBrand) + p.pick(kItem) + u' ' + p.pick(kSize) + p.pick(kGrade);
}

QString shortForm(const QString& name) {
  QString out;
  // Skipping empty parts makes w[0] valid. "Mehta & Shah Traders" gives "MST", as "&" is no
  // letter.
  for (const QString& w : name.split(u' ', Qt::SkipEmptyParts))
    if (w[0].isLetter()) out += w[0].toUpper();
  return out;
}

}  // namespace

std::vector<NamedMaster> generateNames(std::uint64_t seed, int count) {
  std::vector<NamedMaster> out;
  QSet<QString> seen;
  auto add = [&](const QString& name, QStringList aliases) {
    // The first use of a name wins, and a later duplicate is dropped along with its aliases. The
    // count check also cuts off the books' names when they alone exceed the count.
    if (name.trimmed().isEmpty() || seen.contains(name) || int(out.size()) >= count) return;
    seen.insert(name);
    out.push_back({name, std::move(aliases)});
  };
  const sample_books::Books books = sample_books::generate(seed, sample_books::Size::Medium);
  for (const auto& l : books.ledgers) add(QString::fromStdString(l.name), {});
  for (const auto& it : books.stockItems) add(QString::fromStdString(it.name), {});
  Picker p(seed * 7919 + 1);
  // Counts names kept, not tries, since add() may refuse a duplicate.
  while (int(out.size()) < count) {
    const bool isItem = p.below(10) < 3;
    const QString name = isItem ? item(p) : party(p);
    QStringList aliases;
    // Aliases don't go through the duplicate check, so several names may share one short form.
    if (!isItem && p.chance(15)) aliases.append(shortForm(name));
    if (!isItem && p.chance(5)) aliases.append(name + QStringLiteral(" (Old)"));
    add(name, aliases);
  }
  return out;
}

}  // namespace entity_search_bench
