#include "services/tally/tally_reply.h"

#include <QByteArrayView>

#include "services/tally/tally_xml_internal.h"
#include "services/tally/tally_xml_parser.h"

namespace tally_xml {

void checkExportReply(const pugi::xml_parse_result& parsed, const pugi::xml_document& doc, const QString& label) {
  if (!parsed) {
    const QString detail =
        QStringLiteral("%1 at byte %2").arg(QString::fromUtf8(parsed.description())).arg(parsed.offset);
    throw TallyReplyError(
        TallyReplyError::Kind::NotXml,
        QStringLiteral("Tally's reply to %1 could not be read: it is not complete XML (%2). The reply "
                       "may have been cut off; try again.")
            .arg(label, detail),
        detail);
  }
  // The readers' own judgement, so that no export path takes a reply a reader would refuse.
  const std::optional<ReplyFault> fault = faultOf(doc);
  if (!fault) return;
  if (fault->tooDeep) {
    const QString detail =
        QStringLiteral("elements nested more than %1 levels deep, deeper than any Tally reply").arg(kMaxDepth);
    throw TallyReplyError(TallyReplyError::Kind::NotXml,
                          QStringLiteral("Tally's reply to %1 could not be read: %2.").arg(label, detail), detail);
  }
  const QString shown = fault->tallySays.isEmpty() ? QStringLiteral("it sent an empty error reply") : fault->tallySays;
  throw TallyReplyError(TallyReplyError::Kind::TallyReportedError,
                        QStringLiteral("Tally could not answer %1: %2").arg(label, shown), fault->tallySays);
}

}  // namespace tally_xml

struct TallyReply::Parsed {
  QByteArray buffer;  // the document's text lies here, parsed in place
  pugi::xml_document doc;
};

TallyReply::TallyReply() = default;

TallyReply::TallyReply(std::shared_ptr<const Parsed> parsed) : parsed_(std::move(parsed)) {}

TallyReply TallyReply::read(QByteArray bytes, const QString& label) {
  auto parsed = std::make_shared<Parsed>();
  // Text that is not UTF-8 is read as the client's text of it reads: malformed sequences become U+FFFD.
  if (QByteArrayView(bytes).isValidUtf8())
    parsed->buffer = std::move(bytes);
  else
    parsed->buffer = QString::fromUtf8(std::exchange(bytes, QByteArray())).toUtf8();
  char* const text = parsed->buffer.data();  // a buffer of our own: the parse writes into it
  const pugi::xml_parse_result result = parsed->doc.load_buffer_inplace(
      text, std::size_t(parsed->buffer.size()),
      pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata, pugi::encoding_utf8);
  tally_xml::checkExportReply(result, parsed->doc, label);
  return TallyReply(std::move(parsed));
}

const pugi::xml_document& TallyReply::document() const {
  static const pugi::xml_document empty;
  return parsed_ ? parsed_->doc : empty;
}

qsizetype TallyReply::size() const { return parsed_ ? parsed_->buffer.size() : 0; }
