#pragma once
// Ranked entity search: the one way every picker, search box and name resolver finds records by name.
#include "entity_search/clear_winner.h"
#include "entity_search/entity_search_candidate.h"
#include "entity_search/entity_search_match.h"
#include "entity_search/entity_search_text.h"
#include "entity_search/entity_search_text_preparation.h"
#include "entity_search/entity_search_tier.h"
#include "entity_search/rank_entity_search.h"
