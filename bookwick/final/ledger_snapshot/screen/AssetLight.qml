pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.BalanceChart

// A fixed-asset page's light look whatever the app's theme: the light report palette's page colour behind its
// body, and its colours (the light report ones of AppColors) and light text context for what it holds.
//   page (whether to paint the page colour: the full ledger page does without); the body goes inside.
Rectangle {
    id: light
    objectName: "assetLight"
    property bool page: true
    readonly property var ctx: AppTypography.lightContext
    readonly property color ink: AppColors.lightReportInk
    readonly property color muted: AppColors.lightReportMuted
    readonly property color accent: AppColors.brand
    readonly property color card: AppColors.lightCard
    readonly property color border: AppColors.lightBorder
    default property alias content: holder.data
    color: page ? AppColors.lightPage : "transparent"
    Item {
        id: holder
        anchors.fill: parent
    }
}
