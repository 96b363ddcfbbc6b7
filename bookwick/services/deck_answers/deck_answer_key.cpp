#include "services/deck_answers/deck_answer_key.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <utility>
#include <vector>

Json deckSorted(const Json& value) {
  Json out = value;
  // Sorted in place, one map at a time, without recursing over the value's depth.
  std::vector<Json*> todo{&out};
  while (!todo.empty()) {
    Json* node = todo.back();
    todo.pop_back();
    if (node->is_object()) {
      std::vector<std::pair<QString, Json>> entries;
      entries.reserve(node->size());
      for (auto& [k, v] : node->items()) entries.emplace_back(QString::fromStdString(k), std::move(v));
      // QString orders by UTF-16 code units: a name beyond the Basic Multilingual Plane sorts by its
      // surrogates, before U+E000..U+FFFF.
      std::stable_sort(entries.begin(), entries.end(),
                       [](const auto& a, const auto& b) { return QString::compare(a.first, b.first) < 0; });
      Json sorted = Json::object();
      for (auto& [k, v] : entries) sorted[k.toStdString()] = std::move(v);
      *node = std::move(sorted);
      for (auto& [k, v] : node->items()) todo.push_back(&v);
    } else if (node->is_array()) {
      for (Json& item : *node) todo.push_back(&item);
    }
  }
  return out;
}

QString deckCanonicalJson(const Json& value) { return QString::fromUtf8(json::dump(deckSorted(value))); }

QString deckAnswerKey(const QString& method, const Json& body) {
  Json wrapped = Json::object();
  wrapped["method"] = method.toStdString();
  wrapped["body"] = body;
  const QByteArray text = json::dump(deckSorted(wrapped));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.constData(), size_t(text.size()), digest, &length, EVP_sha256(), nullptr);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}
