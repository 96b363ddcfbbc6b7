// Reading Tally's replies into the entity model, beside pugixml's own parse of the same bytes.
//
//   bench_tally_parse                 the benchmarks over the large books' replies
//   bench_tally_parse --one-batch F [W]  (internal) peak memory of reading the reply file F, in a fresh
//                                     process (after reading the small reply W, when given)
//   bench_tally_parse --big-reply     one 43,000-voucher reply (about 190 MB): the program's path from the
//                                     reply's bytes and a raw pugixml parse, time and peak memory, each in a
//                                     fresh process; then the same reply fetched over HTTP from the Tally
//                                     stand-in (its own process) and read, with the process's peak memory
//   bench_tally_parse --one-core      the readers against a raw pugixml parse with the process pinned to one
//                                     core (a PC with few free cores sees this figure), each book size; the
//                                     vouchers read from the bytes as the sync reads them, the masters as the
//                                     sync's master steps read them: ledgers and stock items with their user
//                                     fields from the one reply (TallyXmlParser::readLedgersAndUdfs and
//                                     readStockItemsAndUdfs); both handed the reply's bytes as the sync hands
//                                     them (the bench's copy of them made before the clock starts); the
//                                     masters' records and rows let go after the read, as the sync lets them
//                                     go after their uploads, and counted with it (the raw parse's document
//                                     is let go on its clock too); that part printed apart
//   bench_tally_parse --one-core K    the same for one kind of reply only (K: vouchers or masters)
//   VELMORA_BENCH_WHOLE=1             (with --one-batch) the batch read whole and then the readers, as before
//   bench_tally_parse --dump-readers F  every field the readers give over every book size, to F: each 150-voucher
//                                     reply (one reader and four, by turns), a reply of 5,000 vouchers read by
//                                     records and as one document, and the master replies; missing and empty
//                                     texts stay apart, so two builds' files compare byte for byte
//   VELMORA_BENCH_DUMP=FILE           also writes every voucher the big reply reads to FILE (with --big-reply;
//                                     FILE.whole: the same reply read as one document by several readers),
//                                     or every master the readers give to FILE (without), to compare runs
//
// After the benchmarks it runs the one-core leg and measures the peak memory of reading one 150-voucher batch,
// first thing in a fresh process and after a small batch, each in a fresh process.
//
// Last run (2026-12-31, load average 6.5-11.2 on 15 cores, pinned to cpu 10; the build before beside it on
// cpu 9, same minutes), with every reply of 64 kB and more read record by record: one core, readers over raw
// pugixml, median of 3: small 3.27x vouchers / 3.15x masters, medium 3.34x / 3.35x, large 3.31x / 3.48x
// (before 2.63x / 2.60x, 2.70x / 2.72x, 2.81x / 2.85x): the scan that finds the records costs a quarter
// more time on one core (large books' vouchers 2,046 ms to 1,693; raw 620 / 626 ms), though the records
// parsed by several threads take 1,645 ms to 2,201 on all cores. One 150-voucher batch (877,544 bytes) read
// by records: the resident set grows 2.19x the reply first thing in a fresh process (before 3.68x) and 1.15x
// after a small batch (before 2.57x); heap: the parsed reply 0.04x the reply (before 1.83x).
// So only replies of 16 MB and more are read by records (by several threads now), and a batch stays one
// document. Final code (load 7-9, cpu 14): one core small 2.58x / 2.48x, medium 2.73x / 2.69x, large
// 2.72x / 2.72x (goal <= 2.0x: NOT met); one batch 3.84x fresh and 2.57x after a small batch
// (goal within 2x: NOT met).
// Then (31 Dec, 17:23, load 5.0) the readers stepping through pugixml's nodes by reading its node layout in
// place (checked at start-up against its accessors) were 10-15% faster on one core: small 2.21x / 2.10x,
// medium 2.40x / 2.28x, large 2.50x / 2.62x, still NOT met. Not kept: it reads the library's private layout
// through a struct of our own. The one block loop now shared by every reader that reads records by several
// threads, final code (load 7.2, cpu 14): small 2.57x / 2.46x, medium 2.58x / 2.54x, large 2.77x / 2.81x
// (goal <= 2.0x: NOT met); one batch 3.61-3.90x fresh, 2.57-2.65x after a small batch (NOT met).
// Profiled on one core (1 Jan, perf): reading the reply (copy, UTF-8 check, in-place parse, depth and error
// check) is 1.0x raw; the readers add 1.6x, spread flat: the voucher walk a fifth (four library calls a node,
// loads mostly missing the 512 kB L2 that the document is three times), stock lines a quarter, ledger lines a
// sixth, each field's text (shared texts, QString copies, the heap) the rest; no one part is the cause.
// The voucher walk no longer asks the library whether a named node is an element: the readers' part 4-6%
// less (large books, best of 5). Final (load 18-19, cpu 13/14 by turns beside main's build, median of 3
// runs): small 2.54x / 2.58x, medium 2.62x / 2.67x, large 2.67x / 2.79x (main 2.59x / 2.61x, 2.62x / 2.69x,
// 2.75x / 2.87x): NOT met. One batch: unchanged, 3.76-3.91x fresh, 2.57-2.80x after a small batch (NOT
// met): its document alone is 1.83x the reply (a 64-byte node for each of 16,205 elements and a 40-byte one
// for each of 15,426 attributes in 877 kB), so only reading by records brings a batch within 2x.
// Then (1 Jan, 13:30, load 24-30, beside main's build in the same minutes) a voucher batch is read as it
// comes, a run of about 32 kB of vouchers parsed and read at a time (TallyXmlParser::readVouchers; no pass
// over the whole text to find the records: a cut in the wrong place leaves a run that does not parse, and
// the reply is then read whole). One batch after a small one, 3 runs: growth 0.84x / 0.99x / 1.44x the
// reply (main 2.26x / 2.41x / 2.56x): met; first of a fresh process 1.87-2.29x (main 3.72-3.96x). One core,
// median of 3 rounds, cpus 11/12 and swapped: vouchers small 2.73x / 2.48x, medium 2.77x / 2.62x, large
// 2.78x / 2.79x (main 2.45x / 2.61x, 2.58x / 2.59x, 2.62x / 2.71x), masters unchanged: NOT met, and
// vouchers some 3-6% slower on one core than read whole (the copy of each run, kept so the reply can still
// be read whole).
// Then (2 Jan) a voucher reply is read in one pass over its text, with no document (RecordScanner, then
// the voucher walk over the record's elements, then the same field readers), on one thread or below
// TallyReply::kRunsFrom; anything the pass does not read for certain goes to the document as before.
// Medium books on one core: scan 7.4 ms (0.92x raw, the bench's copy and the UTF-8 check in it), walk
// 1.5 ms, the field readers 8.6 ms. The text node became 16 bytes again (passed in registers): the field
// readers some 15% faster. Not kept: SSE name scanning (slower than the byte loop, 17.7 ->
// 19.4 ms); the walk made during the scan (17.0 -> 17.9 ms).
// The raw parse's own time moves 6-15% from one build to the next (same pugixml code, another layout),
// and the ratio with it: the one-core leg now prints both times. Last run (load 7, cpu 4, main's build by
// turns on the same cpu, 3 runs each, min / median / max of the runs' medians): vouchers small 1.95 /
// 1.98 / 2.00x, medium 1.85 / 1.85 / 1.92x, large 1.87 / 1.90 / 1.96x: met (main 2.67 / 2.68 / 2.69x,
// 2.67 / 2.69 / 2.72x, 2.74 / 2.75 / 2.77x). Readers' time, medium books: 16.9-17.5 ms beside 9.1-9.4
// ms raw in this build (main: 23.8 ms beside 8.8 ms): against main's raw parse, 1.96x. Masters: small
// 2.68 / 2.68 / 2.72x, medium 2.79 / 2.79 / 2.80x, large 2.84 / 3.03 / 3.10x (main 2.62 / 2.65 / 2.66x,
// 2.74 / 2.76 / 2.79x, 2.99 / 3.04 / 3.09x), NOT met: still parsed whole by TallyReply::read before the
// readers (the parse a quarter of their time, the depth check 4%, the record walk a tenth, the texts the
// rest), their time unchanged (11.5 ms both builds). One batch after a small one 0.49-0.57x the reply
// (main 0.70x), first of a fresh process 1.61-1.62x (main 1.84x): met.
// Then (2 Jan) ledgers and stock items are read in the same one pass (TallyXmlParser::readLedgers and
// readStockItems, which the one-core leg now times; the sync still reads masters through the reply's
// document, which its entity user fields are read from too). Last run (load 8-11, cpu 4, the build before
// by turns on the same cpu, 3 runs each, min / median / max of the runs' medians): masters small 2.06 /
// 2.10 / 2.13x, medium 2.13 / 2.14 / 2.17x, large 2.47 / 2.49 / 2.51x (before 2.68 / 2.69 / 2.72x, 2.80 /
// 2.81 / 2.82x, 3.05 / 3.24 / 3.29x): NOT met; large books' readers 10.3-10.7 ms beside 13.8-15.5 ms.
// Vouchers' readers unchanged (medium 18.8-19.8 ms beside 18.6-19.9 ms, large 691-705 ms beside 637-696
// ms), but this build's raw parse is 7-10% faster (9.0-9.5 ms beside 9.8-10.6 ms), so their ratio reads
// 2.09-2.19x beside 1.90-1.93x. Profile of the masters' pass: the scanner a fifth, the texts the rest.
// Then (2 Jan) the sync's ledger and stock-item steps read the masters and their user fields in that one
// pass (the document only for what the pass does not read for certain), and the one-core leg times that.
// Last run (load 3-4, cpu 4, main's build by turns on the same cpu, 3 runs each, min / median / max of
// the runs' medians): masters small 2.11 / 2.13 / 2.13x, medium 2.02 / 2.06 / 2.07x, large 2.17 / 2.26 /
// 2.43x (main 2.77 / 2.78 / 2.81x, 2.86 / 2.88 / 2.92x, 3.16 / 3.22 / 3.39x): NOT met. Readers' time,
// large books 9.2-10.0 ms beside 12.4-13.9 ms, medium 1.01-1.06 ms beside 1.30-1.37 ms; this build's raw
// parse 4-9% slower (large 4.12-4.28 ms beside 3.85-4.10 ms). Vouchers unchanged (medium 17.7-18.5 ms beside
// 18.3 ms, large 607-636 ms beside 604-645 ms). Profile of the masters' pass (large books, perf): the
// record scanner 35-40% (the name loop of its start tags and the blanks between elements the most), the
// field readers and their texts a third, freeing the last reply's records and texts a tenth, the user
// fields' rows 4%.
// Then (2 Jan, 11:30) the pass's own work cut: blanks noted in the same 16-byte search as the next tag,
// names passed over 16 bytes at a time, a leaf closed where its text ends (never on the stack), an empty
// typed field and its TYPE found without the general attribute loop or a call, and the voucher walk
// passing over fields on one test before its switch over list names. Instructions of the pass fell
// (callgrind), its time little: the scan alone (medium books) 7.0-7.2 ms to 6.7-7.0, and a second scan
// of the same text, in cache, costs as much again, so it is bound by its work per element, not memory.
// Not kept: a prefetch of the text ahead of the scan (no change), a prefetch of the shared-text slot as
// the walk meets each field (readers 4.5% slower). The raw parse's move between builds: pugixml comes
// from its static library as one text section aligned to 16 bytes, and builds that put its parse 0 bytes
// past a 64-byte line ran it 3-8% slower than those at 16 (same code, by turns); this program now links
// that section first in a text segment of its own, at one place in every build. Last run (load 2.7-3.4,
// cpu 7, main's build by turns, 3 runs each, min / median / max of the runs' medians): vouchers small
// 2.07 / 2.11 / 2.12x, medium 1.96 / 1.98 / 2.04x, large 2.03 / 2.04 / 2.10x: NOT met (main 2.05 / 2.07 /
// 2.07x, 1.96 / 1.96 / 1.99x, 1.97 / 2.00 / 2.07x); readers medium 17.1-18.5 ms (main 17.3-20.5), large
// 604-627 ms (main 620-710). Masters, unchanged: small 2.81 / 2.82 / 2.82x, medium 2.93 / 2.96 / 2.98x,
// large 3.25 / 3.30 / 3.52x (main 2.74 / 2.80 / 2.83x, 2.82 / 2.89 / 2.89x, 3.18 / 3.24 / 3.26x). One
// batch after a small one 0.49x the reply (main 0.49-0.57x), first of a fresh process 1.47-1.61x: met.
// Then (2 Jan, 13:30) the voucher leg hands the readers the reply's bytes as the sync does (its copy made
// before the clock, as in the masters' leg). Profile of the one-core voucher leg (medium books, perf): the
// scanner 40%, the field readers 37% (the shared-text table a fifth of that: its slot and the string's
// count cold in memory, half the time each), the walk 10%, freeing the vouchers 5%; every field of the
// generated replies is read but the stock lines' accounting allocations (4% of the elements), so there is
// no subtree worth passing over. Cut: a reference or bill name that repeats the voucher's number and a
// batch quantity that repeats its line's take the text already read (an allocation less a voucher); the
// user-defined-field walk enters only lists with a "UDF:" element below them (1.7%); a short decimal read
// without the library's conversion; the text pass and the voucher readers built at -O3 (3%). Not kept: two
// ways a slot in the shared-text table (medium unchanged, large 2-4% slower), recent-text caches for duty
// codes and batch names (1.5% slower). Last run (load 5, cpu 7, main's build by turns on the same cpu, 3
// runs each, min / median / max of the runs' medians): vouchers small 1.98 / 1.98 / 1.99x, medium 1.89 /
// 1.90 / 1.93x, large 1.99 / 2.01 / 2.05x: NOT met for large books (main 2.10 / 2.11 / 2.11x, 2.10 / 2.10
// / 2.10x, 2.11 / 2.12 / 2.16x); readers medium 16.9-18.8 ms (main 18.5-18.7), large 623-641 ms (main
// 648-678). Masters: small 2.21 / 2.21 / 2.24x, medium 2.19 / 2.24 / 2.25x, large 2.41 / 2.53 / 2.56x
// (main 2.12 / 2.18 / 2.20x, 2.27 / 2.28 / 2.30x, 2.54 / 2.58 / 2.62x). One batch after a small one 0.49x
// the reply (main 0.56x), first of a fresh process 1.39x (main 1.54x): met.
// Then (2 Jan) the masters' readers: a registration's GSTIN that is the ledger's party GSTIN handed out as
// that text, an address's later lines (area, town) and bills' dates taken from the thread's shared texts,
// an ASCII name attribute read without UTF-8 decoding: the large books' 1,539 ledgers make 33,396
// allocations beside 35,858 (6,100 of them for their 376 user fields' rows). Instructions per byte are the
// same for every book size (callgrind, 15.5-15.7, the scanner over half of them); the large books read
// slower per byte because their records and texts (some 4 MB beside the 6.5 MB reply) leave the 1 MB L2:
// freeing them takes 0.74 us a record beside 0.42 for medium books, a third of it glibc merging the freed
// chunks (malloc_consolidate, unlink_chunk). Profile, large books: the scanner 35%, the readers half,
// freeing the records 15%. Last run (load 5-6, cpu 4, main's build by turns, 3 runs each, min / median /
// max of the runs' medians): masters small 2.12 / 2.16 / 2.17x, medium 2.11 / 2.17 / 2.23x, large 2.44 /
// 2.56 / 2.58x: NOT met (main 2.18 / 2.20 / 2.22x, 2.24 / 2.28 / 2.30x, 2.54 / 2.56 / 2.63x). Vouchers
// unchanged: small 2.07 / 2.11 / 2.13x, medium 2.02 / 2.08 / 2.12x, large 2.08 / 2.15 / 2.16x (main 2.08 /
// 2.10 / 2.11x, 1.98 / 2.04 / 2.05x, 2.06 / 2.14 / 2.16x; readers medium 18.5-19.0 ms beside 18.4-18.8).
// Then (2 Jan, 14:00) the reply's NUL bytes are looked for in the UTF-8 check's own loads, not by a pass
// of their own over the text (TallyReply::utf8NoticingNul). Profile of the one-core leg (perf, the voucher
// pass): the scanner 41%, the field readers the rest, the shared-text table 13% of the pass. That table
// misses 13% of its look-ups on medium books and 22% on large (more distinct names); 8,192 slots make it
// 17%, 16,384 13%, 65,536 9%, but no size read faster (the larger tables leave the core's cache, and
// 8,192 measured as 4,096 within the runs' spread). Not kept: the TYPE value and the text after it found
// in one 32-byte search (small books 2-5% slower); a slot sparing, once, a text handed out again since it
// was last spared (no change beyond the spread). Last run (load 2-4, cpu 7, main's build by turns on the
// same cpu, 3 runs each, min / median / max of the runs' medians): vouchers small 1.94 / 1.94 / 1.95x,
// medium 1.90 / 1.90 / 1.90x, large 1.90 / 1.97 / 2.06x (main 2.11 / 2.11 / 2.11x, 1.98 / 2.06 / 2.07x,
// 2.02 / 2.09 / 2.16x): met, without the margin sought for large books; readers medium 17.3-18.8 ms (main
// 19.1-19.5), large 606-663 ms (main 667-683). Masters: small 2.19 / 2.22 / 2.22x, medium 2.24 / 2.25 /
// 2.31x, large 2.45 / 2.52 / 2.56x (main 2.17 / 2.21 / 2.21x, 2.25 / 2.25 / 2.29x, 2.36 / 2.47 / 2.68x).
// One batch after a small one 0.49x the reply (main 0.42x), first of a fresh process 1.31x (main 1.47x):
// met.
// Then (2 Jan) the masters' read looks for a NUL byte in the UTF-8 check's own loads, as the vouchers' does
// (the scanner's own pass over the text was 1% of it), and a decoded text's plain runs are copied whole
// (2.5% of small books' time was the byte-at-a-time append). Allocations of large books' 1,539 ledgers
// (heaptrack): 33,300 a reply, over half of them their distinct texts, 5,200 their sub-lists, 4,900 the 376
// user fields' rows (13 a row, most the JSON values' own). The masters' leg now hands its records on, as the
// sync hands them to the uploads, and times their letting go apart; it is still counted with the read, as
// the raw parse's letting go of its document is (large books 1.6-1.8 ms of 9.6 a round, medium 0.1 of 1.07).
// Left out of the count, the masters would read within 2x (large 1.83 / 1.87 / 1.91x): the letting go is
// a third of the gap. Last run (load 7-9, cpu 11, main's older build by turns on the same cpu, 3 runs each,
// min / median / max of the runs' medians): masters small 2.14 / 2.14 / 2.17x, medium 2.14 / 2.17 /
// 2.18x, large 2.34 / 2.36 / 2.38x (main 2.16 / 2.16 / 2.23x, 2.19 / 2.24 / 2.25x, 2.33 / 2.55 / 2.57x):
// NOT met; vouchers small 1.93 / 1.96 / 1.96x, medium 1.85 / 1.87 / 1.91x: met. Not kept: the master
// readers built at -O3 (within the runs' spread).
// Then (2 Jan) the masters' pass writes its user-field rows as upload text (JsonRows: the bytes json::dump
// gives each row, keyed by its ledger or stock item) and the sync's master steps send them as the vouchers'
// rows are sent, the description stubs read off each row's four texts: no JSON value a member, no copies of
// the rows on their way to the upload. Allocations of a large book's two master replies (heaptrack): 43,900 a
// round beside 49,500. The upload of its 376 ledger rows (scripted transport, median of 40, 3 runs): 3.85 ms
// beside 4.47-4.54 ms as values. Last run (load 2.3-3.8, cpu 12, the build before by turns on the same cpu, 3
// runs each, min / median / max of the runs' medians): masters small 1.99 / 2.09 / 2.10x, medium 2.12 / 2.14 /
// 2.15x, large 2.35 / 2.42 / 2.42x (before 2.16 / 2.16 / 2.19x, 2.20 / 2.21 / 2.22x, 2.48 / 2.55 / 2.58x): NOT
// met; large books' readers 11.5-12.2 ms beside 11.8-14.5 (letting go 2.3-2.6 ms beside 2.4-3.7). Vouchers
// unchanged: small 1.95 / 1.95 / 1.99x, medium 1.93 / 1.94 / 1.99x, large 1.97 / 2.01 / 2.17x (before 1.97 /
// 1.97 / 2.00x, 1.95 / 1.95 / 1.97x, 1.99 / 2.05 / 2.13x). Not kept: the rows' keys held in one text, not a
// string each (4 runs by turns, within the runs' spread).
// Then (2 Jan, evening) the one-batch leg, run with the cores free rather than pinned, showed a batch read
// by four threads: replies from 128 kB on were read in runs by the cores' readers, whose caches and heaps
// grew the resident set 2.2-2.8x the reply first thing in a fresh process and 1.5-1.9x after a small batch
// (one core: 1.47x and 0.50-0.57x). A voucher reply under 16 MB is now read by the calling thread alone:
// 1.19-1.40x and 0.50-0.57x on all 15 cores. The large books' 668 batches on the wall clock (8 cores):
// 2.00x raw pugixml beside 1.60x with four readers; on one core unchanged, 1.91-1.98x.
// Then (2 Jan, evening) the masters' pass puts a record's texts that seldom repeat (a ledger's GUID, names,
// numbers, phones, bills' names, an address's first line) in blocks of about 1 KB that several texts share:
// the large books' ledger reply makes 13,300 allocations beside 29,900, its stock items 3,400 beside 6,800
// (heaptrack, with the items' lists of rates given their room once). A reply's UTF-8 is judged in one pass (a
// rupee sign in every ledger sent the rest of the text to a NUL search and Qt's check). Profile of the
// masters' leg before (large books, perf): the scanner 36%, freeing the records 15% (the texts' counts, cold,
// and glibc merging the freed chunks a third of it); after, the scanner over half of the ledgers' read. Not
// kept: blocks of 240 units (within the runs' spread beside 496), bills' dates in the blocks rather than the
// shared texts (large books no faster in 3 runs). Last run (load 1.1-3.6, cpu 12, the build before by turns on
// the same cpu, 3 runs each, min / median / max of the runs' medians): masters small 1.89 / 1.91 / 1.95x,
// medium 1.91 / 1.92 / 1.98x, large 1.96 / 1.96 / 1.98x: met (before 2.08 / 2.12 / 2.13x, 1.99 / 2.13 / 2.14x,
// 2.10 / 2.13 / 2.14x); large books' readers 7.1-7.8 ms beside 7.7-8.5 (letting go 0.7-0.8 ms beside 1.0-1.3),
// raw 3.6-4.0 ms both. Vouchers small 1.92 / 1.94 / 1.95x, medium 1.76 / 1.78 / 1.91x, large 1.80 / 1.93 /
// 2.06x (before 1.95 / 1.99 / 2.01x, 1.85 / 1.91 / 1.92x, 1.87 / 1.91 / 1.95x; readers of the large books
// 558-590 ms beside 554-571). The set before it (load 3.6-5.3): masters large 1.96 / 2.00 / 2.06x beside 2.17
// / 2.22 / 2.32x, large books' vouchers 2.11 / 2.11 / 2.14x beside 1.88 / 1.92 / 1.95x; and vouchers alone
// (--one-core vouchers) 1.76-1.92x in the same minutes: their spread on this machine is wider than the change.
// Then (2 Jan, night) the vouchers' one-core leg by turns beside the build before the one-pass UTF-8 check:
// the check of a voucher batch (ASCII through) took 8.9-9.2 ms a pass over the large books' 668 batches
// beside 7.2 ms before it (the judging of a block, inline, kept its values alive in the plain blocks' loop),
// 0.3% of the readers' time and within their spread (large 1.87-1.98x beside 1.86-2.09x). The plain blocks
// now pass in a loop of their own and a block with other bytes is judged out of line: 7.0-7.5 ms, and a
// ledger reply 0.14 ms beside 0.17. Large books' masters read 10% slower per byte than medium ones (perf,
// by function): the shared texts' table, their text blocks and the letting go of their records. The
// table's hash took the slot from low bits of a product that depend on the low bytes only: an 8-byte
// date's day reached it through three bits, and the large books' 116 bills' dates fell in 32 slots, 1,900
// of 2,347 a fresh text each round; one more multiply after folding, and the master replies miss the table
// about 250 times a round beside 2,100. An atomic count change waits for the writes before it, and a large
// book's records (over 2 MB) and blocks are written out of the core's cache: 78% of the blocks' time was
// the count's add after the copy. A record's room is now prefetched while its text is scanned, and a
// block's count raised once for all the texts it can hold. Last run (load 2.0-2.5, cpu 12, main's build by
// turns on the same cpu, 3 runs each, min / median / max of the runs' medians): masters small 1.93 / 1.94
// / 1.96x, medium 1.93 / 1.97 / 1.99x, large 2.01 / 2.03 / 2.04x: NOT met for large books (main 1.86 /
// 1.90 / 1.91x, 1.93 / 1.95 / 1.97x, 2.00 / 2.16 / 2.20x); large books' readers 8.2-8.4 ms beside 8.2-9.1
// (letting go 0.87-0.98 ms beside 0.91-1.26), raw 4.1 ms both. Vouchers small 1.88 / 1.93 / 1.96x, medium
// 1.84 / 1.85 / 1.93x, large 1.85 / 1.95 / 2.06x (main 1.89 / 1.90 / 1.94x, 1.85 / 1.87 / 1.88x, 1.88 /
// 1.94 / 2.09x). Not kept: the shared and recent texts' counts raised ahead for many copies, as a block's
// is (no change beyond the spread); a ledger's sub-lists given their room, prefetched, before its fields
// are read (no change).
// Then (3 Jan) the record scanner knows most start tags by their bytes: each tag it reads (up to 48 bytes,
// never a LINEERROR) is kept with the tag that followed it, and a tag that is that one's bytes again (one
// compare of three 16-byte blocks) takes its name's length, attributes and end from it (85-87% of tags);
// the start and end tag readers are inlined into the record loop, the blanks between elements searched for
// the next tag alone, an end tag's name read back in one compare. Instructions of the masters' read,
// medium books (callgrind): 13.2M a round beside 15.5M. Last run (load 2.1-4.5, cpu 14, main's build by
// turns on the same cpu, 3 runs each, min / median / max of the runs' medians): masters small 1.64 / 1.65 /
// 1.67x, medium 1.67 / 1.71 / 1.73x, large 1.83 / 1.91 / 1.93x, and a second set large 1.78 / 1.84 /
// 1.92x (main 1.91 / 1.96 / 1.96x, 1.89 / 1.94 / 1.94x, 2.02 / 2.09 / 2.11x and 2.02 / 2.03 / 2.22x);
// large books' readers 7.3-7.6 ms beside 7.8-8.6 (quiet, 6.3 ms: 1.76x). Vouchers small 1.72 / 1.74 /
// 1.75x, medium 1.70 / 1.75 / 1.76x, large 1.73 / 1.76 / 1.89x (main 1.93 / 1.94 / 1.96x, 1.80 / 1.86 /
// 1.87x, 1.87 / 1.91 / 2.05x). Not kept: a second successor kept with each tag (1.2% fewer instructions,
// no faster), the blanks before a tag compared with it (no faster), a second guess by a tag's first 16
// bytes (2.6% slower).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <limits>
#include <memory>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "standins/tally/tally_parse_render.h"
#include "core/async.h"
#include "core/clock.h"
#include "models/field_table.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/sync/sync_rows.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "utils/app_config.h"

namespace {

using namespace Qt::StringLiterals;

struct Corpus {
  std::vector<std::string> batches;  // UTF-8 replies, 150 vouchers each
  std::string ledgers, stockItems;
  std::size_t voucherBytes = 0;
  std::size_t vouchers = 0;
};

const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus c;
    // VELMORA_BENCH_BOOKS=medium gives a quicker corpus for profiling.
    const auto size = sample_books::sizeFromName(qEnvironmentVariable("VELMORA_BENCH_BOOKS").toStdString());
    const sample_books::Books books = sample_books::generate(1, size.value_or(sample_books::Size::Large));
    c.vouchers = books.vouchers.size();
    c.batches = tally_render::voucherBatches(books, 150);
    for (const std::string& batch : c.batches) {
      c.voucherBytes += batch.size();
    }
    c.ledgers = tally_render::ledgers(books);
    c.stockItems = tally_render::stockItems(books);
    return c;
  }();
  return c;
}

void rawParse(benchmark::State& state, const std::vector<const std::string*>& inputs, std::size_t records) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string* in : inputs) {
      pugi::xml_document doc;
      const auto res = doc.load_buffer(in->data(), in->size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                                       pugi::encoding_utf8);
      benchmark::DoNotOptimize(res.status);
      bytes += in->size();
    }
  }
  state.SetBytesProcessed(int64_t(bytes));
  state.counters["records/s"] =
      benchmark::Counter(double(records) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Vouchers_RawPugixml(benchmark::State& state) {
  std::vector<const std::string*> in;
  for (const auto& b : corpus().batches) in.push_back(&b);
  rawParse(state, in, corpus().vouchers);
}

// The client's path: each reply's bytes read and checked once, then the readers over that document.
void BM_Vouchers_Readers(benchmark::State& state) {
  std::size_t vouchers = 0;
  for (auto _ : state) {
    for (const std::string& b : corpus().batches) {
      const QList<Voucher> v =
          TallyXmlParser::readVouchers(QByteArray(b.data(), qsizetype(b.size())), QStringLiteral("VoucherBatch"));
      vouchers += std::size_t(v.size());
      benchmark::DoNotOptimize(v.data());
    }
  }
  state.SetBytesProcessed(int64_t(corpus().voucherBytes * state.iterations()));
  state.counters["records/s"] = benchmark::Counter(double(vouchers), benchmark::Counter::kIsRate);
}

void BM_Masters_RawPugixml(benchmark::State& state) { rawParse(state, {&corpus().ledgers, &corpus().stockItems}, 0); }

TallyReply readBytes(const std::string& bytes, const char* label) {
  return TallyReply::read(QByteArray(bytes.data(), qsizetype(bytes.size())), QString::fromLatin1(label));
}

// The client's path, as for vouchers: the reply's bytes read and checked once, then the readers.
void BM_Masters_Readers(benchmark::State& state) {
  std::size_t records = 0;
  for (auto _ : state) {
    records += std::size_t(TallyXmlParser::parseLedgers(readBytes(corpus().ledgers, "AllLedgers")).size());
    records += std::size_t(TallyXmlParser::parseStockItems(readBytes(corpus().stockItems, "AllStockItems")).size());
  }
  state.SetBytesProcessed(int64_t((corpus().ledgers.size() + corpus().stockItems.size()) * state.iterations()));
  state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

// The masters and their user fields read from their bytes as the sync reads them, on one thread.
void BM_Masters_OnePass(benchmark::State& state) {
  std::size_t records = 0;
  const auto bytesOf = [](const std::string& b) { return QByteArray(b.data(), qsizetype(b.size())); };
  for (auto _ : state) {
    records += std::size_t(TallyXmlParser::readLedgersAndUdfs(bytesOf(corpus().ledgers), QStringLiteral("AllLedgers"),
                                                              QStringLiteral("ledgers"), QStringLiteral("co"), 1)
                               .records.size());
    records += std::size_t(TallyXmlParser::readStockItemsAndUdfs(bytesOf(corpus().stockItems),
                                                                 QStringLiteral("AllStockItems"),
                                                                 QStringLiteral("stock_items"), QStringLiteral("co"), 1)
                               .records.size());
  }
  state.SetBytesProcessed(int64_t((corpus().ledgers.size() + corpus().stockItems.size()) * state.iterations()));
  state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

// Raw pugixml and the client's path over the same inputs, one after the other, input by input; the order
// alternates so neither always finds the other's leavings in the caches.
struct SideBySide {
  using Clock = std::chrono::steady_clock;
  Clock::duration raw{}, ours{}, letGo{};
  bool rawFirst = true;

  template <class Program>
  void round(const std::vector<const std::string*>& inputs, Program& program) {
    for (const std::string* in : inputs) {
      if (rawFirst) {
        timeRaw(*in);
        timeOurs(*in, program);
      } else {
        timeOurs(*in, program);
        timeRaw(*in);
      }
      rawFirst = !rawFirst;
    }
  }
  void timeRaw(const std::string& in) {
    const auto t0 = Clock::now();
    pugi::xml_document doc;
    const auto res = doc.load_buffer(in.data(), in.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                                     pugi::encoding_utf8);
    benchmark::DoNotOptimize(res.status);
    doc.reset();
    raw += Clock::now() - t0;
  }
  template <class Program>
  void timeOurs(const std::string& in, Program& program) {
    if constexpr (std::is_invocable_v<Program&, QByteArray, const std::string&>) {
      // A reader handed the reply's bytes, as the sync's is: their copy is made before the clock starts,
      // and let go by the reader on the clock.
      QByteArray bytes(in.data(), qsizetype(in.size()));
      const auto t0 = Clock::now();
      if constexpr (std::is_void_v<std::invoke_result_t<Program&, QByteArray, const std::string&>>) {
        program(std::move(bytes), in);
        ours += Clock::now() - t0;
      } else {
        // What it read is handed on, as the sync hands its records to the uploads, and let go after; the
        // letting go is timed apart (letGo) and counted with the read, as raw pugixml's is.
        auto read = program(std::move(bytes), in);
        const auto t1 = Clock::now();
        ours += t1 - t0;
        if (read) {
          read = {};
          letGo += Clock::now() - t1;
        }
      }
    } else {
      const auto t0 = Clock::now();
      program(in);
      ours += Clock::now() - t0;
    }
  }
};

// Raw parse and the client's path timed side by side, input by input, so both see the same machine: on a
// shared machine the two benchmarks above can run at speeds far apart. The order alternates by input, so
// neither always finds the other's leavings in the caches. Counters: each side's time and their ratio.
template <class Program>
void paired(benchmark::State& state, const std::vector<const std::string*>& inputs, Program program) {
  SideBySide side;
  using Clock = SideBySide::Clock;
  for (auto _ : state) side.round(inputs, program);
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  const double n = double(state.iterations());
  state.counters["raw_ms"] = ms(side.raw) / n;
  state.counters["readers_ms"] = ms(side.ours) / n;
  state.counters["ratio"] = ms(side.raw) > 0 ? ms(side.ours) / ms(side.raw) : 0;
}

void BM_Vouchers_Paired(benchmark::State& state) {
  std::vector<const std::string*> in;
  for (const auto& b : corpus().batches) in.push_back(&b);
  paired(state, in, [](const std::string& b) {
    const QList<Voucher> v =
        TallyXmlParser::readVouchers(QByteArray(b.data(), qsizetype(b.size())), QStringLiteral("VoucherBatch"));
    benchmark::DoNotOptimize(v.data());
  });
}

void BM_Masters_Paired(benchmark::State& state) {
  const Corpus& c = corpus();
  paired(state, {&c.ledgers, &c.stockItems}, [&c](const std::string& b) {
    if (&b == &c.ledgers)
      benchmark::DoNotOptimize(TallyXmlParser::parseLedgers(readBytes(b, "AllLedgers")).size());
    else
      benchmark::DoNotOptimize(TallyXmlParser::parseStockItems(readBytes(b, "AllStockItems")).size());
  });
}

// Every master the readers give from the books' master replies, with their user-defined values, as upload
// rows (a fixed stamp where a row carries one), so two builds' answers compare byte for byte.
void dumpMasters(const char* file) {
  const sample_books::Books books = sample_books::generate(1, sample_books::Size::Large);
  const QString co = QStringLiteral("dump");
  const QString stamp = QStringLiteral("2024-01-01T00:00:00.000");
  const fields::Context ctx{&co, nullptr, nullptr, &stamp};
  const auto text = [](const std::string& s) { return readBytes(s, "Masters"); };
  std::ofstream out(file, std::ios::binary);
  const auto put = [&](const auto& list, auto row) {
    Json all = Json::array();
    for (const auto& r : list) all.push_back(row(r));
    out << all.dump(1) << '\n';
  };
  put(TallyXmlParser::parseGroups(text(tally_render::groups(books)), co), [](const Group& g) { return g.toMap(); });
  const TallyReply ledgers = text(tally_render::ledgers(books));
  put(TallyXmlParser::parseLedgers(ledgers), [](const Ledger& l) { return l.toJson(); });
  const TallyReply items = text(tally_render::stockItems(books));
  put(TallyXmlParser::parseStockItems(items), [](const StockItem& i) { return i.toJson(); });
  put(TallyXmlParser::parseUnits(text(tally_render::units(books)), co),
      [&](const Unit& u) { return fields::toMap(u, Unit::columns(), ctx); });
  put(TallyXmlParser::parseGodowns(text(tally_render::godowns(books)), co),
      [&](const Godown& g) { return fields::toMap(g, Godown::columns(), ctx); });
  put(TallyXmlParser::parseVoucherTypes(text(tally_render::voucherTypes(books))),
      [&](const VoucherType& t) { return fields::toMap(t, VoucherType::columns(), ctx); });
  put(TallyXmlParser::parseEntityUdfs(ledgers, QStringLiteral("LEDGER"), QStringLiteral("ledgers"), co),
      [](const Json& j) { return j; });
  put(TallyXmlParser::parseEntityUdfs(items, QStringLiteral("STOCKITEM"), QStringLiteral("stock_items"), co),
      [](const Json& j) { return j; });
}

BENCHMARK(BM_Vouchers_RawPugixml)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Vouchers_Readers)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Masters_RawPugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Masters_Readers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Masters_OnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vouchers_Paired)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_Masters_Paired)->Unit(benchmark::kMillisecond)->MinTime(2.0);

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::stol(line.substr(n + 1));
  return -1;
}


QByteArray readFileBytes(const char* path);
QList<Voucher> programPath(QByteArray bytes);
bool runChild(const char* self, std::initializer_list<const char*> args);

// The C library's heap in use, in kB (-1 where it cannot be told).
long heapKb() {
#if defined(__GLIBC__)
  const struct mallinfo2 m = mallinfo2();
  return long((m.uordblks + m.hblkhd) / 1024);
#else
  return -1;
#endif
}

// Runs in a fresh process: reads the reply file, then reports how far the resident set grew while the
// readers built the batch's vouchers (the peak, not the end state), and of that how much was the program's
// own code and data paged in from its files; and what the heap held at each step: the parsed reply (its
// document), then what the readers added (the vouchers, and the caches a reading thread keeps). With
// `warmUp`, that small reply is read first, as a sync reads batch after batch: the code is then in memory
// and the thread's caches made, and only what this reply costs is left to count, beside the goal of 2x.
int oneBatch(const char* path, const char* warmUp) {
  if (warmUp) {
    const QByteArray warm = readFileBytes(warmUp);
    if (warm.isEmpty()) return 2;
    programPath(warm);
  }
  QByteArray bytes = readFileBytes(path);
  if (bytes.isEmpty()) return 2;
  const qsizetype size = bytes.size();
  const long before = statusKb("VmRSS:"), fileBefore = statusKb("RssFile:");
  const long heapBefore = heapKb();
  { std::ofstream("/proc/self/clear_refs") << "5"; }  // resets the peak to the current resident set
  // The program's path, which parses the reply a run of vouchers at a time as it reads them; or, with
  // VELMORA_BENCH_WHOLE, the reply read whole and then the readers, the heap read between the steps.
  long heapRead = 0, heapVouchers = 0;
  QList<Voucher> v;
  const bool whole = qEnvironmentVariableIsSet("VELMORA_BENCH_WHOLE");
  if (whole) {
    const TallyReply reply = TallyReply::read(std::move(bytes), QStringLiteral("VoucherBatch"));
    heapRead = heapKb();
    v = TallyXmlParser::parseVouchers(reply);
    heapVouchers = heapKb();
  } else {
    v = programPath(std::move(bytes));
    heapVouchers = heapKb();
  }
  const long peak = statusKb("VmHWM:"), files = statusKb("RssFile:") - fileBefore;
  const double times = double(peak - before) * 1024 / double(size);
  std::printf("one batch%s: %lld vouchers from %lld bytes of XML; resident set %ld kB before reading, peak %ld kB "
              "(growth %ld kB = %.2fx the reply, %ld kB of it the program's files paged in)",
              warmUp ? " after a small one" : ", the first of a fresh process", (long long)v.size(), (long long)size,
              before, peak, peak - before, times, files);
  if (warmUp)
    std::printf(" (goal within 2x): %s", times <= 2.0 ? "met" : "NOT met");
  std::printf("\n");
  if (heapBefore >= 0 && whole)
    std::printf("  heap: the parsed reply %ld kB (%.2fx), then the readers %ld kB (%.2fx)\n", heapRead - heapBefore,
                double(heapRead - heapBefore) * 1024 / double(size), heapVouchers - heapRead,
                double(heapVouchers - heapRead) * 1024 / double(size));
  else if (heapBefore >= 0)  // the reply's bytes are let go inside: what is left is the vouchers and caches
    std::printf("  heap: the vouchers (and what the reading thread keeps) %ld kB (%.2fx)\n",
                heapVouchers - heapBefore + long(size / 1024),
                double(heapVouchers - heapBefore + long(size / 1024)) * 1024 / double(size));
  return 0;
}

// An ordinary batch (150 vouchers) read in a fresh process, and read after a small batch of other vouchers.
// False when either could not be measured.
bool measureOneBatch(const char* self) {
  const std::string stem = "/tmp/velmora_tally_batch_" + std::to_string(::getpid());
  const std::string path = stem + ".xml", warm = stem + ".warm.xml";
  {
    const sample_books::Books books = sample_books::generate(1, sample_books::Size::Large);
    std::ofstream(path, std::ios::binary) << tally_render::voucherBatch(books, 50000, 50150);
    std::ofstream(warm, std::ios::binary) << tally_render::voucherBatch(books, 0, 10);
  }
  const bool first = runChild(self, {"--one-batch", path.c_str()});
  const bool after = runChild(self, {"--one-batch", path.c_str(), warm.c_str()});
  std::remove(path.c_str());
  std::remove(warm.c_str());
  return first && after;
}

// ---- one core ------------------------------------------------------------------------------------

// The readers' time over raw pugixml's for the same inputs, timed side by side as in paired(), for at
// least `seconds`.
// `ms`, when given, gets the two sides' times a round (raw, readers).
// One round's times per pass over the inputs, in ms: the raw parse, the readers (with letting go of what
// they handed on), and that letting go alone.
struct RoundTimes {
  double raw = 0, readers = 0, letGo = 0;
};

template <class Program>
double ratioOver(const std::vector<const std::string*>& inputs, const Program& program, double seconds,
                 RoundTimes* ms = nullptr) {
  SideBySide side;
  using Clock = SideBySide::Clock;
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  int rounds = 0;
  do {
    side.round(inputs, program);
    ++rounds;
  } while (Clock::now() < until);
  if (ms) {
    const auto perRound = [rounds](Clock::duration d) {
      return std::chrono::duration<double, std::milli>(d).count() / rounds;
    };
    *ms = {perRound(side.raw), perRound(side.ours + side.letGo), perRound(side.letGo)};
  }
  return side.raw.count() > 0 ? double((side.ours + side.letGo).count()) / double(side.raw.count()) : 0;
}

// Pins the process to one of the cores it may run on (VELMORA_BENCH_CPU names which; else the last
// allowed), so the readers see one core as a busy PC's would.
int pinToOneCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  int cpu = -1;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cpu = c;
  bool ok = false;
  const int wanted = qEnvironmentVariableIntValue("VELMORA_BENCH_CPU", &ok);
  if (ok && wanted >= 0 && wanted < CPU_SETSIZE && CPU_ISSET(wanted, &allowed)) cpu = wanted;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return ::sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}

// In a fresh process: every book size's voucher replies (150 vouchers each, as the sync asks for them) and
// master replies, three rounds each, min / median / max of the ratio beside the goal.
int oneCore(const char* only = nullptr) {
  const int cpu = pinToOneCore();
  if (cpu < 0) {
    std::printf("one core: could not pin the process to one core\n");
    return 1;
  }
  std::printf("one core (pinned to cpu %d; the readers see %d core): readers' time over a raw pugixml parse, "
              "min / median / max of 3 rounds, goal <= 2.00x\n",
              cpu, TallyXmlParser::replyReaders());
  constexpr double kGoal = 2.0;
  bool allMet = true;
  for (const auto size : {sample_books::Size::Small, sample_books::Size::Medium, sample_books::Size::Large}) {
    const sample_books::Books books = sample_books::generate(1, size);
    const std::vector<std::string> batches = tally_render::voucherBatches(books, 150);
    const std::string ledgers = tally_render::ledgers(books), items = tally_render::stockItems(books);
    std::vector<const std::string*> vouchers;
    for (const std::string& b : batches) vouchers.push_back(&b);
    // As the sync reads a batch (TallyService): the reply's bytes handed over, not copied.
    const auto readVouchers = [](QByteArray bytes, const std::string&) -> std::shared_ptr<void> {
      benchmark::DoNotOptimize(TallyXmlParser::readVouchers(std::move(bytes), QStringLiteral("VoucherBatch")).size());
      return nullptr;  // let go on the clock, as in the runs before
    };
    // As the sync's master steps read a reply (TallyService::ledgersAndUdfs, stockItemsAndUdfs): the
    // masters and their user fields from the one reply's bytes, handed over as the sync hands them; the
    // records and rows handed on as the sync hands them to the uploads, and let go after.
    const auto readMasters = [&ledgers](QByteArray bytes, const std::string& b) -> std::shared_ptr<void> {
      const QString co = QStringLiteral("co");
      if (&b == &ledgers) {
        auto read = std::make_shared<TallyXmlParser::MastersRead<Ledger>>(
            TallyXmlParser::readLedgersAndUdfs(std::move(bytes), QStringLiteral("AllLedgers"), u"ledgers"_s, co));
        benchmark::DoNotOptimize(read->records.size() + read->udfs.size());
        return read;
      }
      auto read = std::make_shared<TallyXmlParser::MastersRead<StockItem>>(TallyXmlParser::readStockItemsAndUdfs(
          std::move(bytes), QStringLiteral("AllStockItems"), u"stock_items"_s, co));
      benchmark::DoNotOptimize(read->records.size() + read->udfs.size());
      return read;
    };
    struct Kind {
      const char* name;
      std::vector<const std::string*> inputs;
      std::function<void(const std::string&)> program;  // or, handed the bytes:
      std::function<std::shared_ptr<void>(QByteArray, const std::string&)> fromBytes;  // what it gives is let go after it
      std::size_t records;
    };
    const Kind kinds[] = {
        {"vouchers", vouchers, {}, readVouchers, books.vouchers.size()},
        {"masters", {&ledgers, &items}, {}, readMasters, books.ledgers.size() + books.stockItems.size()}};
    for (const Kind& k : kinds) {
      if (only && std::strcmp(only, k.name) != 0) continue;
      std::vector<double> r;
      std::vector<RoundTimes> ms(3);
      for (int round = 0; round < 3; ++round)
        r.push_back(k.fromBytes ? ratioOver(k.inputs, k.fromBytes, 1.5, &ms[std::size_t(round)])
                                : ratioOver(k.inputs, k.program, 1.5, &ms[std::size_t(round)]));
      std::sort(r.begin(), r.end());
      std::sort(ms.begin(), ms.end(), [](const auto& a, const auto& b) { return a.readers / a.raw < b.readers / b.raw; });
      const bool met = r[1] <= kGoal;
      allMet = allMet && met;
      std::printf("  %-6s %-8s %6zu records in %3zu replies: %.2fx / %.2fx / %.2fx  (goal <= %.2fx): %s\n",
                  sample_books::sizeName(size), k.name, k.records, k.inputs.size(), r[0], r[1], r[2], kGoal,
                  met ? "met" : "NOT met");
      // The two times apart: the raw parse's own speed moves with the build, and the ratio with it.
      std::printf("  %-6s %-8s median round: raw pugixml %.2f ms, readers %.2f ms", sample_books::sizeName(size),
                  k.name, ms[1].raw, ms[1].readers);
      if (ms[1].letGo > 0) std::printf(" (of which letting go of the records %.2f ms)", ms[1].letGo);
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  std::printf("one core, every book size: %s\n", allMet ? "met" : "NOT met");
  return 0;
}

// ---- every field the readers give ---------------------------------------------------------------

// One record's fields on one line, each ended by "|": text quoted, a missing value as null.
class FieldLine {
 public:
  explicit FieldLine(std::ostream& out) : out_(out) {}
  template <class... V>
  void line(const char* kind, const V&... v) {
    out_ << kind << ' ';
    (put(v), ...);
    out_ << '\n';
  }

 private:
  void put(const QString& t) { out_ << '"' << t.toStdString() << "\"|"; }
  void put(double d) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g|", d);
    out_ << b;
  }
  void put(qint64 v) { out_ << v << '|'; }
  void put(bool b) { out_ << (b ? "T|" : "F|"); }
  template <class T>
  void put(const std::optional<T>& v) {
    if (v)
      put(*v);
    else
      out_ << "null|";
  }
  std::ostream& out_;
};

void dumpVoucherFields(FieldLine& w, const Voucher& v) {
  w.line("V", v.voucherGuid, v.masterId, v.alterId, v.voucherKey, v.voucherRetainKey, v.date, v.effectiveDate,
         v.voucherType, v.voucherNumber, v.voucherNumberSeries, v.persistedView, v.partyLedgerName, v.partyPincode,
         v.partyGstin, v.consigneeLedgerName, v.consigneePincode, v.consigneeGstin, v.consigneeStateName,
         v.consigneePlace, v.dispatchFromName, v.dispatchFromPincode, v.dispatchFromPlace, v.dispatchFromStateName,
         v.consignorGstin, v.isDeliverySameConsignee, v.isDispatchSameConsignor, v.isEwayBillApplicable, v.amount,
         v.totalAmount, v.discount, v.gstRegistrationType, v.placeOfSupply, v.stateName, v.countryOfResidence,
         v.eWayBillNo, v.eWayBillDate, v.narration, v.reference, v.isDeleted, v.isCancelled, v.isInvoice,
         v.isOptional, v.hasDiscounts, v.isDeemedPositive);
  for (const LedgerEntry& e : v.ledgerEntries) {
    w.line(" L", e.ledgerName, e.amount, e.isPartyLedger, e.isDeemedPositive, e.billName, e.billAmount, e.billDate,
           e.billType, e.instrumentNumber, e.instrumentDate, e.transactionType, e.costCenterName, e.costCenterAmount);
    for (const BillAllocation& a : e.billAllocations)
      w.line("  B", a.billName, a.billAmount, a.billDate, a.billType, a.billCreditPeriod);
  }
  for (const InventoryEntry& e : v.inventoryEntries) {
    w.line(" I", e.stockItemName, e.rate, e.amount, e.actualQty, e.billedQty, e.discount, e.discountPercent,
           e.gstRate, e.cgstAmount, e.sgstAmount, e.igstAmount, e.cessAmount, e.hsnCode, e.hsnDescription, e.unit,
           e.alternateUnit, e.trackingNumber, e.orderNumber, e.indentNumber, e.isDeemedPositive);
    for (const BatchAllocation& a : e.batchAllocations)
      w.line("  A", a.godownName, a.batchName, a.amount, a.actualQty, a.billedQty, a.trackingNumber, a.batchId,
             a.mfgDate, a.expiryDate, a.batchRate, a.destinationGodownName, a.orderNumber, a.orderDueDate,
             a.isDeemedPositive);
  }
  for (const UdfValue& u : v.udfValues) w.line(" U", u.parentTable, u.udfName, u.udfValue, u.udfIndex, u.valueSeq);
}

int dumpReaders(const char* file) {
  std::ofstream out(file, std::ios::binary);
  if (!out) return 2;
  FieldLine w(out);
  const auto read = [](const std::string& b, qsizetype recordsFrom = TallyReply::kRecordsFrom) {
    return TallyReply::read(QByteArray(b.data(), qsizetype(b.size())), QStringLiteral("Dump"), recordsFrom);
  };
  const QString co = QStringLiteral("dump");
  const auto bytesOf = [](const std::string& b) { return QByteArray(b.data(), qsizetype(b.size())); };
  for (const auto size : {sample_books::Size::Small, sample_books::Size::Medium, sample_books::Size::Large}) {
    const sample_books::Books books = sample_books::generate(1, size);
    out << "== " << sample_books::sizeName(size) << " replies of 150\n";
    int readers = 1;
    for (const std::string& b : tally_render::voucherBatches(books, 150)) {
      const QByteArray bytes(b.data(), qsizetype(b.size()));
      for (const Voucher& v : TallyXmlParser::readVouchers(bytes, QStringLiteral("Dump"), readers))
        dumpVoucherFields(w, v);
      readers = readers == 1 ? 4 : 1;
    }
    const std::string big = tally_render::voucherBatch(books, 0, std::min<std::size_t>(books.vouchers.size(), 5000));
    out << "== by records\n";
    for (const Voucher& v : TallyXmlParser::parseVouchers(read(big, 1024), 1)) dumpVoucherFields(w, v);
    out << "== as one document\n";
    for (const Voucher& v : TallyXmlParser::parseVouchers(read(big, std::numeric_limits<qsizetype>::max()), 4))
      dumpVoucherFields(w, v);
    const std::string ledgers = tally_render::ledgers(books), items = tally_render::stockItems(books);
    for (const qsizetype from : {TallyReply::kRecordsFrom, qsizetype(1024)})
      for (const int n : {1, 4}) {
        out << "== masters, " << n << " readers" << (from == 1024 ? ", by records" : "") << '\n';
        // Read whole, from the bytes as the sync reads them (in one pass over the text where it can).
        const QList<Ledger> ls =
            from == 1024 ? TallyXmlParser::parseLedgers(read(ledgers, from), n)
                         : TallyXmlParser::readLedgersAndUdfs(bytesOf(ledgers), u"Dump"_s, u"ledgers"_s, co, n).records;
        for (const Ledger& l : ls) out << l.toJson().dump() << '\n';
        const QList<StockItem> is =
            from == 1024
                ? TallyXmlParser::parseStockItems(read(items, from), n)
                : TallyXmlParser::readStockItemsAndUdfs(bytesOf(items), u"Dump"_s, u"stock_items"_s, co, n).records;
        for (const StockItem& i : is) out << i.toJson().dump() << '\n';
      }
    for (const Group& g : TallyXmlParser::parseGroups(read(tally_render::groups(books)), co))
      out << g.toMap().dump() << '\n';
    // The masters' user fields as the sync reads them with the masters, on one thread (in one pass over
    // the text); VELMORA_BENCH_DOCUMENT_UDFS=1: from the reply's document, as before.
    const bool fromDocument = qEnvironmentVariableIntValue("VELMORA_BENCH_DOCUMENT_UDFS") == 1;
    const auto put = [&out](const QList<Json>& fromDoc, const JsonRows& sent) {
      for (const Json& j : fromDoc) out << j.dump() << '\n';
      for (std::size_t i = 0; i < sent.size(); ++i) out << sent.row(i) << '\n';
    };
    if (fromDocument) {
      put(TallyXmlParser::parseEntityUdfs(read(ledgers), u"LEDGER"_s, u"ledgers"_s, co), {});
      put(TallyXmlParser::parseEntityUdfs(read(items), u"STOCKITEM"_s, u"stock_items"_s, co), {});
    } else {
      put({}, TallyXmlParser::readLedgersAndUdfs(bytesOf(ledgers), u"Dump"_s, u"ledgers"_s, co, 1).udfs);
      put({}, TallyXmlParser::readStockItemsAndUdfs(bytesOf(items), u"Dump"_s, u"stock_items"_s, co, 1).udfs);
    }
  }
  return out ? 0 : 1;
}

// ---- one big reply ------------------------------------------------------------------------------

constexpr std::size_t kBigVouchers = 43000;
using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

QByteArray readFileBytes(const char* path) {
  QFile f(QString::fromLocal8Bit(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// The upload rows of what the readers gave, so two builds' answers compare byte for byte.
void dumpVouchers(const QList<Voucher>& vouchers, const char* suffix = "") {
  const QByteArray file = qgetenv("VELMORA_BENCH_DUMP") + suffix;
  if (file.size() == qsizetype(std::strlen(suffix))) return;
  FakeClock fixed;  // rows carry their build time: a fixed one keeps two runs' dumps byte for byte alike
  ::Clock::setInstance(&fixed);
  SyncRows::VoucherRows rows;
  for (const Voucher& v : vouchers) SyncRows::appendVoucher(v, QStringLiteral("dump"), rows);
  std::ofstream out(file.toStdString(), std::ios::binary);
  for (const Json* list : {&rows.vouchers, &rows.ledgerEntries, &rows.inventoryEntries, &rows.batchAllocations,
                           &rows.billAllocations, &rows.udfValues})
    out << list->dump(1) << '\n';
  ::Clock::setInstance(nullptr);
}

// What the client and the readers do with a voucher reply's bytes, as the program does it.
QList<Voucher> programPath(QByteArray bytes) {
  return TallyXmlParser::readVouchers(std::move(bytes), QStringLiteral("VoucherBatch"));
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// In a fresh process: the reply file through `how` ("path" or "raw"), its time and how far the resident set grew.
int bigReplyChild(const char* how, const char* path) {
  QByteArray bytes = readFileBytes(path);
  const qsizetype size = bytes.size();
  const long before = statusKb("VmRSS:");
  resetPeak();
  const auto t0 = Clock::now();
  std::size_t records = 0;
  if (std::strcmp(how, "raw") == 0) {
    pugi::xml_document doc;
    doc.load_buffer(bytes.constData(), std::size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata_single,
                    pugi::encoding_utf8);
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) ++records;
  } else {
    QList<Voucher> v = programPath(std::move(bytes));
    records = std::size_t(v.size());
    const double ms = msSince(t0);
    const long peak = statusKb("VmHWM:");
    std::printf("%-22s %8.0f ms  peak growth %7.1f MB (%.2fx the reply's %.1f MB)  %zu vouchers\n",
                "program path (bytes)", ms, double(peak - before) / 1024, double(peak - before) * 1024 / double(size),
                double(size) / 1e6, records);
    std::fflush(stdout);
    dumpVouchers(v);
    if (qEnvironmentVariableIsSet("VELMORA_BENCH_DUMP")) {
      // The same reply read as one document, so by several readers at once: its dump must be the same.
      v = QList<Voucher>();
      const TallyReply whole =
          TallyReply::read(readFileBytes(path), QStringLiteral("VoucherBatch"), std::numeric_limits<qsizetype>::max());
      dumpVouchers(TallyXmlParser::parseVouchers(whole), ".whole");
    }
    return 0;
  }
  const double ms = msSince(t0);
  const long peak = statusKb("VmHWM:");
  std::printf("%-22s %8.0f ms  peak growth %7.1f MB (%.2fx the reply's %.1f MB)\n", "raw pugixml parse", ms,
              double(peak - before) / 1024, double(peak - before) * 1024 / double(size), double(size) / 1e6);
  return 0;
}

// The client's fetch of a voucher batch and the readers over its reply, as the sync does them.
QCoro::Task<QList<Voucher>> httpPath(TallyService& service, QString company, QString from, QString to,
                                     QStringList guids) {
  const TallyReply reply = co_await service.fetchVoucherBatchReply(company, from, to, guids);
  co_return TallyXmlParser::parseVouchers(reply);
}

// In a fresh process: fetches the big reply from the stand-in at `port` through the client and reads it.
int httpChild(const char* port, const char* guidFile) {
  int argc = 1;
  char name[] = "bench_tally_parse";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  MemoryPreferencesStore prefs;
  MemorySecureStore secure;
  ScopedPreferences scopedPrefs(prefs);
  ScopedSecureStore scopedSecure(secure);
  prefs.setValue(AppConfig::kTallyUrlKey, QStringLiteral("http://127.0.0.1:%1").arg(QLatin1String(port)));
  prefs.setValue(AppConfig::kExtractionModeKey, QStringLiteral("live"));
  waitForTask(AppConfig::load());
  const QStringList lines = QString::fromUtf8(readFileBytes(guidFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (lines.size() < 5) return 2;
  const QString company = lines[0], from = lines[1], to = lines[2];
  const double replyBytes = lines[3].toDouble();
  const QStringList guids = lines.mid(4);
  TallyService service;
  const long before = statusKb("VmRSS:");
  resetPeak();
  const auto t0 = Clock::now();
  QList<Voucher> vouchers;
  try {
    vouchers = waitForTask(httpPath(service, company, from, to, guids));
  } catch (const std::exception& e) {
    std::printf("over HTTP: the %.1f MB reply could not be fetched and read, so this case did not run: %s\n",
                replyBytes / 1e6, qPrintable(errorText(e)));
    return 1;
  }
  const double ms = msSince(t0);
  const long peak = statusKb("VmHWM:");
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const double ratio = double(peak) * 1024 / replyBytes;
  std::printf("over HTTP: %lld vouchers from a %.1f MB reply in %.0f ms; process peak %.1f MB = %.2fx the reply "
              "(resident %.1f MB before the request; growth %.2fx the reply; maxrss %.1f MB)\n",
              (long long)vouchers.size(), replyBytes / 1e6, ms, double(peak) / 1024, ratio, double(before) / 1024,
              double(peak - before) * 1024 / replyBytes, double(usage.ru_maxrss) / 1024);
  std::printf("peak memory over HTTP %.2fx the reply's size (goal within 2x): %s\n", ratio,
              ratio <= 2.0 ? "met" : "NOT met");
  return 0;
}

// Runs one leg in a fresh process; false, said on the output, when it did not end with 0 (its case did
// not run, or ran only in part).
bool runChild(const char* self, std::initializer_list<const char*> args) {
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(self)};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    ::execv(self, argv.data());
    std::_Exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
    std::printf("could not run the leg %s in a process of its own\n", *args.begin());
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::string leg;
  for (const char* a : args) leg += std::string(leg.empty() ? "" : " ") + a;
  if (WIFSIGNALED(status))
    std::printf("the leg %s was ended by signal %d: its figures above are missing or partial\n", leg.c_str(),
                WTERMSIG(status));
  else
    std::printf("the leg %s ended with code %d: its figures above are missing or partial\n", leg.c_str(),
                WEXITSTATUS(status));
  std::fflush(stdout);
  return false;
}

// Whether something accepts connections on the loopback port.
bool loopbackPortOpen(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool open = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return open;
}

int bigReply(const char* self) {
  const std::string stem = "/tmp/velmora_tally_big_" + std::to_string(::getpid());
  const std::string replyPath = stem + ".xml", guidPath = stem + ".guids";
  {
    const sample_books::Books books = sample_books::generate(1, sample_books::Size::Large);
    const std::size_t n = std::min(kBigVouchers, books.vouchers.size());
    const std::string reply = tally_render::voucherBatch(books, 0, n);
    std::ofstream(replyPath, std::ios::binary) << reply;
    std::ofstream g(guidPath, std::ios::binary);
    g << books.company.name << '\n' << books.vouchers.front().date << '\n' << books.vouchers[n - 1].date << '\n'
      << reply.size() << '\n';
    for (std::size_t i = 0; i < n; ++i) g << books.vouchers[i].guid << '\n';
  }
  bool ran = runChild(self, {"--big-child", "raw", replyPath.c_str()});
  ran = runChild(self, {"--big-child", "path", replyPath.c_str()}) && ran;
  std::remove(replyPath.c_str());

  // The stand-in serves the large books from its own process, so its memory is not the program's.
  std::string dir(self);
  char exe[4096] = {};
  const ssize_t len = ::readlink(self, exe, sizeof exe - 1);
  if (len > 0) dir.assign(exe, std::size_t(len));
  dir = dir.substr(0, dir.rfind('/'));
  const std::string standinExe = dir + "/tally_standin";
  const std::string port = std::to_string(20000 + ::getpid() % 20000);
  const pid_t server = ::fork();
  if (server == 0) {
    ::execl(standinExe.c_str(), standinExe.c_str(), "--size", "large", "--port", port.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  // The stand-in generates the large books before it listens.
  bool listening = false;
  int status = 0;
  bool serverEnded = false;
  for (int waited = 0; waited < 1200 && !listening; ++waited) {
    if (server < 0 || ::waitpid(server, &status, WNOHANG) == server) {
      serverEnded = true;
      break;
    }
    listening = loopbackPortOpen(std::stoi(port));
    if (!listening) ::usleep(100'000);
  }
  if (listening) {
    ran = runChild(self, {"--http-child", port.c_str(), guidPath.c_str()}) && ran;
  } else {
    std::printf("over HTTP: the Tally stand-in (%s) %s, so this case did not run\n", standinExe.c_str(),
                serverEnded ? "ended before it listened" : "did not listen within 2 minutes");
    ran = false;
  }
  if (server > 0 && !serverEnded) {
    ::kill(server, SIGTERM);
    ::waitpid(server, &status, 0);
  }
  std::remove(guidPath.c_str());
  return ran ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--one-batch") == 0)
    return oneBatch(argv[2], argc == 4 ? argv[3] : nullptr);
  if (argc == 4 && std::strcmp(argv[1], "--big-child") == 0) return bigReplyChild(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "--http-child") == 0) return httpChild(argv[2], argv[3]);
  if (argc == 2 && std::strcmp(argv[1], "--big-reply") == 0) return bigReply("/proc/self/exe");
  if (argc == 2 && std::strcmp(argv[1], "--one-core") == 0) return oneCore();
  if (argc == 3 && std::strcmp(argv[1], "--one-core") == 0) return oneCore(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--dump-readers") == 0) return dumpReaders(argv[2]);
  if (const QByteArray dump = qgetenv("VELMORA_BENCH_DUMP"); !dump.isEmpty()) {
    dumpMasters(dump.constData());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  corpus();
  std::printf("books: %zu vouchers in %zu batches, %.1f MB of voucher XML\n", corpus().vouchers,
              corpus().batches.size(), double(corpus().voucherBytes) / 1e6);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bool ran = true;
  if (!qEnvironmentVariableIsSet("VELMORA_BENCH_NO_ONE_CORE")) ran = runChild("/proc/self/exe", {"--one-core"});
  if (!qEnvironmentVariableIsSet("VELMORA_BENCH_NO_PEAK")) ran = measureOneBatch("/proc/self/exe") && ran;
  return ran ? 0 : 1;
}
