/*
 * Reads a company's logo text from the preferences and decodes it strictly, turning every failure,
 * exceptions included, into an empty result.
 */
#include "services/app/company_logo_service.h"

#include "platform/preferences_store.h"

QCoro::Task<std::optional<QByteArray>> CompanyLogoService::loadLogo(QString companyGuid) {
  try {
    const auto text = PreferencesStore::instance().text(keyFor(companyGuid));
    if (!text || text->isEmpty()) co_return std::nullopt;
    // Without the abort flag Qt skips invalid characters and still reports Ok, so damaged text
    // would come back as wrong image bytes.
    auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(),
                                                  QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Latin-1 would turn other characters into '?', which the decoder rejects; check the text too.
    bool ascii = true;
    for (QChar c : *text) ascii = ascii && c.unicode() < 0x80;
    if (!ascii || decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) co_return std::nullopt;
    co_return std::optional<QByteArray>(*decoded);
  } catch (...) {
    co_return std::nullopt;
  }
}
