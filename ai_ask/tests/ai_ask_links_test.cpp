// The assistant engine stays a plain library: its test binary's whole link line, as configure wrote it,
// holds no UI, network, TLS, database or keychain library.
#include "ai_ask/compose/tests/test_links.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

namespace ai_ask_links_test {

using compose_test::linksOf;

TEST(AiAskLinks, NoQuickNetworkTlsOrDatabase) {
  const QStringList libs = linksOf(QStringLiteral("test_ai_ask"));
  // The closure was really read: the engine, the compose engine, the period layer and the records are on it.
  for (const char* lib : {"velmora_ai_ask", "velmora_compose", "velmora_period", "velmora_final_records", "Qt6::Core"})
    ASSERT_TRUE(libs.contains(QLatin1String(lib))) << lib << " not in " << libs.join(QLatin1Char(' ')).toStdString();
  const QRegularExpression forbidden(QStringLiteral("quick|network|openssl|ssl|crypto|sqlite|keychain|qml|gui"),
                                     QRegularExpression::CaseInsensitiveOption);
  for (const QString& lib : libs) EXPECT_FALSE(forbidden.match(lib).hasMatch()) << lib.toStdString();
}

}  // namespace ai_ask_links_test
