// The compose engine stays a plain library: its test binary's whole link line, as configure wrote it,
// holds no UI, network, TLS, database or keychain library.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace compose_links_test {

QStringList linksOf(const QString& target) {
  QFile file(QStringLiteral(VELMORA_TEST_LINKS_FILE));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList libs;
  const QString prefix = target + QStringLiteral(": ");
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
    if (line.startsWith(prefix)) libs.append(line.mid(prefix.size()));
  return libs;
}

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
