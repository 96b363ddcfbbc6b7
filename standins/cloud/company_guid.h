#pragma once
// How the cloud names a company.
#include <string_view>

namespace cloud_standin {

// Whether a text is a company GUID as Tally writes it: 8-4-4-4-12 lower-case hexadecimal digits, nothing
// around them. A company is named only so: another spelling of the same GUID would make it a second company.
inline bool isTallyCompanyGuid(std::string_view guid) {
  if (guid.size() != 36) return false;
  for (size_t i = 0; i < guid.size(); ++i) {
    const char c = guid[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

}  // namespace cloud_standin
