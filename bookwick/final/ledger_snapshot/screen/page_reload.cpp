/*
 * Puts a reload rule into words: the scope comparison comes first, then a phrase for each switch
 * that is on, in a fixed order, so equal rules give equal text. A default Rule gives "no rule"
 * alone.
 */
#include "final/ledger_snapshot/screen/page_reload.h"

#include <QStringList>

namespace page_reload {

QString describe(const Rule& rule) {
  QStringList parts;
  switch (rule.scope) {
    case ScopeRule::None: parts << QStringLiteral("no rule"); break;
    case ScopeRule::SameAs: parts << QStringLiteral("scope by sameAs"); break;
    case ScopeRule::Selections: parts << QStringLiteral("scope by its selections"); break;
    case ScopeRule::Identity: parts << QStringLiteral("scope by identity"); break;
  }
  if (rule.readerByIdentity) parts << QStringLiteral("reader by identity");
  if (rule.flagsByValue) parts << QStringLiteral("flags by value");
  if (rule.endVoidsRead) parts << QStringLiteral("end voids the read");
  return parts.join(QStringLiteral("; "));
}

}  // namespace page_reload
