#pragma once
// One Tally reply, read once: its bytes become the one buffer the XML parser reads in place, and the reply
// check and the readers share that parsed document. Nothing else keeps the bytes. Copies share the document.
#include <QByteArray>
#include <QString>
#include <memory>

namespace pugi {
class xml_document;
}  // namespace pugi

class TallyReply {
 public:
  // An empty reply: no document element, so the readers find no records in it.
  TallyReply();

  // The bytes as Tally sent them. Well-formed UTF-8 is parsed where it lies; other bytes are decoded first,
  // every malformed sequence reading as U+FFFD, exactly as the client's text of the reply reads. Throws
  // TallyReplyError, naming `label`, when the bytes are not complete, well-formed XML or hold Tally's error
  // reply.
  static TallyReply read(QByteArray bytes, const QString& label);

  const pugi::xml_document& document() const;
  // The bytes of the parsed buffer.
  qsizetype size() const;

 private:
  struct Parsed;
  explicit TallyReply(std::shared_ptr<const Parsed> parsed);
  std::shared_ptr<const Parsed> parsed_;
};
