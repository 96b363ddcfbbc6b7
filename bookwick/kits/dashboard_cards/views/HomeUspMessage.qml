import QtQuick
import Velmora
import Velmora.DashboardCards

// An empty or failed money card body, as high as its placeholder: the message and an optional "Retry".
Item {
    id: box
    objectName: "home-usp-message"
    width: parent ? parent.width : implicitWidth
    property string message: ""
    property var retryAction: null
    implicitWidth: 320
    implicitHeight: 150
    Column {
        width: box.width
        anchors.verticalCenter: parent.verticalCenter
        VText {
            objectName: "home-usp-message-text"
            width: parent.width
            wrapMode: Text.WordWrap
            text: box.message
            color: AppColors.gstMutedText
            lineHeight: 1.4
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(13 * AppTypography.scale))
        }
        Item { width: 1; height: 10; visible: retry.visible }
        Item {
            id: retry
            objectName: "home-usp-retry"
            visible: typeof box.retryAction === "function"
            width: retryRow.implicitWidth + 20
            height: retryRow.implicitHeight + 12
            property real radius: 8
            Row {
                id: retryRow
                x: 10
                y: 6
                spacing: 4
                SvgIconView {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 15
                    height: 15
                    svg: HomeMoney.icon("refresh", AppColors.brand)
                }
                VText {
                    text: "Retry"
                    color: AppColors.brand
                    font.family: AppTypography.family
                    font.pixelSize: Math.max(1, Math.round(13 * AppTypography.scale))
                    font.weight: Font.Bold
                }
            }
            VTapArea { Accessible.name: "Retry"; onTapped: box.retryAction() }
        }
    }
}
