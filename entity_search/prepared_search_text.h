#pragma once
// The prepared form of one raw text, as the cache hands it out.
#include <QString>
#include <QStringList>

namespace entity_search {

struct PreparedSearchText {
  QString washed;
  QString compact;
  QStringList tokens;
  bool operator==(const PreparedSearchText&) const = default;
};

}  // namespace entity_search
