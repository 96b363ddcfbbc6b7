pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.BalanceChart

// A fixed-asset page's light look whatever the app's theme: the light report palette's page colour behind its
// body, and its colours (LightReportLook) and light text context for what it holds.
//   page (whether to paint the page colour: the full ledger page does without); the body goes inside.
Rectangle {
    id: light
    objectName: "assetLight"
    property bool page: true
    readonly property var ctx: AppTypography.lightContext
    readonly property color ink: LightReportLook.ink
    readonly property color muted: LightReportLook.muted
    readonly property color accent: LightReportLook.accent
    readonly property color card: LightReportLook.card
    readonly property color border: LightReportLook.border
    default property alias content: holder.data
    color: page ? LightReportLook.page : "transparent"
    Item {
        id: holder
        anchors.fill: parent
    }
}
