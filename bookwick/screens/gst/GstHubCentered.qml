import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.Gst

// A page of the hub with one message in the middle: a tinted circle with its icon, the title, the text, one
// button and, when given, a "Technical detail" block that opens on the detail.
Item {
    id: page
    property string icon
    property color tint
    property string title
    property string text
    property string buttonLabel
    property bool buttonActive: false
    signal buttonTapped()
    property string detail
    // Anything else under the button (the error box).
    default property alias extra: extras.data
    readonly property real s: AppTypography.scale
    property bool detailOpen: false

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight + 48)
        clip: true
        Column {
            id: column
            width: Math.min(380, page.width - 48)
            x: (page.width - width) / 2
            y: Math.max(24, (parent.height - implicitHeight) / 2)
            spacing: 0
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 58
                height: 58
                radius: 29
                color: AppColors.faded(page.tint, 0.11)
                WsIcon { anchors.centerIn: parent; name: page.icon; size: 27; color: page.tint }
            }
            Item { width: 1; height: 18 }
            VText {
                objectName: "gstHubCenteredTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: page.title
                color: AppColors.textPrimary
                font.pixelSize: 19 * page.s
                font.bold: true
            }
            Item { width: 1; height: 7 }
            VText {
                objectName: "gstHubCenteredText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: page.text
                color: AppColors.gstMutedText
                font.pixelSize: 13.5 * page.s
                lineHeight: 1.5
            }
            Item { width: 1; height: 22 }
            VButton {
                objectName: "gstHubCenteredButton"
                role: VButton.Primary
                look: DLooks.primary
                anchors.horizontalCenter: parent.horizontalCenter
                text: page.buttonLabel
                active: page.buttonActive
                onTapped: page.buttonTapped()
            }
            Column {
                id: extras
                width: parent.width
                topPadding: children.length > 0 && childrenRect.height > 0 ? 18 : 0
            }
            Column {
                objectName: "gstHubTechnicalDetail"
                visible: page.detail !== ""
                width: parent.width
                topPadding: 18
                spacing: 8
                Row {
                    objectName: "gstHubTechnicalDetailToggle"
                    spacing: 4
                    WsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: page.detailOpen ? "chevron-down" : "chevron-right"
                        size: 14
                        color: AppColors.gstMutedText
                    }
                    VText {
                        text: "Technical detail"
                        color: AppColors.gstMutedText
                        font.pixelSize: 12 * page.s
                    }
                    TapHandler { onTapped: page.detailOpen = !page.detailOpen }
                }
                Rectangle {
                    visible: page.detailOpen
                    width: parent.width
                    height: detailText.implicitHeight + 20
                    radius: 8
                    color: AppColors.pillBg
                    TextEdit {
                        id: detailText
                        objectName: "gstHubTechnicalDetailText"
                        x: 10
                        y: 10
                        width: parent.width - 20
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        text: page.detail
                        color: AppColors.gstMutedText
                        font.family: "monospace"
                        font.pixelSize: 10.5 * page.s
                    }
                }
            }
        }
    }
}
