#pragma once
// The two text forms other areas use to compare names the way the search does.
#include <QString>
#include <QStringView>

namespace entity_search {

// Lower-cased; every run of characters that are not letters, marks or numbers becomes one space; trimmed.
// "Sharma & Sons, Pvt. Ltd." gives "sharma sons pvt ltd".
QString washEntitySearchText(QStringView text);

// The washed text without spaces ("sharmasonspvtltd").
QString compactEntitySearchText(QStringView text);

}  // namespace entity_search
