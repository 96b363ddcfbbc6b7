/*
 * Loads the tests' data files and turns menu.json into one parsed menu that all callers share. The
 * shelves and doors are flattened into a single list, which listing() searches and menuOf() and
 * menu() draw on. The shared values are function-local statics, built on first use, so references
 * to them stay valid between tests. A file that cannot be opened or an unknown id throws.
 */
#include "fixture_menu.h"

#include "period/catalog.h"

#include <QFile>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <vector>

namespace ai_ask_fixture {

QString dataPath(const QString& file) { return QStringLiteral(AI_ASK_TEST_DATA "/") + file; }

const SqlLabCtx& ctx() {
  static const SqlLabCtx c =
      SqlLabCtx::forRef(QStringLiteral("guid-1"), QStringLiteral("Shree Traders"), QStringLiteral("20250215"));
  return c;
}

Json readJson(const QString& file) {
  QFile f(dataPath(file));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("missing test data " + file.toStdString());
  return json::parse(f.readAll());
}

const FinalAskMenu& askMenu() {
  static const FinalAskMenu m = FinalAskMenu::parse(readJson(QStringLiteral("menu.json")));
  return m;
}

const ai_ask::AiAskMenu& allListings() {
  static const ai_ask::AiAskMenu all = [] {
    ai_ask::AiAskMenu out;
    std::vector<const FinalQuestionShelf*> todo{&askMenu().shelf};
    while (!todo.empty()) {
      const FinalQuestionShelf* s = todo.back();
      todo.pop_back();
      out += s->questions();
      // Sections are pushed last first, so the first one is popped next and its own sections come
      // before its siblings.
      for (auto it = s->sections().rbegin(); it != s->sections().rend(); ++it) todo.push_back(&*it);
    }
    for (const FinalRowDrillDoor& d : askMenu().drillDoors) out.append(d.listing());
    return out;
  }();
  return all;
}

const FinalQuestionListing& listing(const QString& id) {
  // The first match wins, so an id on both a shelf and a door gives the shelf's listing.
  for (const FinalQuestionListing& l : allListings())
    if (l.id() == id) return l;
  throw std::runtime_error("no fixture listing " + id.toStdString());
}

ai_ask::AiAskMenu menuOf(const QStringList& ids) {
  ai_ask::AiAskMenu out;
  for (const QString& id : ids) out.append(listing(id));
  return out;
}

const ai_ask::AiAskMenu& menu() {
  static const ai_ask::AiAskMenu m = menuOf(*askMenu().askable);
  return m;
}

QStringList texts(const Json& list) {
  QStringList out;
  for (const Json& e : list) out.append(json::toQString(e.get<std::string>()));
  return out;
}

ai_ask::AiAskNames names(const Json& pairs) {
  ai_ask::AiAskNames out;
  for (const Json& p : pairs)
    out.append({json::toQString(p[0].get<std::string>()), json::toQString(p[1].get<std::string>())});
  return out;
}

}  // namespace ai_ask_fixture
