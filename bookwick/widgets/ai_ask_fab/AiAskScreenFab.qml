import QtQuick
import Velmora
import Velmora.AiAskFab

// The floating "Ask Velmora" button of a dashboard: give it the dashboard's scope id, company and period
// (eight-digit dates) and place it over the page's lower right corner.
Rectangle {
    id: fab
    property alias scopeId: fabState.scopeId
    property alias companyGuid: fabState.companyGuid
    property alias companyName: fabState.companyName
    property alias fromYmd: fabState.fromYmd
    property alias toYmd: fabState.toYmd
    property alias fabState: fabState
    // The fill; the label (fabState.ink, white) must keep 4.5:1 against it.
    property color tint: AppColors.brand
    objectName: fabState.key
    implicitWidth: fabRow.implicitWidth + 40
    implicitHeight: Math.max(56, fabRow.implicitHeight + 24)
    width: implicitWidth
    height: implicitHeight
    radius: 16
    color: tint
    Accessible.role: Accessible.Button
    Accessible.name: "Ask Velmora"

    AiAskScreenFabState { id: fabState }

    Row {
        id: fabRow
        anchors.centerIn: parent
        spacing: 8
        VText {
            text: "✦"
            font.pixelSize: 18 * AppTypography.scale
            color: fabState.ink
            anchors.verticalCenter: parent.verticalCenter
        }
        VText {
            text: "Ask Velmora"
            font.pixelSize: 16 * AppTypography.scale
            font.bold: true
            color: fabState.ink
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    VTapArea {
        id: tap
        onTapped: fabState.press()
        HoverHandler { id: hover }
        VToolTip { text: "Ask Velmora"; visible: hover.hovered; delay: 500 }
    }
}
