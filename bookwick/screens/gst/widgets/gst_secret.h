#pragma once
#include <QString>

// Overwrites a secret typed into a sheet before letting it go. Only a buffer this text alone holds is
// overwritten: writing into a shared one would first make a copy and leave the original as it was.
inline void wipeSecret(QString& secret) {
  if (secret.isDetached() && !secret.isEmpty()) {
    volatile char16_t* p = reinterpret_cast<char16_t*>(secret.data());
    for (qsizetype i = 0, n = secret.size(); i < n; ++i) p[i] = u' ';
  }
  secret.clear();
  secret.squeeze();
}
