// The generated year through the whole correction pipeline and decision surface, each stage timed, and the
// single-voucher pair evidence at growing bills x vouchers (every open bill read against every pool voucher,
// the family's worst case).
// Goal: the whole run under 2.5 s on one thread, 8,000 identical bills of one supplier under 1 s; pair
// evidence no faster-growing than bills x vouchers.
// Growth (run first; GST_CASES_GROWTH=0 leaves it out): years of 60k, 120k, 250k, 500k and 1M portal documents,
// the books two thirds of them, whose suppliers are as dense at every size: blocks of 200 suppliers filing
// 10,000 documents between them with the same long tail, names alike only within a block. Each size prints its
// cases, candidate pairs (an open bill and a free pool voucher of the same supplier), time per case and per open
// bill and its peak; goal: the whole year at most 2.2x per doubling at every step, peak memory linear.
// GST_CASES_STAGES=1 prints each stage's time at every size and its growth per doubling (sides_books is the books
// half of sides); GST_CASES_DUMP=<prefix> writes every output, for two builds to be compared byte for byte.
// Latest (4 Jan 2027; one core of a shared 15-core machine at load 20-25, 3 runs by turns with the day's start,
// min / median / max): whole year per doubling 60k->120k 2.20 / 2.20 / 2.22, ->250k 2.15 / 2.29 / 2.35, ->500k
// 2.05 / 2.09 / 2.18, ->1M 2.24 / 2.27 / 2.34x (start 2.27 / 2.29 / 2.37, 2.01 / 2.08 / 2.17, 2.20 / 2.22 / 2.39,
// 2.15 / 2.34 / 2.45x): NOT met, 500k->1M over in every run. Whole 1M 8.53 / 8.89 / 9.12 s (start 9.12 / 9.31 /
// 9.34), 500k 3.76 / 3.90 / 3.97 s (3.82 / 3.98 / 4.24); cases 16 / 47 / 137 / 421 / 1,433; peak 1.94-2.02x a
// doubling, met. A step moves by 0.1-0.3x from run to run on this machine, and no stage holds the growth: what
// grows past 2.2x is a dozen passes, each reading a list or table of the whole year at random (the join's keys and
// rows, the sides, the single-voucher search, whose cases grow 3.4x a doubling with the vouchers without a GSTIN).
// What made the difference: reading a record once and in its own order rather than through a table
// of the year at random (the portal side's keys sorted by hash; the books side's GSTIN numbers, number hashes,
// dates and value keys taken in its first pass, so its bills' pass reads no rows, and its dated bills in one
// counted list: sides at 1M 1.24 -> 1.02 s); grouping by counting and sorting in place of a hash table of every
// open bill (the same-day groups: one voucher for many bills 177 -> 124 ms at 1M); reading bills' sums in the
// bills' order, not largest first (tax in the books 92 -> 36 ms); walking a sorted index once for bills read in
// rising value (found in books 149 -> 130 ms); gating the single-voucher search by name and tax before its texts;
// numbering an already upper-case GSTIN as written (the join's keys 455 -> 381 ms). Tried without gain: huge pages
// (20-60% slower), sizing tables up front, asking for slots further ahead, packing key slots.
// Later (4 Jan 2027, afternoon; one core at load 8-15, 11 rounds by turns with the morning's code, min / median /
// max): whole year per doubling 60k->120k 2.13 / 2.32 / 2.88, ->250k 1.68 / 2.21 / 2.34, ->500k 2.00 / 2.19 / 2.43,
// ->1M 1.93 / 2.13 / 2.44x (morning's 1.96 / 2.16 / 2.44, 1.93 / 2.23 / 2.59, 1.95 / 2.25 / 2.48, 1.96 / 2.25 /
// 2.34x): NOT met, no run of either met every step. Whole 1M 7.93 / 8.72 / 9.44 s (8.06 / 9.01 / 10.13), 500k 3.57 /
// 4.11 / 4.55 s (3.75 / 4.12 / 4.46); peak 1.94-2.02x a doubling, met. Where the last step's excess lies: the
// thread's user time grows 2.33-2.53x there and its page faults 2.05x (182k -> 373k), at 1.6-2.8 us a fault on
// this virtual machine (0.3-0.4 s of kernel time at 500k, 0.6-1.0 s at 1M as the machine's free memory moves). No
// stage holds it: each pass that reads a year-wide table at random grows 2.5-3.5x there (the text numbering of
// the matcher's preparation and the sides 3.3x), the 1M year's tables lying past the 32 MB L3 the other cores
// share and spread over 4 KB pages: cache- and TLB-bound, and a step moves by up to 0.5x between runs. Node
// tables keyed by text compared a text on every probe (the single-voucher search's PANs, months and names, the
// second-filing search's GSTINs, the bill tables' GSTIN keys; 2.7-3.5x a doubling): now flat tables of tagged
// slots (with the first of them, text compares and probes 6.9% -> 4.6% of the 1M run's samples).
// Evening (4 Jan 2027; one core at load 8-13): each growth year now runs three times and is read by its best run
// (each run after the last one's freed memory went back to the system, so it faults its year in as the first did;
// the peak is the first run's). Whole year per doubling, best of 3, 10 runs: 60k->120k 2.11 / 2.18 / 2.27, ->250k
// 2.07 / 2.25 / 2.47, ->500k 2.09 / 2.25 / 2.50, ->1M 2.03 / 2.23 / 2.45x (one run a size, 6 runs: 1.88 / 2.23 /
// 2.33, 2.15 / 2.25 / 2.30, 1.94 / 2.17 / 2.49, 2.21 / 2.42 / 2.67x): NOT met in any run; peak 1.94-2.02x, met.
// The best of three narrows the last step but not the others: a disturbance on this machine lasts longer than a
// run. Tried without gain: the join's rows advised as huge pages (1M 9.37 / 9.59 / 10.85 s, last step 2.18 / 2.22
// / 2.27x); the whole heap in huge pages (glibc.malloc.hugetlb=1, a diagnostic) makes 60k-500k 10-15% faster but
// not 1M, where huge pages must be compacted out of a machine with 1 GB free (last step 2.60x); flat tables for
// the consolidated invoices' GSTIN and name numbers (identical dumps; the stage at 1M 263-283 -> 239-269 ms, the
// whole year within the noise). From 250k on, page faults grow 1.97-2.05x a doubling in every stage that makes
// many: not where the excess is.
// Night (4 Jan 2027; one core at load 3-7, 5 rounds by turns with the evening's code, best of 3 a size): whole
// year per doubling 60k->120k 2.19 / 2.29 / 2.38, ->250k 2.10 / 2.26 / 2.39, ->500k 2.25 / 2.32 / 2.51, ->1M 1.99 /
// 2.15 / 2.37x (evening's 1.99 / 2.22 / 2.36, 2.02 / 2.25 / 2.29, 2.03 / 2.22 / 2.36, 1.83 / 2.17 / 2.52x): NOT met
// in any run of either; 1M 7.80 / 8.47 / 10.06 s (7.96 / 8.66 / 9.83), 500k 3.66 / 4.15 / 4.68 s (3.57 / 4.09 /
// 4.34); peak 1.95-2.02x, met. The passes still past 2.2x at the last step in every round read candidates of every
// supplier: the single-voucher search 2.4-2.6x (its reads 3.9k -> 15.9k and its no-GSTIN text matches 22k -> 167k
// from 500k to 1M), many bills for one voucher 2.4-2.5x, payment evidence 2.5-2.7x, found in books 2.4-2.9x,
// merged invoices 2.4-2.5x: a larger year's pool holds more vouchers near any bill's value or GST, so their work
// per bill grows with the year. Made: the open bills' facts laid out again in value order once found in books puts
// them in it, so the later stages read them front to back (repeated bill at 1M 124 -> 79 ms, wrong amount 173 ->
// 128 ms; the move itself ~45 ms inside found in books); found in books reading the bills' money in their own
// order; payment evidence reading a supplier's name once and a bill's number and key only once a voucher is
// plausibly its supplier's; the single-voucher search's text indices found by their hash's top bits (one short
// run, not a search of the whole list). Identical dumps at every size. Tried without gain: the books' numbers in
// texts of their own in the year made here (they share the portal's, so they lie in the portal's order): the join
// then grows 2.04x at the last step (2.27x) and its keys 2.00x (2.42x), but the freed portal copies leave holes the
// later stages' rows are made in (same bill at 500k 64 -> 126 ms, merged invoices 97 -> 157 ms): no net gain.
// Late night (4 Jan 2027; one core at load 4-7, 5 rounds, each run beside one of the night's code on a
// neighbouring core, cores swapped each round, best of 3 a size): whole year per doubling 60k->120k 2.23 / 2.27 /
// 2.28, ->250k 2.02 / 2.22 / 2.28, ->500k 2.13 / 2.20 / 2.33, ->1M 2.08 / 2.20 / 2.23x (the night's beside it 1.91 /
// 2.19 / 2.34, 2.22 / 2.25 / 2.28, 2.14 / 2.20 / 2.37, 2.01 / 2.17 / 2.29x): NOT met in any run of either; 1M 6.57 /
// 6.63 / 7.15 s (6.57 / 6.91 / 7.07), 500k 2.99 / 3.07 / 3.24 s (3.01 / 3.17 / 3.39); peak 1.93-2.02x, met. Counted
// from 500k to 1M in the passes that read candidates of every supplier: many bills for one voucher read 5.9k ->
// 16.4k vouchers against crowded suppliers' bills, 115 -> 168 of them possibly the supplier's; payment evidence
// 3.9k -> 14.9k vouchers near a bill's total, 82 -> 173 plausibly its supplier's; found in books visits 37k -> 148k
// vouchers near a bill's value and accepts 1.8k -> 6.9k, every one agreeing on GST and date agreeing on the name
// too (nothing to key on); merged invoices reads only its GSTIN's vouchers (409k -> 823k, 2.0x). Made: many bills
// reading a voucher against a supplier's bills only once its party could be that supplier's, each name's parts
// read once (the stage at 1M 302 -> 267 ms, last step 2.45 -> 2.31x); payment evidence reading names' parts once
// for bills and vouchers alike, a voucher's reference only once it is plausible (115 -> 97 ms, 2.56 -> 2.32x);
// repeated bill numbering its groups from the bills fitting two or three vouchers, where a table of every open
// bill was read at random (50 -> 20 ms, 2.38 -> 2.25x); found in books walking its bills' money laid out in value
// order (the pass 84-100 -> 66-73 ms; the stage, with the open bills' layout after it, 134 -> 122 ms); merged
// invoices passing over a bill with fewer than two of its GSTIN's vouchers within 45 days before its name is read
// (203 -> 167 ms). Identical dumps at every size. Tried without gain: the claimed vouchers' correction rows made
// with their rows and texts asked for ahead (52 -> 49 ms); names' sketches (letters, words folded in 64 bits)
// ruling pairs out before the names' parts in payment evidence (97 -> 110 ms); payment evidence reading a bill's
// amounts in one walk of its members (90 -> 115 ms). Still past 2.2x there: the crowded suppliers' band, its plan
// and walk about 25 -> 93 ms, since the band's tops are the largest reach of every supplier's vouchers and more of a
// supplier's bills fall under them as the pool grows; no test of the voucher's party narrows them short of reading
// every party against every crowded supplier.
// Single-voucher search (4 Jan 2027, late; one core at load 3-5, 6 runs, best of 3 a size): whole year per
// doubling 60k->120k 2.24 / 2.29 / 2.33, ->250k 2.15 / 2.18 / 2.26, ->500k 2.18 / 2.26 / 2.36, ->1M 2.09 / 2.22 /
// 2.41x: NOT met in any run; 500k 3.09 / 3.20 / 3.26 s, 1M 6.67 / 7.03 / 7.69 s. The search at 500k 231 / 243 /
// 264 ms, 1M 548 / 595 / 776 ms (2.30 / 2.41 / 2.68x a doubling). Counted from 500k to 1M: bills 197k -> 393k,
// vouchers read 3.9k -> 15.9k (other PANs' 3.3k -> 13.5k, none passing; without a GSTIN 0.55k -> 2.4k, passing
// 326 -> 1,240, each of the bill's own block): the pool keeps 20 -> 53 vouchers without a GSTIN, those the
// no-GSTIN pairing leaves as their numbers recur among more suppliers' rows (it pairs a number one row of the
// year holds alone), each read by its block's bills of that number; no-GSTIN text matches 25.7k -> 188k, of
// which 0.6k -> 2.1k of names of the bill's own block.
// Timed inside (16 runs, medians): reading the bills 109 -> 231 ms, the own PAN's days and texts 30 -> 83 ms, the
// no-GSTIN texts 34 -> 120 ms (3.5x; their name tests 18 -> 100 ms, the bill's supplier read for 12.9k -> 94.9k
// bills), the rest 2.0-2.5x. Tried, identical dumps at every size, none faster beyond the noise, so left out: the
// no-GSTIN texts filed by classes of their names that any agreeing name shares (equal letters, rarest words as a
// prefix filter, common-word classes for names alike only by spelling): name tests 188k -> 2.1k at 1M, but the
// bill's classes need its name as the tests did, and the section took as long; other PANs found by their number
// and total (reads 13.5k -> 0, but two searches a total: slower); the name test kept per pair of names (two
// thirds of the pairs met once); only the lengths of references a first five starts probed; the totals list
// carrying each voucher's day and PAN.
// Later still (4 Jan 2027; one core at load 4-8, 5 rounds, each run beside one of the late night's code on a
// neighbouring core, cores swapped each round, best of 3 a size): whole year per doubling 60k->120k 2.13 / 2.25 /
// 2.28, ->250k 2.11 / 2.21 / 2.39, ->500k 2.18 / 2.21 / 2.25, ->1M 2.09 / 2.21 / 2.41x (the late night's beside it
// 2.14 / 2.22 / 2.31, 2.10 / 2.22 / 2.38, 2.06 / 2.08 / 2.34, 2.25 / 2.35 / 2.57x): NOT met in any run of either;
// 1M 6.72 / 7.07 / 7.40 s (7.26 / 7.46 / 8.26), 500k 3.00 / 3.22 / 3.37 s (3.08 / 3.19 / 3.34). Made: same bill's
// window indices laid out flat, one over every key's vouchers and one over every number's, a key of one voucher
// reading no number (the stage at 500k 49-66 -> 16-22 ms, at 1M 121-156 -> 39-48 ms); many bills for one voucher
// keeping a group's identity readings by party in a list cleared after it, where a table of every group and party
// met was read at random, so a crowded group's plan counts a voucher read whole at 64 steps of its band's walk,
// not 192 (500k 118-128 -> 91-101 ms, 1M 281-301 -> 211-240 ms; still 2.2-2.5x at the last step). Identical dumps
// at every size. The crowded band's vouchers by party were not made: the parties plausible for a supplier include
// names within a fuzzy ratio of its own, which no key finds, and reading every party against every banded group is
// 3M pairs at 500k and 18M at 1M (about 450 and 1,300 groups, 7k and 14k parties). At 60k->120k the passes past
// 2.2x are small ones: dedupe 14 -> 41 ms (2.5-2.7x), the credit notes without a GSTIN 0.1 -> 2 ms, the pool and
// one voucher for many bills 2.4-2.8x (5 -> 12-13 ms and 3 -> 7-8 ms).
// Quiet machine (5 Jan 2027; load 1-2, 4 runs one after another, best of 3 a size): whole year per doubling
// 60k->120k 1.79 / 2.16 / 2.18 / 2.34, ->250k 2.16 / 2.16 / 2.19 / 2.19, ->500k 2.12 / 2.22 / 2.19 / 2.28, ->1M
// 2.03 / 2.12 / 2.40 / 2.12x: met in the first run only. Single-voucher candidates 25 / 81 / 330 / 1,239 from 120k
// to 1M, each a voucher without a GSTIN against a bill of its own block; giving each block its own INV and GST
// series (a diagnostic) made more, 84 / 136 / 852 / 2,013, the series' shared prefix reading as a near reference.
// The work is linear: under callgrind (--toggle-collect='*runYearOnce*', GST_CASES_YEARS for the sizes) the
// year's instructions grow 2.02x a doubling at each step from 60k to 500k (2.37G, 4.78G, 10.03G, 20.26G), so
// what the time adds past that is the larger years' memory (a join row is 464 bytes: 60k years' rows alone
// fill the 32 MB L3).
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
#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// GST_CASES_REPEAT=<n> (1 to 20): times each growth year runs; 3 by default.
int growthRepeats() {
  const char* n = std::getenv("GST_CASES_REPEAT");
  return n && *n ? std::clamp(std::atoi(n), 1, 20) : 3;
}

// The whole year's growth: evenly dense years from 60k to 1M portal documents (books two thirds of them), each
// run several times and read by its best time, since one disturbed run on a shared machine moves a step by up to
// 0.5x; smallest first so a larger year's freed memory does not count in a smaller one's peak. Prints each size's
// counts, every run's time and the growth per doubling beside its goal; false when a year could not be run.
bool growthSeries() {
  struct Size {
    int portal, books;
  };
  const std::vector<Size> sizes{{60000, 40000}, {120000, 80000}, {250000, 166667}, {500000, 333333}, {1000000, 666667}};
  const int repeats = growthRepeats();
  std::vector<YearFigures> runs;
  std::printf("GST growth: evenly dense years (%d suppliers to every %d portal documents, the same long tail in each block), "
              "best of %d runs\n",
              kBlockSuppliers, kBlockDocs, repeats);
  std::printf("%9s %8s %7s %10s %9s %10s %9s %12s %8s  %s\n", "portal", "books", "cases", "cand.pairs", "open", "best ms", "us/case",
              "us/open bill", "peak MB", "every run ms");
  for (const Size& z : sizes) {
    const Year y = generate(z.portal, z.books, yearSeed() + unsigned(z.portal), Spread::evenlyDense);
    std::string every;
    YearFigures best;
    for (int k = 0; k < repeats; ++k) {
      // Each run starts as the first did: what the last one freed goes back to the system, to be faulted in again.
#ifdef __GLIBC__
      malloc_trim(0);
#endif
      YearFigures f = runYearOnce(y, "growth" + std::to_string(z.portal));
      if (f.totalMs <= 0 || f.open == 0) {
        std::fprintf(stderr, "the %d-document year did not run\n", z.portal);
        return false;
      }
      char ms[32];
      std::snprintf(ms, sizeof ms, "%s%.1f", k ? " " : "", f.totalMs);
      every += ms;
      // The peak is the first run's, read before anything of the year has been freed and kept.
      if (k == 0)
        best = std::move(f);
      else if (f.totalMs < best.totalMs) {
        best.totalMs = f.totalMs;
        best.stages = std::move(f.stages);
      }
    }
    runs.push_back(std::move(best));
    const YearFigures& f = runs.back();
    std::printf("%9d %8d %7zu %10zu %9zu %10.1f %9.2f %12.3f %8.0f  %s\n", z.portal, z.books, f.cases, f.candidatePairs, f.open,
                f.totalMs, f.cases ? 1000.0 * f.totalMs / double(f.cases) : 0.0, 1000.0 * f.totalMs / double(f.open), f.peakMb(),
                every.c_str());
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
  std::printf("whole year per doubling, best of %d runs each: %s (goal at most 2.2x each): %s\n", repeats, timeSteps.c_str(),
              timeMet ? "met" : "NOT met");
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
