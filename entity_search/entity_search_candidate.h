#pragma once
// One record offered to the search: the caller's value with the name and aliases it may be found by.
#include <QString>
#include <QStringList>

namespace entity_search {

template <typename T>
struct EntitySearchCandidate {
  T value;
  QString name;
  QStringList aliases;  // may be empty; wordings are the name, then the aliases in order
};

}  // namespace entity_search
