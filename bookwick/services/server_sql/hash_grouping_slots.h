#pragma once
// The output slots of the hash grouping's table, which its statement side names.

// Each output column of a grouping is offered in each affinity a grouping's column may have, so the read
// compares in an outer query as the grouping's own column did: none, TEXT, NUMERIC, INTEGER, REAL.
constexpr int kHgSlots = 16;
constexpr int kHgVariants = 5;
constexpr int kHgFirstHidden = kHgSlots * kHgVariants;
