#pragma once
// One Tally reply, read once: its bytes become the one buffer the XML parser reads, and the reply check
// and the readers share what was parsed. Nothing else keeps the bytes. Copies share the reply.
//
// A large reply of many records (vouchers, masters) is not held as one parsed document: its structure is
// checked in one pass over the text, the part around the records is parsed and checked as a document of
// its own, and each record is parsed only while a reader reads it, so the memory held is the text and one
// record's document. Anything unusual in the text (comments, character data, instructions, deep nesting,
// Tally's error lines) reads the whole reply as one document, as a small reply always is.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace pugi {
class xml_document;
}  // namespace pugi

class TallyReply {
 public:
  // Replies of at least this many bytes are read record by record. An ordinary batch stays one document:
  // finding the records takes a pass over the text that costs a quarter more time on one core, and the
  // document of a batch under a megabyte is small beside what is read from it.
  static constexpr qsizetype kRecordsFrom = 16 * 1024 * 1024;

  // An empty reply: no document element, so the readers find no records in it.
  TallyReply();

  // The bytes as Tally sent them: UTF-16 (with a byte-order mark, or plainly so from its first "<") is
  // decoded to UTF-8; well-formed UTF-8 is read where it lies; other bytes are decoded first, every
  // malformed sequence reading as U+FFFD, exactly as the client's text of the reply reads. Throws
  // TallyReplyError, naming `label`, when the bytes are not complete, well-formed XML or hold Tally's error
  // reply. `recordsFrom`: the size from which the reply is read record by record.
  static TallyReply read(QByteArray bytes, const QString& label, qsizetype recordsFrom = kRecordsFrom);

  // Replies of at least this many bytes are read a run of records at a time by readInRuns, each run the
  // records in about kRunBytes of text: each reading thread holds one run's text and its document (about
  // twice the text) at a time, which stay in the core's own cache while they are read.
  static constexpr qsizetype kRunsFrom = 128 * 1024;
  static constexpr qsizetype kRunBytes = 32 * 1024;

  // Reads the bytes as read() does and gives their documents to `f` as forEachDocumentTogether gives a
  // reply's (from up to `readers` threads), after `parts(n)` says how many there are. A reply of plain
  // records of kRunsFrom bytes or more is parsed a run of records at a time, each run let go once `f` has
  // read it, so its parsed document is never held whole. Where a run is not what the reply read whole
  // holds, the reply is read whole after all: `parts` is then called again, and what `f` was given
  // before is to be dropped. Throws what read() throws.
  static void readInRuns(QByteArray bytes, const QString& label, int readers,
                         const std::function<void(qsizetype)>& parts,
                         const std::function<void(const pugi::xml_document&, qsizetype)>& f,
                         qsizetype runsFrom = kRunsFrom, qsizetype runBytes = kRunBytes);

  // As readInRuns, for bytes already made UTF-8 by utf8().
  static void readUtf8InRuns(QByteArray utf8Text, const QString& label, int readers,
                             const std::function<void(qsizetype)>& parts,
                             const std::function<void(const pugi::xml_document&, qsizetype)>& f,
                             qsizetype runsFrom = kRunsFrom, qsizetype runBytes = kRunBytes);

  // The bytes as UTF-8, decoded as read() decodes them: every reader of a reply, text or parsed, starts
  // from this one decoding. References to U+0000 are dropped (see tally_xml::dropNulReferences).
  // `dropNul` false: the references to U+0000 are left for the caller to drop.
  static QByteArray utf8(QByteArray bytes, bool dropNul = true);
  // As utf8(bytes, false), saying whether the text holds a NUL byte: found in the same pass over the text
  // as the UTF-8 check, so a reader that must know need not look again.
  static QByteArray utf8NoticingNul(QByteArray bytes, bool& holdsNul);

  // The reply as one document (parsed from the kept text on first use when the reply is read by records).
  const pugi::xml_document& document() const;
  // Calls `f` with documents that together hold every element of the reply once, in document order: the
  // one document, or the part around the records and then each record in turn. A record that cannot be
  // parsed throws TallyReplyError.
  void forEachDocument(const std::function<void(const pugi::xml_document&)>& f) const;
  // For a reply read by records: calls `f(document, part)` for the part around the records (part 0) and
  // each record (part i + 1 for record i), each record parsed and read by one of up to `readers` threads
  // at once (the caller's among them), so `f` is called from several threads, each part once. A record
  // that cannot be parsed, or anything `f` throws, ends the read: the documents are then gone over again
  // in order on the caller's thread, so what is thrown is what forEachDocument throws.
  void forEachDocumentTogether(int readers, const std::function<void(const pugi::xml_document&, qsizetype)>& f) const;
  // Whether the reply is read record by record, and how many records it has (0 when it is not).
  bool byRecords() const;
  qsizetype recordCount() const;
  // The bytes of the parsed text.
  qsizetype size() const;

 private:
  struct Parsed;
  explicit TallyReply(std::shared_ptr<const Parsed> parsed);
  static TallyReply readUtf8(QByteArray text, const QString& label, qsizetype recordsFrom);
  std::shared_ptr<const Parsed> parsed_;
};
