// The compose engine stays a plain library: its test binary's whole link line, as configure wrote it,
// holds no UI, network, TLS, database or keychain library.
#include "ai_ask/compose/tests/test_links.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

namespace compose_links_test {

using compose_test::linksOf;

TEST(ComposeLinks, NoQuickNetworkTlsOrDatabase) {
  const QStringList libs = linksOf(QStringLiteral("test_compose"));
  // The closure was really read: the engine and the period layer are on it.
  ASSERT_TRUE(libs.contains(QStringLiteral("velmora_compose"))) << libs.join(QLatin1Char(' ')).toStdString();
  ASSERT_TRUE(libs.contains(QStringLiteral("velmora_period")));
  ASSERT_TRUE(libs.contains(QStringLiteral("Qt6::Core")));
  const QRegularExpression forbidden(QStringLiteral("quick|network|openssl|sqlite|keychain|qml|gui"),
                                     QRegularExpression::CaseInsensitiveOption);
  for (const QString& lib : libs) EXPECT_FALSE(forbidden.match(lib).hasMatch()) << lib.toStdString();
}

}  // namespace compose_links_test
