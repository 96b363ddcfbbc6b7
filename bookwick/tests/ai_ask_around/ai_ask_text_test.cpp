// The assistant's text view offscreen: English first and the translation under a scope, a model text left
// alone under "hi", a plain text outside any scope, new names asking again, a late result dropped, a scope
// that goes; and the gallery in English, Hindi and Gujarati in every look.
#include "ai_ask/ai_ask_translate.h"
#include "core/clock.h"
#include "core/latch.h"
#include "final/ai_ask/text/ai_ask_text_state.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace ai_ask_text_test {

using namespace Qt::StringLiterals;
using namespace ai_ask;

const QUrl kGallery = QUrl::fromLocalFile(QStringLiteral(VELMORA_AI_ASK_TEXT_TEST_DIR "/AiAskTextGallery.qml"));

const QString kTitle = u"Vardo Lumen owes 12 bills from Sundry Debtors"_s;
const QString kTitleTemplate = u"\u27E6N0\u27E7 owes \u27E6C1\u27E7 bills from \u27E6N2\u27E7"_s;

// A send answering from a dictionary per language; while `hold` is set, requests wait for the gate.
struct DictionarySend {
  QHash<QString, QString> dict;  // "<lang>|<template>" -> translation
  QStringList asked;             // "<lang>|<template>" of every text sent
  bool hold = false;
  std::shared_ptr<Latch> gate = std::make_shared<Latch>();
  AiAskTranslateSend send() {
    return [this](QString lang, QStringList texts) -> QCoro::Task<QList<std::optional<QString>>> {
      for (const QString& t : texts) asked << lang + u'|' + t;
      if (hold) co_await waitFor(gate);
      QList<std::optional<QString>> out;
      for (const QString& t : texts) {
        const auto it = dict.constFind(lang + u'|' + t);
        out.append(it == dict.constEnd() ? std::nullopt : std::optional<QString>(*it));
      }
      co_return out;
    };
  }
};

class AiAskTextTest : public ::testing::Test {
 protected:
  AiAskTextTest() {
    send.dict.insert(u"hi|"_s + kTitleTemplate, u"\u27E6N0\u27E7 \u092A\u0930 \u27E6N2\u27E7 \u0915\u0947 \u27E6C1\u27E7 \u092C\u093F\u0932 \u092C\u093E\u0915\u0940 \u0939\u0948\u0902"_s);
    send.dict.insert(u"gu|"_s + kTitleTemplate, u"\u27E6N0\u27E7 \u0AAA\u0ABE\u0AB8\u0AC7 \u27E6N2\u27E7 \u0AA8\u0ABE \u27E6C1\u27E7 \u0AAC\u0ABF\u0AB2 \u0AAC\u0ABE\u0A95\u0AC0 \u0A9B\u0AC7"_s);
    send.dict.insert(u"hi|Collections fell this month and the largest dues are still open with the oldest bills waiting"_s,
                     u"\u0907\u0938 \u092E\u0939\u0940\u0928\u0947 \u0935\u0938\u0942\u0932\u0940 \u0918\u091F\u0940 \u0914\u0930 \u0938\u092C\u0938\u0947 \u092C\u0921\u093C\u0947 \u092C\u0915\u093E\u092F\u093E \u0905\u092D\u0940 \u092D\u0940 \u0916\u0941\u0932\u0947 \u0939\u0948\u0902, \u0938\u092C\u0938\u0947 \u092A\u0941\u0930\u093E\u0928\u0947 \u092C\u093F\u0932 \u0907\u0902\u0924\u091C\u093C\u093E\u0930 \u092E\u0947\u0902 \u0939\u0948\u0902"_s);
    send.dict.insert(u"gu|Collections fell this month and the largest dues are still open with the oldest bills waiting"_s,
                     u"\u0A86 \u0AAE\u0AB9\u0ABF\u0AA8\u0AC7 \u0AB5\u0AB8\u0AC2\u0AB2\u0ABE\u0AA4 \u0A98\u0A9F\u0AC0 \u0A85\u0AA8\u0AC7 \u0AB8\u0ACC\u0AA5\u0AC0 \u0AAE\u0ACB\u0A9F\u0AC0 \u0AAC\u0ABE\u0A95\u0AC0 \u0AB9\u0A9C\u0AC1 \u0A96\u0AC1\u0AB2\u0ACD\u0AB2\u0AC0 \u0A9B\u0AC7"_s);
    send.dict.insert(u"hi-Latn|Sales rose"_s, u"Sales badhi"_s);
    send.dict.insert(u"hi|Sales rose"_s, u"\u092C\u093F\u0915\u094D\u0930\u0940 \u092C\u0922\u093C\u0940"_s);
  }
  ~AiAskTextTest() override {
    // Nothing left waiting when the fixture ends.
    send.gate->fire();
    if (h) h->settle(20);
  }

  QObject* load(QSize size = QSize(390, 844)) {
    h = std::make_unique<QmlHarness>();
    QObject* root = h->load(kGallery, {}, size);
    if (root) root->setProperty("translator", QVariant::fromValue<QObject*>(&translator));
    h->settle(30);
    return root;
  }
  QString shown(const QString& key) { return h->find(key) ? h->find(key)->property("text").toString() : u"<none>"_s; }
  bool waitShown(const QString& key, const QString& want) {
    QElapsedTimer t;
    t.start();
    while (shown(key) != want && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return shown(key) == want;
  }
  AiAskLanguageScope* scope(const char* tag) {
    return qobject_cast<AiAskLanguageScope*>(h->find(u"scope"_s + QLatin1String(tag)));
  }

  FakeClock clock;
  ScopedClock scoped{clock};
  DictionarySend send;
  AiAskTranslator translator{send.send()};
  std::unique_ptr<QmlHarness> h;
};

const QString kHindiTitle = u"Vardo Lumen \u092A\u0930 Sundry Debtors \u0915\u0947 12 \u092C\u093F\u0932 \u092C\u093E\u0915\u0940 \u0939\u0948\u0902"_s;

TEST_F(AiAskTextTest, EnglishFirstThenTheTranslation) {
  send.hold = true;
  ASSERT_NE(load(), nullptr);
  EXPECT_EQ(shown(u"titleHi"_s), kTitle);  // English at once
  EXPECT_EQ(shown(u"plainText"_s), u"Sales of the month"_s);  // no scope: a plain text
  EXPECT_EQ(shown(u"titleEn"_s), kTitle);
  send.gate->fire();
  EXPECT_TRUE(waitShown(u"titleHi"_s, kHindiTitle)) << shown(u"titleHi"_s).toStdString();
  EXPECT_TRUE(waitShown(u"titleGu"_s,
                        u"Vardo Lumen \u0AAA\u0ABE\u0AB8\u0AC7 Sundry Debtors \u0AA8\u0ABE 12 \u0AAC\u0ABF\u0AB2 \u0AAC\u0ABE\u0A95\u0AC0 \u0A9B\u0AC7"_s));
  EXPECT_EQ(shown(u"modelHi"_s), u"Sales rose"_s);  // a model text is left alone under "hi"
  EXPECT_FALSE(send.asked.contains(u"hi|Sales rose"_s));
  EXPECT_EQ(h->find(u"titleHi"_s)->objectName(), u"titleHi"_s);

  // Under "hi-Latn" the model text is translated.
  scope("Hi")->setLanguage(u"hi-Latn"_s);
  EXPECT_TRUE(waitShown(u"modelHi"_s, u"Sales badhi"_s));
  EXPECT_EQ(shown(u"titleHi"_s), kTitle);  // no hi-Latn entry: English again
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join(u'\n').toStdString();
}

TEST_F(AiAskTextTest, NewNamesAskAgainAndALateResultIsDropped) {
  ASSERT_NE(load(), nullptr);
  ASSERT_TRUE(waitShown(u"titleHi"_s, kHindiTitle));
  const qsizetype before = send.asked.size();
  scope("Hi")->setNames({u"Vardo Lumen"_s, u"Kesta"_s});
  EXPECT_EQ(shown(u"titleHi"_s), kTitle);  // forgotten until asked again (cached: the same template)
  EXPECT_TRUE(waitShown(u"titleHi"_s, kHindiTitle));
  scope("Hi")->setNames({u"Vardo Lumen"_s, u"Kesta"_s});  // the same names: nothing rebuilt
  EXPECT_EQ(shown(u"titleHi"_s), kHindiTitle);
  EXPECT_EQ(send.asked.size(), before);

  // The text changes while its translation is in flight: the late result is not shown.
  send.hold = true;
  QObject* title = h->find(u"titleGu"_s);
  title->setProperty("english", u"Dues grew in Q3 for Vardo Lumen"_s);
  QCoreApplication::processEvents();
  title->setProperty("english", u"Dues fell for Vardo Lumen"_s);
  h->settle(30);
  send.gate->fire();
  h->settle(50);
  EXPECT_EQ(shown(u"titleGu"_s), u"Dues fell for Vardo Lumen"_s);
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join(u'\n').toStdString();
}

// A scope that goes while a text below it lives on (the text's item is owned elsewhere): the text is back
// in English, and nothing reads the scope while it is being taken apart (the sanitized build checks that).
TEST_F(AiAskTextTest, AScopeThatGoesLeavesItsTextPlain) {
  QQuickItem root;
  auto* scope = new AiAskLanguageScope(&root);
  scope->setTranslator(&translator);
  scope->setNames({u"Vardo Lumen"_s});
  scope->setLanguage(u"hi"_s);
  auto* inner = new QQuickItem(scope);
  QQuickItem text;
  text.setParentItem(inner);
  AiAskTextState state;
  state.setText(kTitle);
  state.setTarget(&text);
  QElapsedTimer t;
  t.start();
  while (state.shown() != kHindiTitle && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(state.shown(), kHindiTitle);
  EXPECT_EQ(state.fontFamily(), u"Noto Sans Devanagari"_s);

  delete scope;
  EXPECT_EQ(text.parentItem(), nullptr);
  EXPECT_FALSE(state.translatedView());
  EXPECT_EQ(state.shown(), kTitle);
  EXPECT_EQ(state.fontFamily(), QString());
}

TEST_F(AiAskTextTest, GalleryInEveryLook) {
  for (const auto& [dark, size, scale] : themeLooks()) {
    applyAppLook(dark, scale);
    ASSERT_NE(load(size), nullptr);
    ASSERT_TRUE(waitShown(u"titleGu"_s, shown(u"titleGu"_s)) && waitShown(u"titleHi"_s, kHindiTitle));
    h->settle(50);
    // Every text fits the width and the texts of a scope do not overlap.
    for (const char* tag : {"En", "Hi", "Gu"}) {
      QQuickItem* t = qobject_cast<QQuickItem*>(h->find(u"title"_s + QLatin1String(tag)));
      QQuickItem* l = qobject_cast<QQuickItem*>(h->find(u"long"_s + QLatin1String(tag)));
      ASSERT_TRUE(t && l);
      EXPECT_LE(t->width(), size.width());
      const QRectF tr = t->mapRectToScene(QRectF(0, 0, t->width(), t->height()));
      const QRectF lr = l->mapRectToScene(QRectF(0, 0, l->width(), l->height()));
      EXPECT_LE(tr.bottom(), lr.top()) << tag;
      // The long English and Hindi texts wrap at phone size rather than running off the edge.
      if (size.width() < 500 && QLatin1String(tag) != QLatin1String("Gu"))
        EXPECT_GT(l->property("lineCount").toInt(), 1) << tag;
      EXPECT_LE(l->property("contentWidth").toReal(), l->width() + 0.5) << tag;
    }
    const QString path = h->savePng(u"ai_ask_text_%1_%2x%3_%4"_s.arg(dark ? u"dark"_s : u"light"_s)
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(scale == 1.0 ? u"1.0"_s : u"1.3"_s));
    EXPECT_FALSE(path.isEmpty());
    EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join(u'\n').toStdString();
  }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace ai_ask_text_test
