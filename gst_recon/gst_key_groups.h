#pragma once
// Candidates collected under text keys: groups in the order their keys first appeared, members in list
// order. The matchers visit groups this way so results never depend on hash order.
#include <QHash>
#include <QString>
#include <vector>

namespace gst_recon {

struct GstKeyGroups {
  QHash<QString, int> index;
  std::vector<QString> keys;
  std::vector<std::vector<int>> members;

  void add(const QString& key, int i) {
    auto it = index.constFind(key);
    if (it == index.constEnd()) {
      it = index.insert(key, int(members.size()));
      keys.push_back(key);
      members.emplace_back();
    }
    members[size_t(*it)].push_back(i);
  }
  const std::vector<int>* find(const QString& key) const {
    const auto it = index.constFind(key);
    return it == index.constEnd() ? nullptr : &members[size_t(*it)];
  }
};

}  // namespace gst_recon
