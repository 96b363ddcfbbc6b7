// Engine I's generated year through the whole correction pipeline and decision surface, with each stage
// timed, and the single-voucher pair evidence at growing bills x vouchers (every open bill read against
// every pool voucher, the family's worst case).
// Goal: the whole run under 2.5 s on one thread, 8,000 identical bills of one supplier under 1 s; pair
// evidence no faster-growing than bills x vouchers.
// Growth (run first; GST_CASES_GROWTH=0 leaves it out): years of 60k, 120k, 250k, 500k and 1M portal documents,
// the books two thirds of them, whose suppliers are as dense at every size: blocks of 200 suppliers filing
// 10,000 documents between them with the same long tail, names alike only within a block. Each size prints its
// cases, candidate pairs (an open bill and a free pool voucher of the same supplier), time per case and per open
// bill and its peak; goal: the whole year at most 2.2x per doubling at every step, peak memory linear.
// The years before grew denser as they grew (one tail over every supplier, every name alike), cases 3-10x a
// doubling; the figures below up to the growth series are of those years.
// Growth, 3 Jan 2027 (one shared core, load 7-14 on 15 cores, 3 runs): cases 16 / 47 / 137 / 421 / 1,433 (the
// vouchers without a GSTIN that the pairing leaves free grow faster than the year: a number or a day's value
// another supplier's document shares, year-wide, keeps one from pairing), candidate pairs 254k / 476k / 914k /
// 1.69M / 3.03M, per open bill 12.6-15.5 / 13.3-18.4 / 15.8-16.2 / 18.4-19.8 / 22.0-23.0 us; whole 301-371 ms,
// 634-878 ms, 1.56-1.60 s, 3.62-3.90 s, 8.64-9.01 s. Per doubling 60k->120k 2.11 / 2.23 / 2.37x, 120k->250k 1.77
// / 2.12 / 2.34x, 250k->500k 2.26 / 2.36 / 2.46x, 500k->1M 2.28 / 2.34 / 2.49x (min / median / max): NOT met.
// Peak 167 / 326 / 673 / 1,349 / 2,727 MB, 1.95-2.02x, linear. No stage stands out: by stage (medians of 3, 500k
// -> 1M) single-voucher evidence 2.70x (316 -> 855 ms), preparation 2.45x, the join's keys 2.45x and exact tier
// 2.64x, payment evidence 2.58x, found in books 2.54x, the join's rows 2.17x, sides 2.17x, surface rows 2.09x;
// per symbol (perf, 250k against 1M) the portal side's key table, the text ids and the single-voucher gate grow
// most, each a hash table or index of the whole year read at random.
// Growth, 3 Jan 2027, night (3 runs, load 8-10 on 15 cores, min / median / max): per doubling 60k->120k 1.86 / 2.28
// / 2.32, 120k->250k 2.01 / 2.33 / 2.42, 250k->500k 1.90 / 2.15 / 2.41, 500k->1M 2.28 / 2.39 / 2.51x: NOT met; peak
// 1.95-2.02x. Run to run a step moves by 0.3x or more (the whole year's CPU time equals its wall time: the spread is the
// shared cache and memory, not waiting). The cases' growth is the vouchers without a GSTIN that the join leaves free, 0 /
// 5 / 12 / 42 / 129 with GST from 60k to 1M: another supplier's open bill of the same day within two rupees of the value
// (the by-value pass wants one free document of the day, names read after) or another pairing of the bill keeps each
// from pairing. Every block is as dense at every size, but a day holds every block's bills, so that competition grows
// with the year whatever the blocks; only wider amounts or fewer bills a day would hold it, and either makes each
// supplier sparser. In the single-voucher search those vouchers are read 2.1k / 15.7k / 126k times at 250k / 500k / 1M
// (each bill whose number one holds, year-wide, then gated by name; 80 / 326 / 1,240 pass): that stage grows 2.4-2.9x
// from 500k. A name's words are now a sorted list, two names' shared words found in one pass (two hash sets before):
// the stage at 1M about 750-820 -> 700-750 ms, within the noise of a single run. Numbering the search's names, PANs and
// months in one open table of texts in place of three hashes of texts changed nothing measurable (3 runs by turns).
// Last runs (2 Jan 2027, RelWithDebInfo, one core of a shared 15-core machine, main's build and this in turn,
// 3 runs each, min/median/max; growth per doubling, each run's own): whole 60k 0.48/0.57/0.58 s, 250k
// 2.86/3.10/3.45, 500k 7.03/7.49/7.58, 1M 17.5/17.6/18.9 s (main's 18.4/20.7/21.9 on this busier machine):
// 500k -> 1M 2.34/2.50/2.51x (main 2.65/2.74/3.04x), 250k -> 500k 2.17/2.45/2.45x (main 2.33/2.35/2.42x), the
// 2.2x goal not met. singleVoucherPairEvidence at 1M 1.41/1.46/1.63 s (main 2.21/2.90/3.12), 500k -> 1M
// 3.03/3.31/3.37x (main 4.61/5.13/5.27x): a bill's five-character text list (the shorter of its number's first
// and last five) held about a million vouchers at 1M, few of them holding the number, and every one went
// through the gate; now only those holding it are taken. The month's walk over a bill's PAN vouchers compared
// 2.2M / 8.2M reference shapes at 500k / 1M (667 / 1,588 close): those within three days are taken unread, the
// others' counts compared sixteen at a time (215 -> 136 ms at 1M).
// The year's output grows faster than the year: cases 81 / 456 / 2,850 / 8,405 / 81,491, single-voucher candidates 4 /
// 148 / 1,715 / 4,101 / 67,075. At 1M, 66,420 of those come from 106 pool vouchers without a GSTIN, each read against
// every bill: one with reference GST-11 meets every supplier's own bill 11 (GST-11, 11, INV/2024-25/00011 read alike)
// and raises 4,750 cases over 2,760 suppliers; suppliers grow with the year, and so do such vouchers (18 in the pool at
// 250k, 192 at 1M). A case cost about 30 us from its reading to its place in the sorted list. The single-voucher cases
// are now held as their parts (each bill's and voucher's texts and keys read once and shared by its cases, the id's
// document put together in one buffer) and their rows built once the bills are let go, not packed and read back; their
// evidence is read from the sides the gate read; the gate reads each voucher's few members side by side; the dedupe
// groups ids and keys by hash, then text. singleVoucherPairEvidence at 1M 2.68 -> 1.78 s (500k 0.54 -> 0.48), 3.6x from
// 500k (main 4.5x); dedupe 1.22 -> 0.84 s, 3.6x (main 4.6x); 1M's peak 2.76 GB either way. What is left per case: its
// row (29 members, about 2.5 us), its evidence sentences and id (about 4 us), and the dedupe's reads of each row's
// members (about 4 us, mostly cache misses into rows spread over the heap). The dedupe stage at 1M: letting the bills'
// rows go 0.35 s (freed last to first it took 0.42), building the single-voucher rows 0.22 s, the dedupe itself 0.38 s
// (ids 28 ms, keeping 38, key lists 54, marking shared keys 91, sort keys and sort 101).
// manyPortalsOneBook at 1M, timed by part: grouping the bills 0.19 s, each group's taxes, totals and days 0.36 s,
// marking the vouchers from listed combinations 0.47 s, and 2.35M readings of crowded suppliers 2.66 s (1.1 us
// each); putting a reading's bills in order of tax by whole-number ranks instead of (tax, place) pairs changed
// nothing measurable, nor did reading a case's members in one pass in the dedupe.
// manyPortalsOneBook (2.6-3.0x every step; 1.25 -> 3.74 s, main's 1.32 -> 3.80) reads every pool voucher against a
// crowded supplier whose pairs and triples are too many to list (more than 24 a voucher): 88 such suppliers at 1M (451
// to 13,855 open bills), 2.2M readings of which 2,404 find a fitting pair or triple; both the suppliers and the
// vouchers grow with the year. The other 544 crowded suppliers list their combinations and mark only the vouchers
// within 45 days of each combination's bills (under a thousand read at 1M, found by rupee of GST rather than by walking
// every voucher per supplier). A reading walks its 36 nearest fitting bills (0.35 us) and searches their pairs and
// triples by tax (about 0.5 us, most remainders passed over by one bit of the bills' rupees; none when the largest
// taxes fall short of the voucher's GST, and a triple's least second bill walked down as its first grows, which
// together take about 2%). Reading the identity first does not help: every one of the 747k (supplier, party) pairs
// at 1M is plausible.
// Of the crowded suppliers' readings at 250k (328k), none is ruled out by the ratio of GST to total (each supplier's
// bills mix the four rates) and 2.5% by the largest or least sums of their bills' taxes and totals under the
// voucher's; of the readings that walk their nearest bills, 14% have three largest taxes too small for a triple.
// A small supplier (64 bills or fewer) now marks its vouchers the same way, by GST, total and day, where it
// took every voucher whose GST one of its sums reached: manyPortalsOneBook 7.2 -> 5.8 ms at 15k, 60.9 -> 54.5
// at 60k, 465 -> 446-463 at 250k. Then (2 Jan, afternoon, one core beside a sanitized test run, main's build by
// turns, 3 runs each) growth per doubling: 15k->60k 2.32 / 2.33 / 2.33, 60k->250k 2.30 / 2.37 / 2.43, 250k->500k
// 2.26 / 2.31 / 2.55, 500k->1M 2.35 / 2.51 / 2.77x (main 2.28 / 2.30 / 2.33, 2.32 / 2.37 / 2.37, 2.05 / 2.41 /
// 2.44, 2.77 / 2.82 / 2.93x); 1M 14.9 / 16.5 / 18.1 s (main 16.2 / 18.7 / 20.5): the 2.2x goal not met.
// manyPortalsOneBook since (2 Jan, evening): a voucher reads only bills within its GST and value reach, and the
// pool's vouchers are mostly small (at 250k, 9 of a crowded supplier's 7,600 are over 1 lakh, its bills up to 6.4
// lakh), so a crowded supplier marks its vouchers up to some value (a band) from the pairs and triples of the bills
// those could read, passing over sums beyond the band, and reads only the vouchers above it whole; of the bands
// leaving out its top 0, 1, 2, 4, ... vouchers it takes the cheapest (a reading counted as 64 steps of the walk),
// or reads every voucher. Readings of crowded suppliers at 15k / 60k / 250k / 1M: 4,605 / 40,076 / 328k / 2.35M ->
// 0 / 49 / 7,677 / 142,775 (27,167 of these from the one supplier, of 13,855 bills, that still reads every voucher).
// 3 runs by turns with main's build on one core, min/median/max: 250k 146 / 150 / 154 ms (main 404 / 423 / 431),
// 500k 356 / 366 / 398 (main 1,103 / 1,117 / 1,141), 1M 1.06 / 1.13 / 1.15 s (main 3.22 / 3.22 / 3.31); per
// doubling 250k->500k 2.44 / 2.44 / 2.57x, 500k->1M 2.90 / 2.99 / 3.10x (main 2.59 / 2.61 / 2.82, 2.88 / 2.90 /
// 2.92x): the 2.2x goal not met. What is left at 1M (one run, timed by part): readings 0.39 s (3.8x from 500k), the bands' marking 0.18 s
// (3.3x), each group's taxes, totals and days 0.28 s (2.2x), choosing the bands 0.05 s. Whole 1M 12.0 / 12.5 /
// 13.4 s (main 14.1 / 14.3 / 15.1), 500k->1M 2.47 / 2.54 / 2.57x (main 2.49 / 2.50 / 2.58x).
// splitPayments (2.8-4.2x every step) and paymentEvidence (2.5-3.2x) are the other stages over 2.2x throughout.
// splitPayments lists 2,300 / 20,268 / 122,348 / 440,615 pairs and triples at 60k-500k (those some bill's cells
// want), of which the bills visit 3,656 / 11,182 / 51,935 / 148,623 and 83 / 357 / 1,058 / 2,298 fit: the listing
// (SplitCombos, about 200 of 520 ms at 1M) grows with each party's crowding, windows of 60 days holding up to 80
// free vouchers.
// splitPayments' list of pairs and triples walks 118,732 / 2,623,029 / 5,428,238 triples at 60k / 250k / 500k (a
// party's 60-day window crowds as the year grows) and keeps 2,300 / 122,348 / 440,615 whose cell some bill of
// their days may read; building it is 38 of 73 ms at 250k and 95 of 221 at 500k, the crowded windows' marking
// of their bills' cells about a tenth. Keeping only those a bill reading their cell on a day of their window
// fits (bills sorted by cell and day) gave the same fits but cost more than it saved: 137 / 153 / 133 ms at
// 250k against 79 / 86 / 87 (3 paired runs), the sort of four cells a bill outweighing the shorter list.
// splitPayments then (2 Jan, evening, one busy core, main's build by turns, 3 runs each): 250k 66.0 / 66.8 / 68.7
// ms (main 72.5 / 75.3 / 79.0), 500k 181 / 184 / 202 (185 / 222 / 242), 1M 495 / 525 / 560 (645 / 650 / 671); 500k
// -> 1M 2.6 / 2.7 / 3.1x (main 2.7 / 2.9 / 3.6x), the 2.2x goal not met. At 1M seven crowded parties opened 903
// windows over 327 days, each walking every triple of its members against all of its day's bills (27.6M); bills
// are read largest first, so a window now stops at the largest value still to search and its day's cells hold
// only bills no larger (15.4M), and its pairs wait for its first search (most windows are passed over by their
// cells). Listed combinations carry their sums, so a bill reads members' amounts only for a fit. Left at 1M
// (probes): the list's walk of 10.8M triples about 130 ms and keeping 1.47M of them (122k / 440k at 250k / 500k,
// growing with each party's crowding) about 50, the bills' 512k reads of listed ones about 80, opened windows about
// 125. Reading bills' buckets ahead, a batched or prefetched walk of the bits, and half the bits changed nothing.
// splitPayments, 3 Jan 2027 (one shared core, main's build by turns, 3 runs each, min/median/max): the list's filter
// takes a sum's bands by a product from the members' amounts already in bands, cut toward zero, and one cheap hash a
// try (no divisions); a bill reads a cell's bucket only when a bit says a listed combination of that cell may be
// read in its month. 60k 2.8 / 2.9 / 2.9 ms (main 4.7 / 4.7 / 4.8), 120k 8.8 / 8.9 / 9.4 (15.4 / 15.7 / 16.8), 250k
// 37.5 / 37.5 / 38.2 (57.3 / 57.5 / 60.9), 500k 118 / 120 / 124 (159 / 166 / 171), 1M 371 / 395 / 464 (475 / 495 /
// 496); per doubling 3.1 / 3.1 / 3.3, 4.1 / 4.2 / 4.2, 3.2 / 3.2 / 3.2, 3.1 / 3.3 / 3.8x (main 3.3 / 3.3 / 3.6, 3.6 /
// 3.7 / 3.7, 2.8 / 2.8 / 2.9, 2.8 / 3.0 / 3.1x): the 2.2x goal not met. The work still follows the triples walked
// (118k / 743k / 2.6M / 5.4M / 10.8M), each party's windows crowding toward 80 as the year grows. Searching from the
// bills instead costs more by the counts: a window's 61 days hold 4k / 16k / 61k asking bills at 60k / 250k / 1M,
// against 3,081 triples at most from a first member, so looking up each bill's value less a member (a 3-sum per bill,
// or pair sums met by the bills' values) reads 5-20x more from 250k on. Regions of 96 days, read once a try (each
// bill's bits in three), were no faster to 250k and their bits grew to 23 / 46 MB at 500k / 1M, the list
// 2-3x slower there; listing windows of up to 60 or 70 free vouchers rather than 80 sent the work to opened windows
// (557 at 250k, 108 ms), and 100 or 130 saved nothing.
// splitPayments, 3 Jan 2027, later (one shared core, main's build by turns, 3 runs each, min/median/max). By part at
// 250k / 500k / 1M (probe): the walk of the triples 26 / 75 / 241 ms (2.6M / 5.4M / 10.8M walked, 122k / 441k /
// 1.47M kept), putting the kept ones in place 5 / 13 / 100, the bills' reads of them 9 / 26 / 74, opened windows'
// cells 3 / 22 / 68 (68 / 364 / 903 windows) and their searches 1 / 10 / 45. The kept ones are now held in chunks
// of a fixed size (a vector of 70 MB at 1M, moved and faulted in twice as it grew), their cell in the entry's own
// padding (40 bytes, not 48) and put in place from the last back without a second array of starts. 60k 4.4 / 4.5 /
// 4.5 ms (main 4.5 / 4.5 / 4.5), 120k 14.2 / 14.2 / 14.9 (14.3 / 14.7 / 16.8), 250k 52.5 / 53.8 / 55.1 (57.0 /
// 57.8 / 59.8), 500k 175 / 176 / 182 (186 / 189 / 189), 1M 539 / 553 / 574 (614 / 626 / 634); per doubling 3.2 /
// 3.2 / 3.3, 3.7 / 3.7 / 3.8, 3.3 / 3.3 / 3.4, 3.1 / 3.2 / 3.2x (main 3.2 / 3.3 / 3.7, 3.4 / 4.0 / 4.1, 3.2 / 3.3 /
// 3.3, 3.2 / 3.4 / 3.4x): the 2.2x goal not met. Whole 1M 14.8 / 14.8 / 15.9 s (main 15.2 / 15.3 / 16.1). What
// grows is the kept ones (3.3x a doubling, the triples 2x): nearly all lie in a cell some bill of their 64 days
// reads. The filter's GST in bands of a rupee kept 1.41M of 1.47M at 1M; value and GST in bands of a rupee kept
// 976k but its bits grew fourfold (1M 921 ms against 683); a bit a block for each value band ahead of the filter
// passed over few (walk 250 -> 322 ms); bits of two blocks' bills a block, read once a triple, kept 25% more and
// walked no faster (706 ms against 683); the months' bits beside each bucket's start in place of their own table
// changed nothing.
// paymentEvidence (in the case families): its reads by value are linear (92 ms for 359k bills at 1M), but the
// vouchers it scores, 908 / 3,473 / 11,780 at 250k / 500k / 1M (bills x payment vouchers of the same total within
// 120 days, 3.4-3.8x a doubling), cost about 15 us each (identity and document points, the case), 179 ms at 1M.
// 3 Jan 2027 (one shared core, main's build by turns, 3 runs each, min/median/max): the held single-voucher cases are
// ordered and marked from their parts (ids and keys grouped by hash, each text read once against its run's first, the
// suppliers put in order once and compared by place) and their rows made after, in their place; a case's bill side is
// written from the evidence's readings, its reason as UTF-8, its id digested on the SHA extensions. dedupe at 1M
// 580 / 592 / 603 ms (main 756 / 796 / 806), 500k -> 1M 2.60 / 2.61 / 2.94x (main 3.53 / 3.81 / 4.09x);
// singleVoucherPairEvidence at 1M 1.26 / 1.33 / 1.34 s (main 1.31 / 1.40 / 1.58), 2.94 / 2.94 / 3.42x (main 3.52 /
// 3.83 / 3.96x). manyPortalsOneBook reads each bill's tax, total and day in the rows' order, not its groups': 1M 894 /
// 907 / 966 ms (main 1,106 / 1,141 / 1,217), 250k 107 / 111 / 118 (main 142 / 170 / 173), still 3.0x a doubling.
// Whole 1M 12.4 / 13.2 / 13.6 s (main 12.9 / 13.4 / 13.7), 500k -> 1M 2.44 / 2.45 / 2.51x (main 2.51 / 2.54 / 2.81x):
// the 2.2x goal not met. Left per single case at 1M: its row, 2.3 us (29 members, about 30 allocations), and the
// gate's 1.04M reads (14 a case, 0.15 us each); peak 2.77 GB (+13 MB, the parts held through the dedupe). Keeping
// paymentEvidence's identity points per (bill side, voucher side) saved nothing: nearly every scored pair is its own.
// Sides and join (3 Jan 2027, one shared core, main's build by turns, 3 runs each, min/median/max): the books side
// numbered every bill's number and looked its keys up in node-based sets, and both sides found each number's cores
// as well; now a bill's number is read only under a GSTIN some journal keyed a number under, and only found, the
// keys sit in one open table sized for the journals, and the sides read the normalised number alone. Sides at 1M
// 0.98 / 1.01 / 1.25 s (main 1.66 / 1.78 / 1.79), 500k 436 / 493 / 510 ms (main 605 / 692 / 725). The join gathers
// each entry's paired document and tier by entry before making the rows (they were reached through the pairs, in
// tier order), reads the paired days in portal order and takes upper-cased GSTINs from the matcher's numbers: join
// at 1M 2.66 / 2.75 / 2.79 s (main 3.14 / 3.17 / 3.17), its rows 1.00 / 1.02 / 1.05 s (main 1.38 / 1.40 / 1.41).
// Medians per doubling 60k->120k / ->250k / ->500k / ->1M (main's): sides 2.54 / 2.66 / 2.13 / 2.30x (2.54 / 2.44
// / 2.31 / 2.46), join 2.28 / 2.48 / 2.17 / 2.19x (2.38 / 2.47 / 2.13 / 2.40), whole 2.35 / 2.50 / 2.21 / 2.50x
// (2.42 / 2.46 / 2.23 / 2.56): the 2.2x goal not met. Whole 1M 11.7 / 11.9 / 12.0 s (main 12.8 / 13.0 / 13.1).
// Left in the join at 1M: the matcher's keys (0.52 s, every number and its cores numbered in one table of the
// year) and the rows (0.85 us a row: a 464-byte row written, its texts' counts). Sharing the candidates' date
// texts, prefetching more of an entry's texts and huge pages for the heap (glibc.malloc.hugetlb=1: 20-60% slower)
// saved nothing.
// The matcher's text table holds 61k texts for 412k candidates at 250k (an eighth of the year's numbers are
// new on the portal side), so sizing it up front has nothing to save; its keys cost in reading each number
// (about 300 cycles of 500 a candidate). A number written alike is now keyed once, by its text as written: keys
// at 1M 394 / 453 / 490 ms (before 528 / 535 / 545), 250k 65 / 67 / 71 (95 / 100 / 104), 3 runs by turns on one
// core; what is left grows 2.6-2.7x from 500k (before 2.2-2.6x), the misses reading each candidate's texts.
// Packing the portal side's key slots (key and position side by side) and prefetching further ahead: no gain.
// 3 Jan 2027, later (one shared core, main's build by turns, 3 runs each, min/median/max). manyPortalsOneBook by
// part at 60k / 120k / 250k / 500k (probe): grouping the bills 7.8 / 15.7 / 33 / 66 ms and each group's reads and
// plan about 2.1x a doubling; the bands' marking 2.3 / 6.5 / 22 / 61 ms (its walk 77k / 221k / 807k / 2.3M steps,
// a crowded supplier's 45 days crowding as the year grows) and the readings 0.4 / 4.9 / 25 / 102 ms (49 / 1,340 /
// 7,680 / 34,046 vouchers above a crowded supplier's band, about 2.2 us each to search: both the suppliers and the
// large vouchers grow with the year) are what grows faster. A combination now asks one bit of (GST rupee, four
// rupees of value) cells before walking the vouchers of its GST (vouchers visited at 500k 1.85M -> 47k, marking
// 65 -> 33 ms), and a reading counts as 192 steps of the walk, not 64 (readings at 500k 34k -> 15-20k). 250k 86.6 /
// 89.0 / 89.6 ms (main 99.9 / 103.5 / 104.8), 500k 229 / 229 / 237 (279 / 285 / 289), 1M 701 / 718 / 722 (866 /
// 890 / 920); per doubling 60k->120k 2.39 / 2.48 / 2.49, ->250k 2.59 / 2.79 / 2.83, ->500k 2.57 / 2.64 / 2.65, ->1M
// 3.04 / 3.07 / 3.14x (main 2.47 / 2.61 / 2.66, 2.67 / 2.78 / 2.81, 2.69 / 2.76 / 2.85, 3.11 / 3.12 / 3.19x): the
// 2.2x goal not met. Left at 1M: grouping 0.16 s (2.5x), marking 0.15 (13.4M steps), 89k readings 0.28 (search
// 0.18), plans 0.06. An index of each GST rupee's vouchers by value in place of the walk, the band's taxes and
// totals side by side for the walk, and passing over a voucher beyond the most its group's pairs and triples add
// up to (the vouchers above a band are within it) changed nothing measurable. paymentEvidence reads each voucher's and
// bill's side of the identity and document points once and writes its cases from the sides, not from copied
// rows: scoring at 500k 45 -> 29 ms (each of 3,473 cases about 4 us to write, 2 to read its voucher's side);
// 1M 224 / 228 / 230 ms (main 285 / 291 / 304), 500k -> 1M 2.67 / 2.67 / 2.80x (main 2.97 / 3.00 / 3.12x).
// 3 Jan 2027, night. singleVoucherPairEvidence at 1M by part (probe; 500k in brackets): the vouchers' sides and
// indices 79 ms (40), each bill's own side 306 (122; 0.85 us a bill), its look-ups 341 (122), the gate's 1.04M
// reads 160 (26; 260k reads), and 81k cases written 203 (13; evidence 56, bill sides 73, sentences 34, ids 41):
// per bill 2.5-2.8x a doubling, per case 6-16x. The look-ups walk 8.2M PAN vouchers (2.2M), list 92k text
// hits, 127k by value. An invoice number's core is now read in place (its digit runs as spans, one copy) where
// it went through an upper-cased copy and a text per segment; a place of a bill's number whose five characters
// start no reference asks the first-five index once, not once a length; a PAN's days are searched side by side.
// 3 runs by turns with the branch's earlier build on one busy core, min/median/max: 1M 1.045 / 1.064 / 1.083 s
// (before 1.110 / 1.175 / 1.183), 500k 288 / 291 / 296 ms (344 / 367 / 406); 500k -> 1M 3.59 / 3.59 / 3.76x
// (before 2.91 / 3.20 / 3.23x; the per-bill cut is larger at 500k): the 2.2x goal not met. Walking a PAN's
// vouchers past 15 days only in the bill's month, and reading crIsInformation's five members in one scan of
// the row, changed nothing measurable.
// 3 Jan 2027, late. singleVoucherPairEvidence by part at 500k / 1M (probe): the gate read 260k / 1.04M vouchers,
// 254k / 957k of them a PAN's vouchers within three days, taken unread, and under 700 passed. Within three days
// such a voucher passes without its total or a reference only on a GST within the 0.75 reading's band of the bill's
// tax, so only those are now taken there unread (the others as further off, by their references' characters; the
// total and the texts are found by value and by the text indices): 2,174 reads at 1M, the gate 0.37 -> 0.16 s.
// A bill's supplier (its id, a look-up in a table of every name) and month are read only once it reads a voucher,
// which most do not: each bill's own side at 1M about 0.55 -> 0.41 s. The vouchers without a GSTIN are read by
// day from each day's run, not by seven searches of the whole list (1M about 84 -> 56 ms); a case's bill side is
// written as bytes when its texts are plain ASCII (1M about 118 -> 87 ms, ~60k bills); a PAN's day entry is one
// cache line. 3 runs by turns with main's build on one busy core, min/median/max: singleVoucherPairEvidence 60k
// 37.3 / 38.0 / 38.7 ms (main 44.1 / 44.5 / 45.2), 120k 80.6 / 80.8 / 82.0 (94.2 / 95.5 / 97.3), 250k 185 / 187
// / 192 (218 / 229 / 234), 500k 390 / 392 / 394 (501 / 507 / 523), 1M 1.38 / 1.39 / 1.46 s (1.76 / 1.80 / 1.99);
// per doubling 2.12 / 2.13 / 2.16, 2.29 / 2.31 / 2.34, 2.05 / 2.09 / 2.13, 3.53 / 3.53 / 3.75x (main 2.08 / 2.16 /
// 2.18, 2.32 / 2.40 / 2.40, 2.19 / 2.24 / 2.32, 3.51 / 3.56 / 3.80x): the 2.2x goal not met at 120k->250k and
// 500k->1M. dedupe unchanged: 1M 696 / 717 / 759 ms (main 680 / 697 / 723), 500k -> 1M 2.90 / 3.01 / 3.17x (main
// 2.82 / 2.94 / 3.17x). Whole 1M 14.4 / 15.1 / 15.7 s (main 14.5 / 15.3 / 15.8). Left at 1M (probe, about): each
// bill's own side 0.41 s (2.2x a doubling; a row's members read first, its number, GSTIN and PAN), the 67k cases
// 0.34 s (their candidates' evidence 115 ms, bill sides 87, reasons 70, ids 25; 16x from 500k, as the cases
// grow), the gate 0.16 s (names 94 ms: 14.6k names' parts and 64k pairs compared), the PAN walk 94 ms (8.2M steps,
// 31 ms at 500k). In the dedupe, letting the bills go after the rows are made rather than before made the rows
// slower (about 0.21 -> 0.34 s at 1M: fresh pages in place of freed chunks), and bounding the names' spelling
// ratio by the letters they share changed nothing measurable.
// Join and sides, 3 Jan 2027, later still (one shared core, main's build by turns, 3 runs each, min/median/max). The
// join's repair tiers (rebound, reseat) filled a table keyed by GSTIN and day over the whole year and asked it up
// to fifteen times a disagreeing pair: now the disagreeing pairs are listed first and only their GSTINs' documents
// laid out, GSTIN by GSTIN and each by day, in one counting pass. The no-GSTIN pairing normalised every free
// document's number again and hashed it as text: it now reads the matcher's numbers (a row's number the matcher
// never met is held by no document), and a day's documents are read by value, not every one against every row.
// The short-number tier tabled the keys of every paired row of both sides (most of the year) to ask a few: the
// paired rows are now read against the few candidate keys. The books side asks for a bill's date and number a
// few rows ahead and keeps a bit a key beside the asked keys, so most bills are answered without the table; the
// paired days sort as two ordered words. At 1M (medians): noGstin 380 -> 173 ms, rebound 174 -> 137, reseat 44 ->
// 28, shortNumber 93 -> 8.5; exact, keys and rows unchanged. Join 60k 133 / 137 / 139 ms (main 146 / 148 / 154),
// 120k 292 / 299 / 303 (313 / 316 / 325), 250k 659 / 682 / 692 (690 / 696 / 739), 500k 1.45 / 1.50 / 1.52 s (1.57 /
// 1.59 / 1.62), 1M 3.24 / 3.27 / 3.35 (3.50 / 3.65 / 4.00); sides 60k 45.1 / 45.5 / 46.6 ms (46.4 / 47.3 / 48.2),
// 250k 230 / 240 / 249 (241 / 244 / 273), 500k 545 / 546 / 630 (596 / 598 / 601), 1M 1.21 / 1.24 / 1.29 s (1.34 /
// 1.39 / 1.42). Medians per doubling 60k->120k / ->250k / ->500k / ->1M (main's): join 2.18 / 2.28 / 2.20 / 2.18x
// (2.14 / 2.20 / 2.28 / 2.30), sides 2.21 / 2.38 / 2.28 / 2.27x (2.20 / 2.34 / 2.45 / 2.33), whole 2.27 / 2.38 /
// 2.19 / 2.45x (2.26 / 2.27 / 2.30 / 2.54): the 2.2x goal met by the join but from 120k to 250k, not by the sides. Whole 1M
// 14.14 / 14.15 / 14.31 s (main 14.86 / 15.00 / 15.13). Sizing the exact tier's table up front and asking for its
// slots ahead, asking for the raw numbers' slots ahead in the keys (566 against 558 ms at 1M), and huge pages
// for the join's rows (madvise: rows 1.41 -> 1.50 s) saved nothing.
// 3 Jan 2027, later (one shared core, 3 runs by turns): the same-day groups, read by taxInTheBooks and
// oneVoucherManyBills, were keyed by a text made for every bill (GSTIN and date) in a table of the year's
// bills; now by the GSTIN's number and the date text's number among the bills' (a few hundred dates).
// taxInTheBooks 4.6 -> 2.7 ms at 15k, 23.1 -> 13.8 at 60k; oneVoucherManyBills 2.5 -> 1.5, 12.1 -> 7.6. The
// amendments' pass asks for each pair's document a few pairs ahead: 0.71 -> 0.57 ms, 3.7 -> 3.0. Tried, no
// gain: asking for wrongAmount's voucher maps ahead (10.8 -> 11.9-16.7 ms at 60k), and for the claimed
// vouchers' numbers ahead in the preparation (unchanged).
// 3 Jan 2027, last. manyPortalsOneBook by part at 250k / 500k / 1M (probe, one busy core): grouping the bills 52 /
// 110 / 256 ms, the vouchers' facts 9 / 18 / 46, each group's reads 10 / 22 / 53, choosing the bands 11 / 25 / 66,
// the bands' marking 17 / 52 / 158, and 2.4k / 17k / 89k readings 15 / 83 / 388 (at 1M a reading 0.9 us to take
// its nearest bills, 0.6 to sort them by tax, 0.45 for its bits and pairs, 1.4 for its triples: 227 (first,
// second) places a reading, 4% of them met by some bill's tax rupees). The grouping looked up ten members of a
// row one walk of its 29 each, then hashed the GSTIN's upper-cased copy as text: it now finds them in one pass
// over the members, trims and upper-cases an ASCII GSTIN in place and numbers it in an open table, and puts the
// groups' rows side by side in one list (1M 256 -> 151 ms). A reading orders its bills by counting each against
// the others two at a time (no branch; a comparison sort's went either way: 140 -> 86 M cycles at 1M), sets its
// rupee bits as masks (each bit was a store chained on the last), and asks bits of its bills' totals before a
// pair's partner or a triple's third is searched (triples searched 862k -> 100k); a combination's cell is found
// by a floor in place of two calls (marking about 154 -> 142 ms). A voucher's eight-digit date is written with
// its dashes in one text (its parts made a text each, and each join a copy: the vouchers' facts 50 -> 40 ms at 1M). 4 runs by
// turns with main's build on one core, min / median / max: 60k 16.3 / 18.0 / 18.3 ms (main 21.5 / 22.7 / 23.9),
// 120k 37.7 / 40.5 / 41.9 (48.6 / 49.8 / 53.8), 250k 101 / 104 / 106 (124 / 126 / 128), 500k 270 / 273 / 276
// (330 / 336 / 343), 1M 807 / 833 / 869 (983 / 1,012 / 1,015); per doubling 60k->120k 2.19 / 2.29 / 2.33,
// ->250k 2.53 / 2.57 / 2.67, ->500k 2.60 / 2.62 / 2.68, ->1M 3.00 / 3.03 / 3.20x (main 2.12 / 2.21 / 2.35, 2.39 /
// 2.52 / 2.57, 2.66 / 2.67 / 2.69, 2.94 / 2.97 / 3.07x): a sixth to a fifth off at every size, the 2.2x goal not
// met. What grows is still the crowding: readings above the bands (17k -> 89k from 500k) and the bands' walk
// (4.3M -> 13.4M steps). Whole run the same within the machine's noise (1M 15.1 / 15.3 / 15.6 s, main 14.9 /
// 15.8 / 16.4; 250k 2.62 / 2.78 / 2.85, main 2.67 / 2.78 / 2.97).
// Bits of the totals tested in the seconds' own loop (its cost rose more than the searches fell), a GST bit without a
// branch (no change) and a reading counted as 128 or 320 steps of the walk rather than 192 (1M 1.06 / 1.04 s
// against 1.01, the marking or the readings growing more than the other fell) did not help.
// 3 Jan 2027, the join's rows and exact tier, the corrections' preparation (see bench_gst_readouts). 4 runs by
// turns with main's build on one core, min / median / max, 15k then 60k: join rows 12.0 / 12.7 / 13.4 and 58.1 /
// 59.1 / 62.8 ms (main 13.0 / 14.3 / 14.8, 62.5 / 62.7 / 63.0), exact 0.27 / 0.28 / 0.29 and 2.52 / 2.65 / 2.70
// (0.88 / 0.91 / 0.93, 5.01 / 5.24 / 5.40), preparation 5.28 / 5.38 / 5.46 and 24.1 / 24.8 / 25.3 (5.55 / 6.04 /
// 6.72, 27.8 / 27.9 / 28.0), the whole join 27.4 / 28.6 / 29.4 and 129 / 132 / 136 (29.0 / 30.9 / 31.6, 136 / 136
// / 137). Left in the rows at 60k (probe): the keyed entries 29 ms (4.7x the 15k), most of it each entry's paired
// document and its number, read in the books' order, far from the documents' own.
// 3 Jan 2027, the corrections' explainers after the preparation, and three surface stages (one shared core, the
// branch's start by turns, 3 runs each, min/median/max). Under callgrind with a 4 MB last-level cache their misses
// grew 11x from 15k to 60k (tax in the books 480x, same-day groups 25x, wrong amounts 21x), and perf put the time
// in passes that read every open bill's facts or text out of order. Wrong amounts searched each date's numbers as
// texts, a probe reaching a text of its own (compareStrings 78x in time): the numbers are now bytes inside the
// date's list, a number's prefixes are searched from the last one found and stop once no number begins with one,
// and the bills no voucher of their date could pair with are found date by date, so the sweeps (largest first,
// across the year) pass over them. The same-day groups read each bill once and make only the groups of two or
// three; tax in the books took its lone bills from a second pass over every bill (each number trimmed, nothing
// asked ahead) and now from the grouping, and one voucher for many bills' groups, less those it explains, are
// its own (one grouping for both stages). Repeated bills sought every bill's fits again, its value index sorted
// again: they now read found in books' fits less the vouchers taken since, and make only the groups of two or
// three. Same bill kept a table per (GSTIN, value) key for its numbers (a table's first block is over a
// kilobyte): a short list now, tabled past eight. Bills largest first and the pool's value index are sorted by
// radix beside their positions, a list already in order left as it is (the stable sort of positions read each
// value many times). Amendments read every pair's document in the matcher's order for its flag: the amended
// documents are now marked in the documents' own order first. Credit without a GSTIN asks for each bill's number
// ahead; cross-supplier, GST-only postings and payment evidence ask for their rows ahead. ms at 15k / 60k
// (start's): amendments, a later run, 0.37 / 0.37 / 0.42, 1.76 / 1.83 / 1.92 (0.37 / 0.38 / 0.38, 2.53 / 2.65 /
// 2.70); wrongAmount 1.35 / 1.35 / 1.36, 6.05 /
// 6.13 / 6.16 (2.08 / 2.09 / 2.13, 10.99 / 11.21 / 11.27); taxInTheBooks 0.45 / 0.45 / 0.46, 1.91 / 1.91 / 1.92
// (2.68 / 2.71 / 2.96, 12.81 / 13.17 / 14.12); oneVoucherManyBills 1.11 / 1.13 / 1.14, 5.27 / 5.33 / 5.37 (1.38 /
// 1.41 / 1.43, 7.28 / 7.31 / 8.01); repeatedBill 0.73 / 0.75 / 0.78, 3.40 / 3.63 / 3.79 (1.22 / 1.24 / 1.25, 6.39 /
// 6.47 / 6.68); sameBill 0.93 / 0.93 / 0.97, 4.30 / 4.31 / 4.35 (1.14 / 1.14 / 1.15, 5.69 / 5.81 / 5.83);
// foundInBooks 0.54 / 0.55 / 0.57, 2.92 / 3.21 / 3.43 (0.80 / 0.81 / 0.82, 4.27 / 4.32 / 4.50); impossibleValue
// 0.28 / 0.29 / 0.30, 1.54 / 1.64 / 1.67 (0.55 / 0.56 / 0.56, 3.00 / 3.00 / 3.01); creditNoGstin 0.03, 1.00 / 1.01
// / 1.02 (0.03, 2.04 / 2.12 / 2.20); crossSupplier 0.59 / 0.59 / 0.60, 2.45 / 2.47 / 2.48 (0.59 / 0.61 / 0.61, 4.45
// / 4.48 / 4.71); gstOnlyPostings 0.93 / 0.94 / 0.94, 3.26 / 3.27 / 3.41 (0.88 / 0.91 / 0.95, 4.36 / 4.51 / 4.92);
// paymentEvidence 1.17 / 1.20 / 1.22, 5.46 / 5.49 / 5.51 (1.11 / 1.12 / 1.12, 6.28 / 6.34 / 7.21). The explainers
// together 14.4 / 14.5 / 14.7 and 65.6 / 66.4 / 66.9 ms (18.8 / 18.9 / 19.3, 91.8 / 93.4 / 93.8), 4.58x from 15k
// (start 4.94x), before the amendments' change; with the three surface stages 17.2 / 17.2 / 17.5 and 76.8 / 77.6
// / 78.2 (21.4 / 21.6 / 22.0, 107.1 / 109.2 / 110.0), 4.51x (5.06x). Left growing past 4.5x: splitPayments (0.79
// -> 4.70), found in books' and the impossible values' reads of the pool (5.7-5.8x, though a third off at both
// sizes) and creditNoGstin (1 ms at 60k, every open bill's number read for a few vouchers). Asking for the payment
// evidence's rows ahead costs it 0.05-0.1 ms at 15k.

// Growth, 4 Jan 2027 (3 runs at load 14-18, min / median / max): per doubling 60k->120k 2.20 / 2.30 / 2.60, 120k->250k
// 2.04 / 2.31 / 2.31, 250k->500k 2.18 / 2.19 / 2.25, 500k->1M 2.20 / 2.34 / 2.47x: NOT met; cases 16 / 47 / 137 / 421 /
// 1,433 as before, peak 1.95-2.02x. The single-voucher search's gate, counted (one run): 19.4k / 141k pairs read at 500k /
// 1M, 330 / 1,240 passing; found by value 6.7k / 27k, by the vouchers without a GSTIN by value or day 0.3k / 1.5k, the
// rest (12k / 112k) by the text indices: the vouchers without a GSTIN are filed under one key for all of them, so their
// texts are read by every bill whose number they could hold, year-wide, and both grow with the year. The gate 39 -> 144
// ms (3.7x), the search's other work 202 -> 461 ms (2.3x): gating them by name first would save about 0.1 s at 1M. By stage at 500k -> 1M (one run, wall time at load 12): sides 2.86x, the join
// 2.24x, the single-voucher search 2.53x, found in books 3.37x, one voucher many bills 3.03x: no one stage holds the growth.
// 4 Jan 2027, later. A voucher without a GSTIN that only its texts bring to a bill (no agreeing total, no GST within three
// days) can pass only on a name reading 0.5 or more, or as an account ledger within 31 days: those that cannot are no
// longer read, and the names are bounded first from their words as numbers and their letters' characters counted (a
// name too unlike by its characters skips the spelling ratio). Gate reads 53 / 523 / 3,072 / 19,400 / 141,121 -> 53 /
// 234 / 964 / 3,915 / 15,947 from 60k to 1M, the pairs passing (1 / 24 / 81 / 330 / 1,240) and every dump the same
// byte for byte. singleVoucherPairEvidence at 1M, 3 runs by turns with the day's start at load 15-25: 745 / 736 / 776
// ms (start 988 / 878 / 843), 500k -> 1M 2.55 / 2.45 / 2.46x (start 3.06 / 3.34 / 2.75x). Whole year per doubling,
// same runs, 60k->120k 1.97 / 2.25 / 2.01, ->250k 2.42 / 1.83 / 2.20, ->500k 2.09 / 2.40 / 2.36, ->1M 2.42 / 2.20 /
// 2.27x (start 2.24 / 2.13 / 2.46, 2.49 / 2.22 / 2.10, 2.00 / 2.22 / 2.19, 2.55 / 2.50 / 2.39x): NOT met. That search
// was about a tenth of the 1M year's time; what is over 2.2x a doubling is spread over the sides, the join's keys and
// rows, the preparation and a dozen families, each a table or list of the whole year read at random. What is left of
// the search's own growth is its output: the cases grow 3.4x a doubling.
// 4 Jan 2027, the portal side. Under perf (250k against 1M) its key table grew 12x in samples: one document's
// key placed in three arrays of the whole year (34 bytes a document), read at random. The keys are now hashed
// as the documents are read in order and radix-sorted by hash (stable, so each key's copies stay in the order
// filed), the copies of a key folded where the sort puts them together, and the held list made by one walk in
// the order filed; a GSTIN already trimmed and upper-cased (most) is numbered in place rather than through a
// table by its storage, which every document missed (each holds its GSTIN's text of its own). Portal side
// (probe, 3 runs) 250k 73-86 -> 66-68 ms, 1M 405-431 -> 297-337 ms; every dump the same byte for byte (also
// with GST_CASES_AMENDED=0.1 GST_CASES_NOTES=0.05). What is left there is reading each document's number and
// GSTIN the first time (normalising the number, about 100 ms at 1M). The books side grows more (250k 136-171
// ms, 1M 732-1,290 ms, 5.4-7.5x): its time sits at the loads of the rows' texts a few rows ahead, memory-bound.
// Growth then, 3 runs by turns with main's build on one core at load 32-35 (15 cores; min / median / max): per
// doubling 60k->120k 2.10 / 2.13 / 2.29 (main 2.28 / 2.43 / 2.49), ->250k 2.14 / 2.17 / 2.31 (2.26 / 2.28 /
// 2.43), ->500k 2.31 / 2.32 / 2.33 (1.90 / 1.99 / 2.15), ->1M 1.86 / 2.17 / 2.17x (2.32 / 2.38 / 2.41): NOT met
// (250k->500k over in every run); whole 1M 9.41 / 9.54 / 9.59 s (main 9.75 / 9.79 / 10.17); cases 16 / 47 /
// 137 / 421 / 1,433 as before; peak 1.94-2.02x, linear. At this load a step moves by 0.2-0.4x from run to run
// and no stage stands out: sides, the join and the surface rows each grow 1.7-2.7x a step, either build.
#include "gst_bench_year.h"
#include "gst_recon/gst_apply_corrections.h"
#include "gst_recon/gst_books_side.h"
#include "gst_recon/gst_decision_surface.h"
#include "gst_recon/gst_join.h"
#include "gst_recon/gst_portal_side.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace gst_recon;
using namespace gst_bench;

namespace {

// With GST_CASES_DUMP=<prefix> set, each run writes every output it produced (rows with their buckets and
// sentences, cases, note evidence, the pool's claims) to <prefix>.<name>, so two builds can be compared byte for byte.
std::ofstream dumpFile(const std::string& name) {
  const char* prefix = std::getenv("GST_CASES_DUMP");
  return prefix ? std::ofstream(std::string(prefix) + "." + name) : std::ofstream();
}

// Resident memory in MB from /proc/self/status: "VmRSS" now, "VmHWM" the peak (0 where it cannot be read).
double residentMb(const char* field) {
  std::ifstream in("/proc/self/status");
  const std::string want = std::string(field) + ":";
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, want.size(), want) == 0) return std::atof(line.c_str() + want.size()) / 1024.0;
  return 0;
}

// Starts a new peak from the current resident size, so each stage's own peak can be read.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The spacing of a share (0 to 1) given in the environment variable `name`: every n-th item, n from 1 to 10^9;
// 0 where it is not set or not above 0.
size_t everyNth(const char* name) {
  const char* share = std::getenv(name);
  const double p = share && *share ? std::atof(share) : 0.0;
  return p > 0 ? size_t(std::llround(1.0 / std::clamp(p, 1e-9, 1.0))) : 0;
}

// GST_CASES_BILLREFS=<share> (0 to 1): that share of the books' vouchers in the join's rows names bills in Tally's
// bill references: its own, the last open bill of its GSTIN before it, and one the portal does not hold (none by
// default).
QHash<QString, QStringList> billRefsOf(const std::vector<GstBvpRow>& rows) {
  QHash<QString, QStringList> out;
  const size_t every = everyNth("GST_CASES_BILLREFS");
  if (every == 0) return out;
  QHash<QString, QString> lastOpen;
  size_t seen = 0;
  for (const GstBvpRow& r : rows) {
    if (r.bucket() == GstBucket::missingInBooks) {
      if (!r.portalInvoiceNo.isEmpty()) lastOpen[r.gstin] = r.portalInvoiceNo;
      continue;
    }
    if (r.voucherGuid.isEmpty() || seen++ % every != 0) continue;
    QStringList refs;
    if (!r.portalInvoiceNo.isEmpty()) refs << r.portalInvoiceNo;
    if (const auto it = lastOpen.constFind(r.gstin); it != lastOpen.constEnd()) refs << *it;
    refs << QStringLiteral("R%1").arg(seen);
    out.insert(r.voucherGuid, refs);
  }
  return out;
}

// An open bill and a free voucher of the pool that the case families may read together: the same supplier,
// by the PAN inside its GSTIN, or by party name where the voucher has no GSTIN.
size_t candidatePairsOf(const std::vector<GstBvpRow>& rows, const QMap<int, int>& missingByPortal, const GstCandidatePool& pool) {
  const auto panOf = [](const QString& gstin) { return gstin.trimmed().toUpper().mid(2, 10); };
  QHash<QString, size_t> billsByPan, billsByName;
  for (auto it = missingByPortal.constBegin(); it != missingByPortal.constEnd(); ++it) {
    const GstBvpRow& r = rows[size_t(it.value())];
    if (r.published() != GstBucket::missingInBooks) continue;
    ++billsByPan[panOf(r.portalGstin.isEmpty() ? r.gstin : r.portalGstin)];
    ++billsByName[(r.portalSupplier.isEmpty() ? r.supplier : r.portalSupplier).trimmed().toUpper()];
  }
  size_t pairs = 0;
  for (size_t i = 0; i < pool.views().size(); ++i) {
    if (pool.isClaimed(int(i))) continue;
    const GstCandidate& v = pool.views()[i];
    pairs += v.gstin.trimmed().isEmpty() ? billsByName.value(v.supplierKey) : billsByPan.value(panOf(v.gstin));
  }
  return pairs;
}

// One run of the whole pipeline over a year.
struct YearFigures {
  GstMatcherTierStats stages;
  double totalMs = 0;
  size_t cases = 0, open = 0, pool = 0, candidatePairs = 0;
  // Memory by stage: what the input holds before the run, then each stage's peak and what it leaves held.
  std::vector<std::pair<std::string, double>> memory;
  // The most resident at any stage, the input year included.
  double peakMb() const {
    double most = 0;
    for (const auto& [name, mb] : memory)
      if (name.rfind("peak_", 0) == 0 || name == "input_rss_mb") most = std::max(most, mb);
    return most;
  }
};

// The whole pipeline over one year, timed by stage; dumps go to <prefix>.<dumpName>.
YearFigures runYearOnce(const Year& y, const std::string& dumpName, const std::vector<Json>& noteVouchers = {},
                        const std::vector<Json>& notes = {}) {
  YearFigures out;
  GstMatcherTierStats& stages = out.stages;
  double& total = out.totalMs;
  size_t &cases = out.cases, &open = out.open, &pool = out.pool;
  std::vector<std::pair<std::string, double>>& memory = out.memory;
  memory = {{"input_rss_mb", residentMb("VmRSS")}, {"input_peak_mb", residentMb("VmHWM")}};
  auto memoryAfter = [&](const char* stage) {
    memory.emplace_back(std::string("peak_") + stage + "_mb", residentMb("VmHWM"));
    memory.emplace_back(std::string("held_") + stage + "_mb", residentMb("VmRSS"));
    resetPeak();
  };
  {
    resetPeak();
    stages.millis.clear();
    const auto start = std::chrono::steady_clock::now();
    auto t = start;
    auto bookSide = gstBooksSide(y.books);
    const double booksMs = msSince(t);
    const auto portalSide = gstPortalSide(QStringLiteral("2024-25"), {}, y.portal);
    stages.millis.emplace_back(QStringLiteral("sides"), msSince(t));
    stages.millis.emplace_back(QStringLiteral("sides_books"), booksMs);
    memoryAfter("sides");
    t = std::chrono::steady_clock::now();
    auto join = gstJoinBooksAndPortal(portalSide.fyStart, portalSide.count, nullptr, bookSide.noGstin, portalSide.docs,
                                      bookSide.withSupplierGstin);
    stages.millis.emplace_back(QStringLiteral("join"), msSince(t));
    for (const auto& [name, ms] : join.tierStats.millis) stages.millis.emplace_back(QStringLiteral("join_") + name, ms);
    memoryAfter("join");
    const auto amended = [&](const GstDoc& d) { return portalSide.amendedDownFrom(d); };
    const auto billRefs = billRefsOf(join.rows);
    auto corrections = gstApplyCorrections(amended, y.books, portalSide.fyStart, join.missingByPortal, bookSide.noGstin, join.noGstinPairs,
                                           join.rows, join.pairs, portalSide.docs, billRefs, {}, bookSide.withSupplierGstin, &stages);
    for (auto& r : corrections.createdRows) join.rows.push_back(std::move(r));
    // The surface reads neither the books side nor the join's pairings: drop them before it runs, as a caller would.
    bookSide = {};
    join.pairs = {};
    join.noGstinPairs = {};
    join.pairedPortal = {};
    corrections.createdRows = {};
    memoryAfter("corrections");
    const auto surface = gstDecisionSurface(amended, noteVouchers, portalSide.fyStart, join.missingByPortal, corrections.pool,
                                            portalSide.docs, notes, join.rows, &stages);
    total = msSince(start);
    memoryAfter("surface");
    cases = surface.cases.size();
    pool = corrections.pool.candidates().size() - corrections.pool.claimedOrder().size();
    open = 0;
    for (auto it = join.missingByPortal.constBegin(); it != join.missingByPortal.constEnd(); ++it)
      open += join.rows[size_t(it.value())].published() == GstBucket::missingInBooks;
    out.candidatePairs = candidatePairsOf(join.rows, join.missingByPortal, corrections.pool);
    benchmark::DoNotOptimize(surface.cases.data());
    if (auto f = dumpFile(dumpName); f.is_open()) {
      for (const auto& r : join.rows) {
        const auto b = r.published();
        f << (b ? textForm(*b).toStdString() : std::string("withdrawn")) << '\t' << r.correctionWhy().toStdString() << '\t'
          << gstMatchedRow(r).dump() << '\n';
      }
      for (const auto& c : surface.cases) f << "case\t" << c.dump() << '\n';
      for (auto it = surface.noteEvidenceByKey.constBegin(); it != surface.noteEvidenceByKey.constEnd(); ++it)
        f << "note\t" << it.key().toStdString() << '\t' << it.value().sentence.toStdString() << '\n';
      for (int i : corrections.pool.claimedOrder()) f << "claimed\t" << i << '\n';
      for (const auto& c : corrections.pool.candidates()) f << "pool\t" << c.dump() << '\n';
      for (int i : corrections.withdrawnWithoutReason) f << "withdrawnWithoutReason\t" << i << '\n';
      f << "closing\t" << corrections.closingLine.toStdString() << '\n';
    }
  }
  memory.emplace_back("peak_after_surface_mb", residentMb("VmHWM"));
  return out;
}

void runYear(benchmark::State& state, const Year& y, const std::string& dumpName, const std::vector<Json>& noteVouchers = {},
             const std::vector<Json>& notes = {}) {
  YearFigures f;
  for (auto _ : state) f = runYearOnce(y, dumpName, noteVouchers, notes);
  state.counters["total_ms"] = f.totalMs;
  for (const auto& [name, mb] : f.memory) state.counters[name] = mb;
  state.counters["cases"] = double(f.cases);
  state.counters["open_bills"] = double(f.open);
  state.counters["pool_vouchers"] = double(f.pool);
  state.counters["candidate_pairs"] = double(f.candidatePairs);
  for (const auto& [name, ms] : f.stages.millis) {
    state.counters["stage_" + name.toStdString() + "_ms"] = ms;
    if (ms > 1000 && !name.startsWith(QLatin1String("join_")))
      state.counters["over_1s_share_pct_" + name.toStdString()] = 100.0 * ms / f.totalMs;
  }
}

// GST_CASES_SEED=<n> generates other years of the same sizes (the default seed is 20240401).
unsigned yearSeed() {
  const char* seed = std::getenv("GST_CASES_SEED");
  return seed && *seed ? unsigned(std::strtoul(seed, nullptr, 10)) : 20240401u;
}

// GST_CASES_AMENDED=<share> (0 to 1) files that share of the year's documents first at a higher value, so
// the portal holds them as amended down: a year heavy with amendments (none by default).
Year withAmendments(Year y) {
  const size_t every = everyNth("GST_CASES_AMENDED");
  if (every == 0) return y;
  std::vector<GstDocPtr> docs;
  docs.reserve(y.portal.size() + y.portal.size() / every + 1);
  for (size_t i = 0; i < y.portal.size(); ++i) {
    if (i % every == 0) {
      Json first = y.portal[i]->map();
      first["invoiceValue"] = first["invoiceValue"].get<double>() * 1.25;
      docs.push_back(GstDoc::make(std::move(first)));
    }
    docs.push_back(y.portal[i]);
  }
  y.portal = std::move(docs);
  return y;
}

// GST_CASES_NOTES=<share> (0 to 1): the supplier files a credit note for that share of the year's documents,
// at the same value and tax, 0 to 8 days after it, every other one unlinked; each has a note voucher in the
// books on the document's day, up to 1.20 off its value: a year heavy with notes (none by default).
struct YearNotes {
  std::vector<Json> vouchers, notes;
};
YearNotes notesOf(const Year& y) {
  YearNotes out;
  const size_t every = everyNth("GST_CASES_NOTES");
  if (every == 0) return out;
  for (size_t i = 0; i < y.portal.size(); i += every) {
    const Json& d = y.portal[i]->map();
    const std::string k = std::to_string(i);
    const QDate filed = QDate::fromString(QString::fromStdString(d["docDate"].get<std::string>()), QStringLiteral("dd-MM-yyyy"));
    const QDate noted = filed.addDays(qint64(i % 9));
    Json note = Json::object();
    note["docType"] = "CN";
    note["docNo"] = "CN-" + k;
    note["docDate"] = json::toStd(noted.toString(QStringLiteral("dd-MM-yyyy")));
    note["docDateIso"] = json::toStd(noted.toString(Qt::ISODate));
    note["supplierGstin"] = d["supplierGstin"];
    note["supplierName"] = d["supplierName"];
    note["invoiceValue"] = d["invoiceValue"];
    note["totalTax"] = d["totalTax"];
    note["linkedInvoiceNo"] = out.notes.size() % 2 ? d["docNo"] : Json("");
    out.notes.push_back(std::move(note));
    out.vouchers.push_back(Json{{"type", "Debit Note"}, {"vno", "DN" + k}, {"ref", "R" + k},
                                {"date", json::toStd(filed.toString(QStringLiteral("yyyyMMdd")))},
                                {"value", d["invoiceValue"].get<double>() + 0.6 * double(i % 3)}, {"gst", d["totalTax"]},
                                {"gstin", d["supplierGstin"]}, {"party", d["supplierName"]}});
  }
  return out;
}

void BM_GstCasesYear(benchmark::State& state) {
  const int portal = int(state.range(0)), books = int(state.range(1));
  const Year y = withAmendments(generate(portal, books, yearSeed() + unsigned(portal), Spread::evenlyDense));
  const YearNotes notes = notesOf(y);
  runYear(state, y, "year" + std::to_string(portal), notes.vouchers, notes.notes);
}

void BM_GstIdenticalBills(benchmark::State& state) {
  const int bills = int(state.range(0));
  const bool numbered = state.range(1) != 0;
  runYear(state, identicalBills(bills, numbered), (numbered ? "identical" : "identicalUnnumbered") + std::to_string(bills));
}

// Every bill against every voucher, each voucher eligible (GST and a date), near but not equal numbers so
// the readings run to the end.
void BM_GstPairEvidence(benchmark::State& state) {
  const int bills = int(state.range(0)), vouchers = int(state.range(1));
  std::mt19937 rng(7);
  std::vector<Json> portal, pool;
  for (int i = 0; i < bills; ++i) {
    const int s = i % 97;
    Json p = Json::object();
    p["gstin"] = json::toStd(gstinOf(s, 27));
    p["supplier"] = "Supplier " + std::to_string(s) + " Traders";
    p["portalInvoiceNo"] = "INV/2024-25/" + std::to_string(10000 + i);
    p["portalDate"] = json::toStd(QDate(2024, 4, 1).addDays(int(rng() % 365)).toString(Qt::ISODate));
    const double taxable = 1000 + double(rng() % 100000);
    p["portalTaxable"] = taxable;
    p["portalTax"] = std::round(taxable * 18) / 100;
    p["portalValue"] = taxable + std::round(taxable * 18) / 100;
    portal.push_back(std::move(p));
  }
  for (int j = 0; j < vouchers; ++j) {
    const int s = j % 89;
    Json b = Json::object();
    b["supplier"] = "Supplier " + std::to_string(s) + " Traders";
    b["bookDate"] = json::toStd(QDate(2024, 4, 1).addDays(int(rng() % 365)).toString(QStringLiteral("yyyyMMdd")));
    const double value = 1000 + double(rng() % 100000);
    b["booksValue"] = value;
    b["booksGst"] = std::round(value * 18) / 118;
    b["voucherType"] = "Purchase";
    b["voucherNumber"] = std::to_string(j);
    b["gstin"] = j % 10 == 0 ? "" : json::toStd(gstinOf(s, 27));
    b["booksInvoiceNo"] = "INV/2024-25/" + std::to_string(10000 + (j * 7) % bills);
    b["src"] = "listed";
    pool.push_back(std::move(b));
  }
  size_t cases = 0;
  for (auto _ : state) {
    const auto r = gstSingleVoucherCases(portal, pool);
    cases = r.cases.size();
    benchmark::DoNotOptimize(r.cases.data());
    if (auto f = dumpFile("pairs" + std::to_string(bills)); f.is_open()) {
      for (const auto& c : r.cases) f << c.dump() << '\n';
      QStringList keys(r.portalKeys.begin(), r.portalKeys.end());
      keys.sort();
      for (const auto& k : keys) f << "key\t" << k.toStdString() << '\n';
    }
  }
  state.counters["cases"] = double(cases);
  state.counters["ns_per_pair"] = benchmark::Counter(double(bills) * double(vouchers), benchmark::Counter::kIsIterationInvariantRate |
                                                                                            benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_GstCasesYear)->Args({15000, 10000})->Args({60000, 40000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GstIdenticalBills)->ArgNames({"bills", "numbered"})->Args({8000, 0})->Args({8000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GstPairEvidence)->Args({500, 500})->Args({1000, 1000})->Args({2000, 2000})->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole year's growth: evenly dense years from 60k to 1M portal documents (books two thirds of them), each
// run once, smallest first so a larger year's freed memory does not count in a smaller one's peak. Prints each
// size's counts and times and the growth per doubling beside its goal; false when a year could not be run.
bool growthSeries() {
  struct Size {
    int portal, books;
  };
  const std::vector<Size> sizes{{60000, 40000}, {120000, 80000}, {250000, 166667}, {500000, 333333}, {1000000, 666667}};
  std::vector<YearFigures> runs;
  std::printf("GST growth: evenly dense years (%d suppliers to every %d portal documents, the same long tail in each block)\n",
              kBlockSuppliers, kBlockDocs);
  std::printf("%9s %8s %7s %10s %9s %10s %9s %12s %8s\n", "portal", "books", "cases", "cand.pairs", "open", "whole ms", "us/case",
              "us/open bill", "peak MB");
  for (const Size& z : sizes) {
    const Year y = generate(z.portal, z.books, yearSeed() + unsigned(z.portal), Spread::evenlyDense);
    runs.push_back(runYearOnce(y, "growth" + std::to_string(z.portal)));
    const YearFigures& f = runs.back();
    if (f.totalMs <= 0 || f.open == 0) {
      std::fprintf(stderr, "the %d-document year did not run\n", z.portal);
      return false;
    }
    std::printf("%9d %8d %7zu %10zu %9zu %10.1f %9.2f %12.3f %8.0f\n", z.portal, z.books, f.cases, f.candidatePairs, f.open,
                f.totalMs, f.cases ? 1000.0 * f.totalMs / double(f.cases) : 0.0, 1000.0 * f.totalMs / double(f.open), f.peakMb());
    std::fflush(stdout);
  }
  // A step that is not an exact doubling (120k to 250k) is read as its growth per doubling.
  const auto perDoubling = [&](size_t i, double a, double b) {
    return std::pow(b / a, 1.0 / std::log2(double(sizes[i + 1].portal) / double(sizes[i].portal)));
  };
  bool timeMet = true, memoryMet = true;
  std::string timeSteps, memorySteps;
  char buf[64];
  for (size_t i = 0; i + 1 < sizes.size(); ++i) {
    const double t = perDoubling(i, runs[i].totalMs, runs[i + 1].totalMs), m = perDoubling(i, runs[i].peakMb(), runs[i + 1].peakMb());
    timeMet = timeMet && t <= 2.2;
    memoryMet = memoryMet && m <= 2.2;
    std::snprintf(buf, sizeof buf, "%s%dk->%dk %.2fx", i ? ", " : "", sizes[i].portal / 1000, sizes[i + 1].portal / 1000, t);
    timeSteps += buf;
    std::snprintf(buf, sizeof buf, "%s%.2fx", i ? ", " : "", m);
    memorySteps += buf;
  }
  // GST_CASES_STAGES=1 prints each stage's time at every size and its growth per doubling.
  if (const char* st = std::getenv("GST_CASES_STAGES"); st && std::string(st) == "1") {
    for (size_t k = 0; k < runs[0].stages.millis.size(); ++k) {
      const QString& name = runs[0].stages.millis[k].first;
      std::printf("%-36s", name.toStdString().c_str());
      std::vector<double> ms;
      for (const YearFigures& f : runs) {
        double v = 0;
        for (const auto& [n, t] : f.stages.millis)
          if (n == name) v = t;
        ms.push_back(v);
        std::printf(" %9.1f", v);
      }
      for (size_t i = 0; i + 1 < ms.size(); ++i) std::printf(" %5.2f", ms[i] > 0 ? perDoubling(i, ms[i], ms[i + 1]) : 0.0);
      std::printf("\n");
    }
  }
  std::printf("whole year per doubling: %s (goal at most 2.2x each): %s\n", timeSteps.c_str(), timeMet ? "met" : "NOT met");
  std::printf("peak memory per doubling: %s (goal linear, at most 2.2x each): %s\n", memorySteps.c_str(), memoryMet ? "met" : "NOT met");
  return true;
}

// GST_CASES_YEARS=250000x170000,1000000x700000 adds larger years (portal documents x book rows) to the run;
// pick one alone with --benchmark_filter and read its peak memory with /usr/bin/time -v. The input_*, peak_* and
// held_* counters (MB) split it: the generated year alone, then each stage's peak and what it leaves resident.
// GST_CASES_GROWTH=0 leaves out the growth series (run first, before the benchmarks).
int main(int argc, char** argv) {
  if (const char* growth = std::getenv("GST_CASES_GROWTH"); !(growth && std::string(growth) == "0") && !growthSeries()) return 1;
  if (const char* years = std::getenv("GST_CASES_YEARS")) {
    std::istringstream in(years);
    for (std::string item; std::getline(in, item, ',');) {
      const auto x = item.find('x');
      if (x == std::string::npos) continue;
      const long long portal = std::atoll(item.substr(0, x).c_str()), books = std::atoll(item.substr(x + 1).c_str());
      if (portal <= 0 || books <= 0) continue;
      benchmark::RegisterBenchmark("BM_GstCasesYear", BM_GstCasesYear)
          ->Args({portal, books})
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
