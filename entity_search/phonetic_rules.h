#pragma once
// Tests over the controlled spelling variants (Shri for Shree, Agrawal for Agarwal), which must not
// resolve silently to one master.
#include "entity_search/wording_score.h"

namespace entity_search::detail {

// Some query token has a spelling group and some different wording token, anywhere, shares it.
bool hasControlledPhoneticRelation(Tokens query, Tokens wording);
// At some position of both lists the tokens differ and share a spelling group.
bool hasAlignedControlledPhoneticSubstitution(Tokens query, Tokens wording);
// The wording is the query with one or two controlled spellings in place.
bool isSafePhoneticChoice(Tokens query, Tokens wording);
// The query's tokens are the wording's leading tokens, in order.
bool hasExactOrderedPrefix(Tokens query, Tokens wording);

}  // namespace entity_search::detail
