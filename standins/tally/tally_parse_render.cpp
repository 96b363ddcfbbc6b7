/*
 * Renders generated books through ReplyRenderer using requests filled in by hand, and hands the
 * replies back as std::string. The master lists and voucher types build a renderer for one reply,
 * while voucherBatches shares one across its loop. No request XML is parsed, so the fields the
 * renderer reads have to be set here.
 */
#include "standins/tally/tally_parse_render.h"

#include "standins/tally/tally_reply_render.h"

// The replies exactly as the Tally stand-in serves them, so the benchmark and the round-trip test read
// the same bytes the client gets.
namespace tally_render {

namespace {

// ReplyRenderer answers with an empty collection when the company differs from its books, so the
// name is copied from the same books.
tally_standin::ParsedRequest requestFor(const sample_books::Books& books) {
  tally_standin::ParsedRequest r;
  r.company = QString::fromStdString(books.company.name);
  return r;
}

std::string collection(const sample_books::Books& books, const char* name) {
  const QByteArray reply =
      tally_standin::ReplyRenderer(books).masters(QString::fromLatin1(name), requestFor(books));
  return reply.toStdString();
}

// Takes the renderer by reference because building one indexes every voucher's GUID. The range
// stops at the end of the books: with 25 vouchers, [20, 30) asks for five GUIDs.
std::string batchReply(const tally_standin::ReplyRenderer& renderer, const sample_books::Books& books,
                       std::size_t from, std::size_t to) {
  tally_standin::ParsedRequest r = requestFor(books);
  r.hasGuidFormula = true;
  for (std::size_t i = from; i < to && i < books.vouchers.size(); ++i)
    r.guids.append(QString::fromStdString(books.vouchers[i].guid));
  return renderer.voucherBatch(r).toStdString();
}

}  // namespace

std::string voucherBatch(const sample_books::Books& books, std::size_t from, std::size_t to) {
  return batchReply(tally_standin::ReplyRenderer(books), books, from, to);
}

// batchSize must be above zero, as the loop advances by it; 2500 vouchers in batches of 1000 give
// three replies, the last with 500.
std::vector<std::string> voucherBatches(const sample_books::Books& books, std::size_t batchSize) {
  const tally_standin::ReplyRenderer renderer(books);
  std::vector<std::string> out;
  for (std::size_t from = 0; from < books.vouchers.size(); from += batchSize)
    out.push_back(batchReply(renderer, books, from, from + batchSize));
  return out;
}

std::string groups(const sample_books::Books& books) { return collection(books, "AllGroups"); }
std::string ledgers(const sample_books::Books& books) { return collection(books, "AllLedgers"); }
std::string stockItems(const sample_books::Books& books) { return collection(books, "AllStockItems"); }
std::string units(const sample_books::Books& books) { return collection(books, "UnitList"); }
std::string godowns(const sample_books::Books& books) { return collection(books, "GodownList"); }
std::string voucherTypes(const sample_books::Books& books) {
  return tally_standin::ReplyRenderer(books).voucherTypes().toStdString();
}

}  // namespace tally_render
