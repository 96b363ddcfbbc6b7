// The support views' words and links as tables: the WhatsApp message and chat link, the mail link, the
// button's room, the report draft's freshness, its request id and fingerprint, and the sent view's text.
#include "platform/preferences_store.h"
#include "utils/app_config.h"
#include "widgets/support/report_problem_sheet.h"
#include "widgets/support/support_contact_card.h"
#include "widgets/support/whatsapp_support_sheet.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace support_texts_test {

// Calls the text and link functions behind the support widgets directly, with no window and no
// QML. Most tests walk a table of inputs with the full expected string, so a changed word, bullet
// order or percent-encoding fails here. The number, the mail address, the chat host and the
// website come from preferences, which the settings fixture replaces with a store in memory. Ids
// and freshness are made repeatable by passing the time and the random numbers in.
const QString kHello = u"Hi Velmora, I need help with:"_s;

// A missing message means there is nothing to send, both for no tick and for a key the option list
// does not know. "other" has two forms: alone it turns the greeting into one whole sentence, and
// beside another tick it becomes the last bullet.
TEST(WhatsAppSupportMessage, FollowsTheListOrderWhateverTheTickingOrder) {
  struct Case {
    const char* name;
    QSet<QString> ticked;
    std::optional<QString> message;
  } cases[] = {
      {"none ticked", {}, std::nullopt},
      {"other alone", {u"other"_s}, u"Hi Velmora, I need help with the Velmora app"_s},
      {"account ticked before sync",
       {u"account"_s, u"sync"_s},
       kHello + u"\n• Connecting my Tally PC (the Velmora Connector) or syncing my data"_s +
           u"\n• My Velmora account, login or team access"_s},
      {"other with another",
       {u"other"_s, u"howto"_s},
       kHello + u"\n• A walkthrough of how to use the Velmora app\n• Something else about the Velmora app"_s},
      {"one that is not other", {u"figures"_s}, kHello + u"\n• A figure in the Velmora app that doesn't match Tally"_s},
      {"an unknown key alone", {u"billing"_s}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WhatsAppSupport::messageFor(c.ticked), c.message) << c.name;

  QSet<QString> all;
  for (const auto& o : WhatsAppSupport::options()) all.insert(o.key);
  const QString everything = *WhatsAppSupport::messageFor(all);
  // The greeting ends without a line feed and each bullet brings its own in front, so six line
  // feeds mean six options. A seventh option needs this number raised.
  EXPECT_EQ(everything.count(u'\n'), 6);
  EXPECT_FALSE(everything.endsWith(u'\n'));
  EXPECT_TRUE(everything.endsWith(u"• Something else about the Velmora app"_s));
}

class SupportSettings : public ::testing::Test {
 protected:
  // The store must be declared before the scope that refers to it: members are destroyed in
  // reverse, so the scope ends while its store still exists.
  MemoryPreferencesStore prefs;
  ScopedPreferences scoped{prefs};
};

TEST_F(SupportSettings, ChatLinkKeepsOnlyTheDigitsAndCarriesTheWholeMessage) {
  // The stored number has spaces around it on purpose. `whatsAppUri` gets its number as an
  // argument, while `WhatsAppFab::number` and `chatUriFor` further down read this setting.
  prefs.setValue(AppConfig::kSupportWhatsAppKey, u"  +91 98765 43210 "_s);
  EXPECT_EQ(SupportContactCard::whatsAppUri(u"+91 98765 43210"_s).toString(), u"https://wa.me/919876543210"_s);
  EXPECT_EQ(SupportContactCard::whatsAppUri(u"+91 98765 43210"_s).path(), u"/919876543210"_s);
  EXPECT_FALSE(SupportContactCard::whatsAppUri(u"+91 98765 43210"_s).hasQuery());
  // The chat host is the device's setting; one that is no bare host keeps the default.
  prefs.setValue(AppConfig::kWhatsAppChatHostKey, u"chat.example.in"_s);
  EXPECT_EQ(SupportContactCard::whatsAppUri(u"+91 98765 43210"_s).toString(), u"https://chat.example.in/919876543210"_s);
  // A path and a query after the host make the setting more than a bare host, so the link falls
  // back to wa.me instead of joining the number to them.
  prefs.setValue(AppConfig::kWhatsAppChatHostKey, u"chat.example.in/x?"_s);
  EXPECT_EQ(SupportContactCard::whatsAppUri(u"+91 98765 43210"_s).host(), u"wa.me"_s);
  prefs.remove(AppConfig::kWhatsAppChatHostKey);
  // The sheet shows and copies the number as written.
  EXPECT_EQ(WhatsAppFab::number(), u"+91 98765 43210"_s);

  // The characters `&`, `=`, `?` and `#` would end or split the query value if they went out bare,
  // so they must be encoded, while `-_.!~*'()` stay as they are. The bullet is three bytes in
  // UTF-8 and so becomes %E2%80%A2, and the line feed becomes %0A.
  const QString message = kHello + u"\n• A & B = C? #1 -_.!~*'()"_s;
  const QUrl link = WhatsAppSupport::chatUriFor(message);
  const QString text = link.toString(QUrl::FullyEncoded);
  EXPECT_EQ(text,
            u"https://wa.me/919876543210?text=Hi%20Velmora%2C%20I%20need%20help%20with%3A%0A%E2%80%A2%20A%20%26%20B%20%3D"
            u"%20C%3F%20%231%20-_.!~*'()"_s);
  EXPECT_EQ(link.path(), u"/919876543210"_s);
  // Decoding the one query item gives back the whole message, which shows that nothing was cut off
  // at a reserved character.
  EXPECT_EQ(QUrlQuery(link).queryItemValue(u"text"_s, QUrl::FullyDecoded), message);
}

TEST_F(SupportSettings, MailLinkIsTheTrimmedAddressWithTheEncodedSubject) {
  // Trimming also takes the line feed after the address. The space in the subject must be %20,
  // because a plus sign in a mailto link is read as a plus.
  EXPECT_EQ(SupportContactCard::emailUri(u"  help@velmora.app \n"_s).toString(QUrl::FullyEncoded),
            u"mailto:help@velmora.app?subject=Velmora%20support"_s);
}

TEST_F(SupportSettings, TheButtonAndItsRoomHangOnTheNumber) {
  // An absent setting and an empty one differ: absent falls back to the built-in number, while
  // empty or blank hides the button. The room of 68 is the button's 56 plus the gap of 12 above
  // the caller's button.
  struct Case {
    std::optional<QString> stored;
    bool shown;
    double room;
  } cases[] = {
      {std::nullopt, true, 68},  // the build's own number
      {u""_s, false, 0},
      {u"   "_s, false, 0},
      {u" +91 98765 43210 "_s, true, 68},
  };
  // All rows share one store, so the unset row has to remove the key rather than skip the write.
  for (const Case& c : cases) {
    if (c.stored)
      prefs.setValue(AppConfig::kSupportWhatsAppKey, *c.stored);
    else
      prefs.remove(AppConfig::kSupportWhatsAppKey);
    EXPECT_EQ(WhatsAppFab::shown(), c.shown) << c.stored.value_or(u"(unset)"_s).toStdString();
    EXPECT_EQ(WhatsAppFab::extraBottomRoom(), c.room);
  }
  // The card counts as configured while either setting is.
  prefs.setValue(AppConfig::kSupportWhatsAppKey, u" "_s);
  // Blanks count as unset for both settings. The number stays blank below, so the mail address
  // alone makes the card configured.
  prefs.setValue(AppConfig::kSupportEmailKey, u"  "_s);
  EXPECT_FALSE(SupportContactCard::isConfigured());
  prefs.setValue(AppConfig::kSupportEmailKey, u" a@b.in"_s);
  EXPECT_TRUE(SupportContactCard::isConfigured());
  EXPECT_EQ(AppConfig::supportEmail(), u"a@b.in"_s);
  // Besides the spaces, the slash at the end goes too.
  prefs.setValue(AppConfig::kWebsiteUrlKey, u" https://example.org/ "_s);
  EXPECT_EQ(AppConfig::websiteUrl(), u"https://example.org"_s);
}

// The limit itself is already too old: 1,799 seconds after saving the draft is fresh, at 1,800 it
// is not. A draft with no saved time is not fresh even at zero seconds.
TEST(ReportDraftFreshness, LastsLessThanThirtyMinutes) {
  const QDateTime saved(QDate(2026, 4, 1), QTime(10, 0), Qt::UTC);
  struct Case {
    std::optional<QDateTime> savedAt;
    qint64 laterSeconds;
    bool fresh;
  } cases[] = {
      {std::nullopt, 0, false}, {saved, 0, true},       {saved, 10 * 60, true},
      {saved, 30 * 60 - 1, true}, {saved, 30 * 60, false}, {saved, 31 * 60, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReportProblemSheet::draftFresh(c.savedAt, saved.addSecs(c.laterSeconds)), c.fresh) << c.laterSeconds;
}

// Answers every draw with the same `numbers`, so the tail of an id is known beforehand.
class ScriptedRandom final : public ReportRandomSource {
 public:
  std::array<quint16, 4> numbers{};
  std::array<quint16, 4> draw() override { return numbers; }
};

TEST(ReportRequestId, MicrosecondsThenFourHexNumbersWithoutLeadingZeros) {
  // Each of the four numbers gives one to four hex digits, hence a tail of 4 to 16. Four zeros
  // still print a digit each and give "0000", not an empty tail.
  const QRegularExpression shape(QRegularExpression::anchoredPattern(u"[0-9]+-[0-9a-f]{4,16}"_s));
  struct Case {
    std::array<quint16, 4> numbers;
    const char* tail;
  } cases[] = {
      {{0, 0, 0, 0}, "0000"},
      {{0xffff, 0xffff, 0xffff, 0xffff}, "ffffffffffffffff"},
      {{0x000a, 0x0100, 0xbeef, 0x1}, "a100beef1"},
  };
  for (const Case& c : cases) {
    const QString id = ReportProblemSheet::requestIdOf(1743501600123456, c.numbers);
    EXPECT_EQ(id, u"1743501600123456-"_s + QString::fromLatin1(c.tail));
    EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
  }
  // The anchored check takes no final line feed and no trailing text.
  EXPECT_FALSE(shape.match(u"1743501600123456-0000\n"_s).hasMatch());
  EXPECT_FALSE(shape.match(u"1743501600123456-0000g"_s).hasMatch());

  ScriptedRandom scripted;
  scripted.numbers = {1, 2, 3, 0xabcd};
  // The source is installed by bare pointer for the whole process, so it must be taken out again
  // before `scripted` goes out of scope.
  ReportRandomSource::setInstance(&scripted);
  EXPECT_TRUE(ReportProblemSheet::newRequestId().endsWith(u"-123abcd"_s));
  ReportRandomSource::setInstance(nullptr);
  // OpenSSL's numbers: ids in the shape, and not one the same.
  QSet<QString> seen;
  for (int i = 0; i < 200; ++i) {
    const QString id = ReportProblemSheet::newRequestId();
    EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
    seen.insert(id);
  }
  // A set drops duplicates, so its size equals the number of ids drawn only if no two were alike.
  EXPECT_EQ(seen.size(), 200);
}

TEST(ReportTexts, FingerprintThanksAndCompanyLine) {
  // An empty last part keeps its separator, so the fingerprint has the same number of fields with
  // or without it.
  EXPECT_EQ(ReportProblemSheet::fingerprint(u"problem"_s, u"The ledger is off"_s, QString()),
            u"problem|The ledger is off|"_s);
  // The reply sentence names the receipt's address only when it is a mail address. A phrase such
  // as "the owner" gives the wording without one.
  struct Thanks {
    ReportReceipt receipt;
    QString text;
  } thanks[] = {
      {{u"VLM-1001"_s, u"owner@example.com"_s},
       u"Thank you. Your report is VLM-1001. We will reply to owner@example.com; quote VLM-1001 if you write to us "
       u"about it."_s},
      {{u"VLM-7"_s, u"the owner"_s},
       u"Thank you. Your report is VLM-7. The team will reply by email; quote VLM-7 if you write to us about it."_s},
      {{QString(), QString()},
       u"Thank you. Your report is . The team will reply by email; quote  if you write to us about it."_s},
  };
  for (const Thanks& t : thanks) EXPECT_EQ(ReportProblemSheet::thanks(t.receipt), t.text);
  EXPECT_EQ(ReportProblemSheet::aboutLine({u"g-1"_s, u"  Sharma Traders "_s}), u"About: Sharma Traders"_s);
  // A name of nothing but blanks counts as no name and gets the general wording.
  EXPECT_EQ(ReportProblemSheet::aboutLine({u"g-1"_s, u"  "_s}), u"About: the company open in the app"_s);
}

TEST(ReportText, KeepsAtMostTenThousandCharactersAndNoHalfCharacter) {
  // Lengths are UTF-16 units, and the emoji takes two. After 9,999 letters it would end at 10,001,
  // and a cut at 10,000 would leave half of it, so the whole emoji goes and 9,999 remain. After
  // 9,998 letters it fits exactly.
  ReportProblemSheetState state(std::make_shared<ReportProblemServices>());
  struct Case {
    QString typed;
    qsizetype kept;
  } cases[] = {
      {QString(10000, u'a'), 10000},
      {QString(10000, u'a') + u"b"_s, 10000},
      {QString(9999, u'a') + u"😀"_s, 9999},
      {QString(9998, u'a') + u"😀"_s, 10000},
  };
  for (const Case& c : cases) {
    state.setText(c.typed);
    EXPECT_EQ(state.text().size(), c.kept);
    // What is kept must be the start of what was typed: text is only lost from the end, never
    // replaced.
    EXPECT_TRUE(c.typed.startsWith(state.text()));
  }
}

}  // namespace support_texts_test
