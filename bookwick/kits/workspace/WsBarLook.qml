import QtQuick
import Velmora
import Velmora.WorkspaceKit

// The workspace screens' top bar look: `PageBar { look: WsBarLook {} }`. 48 high: a back chip leads (while the
// bar's backShown; a tap sends backTapped()); from 720 wide the brand mark follows it and the signed-in
// identity (the bar's identity; only spaces shows none) sits at the end; narrower, the title follows it.
// A type of its own rather than a value of a looks singleton: it draws with the kit's own items, which
// import the kit, and a singleton of the kit drawing with them would depend on itself.
PageBarLook {
    barName: "wsTopBar"
    fill: AppColors.surface
    lineColor: AppColors.divider
    titleStyle: ({ font: Qt.font({ family: "Inter", pixelSize: Math.round(16 * AppTypography.scale), weight: 700, letterSpacing: -0.3 }),
                   color: AppColors.textPrimary })
    titleName: "wsTopBarTitle"
    minHeight: 48
    maxHeight: 48
    titleRoom: 0
    backInset: 18
    backName: "wsBackChip"
    titleGap: 12
    titleStart: 18
    titleEnd: 18
    wrapsOneLine: false
    backNavigates: false
    wideFrom: 720
    backMark: Component {
        Rectangle {
            id: chip
            required property PageBar bar
            objectName: chip.bar.backName
            width: 30
            height: 30
            radius: 9
            color: AppColors.pillBg
            WsIcon {
                anchors.centerIn: parent
                name: "chevron-left"
                size: 20
                color: AppColors.textSecondary
            }
            WsInkSurface {
                anchors.fill: parent
                radius: 9
                enabled: chip.visible
                onClicked: chip.bar.goBack()
            }
        }
    }
    wideLead: Component {
        Item {
            id: lead
            required property PageBar bar
            readonly property string shownIdentity: lead.bar.identity.trim()
            anchors.fill: parent
            Row {
                id: brand
                objectName: "wsBrand"
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                WsBrandFill {
                    width: 22
                    height: 22
                    radius: 7
                    VText {
                        anchors.centerIn: parent
                        text: "V"
                        color: WsPaint.onAccent
                        font.pixelSize: 12 * AppTypography.scale
                        font.weight: 800
                        font.letterSpacing: -0.3
                    }
                }
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Velmora"
                    color: AppColors.textPrimary
                    font.pixelSize: 13.5 * AppTypography.scale
                    font.weight: 800
                    font.letterSpacing: -0.2
                }
            }
            WsIdentityChip {
                objectName: "wsIdentityChip"
                visible: lead.shownIdentity !== ""
                identity: lead.shownIdentity
                anchors.verticalCenter: parent.verticalCenter
                // Right-aligned; it shrinks (the e-mail gets an ellipsis) before it would reach the brand.
                readonly property real room: lead.width - (brand.width + 16)
                width: Math.max(0, Math.min(implicitWidth, room))
                x: lead.width - width
            }
        }
    }
}
