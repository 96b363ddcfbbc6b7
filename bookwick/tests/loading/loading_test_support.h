#pragma once
// A deck over scripted sources: a user that can change or sign out, a catalogue the test writes, an
// in-memory preferences store, a pick the test chooses, and counts of what the deck asked.
#include "core/latch.h"
#include "kits/loading/loading_message_deck.h"
#include "platform/preferences_store.h"

#include <QByteArray>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace loading_test {

inline Json evergreen(const char* id, const char* category = "feature", Json topics = nullptr) {
  Json m = {{"id", id}, {"category", category}, {"title", std::string("Title of ") + id},
            {"body", std::string("Body of ") + id}};
  if (!topics.is_null()) m["topics"] = std::move(topics);
  return m;
}

// A personal fact about one company and period, valid until `until` (ISO text).
inline Json personalFact(const char* id, const char* company, const char* until, const char* category = "book_fact") {
  return {{"id", id},           {"category", category},  {"title", "Your sales"}, {"body", "A fact about your books."},
          {"company_guid", company}, {"from_date", "20250401"}, {"to_date", "20260331"},
          {"source", "sales_summary"}, {"valid_until", until}};
}

inline QByteArray catalogueOf(const Json& messages) {
  return QByteArray::fromStdString(Json{{"messages", messages}}.dump());
}

struct ScriptedSources {
  std::optional<QString> user = QStringLiteral("ravi@shop.in");
  QByteArray catalogue = catalogueOf(Json::array({evergreen("tip.one")}));
  MemoryPreferencesStore prefs;
  bool prefsFail = false;
  std::size_t pickIndex = 0;
  int catalogueReads = 0;
  int userReads = 0;
  // While set and not fired, every read of the user waits for it.
  std::shared_ptr<Latch> userGate;
  // A user seen by the second read of a reservation (the user changed during the waits).
  std::optional<std::optional<QString>> userOnSecondRead;

  // The deck's sources over the script above.
  struct Sources final : LoadingDeckSources {
    explicit Sources(ScriptedSources& s) : s(s) {}
    QCoro::Task<QByteArray> readCatalogue() override {
      ++s.catalogueReads;
      co_return QByteArray(s.catalogue);
    }
    QCoro::Task<std::optional<QString>> userKey() override {
      ++s.userReads;
      if (s.userGate && !s.userGate->set) co_await waitFor(s.userGate);
      if (s.userOnSecondRead && s.userReads % 2 == 0) co_return std::optional<QString>(*s.userOnSecondRead);
      co_return std::optional<QString>(s.user);
    }
    PreferencesStore& preferences() override {
      if (s.prefsFail) throw VelmoraError(QStringLiteral("store locked"));
      return s.prefs;
    }
    std::size_t pick(std::size_t count) override { return s.pickIndex < count ? s.pickIndex : count - 1; }
    ScriptedSources& s;
  };
  LoadingDeckSourcesPtr sources() { return std::make_shared<Sources>(*this); }
};

}  // namespace loading_test
